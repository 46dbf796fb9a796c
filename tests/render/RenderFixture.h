// A hidden game window with the device made on it, a scene open and the 2D camera over
// the 640 x 480 drawing area, for tests that draw and read the back buffer.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/app/Form.h"

#include "runner/render/Graphics_D3D.h"
#include "runner/render/Graphics_D3DX8.h"
#include "runner/render/Graphics_Draw.h"
#include "runner/render/Graphics_Texture.h"
#include "runner/render/Graphics_Window.h"

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::App().Initialized() || platform::App().Initialize()) << SDL_GetError();
    form_ = std::make_unique<platform::Form>("render", true);
    form_->SetClientSize(640, 480);
    window_ = form_->Window();
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    ASSERT_TRUE(qv::LoadD3DX8Library());
    qv::InitGameWindow(form_.get());
    ASSERT_TRUE(qv::InitDirect3D(window_, 640, 480, false));
    ASSERT_TRUE(qv::BeginFrame());
    qv::SetDrawAlpha(1);
    qv::SetDrawColor(0);
    qv::SetDrawBlendMode(0);
    qv::SetCirclePrecision(24);
    qv::DrawClear(0);
  }
  void TearDown() override {
    qv::FreeDirect3D();
    qv::InitGameWindow(nullptr);
    qv::ClearViewMappings();
    form_.reset();
  }
  static int32_t Px(int32_t x, int32_t y) { return qv::GetScreenPixel(x, y); }

  std::unique_ptr<platform::Form> form_;
  SDL_Window* window_ = nullptr;
};
