-- The four programs of interp_bench.cpp in Lua 5.4, written the same way (while loops
-- for the C-style for loops, a plain recursive function for the recursive calls).
-- Prints "name milliseconds" per program: the best CPU time of five runs.
local programs = {}

programs.Fib24 = function()
  local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
  return fib(24)
end

programs.ArithmeticLoop = function()
  local s = 0
  local i = 0
  while i < 3000000 do s = s + i * 2; i = i + 1 end
  return s
end

programs.StringPieces = function()
  local s = ""
  local i = 0
  while i < 100000 do s = s .. "x"; i = i + 1 end
  return #s
end

programs.Array1000x1000 = function()
  local a = {}
  local i = 0
  while i < 1000 do
    a[i] = {}
    local j = 0
    while j < 1000 do a[i][j] = i + j; j = j + 1 end
    i = i + 1
  end
  local sum = 0
  i = 0
  while i < 1000 do
    local j = 0
    while j < 1000 do sum = sum + a[i][j]; j = j + 1 end
    i = i + 1
  end
  return sum
end

for _, name in ipairs({"Fib24", "ArithmeticLoop", "StringPieces", "Array1000x1000"}) do
  local best = math.huge
  for _ = 1, 5 do
    local t = os.clock()
    programs[name]()
    local d = os.clock() - t
    if d < best then best = d end
  end
  print(string.format("%s %.3f", name, best * 1000))
end
