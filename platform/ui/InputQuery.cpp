#include "platform/ui/InputQuery.h"

#include "platform/app/Dialog.h"

namespace platform {

namespace {

// A file name given without an extension gets the default one.
std::string WithExtension(const std::string& name, const std::string& extension) {
  if (extension.empty()) return name;
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
  return name + "." + extension;
}

}  // namespace

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  WriteAutomationLine(caption + " " + prompt + ": " + text);
  std::string answer;
  if (!NextAutomationAnswer(answer) || answer == "Cancel") return false;
  text = answer;
  return true;
}

bool FileNameQuery(bool save, const std::string& filter, const std::string& extension, std::string& file) {
  (void)filter;
  WriteAutomationLine(std::string(save ? "Save As: " : "Open: ") + file);
  std::string answer;
  if (!NextAutomationAnswer(answer) || answer.empty() || answer == "Cancel") return false;
  file = WithExtension(answer, extension);
  return true;
}

}  // namespace platform
