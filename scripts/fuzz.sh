#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer) in build/fuzz and runs each for a while.
#
#   scripts/fuzz.sh [seconds per target] [target ...]      (default: 90 s, every fuzz/fuzz_*.cpp)
#
# Each target starts from the test pictures and its own seeds in fuzz/corpus/<target>; what it
# learns goes to build/fuzz/corpus/<target>, what it finds to build/fuzz/findings/. A single
# allocation of 512 MB or more counts as a finding (no file we read justifies that much), as do
# more than 2 GB in use, a run of 25 s on one input, and every sanitizer report.
#
# A seed that is a finding by itself would end the run before any fuzzing: the seeds are first
# run one by one, each failing seed is reported (and kept in build/fuzz/findings/) and left out,
# and the target is fuzzed from the others.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-90}
[ $# -gt 0 ] && shift
targets=${*:-$(for f in fuzz/fuzz_*.cpp; do basename "$f" .cpp; done)}

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DKS_FUZZ=ON -DKS_SANITIZE=ON >/dev/null
# shellcheck disable=SC2086
cmake --build build/fuzz --target $targets

limits="-malloc_limit_mb=512 -rss_limit_mb=2048 -timeout=25"

# Copies into build/fuzz/seeds/$1 every seed file of the folders $2... that the target runs
# through without a finding; reports the others. Returns 1 when there was one.
screen_seeds() {
    target=$1
    shift
    kept="build/fuzz/seeds/$target"
    rm -rf "$kept"
    mkdir -p "$kept"
    # shellcheck disable=SC2068
    left=$(find $@ -type f | sort)
    found=0
    while [ -n "$left" ]; do
        # shellcheck disable=SC2086
        if QT_QPA_PLATFORM=offscreen "build/fuzz/fuzz/$target" $limits -runs=1 $left \
                >"build/fuzz/findings/$target.seeds.log" 2>&1; then
            passed=$left
            left=
        else
            bad=$(sed -n 's/^Running: //p' "build/fuzz/findings/$target.seeds.log" | tail -n 1)
            [ -n "$bad" ] || { echo "   cannot run the seeds, see build/fuzz/findings/$target.seeds.log"; return 1; }
            reason=$(grep -m 1 -E '^==[0-9]+== ?ERROR|out-of-memory|^SUMMARY' "build/fuzz/findings/$target.seeds.log" || true)
            echo "   seed $bad is a finding by itself: $reason"
            cp "build/fuzz/findings/$target.seeds.log" "build/fuzz/findings/$target-seed-$(basename "$bad").log"
            found=1
            passed=$(printf '%s\n' $left | sed "\\|^$bad\$|,\$d")
            left=$(printf '%s\n' $left | sed "1,\\|^$bad\$|d")
        fi
        for f in $passed; do
            cp "$f" "$kept/$(echo "$f" | tr / _)"
        done
    done
    return $found
}

mkdir -p build/fuzz/findings
status=0
for t in $targets; do
    mkdir -p "build/fuzz/corpus/$t"
    seeds=tests/data/images
    [ -d "fuzz/corpus/$t" ] && seeds="$seeds fuzz/corpus/$t"
    echo "== $t: $seconds s"
    # shellcheck disable=SC2086
    screen_seeds "$t" $seeds || status=1
    # shellcheck disable=SC2086
    if ! QT_QPA_PLATFORM=offscreen "build/fuzz/fuzz/$t" -max_total_time="$seconds" $limits -print_final_stats=1 \
            -artifact_prefix="build/fuzz/findings/$t-" "build/fuzz/corpus/$t" "build/fuzz/seeds/$t" \
            >"build/fuzz/findings/$t.log" 2>&1; then
        status=1
        echo "   finding: see build/fuzz/findings/$t.log"
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build/fuzz/findings/$t.log" | sed 's/^/   /'
done
exit $status
