#!/bin/sh
# fence_compile.sh CMAKE RULES COMPILER ARGS...: the compiler launcher of
# every declared library and executable (cmake/layers.cmake). It runs the
# compile; when that succeeds, cmake/fence_check.cmake checks what the compile
# read (the -MF dependency file) against the target's RULES.
cmake=$1 rules=$2
shift 2
"$@" || exit
depfile= object= previous=
for word in "$@"; do
  case $previous in
    -MF) depfile=$word ;;
    -o) object=$word ;;
  esac
  previous=$word
done
[ -n "$depfile" ] || exit 0
exec "$cmake" "-DRULES=$rules" "-DDEPFILE=$depfile" "-DOBJECT=$object" -P "$(dirname "$0")/fence_check.cmake"
