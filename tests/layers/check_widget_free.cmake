# Builds the probes of the widget-free part and checks each one's outcome:
#   cmake -DBUILD_DIR=<build> -DPROBES=<name=expected;...> -P check_widget_free.cmake
# "expected" is "compiles" or a regular expression that the failed build's output
# must hold.
cmake_minimum_required(VERSION 3.25)
set(faults)
foreach(probe ${PROBES})
  string(REPLACE "=" ";" pair "${probe}")
  list(GET pair 0 target)
  list(GET pair 1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "compiles")
    if(NOT result EQUAL 0)
      list(APPEND faults "${target} should compile:\n${output}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND faults "${target} compiled, and it includes a widget header")
  elseif(NOT output MATCHES "${expected}")
    list(APPEND faults "${target} failed without the expected message (${expected}):\n${output}")
  else()
    message(STATUS "${target}: refused as expected")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
