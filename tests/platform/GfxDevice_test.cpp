#include "platform/gfx/Device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/Utility.h"

using namespace platform::gfx;

namespace {

struct ColorVertex {
  float x, y, z;
  uint32_t color;
};

struct TexVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

constexpr uint32_t kFvfColor = FVF_XYZ | FVF_DIFFUSE;
constexpr uint32_t kFvfTex = FVF_XYZ | FVF_DIFFUSE | (1u << FVF_TEXCOUNT_SHIFT);

class GfxDevice : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("gfx", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void MakeDevice(Format format = FMT_X8R8G8B8, uint32_t w = kSize, uint32_t h = kSize) {
    std::string error;
    device_ = Device::Create(window_, {w, h, format, false, FMT_UNKNOWN}, &error);
    ASSERT_NE(device_, nullptr) << error;
    Setup2D(w, h);
  }

  // The 2D camera of the runner: room rectangle (0, 0, w, h) over the whole viewport.
  void Setup2D(uint32_t w, uint32_t h) {
    Device& d = *device_;
    Matrix view, proj;
    Vector3 eye{w / 2.0f, h / 2.0f, -16000.0f}, at{w / 2.0f, h / 2.0f, 0.0f}, up{0, 1, 0};
    MatrixLookAtLH(&view, &eye, &at, &up);
    MatrixOrthoLH(&proj, static_cast<float>(w), -static_cast<float>(h), 1.0f, 32000.0f);
    d.SetTransform(TS_VIEW, view);
    d.SetTransform(TS_PROJECTION, proj);
    d.SetRenderState(RS_LIGHTING, 0);
    d.SetRenderState(RS_CULLMODE, CULL_NONE);
    d.SetRenderState(RS_ALPHABLENDENABLE, 1);
    d.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    d.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    d.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    d.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    d.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    d.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    d.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    d.SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    d.SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    d.SetTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
  }

  void FillRect(float x1, float y1, float x2, float y2, uint32_t argb) {
    ColorVertex v[4] = {{x1, y1, 0, argb}, {x2, y1, 0, argb}, {x2, y2, 0, argb}, {x1, y2, 0, argb}};
    device_->SetTexture(0, nullptr);
    device_->SetVertexShader(kFvfColor);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(ColorVertex)));
  }

  // The back buffer's pixels, top row first, as 0xAARRGGBB.
  std::vector<uint32_t> ReadBack() {
    Surface* bb = device_->GetBackBuffer();
    auto image = device_->CreateImageSurface(bb->Width(), bb->Height(), FMT_X8R8G8B8);
    EXPECT_TRUE(device_->CopyRects(bb, nullptr, image.get(), nullptr));
    std::vector<uint32_t> out(bb->Width() * bb->Height());
    std::memcpy(out.data(), image->Lock(), out.size() * 4);
    return out;
  }
  uint32_t Pixel(const std::vector<uint32_t>& p, int x, int y) {
    return p[static_cast<size_t>(y) * device_->GetBackBuffer()->Width() + x] & 0xFFFFFF;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Device> device_;
};

TEST_F(GfxDevice, RectangleEdgesFollowIntegerPixelCentres) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  // From 0 to 10.01: pixel centres 0..10 lie inside, 11 does not.
  FillRect(0, 0, 10.01f, 10.01f, 0xFFFF0000);
  // From 20 to 30 exactly: centres 20..29 (the right and bottom edges are left out).
  FillRect(20, 20, 30, 30, 0xFF00FF00);
  auto p = ReadBack();
  struct { int x, y; uint32_t want; } cases[] = {
      {0, 0, 0xFF0000},   {10, 10, 0xFF0000}, {10, 0, 0xFF0000}, {0, 10, 0xFF0000},
      {11, 5, 0},         {5, 11, 0},         {20, 20, 0x00FF00}, {29, 29, 0x00FF00},
      {30, 25, 0},        {25, 30, 0},        {19, 25, 0},        {25, 19, 0},
  };
  for (auto& c : cases) EXPECT_EQ(Pixel(p, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(GfxDevice, TexturedQuadIsPixelExactEvenWithLinearFiltering) {
  MakeDevice();
  auto tex = CreateTexture(device_.get(), 4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), 4u);
  uint32_t texels[16];
  for (int i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16u << 16) | ((255 - i * 16u) << 8) | (i * 7u);
  Rect all{0, 0, 4, 4};
  ASSERT_TRUE(LoadSurfaceFromMemory(tex->GetSurfaceLevel(0), &all, texels, FMT_A8R8G8B8, 16, &all));
  for (uint32_t filter : {TEXF_POINT, TEXF_LINEAR}) {
    device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
    device_->SetTextureStageState(0, TSS_MAGFILTER, filter);
    device_->SetTextureStageState(0, TSS_MINFILTER, filter);
    // The image drawn at (10, 20): corners shifted by -0.5 so texel centres meet pixel centres.
    float x = 10 - 0.5f, y = 20 - 0.5f;
    TexVertex v[4] = {{x, y, 0, 0xFFFFFFFF, 0, 0}, {x + 4, y, 0, 0xFFFFFFFF, 1, 0},
                      {x + 4, y + 4, 0, 0xFFFFFFFF, 1, 1}, {x, y + 4, 0, 0xFFFFFFFF, 0, 1}};
    device_->SetTexture(0, tex.get());
    device_->SetVertexShader(kFvfTex);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(TexVertex)));
    auto p = ReadBack();
    for (int ty = 0; ty < 4; ++ty)
      for (int tx = 0; tx < 4; ++tx)
        EXPECT_EQ(Pixel(p, 10 + tx, 20 + ty), texels[ty * 4 + tx] & 0xFFFFFF)
            << "filter " << filter << " texel " << tx << "," << ty;
    EXPECT_EQ(Pixel(p, 9, 20), 0u);
    EXPECT_EQ(Pixel(p, 14, 20), 0u);
    EXPECT_EQ(Pixel(p, 10, 24), 0u);
  }
}

// Every value of every channel, alpha too, reaches a picture drawn from a texture into a
// render target with alpha and comes back as it was uploaded: the textures keep 8 bits a
// channel in their order whatever internal format the device chooses for them.
TEST_F(GfxDevice, ATextureKeepsEveryValueOfEveryChannel) {
  MakeDevice();
  constexpr int kW = 64, kH = 16;  // 1,024 texels: each byte value in each channel
  auto tex = CreateTexture(device_.get(), kW, kH, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
  auto rt = CreateTexture(device_.get(), kW, kH, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT);
  ASSERT_NE(tex, nullptr);
  ASSERT_NE(rt, nullptr);
  std::vector<uint32_t> texels(kW * kH);
  for (uint32_t i = 0; i < texels.size(); ++i) {
    const uint32_t v = i & 255, rot = (i >> 8) * 8;  // the value in a different channel each quarter
    texels[i] = (v << 24 | (255 - v) << 16 | ((v * 7) & 255) << 8 | ((v * 13 + 5) & 255));
    texels[i] = texels[i] >> rot | (rot ? texels[i] << (32 - rot) : 0);
  }
  Rect all{0, 0, kW, kH};
  ASSERT_TRUE(LoadSurfaceFromMemory(tex->GetSurfaceLevel(0), &all, texels.data(), FMT_A8R8G8B8, kW * 4, &all));
  ASSERT_TRUE(device_->SetRenderTarget(rt->GetSurfaceLevel(0), false));
  Setup2D(kW, kH);
  device_->SetRenderState(RS_ALPHABLENDENABLE, 0);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0, 1, 0);
  float x = -0.5f, y = -0.5f;
  TexVertex v[4] = {{x, y, 0, 0xFFFFFFFF, 0, 0}, {x + kW, y, 0, 0xFFFFFFFF, 1, 0},
                    {x + kW, y + kH, 0, 0xFFFFFFFF, 1, 1}, {x, y + kH, 0, 0xFFFFFFFF, 0, 1}};
  device_->SetTexture(0, tex.get());
  device_->SetVertexShader(kFvfTex);
  ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(TexVertex)));
  auto image = device_->CreateImageSurface(kW, kH, FMT_A8R8G8B8);
  ASSERT_TRUE(device_->CopyRects(rt->GetSurfaceLevel(0), nullptr, image.get(), nullptr));
  std::vector<uint32_t> back(texels.size());
  std::memcpy(back.data(), image->Lock(), back.size() * 4);
  for (size_t i = 0; i < texels.size(); ++i) ASSERT_EQ(back[i], texels[i]) << "texel " << i;
}

TEST_F(GfxDevice, ClearCoversOnlyTheViewport) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF0000FF, 1, 0);
  ASSERT_TRUE(device_->SetViewport({32, 0, 32, 32, 0, 1}));
  EXPECT_FALSE(device_->SetViewport({33, 0, 32, 32, 0, 1}));  // reaches outside: kept as it was
  EXPECT_EQ(device_->GetViewport().x, 32u);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFFFFFF00, 1, 0);
  // A rectangle list is cut to the viewport as well.
  Rect r{0, 40, 64, 50};
  device_->SetViewport({0, 32, 16, 32, 0, 1});
  device_->Clear(1, &r, CLEAR_TARGET, 0xFF00FF00, 1, 0);
  auto p = ReadBack();
  EXPECT_EQ(Pixel(p, 31, 0), 0x0000FFu);
  EXPECT_EQ(Pixel(p, 32, 0), 0xFFFF00u);
  EXPECT_EQ(Pixel(p, 63, 31), 0xFFFF00u);
  EXPECT_EQ(Pixel(p, 63, 32), 0x0000FFu);
  EXPECT_EQ(Pixel(p, 15, 45), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 16, 45), 0x0000FFu);
  EXPECT_EQ(Pixel(p, 5, 39), 0x0000FFu);
}

TEST_F(GfxDevice, ViewportMapsTheProjectionOntoItsRectangle) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  // The room rectangle (0, 0, 64, 64) shown in a 32 x 32 port at (32, 32): a room
  // rectangle (0, 0)-(32, 32) lands on port pixels 32..47.
  device_->SetViewport({32, 32, 32, 32, 0, 1});
  FillRect(0, 0, 32, 32, 0xFFFFFFFF);
  auto p = ReadBack();
  EXPECT_EQ(Pixel(p, 32, 32), 0xFFFFFFu);
  EXPECT_EQ(Pixel(p, 47, 47), 0xFFFFFFu);
  EXPECT_EQ(Pixel(p, 48, 40), 0u);
  EXPECT_EQ(Pixel(p, 31, 40), 0u);
}

TEST_F(GfxDevice, BlendFactorsGiveTheClassicResults) {
  MakeDevice();
  // Opaque sources too: where the blend gives the source itself there, the device may
  // leave blending out, but not where it needs the destination, nor for what follows.
  struct Case { uint32_t src, dst, dest, color, want, op = BLENDOP_ADD; } cases[] = {
      {BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0xFF000000, 0x80FFFFFF, 0x808080},  // 128/255 of white
      {BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0xFF000000, 0xFF123456, 0x123456},  // opaque: the source
      {BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0xFFFFFFFF, 0x80000000, 0x7F7F7F},  // translucent again
      {BLEND_SRCALPHA, BLEND_ONE, 0xFF404040, 0x80FF0000, 0xC04040},           // additive
      {BLEND_SRCALPHA, BLEND_ONE, 0xFF404040, 0xFF802000, 0xC06040},           // additive, opaque
      {BLEND_ONE, BLEND_ONE, 0xFF404040, 0xFF802000, 0xC06040},
      {BLEND_DESTCOLOR, BLEND_ZERO, 0xFF8080FF, 0xFFFFFF80, 0x808080},         // multiplied, opaque
      {BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0xFF404040, 0xFF102030, 0x000000, BLENDOP_REVSUBTRACT},  // none left
      {BLEND_ZERO, BLEND_INVSRCCOLOR, 0xFFFFFFFF, 0xFF404040, 0xBFBFBF},       // subtractive
      {BLEND_ONE, BLEND_ZERO, 0xFF123456, 0x00ABCDEF, 0xABCDEF},               // copy
      {BLEND_ONE, BLEND_ZERO, 0xFF123456, 0xFFABCDEF, 0xABCDEF},               // copy, opaque
  };
  for (auto& c : cases) {
    device_->Clear(0, nullptr, CLEAR_TARGET, c.dest, 1, 0);
    device_->SetRenderState(RS_SRCBLEND, c.src);
    device_->SetRenderState(RS_DESTBLEND, c.dst);
    device_->SetRenderState(RS_BLENDOP, c.op);
    FillRect(0, 0, 8, 8, c.color);
    auto p = ReadBack();
    EXPECT_EQ(Pixel(p, 4, 4), c.want) << c.src << "/" << c.dst;
  }
}

// Whether a fragment of alpha 0 would change nothing, as the device answers it, against
// what drawing one does to a target pixel: unchanged where the answer is yes, changed in
// every case here where it is no.
TEST_F(GfxDevice, TransparentFragmentsChangeNothingWhereTheStatesKeepTheTarget) {
  MakeDevice();
  struct Case {
    uint32_t blend, src, dst, test, func, ref;
    bool nothing;
  } cases[] = {
      {1, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0, CMP_ALWAYS, 0, true},
      {1, BLEND_SRCALPHA, BLEND_ONE, 0, CMP_ALWAYS, 0, true},
      {1, BLEND_BOTHSRCALPHA, BLEND_ZERO, 0, CMP_ALWAYS, 0, true},
      {1, BLEND_SRCALPHA, BLEND_INVSRCCOLOR, 0, CMP_ALWAYS, 0, false},
      {1, BLEND_ONE, BLEND_ZERO, 0, CMP_ALWAYS, 0, false},
      {0, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0, CMP_ALWAYS, 0, false},
      {1, BLEND_ONE, BLEND_ZERO, 1, CMP_GREATER, 0, true},
      {1, BLEND_ONE, BLEND_ZERO, 1, CMP_NOTEQUAL, 0, true},
      {1, BLEND_ONE, BLEND_ZERO, 1, CMP_GREATEREQUAL, 1, true},
      {1, BLEND_ONE, BLEND_ZERO, 1, CMP_GREATEREQUAL, 0, false},
      {1, BLEND_ONE, BLEND_ZERO, 1, CMP_LESS, 1, false},
  };
  for (const Case& c : cases) {
    device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF123456, 1, 0);
    device_->SetRenderState(RS_ALPHABLENDENABLE, c.blend);
    device_->SetRenderState(RS_SRCBLEND, c.src);
    device_->SetRenderState(RS_DESTBLEND, c.dst);
    device_->SetRenderState(RS_ALPHATESTENABLE, c.test);
    device_->SetRenderState(RS_ALPHAFUNC, c.func);
    device_->SetRenderState(RS_ALPHAREF, c.ref);
    EXPECT_EQ(device_->TransparentFragmentsChangeNothing(), c.nothing) << c.src << "/" << c.dst << " " << c.func;
    FillRect(0, 0, 8, 8, 0x00ABCDEF);
    EXPECT_EQ(Pixel(ReadBack(), 4, 4) == 0x123456, c.nothing) << c.src << "/" << c.dst << " " << c.func;
  }
}

TEST_F(GfxDevice, ConsecutiveQuadsWithOneStateAreOneDrawCall) {
  MakeDevice();
  auto a = CreateTexture(device_.get(), 8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
  auto b = CreateTexture(device_.get(), 8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
  TexVertex v[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {8, 0, 0, 0xFFFFFFFF, 1, 0},
                    {8, 8, 0, 0xFFFFFFFF, 1, 1}, {0, 8, 0, 0xFFFFFFFF, 0, 1}};
  device_->Flush();
  uint64_t before = device_->DrawCallCount();
  device_->SetVertexShader(kFvfTex);
  for (int i = 0; i < 100; ++i) {
    device_->SetTexture(0, a.get());
    device_->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);  // unchanged: no break
    device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(TexVertex));
  }
  device_->Flush();
  EXPECT_EQ(device_->DrawCallCount() - before, 1u);
  before = device_->DrawCallCount();
  for (int i = 0; i < 10; ++i) {
    device_->SetTexture(0, i % 2 ? a.get() : b.get());
    device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(TexVertex));
  }
  device_->Flush();
  EXPECT_EQ(device_->DrawCallCount() - before, 10u);
}

// A long run of draws with one state goes to OpenGL in several parts, each drawn in order:
// every pixel of the back buffer a quad of its own, then a second pass over a third of
// them, which ends on top.
TEST_F(GfxDevice, ALongRunOfOneStateIsDrawnInPartsInOrder) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  device_->Flush();
  const uint64_t before = device_->DrawCallCount();
  const auto first = [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | y * 4u; };
  const auto second = [](int x, int y) { return 0xFF00FF00u | static_cast<uint32_t>(y * 4) << 16 | x * 4u; };
  const auto overdrawn = [](int x, int y) { return (x + y) % 3 == 0; };
  device_->SetTexture(0, nullptr);
  device_->SetVertexShader(kFvfColor);
  for (int pass = 0; pass < 2; ++pass)
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        if (pass == 1 && !overdrawn(x, y)) continue;
        const uint32_t c = pass == 0 ? first(x, y) : second(x, y);
        const float l = static_cast<float>(x), t = static_cast<float>(y);
        ColorVertex v[4] = {{l, t, 0, c}, {l + 1, t, 0, c}, {l + 1, t + 1, 0, c}, {l, t + 1, 0, c}};
        ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(ColorVertex)));
      }
  device_->Flush();
  EXPECT_GT(device_->DrawCallCount() - before, 1u);
  auto p = ReadBack();
  int wrong = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const uint32_t want = (overdrawn(x, y) ? second(x, y) : first(x, y)) & 0xFFFFFF;
      if (Pixel(p, x, y) != want && ++wrong <= 5) ADD_FAILURE() << x << "," << y << ": " << std::hex << Pixel(p, x, y);
    }
  EXPECT_EQ(wrong, 0);
}

// A texture changed between draws and set back before the next (as a primitive that
// unbinds its texture at its end) keeps the batch; a batch ended by a draw with another
// texture, or by the texture's end, is drawn with the texture it was made with.
TEST_F(GfxDevice, ATextureSetAndSetBackKeepsTheBatchAndItsPixels) {
  MakeDevice();
  std::unique_ptr<Texture> textures[2];
  const uint32_t colours[2] = {0xFFFF0000u, 0xFF00FF00u};
  for (int k = 0; k < 2; ++k) {
    textures[k] = CreateTexture(device_.get(), 4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
    ASSERT_NE(textures[k], nullptr);
    uint32_t texels[16];
    for (uint32_t& t : texels) t = colours[k];
    Rect all{0, 0, 4, 4};
    ASSERT_TRUE(LoadSurfaceFromMemory(textures[k]->GetSurfaceLevel(0), &all, texels, FMT_A8R8G8B8, 16, &all));
  }
  const auto quad = [&](float x) {
    TexVertex v[4] = {{x, 0, 0, 0xFFFFFFFF, 0, 0}, {x + 8, 0, 0, 0xFFFFFFFF, 1, 0},
                      {x + 8, 8, 0, 0xFFFFFFFF, 1, 1}, {x, 8, 0, 0xFFFFFFFF, 0, 1}};
    device_->SetVertexShader(kFvfTex);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(TexVertex)));
  };
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  device_->Flush();
  uint64_t before = device_->DrawCallCount();
  for (int i = 0; i < 6; ++i) {
    device_->SetTexture(0, textures[0].get());
    quad(8.0f * i);
    device_->SetTexture(0, nullptr);
  }
  device_->Flush();
  EXPECT_EQ(device_->DrawCallCount() - before, 1u);
  EXPECT_EQ(device_->GetTexture(0), nullptr);
  // Red, then green: the red batch is drawn with red although green was set before it ended.
  before = device_->DrawCallCount();
  device_->SetTexture(0, textures[0].get());
  quad(0);
  device_->SetTexture(0, textures[1].get());
  quad(8);
  FillRect(16, 0, 24, 8, 0xFF0000FF);  // no texture
  device_->Flush();
  EXPECT_EQ(device_->DrawCallCount() - before, 3u);
  // A batch whose texture goes away is drawn before it goes.
  device_->SetTexture(0, textures[1].get());
  quad(24);
  device_->SetTexture(0, nullptr);
  textures[1].reset();
  auto p = ReadBack();
  EXPECT_EQ(Pixel(p, 4, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 12, 4), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 20, 4), 0x0000FFu);
  EXPECT_EQ(Pixel(p, 28, 4), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 44, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 4, 12), 0u);
}

// The same for the states of stage 0: a texture wrapped while quads are drawn and
// clamped again between them keeps the batch, which is drawn wrapped; a quad drawn
// clamped after it is another batch.
TEST_F(GfxDevice, AStageStateSetAndSetBackKeepsTheBatchAndItsPixels) {
  MakeDevice();
  auto tex = CreateTexture(device_.get(), 4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
  ASSERT_NE(tex, nullptr);
  uint32_t texels[16];
  for (int i = 0; i < 16; ++i) texels[i] = i % 4 < 2 ? 0xFFFF0000u : 0xFF00FF00u;
  Rect all{0, 0, 4, 4};
  ASSERT_TRUE(LoadSurfaceFromMemory(tex->GetSurfaceLevel(0), &all, texels, FMT_A8R8G8B8, 16, &all));
  device_->SetTextureStageState(0, TSS_MAGFILTER, TEXF_POINT);
  device_->SetTextureStageState(0, TSS_MINFILTER, TEXF_POINT);
  device_->SetTexture(0, tex.get());
  device_->SetVertexShader(kFvfTex);
  // 16 pixels wide, u from 0 to 2: pixel 9 is u 1.06, red wrapped and green clamped.
  const auto quad = [&](float x) {
    TexVertex v[4] = {{x, 0, 0, 0xFFFFFFFF, 0, 0}, {x + 16, 0, 0, 0xFFFFFFFF, 2, 0},
                      {x + 16, 8, 0, 0xFFFFFFFF, 2, 1}, {x, 8, 0, 0xFFFFFFFF, 0, 1}};
    ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(TexVertex)));
  };
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  device_->Flush();
  const uint64_t before = device_->DrawCallCount();
  for (float x : {0.0f, 16.0f}) {
    device_->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_WRAP);
    quad(x);
    device_->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
  }
  quad(32);
  device_->Flush();
  EXPECT_EQ(device_->DrawCallCount() - before, 2u);
  auto p = ReadBack();
  EXPECT_EQ(Pixel(p, 1, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 5, 4), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 9, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 25, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 41, 4), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 45, 4), 0x00FF00u);
}

// Indexed vertices draw what the vertices the indices pick draw; an index of no vertex
// or a type that is not a list draws nothing.
TEST_F(GfxDevice, IndexedPrimitivesDrawTheVerticesTheirIndicesPick) {
  MakeDevice();
  const ColorVertex quad[4] = {{8, 8, 0, 0xFFFF0000}, {40, 8, 0, 0xFF00FF00}, {40, 30, 0, 0xFF0000FF},
                               {8, 30, 0, 0xFFFFFFFF}};
  device_->SetTexture(0, nullptr);
  device_->SetVertexShader(kFvfColor);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, quad, sizeof(ColorVertex)));
  const auto fan = ReadBack();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  ASSERT_TRUE(device_->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 4, 2, indices, quad, sizeof(ColorVertex)));
  const auto indexed = ReadBack();
  EXPECT_TRUE(fan == indexed);
  EXPECT_NE(Pixel(indexed, 20, 20), 0u);

  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  const uint16_t beyond[6] = {0, 1, 2, 0, 2, 4};
  EXPECT_FALSE(device_->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 4, 2, beyond, quad, sizeof(ColorVertex)));
  EXPECT_FALSE(device_->DrawIndexedPrimitiveUP(PT_TRIANGLEFAN, 4, 2, indices, quad, sizeof(ColorVertex)));
  EXPECT_EQ(Pixel(ReadBack(), 20, 20), 0u);
}

TEST_F(GfxDevice, DrawingOrderIsKeptAcrossBatches) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  FillRect(0, 0, 16, 16, 0xFFFF0000);
  device_->SetRenderState(RS_SRCBLEND, BLEND_ONE);  // breaks the batch
  FillRect(8, 8, 24, 24, 0xFF0000FF);
  device_->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  FillRect(12, 12, 14, 14, 0xFF00FF00);
  auto p = ReadBack();
  EXPECT_EQ(Pixel(p, 4, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 10, 10), 0x0000FFu);
  EXPECT_EQ(Pixel(p, 12, 12), 0x00FF00u);
}

// Frames of many one-pixel quads added up on the pixels, more than the device streams in
// one go, with one draw call larger than that among them: every quad counts, in every
// frame (the frames after the first take the streaming storage up again).
TEST_F(GfxDevice, FramesOfManyQuadsKeepEveryQuad) {
  MakeDevice();
  const int side = kSize;
  device_->SetRenderState(RS_SRCBLEND, BLEND_ONE);
  device_->SetRenderState(RS_DESTBLEND, BLEND_ONE);
  // At most 10 a channel, about 22 quads a pixel: the sums stay below 255.
  auto colour = [](uint32_t k) {
    return 0xFF000000u | ((k % 11) << 16) | (((k / 3) % 11) << 8) | ((k * 7 + k / 5) % 11);
  };
  for (uint32_t frame = 0; frame < 3; ++frame) {
    std::vector<uint32_t> want(side * side, 0);
    device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
    uint32_t k = frame * 977;
    auto place = [&](uint32_t q, uint32_t& x, uint32_t& y) {
      x = q % side;
      y = (q / side) % side;
      want[y * side + x] += colour(q) & 0xFFFFFF;  // channel by channel: no carries
    };
    for (uint32_t end = k + 34000; k < end; ++k) {
      uint32_t x, y;
      place(k, x, y);
      FillRect(static_cast<float>(x), static_cast<float>(y), x + 1.0f, y + 1.0f, colour(k));
    }
    // One triangle list of 30,000 quads (180,000 vertices) in a single call.
    std::vector<ColorVertex> list;
    for (uint32_t end = k + 30000; k < end; ++k) {
      uint32_t xi, yi;
      place(k, xi, yi);
      const float x = static_cast<float>(xi), y = static_cast<float>(yi);
      for (const auto& [vx, vy] : {std::pair{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y}, {x + 1, y + 1}, {x, y + 1}})
        list.push_back({vx, vy, 0, colour(k)});
    }
    device_->SetTexture(0, nullptr);
    device_->SetVertexShader(kFvfColor);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLELIST, 60000, list.data(), sizeof(ColorVertex)));
    device_->Flush();
    for (uint32_t end = k + 26000; k < end; ++k) {
      uint32_t x, y;
      place(k, x, y);
      FillRect(static_cast<float>(x), static_cast<float>(y), x + 1.0f, y + 1.0f, colour(k));
    }
    auto p = ReadBack();
    int wrong = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        if (Pixel(p, x, y) != want[static_cast<size_t>(y) * side + x] && ++wrong <= 3)
          ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << ": " << std::hex << Pixel(p, x, y)
                        << " instead of " << want[static_cast<size_t>(y) * side + x];
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(device_->Present(nullptr, nullptr, 0));
  }
}

// A texture is made without pixels and gets them at its first use: whatever its first
// upload or copy leaves must read as transparent black, and so must a render target
// that was never drawn into.
TEST_F(GfxDevice, TexelsNoWriteReachedAreTransparentBlack) {
  MakeDevice();
  device_->SetRenderState(RS_ALPHABLENDENABLE, 0);
  const uint32_t colour = 0xFF20C040u;
  const Rect part{2, 3, 5, 5};
  std::vector<uint32_t> block(3 * 2, colour);
  for (const bool copied : {false, true}) {
    auto tex = CreateTexture(device_.get(), 8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
    ASSERT_NE(tex, nullptr);
    if (copied) {
      auto image = device_->CreateImageSurface(3, 2, FMT_A8R8G8B8);
      std::memcpy(image->Lock(), block.data(), block.size() * 4);
      const Point at{part.left, part.top};
      ASSERT_TRUE(device_->CopyRects(image.get(), nullptr, tex->GetSurfaceLevel(0), &at));
    } else {
      ASSERT_TRUE(tex->Upload(part, block.data(), 12));
    }
    device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF336699, 1, 0);
    const float x = 10 - 0.5f, y = 20 - 0.5f;
    TexVertex v[4] = {{x, y, 0, 0xFFFFFFFF, 0, 0}, {x + 8, y, 0, 0xFFFFFFFF, 1, 0},
                      {x + 8, y + 8, 0, 0xFFFFFFFF, 1, 1}, {x, y + 8, 0, 0xFFFFFFFF, 0, 1}};
    device_->SetTexture(0, tex.get());
    device_->SetVertexShader(kFvfTex);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(TexVertex)));
    device_->SetTexture(0, nullptr);
    auto p = ReadBack();
    for (int ty = 0; ty < 8; ++ty)
      for (int tx = 0; tx < 8; ++tx) {
        const bool inside = tx >= part.left && tx < part.right && ty >= part.top && ty < part.bottom;
        EXPECT_EQ(Pixel(p, 10 + tx, 20 + ty), inside ? colour & 0xFFFFFF : 0u)
            << (copied ? "copied" : "uploaded") << " texel " << tx << "," << ty;
      }
  }
  auto rt = CreateTexture(device_.get(), 16, 16, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT);
  ASSERT_NE(rt, nullptr);
  auto image = device_->CreateImageSurface(16, 16, FMT_A8R8G8B8);
  std::memset(image->Lock(), 0x5A, 16 * 16 * 4);
  ASSERT_TRUE(device_->CopyRects(rt->GetSurfaceLevel(0), nullptr, image.get(), nullptr));
  std::vector<uint32_t> read(16 * 16);
  std::memcpy(read.data(), image->Lock(), read.size() * 4);
  EXPECT_EQ(read, std::vector<uint32_t>(16 * 16, 0u));
}

TEST_F(GfxDevice, RenderTargetTexturesAreDrawnIntoAndLostByReset) {
  MakeDevice();
  auto rt = CreateTexture(device_.get(), 16, 16, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT);
  ASSERT_NE(rt, nullptr);
  ASSERT_TRUE(device_->SetRenderTarget(rt->GetSurfaceLevel(0), false));
  EXPECT_EQ(device_->GetViewport().width, 16u);
  Setup2D(16, 16);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0x80FF8000, 1, 0);
  auto image = device_->CreateImageSurface(16, 16, FMT_A8R8G8B8);
  ASSERT_TRUE(device_->CopyRects(rt->GetSurfaceLevel(0), nullptr, image.get(), nullptr));
  uint32_t first;
  std::memcpy(&first, image->Lock(), 4);
  EXPECT_EQ(first, 0x80FF8000u);  // the alpha of a render target is kept
  ASSERT_TRUE(device_->SetRenderTarget(device_->GetBackBuffer(), false));

  ASSERT_TRUE(device_->Reset({32, 32, FMT_X8R8G8B8, false, FMT_UNKNOWN}));
  EXPECT_TRUE(rt->IsLost());
  EXPECT_FALSE(device_->SetRenderTarget(rt->GetSurfaceLevel(0), false));
  EXPECT_FALSE(device_->CopyRects(rt->GetSurfaceLevel(0), nullptr, image.get(), nullptr));
  EXPECT_EQ(device_->GetBackBuffer()->Width(), 32u);
  EXPECT_EQ(device_->GetRenderState(RS_LIGHTING), 1u);  // states back to their defaults
}

TEST_F(GfxDevice, SixteenBitBackBufferReadsBackInItsOwnLayout) {
  MakeDevice(FMT_R5G6B5);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFFFF0000, 1, 0);
  Rect half{0, 0, 32, 64};
  device_->Clear(1, &half, CLEAR_TARGET, 0xFF0000FF, 1, 0);
  auto image = device_->CreateImageSurface(64, 1, FMT_R5G6B5);
  Rect row{0, 0, 64, 1};
  Point origin{0, 0};
  ASSERT_TRUE(device_->CopyRects(device_->GetBackBuffer(), &row, image.get(), &origin));
  uint16_t px[64];
  std::memcpy(px, image->Lock(), sizeof(px));
  EXPECT_EQ(px[0], 0x001F);   // blue in the low five bits
  EXPECT_EQ(px[63], 0xF800);  // red in the high five
  // Formats of different sizes do not copy.
  auto wide = device_->CreateImageSurface(64, 1, FMT_X8R8G8B8);
  EXPECT_FALSE(device_->CopyRects(device_->GetBackBuffer(), &row, wide.get(), &origin));
}

TEST_F(GfxDevice, PresentKeepsTheBackBuffer) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF336699, 1, 0);
  Rect src{0, 0, 32, 32}, dst{16, 16, 48, 48};
  EXPECT_TRUE(device_->Present(&src, &dst, 0x000000));
  EXPECT_TRUE(device_->Present(nullptr, nullptr, 0x000000));
  auto p = ReadBack();
  EXPECT_EQ(Pixel(p, 40, 40), 0x336699u);
}

// A clear of part of a target leaves the rest of it, in the colour of the back buffer
// and of a render-target texture, alpha kept, and in the depth buffer.
TEST_F(GfxDevice, AClearOfPartOfATargetLeavesTheRestOfEachBuffer) {
  std::string error;
  device_ = Device::Create(window_, {kSize, kSize, FMT_X8R8G8B8, true, FMT_D16}, &error);
  ASSERT_NE(device_, nullptr) << error;
  Setup2D(kSize, kSize);
  device_->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1, 0);
  // Red in front (depth 0.5 at z 0), then the depth of the left half cleared, then green
  // behind it (z 8000): only where the depth was cleared.
  auto quad = [&](float z, uint32_t argb) {
    ColorVertex v[4] = {{0, 0, z, argb}, {64, 0, z, argb}, {64, 64, z, argb}, {0, 64, z, argb}};
    device_->SetTexture(0, nullptr);
    device_->SetVertexShader(kFvfColor);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(ColorVertex)));
  };
  quad(0, 0xFFFF0000);
  ASSERT_TRUE(device_->SetViewport({0, 0, 32, kSize, 0, 1}));
  device_->Clear(0, nullptr, CLEAR_ZBUFFER, 0, 1, 0);
  ASSERT_TRUE(device_->SetViewport({0, 0, kSize, kSize, 0, 1}));
  quad(8000, 0xFF00FF00);
  auto p = ReadBack();
  EXPECT_EQ(Pixel(p, 0, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 31, 63), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 32, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 63, 63), 0xFF0000u);

  auto rt = CreateTexture(device_.get(), 16, 16, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT);
  ASSERT_NE(rt, nullptr);
  ASSERT_TRUE(device_->SetRenderTarget(rt->GetSurfaceLevel(0), false));
  device_->Clear(0, nullptr, CLEAR_TARGET, 0x80FF8000, 1, 0);
  ASSERT_TRUE(device_->SetViewport({4, 4, 8, 8, 0, 1}));
  device_->Clear(0, nullptr, CLEAR_TARGET, 0x40112233, 1, 0);
  auto image = device_->CreateImageSurface(16, 16, FMT_A8R8G8B8);
  ASSERT_TRUE(device_->CopyRects(rt->GetSurfaceLevel(0), nullptr, image.get(), nullptr));
  std::vector<uint32_t> texels(16 * 16);
  std::memcpy(texels.data(), image->Lock(), texels.size() * 4);
  EXPECT_EQ(texels[0], 0x80FF8000u);
  EXPECT_EQ(texels[4 * 16 + 4], 0x40112233u);
  EXPECT_EQ(texels[11 * 16 + 11], 0x40112233u);
  EXPECT_EQ(texels[11 * 16 + 12], 0x80FF8000u);
  EXPECT_EQ(texels[12 * 16 + 11], 0x80FF8000u);
  ASSERT_TRUE(device_->SetRenderTarget(device_->GetBackBuffer(), true));
}

// The alpha test drops the fragments of alpha 0 whatever gives them their alpha (a
// texel, a vertex, the lit material, a complemented or constant argument, a texel
// uploaded later), also where the device leaves the test out because nothing can fail it.
TEST_F(GfxDevice, TheAlphaTestDropsTransparentFragmentsWhateverGivesTheirAlpha) {
  std::string error;
  device_ = Device::Create(window_, {kSize, kSize, FMT_X8R8G8B8, true, FMT_D16}, &error);
  ASSERT_NE(device_, nullptr) << error;
  Setup2D(kSize, kSize);
  std::vector<uint32_t> red(16, 0xFFFF0000u), clear(16, 0x00FF0000u);
  auto texture = [&](const std::vector<uint32_t>& texels) {
    auto t = CreateTexture(device_.get(), 4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
    EXPECT_TRUE(t->Upload({0, 0, 4, 4}, texels.data(), 16));
    return t;
  };
  auto opaque = texture(red), transparent = texture(clear), holed = texture(red);
  ASSERT_TRUE(holed->Upload({1, 1, 3, 3}, clear.data(), 8));
  struct Case {
    const char* name;
    Texture* tex;
    uint32_t vertexAlpha, op, arg1, arg2, factor;
    bool lighting, dropped;
  } cases[] = {
      {"opaque", opaque.get(), 0xFF, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, 0xFFFFFFFF, false, false},
      {"transparent texels", transparent.get(), 0xFF, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, 0xFFFFFFFF, false, true},
      {"transparent vertices", opaque.get(), 0, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, 0xFFFFFFFF, false, true},
      {"texture alone", opaque.get(), 0, TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, 0xFFFFFFFF, false, false},
      {"complemented", opaque.get(), 0xFF, TOP_SELECTARG1, TA_TEXTURE | 0x10, TA_DIFFUSE, 0xFFFFFFFF, false, true},
      {"texture factor", opaque.get(), 0xFF, TOP_SELECTARG2, TA_TEXTURE, TA_TFACTOR, 0x00FFFFFF, false, true},
      {"lit material", opaque.get(), 0xFF, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, 0xFFFFFFFF, true, true},
      {"uploaded later", holed.get(), 0xFF, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, 0xFFFFFFFF, false, true},
  };
  Device& d = *device_;
  d.SetRenderState(RS_ALPHATESTENABLE, 1);
  d.SetRenderState(RS_ALPHAREF, 0);
  d.SetRenderState(RS_ALPHAFUNC, CMP_GREATER);
  d.SetRenderState(RS_COLORVERTEX, 0);  // lit: the material's alpha (0)
  for (const Case& c : cases) {
    d.Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1, 0);
    // In front: the case's quad over the middle; a fragment it keeps hides the green
    // quad drawn behind it.
    d.SetRenderState(RS_LIGHTING, c.lighting ? 1 : 0);
    d.SetRenderState(RS_TEXTUREFACTOR, c.factor);
    d.SetTextureStageState(0, TSS_ALPHAOP, c.op);
    d.SetTextureStageState(0, TSS_ALPHAARG1, c.arg1);
    d.SetTextureStageState(0, TSS_ALPHAARG2, c.arg2);
    const uint32_t argb = (c.vertexAlpha << 24) | 0xFFFFFF;
    TexVertex v[4] = {{16, 16, 0, argb, 0, 0}, {48, 16, 0, argb, 1, 0}, {48, 48, 0, argb, 1, 1},
                      {16, 48, 0, argb, 0, 1}};
    d.SetTexture(0, c.tex);
    d.SetVertexShader(kFvfTex);
    ASSERT_TRUE(d.DrawPrimitiveUP(PT_TRIANGLEFAN, 2, v, sizeof(TexVertex)));
    d.SetRenderState(RS_LIGHTING, 0);
    d.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    d.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    d.SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    ColorVertex back[4] = {{0, 0, 8000, 0xFF00FF00}, {64, 0, 8000, 0xFF00FF00}, {64, 64, 8000, 0xFF00FF00},
                           {0, 64, 8000, 0xFF00FF00}};
    d.SetTexture(0, nullptr);
    d.SetVertexShader(kFvfColor);
    ASSERT_TRUE(d.DrawPrimitiveUP(PT_TRIANGLEFAN, 2, back, sizeof(ColorVertex)));
    const auto p = ReadBack();
    EXPECT_EQ(Pixel(p, 32, 32) == 0x00FF00u, c.dropped) << c.name << ": " << std::hex << Pixel(p, 32, 32);
    EXPECT_EQ(Pixel(p, 4, 4), 0x00FF00u) << c.name;
  }
}

TEST_F(GfxDevice, TextureSizesArePowersOfTwo) {
  MakeDevice();
  struct { uint32_t w, h, ww, wh; } cases[] = {{100, 50, 128, 64}, {64, 64, 64, 64}, {1, 1, 1, 1},
                                               {0, 3, 1, 4},       {33, 17, 64, 32}};
  for (auto& c : cases) {
    uint32_t w = c.w, h = c.h, levels = 0;
    Format f = FMT_A8R8G8B8;
    ASSERT_TRUE(CheckTextureRequirements(device_.get(), &w, &h, &levels, 0, &f, POOL_MANAGED));
    EXPECT_EQ(w, c.ww);
    EXPECT_EQ(h, c.wh);
    EXPECT_EQ(levels, 1u);
  }
  EXPECT_FALSE(CheckTextureRequirements(nullptr, nullptr, nullptr, nullptr, 0, nullptr, POOL_MANAGED));
}

TEST_F(GfxDevice, ResourcesOutlivingTheDeviceBecomeInert) {
  MakeDevice();
  auto tex = CreateTexture(device_.get(), 8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
  device_.reset();
  uint32_t px[64] = {};
  Rect r{0, 0, 8, 8};
  EXPECT_FALSE(tex->Upload(r, px, 32));
  tex.reset();
}

}  // namespace

#include "platform/gfx/Display.h"

namespace {

TEST(GfxDisplay, CurrentModeIsOfferedAndOthersAreRefused) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  DisplaySettings s{};
  ASSERT_TRUE(GetDisplaySettings(s));
  EXPECT_GT(s.width, 0);
  EXPECT_TRUE(s.bitsPerPixel == 16 || s.bitsPerPixel == 32) << s.bitsPerPixel;
  EXPECT_TRUE(DisplayOffersMode(s.width, s.height, -1, -1));
  EXPECT_TRUE(DisplayOffersMode(0, 0, 0, 0));
  EXPECT_TRUE(ChangeDisplaySettings(0, 0, 0, 0));
  EXPECT_TRUE(ChangeDisplaySettings(s.width, -1, -1, s.bitsPerPixel));
  EXPECT_FALSE(DisplayOffersMode(s.width + 13, s.height, -1, -1));
  EXPECT_FALSE(ChangeDisplaySettings(s.width + 13, s.height, -1, -1));
  EXPECT_EQ(DisplayBitsOfFormat(SDL_PIXELFORMAT_RGB888), 32);
  EXPECT_EQ(DisplayBitsOfFormat(SDL_PIXELFORMAT_RGB565), 16);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
namespace {

TEST_F(GfxDevice, PointsLinesAndStripsRasteriseOnPixelCentres) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
  device_->SetVertexShader(kFvfColor);
  ColorVertex points[2] = {{5, 5, 0, 0xFFFFFFFF}, {7, 5, 0, 0xFFFF0000}};
  ASSERT_TRUE(device_->DrawPrimitiveUP(PT_POINTLIST, 2, points, sizeof(ColorVertex)));
  // A line from (10, 20) to (20, 20) lights 10..19; a strip turns the corner.
  ColorVertex strip[3] = {{10, 20, 0, 0xFF00FF00}, {20, 20, 0, 0xFF00FF00}, {20, 30, 0, 0xFF00FF00}};
  ASSERT_TRUE(device_->DrawPrimitiveUP(PT_LINESTRIP, 2, strip, sizeof(ColorVertex)));
  auto p = ReadBack();
  EXPECT_EQ(Pixel(p, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(p, 6, 5), 0u);
  EXPECT_EQ(Pixel(p, 7, 5), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 10, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 19, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 20, 25), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 15, 21), 0u);
}

}  // namespace

#include <GL/gl.h>

namespace {

// The window's own pixels after a present, top row first (0xRRGGBB).
uint32_t WindowPixel(int x, int y, int windowHeight) {
  glReadBuffer(GL_FRONT);
  uint8_t p[4] = {};
  glReadPixels(x, windowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  glReadBuffer(GL_BACK);
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

TEST_F(GfxDevice, PresentStretchesTheSourceOntoTheDestinationAndFillsTheRest) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF0000FF, 1, 0);
  Rect topLeft{0, 0, 16, 16};
  device_->Clear(1, &topLeft, CLEAR_TARGET, 0xFFFF0000, 1, 0);
  // The 32 x 32 top-left part of the back buffer shrunk into (16, 16)-(32, 32).
  Rect src{0, 0, 32, 32}, dst{16, 16, 32, 32};
  ASSERT_TRUE(device_->Present(&src, &dst, 0x00FF00));
  struct { int x, y; uint32_t want; } cases[] = {
      {2, 2, 0x00FF00},   {40, 40, 0x00FF00}, {17, 17, 0xFF0000},
      {22, 22, 0xFF0000}, {30, 30, 0x0000FF}, {31, 17, 0x0000FF},
  };
  for (auto& c : cases) EXPECT_EQ(WindowPixel(c.x, c.y, kSize), c.want) << c.x << "," << c.y;
}

// Pixel for pixel, the source lands the right way up at the destination.
TEST_F(GfxDevice, PresentShowsAnUnscaledSourceTheRightWayUp) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF0000FF, 1, 0);
  Rect red{0, 0, 8, 8}, green{24, 0, 32, 8};
  device_->Clear(1, &red, CLEAR_TARGET, 0xFFFF0000, 1, 0);
  device_->Clear(1, &green, CLEAR_TARGET, 0xFF00FF00, 1, 0);
  Rect src{0, 0, 32, 32}, dst{16, 16, 48, 48};
  ASSERT_TRUE(device_->Present(&src, &dst, 0x102030));
  struct { int x, y; uint32_t want; } cases[] = {
      {15, 15, 0x102030}, {16, 16, 0xFF0000}, {23, 23, 0xFF0000}, {24, 16, 0x0000FF}, {40, 16, 0x00FF00},
      {47, 23, 0x00FF00}, {47, 24, 0x0000FF}, {16, 47, 0x0000FF}, {48, 48, 0x102030}, {20, 50, 0x102030},
  };
  for (auto& c : cases) EXPECT_EQ(WindowPixel(c.x, c.y, kSize), c.want) << c.x << "," << c.y;
}

TEST_F(GfxDevice, PicturesShowInTheWindowOverAColourAndLeaveTheBackBuffer) {
  MakeDevice();
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF0000FF, 1, 0);
  // A 2 x 2 picture doubled onto (4, 4)-(8, 8); a half-transparent white one over it.
  const uint32_t four[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const uint32_t veil[1] = {0x80FFFFFF};
  Device::WindowPicture pictures[3];
  pictures[0] = {four, 2, 2, Rect{4, 4, 8, 8}};
  pictures[1] = {veil, 1, 1, Rect{20, 20, 30, 30}};
  pictures[2] = {nullptr, 0, 0, Rect{0, 0, 64, 64}};  // nothing to show: left out
  ASSERT_TRUE(device_->PresentPictures(pictures, 3, 0x102030));
  struct { int x, y; uint32_t want; } cases[] = {
      {0, 0, 0x102030}, {40, 40, 0x102030}, {4, 4, 0xFF0000}, {7, 4, 0x00FF00},
      {4, 7, 0x0000FF}, {7, 7, 0xFFFFFF},
      {25, 25, 0x889098}};  // 0x10 + (0xFF - 0x10) * 128 / 255, and so on
  for (auto& c : cases) {
    const uint32_t got = WindowPixel(c.x, c.y, kSize);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((c.want >> shift) & 255), 1)
          << c.x << "," << c.y;
  }
  // The back buffer still holds the game's frame.
  Rect all{0, 0, 64, 64};
  ASSERT_TRUE(device_->Present(&all, &all, 0));
  EXPECT_EQ(WindowPixel(25, 25, kSize), 0x0000FFu);
}

}  // namespace

namespace {

TEST_F(GfxDevice, ADeviceOutlivingTheVideoSystemEndsQuietly) {
  MakeDevice();
  auto tex = CreateTexture(device_.get(), 8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED);
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  device_.reset();
  EXPECT_TRUE(tex->IsLost());
  tex.reset();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);  // for TearDown's balance
}

}  // namespace
