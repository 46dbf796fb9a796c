// The game window with its device, for pages that cover it: the window's own pixels read
// back while a page holds the game (from a timer, which runs inside the hold).
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/app/App.h"
#include "tests/common/RenderFixture.h"

class CoverFixture : public ::testing::Test {
 public:
  // A pixel of what the 640 x 480 window shows, 0xRRGGBB, top row first.
  static uint32_t WindowPixel(int x, int y) {
    glReadBuffer(GL_FRONT);
    uint8_t p[4] = {};
    glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glReadBuffer(GL_BACK);
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }

 protected:
  void SetUp() override { device_.Open(); }
  void TearDown() override { device_.Close(); }

  RenderDevice device_;
};
