#!/usr/bin/env bash
# Fuzzes the CSV reader (tests/storage/fuzz/csv_reader_fuzz.cpp) with
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer for a long
# run; the test build runs the same target for a short fixed number of
# inputs. Builds with clang in a build folder of its own, starts from the
# seed corpus and keeps what libFuzzer finds in that folder's corpus.
#
# Usage: tools/fuzz_csv_reader.sh [SECONDS (300)] [BUILD_DIR (build/fuzz)]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=${2:-build/fuzz}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Every library the target reaches is instrumented for libFuzzer's coverage.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
    -DGEWINNRECHNER_BUILD_TESTS=ON -DGEWINNRECHNER_SANITIZE=ON -DGEWINNRECHNER_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target csv_reader_fuzz -j "$(nproc 2>/dev/null || echo 2)"
corpus="$build/csv_reader_corpus"
mkdir -p "$corpus"
cp -n tests/storage/fuzz/corpus/* "$corpus"/
exec "$build/tests/storage/csv_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$corpus"
