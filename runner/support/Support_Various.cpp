#include "runner/support/Support_Various.h"

#include "platform/app/App.h"
#include "platform/clock/Clock.h"
#include "platform/os/Signals.h"

#include <algorithm>

namespace qv {

namespace {

int64_t StartCount = 0;

void LetMessagesRun() { platform::App().ProcessMessages(); }

}  // namespace

void StartMicroTimer() { StartCount = platform::MicroCounter(); }

int64_t GetMicroTime() { return platform::MicroCounter() - StartCount; }

int64_t WaitSleepMilliseconds(int64_t n) { return n >= 2000 ? (n - 1000) / 1000 : 0; }

void WaitMicroseconds(int64_t n) {
  if (n <= 0) return;
  const int64_t begin = GetMicroTime();
  const int64_t target = begin + n;
  // A stop signal ends the wait: the program is to end within a second, however long
  // the game asked to wait.
  constexpr int64_t kSlice = 50000;
  for (int64_t left = WaitSleepMilliseconds(n) * 1000; left > 0 && !platform::StopRequested(); left -= kSlice) {
    platform::WaitMicroseconds(std::min(left, kSlice));
  }
  for (;;) {
    if (platform::StopRequested()) break;
    LetMessagesRun();
    const int64_t now = GetMicroTime();
    if (now >= target || now < begin) break;
  }
}

std::string ConvertHashNewlines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '#') {
      out += c;
    } else if (i > 0 && text[i - 1] == '\\') {
      out.back() = '#';  // the backslash goes, the "#" stays
    } else {
      out += '\r';
    }
  }
  return out;
}

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The quoted item that begins at text[i] (a quote); i ends past its closing quote, or at
// the end of the text when it has none.
std::string QuotedItem(const std::string& text, size_t& i) {
  std::string item;
  for (++i; i < text.size(); ++i) {
    if (text[i] != '"') {
      item += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      item += '"';
      ++i;
    } else {
      ++i;
      break;
    }
  }
  return item;
}

}  // namespace

std::vector<std::string> SplitCommaText(const std::string& text) {
  std::vector<std::string> items;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    if (text[i] == '"') {
      items.push_back(QuotedItem(text, i));
    } else {
      const size_t start = i;
      while (i < text.size() && !IsBlank(text[i]) && text[i] != ',') ++i;
      items.push_back(text.substr(start, i - start));
    }
    skipBlanks();
    if (i < text.size() && text[i] == ',') {
      if (i + 1 == text.size()) items.emplace_back();
      ++i;
      skipBlanks();
    }
  }
  return items;
}

}  // namespace qv
