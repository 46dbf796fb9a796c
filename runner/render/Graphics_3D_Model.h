// 3D models: recorded lists of 3D drawing commands, replayed at a position with a
// texture, written to and read from a text file; and the table that holds them by id.
//
// Model file: lines ending in CR LF; the version 100; the command count; one line per
// command: the kind, then each of the ten values as a blank and the value in fixed point
// with 4 decimals (exponent form past 10 whole digits).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// Kinds 0..15: primitive begin, primitive end, the eight vertex forms (plain, colour,
// texture, texture and colour, normal, normal and colour, normal and texture, all), block,
// cylinder, cone, ellipsoid, wall, floor. Values a kind does not use are 0.
struct RModelCommand {
  int32_t kind = 0;
  std::array<double, 10> value{};
};

enum ModelCommandKind : int32_t {
  MODEL_PRIMITIVE_BEGIN = 0,
  MODEL_PRIMITIVE_END,
  MODEL_VERTEX,
  MODEL_VERTEX_COLOR,
  MODEL_VERTEX_TEXTURE,
  MODEL_VERTEX_TEXTURE_COLOR,
  MODEL_VERTEX_NORMAL,
  MODEL_VERTEX_NORMAL_COLOR,
  MODEL_VERTEX_NORMAL_TEXTURE,
  MODEL_VERTEX_NORMAL_TEXTURE_COLOR,
  MODEL_BLOCK,
  MODEL_CYLINDER,
  MODEL_CONE,
  MODEL_ELLIPSOID,
  MODEL_WALL,
  MODEL_FLOOR,
};

constexpr int32_t MODEL_FILE_VERSION = 100;

class C3D_Model {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(commands_.size()); }
  const std::vector<RModelCommand>& Commands() const { return commands_; }

  void Clear() { commands_.clear(); }
  // Appends a command of the kind with the given leading values (the rest 0).
  void Add(int32_t kind, std::initializer_list<double> values);
  void Add(const RModelCommand& command) { commands_.push_back(command); }

  // The file's text, and reading it back. A failed read leaves what was read before the
  // failure, the commands not read all zero, and the count the file gave; a version
  // other than 100 leaves the model empty; a count the text cannot hold (or a negative
  // one) is refused with the model as it was.
  std::string FileText() const;
  bool ReadFileText(const std::string& text);

  // Replays the commands with every position moved by (x, y, z) and the texture given
  // to every primitive and shape.
  void Draw(double x, double y, double z, int32_t texture) const;

 private:
  std::vector<RModelCommand> commands_;
};

// ---- The model table: creation takes the first empty slot, else appends one.
int32_t CreateModel();
bool ModelExists(int32_t id);
C3D_Model* GetModel(int32_t id);  // null when it does not exist
void DestroyModel(int32_t id);
void ClearModel(int32_t id);
// The path is the system's (already translated) file name.
bool LoadModel(int32_t id, const std::string& path);
bool SaveModel(int32_t id, const std::string& path);
void DrawModel(int32_t id, double x, double y, double z, int32_t texture);
void AddModelCommand(int32_t id, int32_t kind, std::initializer_list<double> values);
void AddModelCommand(int32_t id, const RModelCommand& command);
// Frees every model (the end of the game, and tests).
void ClearModels();

}  // namespace qv
