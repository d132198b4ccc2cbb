#!/bin/sh
# The README's examples, run in the order written in one scratch folder,
# headless, each on what the ones before made: every velca, wipeplay and
# wipemake line of its ```sh blocks (the make lines build and install, and
# are the build's own business). Headless, the two that need a window say
# so: wipemake has no mouse (255) and velca show no display (125); and no
# program may miss the pattern it is given.
# photo.jpg stands for the reader's own picture, as the README says.
set -eu
source_dir=$1 build_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "README examples: $*" >&2; exit 1; }

awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "$source_dir/README.md" |
  grep -E '^(velca|wipeplay|wipemake|printf|seq) ' >"$scratch/examples" || true
grep -q '^wipeplay mypat' "$scratch/examples" || fail "found no examples in README.md"
mkdir "$scratch/work" "$scratch/state"
cd "$scratch/work"
"$build_dir/bin/velca" screenshot photo.jpg.png >/dev/null && mv photo.jpg.png photo.jpg
# The eraser's "not found" (見つからない in Shift JIS): it exits 0 even then.
not_found=$(printf '\214\251\202\302\202\251\202\347\202\310\202\242')
count=0
while IFS= read -r line; do
  count=$((count + 1))
  expected=0
  case $line in
    "wipemake mypat "*) expected=255 ;;
    "velca show "*) expected=125 ;;
  esac
  status=0
  env PATH="$build_dir/bin:$PATH" HOME="$scratch" XDG_STATE_HOME="$scratch/state" DISPLAY= WAYLAND_DISPLAY= \
    sh -c "$line" </dev/null >"$scratch/out" 2>&1 || status=$?
  [ "$status" = "$expected" ] || fail "'$line' exited with $status, not $expected: $(head -c 400 "$scratch/out")"
  ! grep -q "$not_found" "$scratch/out" || fail "'$line' found no pattern file: $(head -c 400 "$scratch/out" | iconv -f cp932)"
  # A recorded run shows something happen: a WebP of one picture (no ANIM chunk) recorded an erased screen.
  case $line in
    *"--record "*.webp" "*)
      recording=${line#*--record } recording=${recording%% *}
      grep -q ANIM "$recording" || fail "'$line' recorded a single picture: the screen was already erased" ;;
  esac
done <"$scratch/examples"
echo "README examples: ok ($count lines)"
