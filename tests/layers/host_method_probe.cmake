# cmake -DCOMPILE_COMMANDS=build/compile_commands.json -DSOURCE_DIR=<the tree> -DSCRATCH=<folder>
#       -DADD_METHOD=ON|OFF -P host_method_probe.cmake
#
# The machine's boundary grown by one method that no host handles yet: a
# scratch copy of pc98/'s headers whose pc98::Host has one more pure method is
# put ahead of the real ones, and the window's sources that make its hosts
# (the one loaded on demand, the module's) are compiled with their own flags.
# With the method they must fail to compile, because those hosts are then
# abstract; without it (ADD_METHOD=OFF) the same compile must pass, so that
# the failure is the method's.
foreach(setting COMPILE_COMMANDS SOURCE_DIR SCRATCH ADD_METHOD)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "host_method_probe: ${setting} is not set")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/compile_words.cmake)
file(REMOVE_RECURSE ${SCRATCH})
file(GLOB headers ${SOURCE_DIR}/pc98/*.hpp)
file(COPY ${headers} DESTINATION ${SCRATCH}/pc98)
if(ADD_METHOD)
  file(READ ${SCRATCH}/pc98/host.hpp host)
  set(last_method "  virtual void trace(std::string_view line) = 0;\n")
  string(FIND "${host}" "${last_method}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "host_method_probe: pc98/host.hpp has no line \"${last_method}\" to add a method after")
  endif()
  string(REPLACE "${last_method}" "${last_method}  virtual void probe_added_method() = 0;\n" host "${host}")
  file(WRITE ${SCRATCH}/pc98/host.hpp "${host}")
endif()

file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(compiled 0)
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  if(NOT file MATCHES "/frontend/window/(window_on_demand|window_module_entry)\\.cpp$")
    continue()
  endif()
  string(JSON command GET "${commands}" ${index} command)
  string(JSON directory GET "${commands}" ${index} directory)
  set(probe_command)
  append_compile_words(probe_command "${command}")
  list(INSERT probe_command 1 -I${SCRATCH})  # after the compiler, before every other folder
  list(APPEND probe_command -fsyntax-only ${file})
  execute_process(COMMAND ${probe_command} WORKING_DIRECTORY ${directory}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  math(EXPR compiled "${compiled} + 1")
  if(ADD_METHOD)
    if(status EQUAL 0)
      message(FATAL_ERROR "${file} compiled with a pc98::Host method that its hosts do not handle")
    endif()
    if(NOT output MATCHES "abstract" OR NOT output MATCHES "probe_added_method")
      message(FATAL_ERROR "${file} failed with the added method, but not because its hosts are abstract:\n${output}")
    endif()
  elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "${file} does not compile against the scratch copy of pc98/ even unchanged:\n${output}")
  endif()
endforeach()
if(NOT compiled EQUAL 2)
  message(FATAL_ERROR "host_method_probe: found ${compiled} of the window's two sources in ${COMPILE_COMMANDS}")
endif()
