# cmake -DBREACH=<breach> -DEXPECT=configures|<the rule's words> -DLAYERS=cmake/layers.cmake
#       -DSOURCE=tests/layers/links -DSCRATCH=<folder> -DGENERATOR=<generator> -P fence_links_probe.cmake
# Configures the small layered project of links/ with one breach, which the
# fence must refuse with a message that holds the rule's words.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${SOURCE} -B ${SCRATCH} -DBREACH=${BREACH}
                  -DVELCA_LAYERS=${LAYERS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " flat "${output}")
if(EXPECT STREQUAL "configures")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the layered probe project should configure with no breach, but:\n${output}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "the layered probe project configured with the breach ${BREACH}; the fence should refuse it")
elseif(NOT flat MATCHES "fence:" OR NOT flat MATCHES "${EXPECT}")
  message(FATAL_ERROR "the breach ${BREACH} failed the configuration, but not by the rule \"${EXPECT}\":\n${output}")
endif()
