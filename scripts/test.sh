#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test, ending with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
ensure_packages
cmake --preset test
cmake --build --preset test -j "$(jobs_count)"
ctest --preset test -j "$(jobs_count)"
