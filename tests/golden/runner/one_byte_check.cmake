# cmake -DRUNNER=velca_golden -DVELCA=velca -DCASE=<the wipeplay-usage case> -DOTHER_SCREEN=<another case's screen.png>
#       -DSCRATCH=<folder> -P one_byte_check.cmake
#
# The runner must catch one changed byte: a copy of the case with one byte of
# its expected standard output changed, and another with a screen that is not
# the one shown, must each fail with a readable difference (and the second
# with a diff picture), while the untouched copy passes.
# Compared, never re-baselined, also when a re-baseline runs around it.
unset(ENV{VELCA_REBASELINE})
set(copy ${SCRATCH}/case)
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${CASE}/ DESTINATION ${copy})

function(run_runner expected_result)
  execute_process(COMMAND ${RUNNER} ${VELCA} ${copy} ${SCRATCH}/run RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL expected_result)
    message(FATAL_ERROR "velca_golden exited with ${status}, not ${expected_result}:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run_runner(0)

# One byte of the expected output changed in place: the "w" of "wipeplay"
# in the usage line becomes "W" (CMake's strings would not keep the CR LF
# and Shift JIS around it, so dd writes the byte).
file(READ ${copy}/expected/stdout original HEX)
string(FIND "${original}" "75736167653a77697065706c6179" at)  # "usage:wipeplay"
if(at LESS 0)
  message(FATAL_ERROR "${CASE} does not print the usage line")
endif()
math(EXPR changed_at "${at} / 2 + 6")
file(WRITE ${SCRATCH}/W "W")
execute_process(COMMAND dd of=${copy}/expected/stdout bs=1 seek=${changed_at} conv=notrunc INPUT_FILE ${SCRATCH}/W
                RESULT_VARIABLE written ERROR_QUIET)
file(READ ${copy}/expected/stdout after HEX)
string(LENGTH "${original}" before_length)
string(LENGTH "${after}" after_length)
if(NOT written EQUAL 0 OR NOT before_length EQUAL after_length OR original STREQUAL after)
  message(FATAL_ERROR "the expected output was not changed in exactly one byte")
endif()
run_runner(1)
if(NOT output MATCHES "stdout differs at byte ${changed_at} " OR NOT output MATCHES "expected: " OR NOT output MATCHES "actual:   ")
  message(FATAL_ERROR "the difference is not told readably:\n${output}")
endif()
message(STATUS "one changed byte:\n${output}")

# The right output again, but a screen that is not the one shown.
file(COPY ${CASE}/expected/stdout DESTINATION ${copy}/expected)
file(COPY ${OTHER_SCREEN} DESTINATION ${SCRATCH})
get_filename_component(other_name ${OTHER_SCREEN} NAME)
file(RENAME ${SCRATCH}/${other_name} ${copy}/expected/screen.png)
run_runner(1)
if(NOT output MATCHES "pixels differ" OR NOT EXISTS ${SCRATCH}/run/screen-diff.png)
  message(FATAL_ERROR "a different screen is not told with a diff picture:\n${output}")
endif()
