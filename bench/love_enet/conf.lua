-- Only what the message benchmark needs: no window, graphics, sound or input.
function love.conf(t)
  t.window = nil
  t.modules.window = false
  t.modules.graphics = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.keyboard = false
  t.modules.mouse = false
  t.modules.touch = false
  t.modules.image = false
  t.modules.font = false
  t.modules.video = false
  t.modules.physics = false
end
