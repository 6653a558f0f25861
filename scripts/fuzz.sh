#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer) in build/fuzz and runs each for a while.
#
#   scripts/fuzz.sh [seconds per target] [target ...]      (default: 90 s, every fuzz/fuzz_*.cpp)
#
# Each target starts from the test pictures and its own seeds in fuzz/corpus/<target>; what it
# learns goes to build/fuzz/corpus/<target>, what it finds to build/fuzz/findings/. A single
# allocation of 512 MB or more counts as a finding (no file we read justifies that much), as do
# more than 2 GB in use, a run of 25 s on one input, and every sanitizer report.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-90}
[ $# -gt 0 ] && shift
targets=${*:-$(for f in fuzz/fuzz_*.cpp; do basename "$f" .cpp; done)}

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DKS_FUZZ=ON -DKS_SANITIZE=ON >/dev/null
# shellcheck disable=SC2086
cmake --build build/fuzz --target $targets

mkdir -p build/fuzz/findings
status=0
for t in $targets; do
    mkdir -p "build/fuzz/corpus/$t"
    seeds=tests/data/images
    [ -d "fuzz/corpus/$t" ] && seeds="$seeds fuzz/corpus/$t"
    echo "== $t: $seconds s"
    # shellcheck disable=SC2086
    if ! QT_QPA_PLATFORM=offscreen "build/fuzz/fuzz/$t" -max_total_time="$seconds" -malloc_limit_mb=512 \
            -rss_limit_mb=2048 -timeout=25 -print_final_stats=1 \
            -artifact_prefix="build/fuzz/findings/$t-" "build/fuzz/corpus/$t" $seeds \
            >"build/fuzz/findings/$t.log" 2>&1; then
        status=1
        echo "   finding: see build/fuzz/findings/$t.log"
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build/fuzz/findings/$t.log" | sed 's/^/   /'
done
exit $status
