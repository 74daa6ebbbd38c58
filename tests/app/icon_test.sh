#!/usr/bin/env bash
# The icon renders at 16 x 16 pixels without an error or a warning from the
# renderer, into a PNG of exactly that size.
set -euo pipefail
svg="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
if ! messages="$(rsvg-convert --width 16 --height 16 --output "$out/icon.png" "$svg" 2>&1)"; then
    echo "rsvg-convert failed: $messages"
    exit 1
fi
if [ -n "$messages" ]; then
    echo "rsvg-convert reported: $messages"
    exit 1
fi
# PNG signature, then the IHDR chunk with width and height as 32-bit big-endian.
header="$(od -An -tx1 -N24 "$out/icon.png" | tr -d ' \n')"
if [ "${header:0:16}" != "89504e470d0a1a0a" ]; then
    echo "not a PNG file: $header"
    exit 1
fi
if [ "${header:32:16}" != "0000001000000010" ]; then
    echo "not 16 x 16 pixels: IHDR ${header:32:16}"
    exit 1
fi
echo "icon renders at 16 x 16 pixels"
