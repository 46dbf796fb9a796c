// The game's high-score table: ten ranks of a name and a score, kept in the current
// user's registry under "\Software\Quorvik\Scores\" + the game id as the string values
// "Rank1" to "Rank10", each an entry encoded with the game id mixed in. The window shows
// the table and lets a player who has just entered it type a name.
//
// Headless, or with an answer queue, the window goes through the automation seam: it
// writes its caption as one line on standard error and takes the next answer of the
// queue as the name typed for the new entry (an empty queue leaves the name empty, as
// Enter at once); without a new entry the answer is only used up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/Form.h"

namespace qv {

// The look of the window, kept for the run; the high-score built-ins change it.
struct RHighscoreSettings {
  int32_t BackgroundIndex = -1;  // a background resource, -1 none
  int32_t BackColor = 15793151;  // cream
  int32_t NewColor = 255;        // the new entry's row
  int32_t OtherColor = 0;        // the other rows and the closing text
  std::string FontName = "Times New Roman";
  int32_t FontSize = 12;
  bool FontBold = false;
  bool FontItalic = false;
  bool ShowBorder = true;
  std::string Caption = "Top Ten Players";
  std::string NobodyName = "<nobody>";
  std::string EscapeText = "press <Escape> to close";
};

class TScoreForm : public platform::Form {
 public:
  TScoreForm() : platform::Form("ScoreForm") {}
  int32_t NewRank = -1;  // the rank being typed into, -1 none
  std::string TypedName;
};

// The high-score window and the settings of the table it shows: one record, read
// through ScoreState.
struct RScoreState {
  std::unique_ptr<TScoreForm> ScoreForm;
  RHighscoreSettings HighscoreSettings;
  // No window, the settings at program start.
  void Reset() { *this = RScoreState(); }
};
extern RScoreState ScoreState;

constexpr int32_t HIGHSCORE_RANKS = 10;
constexpr size_t kScoreNameLimit = 240;  // the longest name that is stored and read back

// 16 bytes of the score (least significant first), then the name's bytes; each byte
// moved by an amount of its place and the game id, then written as two characters of
// a 16-character alphabet. Names are cut to kScoreNameLimit bytes.
std::string EncodeScoreEntry(const std::string& name, int32_t score, int32_t game_id);
// False for a text that is not such an entry (odd length, a foreign character, shorter
// than the score); reads at most 256 bytes.
bool DecodeScoreEntry(const std::string& text, int32_t game_id, std::string& name, int32_t& score);

// Rank 1..10 of the current game; the empty-rank name and 0 when missing or unreadable.
void ReadScoreEntry(int32_t rank, std::string& name, int32_t& score);
void WriteScoreEntry(int32_t rank, const std::string& name, int32_t score);
int32_t GetHighscoreValue(int32_t rank);
std::string GetHighscoreName(int32_t rank);
// Every rank gets the current empty-rank name and 0.
void ClearHighscore();
// Inserts above the first lower score (ties go below); nothing when none is lower.
// Returns the rank taken, or -1.
int32_t AddHighscore(const std::string& name, int32_t score);
// Inserts the score with an empty name when it qualifies, shows the table modally, and
// stores the name typed (Escape keeps what was typed so far).
void ShowHighscore(int32_t score);

}  // namespace qv
