#!/usr/bin/env bash
# Writes cmake/startup_order.ld: the functions of the program and of the
# platform library that the client runs to start on the sample database,
# show the root page and switch to its first link (cmake/StartupOrder.cmake
# says why). The client runs under valgrind's callgrind on an Xvfb display
# of its own; the functions are those callgrind saw run, sorted by name so
# that a new list differs from the old one only where the code did.
#
#   tools/startup-order.sh BUILD      # a release build with bin/Tolm and sample_localdb
#
# Needs valgrind, Xvfb and xdotool. Run it again after large changes to
# what start-up runs; a stale list costs memory, never correctness.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/startup-order.sh BUILD}" && pwd)
[ -x "$build/bin/Tolm" ] || { echo "startup-order: no client at $build/bin/Tolm" >&2; exit 1; }
for tool in valgrind callgrind_annotate Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "startup-order: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/startup-order.XXXXXX")
xvfb_pid=""
client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null && wait "$client_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 160 220); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# A build folder whose client is the real one under callgrind, for
# run-client.sh to start as it always does.
mkdir -p "$work/build/bin"
ln -s "$build/data" "$work/build/data"
for lib in "$build"/bin/*.so; do ln -s "$lib" "$work/build/bin/"; done
cat >"$work/build/bin/Tolm" <<WRAP
#!/bin/sh
echo \$\$ >"$work/client.pid"
exec valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/callgrind.out" "$build/bin/Tolm" "\$@"
WRAP
chmod +x "$work/build/bin/Tolm"

DISPLAY=$display ZEMRA_BUILD_DIR="$work/build" ZEMRA_RUN_DIR="$work/run" LD_LIBRARY_PATH="$build/bin" \
  "$top/tools/run-client.sh" >"$work/client.log" 2>&1 &
client_pid=$!
# The client under valgrind is slow (and the machine may be busy): the root
# page, then the first link, each given ample time.
sleep 90
DISPLAY=$display xdotool mousemove 150 92 click 1
sleep 45
[ -s "$work/client.pid" ] && kill -TERM "$(cat "$work/client.pid")" 2>/dev/null || true
wait "$client_pid" 2>/dev/null || true
client_pid=""
[ -s "$work/callgrind.out" ] || { echo "startup-order: callgrind wrote nothing ($work/client.log)" >&2; exit 1; }

# The names callgrind saw run (a function it cannot place in a file, such as
# one already moved out of .text by this list, it shows as "???"), kept
# where the program or the platform library defines them.
callgrind_annotate --inclusive=no --threshold=100 "$work/callgrind.out" |
  sed -nE "s/^.*[?][?][?]:([A-Za-z_][A-Za-z0-9_.\$]*)('[0-9]+)? \[.*\]\$/\1/p" | LC_ALL=C sort -u >"$work/run.txt"
# A function's code is in the section named after one of the names at its
# address (a constructor or destructor answers to several), so every name
# at the address of one that ran is listed.
: >"$work/defined.txt"
for object in "$build/bin/Tolm" "$build/bin/libzemrawin.so"; do
  nm --defined-only "$object" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }' >"$work/symbols.txt"
  awk 'FNR == NR { ran[$1] = 1; next }
       FILENAME ~ /symbols/ && pass == 0 { if ($2 in ran) hot[$1] = 1; next }
       { if ($1 in hot) print $2 }' \
    "$work/run.txt" "$work/symbols.txt" pass=1 "$work/symbols.txt" >>"$work/defined.txt"
done
# Every static initialiser runs at start-up. A unity build names them after
# its batches and a build of single files after each file: both names go in,
# whichever this build was (a name no build has is skipped).
find "$top"/app "$top"/core "$top"/framework "$top"/net "$top"/pages "$top"/layout "$top"/text "$top"/storage \
  "$top"/platform "$top"/resources -name '*.cpp' -printf '_GLOBAL__sub_I_%f\n' >>"$work/defined.txt"
LC_ALL=C sort -u -o "$work/defined.txt" "$work/defined.txt"

out="$top/cmake/startup_order.ld"
{
  echo "/* Written by tools/startup-order.sh: the functions start-up and a first"
  echo "   page switch run, put first in the code (cmake/StartupOrder.cmake). */"
  echo "SECTIONS"
  echo "{"
  echo "  .text.startup_order :"
  echo "  {"
  sed -E 's/(.*)/    *(.text.\1)/' "$work/defined.txt"
  echo "  }"
  echo "}"
  echo "INSERT BEFORE .text;"
} >"$out"
echo "startup-order: $(grep -c '^    [*]' "$out") functions in $out"
