# cmake -DSOURCE=<programs/eraser/wipeplay.cpp> -DOUTPUT=<file> -P make_eraser_mutants.cmake
#
# Writes the eraser's code as it is, in its own namespace with its entry
# renamed (so that this copy gives every other symbol of the eraser's object,
# and the eraser library's object is never linked), then one copy for each
# mutant (eraser_mutants.cmake) in a namespace of its own
# (eraser_mutant_<name>), then the table that names the entries. A mutation
# whose text is no longer in the code stops the build: the mutant has to be
# written again for the code as it now is.
include(${CMAKE_CURRENT_LIST_DIR}/eraser_mutants.cmake)
file(READ ${SOURCE} original)

function(replace_or_stop what from to code out)
  string(FIND "${code}" "${from}" found)
  if(found LESS 0)
    message(FATAL_ERROR "${what}: \"${from}\" is no longer in ${SOURCE}; write it again for the code as it is "
      "(tests/golden/mutants/)")
  endif()
  string(REPLACE "${from}" "${to}" code "${code}")
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

replace_or_stop("the eraser's entry" "int wipeplay_main(" "int unmutated_wipeplay_main(" "${original}" unmutated)
set(copies "// Made by tests/golden/mutants/make_eraser_mutants.cmake from ${SOURCE}; not to be edited.\n"
  "\n#line 1 \"${SOURCE}\"\n${unmutated}")
set(table "")
foreach(mutant ${ERASER_MUTANTS})
  if(mutant STREQUAL "none")
    string(APPEND table "    {\"none\", eraser::unmutated_wipeplay_main},\n")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER ${mutant} id)
  replace_or_stop("the eraser's namespace" "namespace eraser {" "namespace eraser_mutant_${id} {" "${original}" code)
  replace_or_stop("eraser mutant ${mutant}" "${ERASER_MUTANT_${mutant}_FROM}" "${ERASER_MUTANT_${mutant}_TO}" "${code}" code)
  string(APPEND copies "\n#line 1 \"${SOURCE} (mutant ${mutant})\"\n${code}")
  string(APPEND table "    {\"${mutant}\", eraser_mutant_${id}::wipeplay_main},\n")
endforeach()
list(LENGTH ERASER_MUTANTS count)
string(APPEND copies "\nconst EraserMutant kEraserMutants[${count}] = {\n${table}};\n")
file(WRITE ${OUTPUT}.new "${copies}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
