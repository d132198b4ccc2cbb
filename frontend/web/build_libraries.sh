#!/usr/bin/env bash
# Builds the C libraries the page links (zlib, libpng; the picture gate's
# libspng, libjpeg-turbo, giflib, libwebp and stb_image; libimagequant,
# libdeflate's checksum) with emcc from Debian's own source packages, into
# DIR/lib, with each library's headers in a folder of its own,
# DIR/include/<family> (the build's fence knows a library's headers by that
# folder): the same decoders as the native build, so that a picture gives the
# same screen in the page.
# apt runs with a source list and state of its own under DIR, made from the
# machine's Debian entries, so the machine's apt configuration stays as it is.
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
apt_dir=$dir/apt
prefix=$dir
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources" "$prefix/lib" "$prefix/include"

# deb-src twins of the machine's Debian archive entries (deb822 .sources files
# and one-line sources.list entries alike).
sources=$apt_dir/sources.list
: >"$sources"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && grep -q 'debian' "$file" || continue
  sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources/$(basename "$file")"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb[[:space:]].*debian' /etc/apt/sources.list | sed 's/^deb[[:space:]]/deb-src /' >>"$sources" || true
fi
apt_private=(-o Dir::Etc::SourceList="$sources" -o Dir::Etc::SourceParts="$apt_dir/sources"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root -qq)

library_packages=(zlib libpng1.6 libspng libjpeg-turbo giflib libwebp libstb libimagequant libdeflate)
have_all=1
for package in "${library_packages[@]}"; do
  ls -d "$dir/src/$package"-*/ >/dev/null 2>&1 || have_all=0
done
if [ "$have_all" = 0 ]; then
  apt-get "${apt_private[@]}" update
  mkdir -p "$dir/src"
  # The newest source first; where the archive serves none for it (security
  # updates' sources may be missing), the release's own.
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  for package in "${library_packages[@]}"; do
    ls -d "$dir/src/$package"-*/ >/dev/null 2>&1 && continue
    (cd "$dir/src" && { apt-get "${apt_private[@]}" source "$package" 2>/dev/null ||
      apt-get "${apt_private[@]}" source "$package/$release"; })
  done
fi
source_of() { ls -d "$dir/src/$1"-*/ | head -n 1; }

flags=(-O2 -DNDEBUG -w)
archive() {  # archive NAME SOURCE-DIR FILES...
  local name=$1 from=$2 objects=()
  shift 2
  mkdir -p "$dir/obj/$name"
  for file in "$@"; do
    local object=$dir/obj/$name/$(basename "${file%.c}").o
    emcc "${flags[@]}" -I"$from" -I"$prefix/include/zlib" -c "$from/$file" -o "$object"
    objects+=("$object")
  done
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}
headers() {  # headers FAMILY SOURCE-DIR FILES...
  local family=$1 from=$2
  shift 2
  mkdir -p "$prefix/include/$family"
  for file in "$@"; do cp "$from/$file" "$prefix/include/$family/"; done
}

if [ ! -f "$prefix/lib/libz.a" ]; then
  z=$(source_of zlib)
  flags+=(-DZ_HAVE_UNISTD_H)
  archive z "$z" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c \
    inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  flags=(-O2 -DNDEBUG -w)
fi
headers zlib "$(source_of zlib)" zlib.h zconf.h
png=$(source_of libpng1.6)
cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
if [ ! -f "$prefix/lib/libpng16.a" ]; then
  archive png16 "$png" png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
    pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
fi
headers png "$png" png.h pngconf.h pnglibconf.h
if [ ! -f "$prefix/lib/libspng.a" ]; then
  archive spng "$(source_of libspng)" spng/spng.c
fi
headers spng "$(source_of libspng)/spng" spng.h
jpeg=$(source_of libjpeg-turbo)
if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  # Its own CMake writes jconfig.h for the target (told the size of size_t,
  # which its probe misreads under emcc); no SIMD in wasm, otherwise as Debian
  # builds libjpeg62-turbo.
  emcmake cmake -S "$jpeg" -B "$dir/obj/jpeg" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DSIZE_T=4 -DUNSIGNED_LONG=4 >/dev/null
  cmake --build "$dir/obj/jpeg" --target jpeg-static >/dev/null
  cp "$dir/obj/jpeg/libjpeg.a" "$prefix/lib/"
fi
headers jpeg "$jpeg" jpeglib.h jmorecfg.h jerror.h
headers jpeg "$dir/obj/jpeg" jconfig.h
webp=$(source_of libwebp)
if [ ! -f "$prefix/lib/libwebp.a" ]; then
  # The decoder and the demuxer (what the decoder does not use is left out
  # when linking); the files for other processors' SIMD compile to nothing.
  archive webp "$webp" $(cd "$webp" && ls src/dec/*.c src/dsp/*.c src/utils/*.c src/demux/demux.c)
fi
mkdir -p "$prefix/include/webp"  # included as <webp/decode.h>
headers webp/webp "$webp/src/webp" decode.h demux.h mux_types.h types.h
# stb_image is a header of source, compiled into the media wing with its BMP
# reader alone; included as <stb/stb_image.h>.
headers stb/stb "$(source_of libstb)" stb_image.h
if [ ! -f "$prefix/lib/libgif.a" ]; then
  gif=$(source_of giflib)
  archive gif "$gif" dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c openbsd-reallocarray.c
fi
headers gif "$(source_of giflib)" gif_lib.h
if [ ! -f "$prefix/lib/libimagequant.a" ]; then
  quant=$(source_of libimagequant)
  archive imagequant "$quant" pam.c mediancut.c blur.c mempool.c kmeans.c nearest.c libimagequant.c
fi
headers imagequant "$(source_of libimagequant)" libimagequant.h
if [ ! -f "$prefix/lib/libdeflate.a" ]; then
  deflate=$(source_of libdeflate)
  archive deflate "$deflate" lib/crc32.c lib/utils.c
fi
headers deflate "$(source_of libdeflate)" libdeflate.h
echo "libraries in $prefix/lib"
