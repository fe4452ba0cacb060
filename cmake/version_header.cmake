# Writes wifi_version.h from the project's version, the one place it is set,
# with the build number and the short commit of a git checkout. Run at
# every build (cmake -P) so that a new commit reaches the binaries without a
# new configuration; the file is rewritten only when its text changes, so an
# unchanged version rebuilds nothing.
#   -DPROJECT_VERSION=1.2.3 -DSOURCE_DIR=... -DOUTPUT=.../wifi_version.h
string(REPLACE "." ";" _parts "${PROJECT_VERSION}")
list(GET _parts 0 PROJECT_VERSION_MAJOR)
list(GET _parts 1 PROJECT_VERSION_MINOR)
list(GET _parts 2 PROJECT_VERSION_PATCH)

# The build number counts the commits up to this one, so it grows with every
# commit of the branch a release is made from, and an installer replaces an
# older build of the same version. A source tree without its repository (a
# tarball, a machine without git) builds number 0 and names no commit.
set(WIFI_BUILD_NUMBER 0)
set(WIFI_COMMIT "")
find_program(_git git)
if(_git)
  execute_process(COMMAND "${_git}" -C "${SOURCE_DIR}" rev-parse --show-toplevel --short HEAD
                  OUTPUT_VARIABLE _answer OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _status ERROR_QUIET)
  string(REPLACE "\n" ";" _answer "${_answer}")
  list(LENGTH _answer _lines)
  # Only the source tree's own repository counts, not one it was unpacked into.
  if(_status EQUAL 0 AND _lines EQUAL 2)
    list(GET _answer 0 _top)
    list(GET _answer 1 _commit)
    file(REAL_PATH "${SOURCE_DIR}" _source)
    file(REAL_PATH "${_top}" _top)
    execute_process(COMMAND "${_git}" -C "${SOURCE_DIR}" rev-list --count HEAD
                    OUTPUT_VARIABLE _count OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _status ERROR_QUIET)
    if(_top STREQUAL _source AND _commit MATCHES "^[0-9a-f]+$" AND _status EQUAL 0 AND _count MATCHES "^[0-9]+$")
      set(WIFI_COMMIT "${_commit}")
      # A version resource holds 16 bits per part.
      if(_count GREATER 65535)
        message(FATAL_ERROR "build number ${_count} does not fit a version resource")
      endif()
      set(WIFI_BUILD_NUMBER "${_count}")
    endif()
  endif()
endif()
set(WIFI_VERSION "${PROJECT_VERSION}.${WIFI_BUILD_NUMBER}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/version_header.in" "${OUTPUT}" @ONLY)
