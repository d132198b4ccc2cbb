#!/bin/sh
# The Debian package as CPack makes it from this build: what it holds, what
# it depends on, and that its programs need no X client library (the window
# and video modules alone do, and the package only recommends their SDL and
# FFmpeg).
set -eu
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build_dir" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/velca_*_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in usr/bin/velca usr/bin/wipeplay usr/bin/wipemake usr/share/man/man1/velca.1.gz usr/share/man/man1/wipeplay.1.gz \
            usr/share/man/man1/wipemake.1.gz usr/share/bash-completion/completions/velca \
            usr/share/bash-completion/completions/wipeplay usr/share/velca/patterns/spiral.wpt \
            usr/share/doc/velca/copyright; do
  printf '%s\n' "$contents" | grep -qx "\./$file" || fail "$file is not in the package"
done
for module in window video; do
  printf '%s\n' "$contents" | grep -q "^\./usr/lib/.*velca/$module\.so\$" || fail "the $module module is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends) recommends=$(dpkg-deb -f "$deb" Recommends)
case $depends in *libc6*xfonts-shinonome*) ;; *) fail "Depends lacks the C library or the fonts: $depends" ;; esac
case $depends in *libsdl*|*libav*|*libx11*|*libxcb*|*libwayland*) fail "Depends names a module's library: $depends" ;; esac
case $recommends in *libsdl2*libavcodec*|*libavcodec*libsdl2*) ;; *) fail "Recommends lacks SDL or FFmpeg: $recommends" ;; esac

# The programs as packaged, stripped: no X or Wayland client library among what they load.
dpkg-deb -x "$deb" "$scratch/root"
for program in velca wipeplay wipemake; do
  linked=$(ldd "$scratch/root/usr/bin/$program")
  case $linked in *libX11*|*libxcb*|*libwayland*|*libSDL*|*libav*) fail "$program loads a module's library: $linked" ;; esac
done
"$scratch/root/usr/bin/velca" --version | grep -q '^velca ' || fail "the packaged velca does not run"
echo "package test: ok ($(stat -c %s "$deb") bytes)"
