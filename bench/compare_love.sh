#!/usr/bin/env bash
# Draws the scenes of draw_bench in the runner's renderer and in LOVE 11.4 on this
# machine, and prints both frame rates and their ratio, scene by scene:
#   quads    10,000 textured 32 x 32 quads with alpha blending at varied positions,
#            640 x 480, vertical sync off;
#   surface  the same quads spread over 1024 x 768, drawn into a 1024 x 768 surface (a
#            Canvas in LOVE) that is then drawn to a 1024 x 768 window;
#   tiny     100,000 sprites of 2 x 2 pixels with alpha blending, 640 x 480.
# Both renderers run on the processor (Mesa llvmpipe), alternating on the same cores
# under SDL's offscreen video (bench/love_pair.py); the processor time a frame (all
# threads) says more than the wall-clock rates on a busy machine.
#   bench/compare_love.sh [build dir] [scene...]   (default build/, every scene;
#                                                  CORES=2,3 ROUNDS=5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(quads surface tiny)
cmake --build "$build" --target draw_bench >/dev/null

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT

# scene NAME BENCHMARK WIDTH HEIGHT CANVAS(true/false) COUNT SIDE
scene() {
  local name=$1 bench=$2 width=$3 height=$4 canvas=$5 count=$6 side=$7
  mkdir -p "$game/$name"
  cat >"$game/$name/conf.lua" <<LUA
function love.conf(t)
  t.window.width = $width
  t.window.height = $height
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
end
LUA
  cat >"$game/$name/main.lua" <<LUA
local quads, side, positions, image, canvas = $count, $side, {}, nil, nil
local frames, limit = 0, tonumber(os.getenv("FRAMES") or "") or 100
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
function love.update()
  frames = frames + 1
  if frames > limit then love.event.quit() end
end
LUA
  python3 bench/love_pair.py "$name" --few 2 --many 22 \
    --ours "$build/draw_bench --benchmark_filter=^$bench" --love "love $game/$name"
}

for s in "${scenes[@]}"; do
  case $s in
    quads) scene quads TexturedQuads 640 480 false 10000 32 ;;
    surface) scene surface SurfaceFrame 1024 768 true 10000 32 ;;
    tiny) scene tiny TinySprites/100000 640 480 false 100000 2 ;;
    *) echo "unknown scene: $s (quads, surface, tiny)" >&2; exit 2 ;;
  esac
done
