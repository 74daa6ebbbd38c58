#!/usr/bin/env bash
# Builds Gewinnrechner (release) and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
ensure_packages
cmake --preset release >/dev/null
cmake --build --preset release -j "$(jobs_count)" --target gewinnrechner
exec build/release/src/gewinnrechner "$@"
