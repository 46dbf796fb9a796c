-- The twin of bench/particles_bench.cpp: one ParticleSystem holding 100,000 live
-- particles (1,000 new ones a step over the 640 x 480 area, living 100 steps), the
-- runner's flare shape as its texture, additive blending; each frame one update and
-- one drawing. FRAMES=N draws N frames and quits; SHOT=FILE writes the first as a PNG.
local ps
local frames, limit = 0, tonumber(os.getenv("FRAMES") or "") or 100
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
  for i = 1, 100 do ps:update(step) end
end
function love.draw()
  love.graphics.clear(0x08 / 255, 0x10 / 255, 0x20 / 255)
  love.graphics.setBlendMode("add")
  love.graphics.draw(ps)
  love.graphics.setBlendMode("alpha")
end
local shot = os.getenv("SHOT")
function love.update()
  if shot and frames == 1 then
    love.graphics.captureScreenshot(function(image)
      local f = io.open(shot, "wb")
      f:write(image:encode("png"):getString())
      f:close()
    end)
  end
  ps:update(step)
  frames = frames + 1
  if frames > limit then love.event.quit() end
end
