# The build's parallel jobs: one per core, and no more than one per 1.5 GB of the
# memory available (1,572,864 kB), at least one.
#   cmake -DBUILD_SCRIPT=<scripts/build.sh> -P check_build_jobs.cmake
cmake_minimum_required(VERSION 3.25)
# cores | MemAvailable in kB | jobs
set(cases
  "8|24682196|8"      # a quiet 24 GB machine: every core
  "8|4000000|2"       # a loaded one: the memory decides
  "8|3145728|2"       # exactly two compilers' worth
  "8|3145727|1"       # a kilobyte short of two
  "8|1000000|1"       # less than one compiler's worth: one all the same
  "8|0|1"
  "2|24000000|2"      # few cores, much memory: the cores decide
  "1|24000000|1")
set(faults)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 cores)
  list(GET fields 1 available)
  list(GET fields 2 expected)
  # A build folder that cannot be made: a script that did not know the option would
  # fail at once rather than build.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KVR4471_BUILD_DIR=/dev/null/kvr4471
                          bash ${BUILD_SCRIPT} --jobs-for ${cores} ${available}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error
                  OUTPUT_STRIP_TRAILING_WHITESPACE TIMEOUT 20)
  if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
    list(APPEND faults "${cores} cores, ${available} kB: expected ${expected} jobs, got '${output}' (${result}) ${error}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
