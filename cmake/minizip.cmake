# minizip from the unpacked Debian source package, over the MinGW-w64 build
# of zlib: its writer for ulhost's archive, its reader for the tests that
# read one back; its Win32 file functions take wide paths.
set(WIFI_MINIZIP_SOURCE_DIR "" CACHE PATH "Unpacked minizip source package")
if(NOT WIFI_MINIZIP_SOURCE_DIR OR NOT EXISTS "${WIFI_MINIZIP_SOURCE_DIR}/zip.c")
  message(FATAL_ERROR "WIFI_MINIZIP_SOURCE_DIR must name the unpacked minizip source package (./run fetches it)")
endif()
# The programs carry their libraries inside (see -static): no zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

add_library(wifi_minizip STATIC
  "${WIFI_MINIZIP_SOURCE_DIR}/zip.c"
  "${WIFI_MINIZIP_SOURCE_DIR}/unzip.c"
  "${WIFI_MINIZIP_SOURCE_DIR}/ioapi.c"
  "${WIFI_MINIZIP_SOURCE_DIR}/iowin32.c")
target_include_directories(wifi_minizip SYSTEM PUBLIC "${WIFI_MINIZIP_SOURCE_DIR}")
# No encryption: nothing here writes a password-protected archive.
target_compile_definitions(wifi_minizip PUBLIC NOCRYPT NOUNCRYPT)
target_compile_options(wifi_minizip PRIVATE -w)
target_link_libraries(wifi_minizip PUBLIC ZLIB::ZLIB)
