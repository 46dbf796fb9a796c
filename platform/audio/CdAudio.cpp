/*
 * Plays audio CDs on text commands in the manner of MCI strings. SendCdCommand hands each command
 * to one shared CdDevice, which keeps the mode, position and time format and answers in text,
 * empty when a command has no answer or is not accepted. The device asks Disc for tracks and
 * sectors; Play wraps a range of sectors in a CdStream, from which the Performance's mixer pulls
 * samples. The end of playback is not signalled: CurrentMode finds it out when a later command
 * asks. A stream is handed to the mixer only after SetCdPerformance has given a Performance.
 */
#include "platform/audio/CdAudio.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <vector>

#include "platform/audio/CueSheet.h"
#include "platform/audio/Performance.h"
#include "platform/modules/cd/CdModule.h"

namespace platform::audio {

namespace {

// 588 frames times 75 sectors a second make the CD rate of 44100 frames a second.
constexpr int32_t kFramesPerSector = 588;  // stereo 16-bit frames of a raw sector
constexpr int32_t kSectorsPerSecond = 75;

bool IsCueSheet(const std::string& name) {
  // The length test keeps the pointer from starting before the text; the ending matches in either
  // case.
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".cue") == 0;
}

// The open disc: a cue sheet read here, or a drive or another image through the CD
// module (libcdio), loaded when such a disc is first opened. Reads are shared between
// the command thread and the mixer, so they go through one lock.
class Disc {
 public:
  ~Disc() { Close(); }
  bool Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Opening an open disc succeeds and keeps it as it is.
    if (drive_ || sheet_) return true;
    const char* image = std::getenv("QV_CD_IMAGE");
    if (image && *image && IsCueSheet(image)) {
      // libcdio takes a sheet's data from the file named as the sheet with ".bin", not
      // from the files the sheet names: sheets are read here.
      auto sheet = std::make_unique<CueSheet>();
      // A sheet that fails to load is dropped and the open fails; the drive is not tried in its
      // place.
      if (sheet->Load(image)) sheet_ = std::move(sheet);
      return sheet_ != nullptr;
    }
    const RCdModule* module = LoadModule<RCdModule>(kCdModuleInfo);
    if (!module) return false;
    drive_ = module->open(image && *image ? image : nullptr);
    return drive_ != nullptr;
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    drive_.reset();
    sheet_.reset();
  }
  // True when a disc with at least one track is in.
  bool MediaPresent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return TracksLocked() > 0;
  }
  int32_t Tracks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return TracksLocked();
  }
  // Sector span of track t (1-based): [start, end).
  bool Span(int32_t t, int32_t& start, int32_t& end) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t n = TracksLocked();
    if (t < 1 || t > n) return false;
    if (sheet_) return sheet_->Span(t, start, end);
    return drive_->Span(t, start, end);
  }
  int32_t DiscEnd() {
    int32_t s = 0, e = 0;
    // Without tracks this asks for the span of track 0, which Span refuses, so the end is 0. The
    // lock is taken by Tracks and Span in turn, not here.
    return Span(Tracks(), s, e) ? e : 0;
  }
  int32_t DiscStart() {
    int32_t s = 0, e = 0;
    return Span(1, s, e) ? s : 0;
  }
  // The track holding the sector (the last track for a sector past the end).
  int32_t TrackAt(int32_t sector) {
    // Goes back from the last track to the first one that starts at or before the sector. With
    // tracks starting at 0, 1000 and 2500, sector 1200 is in track 2. A sector before the first
    // track counts as track 1; 0 means there are no tracks.
    const int32_t n = Tracks();
    for (int32_t t = n; t >= 1; --t) {
      int32_t s = 0, e = 0;
      if (Span(t, s, e) && sector >= s) return t;
    }
    return n > 0 ? 1 : 0;
  }
  bool Read(int32_t sector, int32_t count, int16_t* out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sheet_) return sheet_->Read(sector, count, out);
    return drive_ && drive_->Read(sector, count, out);
  }
  void Eject() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a real drive is ejected, and it is let go only when the eject worked; an image stays
    // open.
    if (drive_ && !std::getenv("QV_CD_IMAGE") && drive_->Eject()) drive_.reset();
  }

 private:
  // For callers that already hold mutex_: a std::mutex must not be locked twice by one thread, so
  // they cannot use Tracks.
  int32_t TracksLocked() {
    if (sheet_) return sheet_->Tracks();
    return drive_ ? drive_->Tracks() : 0;
  }
  std::mutex mutex_;
  std::unique_ptr<CdDrive> drive_;
  std::unique_ptr<CueSheet> sheet_;
};

// Sectors from..to of the disc, read as they play.
class CdStream : public StreamSource {
 public:
  CdStream(Disc& disc, int32_t from, int32_t to) : disc_(disc), from_(from), to_(to) {}
  // Adds to what is already in out, and returns fewer frames than asked once the range is used up.
  // Positions count stereo frames, while block_ holds single samples, two to a frame.
  int32_t RenderAdd(float* out, int32_t frames, float) override {
    int32_t done = 0;
    while (done < frames) {
      if (in_block_ >= static_cast<int32_t>(block_.size() / 2)) {
        // A block is always used up before the next is read, so played_ is a whole number of
        // sectors here: from 1000 with 4704 frames played gives 1000 + 8 = 1008.
        const int64_t next = from_ + played_.load() / kFramesPerSector;
        if (next >= to_) break;
        // At most 8 sectors are read at a time, about 107 ms of sound; the last block is cut at
        // to_.
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(to_ - next, 8));
        block_.assign(static_cast<size_t>(count * kFramesPerSector * 2), 0);
        // A failed read plays as silence, so the position still moves on and the stream still
        // comes to its end.
        if (!disc_.Read(static_cast<int32_t>(next), count, block_.data())) std::fill(block_.begin(), block_.end(), 0);
        in_block_ = 0;
      }
      // Takes what both sides allow: with 1024 frames wanted and 4600 of 4704 used, 104 go out now
      // and the next turn reads a block for the other 920.
      const int32_t n = std::min(frames - done, static_cast<int32_t>(block_.size() / 2) - in_block_);
      for (int32_t i = 0; i < n; ++i) {
        out[2 * (done + i)] += block_[static_cast<size_t>(2 * (in_block_ + i))] / 32768.0f;
        out[2 * (done + i) + 1] += block_[static_cast<size_t>(2 * (in_block_ + i) + 1)] / 32768.0f;
      }
      in_block_ += n;
      done += n;
      played_ += n;
    }
    return done;
  }
  // The sector now playing.
  int32_t Sector() const { return static_cast<int32_t>(from_ + played_.load() / kFramesPerSector); }

 private:
  // Borrowed: the disc must outlive the stream.
  Disc& disc_;
  int64_t from_, to_;
  std::vector<int16_t> block_;
  int32_t in_block_ = 0;
  // Atomic because the mixer advances it while the command thread reads it through Sector.
  std::atomic<int64_t> played_{0};
};

// Open stands for the drive's open door; whether the device has been opened is kept in open_.
enum class Mode { Stopped, Playing, Paused, Open };

std::string Two(int32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// The "cdaudio" device.
class CdDevice {
 public:
  // The order of the tests sets what works when: only open works on a closed device; status, info,
  // capability and set need no disc; the rest need a disc and a closed door. Words are compared in
  // lower case, and the second must be "cdaudio".
  std::string Command(const std::string& text) {
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
      std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
      w.push_back(word);
    }
    // "wait" and "notify" only say how to answer: every command here answers at once.
    w.erase(std::remove_if(w.begin(), w.end(), [](const std::string& x) { return x == "wait" || x == "notify"; }),
            w.end());
    if (w.size() < 2 || w[1] != "cdaudio") return {};
    const std::string& verb = w[0];
    if (verb == "open" && w.size() == 2) {
      if (!open_) open_ = disc_.Open();
      return {};
    }
    if (!open_) return {};
    if (verb == "close" && w.size() == 2) {
      // The stream is stopped before the disc it reads from is closed.
      Halt(Mode::Stopped);
      disc_.Close();
      open_ = false;
      return {};
    }
    if (verb == "status") return Status(w);
    if (verb == "info") return w.size() == 3 && w[2] == "product" ? "CD Audio" : std::string();
    if (verb == "capability") return Capability(w);
    if (verb == "set") return Set(w);
    if (!disc_.MediaPresent() || door_open_) return {};
    if (verb == "play") return Play(w);
    if (verb == "stop" && w.size() == 2) {
      Halt(Mode::Stopped);
      return {};
    }
    if (verb == "pause" && w.size() == 2) {
      // Pausing drops the stream but leaves position_ and end_, from which Play makes a new one to
      // go on.
      if (CurrentMode() == Mode::Playing) Halt(Mode::Paused);
      return {};
    }
    if (verb == "seek" && w.size() == 4 && w[2] == "to") {
      int32_t sector = 0;
      if (!ParsePosition(w[3], sector)) return {};
      Halt(Mode::Stopped);
      // Set after Halt, which would otherwise overwrite it with the sector that was playing.
      position_ = sector;
      return {};
    }
    return {};
  }

  bool IsOpen() const { return open_; }

  void SetPerformance(Performance* performance) {
    // The stream is stopped on the old performance and the old path released before the pointer
    // changes. The performance is borrowed, so it has to live until another, or null, is set here.
    Halt(Mode::Stopped);
    path_.reset();
    performance_ = performance;
    if (performance_) path_ = performance_->CreateDevicePath();
  }

 private:
  bool Present() { return disc_.MediaPresent() && !door_open_; }

  // Brings position_ and mode_ up to date from the stream, so code about to use either calls this
  // first, sometimes for that effect alone. A stream that the performance no longer plays has run
  // out: the position becomes the end of its range.
  Mode CurrentMode() {
    if (door_open_) return Mode::Open;
    if (mode_ == Mode::Playing && stream_ && performance_) {
      position_ = stream_->Sector();
      if (!performance_->IsStreamPlaying(*stream_)) {
        mode_ = Mode::Stopped;
        position_ = end_;
        stream_.reset();
      }
    }
    return mode_;
  }

  void Halt(Mode mode) {
    // Takes the position from the stream before the stream is dropped.
    CurrentMode();
    if (stream_ && performance_) performance_->StopStream(*stream_);
    stream_.reset();
    // An open door outlasts any stop; only "set cdaudio door closed" ends that mode.
    if (mode_ != Mode::Open) mode_ = mode;
  }

  std::string Status(const std::vector<std::string>& w) {
    // True when the words after "status cdaudio" are exactly these, with none left over.
    auto is = [&](std::initializer_list<const char*> words) {
      if (w.size() != words.size() + 2) return false;
      size_t i = 2;
      for (const char* x : words)
        if (w[i++] != x) return false;
      return true;
    };
    if (is({"media", "present"})) return Present() ? "true" : "false";
    if (is({"mode"})) {
      // The mode is answered ahead of the Present test below, so that an open door or a missing
      // disc gets an answer too.
      if (!disc_.MediaPresent() && !door_open_) return "not ready";
      switch (CurrentMode()) {
        case Mode::Playing: return "playing";
        case Mode::Paused: return "paused";
        case Mode::Open: return "open";
        case Mode::Stopped: return "stopped";
      }
    }
    if (!Present()) return {};
    if (is({"number", "of", "tracks"})) return std::to_string(disc_.Tracks());
    if (is({"position"})) {
      CurrentMode();
      // position_ begins at 0, which may lie before the first track, so the start of the disc is
      // the least reported.
      return FormatPosition(std::max(position_, disc_.DiscStart()));
    }
    if (is({"length"})) return FormatLength(disc_.DiscEnd() - disc_.DiscStart());
    if (w.size() == 5 && w[2] == "length" && w[3] == "track") {
      int32_t s = 0, e = 0;
      const int32_t t = std::atoi(w[4].c_str());
      if (w[4].find_first_not_of("0123456789") != std::string::npos || !disc_.Span(t, s, e)) return {};
      return FormatLength(e - s);
    }
    return {};
  }

  static std::string Capability(const std::vector<std::string>& w) {
    std::string item;
    for (size_t i = 2; i < w.size(); ++i) item += (i > 2 ? " " : "") + w[i];
    if (item == "can eject" || item == "can play" || item == "has audio") return "true";
    if (item == "can record" || item == "can save" || item == "compound device" || item == "has video" ||
        item == "uses files")
      return "false";
    if (item == "device type") return "cdaudio";
    return {};
  }

  std::string Set(const std::vector<std::string>& w) {
    if (w.size() == 5 && w[2] == "time" && w[3] == "format") {
      if (w[4] == "tmsf") tmsf_ = true;
      else if (w[4] == "ms" || w[4] == "milliseconds") tmsf_ = false;
      return {};
    }
    if (w.size() == 4 && w[2] == "door" && (w[3] == "open" || w[3] == "closed")) {
      if (w[3] == "open") {
        // Halt comes before Mode::Open is set, as it does not change the mode once that is Open.
        Halt(Mode::Stopped);
        disc_.Eject();
        door_open_ = true;
        mode_ = Mode::Open;
      } else {
        door_open_ = false;
        mode_ = Mode::Stopped;
        position_ = disc_.DiscStart();
      }
    }
    return {};
  }

  std::string Play(const std::vector<std::string>& w) {
    // -1 marks a bound that was not given. The bounds are read in pairs, and a bad one ends the
    // command before the current playback is touched.
    int32_t from = -1, to = -1;
    for (size_t i = 2; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) return {};
      int32_t* target = w[i] == "from" ? &from : w[i] == "to" ? &to : nullptr;
      if (!target || !ParsePosition(w[i + 1], *target)) return {};
    }
    const int32_t disc_end = disc_.DiscEnd();
    CurrentMode();
    // Without "from", play goes on where the position is; at the end of the disc it starts over.
    if (from < 0) from = position_ >= disc_.DiscStart() && position_ < disc_end ? position_ : disc_.DiscStart();
    // Without "to", a paused range keeps its end: 1000 to 5000 paused at 3000 goes on from 3000 to
    // 5000. In other cases play runs to the end of the disc.
    if (to < 0) to = from < end_ && mode_ == Mode::Paused ? end_ : disc_end;
    to = std::min(to, disc_end);
    // An empty or backward range is ignored, and whatever was playing plays on.
    if (from >= to) return {};
    // Halt writes position_ and mode_, so the new values have to follow it.
    Halt(Mode::Stopped);
    position_ = from;
    end_ = to;
    mode_ = Mode::Playing;
    stream_ = std::make_shared<CdStream>(disc_, from, to);
    if (performance_ && path_) performance_->PlayStream(stream_, *path_);
    return {};
  }

  // A position in the current time format: tmsf "t[:m[:s[:f]]]" (minutes, seconds and
  // frames within track t), or milliseconds from the start of the disc.
  bool ParsePosition(const std::string& text, int32_t& sector) {
    std::vector<int32_t> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ':')) {
      // Nine digits at most keep every part within int32_t. An empty part, as in "1::2", or a sign
      // is refused.
      if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return false;
      parts.push_back(std::atoi(part.c_str()));
    }
    if (parts.empty()) return false;
    if (!tmsf_) {
      if (parts.size() != 1) return false;
      // 2000 ms are 150 sectors. The product is taken in 64 bits because a nine-digit number times
      // 75 does not fit in 32.
      sector = disc_.DiscStart() + static_cast<int32_t>(int64_t{parts[0]} * kSectorsPerSecond / 1000);
      return true;
    }
    if (parts.size() > 4) return false;
    parts.resize(4, 0);
    int32_t s = 0, e = 0;
    if (!disc_.Span(parts[0], s, e)) return false;
    // "2:1:30:10" is (60 + 30) * 75 + 10 = 6760 sectors into track 2. Parts left out count as 0,
    // and none is held to its usual range: "2:0:90:10" names the same sector.
    sector = s + static_cast<int32_t>((int64_t{parts[1]} * 60 + parts[2]) * kSectorsPerSecond + parts[3]);
    return true;
  }

  std::string FormatPosition(int32_t sector) {
    if (!tmsf_) return std::to_string(int64_t{sector - disc_.DiscStart()} * 1000 / kSectorsPerSecond);
    const int32_t t = disc_.TrackAt(sector);
    int32_t s = 0, e = 0;
    disc_.Span(t, s, e);
    // 6760 sectors into track 2 come out as "02:01:30:10", the reverse of ParsePosition; a sector
    // before the track's start counts as its start.
    const int32_t in_track = std::max(sector - s, 0);
    const int32_t seconds = in_track / kSectorsPerSecond;
    return Two(t) + ":" + Two(seconds / 60) + ":" + Two(seconds % 60) + ":" + Two(in_track % kSectorsPerSecond);
  }

  std::string FormatLength(int32_t sectors) {
    if (!tmsf_) return std::to_string(int64_t{sectors} * 1000 / kSectorsPerSecond);
    // 15000 sectors are 200 seconds, so "03:20:00"; a length has no track part.
    const int32_t seconds = sectors / kSectorsPerSecond;
    return Two(seconds / 60) + ":" + Two(seconds % 60) + ":" + Two(sectors % kSectorsPerSecond);
  }

  // Declared ahead of stream_ so that it is destroyed after it, as the stream refers to the disc.
  Disc disc_;
  bool open_ = false;
  bool tmsf_ = true;
  bool door_open_ = false;
  Mode mode_ = Mode::Stopped;
  // Sectors counted on the disc, not within a track. During play position_ is only as fresh as the
  // last CurrentMode call; end_ is the first sector past the last range played.
  int32_t position_ = 0, end_ = 0;
  std::shared_ptr<CdStream> stream_;
  Performance* performance_ = nullptr;
  std::unique_ptr<AudioPath> path_;
};

// Made on first use and shared by the functions below. Its fields have no lock of their own, so
// calls must come from one thread at a time.
CdDevice& Device() {
  static CdDevice device;
  return device;
}

}  // namespace

void SetCdPerformance(Performance* performance) { Device().SetPerformance(performance); }

std::string SendCdCommand(const std::string& command) { return Device().Command(command); }

bool CdDeviceOpen() { return Device().IsOpen(); }

}  // namespace platform::audio
