#!/usr/bin/env bash
# Runs the scene of particles_bench (one particle system of 100,000 live particles: 1,000
# new ones a step over the 640 x 480 area, living 100 steps, the built-in flare shape,
# additive blending; each frame one update and one drawing) in the runner's particle
# engine and with LOVE 11.4's ParticleSystem holding the same count with the same flare
# texture, and prints both frame rates and their ratio. Both render on the processor
# (Mesa llvmpipe), so on a busy machine the wall-clock rates swing with the load; the
# processor time a frame (all threads, from runs of 1 and 21 frames) is printed too.
#   bench/compare_love_particles.sh [build dir]   (default build/; LOVE runs under xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${LOVE_SECONDS:-5}
cmake --build "$build" --target particles_bench >/dev/null

ours=$(SDL_VIDEODRIVER=offscreen "$build/particles_bench" --benchmark_filter=ParticleFrame \
  --benchmark_format=json 2>/dev/null |
  python3 -c 'import json,sys; print(round(json.load(sys.stdin)["benchmarks"][0]["fps"], 2))')

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
cat >"$game/conf.lua" <<'LUA'
function love.conf(t)
  t.window.width = 640
  t.window.height = 480
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
end
LUA
cat >"$game/main.lua" <<LUA
local ps
local frames, started, warm = 0, nil, 100
local step = 1 / 30
function love.load()
  -- The flare shape: white, its alpha falling off from the centre of 64 x 64.
  local data = love.image.newImageData(64, 64)
  for y = 0, 63 do
    for x = 0, 63 do
      local r = math.sqrt((x + 0.5 - 32) ^ 2 + (y + 0.5 - 32) ^ 2)
      local v = math.max(0, 1 - r / 32) ^ 3 + math.min(math.max(4 - r, 0), 1) * 0.5
      data:setPixel(x, y, 1, 1, 1, math.min(v, 1))
    end
  end
  ps = love.graphics.newParticleSystem(love.graphics.newImage(data), 100000)
  ps:setPosition(320, 240)
  ps:setEmissionArea("uniform", 320, 240)
  ps:setParticleLifetime(100 * step)
  ps:setEmissionRate(1000 / step)
  ps:setSpeed(0.5 / step, 2 / step)
  ps:setSpread(2 * math.pi)
  ps:setSizes(0.375)
  ps:setColors(1, 0.5, 0.25, 0.8, 1, 0.5, 0.25, 0)
  for i = 1, warm do ps:update(step) end
end
function love.draw()
  love.graphics.clear(0x08 / 255, 0x10 / 255, 0x20 / 255)
  love.graphics.setBlendMode("add")
  love.graphics.draw(ps)
  love.graphics.setBlendMode("alpha")
end
local limit = tonumber(os.getenv("FRAMES") or "")
function love.update()
  ps:update(step)
  frames = frames + 1
  if limit and frames >= limit then love.event.quit() return end
  if frames == 10 then started = love.timer.getTime() end
  if started and love.timer.getTime() - started >= $seconds then
    print(string.format("%.2f %d", (frames - 10) / (love.timer.getTime() - started), ps:getCount()))
    io.stdout:flush()
    love.event.quit()
  end
end
LUA
theirs_line=$(xvfb-run -a -s "-screen 0 1024x768x24" love "$game" 2>/dev/null | tail -1)
if [ -z "$theirs_line" ]; then
  echo "LOVE did not run (is the love package installed? see scripts/install-deps.sh)" >&2
  exit 1
fi
theirs=${theirs_line% *}
count=${theirs_line#* }
cpu() {
  local TIMEFORMAT='%U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}'
}
per_frame() {  # the cost of 20 frames beyond the first, in ms per frame
  python3 -c "print('%.1f' % (($2 - $1) * 1000 / 20))"
}
o1=$(SDL_VIDEODRIVER=offscreen QV_PARTICLE_FRAMES=1 cpu "$build/particles_bench" --benchmark_filter=ParticleFrame)
o21=$(SDL_VIDEODRIVER=offscreen QV_PARTICLE_FRAMES=21 cpu "$build/particles_bench" --benchmark_filter=ParticleFrame)
l1=$(FRAMES=1 cpu xvfb-run -a -s "-screen 0 1024x768x24" love "$game")
l21=$(FRAMES=21 cpu xvfb-run -a -s "-screen 0 1024x768x24" love "$game")
ours_cpu=$(per_frame "$o1" "$o21")
theirs_cpu=$(per_frame "$l1" "$l21")

echo "runner: $ours fps with 100000 particles, $ours_cpu ms of processor time a frame"
echo "LOVE:   $theirs fps with $count particles, $theirs_cpu ms of processor time a frame"
python3 -c "print('ratio (runner / LOVE): %.2f in frame rate, %.2f in frames per processor second' % ($ours / $theirs, $theirs_cpu / $ours_cpu))"
