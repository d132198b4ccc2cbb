# Writes the source of a module's note (files/module_loader.hpp): the build's
# identity read from build_identity.hpp, the version and the interface macro.
#   cmake -DIDENTITY=<build_identity.hpp> -DHEADER=<the module's header> -DINTERFACE=<its macro>
#         -DVERSION=<project version> -DOUT=<source> -P module_note.cmake
file(STRINGS ${IDENTITY} line REGEX "VELCA_BUILD_IDENTITY")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" identity "${line}")
set(text "// Made by module_note.cmake: the note that says which build made this module.
#include \"files/module_loader.hpp\"
#include \"${HEADER}\"

VELCA_MODULE_NOTE(\"${VERSION} \" VELCA_MODULE_STRING(${INTERFACE}) \" ${identity}\");
")
# Rewritten only when it changes, so what depends on it is not rebuilt for nothing.
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${text}" @ONLY)
