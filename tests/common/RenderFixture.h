// A hidden game window with the device made on it, a scene open and the 2D camera over
// the 640 x 480 drawing area, for tests that draw and read the back buffer.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/app/Form.h"

#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/device/Graphics_Texture.h"
#include "runner/device/Graphics_Window.h"

// The device part alone, for fixtures that derive from another base (Open and Close
// from their SetUp and TearDown).
struct RenderDevice {
  void Open() {
    ASSERT_TRUE(platform::App().Initialized() || platform::App().Initialize()) << SDL_GetError();
    form = std::make_unique<platform::Form>("render", true);
    form->SetClientSize(640, 480);
    window = form->Window();
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(qv::LoadD3DX8Library());
    qv::InitGameWindow(form.get());
    ASSERT_TRUE(qv::InitDirect3D(form.get(), 640, 480, false));
    ASSERT_TRUE(qv::BeginFrame());
    qv::SetDrawAlpha(1);
    qv::SetDrawColor(0);
    qv::SetDrawBlendMode(0);
    qv::SetCirclePrecision(24);
    qv::DrawClear(0);
  }
  void Close() {
    qv::FreeDirect3D();
    qv::InitGameWindow(nullptr);
    qv::ClearViewMappings();
    form.reset();
  }

  std::unique_ptr<platform::Form> form;
  SDL_Window* window = nullptr;
};

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override { device_.Open(); }
  void TearDown() override { device_.Close(); }
  static int32_t Px(int32_t x, int32_t y) { return qv::GetScreenPixel(x, y); }

  RenderDevice device_;
};
