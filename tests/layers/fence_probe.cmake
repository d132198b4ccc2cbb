# cmake -DCOMPILE_COMMANDS=build/compile_commands.json -DTARGET=<library or executable>
#       -DPROBE=<probe source> -DEXPECT=compiles|<the rule's words> -DSCRATCH=<folder>
#       [-DEXTRA_FLAGS=<flags>] -P fence_probe.cmake
#
# Compiles one probe source of tests/layers/probes/ as a source of TARGET: with
# the flags of one of its objects (from compile_commands.json), through the
# fence's own launcher and rules. A probe that breaks a rule must be refused
# with a message that starts "fence:" and holds the rule's words; one that
# keeps the rules must compile.
foreach(setting COMPILE_COMMANDS TARGET PROBE EXPECT SCRATCH)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "fence_probe: ${setting} is not set")
  endif()
endforeach()
if(NOT EXISTS ${PROBE})
  message(FATAL_ERROR "fence_probe: no probe ${PROBE}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/compile_words.cmake)
file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(found "")
foreach(index RANGE ${last})
  string(JSON command GET "${commands}" ${index} command)
  if(command MATCHES " -o [^ ]*CMakeFiles/${TARGET}\\.dir/")
    string(JSON directory GET "${commands}" ${index} directory)
    set(found yes)
    break()
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "fence_probe: no compile command of ${TARGET} in ${COMPILE_COMMANDS}")
endif()

# The target's command with its own source and object swapped for the probe's.
file(MAKE_DIRECTORY ${SCRATCH})
get_filename_component(name ${PROBE} NAME_WE)
set(probe_command ${CMAKE_CURRENT_LIST_DIR}/../../cmake/fence_compile.sh ${CMAKE_COMMAND}
  ${directory}/fence/${TARGET}.cmake)
append_compile_words(probe_command "${command}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
list(APPEND probe_command ${extra} -MD -MF ${SCRATCH}/${name}.o.d -o ${SCRATCH}/${name}.o -c ${PROBE})
execute_process(COMMAND ${probe_command} WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} should compile as a source of ${TARGET}, but:\n${output}")
  endif()
else()
  if(status EQUAL 0)
    message(FATAL_ERROR "${name} compiled as a source of ${TARGET}; the fence should refuse it")
  endif()
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  if(NOT flat MATCHES "fence:" OR NOT flat MATCHES "${EXPECT}")
    message(FATAL_ERROR "${name} failed as a source of ${TARGET}, but not by the rule \"${EXPECT}\":\n${output}")
  endif()
  if(EXISTS ${SCRATCH}/${name}.o)
    message(FATAL_ERROR "${name} was refused, but its object ${SCRATCH}/${name}.o was left for the build")
  endif()
endif()
