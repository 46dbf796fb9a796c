// 3D models: the table's ids, the file text to the byte, reading back damaged files, and
// a model drawn at an offset, saved and loaded, drawing the same pixels.
#include "runner/render/Graphics_3D_Model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/common/RenderFixture.h"
#include "runner/device/Graphics_3D.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class ModelTable : public ::testing::Test {
 protected:
  void SetUp() override { ClearModels(); }
  void TearDown() override { ClearModels(); }
};

TEST_F(ModelTable, DestroyedSlotsAreReused) {
  EXPECT_EQ(CreateModel(), 0);
  EXPECT_EQ(CreateModel(), 1);
  DestroyModel(0);
  EXPECT_FALSE(ModelExists(0));
  EXPECT_EQ(CreateModel(), 0);
  EXPECT_FALSE(ModelExists(2));
  EXPECT_FALSE(ModelExists(-1));
  // Nothing happens to models that do not exist.
  AddModelCommand(7, MODEL_VERTEX, {1, 2, 3});
  DestroyModel(7);
  EXPECT_FALSE(SaveModel(7, "/nonexistent/x"));
}

TEST_F(ModelTable, FileTextHasFourDecimalsAfterOneBlankEach) {
  C3D_Model m;
  EXPECT_EQ(m.FileText(), "100\r\n0\r\n");
  m.Add(MODEL_CYLINDER, {0, 0, 0, 10, 20, 30, 1.5, -0.25, 1, 24});
  m.Add(MODEL_PRIMITIVE_END, {});
  m.Add(MODEL_VERTEX_COLOR, {0.00005, 123456.78901, 1e11, 16777215, 0.5});
  // Four decimals whatever the number of whole digits, up to ten of them.
  m.Add(MODEL_VERTEX, {1234567.12345, -9876543210.5, 12345678901.0});
  EXPECT_EQ(m.FileText(),
            "100\r\n4\r\n"
            "11 0.0000 0.0000 0.0000 10.0000 20.0000 30.0000 1.5000 -0.2500 1.0000 24.0000\r\n"
            "1 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n"
            "3 0.0001 123456.7890 1E11 16777215.0000 0.5000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n"
            "2 1234567.1235 -9876543210.5000 1.23456789E10 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n");
}

TEST_F(ModelTable, ReadingBackKeepsWhatWasReadAndRefusesImpossibleCounts) {
  C3D_Model m;
  m.Add(MODEL_BLOCK, {1, 2, 3, 4, 5, 6, 7, 8});
  // Version 101: false, the model empty.
  EXPECT_FALSE(m.ReadFileText("101\r\n0\r\n"));
  EXPECT_EQ(m.GetCount(), 0);

  // A count far beyond what the file holds, or a negative one: refused, the model empty
  // all the same.
  for (const char* text : {"100\r\n-1\r\n", "100\r\n2147483647\r\n2 1 2 3 0 0 0 0 0 0 0\r\n"}) {
    m.Add(MODEL_BLOCK, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_FALSE(m.ReadFileText(text)) << text;
    EXPECT_EQ(m.GetCount(), 0) << text;
  }
  // A file of short lines cut short: the count is the file's, the commands it lacks zero.
  EXPECT_FALSE(m.ReadFileText("100\r\n5\r\n2 1 2 3 0 0 0 0 0 0 0\r\n"));
  ASSERT_EQ(m.GetCount(), 5);
  EXPECT_EQ(m.Commands()[0].value[1], 2);
  EXPECT_EQ(m.Commands()[4].kind, 0);
  // A count too large to be a number at all is a read error like any other.
  EXPECT_FALSE(m.ReadFileText("100\r\n99999999999999999999\r\n"));
  EXPECT_EQ(m.GetCount(), 0);

  // Cut short in the second command: the first is kept, the rest zero, the count the
  // file's.
  EXPECT_FALSE(m.ReadFileText("100\r\n3\r\n2 1 2 3 0 0 0 0 0 0 0\r\n10 5 6 x\r\n" + std::string(80, ' ')));
  ASSERT_EQ(m.GetCount(), 3);
  EXPECT_EQ(m.Commands()[0].kind, MODEL_VERTEX);
  EXPECT_EQ(m.Commands()[0].value[2], 3);
  EXPECT_EQ(m.Commands()[1].kind, MODEL_BLOCK);
  EXPECT_EQ(m.Commands()[1].value[1], 6);
  EXPECT_EQ(m.Commands()[1].value[2], 0);
  EXPECT_EQ(m.Commands()[2].kind, 0);

  // The rest of each line is skipped; numbers may have a sign or an exponent; LF alone
  // ends a line too.
  EXPECT_TRUE(m.ReadFileText("100 rest\n2\n2 +1.5 -2 3E2 0 0 0 0 0 0 0 extra\n1 0 0 0 0 0 0 0 0 0 0\n"));
  ASSERT_EQ(m.GetCount(), 2);
  EXPECT_EQ(m.Commands()[0].value[0], 1.5);
  EXPECT_EQ(m.Commands()[0].value[1], -2);
  EXPECT_EQ(m.Commands()[0].value[2], 300);
  EXPECT_EQ(m.Commands()[1].kind, MODEL_PRIMITIVE_END);

  // A kind that is not a whole number is an error.
  EXPECT_FALSE(m.ReadFileText("100\r\n1\r\n2.5 0 0 0 0 0 0 0 0 0 0\r\n"));
}

class ModelDrawing : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ClearModels();
    Reset3DState();
    SetProjectionOrtho3D(0, 0, 640, 480, 0);
    folder_ = fs::temp_directory_path() / ("qv_model_test_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ClearModels();
    fs::remove_all(folder_);
    RenderFixture::TearDown();
  }
  fs::path folder_;
};

TEST_F(ModelDrawing, DrawnAtAnOffsetAndAfterASaveAndLoad) {
  const int32_t id = CreateModel();
  AddModelCommand(id, MODEL_PRIMITIVE_BEGIN, {4});
  AddModelCommand(id, MODEL_VERTEX_COLOR, {0, 0, 0, 0x0000FF, 1});
  AddModelCommand(id, MODEL_VERTEX_COLOR, {40, 0, 0, 0x0000FF, 1});
  AddModelCommand(id, MODEL_VERTEX_COLOR, {0, 40, 0, 0x0000FF, 1});
  AddModelCommand(id, MODEL_PRIMITIVE_END, {});
  AddModelCommand(id, MODEL_FLOOR, {50, 0, 0, 60, 10, 0, 1, 1});
  SetDrawColor(0x00FF00);
  DrawModel(id, 100, 50, 0, -1);
  // The triangle moved by (100, 50), the floor with it.
  EXPECT_EQ(Px(105, 55), 0x0000FF);
  EXPECT_EQ(Px(5, 5), 0);
  EXPECT_EQ(Px(155, 55), 0x00FF00);

  const std::string path = (folder_ / "m.d3d").string();
  ASSERT_TRUE(SaveModel(id, path));
  const int32_t copy = CreateModel();
  ASSERT_TRUE(LoadModel(copy, path));
  EXPECT_EQ(GetModel(copy)->FileText(), GetModel(id)->FileText());
  DrawClear(0);
  DrawModel(copy, 200, 200, 0, -1);
  EXPECT_EQ(Px(205, 205), 0x0000FF);
  EXPECT_EQ(Px(255, 205), 0x00FF00);
  EXPECT_EQ(Px(105, 55), 0);

  // A missing file clears the model.
  EXPECT_FALSE(LoadModel(copy, (folder_ / "none.d3d").string()));
  EXPECT_EQ(GetModel(copy)->GetCount(), 0);
}

}  // namespace
}  // namespace qv
