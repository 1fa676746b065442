#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer and UndefinedBehavior-
# Sanitizer, with the libFuzzer targets and the benchmarks (built so that
# they keep compiling, not run), and runs every test: unit tests, the
# peer-backed tests and a bounded run of each fuzz target.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
# The compiler and the linker, and the outside programs the tests compare
# with (ImageMagick, netpbm, Xvfb, ...), spend much of their time on memory
# they have just allocated. glibc's malloc (2.35 on) asks the kernel for
# transparent huge pages for their heaps where the kernel gives them only
# on request: one page fault then maps 2 MiB instead of 4 KiB, and the
# address cache misses far less. The build takes a fifth less processor
# time and makes the same objects. The sanitized programs allocate through
# the sanitizer instead and are not changed. Where the kernel gives huge
# pages to every heap or to none, or glibc is older, the setting changes
# nothing.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1
"$top/tools/install-deps.sh"
# The sources fit the tree's format and the layers include only downwards;
# either failing stops the run before the long build.
"$top/tools/check-format.sh"
python3 "$top/tools/check_layers.py"
build="$top/build/tests"
jobs=$(nproc)
# Line tables are all the sanitizers need for stacks with function names,
# files and lines (inlined calls included); full debug information would
# double the objects and the link time.
flags="-O2 -gline-tables-only -DNDEBUG"
# Unity builds compile a folder's files a few at a time as one: the headers
# they share are read, and their inline code made, once per batch instead
# of once per file (a library builds in a quarter of the time). Ninja runs
# as many links as there are cores, each then best on one thread
# (cmake/Linker.cmake). Every warning fails the build.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_UNITY_BUILD=ON -DZEMRA_WERROR=ON -DZEMRA_LINK_ONE_THREAD=ON \
  -DZEMRA_SANITIZE=ON -DZEMRA_FUZZ=ON -DZEMRA_TESTS=ON -DZEMRA_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
# Allocation and free stacks are kept to ten frames. The tests that stop a
# writer at every write fork children of a large sanitized process: every
# new stack a child records writes to another page of the stack store,
# which the child must copy first. With thirty frames each allocation is
# a new stack far more often, and those tests cost a quarter more.
# Reports still show where a block was allocated and freed.
#
# Memory that blocks leave goes back the way that costs the kernel least;
# what is checked stays the same. The shadow of a large block (over half
# a megabyte) is cleared by writing zeros into it, not by mapping fresh
# pages over it: every such mapping flushes the address cache of each core
# the process ran on, and a fuzz target that takes a large block for each
# input did that at every input. The allocator also keeps the memory it
# no longer uses instead of handing it back every five seconds, only to
# fault it in again for the next blocks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:malloc_context_size=10:clear_shadow_mmap_threshold=1099511627776:allocator_release_to_os_interval_ms=-1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ZEMRA_HEADLESS=1
# Every outside tool is installed above: a test that would skip for want of
# one (or of a working Xvfb) fails instead.
export ZEMRA_REQUIRE_TOOLS=1
# Each test program runs in shards; their reports show that every test ran.
rm -rf "$build/test-results"
(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 600)
python3 "$top/tools/check_test_shards.py" "$build"
