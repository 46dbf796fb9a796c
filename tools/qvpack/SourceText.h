// Texts of the source folder as the game stores them: UTF-8 files in the runner's 8-bit
// code page, code with CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvpack {

// A text of the source folder (UTF-8) in the 8-bit code page the runner uses; false with
// "NAME:LINE: ..." for a character the page cannot hold or bytes that are not UTF-8.
bool SourceText(const std::string& name, const std::vector<uint8_t>& bytes, std::string& out, std::string& error);

// Code texts are stored with CR LF line ends, as a game's editor on its home platform
// stores them: the runner's compile messages cut the line they show at CRs. A lone LF
// of a source file becomes CR LF; CR LF and a lone CR stay.
std::string CodeText(const std::string& text);

}  // namespace qvpack
