#!/usr/bin/env python3
"""Checks that the sharded test run ran every test of every test program once.

Usage: check_test_shards.py <build dir>

CTest runs each test program as several shards (tests/CMakeLists.txt), each
writing GoogleTest's JSON report to <build dir>/test-results/<program>/. For
every program that has reports, the tests they name together must be the
tests the program lists (--gtest_list_tests), each exactly once. Prints the
totals; exits 1 naming what is missing, doubled or unknown.
"""
import collections
import json
import os
import subprocess
import sys


def listed_tests(program):
    """Suite.Test names as --gtest_list_tests prints them."""
    out = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True, check=True,
                         env=dict(os.environ, GTEST_TOTAL_SHARDS="1", GTEST_SHARD_INDEX="0")).stdout
    names, suite = [], None
    for line in out.splitlines():
        if not line.strip():
            continue
        text = line.split("#")[0].rstrip()
        if not line.startswith(" "):
            suite = text.strip()
        else:
            names.append(suite + text.strip())
    return names


def reported_tests(report_dir):
    names, failed, shards = [], 0, 0
    for file in sorted(os.listdir(report_dir)):
        if not file.endswith(".json"):
            continue
        shards += 1
        with open(os.path.join(report_dir, file)) as f:
            report = json.load(f)
        for suite in report.get("testsuites", []):
            for test in suite.get("testsuite", []):
                names.append(suite["name"] + "." + test["name"])
                failed += 1 if test.get("failures") else 0
    return names, failed, shards


def main():
    build = sys.argv[1]
    results = os.path.join(build, "test-results")
    if not os.path.isdir(results):
        print(f"check_test_shards: no test results in {results}")
        return 1
    failures, total, failed_total, programs, shard_total = [], 0, 0, 0, 0
    for program in sorted(os.listdir(results)):
        path = os.path.join(build, "tests", program)
        report_dir = os.path.join(results, program)
        if not os.path.isdir(report_dir):
            continue
        if not os.access(path, os.X_OK):
            failures.append(f"{program}: reports but no program at {path}")
            continue
        listed = listed_tests(path)
        ran, failed, shards = reported_tests(report_dir)
        failed_total += failed
        missing = sorted(set(listed) - set(ran))
        unknown = sorted(set(ran) - set(listed))
        doubled = sorted(n for n, count in collections.Counter(ran).items() if count > 1)
        for what, names in (("not run", missing), ("not listed", unknown), ("run twice", doubled)):
            if names:
                failures.append(f"{program}: {len(names)} {what}: {', '.join(names[:10])}")
        total += len(listed)
        programs += 1
        shard_total += shards
    for failure in failures:
        print("check_test_shards: " + failure)
    print(f"check_test_shards: {total} tests of {programs} test programs ran in {shard_total} shards"
          + ("" if failures else ", each test once"))
    # The closing line a reader of the log looks for: the tests themselves,
    # not the shards CTest counted.
    print(f"{total - failed_total} passed, {failed_total + len(failures)} failed")
    return 1 if failures or programs == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
