// A console reporter that, after the usual table, prints how the time of each benchmark
// family grows from size to size: for "Name/N" runs (N the size), the time per
// iteration at each size, the factor from one size to the next, and the factor that
// N log N growth would give between the same two sizes. A factor at or under the
// N log N one is marked "ok".
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  // cpu: the growth of the processor time (steadier on a busy machine for work on one
  // thread), else of the wall-clock time.
  explicit GrowthReporter(bool cpu) : cpu_(cpu) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0 || run.run_type != Run::RT_Iteration) continue;
      // "Family/N" or "Family/N/real_time": the family and the size.
      const std::string name = run.run_name.str();
      const size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      const double size = std::atof(name.c_str() + slash + 1);
      if (size <= 0) continue;
      const double ms = (cpu_ ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime()) * Scale(run.time_unit);
      auto& family = families_[name.substr(0, slash)];
      if (family.empty()) order_.push_back(name.substr(0, slash));
      family.emplace_back(size, ms);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (order_.empty()) return;
    std::printf("\nGrowth from size to size (%s time per iteration; N log N: the factor\n"
                "that N log N growth would give between the same sizes)\n", cpu_ ? "processor" : "wall-clock");
    for (const std::string& name : order_) {
      const auto& runs = families_[name];
      std::printf("%s:\n", name.c_str());
      for (size_t i = 0; i < runs.size(); ++i) {
        std::printf("  %10.0f  %10.3f ms", runs[i].first, runs[i].second);
        if (i > 0 && runs[i - 1].second > 0 && runs[i - 1].first > 1) {
          const double n0 = runs[i - 1].first, n1 = runs[i].first;
          const double factor = runs[i].second / runs[i - 1].second;
          const double nlogn = (n1 * std::log(n1)) / (n0 * std::log(n0));
          std::printf("  x%.2f (size x%.0f, N log N x%.2f) %s", factor, n1 / n0, nlogn,
                      factor <= nlogn ? "ok" : "FASTER THAN N log N");
        }
        std::printf("\n");
      }
    }
  }

 private:
  static double Scale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-6;
      case benchmark::kMicrosecond: return 1e-3;
      case benchmark::kMillisecond: return 1.0;
      case benchmark::kSecond: return 1e3;
    }
    return 1.0;
  }
  bool cpu_;
  std::map<std::string, std::vector<std::pair<double, double>>> families_;
  std::vector<std::string> order_;
};

// Runs the registered benchmarks with the growth table after them.
inline int RunWithGrowthReport(int argc, char** argv, bool cpu) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GrowthReporter reporter(cpu);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
