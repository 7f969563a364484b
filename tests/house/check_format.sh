#!/bin/sh
# Fails naming each C/C++ file under git that differs from .clang-format.
# Usage: check_format.sh ROOT
cd "$1" || exit 2
command -v clang-format-14 >/dev/null || { echo "clang-format-14 is missing (./dev setup installs it)"; exit 1; }
bad=0
for f in $(git ls-files '*.c' '*.cpp' '*.h'); do
  if ! clang-format-14 --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "$f: differs from .clang-format"
    bad=1
  fi
done
exit $bad
