// Runs the registered benchmarks with the usual console table and then prints one closing line,
// "<label>: X ms", the mean time of one iteration of the named benchmark (the line tools read).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline int runWithMeanLine(int argc, char** argv, const std::string& function, const char* label) {
  class Reporter : public benchmark::ConsoleReporter {
  public:
    explicit Reporter(std::string f) : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), function_(std::move(f)) {}
    double meanMs = -1;
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& r : runs)
        if (r.run_type == Run::RT_Iteration && r.run_name.function_name == function_)
          meanMs = r.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      ConsoleReporter::ReportRuns(runs);
    }

  private:
    std::string function_;
  };
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter(function);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.meanMs >= 0) std::printf("%s: %.4f ms\n", label, reporter.meanMs);
  return 0;
}

}  // namespace bench
