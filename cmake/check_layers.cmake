# The layer table, held against every #include "..." of the sources:
#   cmake -DROOT=<tree> -P check_layers.cmake
# A folder may include itself and the folders its row names, nothing else:
# not tests/ or tools/, and no path that climbs out with "..". tests/ and
# tools/ themselves may include anything. Fails with every wrong-way
# include listed.
cmake_minimum_required(VERSION 3.25)

set(allowed_base "")
set(allowed_resources "")
set(allowed_platform base)
set(allowed_report base)
set(allowed_registry_xml base platform report)
set(allowed_capabilities base platform)
set(allowed_adapter base platform report)
set(allowed_provider base platform report resources registry_xml capabilities adapter)
# ulhost and the simulator see the provider only through its exported
# interface.
set(allowed_host base platform)
set(allowed_simulator base platform)
set(exported_headers provider/provider_callback.h)

set(layers base resources platform report registry_xml capabilities adapter provider host simulator)

# ulhost's own folders, one way as well.
set(host_commands archive bundle command_line common configuration facts files findings history html json machine reading
                  redaction session watch)
# The command line stands on top of the library below it: it fills the option
# types of the folders that act on them, and none of them includes it.
set(host_command_line session configuration redaction history watch common)
set(host_session configuration common)
set(host_configuration common)
set(host_redaction bundle files reading common)
set(host_history watch findings html facts reading common)
set(host_watch html facts reading common)
set(host_json bundle facts reading common)
set(host_html bundle facts reading machine common)
set(host_bundle findings files reading machine)
set(host_machine common)
set(host_findings files facts reading)
set(host_files reading common)
set(host_facts reading)
set(host_reading "")
set(host_archive common)
set(host_common "")

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# "a, b" for the list named `list`, or "nothing".
function(describe list out)
  string(REPLACE ";" ", " text "${${list}}")
  if(text STREQUAL "")
    set(text nothing)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(wrong "")
set(checked 0)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.rc")
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      math(EXPR checked "${checked} + 1")
      string(REGEX REPLACE "/.*" "" folder "${included}")
      if(layer STREQUAL "host" AND folder STREQUAL "host")
        string(REGEX REPLACE "^host/([^/]*)/.*" "\\1" from "${source}")
        string(REGEX REPLACE "^host/([^/]*)/.*" "\\1" to "${included}")
        if(NOT to STREQUAL from AND NOT to IN_LIST host_${from})
          describe(host_${from} below)
          string(APPEND wrong "\n  ${source}: ${included} (host/${from} may include of host/: ${below})")
        endif()
        continue()
      endif()
      if(NOT included MATCHES "/")
        continue()  # a generated header of the build tree
      endif()
      if(included MATCHES "(^|/)\\.\\.(/|$)" OR NOT folder IN_LIST layers)
        string(APPEND wrong "\n  ${source}: ${included} (not a folder of the layers)")
        continue()
      endif()
      if(folder STREQUAL layer)
        continue()
      endif()
      if(folder IN_LIST allowed_${layer})
        continue()
      endif()
      if((layer STREQUAL "host" OR layer STREQUAL "simulator") AND included IN_LIST exported_headers)
        continue()
      endif()
      describe(allowed_${layer} below)
      string(APPEND wrong "\n  ${source}: ${included} (${layer} may include: ${below})")
    endforeach()
  endforeach()
endforeach()

if(wrong)
  message(FATAL_ERROR "Includes against the layers:${wrong}")
endif()
message(STATUS "${checked} includes checked, all along the layers")
