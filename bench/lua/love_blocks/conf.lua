function love.conf(t)
  t.window.width = 640
  t.window.height = 480
  t.window.vsync = 0
  -- The runner's 3D back buffer has a 16-bit depth buffer and no stencil.
  t.window.depth = 16
  t.window.stencil = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
end
