# cmake -DRUNNER=velca_golden -DVELCA=velca -DCASE=<the wipeplay-usage case> -DSCRATCH=<folder>
#       -P new_and_known_cases_check.cmake
#
# A new case (empty expected/status) fails until VELCA_REBASELINE=new writes
# it, and then passes; a case that says it is known to fail (expected/fails)
# fails while it matches and passes once its run differs.
unset(ENV{VELCA_REBASELINE})
set(copy ${SCRATCH}/case)
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${CASE}/ DESTINATION ${copy})
file(WRITE ${copy}/expected/status "")

function(expect_runner expected_result words)
  execute_process(COMMAND ${RUNNER} ${VELCA} ${copy} ${SCRATCH}/run RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL expected_result OR NOT output MATCHES "${words}")
    message(FATAL_ERROR "velca_golden exited with ${status} (not ${expected_result}), saying:\n${output}\n(expected: ${words})")
  endif()
endfunction()

expect_runner(1 "no expected outputs yet")
set(ENV{VELCA_REBASELINE} new)
expect_runner(0 "re-baselined")
unset(ENV{VELCA_REBASELINE})
expect_runner(0 "")
file(READ ${copy}/expected/status status)
if(NOT status STREQUAL "0\n")
  message(FATAL_ERROR "the new case's status was written as \"${status}\"")
endif()

file(WRITE ${copy}/expected/fails "a known fault\n")
expect_runner(1 "now matches expected/, which says it is known to fail .a known fault.")
file(APPEND ${copy}/expected/stdout "one byte more")
expect_runner(0 "differs, as known .a known fault.")
