#!/usr/bin/env bash
# Checks that C++ sources fit .clang-format: every tracked .cpp and .h, or
# the files given. Lists the files that do not fit and fails; changes
# nothing. To make a file fit: clang-format -i FILE.
#
# Usage: tools/check-format.sh [file...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format not found (install the clang-format package)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
[ ${#files[@]} -eq 0 ] && exit 0
for f in "${files[@]}"; do
  [ -f "$f" ] || { echo "check-format: no such file: $f" >&2; exit 2; }
done
# clang-format names each file that would change in a warning
# "FILE:LINE:COLUMN: warning: code should be clang-formatted".
unfit=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 40 -P "$(nproc)" "$format" --style=file --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unfit" ]; then
  echo "$unfit"
  echo "check-format: $(echo "$unfit" | wc -l) file(s) do not fit .clang-format (clang-format -i FILE)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} file(s) fit .clang-format"
