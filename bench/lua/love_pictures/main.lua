-- The twin of a game of pictures of 2048 x 2048 loaded by the runner
-- (bench/compare_love_pictures.sh): FRAMES=N loads the first N of the PNG files
-- PICTURES/picture1.png .. as images (read, decoded and made textures, as newImage does
-- with a file), draws each once and quits. MAKE=DIR writes the four pictures into DIR
-- instead: colour ramps with a little noise, opaque inside a circle, each of its own blue.
local function make(dir)
  love.math.setRandomSeed(12345)
  for k = 1, 4 do
    local data = love.image.newImageData(2048, 2048)
    data:mapPixel(function(x, y)
      local noise = love.math.random(0, 7)
      local dx, dy = x - 1024, y - 1024
      local a = dx * dx + dy * dy < 1000 * 1000 and 1 or 0
      return (math.floor(x / 8) + noise) % 256 / 255, (math.floor(y / 8) + noise) % 256 / 255,
        (math.floor((x + y) / 16) + (k - 1) * 40) % 256 / 255, a
    end)
    local f = assert(io.open(dir .. "/picture" .. k .. ".png", "wb"))
    f:write(data:encode("png"):getString())
    f:close()
  end
end

local images = {}
function love.load()
  local dir = os.getenv("MAKE")
  if dir then
    make(dir)
    love.event.quit()
    return
  end
  local count, from = tonumber(os.getenv("FRAMES") or "") or 4, os.getenv("PICTURES")
  for k = 1, count do
    local f = assert(io.open(from .. "/picture" .. k .. ".png", "rb"))
    local bytes = f:read("*a")
    f:close()
    images[k] = love.graphics.newImage(love.filesystem.newFileData(bytes, "picture" .. k .. ".png"))
  end
end

function love.draw()
  for k = 1, #images do love.graphics.draw(images[k], 0, 0, 0, 0.25, 0.25) end
  love.event.quit()
end
