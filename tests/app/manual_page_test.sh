#!/usr/bin/env bash
# The German and the English manual page format without a single warning from
# man or groff, in a plain and in a UTF-8 locale, have their sections, and
# name every option that the program's own --help lists.
set -euo pipefail
page_de="$1"
page_en="$2"
program="$3"
status=0
help="$(ASAN_OPTIONS=detect_leaks=0 "$program" --help)"
options="$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)"
[ -n "$options" ] || { echo "no options in --help"; exit 1; }

# check_page PAGE EXIT_HEADING SECTION...
check_page() {
    local page="$1" exit_heading="$2"
    shift 2
    local locale warnings text section needle option exit_statuses
    for locale in C C.UTF-8; do
        warnings="$(LC_ALL="$locale" MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" || {
            echo "$page: man -l failed in locale $locale"
            status=1
        }
        if [ -n "$warnings" ]; then
            echo "$page: warnings in locale $locale:"
            echo "$warnings"
            status=1
        fi
    done
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
    for section in "$@" "$exit_heading"; do
        if ! grep -q "^$section\$" <<<"$text"; then
            echo "$page: section missing: $section"
            status=1
        fi
    done
    for needle in gewinnrechner.db .local/share/Tarvelin/Gewinnrechner XDG_DATA_HOME; do
        if ! grep -qF "$needle" <<<"$text"; then
            echo "$page: not named: $needle"
            status=1
        fi
    done
    # Every long option of the help output, and the exit statuses 0 to 3.
    for option in $options; do
        if ! grep -qF -- "$option" <<<"$text"; then
            echo "$page: option of --help missing: $option"
            status=1
        fi
    done
    exit_statuses="$(sed -n "/^$exit_heading\$/,/^[A-Z]/p" <<<"$text" | grep -oE '^ +[0-9]+ ' | tr -d ' ' | tr '\n' ' ')"
    if [ "$exit_statuses" != "0 1 2 3 " ]; then
        echo "$page: exit statuses listed: '$exit_statuses', expected 0 1 2 3"
        status=1
    fi
}

check_page "$page_de" EXIT-STATUS NAME ÜBERSICHT BESCHREIBUNG OPTIONEN DATEIEN UMGEBUNG
check_page "$page_en" "EXIT STATUS" NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT
[ "$status" -eq 0 ] && echo "manual pages: no warnings, sections, options and exit statuses complete"
exit "$status"
