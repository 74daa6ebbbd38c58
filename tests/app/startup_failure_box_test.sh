#!/usr/bin/env bash
# A start-up failure started as from a desktop launcher, under a real X
# server (Xvfb): the program shows its error box titled "Gewinnrechner konnte
# nicht starten" and waits; a key press on the box's button ends it with
# status 1; the file that failed is unchanged. XVFB_SERVERNUM chooses the
# first display number tried (default 99).
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/daten"
head -c 5000 /dev/zero | tr '\0' 'x' >"$work/daten/gewinnrechner.db"
cp "$work/daten/gewinnrechner.db" "$work/before.db"

# shellcheck disable=SC2016
xvfb-run -a -n "${XVFB_SERVERNUM:-99}" -s "-screen 0 1280x1024x24" bash -c '
    set -u
    "$1" --data-dir "$2/daten" 2>"$2/err.txt" &
    pid=$!
    box=""
    for _ in $(seq 1 200); do
        box="$(xdotool search --name "^Gewinnrechner konnte nicht starten$" 2>/dev/null | head -n 1 || true)"
        [ -n "$box" ] && break
        sleep 0.1
    done
    if [ -z "$box" ]; then
        echo "no error box appeared"
        kill "$pid" 2>/dev/null || true
        exit 1
    fi
    echo "error box shown"
    status=""
    for _ in $(seq 1 20); do
        xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key --clearmodifiers Return 2>/dev/null || true
        sleep 0.5
        if ! kill -0 "$pid" 2>/dev/null; then break; fi
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the box did not close"
        kill "$pid"
        exit 1
    fi
    wait "$pid" && status=0 || status=$?
    echo "$status" >"$2/status"
' box-test "$program" "$work"

status="$(cat "$work/status")"
if [ "$status" != 1 ]; then
    echo "unexpected exit status $status"
    cat "$work/err.txt"
    exit 1
fi
grep -q "Gewinnrechner konnte nicht starten: Die Datei ist keine Gewinnrechner-Datenbank" "$work/err.txt" || {
    echo "no German message on standard error:"
    cat "$work/err.txt"
    exit 1
}
cmp "$work/before.db" "$work/daten/gewinnrechner.db"
echo "startup failure box test passed: box shown, closed by a key, status 1, file unchanged"
