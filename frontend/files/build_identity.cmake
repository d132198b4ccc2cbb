# Writes build_identity.hpp: the identity of this build that its
# modules carry in their notes and the loader asks of them. It is the
# SHA-256 of every front-end and machine header (the layouts that cross
# between executable and modules) and of the compiler and its flags, so two
# builds of one version that lay their objects out differently differ in it.
#   cmake -DINPUTS=<file listing the headers> -DFLAGS=<compiler and flags> -DOUT=<header> -P build_identity.cmake
file(READ ${INPUTS} headers)
set(all "${FLAGS}")
foreach(header ${headers})
  file(SHA256 ${header} digest)
  string(APPEND all "\n${digest}")
endforeach()
string(SHA256 identity "${all}")
string(SUBSTRING ${identity} 0 32 identity)
set(text "// Made by build_identity.cmake.\n#pragma once\n#define VELCA_BUILD_IDENTITY \"${identity}\"\n")
# Rewritten only when it changes, so what depends on it is not rebuilt for nothing.
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${text}" @ONLY)
