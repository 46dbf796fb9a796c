/*
 * Turns RTF bytes into paragraphs made of runs of equally formatted text. Reader walks the bytes
 * once: braces push and pop a copy of the formatting state, a backslash goes through ControlWord
 * to Apply, and other characters go to Char, which routes them by the current group's destination.
 * The font and colour tables are filled on the way and looked up as text is added, so they must
 * come before the text that uses them. Input without the RTF opening is read as plain text.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace platform {

namespace {

// Groups opened beyond this depth are only counted, so deep nesting cannot grow the stack without
// end; their contents use the state of the deepest stored group.
constexpr size_t kMaxDepth = 512;
// Applied after each digit, so neither the 64-bit sum nor the later cast to int32_t can overflow.
constexpr int64_t kNumberLimit = 1000000;

struct CharState {
  int32_t font = 0;
  int32_t size_half_points = 24;
  int32_t color = 0;  // index into the colour table, 0 automatic
  bool bold = false, italic = false, underline = false;
  int32_t unicode_skip = 1;
};

// Where a group's characters go. A nested group starts with a copy of its parent's destination, so
// everything inside a skipped group is skipped too.
enum class Destination { Text, Skip, FontTable, ColorTable };

struct Group {
  CharState chars;
  Destination dest = Destination::Text;
};

// Holds a reference to the bytes, which must outlive it, and serves for one Read, which moves the
// document out.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : in_(bytes) {}

  RRichDocument Read() {
    // The base group and the first paragraph make Top() and paragraphs.back() valid from here on;
    // EndGroup never pops the last group, even at an extra closing brace.
    stack_.push_back(Group());
    doc_.paragraphs.emplace_back();
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        if (stack_.size() < kMaxDepth) stack_.push_back(stack_.back());
        else ++overflow_;
      } else if (c == '}') {
        ++pos_;
        EndGroup();
      } else if (c == '\\') {
        ++pos_;
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        ++pos_;
        Char(c);
      }
    }
    FlushFontName();
    // A closing \par ends the last paragraph rather than starting an empty one.
    if (doc_.paragraphs.size() > 1 && doc_.paragraphs.back().runs.empty()) doc_.paragraphs.pop_back();
    return std::move(doc_);
  }

 private:
  Group& Top() { return stack_.back(); }

  void EndGroup() {
    // Closing braces first pay off the groups that were counted but not pushed, so the pairs stay
    // matched.
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (Top().dest == Destination::FontTable) FlushFontName();
    if (stack_.size() > 1) stack_.pop_back();
  }

  void FlushFontName() {
    if (font_name_.empty()) return;
    while (!font_name_.empty() && (font_name_.back() == ';' || font_name_.back() == ' ')) font_name_.pop_back();
    fonts_[font_index_] = font_name_;
    font_name_.clear();
  }

  void Char(char c) {
    switch (Top().dest) {
      case Destination::Skip: return;
      case Destination::FontTable:
        if (c == ';') FlushFontName();
        else font_name_ += c;
        return;
      case Destination::ColorTable:
        // Each semicolon ends an entry, an empty one too: ";\red255;" stores 0 at index 0, the
        // automatic colour, and 0x0000FF at index 1.
        if (c == ';') {
          colors_.push_back(color_);
          color_ = 0;
        }
        return;
      case Destination::Text: break;
    }
    if (skip_chars_ > 0) {
      --skip_chars_;
      return;
    }
    AddText(std::string(1, c));
  }

  // Extends the last run when all its formatting matches, else starts a new one. An unknown font,
  // or a colour index of 0 or past the table, leaves the run's default.
  void AddText(const std::string& text) {
    if (Top().dest != Destination::Text) return;
    const CharState& s = Top().chars;
    RRichRun run;
    auto font = fonts_.find(s.font);
    if (font != fonts_.end()) run.font = font->second;
    run.size = s.size_half_points / 2.0;
    if (s.color > 0 && static_cast<size_t>(s.color) < colors_.size()) run.color = colors_[static_cast<size_t>(s.color)];
    run.bold = s.bold;
    run.italic = s.italic;
    run.underline = s.underline;
    std::vector<RRichRun>& runs = doc_.paragraphs.back().runs;
    if (!runs.empty()) {
      RRichRun& last = runs.back();
      if (last.font == run.font && last.size == run.size && last.color == run.color && last.bold == run.bold &&
          last.italic == run.italic && last.underline == run.underline) {
        last.text += text;
        return;
      }
    }
    run.text = text;
    runs.push_back(std::move(run));
  }

  // Alignment and indents carry over to the next paragraph until \pard resets them.
  void NewParagraph() {
    if (Top().dest != Destination::Text) return;
    RRichParagraph next;
    next.align = doc_.paragraphs.back().align;
    next.left_indent = doc_.paragraphs.back().left_indent;
    next.right_indent = doc_.paragraphs.back().right_indent;
    next.first_indent = doc_.paragraphs.back().first_indent;
    doc_.paragraphs.push_back(std::move(next));
  }

  // Entered with pos_ just past the backslash. A non-letter is a one-character symbol; otherwise
  // letters, an optional sign and digits are read, so "\li-720 " gives "li" and -720.
  void ControlWord() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      switch (c) {
        case '\\': case '{': case '}': Char(c); break;
        case '~': Char(' '); break;
        case '_': Char('-'); break;
        case '*': Top().dest = Destination::Skip; break;
        case '\'': Hex(); break;
        case '\r': case '\n': NewParagraph(); break;
        default: break;  // \- (optional hyphen) and the rest show nothing
      }
      return;
    }
    std::string word;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && word.size() < 32) word += in_[pos_++];
    bool has_number = false;
    bool negative = false;
    int64_t number = 0;
    if (pos_ < in_.size() && in_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
      has_number = true;
      number = std::min(number * 10 + (in_[pos_++] - '0'), kNumberLimit);
    }
    if (negative) number = -number;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting space belongs to the word
    Apply(word, has_number, static_cast<int32_t>(number));
  }

  // Reads at most two digits: \'e9 gives 14 * 16 + 9 = 233, passed on as that byte without
  // conversion.
  void Hex() {
    int value = 0;
    for (int i = 0; i < 2 && pos_ < in_.size() && std::isxdigit(static_cast<unsigned char>(in_[pos_])); ++i) {
      const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(in_[pos_++])));
      value = value * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
    }
    Char(static_cast<char>(value));
  }

  void Apply(const std::string& w, bool has_number, int32_t n) {
    CharState& s = Top().chars;
    // A switch word without a number turns on: \b and \b1 set bold, \b0 clears it.
    const bool on = !has_number || n != 0;
    RRichParagraph& p = doc_.paragraphs.back();
    if (w == "fonttbl") Top().dest = Destination::FontTable;
    else if (w == "colortbl") Top().dest = Destination::ColorTable;
    else if (w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" || w == "footer" ||
             w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" || w == "fldinst" || w == "listtable" ||
             w == "listoverridetable" || w == "themedata" || w == "colorschememapping" || w == "latentstyles" ||
             w == "generator" || w == "xmlnstbl" || w == "rsidtbl")
      Top().dest = Destination::Skip;
    else if (Top().dest == Destination::FontTable && w == "f") {
      // Stores the name collected so far under the old index before the index changes.
      FlushFontName();
      font_index_ = n;
    } else if (Top().dest == Destination::ColorTable) {
      // Within the colour table every word not handled above ends in this branch, so none alters
      // the text formatting. Red lies in the low byte, blue in the third.
      const uint32_t v = static_cast<uint32_t>(std::clamp(n, 0, 255));
      if (w == "red") color_ = (color_ & 0xFFFF00u) | v;
      else if (w == "green") color_ = (color_ & 0xFF00FFu) | (v << 8);
      else if (w == "blue") color_ = (color_ & 0x00FFFFu) | (v << 16);
    } else if (w == "par" || w == "sect" || w == "page") NewParagraph();
    else if (w == "line") Char('\n');
    else if (w == "tab") Char('\t');
    else if (w == "emdash" || w == "endash") Char('-');
    else if (w == "lquote" || w == "rquote") Char('\'');
    else if (w == "ldblquote" || w == "rdblquote") Char('"');
    else if (w == "bullet") Char(static_cast<char>(0x95));
    else if (w == "u") {
      // A character beyond the code page: shown as "?" when it has no 8-bit form.
      const int32_t code = n < 0 ? n + 65536 : n;
      // Negative codes stand for the upper half of 16 bits: -4064 becomes 61472 and shows as "?".
      Char(code > 0 && code < 256 ? static_cast<char>(code) : '?');
      skip_chars_ = s.unicode_skip;
    } else if (w == "uc") s.unicode_skip = std::clamp(n, 0, 8);
    else if (w == "plain") s = CharState{0, 24, 0, false, false, false, s.unicode_skip};
    else if (w == "f") s.font = n;
    else if (w == "fs") s.size_half_points = std::clamp(has_number ? n : 24, 2, 3276);
    else if (w == "cf") s.color = n;
    else if (w == "b") s.bold = on;
    else if (w == "i") s.italic = on;
    else if (w == "ul") s.underline = on;
    else if (w == "ulnone") s.underline = false;
    else if (w == "pard") {
      p.align = RichAlign::Left;
      p.left_indent = p.right_indent = p.first_indent = 0;
    } else if (w == "ql") p.align = RichAlign::Left;
    else if (w == "qc") p.align = RichAlign::Centre;
    else if (w == "qr") p.align = RichAlign::Right;
    else if (w == "qj") p.align = RichAlign::Justify;
    else if (w == "li") p.left_indent = n;
    else if (w == "ri") p.right_indent = n;
    else if (w == "fi") p.first_indent = n;
    else if (w == "bin" && has_number && n > 0) pos_ = std::min(in_.size(), pos_ + static_cast<size_t>(n));
  }

  const std::string& in_;
  size_t pos_ = 0;
  std::vector<Group> stack_;
  // Groups opened past kMaxDepth and not yet closed.
  size_t overflow_ = 0;
  RRichDocument doc_;
  std::map<int32_t, std::string> fonts_;
  int32_t font_index_ = 0;
  std::string font_name_;
  std::vector<uint32_t> colors_;
  uint32_t color_ = 0;
  int32_t skip_chars_ = 0;
};

RRichDocument ReadPlainText(const std::string& bytes) {
  RRichDocument doc;
  doc.paragraphs.emplace_back();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // CR LF counts as one break. Unlike in Reader, a break at the very end leaves an empty last
      // paragraph.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      doc.paragraphs.emplace_back();
      continue;
    }
    std::vector<RRichRun>& runs = doc.paragraphs.back().runs;
    if (runs.empty()) runs.emplace_back();
    runs.back().text += c;
  }
  return doc;
}

}  // namespace

RRichDocument ReadRichText(const std::string& bytes) {
  // The opening must stand at the very first byte; shorter or empty input simply compares unequal.
  if (bytes.compare(0, 5, "{\\rtf") != 0) return ReadPlainText(bytes);
  return Reader(bytes).Read();
}

// Every paragraph ends in a newline, the last too: "a" and "b" give "a\nb\n". A \line inside a run
// gives the same character.
std::string RichPlainText(const RRichDocument& document) {
  std::string text;
  for (const RRichParagraph& p : document.paragraphs) {
    for (const RRichRun& r : p.runs) text += r.text;
    text += '\n';
  }
  return text;
}

}  // namespace platform
