# The Windows tree with Debian's clang-14 and lld in MinGW mode, over GCC's
# MinGW-w64 runtime, C++ library and winpthreads, so that every binary gets
# a CodeView debug record and a PDB that Windows debuggers read.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
set(CMAKE_OBJDUMP /usr/bin/x86_64-w64-mingw32-objdump)
set(WIFI_MINGW_SYSROOT /usr/x86_64-w64-mingw32)
# GCC's posix-threads build of the C++ library; clang 14 does not find it
# on its own, and must not take the build machine's own headers instead.
set(WIFI_GCC_MINGW_DIR /usr/lib/gcc/x86_64-w64-mingw32/12-posix)
set(CMAKE_SYSROOT "${WIFI_MINGW_SYSROOT}")
string(JOIN " " _includes -nostdlibinc -isystem "${WIFI_MINGW_SYSROOT}/include")
string(JOIN " " _cxx_includes -nostdinc++ -isystem "${WIFI_GCC_MINGW_DIR}/include/c++"
       -isystem "${WIFI_GCC_MINGW_DIR}/include/c++/x86_64-w64-mingw32" -isystem "${WIFI_GCC_MINGW_DIR}/include/c++/backward")
# The same flags reach the link, which has no use for them.
set(CMAKE_C_FLAGS_INIT "${_includes} -gcodeview -Qunused-arguments")
set(CMAKE_CXX_FLAGS_INIT "${_cxx_includes} ${_includes} -gcodeview -Qunused-arguments")
# The PDB beside each binary, named in its CodeView record by its file name
# alone, so that a debugger looks it up in its symbol path.
# winpthreads goes in by name, as GCC's driver links it for the posix
# threads model; lld takes archives in any order.
string(JOIN " " _link -fuse-ld=lld "-L${WIFI_GCC_MINGW_DIR}" -Wl,--pdb= -Xlinker /pdbaltpath:%_PDB% -lpthread)
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_FIND_ROOT_PATH "${WIFI_MINGW_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
