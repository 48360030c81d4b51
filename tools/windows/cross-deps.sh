#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links, from Debian's own source
# packages, with Debian's mingw-w64 (x86_64-w64-mingw32, POSIX threads):
#
#   tools/windows/cross-deps.sh BUILD_DIR
#
# zlib, libpng, libjpeg-turbo, giflib and lz4 as static libraries, each with
# a pkg-config file, and SDL 1.2 as SDL.dll (its LGPL lets a user swap it),
# all installed into BUILD_DIR/deps. The program's picture loading and
# drawing calls are its own on Windows (toolkit/standins/), over libjpeg and
# libpng. The sources come through `apt-get source`
# into BUILD_DIR/deps-src; a deb-src entry for the archive this machine
# already uses is added when there is none. A finished build leaves a stamp
# naming this script's digest, so a rebuild skips all of it until the script
# changes.
set -euo pipefail

build=$(realpath -m "${1:?usage: cross-deps.sh BUILD_DIR}")
prefix=$build/deps
sources=$build/deps-src
host=x86_64-w64-mingw32
stamp=$prefix/.built-by-$(sha256sum "$0" | cut -c1-16)

if [[ -f $stamp ]]; then
  echo "cross-deps: $prefix is up to date"
  exit 0
fi

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# The deb entries of apt's sources for one release, as deb-src entries in
# deb822 form: paragraphs of *.sources files, lines of sources.list and *.list.
source_entries_for() {
  local codename=$1 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk -v codename="$codename" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && suites ~ "(^| )" codename "([- ]|$)")
          printf "Types: deb-src\n%s\n", body
        types = ""; suites = ""; body = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types); next }
      /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
      { body = body $0 "\n" }
      END { flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk -v codename="$codename" '$1 == "deb" {
        i = 2
        opts = ""
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i + 1) !~ "^" codename "([-/]|$)") next
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
        for (j = i + 2; j <= NF; j++) printf " %s", $j
        printf "\n\n"
      }' "$file"
  done
}

# apt-get source needs a deb-src line. Where apt knows of none, the deb
# entries of this Debian release are copied as deb-src entries into a file of
# their own, pointing at the same archive with the same suites and components.
ensure_source_entries() {
  if apt-get indextargets --no-release-info 'Created-By: Sources' 2>/dev/null | grep -q .; then
    return
  fi
  local codename list=/etc/apt/sources.list.d/wintervale-deb-src.sources
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local entries
  entries=$(source_entries_for "$codename")
  if [[ -z $entries ]]; then
    echo "cross-deps: no deb entry for $codename to copy as deb-src" >&2
    exit 1
  fi
  echo "cross-deps: adding deb-src entries in $list"
  printf '%s\n' "$entries" | "${sudo[@]}" tee "$list" >/dev/null
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
}

# Versions of a source package to try, best first: the one the Linux build's
# own -dev package came from (so both builds decode pictures with the same
# code), then those apt's lists offer, newest first.
versions_of() {
  local package=$1 dev=$2
  dpkg-query -W -f '${source:Version}\n' "$dev" 2>/dev/null || true
  apt-cache madison "$package" | awk -F' [|] ' '$3 ~ / Sources$/ { print $2 }' | sort -r -V -u
}

# One source package, unpacked once into $sources/<package>/; prints the
# folder of its tree. A version the archive no longer serves is skipped.
fetch() {
  local package=$1 dev=$2 folder version
  local place=$sources/$package
  folder=$(find "$place" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1)
  if [[ -z $folder ]]; then
    mkdir -p "$place"
    for version in $(versions_of "$package" "$dev"); do
      (cd "$place" && apt-get source -q --only-source "$package=$version" >&2) && break
      rm -rf "${place:?}"/*
    done
    folder=$(find "$place" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  fi
  if [[ -z $folder ]]; then
    echo "cross-deps: cannot get the source package $package: apt-get source fails for every version" \
      "(see its errors above)" >&2
    return 1
  fi
  echo "$folder"
}

cross_env=(
  CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
  STRIP=$host-strip RC=$host-windres WINDRES=$host-windres
  CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=
)

configure_make() {
  local folder=$1
  shift
  (cd "$folder" && env "${cross_env[@]}" ./configure --host=$host --prefix="$prefix" "$@" >configure.log 2>&1 \
    || { tail -n 40 configure.log >&2; exit 1; })
  (cd "$folder" && make -j "$jobs" >make.log 2>&1 && make install >>make.log 2>&1 \
    || { tail -n 40 make.log >&2; exit 1; })
}

# The version a header defines as a quoted string: #define NAME "1.2.3".
version_in() {
  awk -v name="$2" '$1 == "#define" && $2 == name { gsub(/"/, "", $3); print $3; exit }' "$1"
}

# The version a header defines in three parts: PREFIX_MAJOR, _MINOR and
# _RELEASE.
version_parts() {
  awk -v prefix="$2" '$1 == "#define" && $2 ~ "^" prefix "_(MAJOR|MINOR|RELEASE)$" {
      v = v (v == "" ? "" : ".") $3
    } END { print v }' "$1"
}

# A pkg-config file for a static library installed without one of its own.
write_pc() {
  local name=$1 version=$2 libs=$3
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name, cross-built from Debian's source package
Version: ${version:-0}
Cflags: -I\${includedir}
Libs: -L\${libdir} $libs
EOF
}

# A static library straight from a list of C files, for the small libraries
# whose build systems cannot cross-compile (zlib's Debian source drops its
# Windows makefile) or need nothing but the compiler.
archive() {
  local folder=$1 library=$2 file
  shift 2
  (cd "$folder"
   for file in "$@"; do
     $host-gcc-posix -O2 -I. -c "$file.c" -o "$file.o"
   done
   rm -f "$library" && $host-ar rcs "$library" "${@/%/.o}")
  install -D -m 644 "$folder/$library" "$prefix/lib/$library"
}

build_zlib() {
  local folder
  folder=$(fetch zlib zlib1g-dev)
  archive "$folder" libz.a adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
    inflate inftrees trees uncompr zutil
  install -D -m 644 -t "$prefix/include" "$folder/zlib.h" "$folder/zconf.h"
  write_pc zlib "$(version_in "$folder/zlib.h" ZLIB_VERSION)" -lz
}

build_png() {
  local folder
  folder=$(fetch libpng1.6 libpng-dev)
  configure_make "$folder" --disable-shared --enable-static
}

build_jpeg() {
  local folder
  folder=$(fetch libjpeg-turbo libjpeg62-turbo-dev)
  mkdir -p "$folder/build-win"
  (cd "$folder/build-win" && cmake .. -G "Unix Makefiles" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_RC_COMPILER=$host-windres \
    -DCMAKE_SYSTEM_PROCESSOR=AMD64 -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
    -DCMAKE_ASM_NASM_COMPILER=nasm >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; })
  (cd "$folder/build-win" && make -j "$jobs" jpeg-static >make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; })
  install -D -m 644 "$folder/build-win/libjpeg.a" "$prefix/lib/libjpeg.a"
  install -D -m 644 -t "$prefix/include" "$folder/jpeglib.h" "$folder/jmorecfg.h" "$folder/jerror.h" \
    "$folder/build-win/jconfig.h"
  write_pc libjpeg "$(version_in "$folder/build-win/jconfig.h" LIBJPEG_TURBO_VERSION)" -ljpeg
}

build_gif() {
  local folder
  folder=$(fetch giflib libgif-dev)
  archive "$folder" libgif.a dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray \
    quantize
  install -D -m 644 -t "$prefix/include" "$folder/gif_lib.h"
  write_pc libgif "$(version_parts "$folder/gif_lib.h" GIFLIB)" -lgif
}

build_lz4() {
  local folder
  folder=$(fetch lz4 liblz4-dev)
  archive "$folder/lib" liblz4.a lz4 lz4hc lz4frame xxhash
  install -D -m 644 -t "$prefix/include" "$folder/lib/lz4.h" "$folder/lib/lz4hc.h" "$folder/lib/lz4frame.h"
  write_pc liblz4 "$(version_parts "$folder/lib/lz4.h" LZ4_VERSION)" -llz4
}

build_sdl() {
  local folder
  folder=$(fetch libsdl1.2 libsdl1.2-dev)
  configure_make "$folder" --enable-shared --disable-static --disable-stdio-redirect \
    --disable-audio --disable-cdrom --disable-joystick --disable-directx --disable-rpath
}

ensure_source_entries
rm -rf "$prefix"
mkdir -p "$prefix" "$sources"
started=$SECONDS
for step in zlib png jpeg gif lz4 sdl; do
  echo "cross-deps: $step"
  "build_$step"
done
touch "$stamp"
echo "cross-deps: built into $prefix in $((SECONDS - started)) s"
