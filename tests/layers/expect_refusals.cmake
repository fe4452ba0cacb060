# Runs the layer check over the tree with wrong-way includes and passes only
# when the check fails and names each of them.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK} RESULT_VARIABLE result ERROR_VARIABLE output
                OUTPUT_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check accepted the wrong-way tree")
endif()
foreach(expected
        "adapter/wrong_way.cpp: provider/wifi_provider.h"
        "adapter/wrong_way.cpp: ../provider/wifi_provider.h"
        "host/reading/report_document.h: host/commands/commands.h"
        "host/redaction/bundle_redaction.h: host/command_line/command_line.h")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name ${expected}:\n${output}")
  endif()
endforeach()
