#!/usr/bin/env bash
# A walk through the article list of the real program, under a real X server
# (Xvfb) with a window manager (openbox), by keyboard as a user goes:
#
#   300 articles from a German spreadsheet (Windows-1252, ";", decimal comma,
#   umlauts, food at 7 %) imported with --import-articles; the window, which
#   a first start opens maximised, restored and maximised again by the window
#   manager; Ctrl+Shift+Tab from the first field to the last tab,
#   "Artikel"; Ctrl+F and "vogelh" typed into the search; Tab and Space turn
#   on "Nur Artikel mit Verlust", which leaves the one bird house that loses
#   money on eBay; Tab past the four buttons into the list, Right to the eBay
#   price, its target price typed in; restored, closed with Alt+F4.
#
# Then: the program ended with status 0; its own --export-articles holds the
# 300 articles with their names and VAT rates as the file had them, and
# exactly as before the walk but for that one eBay price (no loss there any
# more); the window stored its restored size. Every wait is bounded.
# XVFB_SERVERNUM chooses the first display number tried (default 97).
set -euo pipefail
# shellcheck disable=SC2317  # the helpers run through wait_until and the trap

if [ "${1:-}" = "--under-x" ]; then
    # ---- Inside the X server: $2 the program, $3 the work directory. ----
    program="$2"
    work="$3"
    pid=""
    finish() {
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    }
    trap finish EXIT
    fail() {
        echo "walk failed: $*"
        echo "--- program output ---"
        cat "$work/program.log" 2>/dev/null || true
        exit 1
    }
    # Runs the command up to 100 times, 0.1 s apart, until it succeeds.
    wait_until() {
        for _ in $(seq 1 100); do
            if "$@"; then return 0; fi
            sleep 0.1
        done
        return 1
    }
    keys() { timeout 10 xdotool key --clearmodifiers "$@"; }

    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wait_until wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"

    "$program" --data-dir "$work/daten" >"$work/program.log" 2>&1 &
    pid=$!
    window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvelin Gewinnrechner$' | head -n 1 || true)"
    [ -n "$window" ] || fail "no window appeared"
    wm_id="$(printf '0x%08x' "$window")"
    size_is() {  # WIDTHxHEIGHT of the window as the window manager has it
        [ "$(wmctrl -lG | awk -v id="$wm_id" '$1 == id { print $5 "x" $6 }')" = "$1" ]
    }
    full_width() {
        [ "$(wmctrl -lG | awk -v id="$wm_id" '$1 == id { print $5 }')" = 1920 ]
    }
    maximise() { timeout 10 wmctrl -i -r "$window" -b "$1,maximized_vert,maximized_horz"; }

    wait_until full_width || fail "a first start does not fill the screen: $(wmctrl -lG)"
    maximise remove
    wait_until size_is 1160x720 || fail "restoring did not give 1160x720: $(wmctrl -lG)"
    maximise add
    wait_until full_width || fail "maximising did not fill the screen: $(wmctrl -lG)"

    timeout 10 xdotool windowactivate --sync "$window" || fail "the window could not be activated"
    keys ctrl+shift+Tab
    keys ctrl+f
    timeout 10 xdotool type --delay 20 'vogelh'
    keys Tab space
    keys Tab Tab Tab Tab Tab
    keys Right Right Right Right Right Right Right Right Right
    timeout 10 xdotool type --delay 20 '45,10'
    keys Return

    maximise remove
    wait_until size_is 1160x720 || fail "restoring again did not give 1160x720: $(wmctrl -lG)"
    keys alt+F4
    gone() { ! kill -0 "$pid" 2>/dev/null; }
    wait_until gone || fail "Alt+F4 did not close the window"
    status=0
    wait "$pid" || status=$?
    pid=""
    echo "$status" >"$work/status"
    exit 0
fi

program="$1"
for tool in xvfb-run openbox wmctrl xdotool sqlite3 iconv; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/common.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The seller's spreadsheet: every third article also on Amazon's list left
# empty, every tenth article food at 7 %, every 37th priced below its costs
# on eBay (of the bird houses only TZ-1042).
awk 'BEGIN {
    n = split("Hundeleine Nylon 2 m|Katzenkratzbaum Sisal|Vogelhäuschen Holz|Nagerkäfig groß|" \
              "Hundebürste weich|Katzenspielzeug Maus|Aquarienkies grün|Hundekörbchen Plüsch", gear, "|")
    m = split("Hundefutter Rind & Gemüse 400 g|Katzenfutter Hähnchen 85 g|Vogelfutter Körnermischung 1 kg", food, "|")
    printf "Artikelnummer;Bezeichnung;USt in %%;Einkauf;Shop Preis brutto;eBay Preis brutto;Amazon Preis brutto\r\n"
    for (i = 0; i < 300; i++) {
        is_food = i % 10 == 3
        buy = 150 + (i * 137) % 3000
        price = buy * 2 + 999 + (i * 53) % 700
        ebay = i % 37 == 5 ? buy + 40 : price + 100
        amazon = i % 4 == 0 ? "" : sprintf("%d,%02d", int((price + 200) / 100), (price + 200) % 100)
        printf "TZ-%04d;%s;%s;%d,%02d;%d,%02d;%d,%02d;%s\r\n", 1000 + i,
               is_food ? food[int(i / 10) % m + 1] : gear[i % n + 1], is_food ? "7" : "",
               int(buy / 100), buy % 100, int(price / 100), price % 100, int(ebay / 100), ebay % 100, amazon
    }
}' >"$work/artikel-utf8.csv"
iconv -f UTF-8 -t WINDOWS-1252 "$work/artikel-utf8.csv" >"$work/artikel.csv"

import_status=0
"$program" --data-dir "$work/daten" --import-articles "$work/artikel.csv" >"$work/import.txt" 2>&1 || import_status=$?
if [ "$import_status" != 0 ] || ! grep -q "Neu: 300, geändert: 0, unverändert: 0, abgelehnt: 0 Zeilen." "$work/import.txt" ||
   ! grep -q '(Windows-1252, Trennzeichen „;“)' "$work/import.txt"; then
    echo "the import did not take the 300 articles (status $import_status):"
    cat "$work/import.txt"
    exit 1
fi
"$program" --data-dir "$work/daten" --export-articles "$work/vorher.csv" >/dev/null

xvfb-run -a -n "${XVFB_SERVERNUM:-97}" -s "-screen 0 1920x1080x24" "$0" --under-x "$program" "$work"
status="$(cat "$work/status")"
[ "$status" = 0 ] || { echo "the program ended with status $status"; cat "$work/program.log"; exit 1; }

"$program" --data-dir "$work/daten" --export-articles "$work/nachher.csv" >/dev/null
# Export columns: 1 Artikelnummer, 2 Name, 4 USt in %, 16 eBay Preis brutto,
# 18 eBay Gewinn in €.
rows="$(tail -n +2 "$work/nachher.csv" | wc -l)"
[ "$rows" = 300 ] || { echo "the export holds $rows articles, not 300"; exit 1; }
# Names (umlauts included) as the file had them, food at 7 %.
diff <(tail -n +2 "$work/artikel-utf8.csv" | cut -d ';' -f 1,2 | tr -d '\r') \
     <(tail -n +2 "$work/nachher.csv" | cut -d ';' -f 1,2 | tr -d '\r') ||
    { echo "the stored names differ from the file"; exit 1; }
food="$(tail -n +2 "$work/nachher.csv" | awk -F ';' '$4 == "7,00"' | wc -l)"
[ "$food" = 30 ] || { echo "$food articles at 7 %, not 30"; exit 1; }
# Only the row the walk reached changed, and only its eBay price and figures.
changed="$(diff <(tr -d '\r' <"$work/vorher.csv") <(tr -d '\r' <"$work/nachher.csv") | grep '^>' || true)"
[ "$(printf '%s\n' "$changed" | grep -c .)" = 1 ] || { echo "not exactly one article changed:"; echo "$changed"; exit 1; }
before_line="$(tr -d '\r' <"$work/vorher.csv" | grep '^TZ-1042;')"
after_line="${changed#> }"
IFS=';' read -r -a before <<<"$before_line"
IFS=';' read -r -a after <<<"$after_line"
[ "${after[0]}" = TZ-1042 ] || { echo "the walk changed ${after[0]}, not TZ-1042"; exit 1; }
[ "${before[19]}" = "45,10" ] || { echo "the eBay target price is ${before[19]}, the walk typed 45,10"; exit 1; }
[ "${after[15]}" = "45,10" ] || { echo "eBay price ${after[15]}, not 45,10"; exit 1; }
[[ "${before[17]}" == -* && "${after[17]}" != -* ]] ||
    { echo "eBay profit ${before[17]} -> ${after[17]}: the loss did not go"; exit 1; }
for field in 0 1 2 3 4 5 6 7 8 9 10 21 22 23 24 25 26; do
    [ "${before[$field]}" = "${after[$field]}" ] || { echo "column $((field + 1)) changed"; exit 1; }
done

geometry="$(sqlite3 "$work/daten/gewinnrechner.db" "SELECT value FROM settings WHERE key = 'window_geometry'")"
case "$geometry" in
    *'"height":720'*'"maximized":false'*'"width":1160'*) ;;
    *) echo "stored window geometry: $geometry"; exit 1 ;;
esac
echo "article walk passed: 300 articles imported, list reached, searched, filtered and edited by keyboard," \
     "window maximised, restored and closed with status 0, store as expected"
