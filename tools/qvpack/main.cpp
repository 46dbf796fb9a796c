// qvpack: packs a game source folder into game data and appends it to a runner.
//   qvpack SOURCE_FOLDER [RUNNER] OUTPUT   the runner with the game appended
//   qvpack --data SOURCE_FOLDER OUTPUT     the game data alone
//   qvpack run SOURCE_FOLDER [ARGS...]     packs into a temporary file and runs it
//   qvpack --version, qvpack --help
// Before the folder, --search FOLDER (repeatable) names folders where files the
// manifest names are looked for when the source folder lacks them, and --unchecked
// packs code that does not compile and indexes of resources that do not exist as they
// stand (the runner meets them when the game starts). Without RUNNER the runner installed beside qvpack ("qvrunner" in its own
// folder) is taken.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/os/MappedFile.h"
#include "tools/qvpack/CodeCheck.h"
#include "tools/qvpack/GameWriter.h"
#include "tools/qvpack/ReferenceCheck.h"
#include "tools/qvpack/RunnerImage.h"

namespace {

constexpr const char* VERSION = "0.1";
constexpr int GAME_DATA_VERSION = 800;

bool Save(const std::string& path, const std::vector<uint8_t>& bytes, bool executable) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return false;
  return !executable || chmod(path.c_str(), 0755) == 0;
}

constexpr const char* USAGE =
    "usage: qvpack [OPTION]... SOURCE_FOLDER [RUNNER] OUTPUT\n"
    "       qvpack [OPTION]... --data SOURCE_FOLDER OUTPUT\n"
    "       qvpack [OPTION]... run SOURCE_FOLDER [ARGUMENTS]...\n"
    "       qvpack --version | --help\n"
    "options: --search FOLDER (repeatable), --unchecked, --keep-debug\n";

// Wrong arguments: the usage on standard error, exit code 2.
int Usage() {
  std::fputs(USAGE, stderr);
  return 2;
}

// --help: what each form does, on standard output.
int Help() {
  std::fputs(USAGE, stdout);
  std::fputs("\n"
             "Packs the game source in SOURCE_FOLDER (its game.qvgame and the files it names) and\n"
             "writes OUTPUT: the runner (RUNNER, or the qvrunner beside qvpack) with the game\n"
             "appended, a program that starts the game.\n"
             "  --data             writes the game data alone\n"
             "  run                packs into a temporary file and runs it with the ARGUMENTS\n"
             "  --search FOLDER    looks for files the source folder lacks in FOLDER too\n"
             "  --unchecked        packs code and resource indexes without checking them\n"
             "  --keep-debug       keeps the runner's debugging sections in the game\n"
             "  --version          prints the version of qvpack and of the game data\n"
             "Messages name the file of the source folder and its line: FILE:LINE: what is wrong.\n",
             stdout);
  return 0;
}

// The runner games are packed onto by default: "qvrunner" in qvpack's own folder (the
// stripped one after `cmake --install build --strip`).
std::string DefaultRunner() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "qvrunner";
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1) + "qvrunner";
}

// The game appended to the runner, or the data alone when runner is empty; false with a
// message on standard error.
struct Options {
  std::vector<std::string> search;
  bool checked = true;  // references and code are checked before anything is written
  bool keep_debug = false;  // the runner's debugging sections go into the game too
};

bool Pack(const std::string& folder, const std::string& runner_path, const Options& options,
          std::vector<uint8_t>& output, std::string& summary) {
  qvpack::GameSource source;
  std::string error;
  const bool read = qvpack::ReadSourceFolder(folder, source, error, options.search);
  for (const std::string& warning : source.warnings) std::fprintf(stderr, "qvpack: %s\n", warning.c_str());
  if (!read ||
      (options.checked && (!qvpack::CheckReferences(source, error) || !qvpack::CheckGameCode(source, error)))) {
    std::fprintf(stderr, "qvpack: %s\n", error.c_str());
    return false;
  }
  const std::vector<uint8_t> data = qvpack::WriteGameData(source);
  summary = qvpack::SourceSummary(source);
  if (runner_path.empty()) {
    output = data;
    return true;
  }
  // Mapped rather than read: of a runner built with debugging information, tens of
  // megabytes, only what is kept is read.
  const platform::MappedFile mapped(runner_path);
  if (!mapped.Mapped()) {
    std::fprintf(stderr, "qvpack: %s: the runner cannot be read\n", runner_path.c_str());
    return false;
  }
  std::span<const uint8_t> runner = mapped.Bytes();
  // A packed game runs the first game data its search finds: a second one would never run.
  if (qvpack::CarriesGameData(runner)) {
    std::fprintf(stderr, "qvpack: %s: already carries game data; give the runner itself\n", runner_path.c_str());
    return false;
  }
  std::vector<uint8_t> stripped;
  if (!options.keep_debug) {
    if (!qvpack::StripDebugSections(runner, stripped, error)) {
      std::fprintf(stderr, "qvpack: %s: %s\n", runner_path.c_str(), error.c_str());
      return false;
    }
    runner = stripped;
  }
  if (!qvpack::HasRunnerMark(runner)) {
    std::fprintf(stderr, "qvpack: %s: not a runner; games are packed onto qvrunner\n", runner_path.c_str());
    return false;
  }
  output = qvpack::AppendToRunner(runner, data);
  return true;
}

// Packs into a temporary file, runs it with the arguments in the current folder and
// gives its exit code; the file is removed afterwards.
int PackAndRun(const std::string& folder, const Options& options, char** arguments, int count) {
  std::vector<uint8_t> output;
  std::string summary;
  if (!Pack(folder, DefaultRunner(), options, output, summary)) return 1;
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base && *base ? base : "/tmp") + "/qvpack-run-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    std::fprintf(stderr, "qvpack: cannot make a temporary file in %s\n", base && *base ? base : "/tmp");
    return 1;
  }
  close(fd);
  if (!Save(path, output, true)) {
    std::fprintf(stderr, "qvpack: %s: cannot be written\n", path.c_str());
    std::remove(path.c_str());
    return 1;
  }
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (int i = 0; i < count; ++i) argv.push_back(arguments[i]);
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(path.c_str(), argv.data());
    std::fprintf(stderr, "qvpack: %s: cannot be started\n", path.c_str());
    _exit(127);
  }
  int status = 0;
  const bool waited = child > 0 && waitpid(child, &status, 0) == child;
  std::remove(path.c_str());
  if (!waited) {
    std::fprintf(stderr, "qvpack: the game cannot be started\n");
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("qvpack %s (game data version %d)\n", VERSION, GAME_DATA_VERSION);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return Help();
  Options options;
  for (;;) {
    if (argc >= 3 && std::strcmp(argv[1], "--search") == 0) {
      options.search.emplace_back(argv[2]);
      argv += 2;
      argc -= 2;
    } else if (argc >= 2 && std::strcmp(argv[1], "--unchecked") == 0) {
      options.checked = false;
      ++argv;
      --argc;
    } else if (argc >= 2 && std::strcmp(argv[1], "--keep-debug") == 0) {
      options.keep_debug = true;
      ++argv;
      --argc;
    } else if (argc == 2 && std::strcmp(argv[1], "--search") == 0) {
      std::fprintf(stderr, "qvpack: --search needs a FOLDER\n");
      return Usage();
    } else if (argc >= 2 && argv[1][0] == '-' && argv[1][1] != '\0' && std::strcmp(argv[1], "--data") != 0) {
      // Not a folder: a source folder whose name starts with '-' is given as ./-NAME.
      std::fprintf(stderr, "qvpack: unknown option %s\n", argv[1]);
      return Usage();
    } else {
      break;
    }
  }
  if (argc >= 3 && std::strcmp(argv[1], "run") == 0) return PackAndRun(argv[2], options, argv + 3, argc - 3);
  const bool data_only = argc == 4 && std::strcmp(argv[1], "--data") == 0;
  if (!data_only && argc != 3 && argc != 4) return Usage();
  const std::string folder = data_only ? argv[2] : argv[1];
  const std::string runner = data_only ? std::string() : argc == 4 ? std::string(argv[2]) : DefaultRunner();
  const std::string out_path = argv[argc - 1];
  std::vector<uint8_t> output;
  std::string summary;
  if (!Pack(folder, runner, options, output, summary)) return 1;
  if (!Save(out_path, output, !data_only)) {
    std::fprintf(stderr, "qvpack: %s: cannot be written\n", out_path.c_str());
    return 1;
  }
  std::printf("qvpack: %s: %s; %zu bytes\n", out_path.c_str(), summary.c_str(), output.size());
  return 0;
}
