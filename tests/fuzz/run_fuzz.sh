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
set -eu
fuzzer=$1 seeds=$2 crashes=$3 work=$4 seconds=$5
runs=${ZEMRA_FUZZ_RUNS:-5000}
limits=(-rss_limit_mb=1024 -malloc_limit_mb=256)
rm -rf "$work"
mkdir -p "$work/corpus"
if [ -d "$crashes" ] && [ -n "$(ls -A "$crashes" 2>/dev/null)" ]; then
  "$fuzzer" "${limits[@]}" "$crashes"/*
fi
dict="$(dirname "$(dirname "$seeds")")/dictionaries/$(basename "$seeds").dict"
options=()
[ -f "$dict" ] && options+=(-dict="$dict")
dirs=("$work/corpus")
[ -d "$seeds" ] && dirs+=("$seeds")
exec "$fuzzer" -seed=1 -runs="$runs" -max_total_time="$seconds" -timeout=10 "${limits[@]}" \
  -artifact_prefix="$work/" -print_final_stats=0 ${options[@]+"${options[@]}"} "${dirs[@]}"
