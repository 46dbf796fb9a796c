#!/usr/bin/env bash
# Draws the scenes of draw_bench in the runner's renderer and in LOVE 11.4 on this
# machine, and prints both frame rates and their ratio, scene by scene:
#   quads    10,000 textured 32 x 32 quads with alpha blending at varied positions,
#            640 x 480, vertical sync off;
#   surface  the same quads spread over 1024 x 768, drawn into a 1024 x 768 surface (a
#            Canvas in LOVE) that is then drawn to a 1024 x 768 window;
#   tiny     100,000 sprites of 2 x 2 pixels with alpha blending, 640 x 480.
# Both renderers run on the processor (Mesa llvmpipe), so on a busy machine the
# wall-clock rates swing with the load; the processor time per frame (all threads, and
# for LOVE its X server too, from runs of 1 and 21 frames) is printed as well and says
# more there.
#   bench/compare_love.sh [build dir] [scene...]   (default build/, every scene; LOVE
#                                                  runs under xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(quads surface tiny)
seconds=${LOVE_SECONDS:-5}
cmake --build "$build" --target draw_bench >/dev/null

# Processor seconds (user + system, children included) of a command.
cpu() {
  local TIMEFORMAT='%U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}'
}
per_frame() {  # the cost of 20 frames beyond the first, in ms per frame
  python3 -c "print('%.1f' % (($2 - $1) * 1000 / 20))"
}

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT

# scene NAME BENCHMARK WIDTH HEIGHT CANVAS(true/false) COUNT SIDE
scene() {
  local name=$1 bench=$2 width=$3 height=$4 canvas=$5 count=$6 side=$7
  local ours theirs
  ours=$(SDL_VIDEODRIVER=offscreen "$build/draw_bench" --benchmark_filter="^$bench" --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys; print(round(json.load(sys.stdin)["benchmarks"][0]["fps"], 2))')
  cat >"$game/conf.lua" <<LUA
function love.conf(t)
  t.window.width = $width
  t.window.height = $height
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
end
LUA
  cat >"$game/main.lua" <<LUA
local quads, side, positions, image, canvas = $count, $side, {}, nil, nil
local frames, started, warm = 0, nil, 10
function love.load()
  local data = love.image.newImageData(side, side)
  if side == 2 then
    data:setPixel(0, 0, 1, 0x40 / 255, 0x20 / 255, 1)
    data:setPixel(1, 0, 0x20 / 255, 1, 0x40 / 255, 0x80 / 255)
    data:setPixel(0, 1, 0x40 / 255, 0x20 / 255, 1, 0xC0 / 255)
    data:setPixel(1, 1, 1, 1, 1, 0x40 / 255)
  else
    for y = 0, side - 1 do
      for x = 0, side - 1 do
        local d = math.sqrt((x - 15.5) ^ 2 + (y - 15.5) ^ 2) / 16
        local a = d >= 1 and 0 or math.floor(255 * (1 - d))
        data:setPixel(x, y, 0x80 / 255, y * 8 / 255, x * 8 / 255, a / 255)
      end
    end
  end
  image = love.graphics.newImage(data)
  if $canvas then canvas = love.graphics.newCanvas($width, $height) end
  local s = 12345
  local function step() s = (s * 1103515245 + 12345) % 4294967296; return math.floor(s / 65536) end
  for i = 1, quads do positions[i] = {step() % ($width - side), step() % ($height - side)} end
end
local function scene()
  love.graphics.clear(0x10 / 255, 0x20 / 255, 0x40 / 255)
  love.graphics.setBlendMode("alpha")
  local shift = frames % side
  for i = 1, quads do
    local p = positions[i]
    love.graphics.draw(image, p[1] + shift, p[2])
  end
end
function love.draw()
  if canvas then
    love.graphics.setCanvas(canvas)
    scene()
    love.graphics.setCanvas()
    love.graphics.setBlendMode("alpha", "premultiplied")
    love.graphics.draw(canvas, 0, 0)
  else
    scene()
  end
end
local limit = tonumber(os.getenv("FRAMES") or "")
function love.update()
  frames = frames + 1
  if limit and frames >= limit then love.event.quit() return end
  if frames == warm then started = love.timer.getTime() end
  if started and love.timer.getTime() - started >= $seconds then
    print(string.format("%.2f", (frames - warm) / (love.timer.getTime() - started)))
    io.stdout:flush()
    love.event.quit()
  end
end
LUA
  theirs=$(xvfb-run -a -s "-screen 0 1024x768x24" love "$game" 2>/dev/null | tail -1)
  if [ -z "$theirs" ]; then
    echo "LOVE did not run (is the love package installed? see scripts/install-deps.sh)" >&2
    exit 1
  fi
  local o1 o21 l1 l21
  o1=$(SDL_VIDEODRIVER=offscreen QV_DRAW_FRAMES=1 cpu "$build/draw_bench" --benchmark_filter="^$bench")
  o21=$(SDL_VIDEODRIVER=offscreen QV_DRAW_FRAMES=21 cpu "$build/draw_bench" --benchmark_filter="^$bench")
  l1=$(FRAMES=1 cpu xvfb-run -a -s "-screen 0 1024x768x24" love "$game")
  l21=$(FRAMES=21 cpu xvfb-run -a -s "-screen 0 1024x768x24" love "$game")
  local ours_cpu theirs_cpu
  ours_cpu=$(per_frame "$o1" "$o21")
  theirs_cpu=$(per_frame "$l1" "$l21")
  echo "$name:"
  echo "  runner: $ours fps, $ours_cpu ms of processor time a frame"
  echo "  LOVE:   $theirs fps, $theirs_cpu ms of processor time a frame"
  python3 -c "print('  ratio (runner / LOVE): %.2f in frame rate, %.2f in frames per processor second' % ($ours / $theirs, $theirs_cpu / $ours_cpu))"
}

for s in "${scenes[@]}"; do
  case $s in
    quads) scene quads TexturedQuads 640 480 false 10000 32 ;;
    surface) scene surface SurfaceFrame 1024 768 true 10000 32 ;;
    tiny) scene tiny TinySprites/100000 640 480 false 100000 2 ;;
    *) echo "unknown scene: $s (quads, surface, tiny)" >&2; exit 2 ;;
  esac
done
