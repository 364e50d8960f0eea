// The benchmark programs' main: the usual console report, then a table of each measured path
// against its baseline from the same run, as the ratio of their times per item (pixel or
// store); 2.0x means half the speed of the baseline. With --benchmark_repetitions the ratio is
// that of the medians, and the range pairs the slowest and fastest repetitions of the two.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

struct Ratio {
  const char* measured;  // benchmark name as reported, arguments included
  const char* baseline;
  double target;         // the ratio it should stay within; 0 for none
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      auto ips = r.counters.find("items_per_second");
      if (ips == r.counters.end()) continue;
      if (r.run_type == Run::RT_Iteration)
        rates_[r.run_name.str()].push_back(ips->second);
      else if (r.aggregate_name == "median")
        medians_[r.run_name.str()] = ips->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print(std::initializer_list<Ratio> ratios) {
    std::printf("\n%-40s %-32s %8s  %-15s %s\n", "measured", "baseline", "ratio", "range", "target");
    for (const Ratio& q : ratios) {
      double m = median(q.measured), b = median(q.baseline);
      if (m <= 0 || b <= 0) continue;  // not run (filtered out)
      const std::vector<double>& ms = rates_[q.measured];
      const std::vector<double>& bs = rates_[q.baseline];
      char range[32] = "";
      if (ms.size() > 1 && bs.size() > 1) {
        auto [m_lo, m_hi] = std::minmax_element(ms.begin(), ms.end());
        auto [b_lo, b_hi] = std::minmax_element(bs.begin(), bs.end());
        std::snprintf(range, sizeof range, "%.2f-%.2fx", *b_lo / *m_hi, *b_hi / *m_lo);
      }
      char target[32] = "";
      if (q.target > 0) std::snprintf(target, sizeof target, "%.0fx %s", q.target, b / m <= q.target ? "met" : "MISSED");
      std::printf("%-40s %-32s %7.2fx  %-15s %s\n", q.measured, q.baseline, b / m, range, target);
    }
  }

 private:
  double median(const std::string& name) {
    auto agg = medians_.find(name);
    if (agg != medians_.end()) return agg->second;
    std::vector<double> v = rates_[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }

  std::map<std::string, std::vector<double>> rates_;  // items per second of each repetition
  std::map<std::string, double> medians_;
};

inline int run_with_ratios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print(ratios);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
