#!/usr/bin/env bash
# The manual page formats without a single warning from man or groff, in a
# plain and in a UTF-8 locale, has its sections, and names every option
# that the program's own --help lists.
set -euo pipefail
page="$1"
program="$2"
status=0
for locale in C C.UTF-8; do
    warnings="$(LC_ALL="$locale" MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" || {
        echo "man -l failed in locale $locale"
        status=1
    }
    if [ -n "$warnings" ]; then
        echo "warnings in locale $locale:"
        echo "$warnings"
        status=1
    fi
done
text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
for section in NAME ÜBERSICHT BESCHREIBUNG OPTIONEN DATEIEN EXIT-STATUS; do
    if ! grep -q "^$section\$" <<<"$text"; then
        echo "section missing: $section"
        status=1
    fi
done
for needle in gewinnrechner.db .local/share/Tarvelin/Gewinnrechner; do
    if ! grep -qF "$needle" <<<"$text"; then
        echo "not named: $needle"
        status=1
    fi
done
# Every long option of the help output, and the exit statuses 0 to 3.
help="$(ASAN_OPTIONS=detect_leaks=0 "$program" --help)"
options="$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)"
[ -n "$options" ] || { echo "no options in --help"; exit 1; }
for option in $options; do
    if ! grep -qF -- "$option" <<<"$text"; then
        echo "option of --help missing in the manual page: $option"
        status=1
    fi
done
exit_statuses="$(sed -n '/^EXIT-STATUS$/,/^[A-Z]/p' <<<"$text" | grep -oE '^ +[0-9]+ ' | tr -d ' ' | tr '\n' ' ')"
if [ "$exit_statuses" != "0 1 2 3 " ]; then
    echo "exit statuses listed: '$exit_statuses', expected 0 1 2 3"
    status=1
fi
[ "$status" -eq 0 ] && echo "manual page: no warnings, sections, options and exit statuses complete"
exit "$status"
