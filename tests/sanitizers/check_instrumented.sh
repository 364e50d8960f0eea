#!/usr/bin/env bash
# Whether the sanitizers reach every object of the given archives: each object must call into
# AddressSanitizer's runtime (an instrumented object registers itself with it from a constructor
# of its own, whatever it holds), the archives together must call UndefinedBehaviorSanitizer's
# handlers, and with :coverage each object that defines a function of its own must feed the
# fuzzer's coverage counters. An object compiled without the options (a target made before they
# were set, a folder with options of its own) fails it by name.
#   check_instrumented.sh ARCHIVE[:coverage]...
set -uo pipefail

failures=0
objects=0
ubsan=0
for arg in "$@"; do
  archive=${arg%:coverage}
  coverage=0
  [ "$arg" != "$archive" ] && coverage=1
  if [ ! -f "$archive" ]; then
    echo "check_instrumented: no archive $archive"
    failures=$((failures + 1))
    continue
  fi
  # One line per object: NAME ASAN UBSAN COVERAGE FUNCTIONS (counts of such symbols).
  table=$(nm -A "$archive" 2>/dev/null | awk '
    { split($1, p, ":"); m = p[2]; seen[m] = 1 }
    / U __asan_(init|version_mismatch_check)/ { asan[m]++ }
    / U __ubsan_handle_/ { ub[m]++ }
    / U __sanitizer_cov_/ { cov[m]++ }
    / [TtW] / && $NF !~ /^(asan|sancov)[.]|^_GLOBAL__sub_/ { fn[m]++ }  # the constructors of the sanitizers left out
    END { for (m in seen) printf "%s %d %d %d %d\n", m, asan[m], ub[m], cov[m], fn[m] }')
  if [ -z "$table" ]; then
    echo "check_instrumented: $archive holds no objects"
    failures=$((failures + 1))
    continue
  fi
  while read -r object a u c f; do
    objects=$((objects + 1))
    ubsan=$((ubsan + u))
    if [ "$a" -eq 0 ]; then
      echo "$archive: $object is not instrumented by AddressSanitizer"
      failures=$((failures + 1))
    fi
    if [ $coverage -eq 1 ] && [ "$f" -gt 0 ] && [ "$c" -eq 0 ]; then
      echo "$archive: $object defines functions but gives the fuzzer no coverage"
      failures=$((failures + 1))
    fi
  done <<<"$table"
done
if [ $objects -gt 0 ] && [ $ubsan -eq 0 ]; then
  echo "check_instrumented: no object calls UndefinedBehaviorSanitizer's handlers"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] || { echo "check_instrumented: $failures fault(s)"; exit 1; }
echo "check_instrumented: all $objects objects of $# archive(s) instrumented"
