# cmake -DRUNNER=velca_golden -DVELCA=velca -DMUTANTS_VELCA=velca_eraser_mutants -DCASES=<case;...>
#       -DSCRATCH=<folder> -P mutation_check.cmake
#
# The erase cases catch faults of the eraser: each case (a copy, so that
# nothing can write into the source tree) passes on the eraser's unchanged
# copy, and each mutant (eraser_mutants.cmake) fails a case of each colour
# mode by what the screen shows, with the status the real eraser has (in a
# case, a mutant may do just what the eraser does: with no wait, erasing
# every cell in the first step writes what the steps write, in the same
# order). And no two of a case's screens (at the moments during the run,
# and at the end) hold the same pixels.
# Compared, never re-baselined, also when a re-baseline runs around it.
unset(ENV{VELCA_REBASELINE})
include(${CMAKE_CURRENT_LIST_DIR}/eraser_mutants.cmake)
file(REMOVE_RECURSE ${SCRATCH})
if(NOT CASES)
  message(FATAL_ERROR "no erase case: none shows the screen during its run (expected/screen-at-WHEN.png)")
endif()

function(run_case velca copy expected_result)
  execute_process(COMMAND ${RUNNER} ${velca} ${copy} ${SCRATCH}/run RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL expected_result)
    message(FATAL_ERROR "velca_golden exited with ${status}, not ${expected_result}, on ${copy} "
      "(VELCA_ERASER_MUTANT=$ENV{VELCA_ERASER_MUTANT}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

foreach(case ${CASES})
  get_filename_component(name ${case} NAME)
  set(copy ${SCRATCH}/${name})
  file(COPY ${case}/ DESTINATION ${copy})

  set(mode 16)
  if(EXISTS ${case}/boot)
    file(STRINGS ${case}/boot mode)
  endif()
  foreach(mutant ${ERASER_MUTANTS})
    set(ENV{VELCA_ERASER_MUTANT} ${mutant})
    if(mutant STREQUAL "none")
      run_case(${MUTANTS_VELCA} ${copy} 0)
      continue()
    endif()
    execute_process(COMMAND ${RUNNER} ${MUTANTS_VELCA} ${copy} ${SCRATCH}/run RESULT_VARIABLE status
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(status EQUAL 0)
      message(STATUS "${name}, mutant ${mutant}: not caught (the fault does not show in this run)")
      continue()
    endif()
    if(NOT status EQUAL 1 OR NOT output MATCHES "pixels differ" OR output MATCHES "status differs")
      message(FATAL_ERROR "${name}, mutant ${mutant}: not caught by what the screen shows:\n${output}")
    endif()
    string(REGEX MATCHALL "[a-z0-9-]+\\.png: [0-9]+ pixels differ" caught "${output}")
    list(JOIN caught "; " caught)
    message(STATUS "${name}, mutant ${mutant}: ${caught}")
    set(caught_${mutant}_${mode} TRUE)
  endforeach()
  unset(ENV{VELCA_ERASER_MUTANT})

  # No two of its screens show the same (and the runner tells two that do).
  file(GLOB screens ${case}/expected/screen-at-*.png)
  list(APPEND screens ${case}/expected/screen.png)
  list(LENGTH screens count)
  if(count LESS 3)
    message(FATAL_ERROR "${name}: an erase case shows the screen at two moments or more during the run, and at its end")
  endif()
  execute_process(COMMAND ${RUNNER} --same-screens ${screens} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: screens that show the same (${status}):\n${output}")
  endif()
  list(GET screens 0 first)
  execute_process(COMMAND ${RUNNER} --same-screens ${screens} ${first} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 1 OR NOT output MATCHES "show the same")
    message(FATAL_ERROR "velca_golden --same-screens does not tell a screen given twice (${status}):\n${output}")
  endif()
endforeach()

foreach(mutant ${ERASER_MUTANTS})
  foreach(mode 16 256)
    if(NOT mutant STREQUAL "none" AND NOT caught_${mutant}_${mode})
      message(FATAL_ERROR "mutant ${mutant} passes every erase case on a ${mode}-colour machine")
    endif()
  endforeach()
endforeach()
