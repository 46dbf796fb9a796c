/*
 * Keeps a ranked score table for the current game in the user's registry and shows it in a modal
 * window. Each rank is one string value under a key ending in the game id, holding the score and
 * name as encoded text. Reads and writes go through ReadScoreEntry and WriteScoreEntry, so the
 * registry is the only copy of the table. Showing it first inserts the new score with an empty
 * name, then stores the typed name once the window is closed.
 */
#include "runner/windows/Run_Score.h"

#include <algorithm>

#include "platform/app/Dialog.h"
#include "platform/os/Registry.h"
#include "platform/ui/ScoreWindow.h"
#include "runner/model/Background_Main.h"
#include "runner/support/Run_Global.h"

namespace qv {

RScoreState ScoreState;

namespace {

// A letter's position is the half-byte it stands for, so the sixteen must stay distinct and in
// this order, or stored entries no longer decode.
constexpr char kAlphabet[] = "KQZMWPDTHXBRFJNV";
constexpr size_t kScoreBytes = 16;
constexpr size_t kDecodeLimit = 256;

std::string ScoreKey() { return "\\Software\\Quorvik\\Scores\\" + std::to_string(GameState.GameId); }
std::string RankValue(int32_t rank) { return "Rank" + std::to_string(rank); }

// The amount byte number `place` (from 1) is moved by.
uint8_t Offset(size_t place, int32_t game_id) {
  // The sum is cut to its low byte. For game id 1, place 1 gives 37 + 11 = 48.
  const uint32_t id = static_cast<uint32_t>(game_id);
  return static_cast<uint8_t>(place * 37 + (id & 0xFF) * 11 + ((id >> 8) & 0xFF) * 5 + ((id >> 16) & 0xFF) * 3 +
                              (id >> 24));
}

int AlphabetIndex(char c) {
  for (int i = 0; i < 16; ++i) {
    if (kAlphabet[i] == c) return i;
  }
  return -1;
}

TScoreForm& Form() {
  if (!ScoreState.ScoreForm) ScoreState.ScoreForm = std::make_unique<TScoreForm>();
  return *ScoreState.ScoreForm;
}

}  // namespace

// The score fills a fixed block of 16 bytes, lowest byte first, and the name follows. With score 5
// and game id 1 the first byte becomes 5 + 48 = 53, hex 35, written as "MP".
std::string EncodeScoreEntry(const std::string& name, int32_t score, int32_t game_id) {
  std::string plain(kScoreBytes, '\0');
  uint32_t rest = static_cast<uint32_t>(score);  // negative scores keep their 32 bits
  for (size_t i = 0; i < kScoreBytes; ++i) {
    plain[i] = static_cast<char>(rest % 256);
    rest /= 256;
  }
  plain += name.substr(0, kScoreNameLimit);
  std::string text;
  text.reserve(plain.size() * 2);
  for (size_t i = 0; i < plain.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(static_cast<uint8_t>(plain[i]) + Offset(i + 1, game_id));
    text += kAlphabet[b >> 4];
    text += kAlphabet[b & 0xF];
  }
  return text;
}

// On false, name and score are left as they were.
bool DecodeScoreEntry(const std::string& text, int32_t game_id, std::string& name, int32_t& score) {
  if (text.size() % 2 != 0 || text.size() < kScoreBytes * 2) return false;
  // Text beyond 256 bytes is ignored, which leaves at most 240 for the name.
  const size_t count = std::min(text.size() / 2, kDecodeLimit);
  std::string plain;
  for (size_t i = 0; i < count; ++i) {
    const int high = AlphabetIndex(text[2 * i]);
    const int low = AlphabetIndex(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // The cast to a byte wraps a negative difference, undoing the wrap of the addition in
    // EncodeScoreEntry.
    plain += static_cast<char>(static_cast<uint8_t>((high << 4 | low) - Offset(i + 1, game_id)));
  }
  uint32_t value = 0;
  // Runs from the highest byte down; the unsigned value keeps only the last four bytes taken in,
  // which are the score's 32 bits.
  for (size_t i = kScoreBytes; i-- > 0;) value = value * 256 + static_cast<uint8_t>(plain[i]);
  score = static_cast<int32_t>(value);
  name = plain.substr(kScoreBytes);
  return true;
}

void ReadScoreEntry(int32_t rank, std::string& name, int32_t& score) {
  // Set first, so a missing or undecodable entry reads as the nobody name with score 0.
  name = ScoreState.HighscoreSettings.NobodyName;
  score = 0;
  std::string text;
  if (!platform::RegistryReadString(platform::RegistryRoot::CurrentUser, ScoreKey(), RankValue(rank), text)) return;
  std::string stored;
  int32_t value = 0;
  if (!DecodeScoreEntry(text, GameState.GameId, stored, value)) return;
  name = stored;
  score = value;
}

void WriteScoreEntry(int32_t rank, const std::string& name, int32_t score) {
  platform::RegistryWriteString(platform::RegistryRoot::CurrentUser, ScoreKey(), RankValue(rank),
                                EncodeScoreEntry(name, score, GameState.GameId));
}

int32_t GetHighscoreValue(int32_t rank) {
  std::string name;
  int32_t score = 0;
  ReadScoreEntry(rank, name, score);
  return score;
}

std::string GetHighscoreName(int32_t rank) {
  std::string name;
  int32_t score = 0;
  ReadScoreEntry(rank, name, score);
  return name;
}

void ClearHighscore() {
  for (int32_t rank = 1; rank <= HIGHSCORE_RANKS; ++rank) WriteScoreEntry(rank, ScoreState.HighscoreSettings.NobodyName, 0);
}

int32_t AddHighscore(const std::string& name, int32_t score) {
  int32_t taken = -1;
  for (int32_t rank = 1; rank <= HIGHSCORE_RANKS && taken < 0; ++rank) {
    // Strictly less: a tie ranks below the older entry, and a score of 0 or less never displaces
    // an unused rank.
    if (GetHighscoreValue(rank) < score) taken = rank;
  }
  if (taken < 0) return -1;
  // Works from the bottom up so that each entry is read before it is overwritten; the last rank's
  // old entry drops out.
  for (int32_t rank = HIGHSCORE_RANKS - 1; rank >= taken; --rank) {
    std::string moved;
    int32_t value = 0;
    ReadScoreEntry(rank, moved, value);
    WriteScoreEntry(rank + 1, moved, value);
  }
  WriteScoreEntry(taken, name, score);
  return taken;
}

void ShowHighscore(int32_t score) {
  TScoreForm& f = Form();
  // Stored before the window is filled, so the table read below already contains the new score.
  // NewRank is -1 when it did not qualify.
  f.NewRank = AddHighscore("", score);
  f.TypedName.clear();
  f.SetBorderless(!ScoreState.HighscoreSettings.ShowBorder);
  bool shown = false;
  if (!platform::AutomationActive()) {
    const RHighscoreSettings& s = ScoreState.HighscoreSettings;
    platform::RScoreWindow window;
    window.caption = s.Caption;
    window.border = s.ShowBorder;
    window.back_color = static_cast<uint32_t>(s.BackColor);
    if (const CBackground* background = GetBackground(s.BackgroundIndex)) {
      const TBitmap32& image = background->GetImage();
      window.background.width = image.GetWidth();
      window.background.height = image.GetHeight();
      if (const uint32_t* p = image.Pixels())
        window.background.pixels.assign(p, p + static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight()));
    }
    window.font.name = s.FontName;
    window.font.size = s.FontSize;
    window.font.bold = s.FontBold;
    window.font.italic = s.FontItalic;
    window.new_color = static_cast<uint32_t>(s.NewColor);
    window.other_color = static_cast<uint32_t>(s.OtherColor);
    window.closing_text = s.EscapeText;
    for (int32_t rank = 1; rank <= HIGHSCORE_RANKS; ++rank) {
      const size_t i = static_cast<size_t>(rank - 1);
      ReadScoreEntry(rank, window.names[i], window.scores[i]);
    }
    window.new_rank = f.NewRank;
    shown = platform::ShowScoreWindowModal(window, f.TypedName);
  }
  // Reached under automation or when the window could not be shown; the answer then serves as the
  // name.
  if (!shown) {
    std::string answer;
    if (platform::AskAutomation(ScoreState.HighscoreSettings.Caption, answer) && f.NewRank > 0) f.TypedName = answer;
  }
  // Rewrites the same rank with its stored score, changing only the name.
  if (f.NewRank > 0) WriteScoreEntry(f.NewRank, f.TypedName, GetHighscoreValue(f.NewRank));
}

}  // namespace qv
