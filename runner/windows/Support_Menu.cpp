/*
 * Turns a text of captions into menu items, gets a choice and maps it back to an item's number.
 * ShowMenuAt tries a real pop-up unless automation is active, and falls back to the automation
 * answer when the pop-up is unavailable. The pop-up reports an index that counts separators while
 * callers get a number that skips them, so its result is looked up in the parsed list.
 */
#include "runner/windows/Support_Menu.h"

#include <strings.h>

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/ui/PopupMenu.h"

namespace qv {

namespace {

int32_t AnswerThroughSeam(const std::string& text, const std::vector<RMenuItem>& items) {
  std::string answer;
  if (!platform::AskAutomation(text, answer)) return -1;
  // Captions are tried before numbers: with "5|3|0" the answer "0" picks the third item, number 2,
  // not the first.
  for (const RMenuItem& item : items) {
    if (!item.separator && item.caption.size() == answer.size() &&
        strncasecmp(item.caption.data(), answer.data(), answer.size()) == 0)
      return item.number;
  }
  for (const RMenuItem& item : items) {
    if (!item.separator && answer == std::to_string(item.number)) return item.number;
  }
  return -1;
}

}  // namespace

std::vector<RMenuItem> ParseMenuItems(const std::string& text) {
  std::vector<RMenuItem> items;
  int32_t next = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t bar = text.find('|', pos);
    if (bar == std::string::npos) bar = text.size();
    RMenuItem item;
    item.caption = text.substr(pos, bar - pos);
    item.separator = item.caption == "-";
    // Separators use up no number: "Open|-|Quit" gives 0, -1 and 1.
    if (!item.separator) item.number = next++;
    items.push_back(std::move(item));
    pos = bar + 1;
  }
  return items;
}

int32_t ShowMenuAt(int32_t x, int32_t y, const std::string& text) {
  const std::vector<RMenuItem> items = ParseMenuItems(text);
  if (!platform::AutomationActive()) {
    std::vector<platform::RPopupItem> shown;
    for (const RMenuItem& item : items) shown.push_back(platform::RPopupItem{item.caption, item.separator});
    const int index = platform::ShowPopupMenuModal(x, y, shown);
    if (index != platform::POPUP_UNAVAILABLE) {
      // A pending click reaches the game's windows once the menu has gone.
      platform::App().ProcessMessages();
      return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)].number : -1;
    }
  }
  return AnswerThroughSeam(text, items);
}

int32_t ShowMenu(const std::string& text) {
  int x = 0, y = 0;
  platform::GlobalMousePosition(x, y);
  return ShowMenuAt(x, y, text);
}

}  // namespace qv
