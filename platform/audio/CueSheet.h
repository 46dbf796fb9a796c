// A CD image described by a CUE sheet, read without any drive: the tracks of the sheet
// as spans of raw sectors (2352 bytes: 588 stereo frames of 16-bit samples) in the
// files it names, the files laid end to end in the order of the sheet. A file's name
// is taken as the sheet gives it, relative to the sheet's own folder, so an image
// whose data file is named otherwise than the sheet, or whose tracks lie in files of
// their own, reads as one disc.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace platform::audio {

class CueSheet {
 public:
  // False (and nothing kept) when the sheet cannot be read, names a file that is not
  // there or is not raw sector data (BINARY), holds no track, gives a track without
  // its INDEX 01 or places one outside its file or before the track above it.
  bool Load(const std::string& path);

  int32_t Tracks() const { return static_cast<int32_t>(tracks_.size()); }
  // The sectors [start, end) of track t (from 1) on the disc; false for no such track.
  bool Span(int32_t t, int32_t& start, int32_t& end) const;
  bool IsAudio(int32_t t) const;
  // count sectors from sector on, 1176 samples each, into out; false when any lies
  // past the disc's end or cannot be read. The file read last stays open for the next
  // read, since a playing disc is read a few sectors at a time.
  bool Read(int32_t sector, int32_t count, int16_t* out);

 private:
  struct File {
    std::string path;
    int32_t first = 0;    // disc sector of the file's first sector
    int32_t sectors = 0;  // whole sectors in it
  };
  struct Track {
    int32_t start = 0, end = 0;
    bool audio = true;
  };
  std::vector<File> files_;
  std::vector<Track> tracks_;
  std::ifstream in_;
  const File* open_ = nullptr;  // the file in_ holds open
};

}  // namespace platform::audio
