// qvpack: packs a game source folder into game data and appends it to a runner.
//   qvpack SOURCE_FOLDER RUNNER OUTPUT    the runner with the game appended
//   qvpack --data SOURCE_FOLDER OUTPUT    the game data alone
// Before either form, --search FOLDER (repeatable) names folders where files the
// manifest names are looked for when the source folder lacks them.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/qvpack/GameWriter.h"

namespace {

bool Save(const std::string& path, const std::vector<uint8_t>& bytes, bool executable) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return false;
  return !executable || chmod(path.c_str(), 0755) == 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: qvpack [--search FOLDER]... SOURCE_FOLDER RUNNER OUTPUT\n"
               "       qvpack [--search FOLDER]... --data SOURCE_FOLDER OUTPUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> search;
  while (argc >= 3 && std::strcmp(argv[1], "--search") == 0) {
    search.emplace_back(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc != 4) return Usage();
  const bool data_only = std::strcmp(argv[1], "--data") == 0;
  const std::string folder = data_only ? argv[2] : argv[1];
  qvpack::GameSource source;
  std::string error;
  if (!qvpack::ReadSourceFolder(folder, source, error, search)) {
    std::fprintf(stderr, "qvpack: %s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> data = qvpack::WriteGameData(source);
  std::vector<uint8_t> output = data;
  if (!data_only) {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "qvpack: %s: cannot be read\n", argv[2]);
      return 1;
    }
    std::vector<uint8_t> runner((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    output = qvpack::AppendToRunner(runner, data);
  }
  if (!Save(argv[3], output, !data_only)) {
    std::fprintf(stderr, "qvpack: %s: cannot be written\n", argv[3]);
    return 1;
  }
  return 0;
}
