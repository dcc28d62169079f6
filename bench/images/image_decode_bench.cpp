// A 1000 x 1000 baseline JPEG cover fitted into 324 x 324 and 66 x 66: the decode
// scaled in the DCT domain and then resampled, against a full-size decode followed
// by the same resample. Prints the ratio of the two for each size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "platform/image.h"
#include "tests/gfx/image_fixtures.h"

namespace {

// Two photograph-like covers: seeded value noise per channel over four octaves
// (large shapes down to fine texture, the falling spectrum of a photograph: a
// detailed cover) or over the two coarse ones only (a smooth cover), both with
// the sharp edges of a line of lettering.
Bytes MakeCover(bool detailed) {
  constexpr int kSide = 1000;
  std::vector<NoiseOctave> octaves = {{125, 70}, {25, 30}, {5, 14}, {2, 6}};
  if (!detailed) octaves.resize(2);
  return MakeJpeg(PhotoLike(kSide, kSide, 2024, octaves, {820, 900, 100, 900}), {88});
}

const Bytes& Cover(int64_t kind) {
  static const Bytes detailed = MakeCover(true), smooth = MakeCover(false);
  return kind == 0 ? detailed : smooth;
}

void FittedDecode(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const Bytes& jpeg = Cover(state.range(1));
  plat::DecodedImage image;
  for (auto _ : state) {
    if (!plat::DecodeImage(jpeg.data(), jpeg.size(), size, size, &image)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.rgba.data());
  }
}

void FullDecodeThenResample(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const Bytes& jpeg = Cover(state.range(1));
  std::vector<uint8_t> full, out(static_cast<size_t>(size) * size * 4);
  plat::ResampleScratch scratch;
  for (auto _ : state) {
    int w = 0, h = 0;
    if (!plat::DecodeJpeg(jpeg.data(), jpeg.size(), 0, 0, &w, &h, &full) ||
        !plat::ResampleRgba(full.data(), w, h, out.data(), size, size, &scratch))
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
}

// Arguments: the box side, and the cover (0 detailed, 1 smooth).
BENCHMARK(FittedDecode)->ArgsProduct({{324, 66}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(FullDecodeThenResample)->ArgsProduct({{324, 66}, {0, 1}})->Unit(benchmark::kMillisecond);

// Console output as usual; keeps every repetition's time of each benchmark by name,
// for the ratio of the medians and the ratio of the fastest runs (other work on the
// machine only ever makes a run slower).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0 && run.run_type == Run::RT_Iteration) times[run.run_name.str()].push_back(run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::vector<double>> times;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  // Nine repetitions, the two paths interleaved in random order, unless the command
  // line asks otherwise: load from other work then hits both alike.
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=9";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  bool givenRepetitions = false, givenInterleave = false;
  for (char* a : args) {
    givenRepetitions = givenRepetitions || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    givenInterleave = givenInterleave || std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  }
  if (!givenRepetitions) args.push_back(repetitions);
  if (!givenInterleave) args.push_back(interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct {
    int size;
    double target;
  } goals[] = {{324, 0.7}, {66, 0.5}};
  for (int kind = 0; kind < 2; ++kind) {
    for (const auto& goal : goals) {
      char fittedName[64], fullName[64];
      std::snprintf(fittedName, sizeof fittedName, "FittedDecode/%d/%d", goal.size, kind);
      std::snprintf(fullName, sizeof fullName, "FullDecodeThenResample/%d/%d", goal.size, kind);
      const auto fitted = reporter.times.find(fittedName);
      const auto full = reporter.times.find(fullName);
      if (fitted == reporter.times.end() || full == reporter.times.end()) continue;
      const double median = Median(fitted->second) / Median(full->second);
      const double fastest = Fastest(fitted->second) / Fastest(full->second);
      std::printf("%s cover (%zu bytes), fitted decode / full decode + resample, %d x %d: median %.2f, fastest %.2f "
                  "(target at most %.1f) %s\n",
                  kind == 0 ? "detailed" : "smooth", Cover(kind).size(), goal.size, goal.size, median, fastest,
                  goal.target, median <= goal.target ? "met" : "MISSED");
    }
  }
  benchmark::Shutdown();
  return 0;
}
