# cmake -DCOMPILE_COMMANDS=build/compile_commands.json -DLIBRARY_SOURCE=<file>
#       -DINCLUDE=<header as written after #include> -DEXPECT=compiles|refused
#       -DPROBE=<probe source to write> [-DHEADER_FILE=<the header in the tree>] -P include_probe.cmake
#
# Compiles a probe that includes one header with exactly the flags the build
# uses for LIBRARY_SOURCE (one source of the library in question), and checks
# that the include is allowed or refused as the layers say. A refusal counts
# only when it is the layers' own: the guard's "belongs to ..." error or a
# project header that is not found (HEADER_FILE proves that it exists), never
# a probe that is broken otherwise.
foreach(setting COMPILE_COMMANDS LIBRARY_SOURCE INCLUDE EXPECT PROBE)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "include_probe: ${setting} is not set")
  endif()
endforeach()

if(DEFINED HEADER_FILE AND NOT EXISTS ${HEADER_FILE})
  message(FATAL_ERROR "include_probe: the probe's header ${HEADER_FILE} does not exist")
endif()

file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(found "")
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  if(file STREQUAL LIBRARY_SOURCE)
    string(JSON command GET "${commands}" ${index} command)
    string(JSON directory GET "${commands}" ${index} directory)
    set(found yes)
    break()
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "include_probe: no compile command for ${LIBRARY_SOURCE} in ${COMPILE_COMMANDS}")
endif()

# The library's command with its own source and object swapped for the probe.
separate_arguments(words UNIX_COMMAND "${command}")
set(probe_command "")
set(skip_next FALSE)
foreach(word ${words})
  if(skip_next)
    set(skip_next FALSE)
  elseif(word STREQUAL "-o" OR word STREQUAL "-c")
    set(skip_next TRUE)
  else()
    list(APPEND probe_command "${word}")
  endif()
endforeach()
list(APPEND probe_command -fsyntax-only ${PROBE})

file(WRITE ${PROBE} "#include ${INCLUDE}\nint main() { return 0; }\n")
execute_process(COMMAND ${probe_command} WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)

get_filename_component(library_folder ${LIBRARY_SOURCE} DIRECTORY)
if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "#include ${INCLUDE} should compile with the flags of ${library_folder}, but:\n${output}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(status EQUAL 0)
    message(FATAL_ERROR "#include ${INCLUDE} compiled with the flags of ${library_folder}; the layers should refuse it")
  endif()
  if(NOT output MATCHES "belongs to" AND NOT output MATCHES "No such file or directory")
    message(FATAL_ERROR "#include ${INCLUDE} failed with the flags of ${library_folder}, but not as the layers refuse:\n${output}")
  endif()
else()
  message(FATAL_ERROR "include_probe: EXPECT is compiles or refused, not ${EXPECT}")
endif()
