// What every benchmark program of bench/ shares: repetitions by default, the median
// of the repetitions kept for each line, and the ratio of each line to its baseline
// printed after the table.
//
// Each program registers its lines and a list of pairs (ours, baseline, goal) and
// calls RunWithRatios(argc, argv, pairs). Without --benchmark_repetitions on the
// command line every line runs 5 times; the console then shows the aggregates only,
// and the ratios use the medians (a shared machine is noisy).
//
// Every ratio is printed in one shape, which scripts/bench collects into its table:
//   ratio | WHAT | OURS | BASELINE | RATIO | GOAL
// OURS and BASELINE are the two medians (a time, or a figure with its unit), GOAL
// is "-" or the goal followed by "ok" or "OVER". A program that measures something
// other than two lines' times prints its own lines with PrintRatioLine.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct RatioPair {
  std::string ours;      // benchmark name of the program's line
  std::string baseline;  // benchmark name of the line it is measured against
  std::string what;      // the text printed for the ratio
  double goal;           // the ratio the line should stay within; 0: none
};

// Keeps the median (or, without repetitions, the only) time of every line in
// seconds, and the same of every user counter.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, std::map<std::string, double>> counters;
  std::map<std::string, int> repetitions;

  MedianReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && !medianSeen_.count(name);
      if (!median && !single) continue;
      if (median) medianSeen_[name] = true;
      seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      for (const auto& [key, counter] : run.counters) counters[name][key] = counter.value;
      repetitions[name] = median ? int(run.repetitions) : 1;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // ours / baseline, or a negative number when either line is missing.
  double Ratio(const std::string& ours, const std::string& baseline) const {
    auto a = seconds.find(ours), b = seconds.find(baseline);
    if (a == seconds.end() || b == seconds.end() || b->second <= 0) return -1;
    return a->second / b->second;
  }

  void PrintRatios(const std::vector<RatioPair>& pairs) const {
    std::printf("\n");
    for (const RatioPair& p : pairs) {
      const double r = Ratio(p.ours, p.baseline);
      if (r < 0) continue;
      PrintRatioLine(p.what, Time(seconds.at(p.ours)), Time(seconds.at(p.baseline)), r, GoalText(r, p.goal));
    }
    std::printf("(medians of %d repetitions)\n", FewestRepetitions());
  }

  // The fewest repetitions any line ran (the medians rest on at least that many).
  int FewestRepetitions() const {
    int reps = 0;
    for (const auto& [name, n] : repetitions) reps = reps == 0 || n < reps ? n : reps;
    return reps;
  }

  // "<= 1.50 ok", "<= 1.50 OVER", or "-" for no goal (0).
  static std::string GoalText(double ratio, double goal) {
    if (goal <= 0) return "-";
    char text[48];
    std::snprintf(text, sizeof text, "<= %.2f %s", goal, ratio <= goal ? "ok" : "OVER");
    return text;
  }

  // One ratio in the shape scripts/bench reads (see the top of this file).
  static void PrintRatioLine(const std::string& what, const std::string& ours, const std::string& baseline,
                             double ratio, const std::string& goal) {
    std::printf("ratio | %-50s | %12s | %12s | %7.2f | %s\n", what.c_str(), ours.c_str(), baseline.c_str(), ratio,
                goal.c_str());
  }

  static std::string Time(double s) {
    char text[32];
    if (s >= 1e-1) std::snprintf(text, sizeof text, "%.1f ms", s * 1e3);
    else if (s >= 1e-3) std::snprintf(text, sizeof text, "%.2f ms", s * 1e3);
    else if (s >= 1e-6) std::snprintf(text, sizeof text, "%.2f us", s * 1e6);
    else std::snprintf(text, sizeof text, "%.1f ns", s * 1e9);
    return text;
  }

 private:
  std::map<std::string, bool> medianSeen_;
};

// Initialises Google Benchmark with 5 repetitions unless the command line names
// them, runs every registered line and prints the ratios. Returns the reporter for
// programs that print more.
inline void RunWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs,
                          MedianReporter* reporter) {
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_display_aggregates_only=true";
  bool given = false;
  for (char* a : args) given = given || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) {
    args.push_back(repetitions);
    args.push_back(aggregates);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks(reporter);
  reporter->PrintRatios(pairs);
  benchmark::Shutdown();
}

}  // namespace bench
