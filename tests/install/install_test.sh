#!/bin/sh
# make install and make uninstall with a PREFIX other than the one build/ was
# configured with: everything lands under it, runs from there, and goes again.
set -eu
source_dir=$1 build_dir=$2
prefix=$(mktemp -d)/opt/velca
trap 'rm -rf "$(dirname "$(dirname "$prefix")")"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

make -s -C "$source_dir" install BUILD="$build_dir" PREFIX="$prefix" >/dev/null
for file in bin/velca bin/wipeplay bin/wipemake share/man/man1/velca.1.gz share/man/man1/wipeplay.1.gz \
            share/man/man1/wipemake.1.gz share/bash-completion/completions/velca share/velca/patterns/spiral.wpt; do
  [ -f "$prefix/$file" ] || fail "$file is not under the prefix"
done
zgrep -q 'mouse.-script' "$prefix/share/man/man1/velca.1.gz" || fail "velca.1 does not carry the commands' options"
"$prefix/bin/velca" --version | grep -q '^velca ' || fail "the installed velca does not run"
# The window module, loaded from under the prefix: SDL itself answers that it has no such driver.
module=$(find "$prefix" -name window.so -path '*/velca/*')
[ -n "$module" ] || fail "the window module is not under the prefix"
run=$(dirname "$(dirname "$prefix")")/run
mkdir "$run" && printf '%256s' '' | tr ' ' '\000' >"$run/pat.wpt"
err=$(cd "$run" && DISPLAY=:velca-test SDL_VIDEODRIVER=velca-none XDG_STATE_HOME="$run" \
      "$prefix/bin/wipeplay" pat 0 2>&1 >/dev/null) || fail "the installed wipeplay failed: $err"
case $err in *"running without a window"*) ;; *) fail "the installed wipeplay did not load its window module: $err" ;; esac
"$prefix/bin/velca" pattern list | grep -q "$prefix/share/velca/patterns/spiral.wpt" ||
  fail "the installed velca does not find its bundled patterns"

make -s -C "$source_dir" uninstall BUILD="$build_dir" PREFIX="$prefix" >/dev/null
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "left after uninstall: $left"
echo "install test: ok"
