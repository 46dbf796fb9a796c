-- The peer of mplay_bench's GuaranteedMessages in plain lua-enet (the ENet binding
-- LOVE ships): two ENet hosts on the loopback address, one connected to the other;
-- rounds of 10,000 reliable messages of 100 bytes sent by the one and taken by the
-- other, after one round untimed. Prints "messages_per_s RATE" over the timed rounds.
--   love bench/love_enet PORT [ROUNDS]
local enet = require "enet"

local function run(port, rounds)
  local server = enet.host_create("127.0.0.1:" .. port, 64, 2)
  local client = enet.host_create(nil, 64, 2)
  if not server or not client then return nil, "no hosts" end
  local peer = client:connect("127.0.0.1:" .. port, 2)
  local connected = false
  local deadline = love.timer.getTime() + 5
  while not connected and love.timer.getTime() < deadline do
    local e = client:service(1)
    if e and e.type == "connect" then connected = true end
    server:service(1)
  end
  if not connected then return nil, "no connection" end
  local message = string.rep("Z", 100)
  local received = 0
  local function round()
    for _ = 1, 10000 do peer:send(message, 0, "reliable") end
    local goal = received + 10000
    while received < goal do
      client:service(0)
      local e = server:service(0)
      while e do
        if e.type == "receive" then received = received + 1 end
        e = server:check_events()
      end
    end
  end
  round()  -- untimed, as mplay_bench's first
  received = 0
  local start = love.timer.getTime()
  for _ = 1, rounds do round() end
  local seconds = love.timer.getTime() - start
  peer:disconnect_now()
  return received / seconds
end
function love.load(args)
  local port = tonumber(args[1]) or 47911
  local rounds = tonumber(args[2]) or 3
  local rate, problem = run(port, rounds)
  if rate then print(string.format("messages_per_s %.0f", rate)) else print("failed: " .. problem) end
  love.event.quit()
end
