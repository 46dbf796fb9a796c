#include "runner/render/Room_Draw.h"

#include <climits>
#include <memory>

#include "platform/image/ImageBitmap.h"
#include "runner/model/Background_Class.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Main.h"
#include "tests/common/RenderFixture.h"

using namespace qv;

namespace {

constexpr int32_t RED = 0x0000FF;  // game colours: red in the low byte
constexpr int32_t GREEN = 0x00FF00;
constexpr int32_t BLUE = 0xFF0000;
constexpr int32_t YELLOW = 0x00FFFF;
constexpr int32_t GREY = 0x808080;

// A room of 640 x 480 as the running room, no resources; everything undone afterwards.
class RoomScope {
 public:
  RoomScope() {
    ClearSprites();
    ClearBackgrounds();
    RoomWorld.CurrentRoom = std::make_unique<CRoom>();
    RoomWorld.CurrentRoom->background_color = GREY;
    GameState.CursorSprite = -1;
    GameState.CurrentView = 0;
    saved_last_id_ = GameState.LastInstanceId;
    GameState.LastInstanceId = 100000;  // ids as a game numbers them
  }
  ~RoomScope() {
    RoomWorld.CurrentRoom.reset();
    ClearSprites();
    ClearBackgrounds();
    ClearViewMappings();
    GameState.ShowScore = GameState.ShowLives = GameState.ShowHealth = GameState.ShowScoreSet = false;
    GameState.Score = 0;
    GameState.Lives = 0;
    GameState.Health = 0;
    GameState.LastInstanceId = saved_last_id_;
  }
  CRoom& room() { return *RoomWorld.CurrentRoom; }

 private:
  int32_t saved_last_id_ = 0;
};

// An opaque sprite of one colour with its origin at the top left.
int32_t SolidSprite(int32_t w, int32_t h, int32_t colour) {
  platform::ImageBitmap bitmap;
  bitmap.SetSize(w, h);
  bitmap.SetBitsPerPixel(24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bitmap.Scanline(y)[x] = platform::ColorToWord(colour);
  int32_t id = AddEmptySprite();
  GetSprite(id)->SetFromBitmap(&bitmap, false, false, 0, 0);
  return id;
}

int32_t SolidBackground(int32_t w, int32_t h, int32_t colour) {
  int32_t id = AddEmptyBackground();
  GetBackground(id)->FillWithColor(w, h, colour);
  return id;
}

CInstance* AddSpriteInstance(CRoom& room, int32_t sprite, double x, double y, double depth) {
  // Of no object, so nothing is taken from one: the instance is made visible here.
  CInstance* instance = room.AddInstance(-1, x, y);
  instance->sprite_index = sprite;
  instance->depth = depth;
  instance->visible = true;
  return instance;
}

RTile Tile(int32_t background, double x, double y, int32_t w, int32_t h, double depth) {
  RTile tile;
  tile.background = background;
  tile.x = x;
  tile.y = y;
  tile.width = w;
  tile.height = h;
  tile.depth = depth;
  return tile;
}

class RoomDraw : public RenderFixture {
 protected:
  RoomScope scope_;
};

TEST_F(RoomDraw, BackgroundColourThenTiledAndStretchedLayers) {
  CRoom& room = scope_.room();
  CBack* tiled = room.GetBack(0);
  tiled->visible = true;
  tiled->index = SolidBackground(20, 20, RED);
  tiled->x = 10;
  tiled->y = 10;
  tiled->htiled = true;
  tiled->vtiled = false;
  CBack* stretched = room.GetBack(1);
  stretched->visible = true;
  stretched->index = SolidBackground(10, 10, BLUE);
  stretched->x = 100;
  stretched->y = 200;
  stretched->htiled = stretched->vtiled = false;
  stretched->xscale = 4;
  stretched->yscale = 2;
  DrawRoom();
  // The row of copies runs across the whole room from x = 10 mod 20, in rows 10..29 only.
  EXPECT_EQ(Px(15, 15), RED);
  EXPECT_EQ(Px(5, 15), RED);  // the copy left of x = 10
  EXPECT_EQ(Px(633, 29), RED);
  EXPECT_EQ(Px(15, 30), GREY);
  EXPECT_EQ(Px(15, 9), GREY);
  // The stretched layer covers 40 x 20 pixels from (100, 200).
  EXPECT_EQ(Px(100, 200), BLUE);
  EXPECT_EQ(Px(139, 219), BLUE);
  EXPECT_EQ(Px(140, 210), GREY);
  EXPECT_EQ(Px(120, 220), GREY);

  // A foreground layer lies over the instances; without the colour the old frame stays.
  room.background_showcolor = false;
  AddSpriteInstance(room, SolidSprite(30, 30, GREEN), 300, 300, -100000);
  CBack* front = room.GetBack(2);
  front->visible = front->foreground = true;
  front->index = SolidBackground(10, 10, YELLOW);
  front->x = 310;
  front->y = 310;
  front->htiled = front->vtiled = false;
  DrawClear(BLUE);
  DrawRoom();
  EXPECT_EQ(Px(305, 305), GREEN);
  EXPECT_EQ(Px(315, 315), YELLOW);
  EXPECT_EQ(Px(400, 400), BLUE);
}

TEST_F(RoomDraw, InstancesAndTilesMergeByDepthLargerFirst) {
  CRoom& room = scope_.room();
  const int32_t redBack = SolidBackground(40, 40, RED);
  const int32_t green = SolidSprite(40, 40, GREEN);
  const int32_t blue = SolidSprite(40, 40, BLUE);
  // Column 1: instance at depth 0 and a tile at depth 0: the instance is drawn first.
  AddSpriteInstance(room, green, 0, 0, 0);
  room.AddTile(Tile(redBack, 0, 0, 40, 40, 0));
  // Column 2: the instance lies nearer (smaller depth) than the tile.
  AddSpriteInstance(room, green, 100, 0, -5);
  room.AddTile(Tile(redBack, 100, 0, 40, 40, 5));
  // Column 3: three instances added in the wrong order are sorted in place.
  AddSpriteInstance(room, green, 200, 0, -10);
  AddSpriteInstance(room, blue, 200, 0, 10);
  room.AddTile(Tile(redBack, 200, 0, 40, 40, 0));
  // Column 4: an invisible instance and an invisible tile draw nothing.
  AddSpriteInstance(room, blue, 300, 0, -50)->visible = false;
  RTile hidden = Tile(redBack, 300, 0, 40, 40, -60);
  hidden.visible = false;
  room.AddTile(hidden);
  // Column 5: a destroyed instance draws nothing.
  AddSpriteInstance(room, blue, 400, 0, -50)->deleted = true;
  DrawRoom();
  EXPECT_EQ(Px(20, 20), RED);
  EXPECT_EQ(Px(120, 20), GREEN);
  EXPECT_EQ(Px(220, 20), GREEN);
  EXPECT_EQ(Px(320, 20), GREY);
  EXPECT_EQ(Px(420, 20), GREY);
  ASSERT_EQ(room.GetInstanceCount(), 6);
  for (int32_t i = 1; i < room.GetInstanceCount(); ++i)
    EXPECT_GE(room.GetInstance(i - 1)->depth, room.GetInstance(i)->depth) << i;
  EXPECT_EQ(room.GetInstance(0)->depth, 10);
}

TEST_F(RoomDraw, InstancesDrawTheirSpritePlainOrTransformed) {
  CRoom& room = scope_.room();
  CSprite* strip = GetSprite(SolidSprite(10, 10, RED));
  platform::ImageBitmap frame;
  frame.SetSize(10, 10);
  frame.SetBitsPerPixel(24);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) frame.Scanline(y)[x] = platform::ColorToWord(GREEN);
  strip->AddFromBitmap(&frame, false, false);
  strip->MakeTextures();
  strip->SetOrigin(5, 5);
  CInstance* plain = AddSpriteInstance(room, 0, 50, 50, 0);
  plain->image_index = 1.9;  // subimage 1
  CInstance* scaled = AddSpriteInstance(room, 0, 200, 50, 0);
  scaled->image_xscale = 3;
  scaled->image_blend = BLUE;  // green frame 0 is red: red times blue is black
  scaled->image_index = 0;
  DrawRoom();
  EXPECT_EQ(Px(46, 46), GREEN);
  EXPECT_EQ(Px(54, 54), GREEN);
  EXPECT_EQ(Px(56, 50), GREY);
  EXPECT_EQ(Px(186, 50), 0);  // 15 pixels left of the origin at scale 3
  EXPECT_EQ(Px(213, 50), 0);
  EXPECT_EQ(Px(216, 50), GREY);
}

TEST_F(RoomDraw, TwoViewsOfOneRoomWithTheWindowColourAround) {
  CRoom& room = scope_.room();
  room.room_width = 1000;
  room.room_height = 1000;
  room.view_enabled = true;
  CView* left = room.GetView(0);
  *left = CView{};
  left->visible = true;
  left->xview = 0;
  left->yview = 0;
  left->wview = 300;
  left->hview = 200;
  left->xport = 0;
  left->yport = 0;
  left->wport = 300;
  left->hport = 200;
  CView* right = room.GetView(1);
  *right = *left;
  right->xview = 500;
  right->yview = 500;
  right->xport = 320;
  right->wport = 150;  // half scale horizontally
  right->hport = 100;
  SetWindowColor(YELLOW);
  AddSpriteInstance(room, SolidSprite(40, 40, RED), 20, 20, 0);
  AddSpriteInstance(room, SolidSprite(40, 40, BLUE), 540, 560, 0);
  DrawRoom();
  EXPECT_EQ(Px(30, 30), RED);
  EXPECT_EQ(Px(100, 100), GREY);
  EXPECT_EQ(Px(320 + 25, 30 + 5), BLUE);  // room (550, 570) at half scale
  EXPECT_EQ(Px(320 + 15, 30 + 5), GREY);
  EXPECT_EQ(Px(310, 100), YELLOW);  // between the ports
  EXPECT_EQ(Px(400, 150), YELLOW);  // below the smaller port
  EXPECT_EQ(Px(600, 400), YELLOW);
  EXPECT_GE(GetViewMappingCount(), 2);
  // The mappings let mouse positions find their room positions.
  int32_t px = 0, py = 0;
  MapRoomToPort(1, px, py, 600, 600);
  EXPECT_EQ(px, 370);
  EXPECT_EQ(py, 50);
  EXPECT_EQ(GameState.CurrentView, 0);

  // Every view invisible: only the window colour.
  left->visible = right->visible = false;
  DrawRoom();
  EXPECT_EQ(Px(30, 30), YELLOW);
}

// A rotated view shows room parts outside its unrotated rectangle near its corners; a
// tile lying only there is still drawn (the rectangle given to the drawing is enlarged).
TEST_F(RoomDraw, RotatedViewsDrawTilesBeyondTheirUnrotatedRectangle) {
  CRoom& room = scope_.room();
  room.room_width = room.room_height = 3000;
  room.view_enabled = true;
  CView* view = room.GetView(0);
  *view = CView{};
  view->visible = true;
  view->xview = view->yview = 1000;
  view->wview = view->wport = 200;
  view->hview = view->hport = 100;
  view->angle = 30;
  RTile tile = Tile(SolidBackground(14, 300, GREEN), 985, 900, 14, 300, 0);  // box 985..999
  room.AddTile(tile);
  auto greenPixels = [] {
    auto shot = CaptureScreenPart(0, 0, 200, 100);
    int32_t count = 0;
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 200; ++x) count += (shot->Scanline(y)[x] & 0xFFFFFF) == 0x00FF00;
    return count;
  };
  DrawRoom();
  EXPECT_GT(greenPixels(), 0);
  view->angle = 0;  // unrotated the tile lies left of the view
  DrawRoom();
  EXPECT_EQ(greenPixels(), 0);
}

TEST_F(RoomDraw, CursorSpriteAndCaption) {
  CRoom& room = scope_.room();
  room.room_caption = "Level";
  // Large enough to be seen with the mouse just outside the window (-100, -100).
  GameState.CursorSprite = SolidSprite(130, 130, RED);
  SetWindowViewsMouse(100, 120);
  GameState.ShowScore = true;
  GameState.ShowLives = true;
  GameState.ShowHealth = true;
  GameState.CaptionScore = "Score: ";
  GameState.CaptionLives = "Lives: ";
  GameState.CaptionHealth = "Health: ";
  GameState.Lives = 3;
  GameState.Health = 62.5;
  DrawRoom();
  std::string caption;
  GetWindowCaption(caption);
  EXPECT_EQ(caption, "Level Lives: 3 Health: 62");
  const int32_t mx = GetWindowViewsMouseX(), my = GetWindowViewsMouseY();
  EXPECT_EQ(Px(mx + 110, my + 110), RED) << mx << "," << my;
  EXPECT_EQ(Px(mx + 135, my + 110), GREY);
  GameState.CursorSprite = -1;
}

TEST(RoomCaption, ScoreShowsWhenSetOrAboveZero) {
  RoomScope scope;
  CRoom& room = scope.room();
  room.room_caption = "Cave";
  GameState.CaptionScore = "S:";
  GameState.CaptionLives = "L:";
  GameState.CaptionHealth = "H:";
  EXPECT_EQ(RoomCaption(room), "Cave");
  GameState.ShowScore = true;
  EXPECT_EQ(RoomCaption(room), "Cave");  // 0 and never assigned
  GameState.Score = 5;
  EXPECT_EQ(RoomCaption(room), "Cave S:5");
  GameState.Score = 0;
  GameState.ShowScoreSet = true;
  EXPECT_EQ(RoomCaption(room), "Cave S:0");
  GameState.Score = -2;
  GameState.ShowLives = true;
  GameState.Lives = -1;
  GameState.ShowHealth = true;
  GameState.Health = 2.5;  // halves to even
  EXPECT_EQ(RoomCaption(room), "Cave S:-2 L:-1 H:2");
}

// Views following an instance: the positions frame by frame.
class ViewFollow : public ::testing::Test {
 protected:
  void SetUp() override {
    CRoom& room = scope_.room();
    room.view_enabled = true;
    view_ = room.GetView(0);
    *view_ = CView{};
    view_->visible = true;
    instance_ = room.AddInstance(-1, 0, 0);
    view_->object = instance_->id;
  }
  RoomScope scope_;
  CView* view_ = nullptr;
  CInstance* instance_ = nullptr;
};

TEST_F(ViewFollow, BordersRoomEdgesAndSpeeds) {
  CRoom& room = scope_.room();
  room.room_width = 2000;
  room.room_height = 2000;
  view_->hborder = 400;  // 2 x 400 >= 640: centred
  view_->vborder = 100;
  instance_->x = 1000.5;  // nint: 1000
  instance_->y = 700;
  UpdateViews();
  EXPECT_EQ(view_->xview, 680);
  EXPECT_EQ(view_->yview, 700 + 100 - 480);
  instance_->y = 500;  // inside the borders: stays
  UpdateViews();
  EXPECT_EQ(view_->yview, 320);
  instance_->y = 300;  // above the top border
  UpdateViews();
  EXPECT_EQ(view_->yview, 200);

  struct Case {
    int32_t speed;
    int32_t expected[3];
  } cases[] = {{4, {104, 108, 112}}, {0, {100, 100, 100}}, {-1, {200, 200, 200}}};
  for (const Case& c : cases) {
    view_->xview = 100;
    view_->hspeed = c.speed;
    instance_->x = 520;  // centring wants 200
    for (int32_t expected : c.expected) {
      UpdateViews();
      EXPECT_EQ(view_->xview, expected) << "speed " << c.speed;
    }
  }
}

TEST_F(ViewFollow, ExtremeSizesStayInRange) {
  CRoom& room = scope_.room();
  room.room_width = INT32_MAX;
  view_->wview = INT32_MAX;
  view_->hborder = INT32_MAX;
  view_->xview = INT32_MIN;
  instance_->x = 3e12;  // rounds to the largest int32
  UpdateViews();
  EXPECT_EQ(view_->xview, 0);  // centred, then back to the room edge
  view_->hborder = 0;
  view_->hspeed = INT32_MAX;
  view_->xview = INT32_MIN;
  room.room_width = INT32_MIN;
  UpdateViews();
  EXPECT_EQ(view_->xview, INT32_MIN);  // the room edge asks for far below the range
}

TEST_F(ViewFollow, RoomEdgesAndWhatIsFollowed) {
  CRoom& room = scope_.room();
  room.room_width = 640;
  room.room_height = 480;
  view_->wview = 800;  // wider than the room
  instance_->x = 600;
  instance_->y = 10;
  UpdateViews();
  EXPECT_EQ(view_->xview, -160);
  EXPECT_EQ(view_->yview, 0);

  // An object with no live instance leaves the view where it is; an instance id that
  // is destroyed as well.
  view_->wview = 320;
  view_->xview = 50;
  instance_->deleted = true;
  UpdateViews();
  EXPECT_EQ(view_->xview, 50);
  view_->object = 3;  // no such object
  UpdateViews();
  EXPECT_EQ(view_->xview, 50);
  view_->object = -1;
  UpdateViews();
  EXPECT_EQ(view_->xview, 50);

  // Views off: nothing moves and no mapping is kept.
  instance_->deleted = false;
  view_->object = instance_->id;
  room.view_enabled = false;
  UpdateViews();
  EXPECT_EQ(view_->xview, 50);
  EXPECT_EQ(GetViewMappingCount(), 0);
  room.view_enabled = true;
  UpdateViews();
  EXPECT_NE(view_->xview, 50);
  EXPECT_GE(GetViewMappingCount(), 1);
}

TEST_F(RoomDraw, FitWindowToRoomTakesThePortsOrTheRoom) {
  CRoom& room = scope_.room();
  room.room_width = 2000;
  room.room_height = 2000;
  room.view_enabled = true;
  CView* view = room.GetView(0);
  view->visible = true;
  view->xport = 20;
  view->yport = 40;
  view->wport = 300;
  view->hport = 200;
  FitWindowToRoom();
  EXPECT_EQ(GetWindowRegionWidth(), 320);
  EXPECT_EQ(GetWindowRegionHeight(), 240);
  int32_t w = 0, h = 0;
  GetDrawingAreaSize(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  view->visible = false;
  FitWindowToRoom();
  EXPECT_EQ(GetWindowRegionWidth(), 8);
  EXPECT_EQ(GetWindowRegionHeight(), 8);
  room.view_enabled = false;
  room.room_width = 400;
  room.room_height = 300;
  FitWindowToRoom();
  EXPECT_EQ(GetWindowRegionWidth(), 400);
  EXPECT_EQ(GetWindowRegionHeight(), 300);
  room.room_width = 640;
  room.room_height = 480;
  FitWindowToRoom();
}

}  // namespace
