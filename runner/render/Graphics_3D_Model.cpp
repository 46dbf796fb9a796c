#include "runner/render/Graphics_3D_Model.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "runner/support/Support_Number.h"
#include "runner/support/Support_Number_Text.h"
#include "runner/device/Graphics_3D.h"
#include "platform/os/FileSystem.h"

namespace qv {

namespace {

std::vector<std::unique_ptr<C3D_Model>> Models;

// A model file larger than this is not read: it could only be a damaged or hostile one.
constexpr std::streamoff MAX_MODEL_FILE_BYTES = 256 << 20;

// Reads the numbers of a model file as the text-file reader of its writer did: a number
// is the next run of characters up to a blank or a line end, any blanks and line ends
// before it skipped; the rest of a line can be skipped.
class RModelReader {
 public:
  explicit RModelReader(const std::string& text) : text_(text) {}

  bool ReadInteger(int64_t& out) { return ReadNumber(out); }

  // Plain decimal numbers only: no "nan" or "inf" words, nothing out of range.
  bool ReadReal(double& out) { return ReadNumber(out) && std::isfinite(out); }

  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  size_t Remaining() const { return text_.size() - pos_; }

 private:
  template <typename T>
  bool ReadNumber(T& out) {
    std::string_view token;
    if (!Token(token)) return false;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    if (*first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  bool Token(std::string_view& token) {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
    if (pos_ == start) return false;  // the end of the file where a number was due
    token = std::string_view(text_).substr(start, pos_ - start);
    return true;
  }

  const std::string& text_;
  size_t pos_ = 0;
};

int32_t Rounded(double v) { return RoundToInt(v); }

// A value of the file: fixed point with 4 decimals, every decimal kept whatever the
// magnitude (1234567.12345 is 1234567.1235, not cut to ten significant digits); past 10
// whole digits the exponent form of ten significant digits.
std::string FileValueText(double v) {
  constexpr int32_t MAX_WHOLE_DIGITS = 10, DECIMALS = 4, ALL_SIGNIFICANT = 18;
  std::string text = FixedNumberText(v, ALL_SIGNIFICANT, DECIMALS, '.');
  // No point: the exponent form of more digits than even that.
  const size_t point = text.find('.');
  const size_t whole = point == std::string::npos ? text.size() : point - (text[0] == '-' ? 1 : 0);
  if (whole > static_cast<size_t>(MAX_WHOLE_DIGITS)) return FixedNumberText(v, MAX_WHOLE_DIGITS, DECIMALS, '.');
  return text;
}

}  // namespace

void C3D_Model::Add(int32_t kind, std::initializer_list<double> values) {
  RModelCommand command;
  command.kind = kind;
  size_t i = 0;
  for (double v : values) {
    if (i == command.value.size()) break;
    command.value[i++] = v;
  }
  commands_.push_back(command);
}

std::string C3D_Model::FileText() const {
  std::string text = std::to_string(MODEL_FILE_VERSION) + "\r\n" + std::to_string(commands_.size()) + "\r\n";
  for (const RModelCommand& c : commands_) {
    text += std::to_string(c.kind);
    for (double v : c.value) {
      text += ' ';
      text += FileValueText(v);
    }
    text += "\r\n";
  }
  return text;
}

bool C3D_Model::ReadFileText(const std::string& text) {
  // Whatever the file holds, what the model held before is gone.
  commands_.clear();
  RModelReader reader(text);
  int64_t version = 0;
  const bool versionRead = reader.ReadInteger(version);
  reader.SkipLine();
  int64_t count = 0;
  if (!versionRead || version != MODEL_FILE_VERSION || !reader.ReadInteger(count)) return false;
  reader.SkipLine();
  // The model gets as many commands as the count says, those the file lacks all zero (a
  // file cut short). Every command takes at least eleven numbers of a character and a
  // separator each, so a count far beyond what the rest of the file holds can only come
  // from a damaged file: it is refused before anything is made, the model left empty.
  constexpr int64_t MISSING_COMMANDS_ALLOWED = 65536;
  if (count < 0 || count > static_cast<int64_t>(reader.Remaining() / 22) + MISSING_COMMANDS_ALLOWED) return false;
  commands_.assign(static_cast<size_t>(count), RModelCommand{});
  for (RModelCommand& c : commands_) {
    int64_t kind = 0;
    if (!reader.ReadInteger(kind) || kind < std::numeric_limits<int32_t>::min() ||
        kind > std::numeric_limits<int32_t>::max())
      return false;
    c.kind = static_cast<int32_t>(kind);
    for (double& v : c.value)
      if (!reader.ReadReal(v)) return false;
    reader.SkipLine();
  }
  return true;
}

void C3D_Model::Draw(double x, double y, double z, int32_t texture) const {
  for (const RModelCommand& c : commands_) {
    const auto& v = c.value;
    switch (c.kind) {
      case MODEL_PRIMITIVE_BEGIN: BeginPrimitive3D(Rounded(v[0]), texture); break;
      case MODEL_PRIMITIVE_END: EndPrimitive3D(); break;
      case MODEL_VERTEX: AddVertex3D(x + v[0], y + v[1], z + v[2]); break;
      case MODEL_VERTEX_COLOR: AddVertexColor3D(x + v[0], y + v[1], z + v[2], Rounded(v[3]), v[4]); break;
      case MODEL_VERTEX_TEXTURE: AddVertexTexture3D(x + v[0], y + v[1], z + v[2], v[3], v[4]); break;
      case MODEL_VERTEX_TEXTURE_COLOR:
        AddVertexTextureColor3D(x + v[0], y + v[1], z + v[2], v[3], v[4], Rounded(v[5]), v[6]);
        break;
      case MODEL_VERTEX_NORMAL: AddVertexNormal3D(x + v[0], y + v[1], z + v[2], v[3], v[4], v[5]); break;
      case MODEL_VERTEX_NORMAL_COLOR:
        AddVertexNormalColor3D(x + v[0], y + v[1], z + v[2], v[3], v[4], v[5], Rounded(v[6]), v[7]);
        break;
      case MODEL_VERTEX_NORMAL_TEXTURE:
        AddVertexNormalTexture3D(x + v[0], y + v[1], z + v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
      case MODEL_VERTEX_NORMAL_TEXTURE_COLOR:
        AddVertexNormalTextureColor3D(x + v[0], y + v[1], z + v[2], v[3], v[4], v[5], v[6], v[7], Rounded(v[8]),
                                      v[9]);
        break;
      case MODEL_BLOCK:
        DrawBlock(x + v[0], y + v[1], z + v[2], x + v[3], y + v[4], z + v[5], texture, v[6], v[7]);
        break;
      case MODEL_CYLINDER:
        DrawCylinder(x + v[0], y + v[1], z + v[2], x + v[3], y + v[4], z + v[5], texture, v[6], v[7],
                     v[8] >= 0.5, Rounded(v[9]));
        break;
      case MODEL_CONE:
        DrawCone(x + v[0], y + v[1], z + v[2], x + v[3], y + v[4], z + v[5], texture, v[6], v[7], v[8] >= 0.5,
                 Rounded(v[9]));
        break;
      case MODEL_ELLIPSOID:
        DrawEllipsoid(x + v[0], y + v[1], z + v[2], x + v[3], y + v[4], z + v[5], texture, v[6], v[7],
                      Rounded(v[8]));
        break;
      case MODEL_WALL:
        DrawWall(x + v[0], y + v[1], z + v[2], x + v[3], y + v[4], z + v[5], texture, v[6], v[7]);
        break;
      case MODEL_FLOOR:
        DrawFloor(x + v[0], y + v[1], z + v[2], x + v[3], y + v[4], z + v[5], texture, v[6], v[7]);
        break;
      default: break;
    }
  }
}

// ---- The table

int32_t CreateModel() {
  for (size_t i = 0; i < Models.size(); ++i) {
    if (!Models[i]) {
      Models[i] = std::make_unique<C3D_Model>();
      return static_cast<int32_t>(i);
    }
  }
  Models.push_back(std::make_unique<C3D_Model>());
  return static_cast<int32_t>(Models.size() - 1);
}

C3D_Model* GetModel(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= Models.size()) return nullptr;
  return Models[static_cast<size_t>(id)].get();
}

bool ModelExists(int32_t id) { return GetModel(id) != nullptr; }

void DestroyModel(int32_t id) {
  if (ModelExists(id)) Models[static_cast<size_t>(id)].reset();
}

void ClearModel(int32_t id) {
  if (C3D_Model* m = GetModel(id)) m->Clear();
}

bool LoadModel(int32_t id, const std::string& path) {
  C3D_Model* m = GetModel(id);
  if (!m) return false;
  // Only a regular file: a fifo would hold the open, a device the read, for ever.
  std::ifstream in;
  if (platform::FileExists(path)) in.open(path, std::ios::binary | std::ios::ate);
  if (!in) {
    m->Clear();
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || size > MAX_MODEL_FILE_BYTES) {
    m->Clear();
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(text.data(), size)) {
    m->Clear();
    return false;
  }
  return m->ReadFileText(text);
}

bool SaveModel(int32_t id, const std::string& path) {
  const C3D_Model* m = GetModel(id);
  if (!m) return false;
  const std::string text = m->FileText();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return static_cast<bool>(out);
}

void DrawModel(int32_t id, double x, double y, double z, int32_t texture) {
  if (const C3D_Model* m = GetModel(id)) m->Draw(x, y, z, texture);
}

void AddModelCommand(int32_t id, int32_t kind, std::initializer_list<double> values) {
  if (C3D_Model* m = GetModel(id)) m->Add(kind, values);
}

void AddModelCommand(int32_t id, const RModelCommand& command) {
  if (C3D_Model* m = GetModel(id)) m->Add(command);
}

void ClearModels() { Models.clear(); }

}  // namespace qv
