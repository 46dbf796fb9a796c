// One sound resource: a sound file (stored in the game data or loaded while the game
// runs) with the settings it plays with. It plays through a sample slot of the sound
// engine, made on first use or at start-up when the sound is preloaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class CCompressedReader;
class CStream;

// The sound engine's samples, which a sound makes and frees: installed by the sound
// engine (InstallSoundSamples, sound/Sound_DirectX.h). Until then a sound makes none
// (the packer reads the sounds for their names).
struct RSoundSamples {
  // A new sample of the kind (0 to 2) from the data, or (3) of the file; -1 when none
  // can be made.
  int32_t (*from_data)(const CStream& data, int32_t kind) = nullptr;
  int32_t (*from_file)(const std::string& file_name, int32_t kind) = nullptr;
  // The stored effects (when any), volume and pan, given to a new sample.
  void (*apply)(int32_t sample, int32_t effects, double volume, double pan) = nullptr;
  void (*free)(int32_t sample) = nullptr;
};
RSoundSamples& SoundSamples();

class CSound {
 public:
  CSound() = default;
  ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  // Frees the sample, then the data; every field back to its default.
  void Clear();
  // Clears, then reads the record (version 800); false for another version (the sound
  // stays cleared). A damaged record throws EStreamReadError.
  bool LoadFromStream(CStream& stream);
  // The same, read from a compressed block as it inflates: the data is inflated
  // straight into its own buffer (zlib data that does not inflate throws
  // EDecompressionError).
  bool LoadFromStream(CCompressedReader& block);
  // Clears; false when the file does not exist. Else the file becomes the data, with
  // the kind and preload given, and Prepare runs.
  bool LoadFromFile(const std::string& file_name, int32_t kind, bool preload);
  // Makes the sample when the sound is preloaded.
  void Prepare();
  // Makes the sample: kinds 0 to 2 from the data (a sound the performance cannot take
  // becomes kind 3 for good); kind 3 from a temp file that the data is moved to the
  // first time. Then the stored effects, volume and pan. A sound that still has a
  // sample frees it first.
  void CreateSample();
  // Frees the sample; the data (or temp file) stays for the next one.
  void FreeSample();
  // The sample, made first when there is none; -1 when none can be made.
  int32_t GetSample();

  int32_t Kind() const { return kind_; }
  const std::string& FileType() const { return file_type_; }
  const std::string& FileName() const { return file_name_; }
  const CStream* Data() const { return data_.get(); }
  bool Preload() const { return preload_; }
  int32_t Effects() const { return effects_; }
  double Volume() const { return volume_; }
  double Pan() const { return pan_; }
  int32_t SampleIndex() const { return sample_; }
  const std::string& TempFileName() const { return temp_file_name_; }

 private:
  template <typename Reader>
  bool LoadFields(Reader& stream);

  int32_t kind_ = -1;
  std::string file_type_;
  std::string file_name_;
  std::unique_ptr<CStream> data_;
  bool preload_ = true;
  int32_t effects_ = 0;
  double volume_ = 1;
  double pan_ = 0;
  int32_t sample_ = -1;
  std::string temp_file_name_;
};

}  // namespace qv
