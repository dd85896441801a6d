#!/usr/bin/env bash
# Writes tests/show_trace.txt, the frame trace that tests/show_trace_test.cpp
# expects: the whole show on the deterministic clock with the song played
# eight times faster, one line per vertical retrace. Run it only when a change
# of the frames is intended, and say in the commit why they changed.
# Usage: tools/regen-trace.sh [PATH_TO_PC]   (default: build/pc/pc)
set -euo pipefail
present_root="$(cd "$(dirname "$0")/.." && pwd)"
pc="${1:-$present_root/build/pc/pc}"
out="$present_root/tests/show_trace.txt"
# The same clean environment as the test gives it.
env -i PATH=/usr/bin:/bin "$pc" --fast --headless --song-factor=8 --trace="$out.new" show >/dev/null
mv "$out.new" "$out"
echo "$(wc -l <"$out") lines written to $out"
