// A list row text: rendering it (what a row scrolling into view costs: the row font
// made, the file name laid out, rasterised and packed, the font deleted) against the
// row cache hit (the cache already at the offset, the cached row drawn). Prints the
// ratio after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/program_screen.h"
#include "gfx/surface.h"
#include "gfx/text_render.h"
#include "gfx/text_rows.h"

namespace {

struct Fixture;
const Fixture* g_fixture = nullptr;

struct Fixture {
  Display& display = Screen().display;
  std::vector<std::u16string> paths;
  Surface row;
  Fixture() {
    // The row cache draws on the program's screen: a 480 x 640 memory display.
    ResetProgramScreen();
    ProgramScreen& screen = Screen();
    DisplayOpenMemory(screen.display, 480, 640, plat::PixelFormat::Rgb565);
    screen.displayOpen = true;
    screen.layout.ScreenWidth = 480;
    screen.layout.ScreenHeight = 640;
    screen.layout.RowHeight = ListRowHeight;
    for (int i = 0; i < 500; ++i) {
      std::string name = "\\Storage Card\\Music\\Album " + std::to_string(i / 12) + "\\" + std::to_string(i % 12 + 1) +
                         " - The Long And Winding Road.mp3";
      paths.emplace_back(name.begin(), name.end());
    }
    SurfaceInit(row);
    g_fixture = this;
    RowSource source;
    source.first = &paths[0];
    source.count = int32_t(paths.size());
    source.next = [](const void* n) -> const void* {
      auto p = static_cast<const std::u16string*>(n);
      return p + 1 < g_fixture->paths.data() + g_fixture->paths.size() ? p + 1 : nullptr;
    };
    source.prev = [](const void* n) -> const void* {
      auto p = static_cast<const std::u16string*>(n);
      return p > g_fixture->paths.data() ? p - 1 : nullptr;
    };
    source.path = [](const void* n) { return static_cast<const std::u16string*>(n)->c_str(); };
    InvalidateRowTextCache(source, 640 / 56 - 2);
    FillRowTextCache(0);
  }
  static Fixture& Get() {
    static Fixture f;
    return f;
  }
};

void RenderRowText(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  size_t i = 0;
  for (auto _ : state) {
    const std::u16string& path = f.paths[i++ % f.paths.size()];
    const char16_t* name = path.c_str() + path.rfind(u'\\') + 1;
    plat::FontHandle font = CreateUiFont(ListTextHeight, ListRowTextWeight);
    RenderTextWithFont(f.row, f.display, font, DarkTextColour, name, TextLinesOnly, 480, ListRowHeight, 0,
                       WhiteTextColour);
    plat::DeleteFont(font);
    benchmark::DoNotOptimize(f.row.pixels);
  }
}
BENCHMARK(RenderRowText);

void RowCacheHit(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  const RowTextCache& cache = TextRendering().rowCache;
  for (auto _ : state) {
    FillRowTextCache(3 * ListRowHeight + 10);  // already there: nothing is rendered
    const Surface& text = cache.ring[size_t(cache.firstSlot)];
    BlitSurface(text, f.display, 12, 110, 0, 0, 0, 0, OpKeyed, 32);
    benchmark::DoNotOptimize(f.display.backBuffer);
  }
}
BENCHMARK(RowCacheHit);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
        const std::string name = run.run_name.str();
        const double t = run.GetAdjustedRealTime();
        if (!times.count(name) || t < times[name]) times[name] = t;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=3";
  bool given = false;
  for (char* a : args) given = given || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) args.push_back(repetitions);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto render = reporter.times.find("RenderRowText");
  auto hit = reporter.times.find("RowCacheHit");
  if (render != reporter.times.end() && hit != reporter.times.end() && hit->second > 0) {
    std::printf("list row text: rendering / row cache hit = %.1f (the cache saves this factor per row per frame)\n",
                render->second / hit->second);
  }
  benchmark::Shutdown();
  return 0;
}
