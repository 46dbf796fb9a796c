-- The programs of language_bench.cpp in Lua, written as a Lua programmer would (a table
-- for the map, numeric for loops). Runs with Lua 5.4 and LuaJIT (luajit -joff for its
-- interpreter alone). `lua language.lua NAME` prints "NAME milliseconds" of one run of
-- the program NAME (CPU time); without a name, every program once.
local programs = {}

programs.MapWordCount1M = function()
  local words = {}
  for i = 0, 4999 do words[i] = "word" .. tostring(i) end
  local m, size = {}, 0
  for i = 0, 999999 do
    local w = words[(i * 7919) % 5000]
    local c = m[w]
    if c then m[w] = c + 1 else m[w] = 1; size = size + 1 end
  end
  return m["word4999"] + size
end

local function map_add(n)
  local m, size = {}, 0
  for i = 0, n - 1 do
    local k = "key" .. tostring((i * 7919) % n)
    if m[k] == nil then size = size + 1 end
    m[k] = i
  end
  return size
end
programs.MapAdd10k = function() return map_add(10000) end
programs.MapAdd40k = function() return map_add(40000) end

programs.CountingLoop30M = function()
  local s, n = 0, 30000000
  for i = 0, n - 1 do s = s + i end
  return s
end

programs.Sieve30000x200 = function()
  local n, a, count = 30000, {}, 0
  for _ = 1, 200 do
    for i = 0, n - 1 do a[i] = 1 end
    count = 0
    for i = 2, n - 1 do
      if a[i] ~= 0 then
        count = count + 1
        for j = i * 2, n - 1, i do a[j] = 0 end
      end
    end
  end
  return count
end

local function f4(a, b, c, d) return (a + b * c) % d end
programs.Calls4Args5M = function()
  local s = 0
  for i = 0, 4999999 do s = f4(s, i, 7, 1009) end
  return s
end

local expected = {
  MapWordCount1M = 5200, MapAdd10k = 10000, MapAdd40k = 40000, CountingLoop30M = 449999985000000,
  Sieve30000x200 = 3245, Calls4Args5M = 567,
}
local order = {"MapWordCount1M", "MapAdd10k", "MapAdd40k", "CountingLoop30M", "Sieve30000x200", "Calls4Args5M"}

local function run(name)
  local t = os.clock()
  local r = programs[name]()
  local d = os.clock() - t
  if r ~= expected[name] then error(name .. ": wrong result " .. tostring(r)) end
  print(string.format("%s %.3f", name, d * 1000))
end

if arg[1] then run(arg[1]) else for _, name in ipairs(order) do run(name) end end
