#!/bin/sh
# Start-up and memory of the game binary, as a player meets them:
#   - the window under a private X server: milliseconds from the start of the process to its
#     first drawn frame (the game's own "first frame drawn" log line), and peak resident memory
#     while it shows a scene for a few seconds;
#   - off screen (--headless --screenshot): wall time of a whole run that draws one frame and
#     writes it as a PNG, and its peak resident memory.
# Targets: first frame <= 250 ms off screen; peak resident memory <= 150 MB.
#
# usage: tests/bench/window_start.sh [BUILD_DIR] [RUNS] [-- extra cakegame options]
#   e.g. tests/bench/window_start.sh build 5 -- --scene "Main MenuE"
# Without extra options the window shows tests/sdl/fixtures' scene.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
runs=${2:-5}
shift $(( $# >= 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
game="$build/cakegame"
[ -x "$game" ] || { echo "no $game: build the cakegame target first" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (apt-get install xvfb)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 2; }
if [ $# -eq 0 ]; then set -- --scenes "$here/tests/sdl/fixtures"; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy

echo "window (Xvfb, llvmpipe), $runs runs:"
i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" \
        /usr/bin/time -f "peak_rss_kb %M" -o "$work/time" \
        "$game" "$@" --after 3 >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    first=$(sed -n 's/.*first frame drawn \([0-9]*\) ms.*/\1/p' "$work/log")
    echo "  first frame ${first:-?} ms, $(cat "$work/time" | tail -1 | awk '{printf "peak resident %.1f MB", $2 / 1024}')"
done

echo "off screen (--headless --screenshot, EGL), $runs runs:"
i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    /usr/bin/time -f "%e %M" -o "$work/time" \
        "$game" --headless "$@" --screenshot "$work/shot.png" --after 0 >"$work/log" 2>&1 ||
        { cat "$work/log" >&2; exit 1; }
    tail -1 "$work/time" | awk '{printf "  whole run %d ms (start, one frame, PNG, exit), peak resident %.1f MB\n", $1 * 1000, $2 / 1024}'
done
