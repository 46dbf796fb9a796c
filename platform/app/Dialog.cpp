/*
 * Puts messages and Yes/No questions to the player, or settles them without a window when
 * automation is active. ShowMessage and ConfirmYesNo check AutomationActive first: if it holds,
 * the text goes to standard error and one line of the answer queue is taken. Otherwise they try
 * the runner's own box and turn to SDL's only when that one is unavailable. The queue is a single
 * static shared by all callers, so an answer taken by one box is gone for the next.
 */
#include "platform/app/Dialog.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <strings.h>
#include <vector>

#include "platform/app/App.h"
#include "platform/ui/MessageBox.h"

namespace platform {

namespace {

// The answer queue, read once from the file named by QV_ANSWERS.
struct AnswerQueue {
  bool loaded = false;
  std::vector<std::string> lines;
  size_t next = 0;
};

AnswerQueue& Queue() {
  static AnswerQueue queue;
  if (!queue.loaded) {
    // Set before the file is opened, so an unset variable or unreadable file leaves an empty queue
    // that is not tried again.
    queue.loaded = true;
    if (const char* path = std::getenv("QV_ANSWERS")) {
      std::ifstream in(path, std::ios::binary);
      std::string line;
      while (std::getline(in, line)) {
        // Files with CR LF line ends give the same answers. Empty lines are kept and count as
        // answers.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        queue.lines.push_back(line);
      }
    }
  }
  return queue;
}

void WriteSeamLine(const std::string& text) {
  const std::string line = EscapeForLog(text) + "\n";
  // Written by length, so a zero byte inside the text does not cut the line short.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string EscapeForLog(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

bool NextAutomationAnswer(std::string& answer) {
  AnswerQueue& q = Queue();
  if (q.next >= q.lines.size()) return false;
  answer = q.lines[q.next++];
  return true;
}

void TraceLine(const std::string& text) {
  const char* v = std::getenv("QV_TRACE");
  if (v && *v && std::string(v) != "0") WriteSeamLine(text);
}

void TracePhase(const std::string& name) {
  const char* v = std::getenv("QV_TRACE");
  if (v && std::string(v) == "phases") WriteSeamLine("phase " + name);
}

void WriteAutomationLine(const std::string& text) { WriteSeamLine(text); }

bool AutomationActive() { return App().Headless() || !App().Initialized() || std::getenv("QV_ANSWERS"); }

bool AskAutomation(const std::string& text, std::string& answer) {
  WriteSeamLine(text);
  return NextAutomationAnswer(answer);
}

void ShowMessage(const std::string& text) {
  if (AutomationActive()) {
    std::string answer;
    AskAutomation(text, answer);  // a message box has only OK: the line is used up
    return;
  }
  RMessageBox box;
  box.caption = App().Title();
  box.text = text;
  box.buttons = {"OK"};
  if (ShowMessageBoxModal(box) != MESSAGE_BOX_UNAVAILABLE) return;
  // Without a drawn window the system's box; where the system has no way to show one
  // either, the text still reaches the player's standard error rather than being lost.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, App().Title().c_str(), text.c_str(), nullptr) != 0)
    WriteSeamLine(text);
}

bool ConfirmYesNo(const std::string& text) {
  if (AutomationActive()) {
    std::string answer;
    if (!AskAutomation(text, answer)) return true;  // default button: Yes
    // Anything but "yes" means No, an empty line included; only an exhausted queue gives Yes.
    return strcasecmp(answer.c_str(), "yes") == 0;
  }
  RMessageBox box;
  box.caption = App().Title();
  box.text = text;
  box.buttons = {"&Yes", "&No"};
  box.default_button = 0;
  box.cancel_button = 1;
  const int answer = ShowMessageBoxModal(box);
  // The answer is an index into box.buttons, so 0 is Yes.
  if (answer != MESSAGE_BOX_UNAVAILABLE) return answer == 0;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, nullptr, App().Title().c_str(), text.c_str(), 2, buttons, nullptr};
  int pressed = 0;
  // If SDL cannot show its box either, the question counts as answered No.
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return false;
  return pressed == 1;
}

}  // namespace platform
