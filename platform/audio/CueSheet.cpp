/*
 * Turns the text of a CUE sheet into sector spans on one continuous disc and fetches raw samples
 * from the data files by disc sector. Load gathers files and tracks in local lists and hands them
 * to the members only after the last check, so a failed call leaves an empty disc. Span, IsAudio
 * and Read work from those lists. Read keeps one stream open between calls along with a pointer
 * into files_, which is why Load drops both before it replaces the list.
 */
#include "platform/audio/CueSheet.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform::audio {

namespace {

constexpr int32_t kSectorBytes = 2352;
constexpr int32_t kMaxTracks = 99;
constexpr std::streamsize kMaxSheetBytes = 1 << 20;  // a sheet is a few lines of text

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The words of one line; a word in double quotes may hold blanks.
std::vector<std::string> Words(const std::string& line) {
  // An empty quoted word still counts, so the words after it keep their places. A quote without
  // its partner takes the rest of the line. The carriage return of a CRLF line counts as a blank.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      const size_t end = close == std::string::npos ? line.size() : close;
      word = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    words.push_back(word);
  }
  return words;
}

// "mm:ss:ff" (75 frames a second) as sectors; -1 when it is no such time.
int32_t Sectors(const std::string& text) {
  // 00:02:00 gives (0 * 60 + 2) * 75 + 0 = 150. The third part runs to the end of the text, so a
  // further colon fails the digit test. Four digits at most keep stoi and the sum far inside 32
  // bits.
  int32_t parts[3] = {0, 0, 0};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? text.find(':', at) : text.size();
    if (end == std::string::npos || end == at || end - at > 4) return -1;
    for (size_t k = at; k < end; ++k)
      if (!std::isdigit(static_cast<unsigned char>(text[k]))) return -1;
    parts[i] = std::stoi(text.substr(at, end - at));
    at = end + 1;
  }
  if (parts[1] > 59 || parts[2] > 74) return -1;
  return (parts[0] * 60 + parts[1]) * 75 + parts[2];
}

}  // namespace

bool CueSheet::Load(const std::string& path) {
  files_.clear();
  tracks_.clear();
  in_ = std::ifstream();
  open_ = nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One byte above the limit is asked for, so a sheet of exactly the limit can be told from a
  // longer one.
  std::string text(kMaxSheetBytes + 1, '\0');
  in.read(text.data(), kMaxSheetBytes + 1);
  if (in.gcount() > kMaxSheetBytes) return false;
  text.resize(static_cast<size_t>(in.gcount()));

  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A track's end depends on the next one, so tracks wait here until the whole sheet is read.
  struct Pending {
    size_t file;
    bool audio;
    int32_t index = -1;  // INDEX 01 within the file
  };
  std::vector<File> files;
  std::vector<Pending> pending;
  int64_t disc_sectors = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    const std::string command = Upper(w[0]);
    if (command == "FILE") {
      if (w.size() < 3 || w[1].empty() || Upper(w[2]) != "BINARY") return false;
      std::filesystem::path name(w[1]);
      if (name.is_relative()) name = folder / name;
      std::error_code error;
      if (!std::filesystem::is_regular_file(name, error)) return false;
      const uintmax_t bytes = std::filesystem::file_size(name, error);
      if (error) return false;
      const int64_t sectors = static_cast<int64_t>(bytes / kSectorBytes);
      if (disc_sectors + sectors > INT32_MAX / 2) return false;
      files.push_back({name.string(), static_cast<int32_t>(disc_sectors), static_cast<int32_t>(sectors)});
      disc_sectors += sectors;
    } else if (command == "TRACK") {
      if (files.empty() || w.size() < 3 || pending.size() >= kMaxTracks) return false;
      pending.push_back({files.size() - 1, Upper(w[2]) == "AUDIO"});
    } else if (command == "INDEX") {
      if (pending.empty() || w.size() < 3) return false;
      if (w[1] != "01" && w[1] != "1") continue;  // the pregap's index and later ones
      const int32_t at = Sectors(w[2]);
      if (at < 0 || at >= files.back().sectors) return false;
      // A track may start in the file after the one its pregap lies in.
      pending.back().file = files.size() - 1;
      pending.back().index = at;
    }
    // Every other line (REM, TITLE, PERFORMER, PREGAP, FLAGS...) says nothing of where
    // the sound lies.
  }
  if (pending.empty()) return false;
  std::vector<Track> tracks;
  for (size_t i = 0; i < pending.size(); ++i) {
    const Pending& p = pending[i];
    if (p.index < 0) return false;
    const File& f = files[p.file];
    Track t;
    t.start = f.first + p.index;
    t.end = f.first + f.sectors;
    t.audio = p.audio;
    // Tracks at 0 and 1500 in a file of 4000 sectors that begins at disc sector 10000 become
    // [10000, 11500) and [11500, 14000). A pregap therefore belongs to the track before it when
    // both lie in one file.
    if (i + 1 < pending.size() && pending[i + 1].file == p.file) {
      // Starts must rise strictly; this also catches a next track whose index is still -1.
      if (pending[i + 1].index <= p.index) return false;
      t.end = f.first + pending[i + 1].index;
    }
    tracks.push_back(t);
  }
  files_ = std::move(files);
  tracks_ = std::move(tracks);
  return true;
}

bool CueSheet::Span(int32_t t, int32_t& start, int32_t& end) const {
  if (t < 1 || t > Tracks()) return false;
  start = tracks_[static_cast<size_t>(t - 1)].start;
  end = tracks_[static_cast<size_t>(t - 1)].end;
  return true;
}

bool CueSheet::IsAudio(int32_t t) const { return t >= 1 && t <= Tracks() && tracks_[static_cast<size_t>(t - 1)].audio; }

bool CueSheet::Read(int32_t sector, int32_t count, int16_t* out) {
  if (sector < 0 || count < 0) return false;
  std::vector<unsigned char> bytes(kSectorBytes);
  for (int32_t s = sector; s < sector + count; ++s) {
    const auto file = std::find_if(files_.begin(), files_.end(),
                                   [&](const File& f) { return s >= f.first && s < f.first + f.sectors; });
    if (file == files_.end()) return false;
    // A new stream tests as good, so the null open_ forces the first opening. After a failed read
    // the stream tests false and is opened afresh.
    if (open_ != &*file || !in_) {
      in_ = std::ifstream(file->path, std::ios::binary);
      open_ = &*file;
    }
    // The cast comes before the product: sector 1000000 of a file lies at byte 2352000000, more
    // than a signed 32-bit value holds.
    in_.seekg(static_cast<std::streamoff>(s - file->first) * kSectorBytes);
    if (!in_.read(reinterpret_cast<char*>(bytes.data()), kSectorBytes)) return false;
    // The samples are stored low byte first, whatever this machine's order.
    int16_t* to = out + static_cast<ptrdiff_t>(s - sector) * (kSectorBytes / 2);
    for (int32_t i = 0; i < kSectorBytes / 2; ++i)
      to[i] = static_cast<int16_t>(bytes[static_cast<size_t>(2 * i)] | (bytes[static_cast<size_t>(2 * i + 1)] << 8));
  }
  return true;
}

}  // namespace platform::audio
