// The test program as the stub that the code under test starts. Include this header in
// one file of a test program: when QV_STUB_RECORD names a file, the program only writes
// its argv there (NUL-separated, exactly as received) and its working folder beside it
// (RECORD.cwd, which appears whole), then exits with QV_STUB_EXIT (0 when unset).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

namespace qvtest {

inline const bool kRunsAsStub = [] {
  const char* out = std::getenv("QV_STUB_RECORD");
  if (out == nullptr) return false;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::stringstream bytes;
  bytes << cmdline.rdbuf();
  std::ofstream(out, std::ios::binary) << bytes.str();
  // Made under another name first: a test that waits for the file sees it whole.
  const std::string cwd = std::string(out) + ".cwd";
  std::ofstream(cwd + ".part") << std::filesystem::current_path().string();
  std::rename((cwd + ".part").c_str(), cwd.c_str());
  const char* code = std::getenv("QV_STUB_EXIT");
  _exit(code ? std::atoi(code) : 0);
  return true;
}();

// A folder with bin/ (first on PATH, holding the stub as "qvstub") and work/, the stub's
// record named by QV_STUB_RECORD; PATH and the stub's variables are given back at the end.
class StubPrograms {
 public:
  explicit StubPrograms(int exitCode = 0) : folder_("qv_test_stub") {
    std::filesystem::create_directory(folder_ / "bin");
    std::filesystem::create_directory(folder_ / "work");
    Add("bin/qvstub");
    setenv("QV_STUB_RECORD", Record().c_str(), 1);
    setenv("QV_STUB_EXIT", std::to_string(exitCode).c_str(), 1);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((folder_ / "bin") + ":" + old_path_).c_str(), 1);
  }
  ~StubPrograms() {
    unsetenv("QV_STUB_RECORD");
    unsetenv("QV_STUB_EXIT");
    setenv("PATH", old_path_.c_str(), 1);
  }
  StubPrograms(const StubPrograms&) = delete;
  StubPrograms& operator=(const StubPrograms&) = delete;

  const std::string& Folder() const { return folder_.Path(); }
  std::string Record() const { return folder_ / "record"; }
  // The stub once more, at that name inside the folder (its folders are made).
  void Add(const std::string& name) const {
    const std::filesystem::path link = folder_ / name;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe"), link);
  }
  // The argv of the last start, empty when none wrote its record.
  std::vector<std::string> Recorded() const {
    std::ifstream in(Record(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::vector<std::string> args;
    std::string item;
    for (char c : s.str()) {
      if (c == 0) {
        args.push_back(item);
        item.clear();
      } else {
        item += c;
      }
    }
    return args;
  }
  // The working folder of the last start.
  std::string RecordedFolder() const {
    std::ifstream in(Record() + ".cwd");
    std::string line;
    std::getline(in, line);
    return line;
  }

 private:
  TempFolder folder_;
  std::string old_path_;
};

}  // namespace qvtest
