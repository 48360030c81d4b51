#!/usr/bin/env bash
# The zip a Windows user extracts, from a finished `make windows`:
#
#   tools/windows/make-zip.sh BUILD_DIR
#
# gives BUILD_DIR/wintervale-VERSION-windows-x86_64.zip holding one folder,
# Wintervale-VERSION/, with the saver, SDL.dll, the pack, README.txt and the
# licence notices of every library inside (from the copyright files of the
# Debian source packages they were built from, and of the package that
# supplied the 8x8 font).
set -euo pipefail

build=$(realpath "${1:?usage: make-zip.sh BUILD_DIR}")
here=$(dirname "$(realpath "$0")")
version=$(sed -n 's/^WINTERVALE_VERSION:STRING=//p' "$build/CMakeCache.txt")
name=Wintervale-$version
zip=$build/wintervale-$version-windows-x86_64.zip
stage=$build/zip-stage
sources=$build/deps-src

for file in Wintervale.scr SDL.dll Wintervale/BG.jpg; do
  if [[ ! -f $build/$file ]]; then
    echo "make-zip: $build/$file is missing; run make windows first" >&2
    exit 1
  fi
done

# The unpacked tree of one source package under deps-src.
tree_of() {
  find "$sources/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

rm -rf "$stage"
mkdir -p "$stage/$name/licences"
cp "$build/Wintervale.scr" "$build/SDL.dll" "$stage/$name/"
x86_64-w64-mingw32-strip "$stage/$name/Wintervale.scr" "$stage/$name/SDL.dll" # no symbols, a third of the size
cp -R "$build/Wintervale" "$stage/$name/Wintervale"
rm -f "$stage/$name/Wintervale/painted-by" # the Linux cache's marker; nothing reads it on Windows
# Windows' own editor wants CRLF line ends.
sed 's/$/\r/' "$here/README.txt" >"$stage/$name/README.txt"

licences=$stage/$name/licences
cp "$(tree_of libsdl1.2)/COPYING" "$licences/SDL-LGPL-2.1.txt"
: >"$licences/versions.txt"
for package in libsdl1.2 libjpeg-turbo libpng1.6 zlib giflib lz4; do
  tree=$(tree_of "$package")
  [[ $package == libsdl1.2 ]] || cp "$tree/debian/copyright" "$licences/$package-copyright.txt"
  echo "$package $(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)" >>"$licences/versions.txt"
done
# The 8x8 font of the program's text drawing is SDL_gfx's (zlib licence),
# taken from Debian's development package when the build was configured.
cp /usr/share/doc/libsdl-gfx1.2-dev/copyright "$licences/SDL_gfx-font-copyright.txt"
for file in "$licences"/*.txt; do
  sed -i 's/\r*$/\r/' "$file"
done

rm -f "$zip"
(cd "$stage" && zip -q -r -X "$zip" "$name")
rm -rf "$stage"
echo "make-zip: $zip"
