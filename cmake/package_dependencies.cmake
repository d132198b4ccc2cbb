# Run by CPack as it packages (CPACK_PROJECT_CONFIG_FILE): the package's
# Depends from the shared libraries of the executables, its Recommends from
# those of the modules loaded on demand (window, video), both as dpkg-shlibdeps reads them from the
# libraries' own packages (a library of both kinds is only in Depends).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CPACK_VELCA_PACKAGE_FILES})
set(scratch ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(MAKE_DIRECTORY ${scratch}/debian)
file(TOUCH ${scratch}/debian/control)  # dpkg-shlibdeps reads it, and needs nothing in it
set(arguments -O -dDepends)
foreach(executable ${VELCA_PACKAGED_EXECUTABLES})
  list(APPEND arguments -e${executable})
endforeach()
list(APPEND arguments -dRecommends)
foreach(module ${VELCA_PACKAGED_MODULES})
  list(APPEND arguments -e${module})
endforeach()
execute_process(COMMAND dpkg-shlibdeps ${arguments} WORKING_DIRECTORY ${scratch}
                OUTPUT_VARIABLE substvars ERROR_VARIABLE complaints RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dpkg-shlibdeps could not name the package's libraries:\n${complaints}")
endif()
string(REGEX MATCH "shlibs:Depends=([^\n]*)" _ "${substvars}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS_EXTRA}")
string(REGEX MATCH "shlibs:Recommends=([^\n]*)" _ "${substvars}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CMAKE_MATCH_1}")
