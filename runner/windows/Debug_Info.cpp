#include "runner/windows/Debug_Info.h"

#include "runner/windows/Debug_Main.h"

namespace qv {

std::unique_ptr<TDebugInfoForm> DebugMessagesForm;

void ShowDebugMessage(const std::string& text) {
  if (!DebugForm) return;
  if (!DebugMessagesForm) DebugMessagesForm = std::make_unique<TDebugInfoForm>();
  DebugMessagesForm->Lines.push_back(text);
  DebugMessagesForm->Lines.emplace_back();
}

}  // namespace qv
