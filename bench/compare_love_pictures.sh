#!/usr/bin/env bash
# Four pictures of 2048 x 2048 (colour ramps with a little noise, opaque inside a circle;
# PNG files written by LOVE, bench/lua/love_pictures) loaded by the runner as sprites of
# a packed game (their pixels and collision masks in the game's data, inflated and made
# textures at the start, each drawn once in the first step, then the game ends) and by
# LOVE 11 as images (newImage of each file, each drawn once, then it quits), alternating
# on the same cores. The cost of the pictures is the difference between a run with four
# and a run with none: processor time and peak resident memory a picture, and ratios
# (bench/love_pair.py).
#   bench/compare_love_pictures.sh [build dir]   (default build/; CORES=2,3 ROUNDS=5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target qvpack qvrunner >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MAKE="$work" love bench/lua/love_pictures
# game COUNT: a game of the first COUNT pictures, packed as $work/pictures_COUNT
game() {
  local count=$1 src=$work/src_$1 draw=""
  mkdir -p "$src/objects" "$src/rooms"
  printf '[game]\nid = 4100\n\n' >"$src/game.qvgame"
  for k in $(seq 1 "$count"); do
    cp "$work/picture$k.png" "$src/"
    printf '[sprite]\nname = pic%s\nfile = picture%s.png\n\n' "$k" "$k" >>"$src/game.qvgame"
    draw+="draw_sprite_ext(pic$k, 0, 0, 0, 0.25, 0.25, 0, c_white, 1); "
  done
  printf '[objects]\nobj_show = objects/show.qvobj\n\n[rooms]\nrm_show = rooms/show.qvroom\n' >>"$src/game.qvgame"
  printf '[object]\n\n[event draw]\ncode = %sgame_end()\n' "$draw" >"$src/objects/show.qvobj"
  printf '[room]\nwidth = 640\nheight = 480\n\n[instance]\nx = 0\ny = 0\nobject = obj_show\n' \
    >"$src/rooms/show.qvroom"
  "$build/qvpack" "$src" "$build/qvrunner" "$work/pictures_$count" >/dev/null
}
game 0
game 4
QV_NO_FRAME_WAIT=1 python3 bench/love_pair.py "4 pictures of 2048 x 2048" --few 0 --many 4 --unit picture \
  --ours "sh -c 'exec \"\$0\"/pictures_\$FRAMES' $work" \
  --love "env PICTURES=$work love bench/lua/love_pictures"
