#!/bin/bash
# Peak resident memory of a run that loads the splash scene again and again (headless, the game's
# own scenes and pack). The script is fed through a pipe with a short pause after each load, so
# that the downloads and picture decoding of the house ads get wall time as they would in play.
# What a run keeps for good shows as memory that grows with the number of loads; with one reader,
# manager, wrapper and connection check for the run it stays flat.
#
# usage: tests/bench/splash_reload_rss.sh [BUILD_DIR] [LOADS...] [-- extra cakegame options]
#   e.g. tests/bench/splash_reload_rss.sh build 1 100 400
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
loads=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do loads+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
[ ${#loads[@]} -gt 0 ] || loads=(1 100 400)
game="$build/cakegame"
[ -x "$game" ] || { echo "no $game: build the cakegame target first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

for n in "${loads[@]}"; do
    rm -rf "$work/data"
    # 0.5 s of game time on the splash (its timer opens the menu at 3 s), then 20 ms of wall time.
    ( for ((i = 0; i < n; i++)); do printf 'load splash\nwait 0.5\n'; sleep 0.02; done; echo quit ) |
        XDG_DATA_HOME="$work/data" /usr/bin/time -f "%M %e" -o "$work/time" \
            "$game" --headless --seed 1 --script - "$@" >"$work/out" 2>"$work/log" ||
        { cat "$work/log" >&2; exit 1; }
    read -r rss secs <"$work/time"
    awk -v n="$n" -v rss="$rss" -v s="$secs" \
        'BEGIN { printf "%4d loads: peak resident %.1f MB (%.1f s)\n", n, rss / 1024, s }'
done
