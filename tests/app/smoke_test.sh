#!/usr/bin/env bash
# Starts the built program once under a real X server (Xvfb) with
# --smoke-test on a fresh data directory and checks the seeded store.
set -euo pipefail
program="$1"
data_dir="$(mktemp -d)"
trap 'rm -rf "$data_dir"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --smoke-test --data-dir "$data_dir/neu/daten"
database="$data_dir/neu/daten/gewinnrechner.db"
test -f "$database" || { echo "no database at $database"; exit 1; }
presets="$(sqlite3 "$database" "SELECT group_concat(name, '|') FROM (SELECT name FROM presets ORDER BY id)")"
if [ "$presets" != "Shop-Standard|eBay DE Tierzubehör|Amazon FBM Standard" ]; then
    echo "unexpected presets: $presets"
    exit 1
fi
echo "smoke test passed: window shown under Xvfb, presets seeded"
