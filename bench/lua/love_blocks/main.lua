-- The twin of bench/d3d_bench.cpp: 2,000 textured blocks (six faces each, a mesh of
-- their own made once) under one white directional light, seen through the runner's
-- perspective camera over a 640 x 480 room (the eye 640 in front of the room's
-- centre, its up vector turned a degree more each frame), with a 16-bit depth buffer.
-- FRAMES=N draws N frames and quits.
local blocks, meshes, shader = 2000, {}, nil
local frames, limit = 0, tonumber(os.getenv("FRAMES") or "") or 100

local function normalize(x, y, z)
  local l = math.sqrt(x * x + y * y + z * z)
  return x / l, y / l, z / l
end
local function cross(ax, ay, az, bx, by, bz)
  return ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx
end

-- The camera's matrix for row vectors (view, then projection), as the runner builds it:
-- a left-handed look-at and a perspective of width 1 and height -0.75 at depth 1..32000.
local function camera(angle)
  local theta = -angle * math.pi / 180
  local ux, uy, uz = math.sin(theta), math.cos(theta), 0
  local ex, ey, ez, ax, ay, az = 320, 240, -640, 320, 240, 0
  local zx, zy, zz = normalize(ax - ex, ay - ey, az - ez)
  local xx, xy, xz = normalize(cross(ux, uy, uz, zx, zy, zz))
  local yx, yy, yz = cross(zx, zy, zz, xx, xy, xz)
  local view = {
    {xx, yx, zx, 0}, {xy, yy, zy, 0}, {xz, yz, zz, 0},
    {-(xx * ex + xy * ey + xz * ez), -(yx * ex + yy * ey + yz * ez), -(zx * ex + zy * ey + zz * ez), 1}}
  local n, f = 1, 32000
  local proj = {{2 * n / 1, 0, 0, 0}, {0, 2 * n / -0.75, 0, 0}, {0, 0, f / (f - n), 1}, {0, 0, n * f / (n - f), 0}}
  local m = {}
  for r = 1, 4 do
    m[r] = {}
    for c = 1, 4 do
      local s = 0
      for k = 1, 4 do s = s + view[r][k] * proj[k][c] end
      m[r][c] = s
    end
  end
  return m  -- its rows are the columns of the matrix that multiplies column vectors
end

local function block(x1, y1, z1, x2, y2, z2, image)
  local v = {}
  local function face(nx, ny, nz, c)
    for _, p in ipairs(c) do v[#v + 1] = {p[1], p[2], p[3], p[4], p[5], nx, ny, nz} end
  end
  face(0, 0, -1, {{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, 1}, {x2, y2, z1, 1, 1}, {x2, y1, z1, 1, 0}})
  face(0, 0, 1, {{x1, y1, z2, 0, 0}, {x2, y1, z2, 1, 0}, {x2, y2, z2, 1, 1}, {x1, y2, z2, 0, 1}})
  face(0, 1, 0, {{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, 1}, {x2, y2, z2, 1, 1}, {x2, y2, z1, 1, 0}})
  face(1, 0, 0, {{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, 1}, {x2, y1, z2, 1, 1}, {x2, y1, z1, 1, 0}})
  face(0, -1, 0, {{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, 1}, {x1, y1, z2, 1, 1}, {x1, y1, z1, 1, 0}})
  face(-1, 0, 0, {{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, 1}, {x1, y2, z2, 1, 1}, {x1, y2, z1, 1, 0}})
  local map = {}
  for f = 0, 5 do
    local b = f * 4
    for _, i in ipairs({1, 2, 3, 1, 3, 4}) do map[#map + 1] = b + i end
  end
  local mesh = love.graphics.newMesh({{"VertexPosition", "float", 3}, {"VertexTexCoord", "float", 2},
    {"VertexNormal", "float", 3}}, v, "triangles", "static")
  mesh:setVertexMap(map)
  mesh:setTexture(image)
  return mesh
end

function love.load()
  local data = love.image.newImageData(16, 16)
  for y = 0, 15 do
    for x = 0, 15 do
      if (math.floor(x / 4) + math.floor(y / 4)) % 2 == 1 then
        data:setPixel(x, y, 0xE0 / 255, 0xC0 / 255, 0x80 / 255, 1)
      else
        data:setPixel(x, y, 0x40 / 255, 0x60 / 255, 0x80 / 255, 1)
      end
    end
  end
  local image = love.graphics.newImage(data)
  -- Filtered, as the runner's textures are unless a game turns interpolation off.
  image:setFilter("linear", "linear")
  image:setWrap("repeat", "repeat")
  for i = 0, blocks - 1 do
    local x, y, z = (i % 50) * 13, math.floor(i / 50) * 12, (i % 7) * 10
    meshes[#meshes + 1] = block(x, y, z, x + 10, y + 10, z + 10, image)
  end
  -- Lit per vertex as fixed-function lighting is: the light's colour by the cosine of
  -- the normal with the direction towards it, over the texture.
  shader = love.graphics.newShader([[
    uniform mat4 camera;
    uniform vec3 towards_light;
    attribute vec3 VertexNormal;
    varying vec4 lit;
    vec4 position(mat4 transform_projection, vec4 vertex_position) {
      lit = vec4(vec3(max(dot(normalize(VertexNormal), towards_light), 0.0)), 1.0);
      vec4 c = camera * vertex_position;
      c.z = 2.0 * c.z - c.w;  // depth 0..1 to OpenGL's -1..1
      return c;
    }
  ]], [[
    varying vec4 lit;
    vec4 effect(vec4 color, Image tex, vec2 uv, vec2 screen) {
      return Texel(tex, uv) * color * lit;
    }
  ]])
  shader:send("towards_light", {normalize(-0.3, -0.5, -1)})
end

function love.draw()
  love.graphics.clear(0x10 / 255, 0x20 / 255, 0x40 / 255, 1, true, 1)
  love.graphics.setDepthMode("lequal", true)
  love.graphics.setShader(shader)
  shader:send("camera", "column", camera(frames % 360))
  for i = 1, #meshes do love.graphics.draw(meshes[i]) end
  love.graphics.setShader()
  love.graphics.setDepthMode()
end

local shot = os.getenv("SHOT")  -- a PNG of the first frame, to look at
function love.update()
  if shot and frames == 1 then
    love.graphics.captureScreenshot(function(image)
      local f = io.open(shot, "wb")
      f:write(image:encode("png"):getString())
      f:close()
    end)
  end
  frames = frames + 1
  if frames > limit then love.event.quit() end
end
