// A hidden game window with the device made on it, a scene open and the 2D camera over
// the 640 x 480 drawing area, for tests that draw and read the back buffer.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "runner/render/Graphics_D3D.h"
#include "runner/render/Graphics_D3DX8.h"
#include "runner/render/Graphics_Draw.h"
#include "runner/render/Graphics_Texture.h"
#include "runner/render/Graphics_Window.h"

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("render", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    ASSERT_TRUE(qv::LoadD3DX8Library());
    qv::InitGameWindow(window_);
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
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static int32_t Px(int32_t x, int32_t y) { return qv::GetScreenPixel(x, y); }

  SDL_Window* window_ = nullptr;
};
