#include "runner/sound/Sound_Class.h"

#include "platform/os/FileSystem.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Stream.h"
#include "runner/sound/Sound_Kind.h"

namespace qv {

namespace {
constexpr int32_t RECORD_VERSION = 800;

// The extension with its dot ("" when the name has none); folders are not looked at.
std::string Extension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot);
}
// The stored file type names only the extension of a temp file: one that would reach
// into another folder is dropped.
std::string TempExtension(const std::string& file_type) {
  return file_type.find_first_of(std::string("/\\\0", 3)) == std::string::npos ? file_type : std::string();
}
std::string WithoutFolders(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}
}  // namespace

RSoundSamples& SoundSamples() {
  static RSoundSamples samples;
  return samples;
}

CSound::~CSound() { Clear(); }

void CSound::Clear() {
  // The sample goes before the data it plays from.
  FreeSample();
  data_.reset();
  kind_ = -1;
  file_type_.clear();
  file_name_.clear();
  preload_ = true;
  effects_ = 0;
  volume_ = 1;
  pan_ = 0;
  temp_file_name_.clear();
}

template <typename Reader>
bool CSound::LoadFields(Reader& stream) {
  Clear();
  if (stream.ReadInteger() != RECORD_VERSION) return false;
  kind_ = stream.ReadInteger();
  file_type_ = stream.ReadString();
  file_name_ = stream.ReadString();
  if (stream.ReadBoolean()) data_ = stream.ReadStream();
  effects_ = stream.ReadInteger();
  volume_ = stream.ReadReal();
  pan_ = stream.ReadReal();
  preload_ = stream.ReadBoolean();
  return true;
}

bool CSound::LoadFromStream(CStream& stream) { return LoadFields(stream); }
bool CSound::LoadFromStream(CCompressedReader& block) { return LoadFields(block); }

bool CSound::LoadFromFile(const std::string& file_name, int32_t kind, bool preload) {
  Clear();
  if (!platform::FileExists(file_name)) return false;
  auto data = std::make_unique<CStream>();
  if (!data->LoadFromFile(file_name)) return false;
  file_type_ = Extension(file_name);
  file_name_ = WithoutFolders(file_name);
  data_ = std::move(data);
  kind_ = kind;
  preload_ = preload;
  Prepare();
  return true;
}

void CSound::Prepare() {
  if (preload_) CreateSample();
}

void CSound::CreateSample() {
  // A sample made again replaces the old one, which would otherwise keep its slot
  // (and could never be stopped).
  FreeSample();
  const RSoundSamples& samples = SoundSamples();
  if (!samples.from_data) return;
  if (kind_ >= SOUND_KIND_NORMAL && kind_ <= SOUND_KIND_3D) {
    if (!data_) return;
    sample_ = samples.from_data(*data_, kind_);
    if (sample_ < 0) kind_ = SOUND_KIND_PLAYER;
  }
  if (kind_ == SOUND_KIND_PLAYER) {
    if (data_) {
      // The data moves to the file; when it cannot be written it stays here.
      temp_file_name_ = MakeTempFileName(TempExtension(file_type_));
      if (!temp_file_name_.empty() &&
          platform::WriteWholeFile(temp_file_name_, data_->Memory(), static_cast<size_t>(data_->Size()), true))
        data_.reset();
      else
        temp_file_name_.clear();
    }
    if (temp_file_name_.empty()) return;
    sample_ = samples.from_file(temp_file_name_, SOUND_KIND_PLAYER);
  }
  if (sample_ >= 0) samples.apply(sample_, effects_, volume_, pan_);
}

void CSound::FreeSample() {
  if (sample_ >= 0) SoundSamples().free(sample_);
  sample_ = -1;
}

int32_t CSound::GetSample() {
  if (sample_ < 0) CreateSample();
  return sample_;
}

}  // namespace qv
