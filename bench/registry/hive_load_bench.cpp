// Parsing a hive of 10 000 and 40 000 keys (one value each, all below one key, as
// a tool's import or a long-used HKCR gives) and of one key with as many values,
// against splitting the same text into lines and copying them (the least a reader
// of the file does). Loading must grow with the hive's size, not its square: the
// 40k line over the 10k line stays near 4.
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "platform/registry_internal.h"

namespace {

const int kSizes[] = {10000, 40000};

std::string ManyKeys(int keys) {
  std::string text = "REGEDIT4\n\n";
  for (int i = 0; i < keys; ++i) {
    text += "[HKEY_CURRENT_USER\\Software\\Many\\Key number " + std::to_string(i) + "]\n";
    text += "\"Value\"=dword:" + std::to_string(10000000 + i) + "\n\n";
  }
  return text;
}

std::string ManyValues(int values) {
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Many]\n";
  for (int i = 0; i < values; ++i) text += "\"Value number " + std::to_string(i) + "\"=\"some text\"\n";
  return text;
}

void Parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    plat::detail::RegNode root;
    benchmark::DoNotOptimize(plat::detail::ParseHive(text, plat::detail::kHiveCurrentUser, &root));
  }
}

void Split(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::vector<std::string> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      lines.emplace_back(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    benchmark::DoNotOptimize(lines.data());
  }
}

void BM_ParseManyKeys(benchmark::State& state) { Parse(state, ManyKeys(int(state.range(0)))); }
void BM_SplitManyKeys(benchmark::State& state) { Split(state, ManyKeys(int(state.range(0)))); }
void BM_ParseManyValues(benchmark::State& state) { Parse(state, ManyValues(int(state.range(0)))); }
void BM_SplitManyValues(benchmark::State& state) { Split(state, ManyValues(int(state.range(0)))); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioPair> pairs;
  for (const char* kind : {"Keys", "Values"}) {
    for (int size : kSizes) {
      const std::string arg = "/" + std::to_string(size);
      const std::string k = std::to_string(size / 1000) + "k";
      pairs.push_back({std::string("BM_ParseMany") + kind + arg, std::string("BM_SplitMany") + kind + arg,
                       std::string("parse / split lines, ") + k + " " + kind, 0});
    }
    pairs.push_back({std::string("BM_ParseMany") + kind + "/40000", std::string("BM_ParseMany") + kind + "/10000",
                     std::string("parse 40k / parse 10k ") + kind + " (linear: 4)", 6});
  }
  for (int size : kSizes) {
    benchmark::RegisterBenchmark("BM_ParseManyKeys", BM_ParseManyKeys)->Arg(size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SplitManyKeys", BM_SplitManyKeys)->Arg(size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ParseManyValues", BM_ParseManyValues)->Arg(size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SplitManyValues", BM_SplitManyValues)->Arg(size)->Unit(benchmark::kMillisecond);
  }
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, pairs, &reporter);
  return 0;
}
