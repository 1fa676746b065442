#!/usr/bin/env bash
# Builds the client and runs it on the bundled sample data. By default the
# client opens the local database the build makes from data/sample
# (<build>/data/localdb/SAMPLE.CFG, a "kxlocal:" address): no server is
# needed. With --peer as the first argument it connects instead to the
# reference Korvex peer, started here to serve data/sample on a free
# loopback port. The client opens an X11 window (under Xvfb when there is no
# display) and reads a copy of data/Tolm.ini in a run folder of its own, with
# the data source and the home directory filled in; the shipped file is not
# changed. The peer (and Xvfb) stop when the client exits.
#
# ZEMRA_BUILD_DIR names a build folder to use instead of build/release (it
# must hold bin/Tolm); ZEMRA_RUN_DIR a run folder to keep (else a temporary
# one, removed at the end); ZEMRA_DATABASE the .CFG of a local database to
# open instead of the sample's. Further arguments go to the client.
set -eu
source=local
if [ "${1:-}" = "--peer" ]; then
  source=peer
  shift
fi
top=$(cd "$(dirname "$0")/.." && pwd)

build=${ZEMRA_BUILD_DIR:-}
# The client is started from the run folder: a build folder named relative
# to here is made absolute first.
[ -n "$build" ] && [ -d "$build" ] && build=$(cd "$build" && pwd)
if [ -z "$build" ]; then
  "$top/tools/install-deps.sh"
fi

if [ -n "${ZEMRA_RUN_DIR:-}" ]; then
  run=$ZEMRA_RUN_DIR
  mkdir -p "$run"
  keep_run=1
else
  run=$(mktemp -d "${TMPDIR:-/tmp}/tolm-run.XXXXXX")
  keep_run=0
fi

peer_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null && wait "$peer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  [ "$keep_run" = 1 ] || rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display: the user's, else a virtual one. It and the peer start while
# the build is brought up to date; the client waits for both.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 99 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
fi

# The Python that install-deps installs. A python3 found first on the PATH
# may be a version manager's shim, which alone takes seconds to start.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

if [ "$source" = peer ]; then
  # The server: the reference peer on a free loopback port.
  rm -f "$run/peer.port"
  "$python" "$top/tests/peer/korvex_peer.py" --content "$top/data/sample" --port 0 \
    --port-file "$run/peer.port" --log "$run/peer.log" --lifetime 0 &
  peer_pid=$!
fi

if [ -z "$build" ]; then
  build="$top/build/release"
  # Configured once; afterwards the build itself notices a changed
  # CMakeLists.txt and configures again, so a start costs no configure run.
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEMRA_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" -j "$(nproc)"
fi
client="$build/bin/Tolm"
[ -x "$client" ] || { echo "run-client: no client at $client" >&2; exit 1; }

if [ "$source" = peer ]; then
  for _ in $(seq 1 300); do
    [ -s "$run/peer.port" ] && break
    kill -0 "$peer_pid" 2>/dev/null || { echo "run-client: the peer did not start" >&2; exit 1; }
    sleep 0.1
  done
  port=$(cat "$run/peer.port")
  [ -n "$port" ] || { echo "run-client: the peer wrote no port" >&2; exit 1; }
  server="korvex://127.0.0.1:$port/rootcollection"
  where="server korvex://127.0.0.1:$port/ (log $run/peer.log)"
else
  # The local database the build made from data/sample, or the one named.
  database=${ZEMRA_DATABASE:-$build/data/localdb/SAMPLE.CFG}
  [ -f "$database" ] || { echo "run-client: no sample database at $database (build the target sample_localdb)" >&2; exit 1; }
  server="kxlocal:$database"
  where="local database $database"
fi

# The home directory as the program is installed: the shipped data, and the
# picture converters beside it (the client loads them from its home). What
# the client writes there stays in the run folder.
home="$run/home"
rm -rf "$home"
mkdir -p "$home"
ln -s "$top"/data/* "$home"/
for lib in "$build"/bin/*.so; do
  [ -e "$lib" ] && ln -s "$lib" "$home"/
done

# The settings: the shipped file with this run's server and home directory
# (Server= in [CONNECT], HomeDir= in [Tolm]; section and key names in any
# letter case, the rest of the file as it is).
ZEMRA_SERVER=$server ZEMRA_HOME=$home awk '
  BEGIN { server = ENVIRON["ZEMRA_SERVER"]; home = ENVIRON["ZEMRA_HOME"] }
  {
    line = $0
    sub(/\r$/, "", line)
    stripped = line
    gsub(/^[ \t]+|[ \t]+$/, "", stripped)
    lower = tolower(stripped)
    if (stripped ~ /^\[.*\]$/) section = tolower(substr(stripped, 2, length(stripped) - 2))
    else if (section == "connect" && index(lower, "server=") == 1) line = "Server=" server
    else if (section == "tolm" && index(lower, "homedir=") == 1) line = "HomeDir=" home
    print line
  }' "$top/data/Tolm.ini" > "$run/Tolm.ini"

if [ -n "$xvfb_pid" ]; then
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break
    sleep 0.1
  done
fi
unset ZEMRA_HEADLESS

echo "run-client: $where, settings $run/Tolm.ini"
cd "$run"
status=0
"$client" "$@" || status=$?
exit $status
