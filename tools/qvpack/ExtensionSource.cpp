/*
 * Turns an extension package's folder into an ExtensionSource, and writes a list of these as the
 * package section of the game data. The reader walks the manifest's sections in order, and a
 * function or constant belongs to the last file section before it, so the order of sections
 * carries meaning. Script texts, the default folder and the seed are settled after that walk, and
 * the writer stores them as they then stand.
 */
#include "tools/qvpack/ExtensionSource.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/qvpack/Manifest.h"
#include "tools/qvpack/SourceFile.h"
#include "tools/qvpack/SourceText.h"

namespace qvpack {

namespace {

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Base 0 lets the prefix choose the base: "0x1F" is 31 and "010" is 8. The whole text has to be
// used up, so "12a" fails. A number too long for long long is clamped by strtoll and then fails
// the range test.
bool Number(const std::string& text, int32_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool Kind(const std::string& text, int32_t& kind) {
  static const std::pair<const char*, int32_t> names[] = {{"dll", 1}, {"script", 2}, {"none", 3}, {"other", 4}};
  for (const auto& [word, k] : names)
    if (text == word) {
      kind = k;
      return true;
    }
  return Number(text, kind);
}

// real 2, string 1, or the number as stored.
bool Type(const std::string& text, int32_t& type) {
  if (text == "real") type = 2;
  else if (text == "string") type = 1;
  else return Number(text, type);
  return true;
}

// A value in double quotes keeps its blanks (the manifest trims unquoted values).
std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

// A seed the runner's unscrambler accepts, derived from the package's name.
int32_t DerivedSeed(const std::string& name) {
  // An FNV-1a hash, so a name gives the same seed on each run. It is folded into 1 to 1000000,
  // then counted up until SeedIsValid accepts it; an empty name starts that search at 136262.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  int32_t seed = static_cast<int32_t>(h % 1000000u) + 1;
  while (!qv::ExtensionScramble::SeedIsValid(seed)) ++seed;
  return seed;
}

}  // namespace

bool ReadExtensionPackage(const std::string& game_folder, const std::string& relative,
                          const std::vector<std::string>& search_folders, ExtensionSource& package,
                          std::string& error, const std::string& named_at) {
  const std::string folder = game_folder + "/" + relative;
  const std::string manifest_name = relative + "/package.qvext";
  std::vector<uint8_t> bytes;
  if (!ReadBytes(folder + "/package.qvext", bytes)) {
    error = named_at + manifest_name + ": " + MissingOrUnreadable(folder + "/package.qvext");
    return false;
  }
  std::string text;
  Manifest manifest;
  if (!SourceText(manifest_name, bytes, text, error) || !ParseManifest(text, manifest, error, manifest_name))
    return false;
  // A file's content, and the name it is known by in messages.
  auto content = [&](const std::string& name, ExtensionFileSource& file) {
    // Set before the first attempt, so that when no folder has the file the error names the place
    // in the package folder; a hit in a search folder replaces it.
    file.source_file = relative + "/" + name;
    if (ReadBytes(folder + "/" + name, file.content)) return true;
    for (const std::string& other : search_folders)
      if (ReadBytes(other + "/" + name, file.content)) {
        file.source_file = other + "/" + name;
        return true;
      }
    return false;
  };
  for (const ManifestSection& section : manifest.sections) {
    WarnRepeatedKeys(section, "", package.warnings);
    if (section.name == "file") package.files.emplace_back();
    // The code below takes files.back(), which needs at least one file to exist.
    if ((section.name == "function" || section.name == "constant") && package.files.empty()) {
      error = section.Place() + "[" + section.name + "] comes before any [file]";
      return false;
    }
    if (section.name == "function") package.files.back().functions.emplace_back();
    // Both lists grow together, so one index serves both. The places start at the section's own
    // line, which gives a constant lacking a name or value entry something to point at.
    if (section.name == "constant") {
      package.files.back().constants.emplace_back();
      package.files.back().constant_places.emplace_back(section.At(), section.At());
    }
    if (section.name != "package" && section.name != "file" && section.name != "function" &&
        section.name != "constant") {
      error = section.Place() + "unknown section [" + section.name + "]";
      return false;
    }
    for (const auto& entry : section.entries) {
      const auto& [key, value] = entry;
      int32_t number = 0;
      bool ok = false;
      if (section.name == "package") {
        if (key == "name") package.name = value, ok = true;
        else if (key == "folder") package.folder = value, ok = true;
        else if (key == "seed") ok = Number(value, package.seed) && qv::ExtensionScramble::SeedIsValid(package.seed);
      } else if (section.name == "file") {
        ExtensionFileSource& f = package.files.back();
        // For source, the file is loaded inside the condition: a failure returns at once with the
        // file's path in the message, and a success falls through to the second source branch,
        // which only marks the entry as used.
        if (key == "name") f.name = value, ok = true;
        else if (key == "kind") ok = Kind(value, f.kind);
        else if (key == "source" && !content(value, f)) {
          error = section.Place(&entry) + f.source_file + ": cannot be read";
          return false;
        } else if (key == "source") ok = true;
        else if (key == "init") f.init_function = value, f.init_place = section.At(&entry), ok = true;
        else if (key == "final") f.final_function = value, f.final_place = section.At(&entry), ok = true;
      } else if (section.name == "function") {
        ExtensionFunctionSource& f = package.files.back().functions.back();
        if (key == "name") f.name = Unquoted(value), ok = true;
        else if (key == "external") f.external_name = Unquoted(value), ok = true;
        else if (key == "call_type") ok = Number(value, f.call_type);
        else if (key == "id") ok = Number(value, f.id);
        else if (key == "arguments") ok = Number(value, f.argument_count);
        else if (key == "result") ok = Type(value, f.result_type);
        else if (key == "types") {
          // The types fill the array from the front, and those not given stay 2 (real): "string
          // string" sets the first two to 1 and leaves fifteen. An eighteenth item or an unusable
          // word refuses the entry.
          std::istringstream in(value);
          std::string item;
          size_t i = 0;
          ok = true;
          while (in >> item) {
            if (i >= f.argument_types.size() || !Type(item, number)) {
              ok = false;
              break;
            }
            f.argument_types[i++] = number;
          }
        }
      } else {
        auto& c = package.files.back().constants.back();
        auto& places = package.files.back().constant_places.back();
        if (key == "name") c.first = value, places.first = section.At(&entry), ok = true;
        else if (key == "value") c.second = value, places.second = section.At(&entry), ok = true;
      }
      if (!ok) {
        error = section.Place(&entry) + "cannot use \"" + key + " = " + value + "\"";
        return false;
      }
    }
  }
  // A script file is code, stored as the game's own code is.
  for (ExtensionFileSource& f : package.files) {
    // Done only after all sections are read, because a file's kind may stand after its source in
    // the manifest; converting while reading would miss such a script.
    if (f.kind != 2) continue;
    std::string code;
    if (!SourceText(f.source_file, f.content, code, error)) return false;
    code = CodeText(code);
    f.content.assign(code.begin(), code.end());
  }
  // Both defaults need the final name, which may come after other entries. A seed of 0 counts as
  // not given.
  if (package.folder.empty()) package.folder = package.name;
  if (package.seed == 0) package.seed = DerivedSeed(package.name);
  return true;
}

void WriteExtensionPackages(qv::CStream& s, const std::vector<ExtensionSource>& packages) {
  s.WriteInteger(700);
  s.WriteInteger(static_cast<int32_t>(packages.size()));
  for (const ExtensionSource& p : packages) {
    s.WriteInteger(700);
    s.WriteString(p.name);
    s.WriteString(p.folder);
    s.WriteInteger(static_cast<int32_t>(p.files.size()));
    for (const ExtensionFileSource& f : p.files) {
      s.WriteInteger(700);
      s.WriteString(f.name);
      s.WriteInteger(f.kind);
      s.WriteString(f.init_function);
      s.WriteString(f.final_function);
      s.WriteInteger(static_cast<int32_t>(f.functions.size()));
      for (const ExtensionFunctionSource& fn : f.functions) {
        s.WriteInteger(700);
        s.WriteString(fn.name);
        s.WriteString(fn.external_name);
        s.WriteInteger(fn.call_type);
        s.WriteInteger(fn.id);
        s.WriteInteger(fn.argument_count);
        // All 17 types are stored whatever argument_count says, so each function record has the
        // same number of integers.
        for (int32_t t : fn.argument_types) s.WriteInteger(t);
        s.WriteInteger(fn.result_type);
      }
      s.WriteInteger(static_cast<int32_t>(f.constants.size()));
      for (const auto& [name, value] : f.constants) {
        s.WriteInteger(700);
        s.WriteString(name);
        s.WriteString(value);
      }
    }
    // The content: the seed, then one compressed block per file that stores one, all
    // scrambled from the second byte after the seed on.
    qv::CStream content;
    content.WriteInteger(p.seed);
    // The blocks carry no file index: they follow the order of the file records, and a file of
    // kind 3 is skipped, so its kind in the record tells that no block belongs to it.
    for (const ExtensionFileSource& f : p.files)
      if (f.kind != 3) content.WriteCompressedStream(f.content);
    // Has to follow the last block, since it works on the bytes already written. The seed takes
    // bytes 0 to 3 and byte 4 is left alone, hence the start at 5; the seed itself stays readable
    // in front of the data it scrambled.
    content.ScrambleRange(p.seed, 5, 0);
    s.WriteStream(content.Bytes());
  }
}

}  // namespace qvpack
