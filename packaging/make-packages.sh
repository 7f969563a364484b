#!/usr/bin/env bash
# Makes the release packages from a staged win32 tree:
#   make-packages.sh DIST_DIR OUT_DIR VERSION
# DIST_DIR is the staging tree of the win32 build (dist/win32), VERSION the
# CMake project version. OUT_DIR receives
#   gwmessenger-VERSION-win32.zip    plugins/, languages/English/, the user
#                                    guide and the licence, laid out like the
#                                    host's own folders
#   gwmessenger-VERSION-setup.exe    the per-user installer
# Neither holds the simulated service library: users put the vendor's
# nmenv1.dll beside the plug-in.
set -euo pipefail

if [ $# -ne 3 ] || [ -z "$3" ]; then
  echo "usage: make-packages.sh DIST_DIR OUT_DIR VERSION" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
dist=$(cd "$1" 2>/dev/null && pwd) || { echo "make-packages: no staged tree at $1" >&2; exit 1; }
mkdir -p "$2"
out=$(cd "$2" && pwd)
version=$3
# The four numbers of a Windows version block, missing ones as 0.
IFS=. read -r v1 v2 v3 v4 _ <<<"$version"
version4=${v1:-0}.${v2:-0}.${v3:-0}.${v4:-0}

# Every file a package carries: source, then its place in the package.
files=(
  "$dist/plugins/gwmessenger.dll" plugins/gwmessenger.dll
  "$dist/languages/English/novell.xml" languages/English/novell.xml
  "$dist/languages/English/novell.dll" languages/English/novell.dll
  "$root/docs/user-guide.md" user-guide.md
  "$root/LICENSE" LICENSE.txt
)
for ((i = 0; i < ${#files[@]}; i += 2)); do
  if [ ! -f "${files[i]}" ]; then
    echo "make-packages: missing ${files[i]} (build the win32 target first)" >&2
    exit 1
  fi
done
makensis=$(command -v makensis) || { echo "make-packages: makensis not found (Debian package nsis)" >&2; exit 1; }

name=gwmessenger-$version
stage=$out/stage/$name
rm -rf "$out/stage"
for ((i = 0; i < ${#files[@]}; i += 2)); do
  mkdir -p "$(dirname "$stage/${files[i + 1]}")"
  cp "${files[i]}" "$stage/${files[i + 1]}"
done
# The guide and the licence as Windows users open them: CR LF line ends.
for f in user-guide.md LICENSE.txt; do
  sed -i 's/\r\?$/\r/' "$stage/$f"
done

zip=$out/$name-win32.zip
setup=$out/$name-setup.exe
rm -f "$zip" "$setup"
(cd "$out/stage" && cmake -E tar cf "$zip" --format=zip "$name")

"$makensis" -V2 -NOCD -INPUTCHARSET UTF8 \
  "-DVERSION=$version" "-DVERSION4=$version4" "-DSTAGE=$stage" "-DOUTFILE=$setup" \
  "$here/installer.nsi"

rm -rf "$out/stage"
echo "packages: $zip"
echo "          $setup"
