/*
 * Carries out text commands on media devices and answers each with a short text, empty when the
 * command is refused or has nothing to tell. SendMediaCommand hands the text to the one Devices
 * object, which splits it into words, handles sysinfo, open and close for files itself, passes the
 * CD device's commands on, and gives the rest to the FileDevice named by the second word. A
 * FileDevice drives its own MediaPlayer and keeps a mode and a position beside it. No callback
 * reports the end of playback, so that state is brought up to date when a command asks for it.
 */
#include "platform/audio/MediaCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/audio/CdAudio.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/Performance.h"
#include "platform/os/FileSystem.h"

namespace platform::audio {

namespace {

// The device types there are, in the order sysinfo names them.
const char* const kTypes[] = {"cdaudio", "mpegvideo", "sequencer", "waveaudio"};

// The unsigned char parameter matters: std::tolower is undefined for the negative values that a
// plain char above 127 may have.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool IsType(const std::string& t) { return std::find(std::begin(kTypes), std::end(kTypes), t) != std::end(kTypes); }

// A command's words: runs of characters between blanks, a double-quoted run as one word
// (without its quotes), in their own letter case; "wait" and "notify" left out.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::string word;
    // A quote counts at the start of a word only. Without a closing quote the word runs to the end
    // of the text, and i then lies one past the size, which ends the loop.
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      const size_t end = close == std::string::npos ? text.size() : close;
      word = text.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) word += text[i++];
    }
    const std::string low = Lower(word);
    if (low != "wait" && low != "notify") words.push_back(word);
  }
  return words;
}

// A position or length in milliseconds: decimal digits only, at most nine.
bool ParseMs(const std::string& text, int64_t& ms) {
  // Nine digits keep the value at 999999999 or less, so atoll cannot overflow. Signs, blanks and
  // an empty word are refused, and ms then keeps its old value.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  ms = std::atoll(text.c_str());
  return true;
}

std::string TypeOfFile(const std::string& file) {
  const std::string low = Lower(file);
  auto ends = [&](const char* x) {
    const std::string e = x;
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the extension.
    return low.size() >= e.size() && low.compare(low.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".wav")) return "waveaudio";
  if (ends(".mid") || ends(".midi") || ends(".rmi")) return "sequencer";
  return "mpegvideo";
}

// Whether the device type plays a file of this kind.
bool TypeTakes(const std::string& type, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> head(64);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than 64 bytes ends the read early, so the buffer is cut to what arrived and
  // detection sees no padding zeros.
  head.resize(static_cast<size_t>(in.gcount()));
  const SoundFormat format = DetectSoundFormat(head.data(), head.size());
  if (type == "waveaudio") return format == SoundFormat::Sampled;
  if (type == "sequencer") return format == SoundFormat::Midi;
  // What is left is mpegvideo, which takes whatever format is recognised, MIDI and sampled sound
  // included.
  return format != SoundFormat::Unknown;
}

enum class Mode { Stopped, Playing, Paused };

// One opened sound file.
class FileDevice {
 public:
  FileDevice(Performance* performance, std::string type, std::string file, std::string alias, int id)
      : type(std::move(type)), file(std::move(file)), alias(std::move(alias)), id(id), player_(performance) {}

  const std::string type, file, alias;  // alias in lower case
  const int id;

  // The length is read once here, and the range checks of play and seek rely on it, so a device
  // must be opened before it gets commands.
  bool Open(const std::string& path) {
    player_.SetFileName(path);
    if (!player_.Open()) return false;
    length_ = player_.PlayingLengthMs();
    return true;
  }
  void Close() { player_.Close(); }

  // w: the command's words in lower case, w[1] the device's name.
  std::string Command(const std::vector<std::string>& w) {
    // Devices::Command has checked that there are at least two words, so w[0] and w[1] exist.
    const std::string& verb = w[0];
    if (verb == "play") return Play(w);
    if (verb == "status") return Status(w);
    // Milliseconds is the one time format there is, so setting it changes nothing, and
    // any other setting is refused: both answer nothing.
    if (verb == "set") return {};
    if (verb == "info") return w.size() == 3 && w[2] == "file" ? file : std::string();
    if (w.size() == 2 && verb == "stop") {
      Halt();
      return {};
    }
    if (w.size() == 2 && verb == "pause") {
      if (Current() == Mode::Playing) {
        player_.SetPaused(true);
        mode_ = Mode::Paused;
      }
      return {};
    }
    if (w.size() == 2 && verb == "resume") {
      if (Current() == Mode::Paused) {
        player_.SetPaused(false);
        mode_ = Mode::Playing;
      }
      return {};
    }
    // With a length of 5000, "seek a to 6000" is refused, and so is "seek a to 2000" for a song. A
    // refusal returns before Halt, so what is playing goes on.
    if (w.size() == 4 && verb == "seek" && w[2] == "to") {
      int64_t at = 0;
      if (w[3] == "start") at = 0;
      else if (w[3] == "end") at = length_;
      else if (!ParseMs(w[3], at) || at > length_ || (player_.IsMidi() && at != 0 && at != length_)) return {};
      // Halt writes the current place into position_, so the new position has to be stored after
      // it.
      Halt();
      position_ = at;
      return {};
    }
    return {};
  }

 private:
  // The mode now, and the position with it: a file that played to its end is stopped
  // there.
  Mode Current() {
    // While stopped, position_ is where the last seek, stop or end of playback left it, and the
    // player is not asked.
    if (mode_ == Mode::Stopped) return mode_;
    const int64_t at = player_.PositionMs();
    if (at >= 0) {
      position_ = std::min(at, length_);
    } else {
      // A negative position means that the player no longer plays. After "play a from 1000 to
      // 3000" has run out, the device is stopped at 3000, not at the file's end.
      mode_ = Mode::Stopped;
      position_ = end_;
    }
    return mode_;
  }

  // Current must run before Stop: once stopped, the player reports -1, and Current would then take
  // the range as played out and move position_ to end_.
  void Halt() {
    Current();
    player_.Stop();
    mode_ = Mode::Stopped;
  }

  std::string Play(const std::vector<std::string>& w) {
    int64_t from = -1, to = -1;
    bool repeat = false;
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] == "repeat" && type == "mpegvideo") {
        repeat = true;
        continue;
      }
      // Each remaining word must be "from" or "to" followed by a number. The -1 in both variables
      // marks a bound that was not given.
      if (i + 1 >= w.size()) return {};
      int64_t* target = w[i] == "from" ? &from : w[i] == "to" ? &to : nullptr;
      if (!target || !ParseMs(w[i + 1], *target)) return {};
      ++i;
    }
    if (from > length_ || to > length_) return {};
    const Mode mode = Current();
    // A bare "play" on a paused device resumes it and keeps the old end_. With a bound or "repeat"
    // it starts a new range instead.
    if (mode == Mode::Paused && from < 0 && to < 0 && !repeat) {
      player_.SetPaused(false);
      mode_ = Mode::Playing;
      return {};
    }
    if (player_.IsMidi()) {
      // A song starts at its beginning: a "from" inside it is refused, and without one
      // a song stopped inside starts over.
      if (from > 0 && from != length_) return {};
      // A song that stands at its end stays there, so a plain "play" gives from equal to to and
      // starts nothing until a seek to the start or "from 0".
      if (from < 0) from = position_ == length_ ? length_ : 0;
    }
    // Sampled sound goes on from where it stands: stopped at 2000 of 5000, a plain "play" covers
    // 2000 to 5000.
    if (from < 0) from = position_;
    if (to < 0) to = length_;
    if (from > to) return {};
    Halt();
    position_ = from;
    // An empty range just moves the position, after Halt has stopped what was playing.
    if (from == to && !repeat) return {};
    player_.PlayRange(from, to, repeat);
    mode_ = Mode::Playing;
    // Current needs this value to place the device when the range has run out.
    end_ = to;
    return {};
  }

  std::string Status(const std::vector<std::string>& w) {
    std::string item;
    // Joining the words with single blanks lets items of several words, such as "time format",
    // match however they were spaced.
    for (size_t i = 2; i < w.size(); ++i) item += (i > 2 ? " " : "") + w[i];
    if (item == "mode") {
      switch (Current()) {
        case Mode::Playing: return "playing";
        case Mode::Paused: return "paused";
        case Mode::Stopped: return "stopped";
      }
    }
    if (item == "length") return std::to_string(length_);
    if (item == "position") {
      // Called for its side effect: it refreshes position_ while the file plays.
      Current();
      return std::to_string(position_);
    }
    if (item == "ready" || item == "media present") return "true";
    if (item == "time format") return "milliseconds";
    if (item == "number of tracks" || item == "current track") return "1";
    return {};
  }

  MediaPlayer player_;
  Mode mode_ = Mode::Stopped;
  // All in milliseconds. position_ is out of date during playback until Current runs, and end_ has
  // a meaning only once Play has started a range.
  int64_t length_ = 0, position_ = 0, end_ = 0;
};

// The open devices and the ids they were given.
class Devices {
 public:
  // The files are closed before the pointer changes because their players stop through the old
  // performance, which must therefore still exist during this call.
  void SetPerformance(Performance* performance) {
    CloseFiles();
    performance_ = performance;
    SetCdPerformance(performance);
  }

  std::string Command(const std::string& text) {
    const std::vector<std::string> raw = Words(text);
    if (raw.empty()) return {};
    std::vector<std::string> w;
    for (const std::string& x : raw) w.push_back(Lower(x));
    const std::string& verb = w[0];
    // This comes before the CD test, since "sysinfo cdaudio quantity" also has "cdaudio" as its
    // second word.
    if (verb == "sysinfo") return Sysinfo(w);
    if (w.size() < 2) return {};
    // The CD code gets the original text, not the split words, so "wait" and "notify" are still in
    // it.
    if (w[1] == "cdaudio") return Cd(text, verb);
    if (verb == "open") return Open(raw, w);
    if (verb == "close" && w.size() == 2 && w[1] == "all") {
      CloseFiles();
      if (CdDeviceOpen()) SendCdCommand("close cdaudio");
      cd_id_ = 0;
      return {};
    }
    auto it = Find(w[1]);
    if (it == files_.end()) return {};
    if (verb == "close" && w.size() == 2) {
      (*it)->Close();
      files_.erase(it);
      return {};
    }
    return (*it)->Command(w);
  }

 private:
  using FileList = std::vector<std::unique_ptr<FileDevice>>;

  // Names are stored in lower case and compared exactly, so the argument must be in lower case
  // too.
  FileList::iterator Find(const std::string& alias) {
    return std::find_if(files_.begin(), files_.end(), [&](const auto& d) { return d->alias == alias; });
  }

  void CloseFiles() {
    for (auto& d : files_) d->Close();
    files_.clear();
  }

  // Files and the CD device share one numbering. With ids 1 and 3 taken the answer is 2, and the
  // id of a closed device is given out again.
  int FreeId() const {
    for (int id = 1;; ++id) {
      bool used = id == cd_id_;
      for (const auto& d : files_) used = used || d->id == id;
      if (!used) return id;
    }
  }

  std::string Cd(const std::string& text, const std::string& verb) {
    const bool was_open = CdDeviceOpen();
    if (!was_open && (verb == "status" || verb == "info" || verb == "capability")) {
      // This brief opening leaves cd_id_ at 0, so the device takes no id and is closed again after
      // its reply has been fetched.
      SendCdCommand("open cdaudio");
      if (!CdDeviceOpen()) return {};
      std::string reply = SendCdCommand(text);
      SendCdCommand("close cdaudio");
      return reply;
    }
    std::string reply = SendCdCommand(text);
    // Comparing the state before and after the command finds an opening or closing whatever its
    // wording was. An opening answers with an id from the shared numbering in place of the CD
    // code's own reply.
    if (!was_open && CdDeviceOpen()) {
      cd_id_ = FreeId();
      return std::to_string(cd_id_);
    }
    if (was_open && !CdDeviceOpen()) cd_id_ = 0;
    return reply;
  }

  // open FILE [type TYPE] [alias NAME] [shareable], or open TYPE!FILE ...
  std::string Open(const std::vector<std::string>& raw, const std::vector<std::string>& w) {
    // The file name comes from raw to keep its letter case for the file system and for "info"; the
    // options are read from the lower-case words.
    std::string file = raw[1], type, alias;
    const size_t bang = file.find('!');
    if (bang != std::string::npos) {
      type = Lower(file.substr(0, bang));
      file = file.substr(bang + 1);
    }
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] == "shareable") continue;
      if (i + 1 >= w.size()) return {};
      // A type or alias that is already set is not replaced: a second one, or a "type" after a
      // "TYPE!" prefix, refuses the whole command.
      if (w[i] == "type" && type.empty()) type = w[i + 1];
      else if (w[i] == "alias" && alias.empty()) alias = w[i + 1];
      else return {};
      ++i;
    }
    if (type.empty()) type = TypeOfFile(file);
    if (alias.empty()) alias = Lower(file);
    // "all" and "cdaudio" are refused as names because commands give these words a meaning of
    // their own before names are looked up.
    if (!performance_ || type == "cdaudio" || !IsType(type) || file.empty() || alias == "all" ||
        alias == "cdaudio" || Find(alias) != files_.end())
      return {};
    const std::string path = TranslatePath(file);
    if (!TypeTakes(type, path)) return {};
    // The id counts as taken once the device is in files_, so a failed Open leaves it free.
    auto device = std::make_unique<FileDevice>(performance_, type, file, alias, FreeId());
    if (!device->Open(path)) return {};
    // Copied out first, because device is null after the move.
    const int id = device->id;
    files_.push_back(std::move(device));
    return std::to_string(id);
  }

  // The open devices' names, and their types, in the order of their ids.
  std::vector<std::pair<int, std::pair<std::string, std::string>>> OpenDevices() const {
    std::vector<std::pair<int, std::pair<std::string, std::string>>> list;
    // Both tests are needed: the CD device may be open without an id from here, or may have closed
    // since it got one.
    if (cd_id_ && CdDeviceOpen()) list.push_back({cd_id_, {"cdaudio", "cdaudio"}});
    for (const auto& d : files_) list.push_back({d->id, {d->alias, d->type}});
    std::sort(list.begin(), list.end());
    return list;
  }

  std::string Sysinfo(const std::vector<std::string>& w) {
    if (w.size() == 3 && w[2] == "installname") {
      if (w[1] == "cdaudio" && CdDeviceOpen()) return "cdaudio";
      auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& d) { return d->alias == w[1]; });
      return it != files_.end() ? (*it)->type : std::string();
    }
    if (w.size() < 3 || (w[1] != "all" && !IsType(w[1]))) return {};
    const bool all = w[1] == "all";
    size_t n = 3;
    int64_t index = 0;
    if (w[2] == "name") {
      if (w.size() < 4 || !ParseMs(w[3], index) || index < 1) return {};
      n = 4;
    } else if (w[2] != "quantity") {
      return {};
    }
    // n is the number of words before an optional "open". In "sysinfo all name 2 open" n is 4 and
    // w[4] is "open"; other extra words are refused.
    const bool open = w.size() == n + 1 && w[n] == "open";
    if (w.size() != n + (open ? 1 : 0)) return {};
    std::vector<std::string> names;
    if (open) {
      for (const auto& [id, d] : OpenDevices())
        if (all || d.second == w[1]) names.push_back(d.first);
    } else if (all) {
      names.assign(std::begin(kTypes), std::end(kTypes));
    } else {
      // Without "open" a type stands for itself, so its quantity is 1, while "all" gives the four
      // known types.
      names.push_back(w[1]);
    }
    if (w[2] == "quantity") return std::to_string(names.size());
    // N counts from 1: "sysinfo all name 2" answers "mpegvideo", and a number past the end answers
    // nothing.
    return static_cast<size_t>(index) <= names.size() ? names[static_cast<size_t>(index - 1)] : std::string();
  }

  // Not owned. While it is null, Open refuses files.
  Performance* performance_ = nullptr;
  FileList files_;
  int cd_id_ = 0;
};

Devices& TheDevices() {
  static Devices devices;
  return devices;
}

}  // namespace

void SetMediaPerformance(Performance* performance) { TheDevices().SetPerformance(performance); }

std::string SendMediaCommand(const std::string& command, size_t max_reply) {
  std::string reply = TheDevices().Command(command);
  // The cut comes after the command has run, so a max_reply of 0 still has the command's effect.
  if (reply.size() > max_reply) reply.resize(max_reply);
  return reply;
}

}  // namespace platform::audio
