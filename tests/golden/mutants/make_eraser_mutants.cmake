# cmake -DSOURCE=<programs/eraser/wipeplay.cpp> -DOUTPUT=<file> -P make_eraser_mutants.cmake
#
# Writes one copy of the eraser's code for each mutant (eraser_mutants.cmake),
# each in a namespace of its own (eraser_mutant_<name>), then the table that
# names them. A mutation whose text is no longer in the code stops the build:
# the mutant has to be written again for the code as it now is.
include(${CMAKE_CURRENT_LIST_DIR}/eraser_mutants.cmake)
file(READ ${SOURCE} original)
string(FIND "${original}" "namespace eraser {" opening)
if(opening LESS 0)
  message(FATAL_ERROR "${SOURCE}: no \"namespace eraser {\" to give each mutant a namespace of its own")
endif()

set(copies "// Made by tests/golden/mutants/make_eraser_mutants.cmake from ${SOURCE}; not to be edited.\n")
set(table "")
foreach(mutant ${ERASER_MUTANTS})
  string(MAKE_C_IDENTIFIER ${mutant} id)
  string(REPLACE "namespace eraser {" "namespace eraser_mutant_${id} {" code "${original}")
  if(NOT mutant STREQUAL "none")
    set(from "${ERASER_MUTANT_${mutant}_FROM}")
    string(FIND "${code}" "${from}" found)
    if(found LESS 0)
      message(FATAL_ERROR "eraser mutant ${mutant}: \"${from}\" is no longer in ${SOURCE}; write the mutant again "
        "for the code as it is (tests/golden/mutants/eraser_mutants.cmake)")
    endif()
    string(REPLACE "${from}" "${ERASER_MUTANT_${mutant}_TO}" code "${code}")
  endif()
  string(APPEND copies "\n#line 1 \"${SOURCE} (mutant ${mutant})\"\n${code}")
  string(APPEND table "    {\"${mutant}\", eraser_mutant_${id}::wipeplay_main},\n")
endforeach()
list(LENGTH ERASER_MUTANTS count)
string(APPEND copies "\nconst EraserMutant kEraserMutants[${count}] = {\n${table}};\n")
file(WRITE ${OUTPUT}.new "${copies}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
