#!/usr/bin/env bash
# run_fuzz.sh <fuzzer> <seed dir> <crash-regression dir> <work dir> <seconds>
# Replays the kept crash inputs, then every seed, then fuzzes from the seeds
# for <seconds> (the target's budget), or until ZEMRA_FUZZ_RUNS inputs
# (5000) have run, whichever comes first. A fixed random seed and a fresh
# work corpus: a target that finishes its inputs within the budget explores
# the same inputs every time. Any crash, leak or sanitizer report fails the
# test; the input that caused it is left in the work dir (copy it to the
# regression dir to keep it). A target with a dictionary
# (dictionaries/<seed dir name>.dict beside the seed dirs' parent) uses it.
# A target skips no input for what it claims: instead every input runs
# under a memory limit, for the process and for any one allocation, and an
# input that passes either is a finding like a crash.
#
# Every input also runs under a bound on its wall time, ZEMRA_FUZZ_INPUT_SECONDS
# (30): an input that takes longer is a finding too (a reader that became
# slow), named in the output and, from the fuzzing, kept in the work dir as
# slow-unit-*. A few bytes may declare a picture at the budget's edge, whose
# every pixel a reader or the picture loader then writes: under the
# sanitizers and the fuzzer's comparison tracing that takes up to 12 s on a
# busy machine (0.5 s in a release build), so the bound leaves more than
# twice that. The time is measured around each input as it returns, not
# only by libFuzzer's -timeout: that times each call of the target, and an
# input it calls twice (again, to look for a leak, as it does with the
# first inputs of a process) may take twice its limit unreported. An input
# that never returns is ended by the whole run's bound (timeout), which is
# told as well.
#
# The memory limits and the pictures' budget agree: the largest picture a
# reader may set aside is 192 MiB of rows (pixolt/include/picture_budget.h),
# below the limit for one allocation; beside it a reader keeps at most the
# file, a strip or line buffer and, in the picture loader, the 8-bit copy
# for the screen, well within the process's limit.
set -eu
fuzzer=$1 seeds=$2 crashes=$3 work=$4 seconds=$5
runs=${ZEMRA_FUZZ_RUNS:-5000}
slow=${ZEMRA_FUZZ_INPUT_SECONDS:-30}
limits=(-rss_limit_mb=1024 -malloc_limit_mb=256)
rm -rf "$work"
mkdir -p "$work/corpus"

# Runs the command under `timeout` with the given bound in seconds, its
# output shown and kept in $work/log; fails when it fails or runs out.
bounded() {
  local bound=$1
  shift
  set +e
  timeout --kill-after=10 "$bound" "$@" 2>&1 | tee "$work/log"
  local status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "run_fuzz.sh: an input ran past the run's bound of $bound s (it never returned)" >&2
  fi
  return "$status"
}

kept=()
if [ -d "$crashes" ]; then
  for f in "$crashes"/*; do [ -f "$f" ] && kept+=("$f"); done
fi
if [ ${#kept[@]} -gt 0 ]; then
  # One process, each input timed as libFuzzer runs it ("Executed <file>
  # in <n> ms").
  bounded $((30 + slow * ${#kept[@]})) "$fuzzer" "${limits[@]}" "${kept[@]}"
  if awk -v limit=$((slow * 1000)) '/^Executed .* in [0-9]+ ms$/ && $(NF-1) > limit { print; bad = 1 } END { exit !bad }' \
    "$work/log" >&2; then
    echo "run_fuzz.sh: the input(s) above ran longer than $slow s" >&2
    exit 1
  fi
fi

dict="$(dirname "$(dirname "$seeds")")/dictionaries/$(basename "$seeds").dict"
options=()
[ -f "$dict" ] && options+=(-dict="$dict")
dirs=("$work/corpus")
seedCount=0
if [ -d "$seeds" ]; then
  dirs+=("$seeds")
  seedCount=$(find "$seeds" -type f | wc -l)
fi
# The seeds run whole before the budget starts: the run's bound leaves each
# of them its own bound.
bounded $((seconds + 30 + slow * (seedCount + 1))) \
  "$fuzzer" -seed=1 -runs="$runs" -max_total_time="$seconds" -timeout=$((slow + 2)) -report_slow_units="$slow" \
  "${limits[@]}" -artifact_prefix="$work/" -print_final_stats=0 ${options[@]+"${options[@]}"} "${dirs[@]}"
if grep -q '^Slowest unit: ' "$work/log"; then
  echo "run_fuzz.sh: an input ran $slow s or longer; it is kept as $work/slow-unit-*" >&2
  exit 1
fi
