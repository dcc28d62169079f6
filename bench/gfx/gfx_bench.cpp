// Full-screen drawing loops measured against a memcpy of the same bytes in the
// same run; the ratio to memory bandwidth is printed after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/flow_projection.h"
#include "gfx/surface.h"

namespace {

struct Screen {
  int width, height;
  Display display;
  Surface picture;   // full-screen source with key pixels, no alpha plane
  Surface alphaPic;  // full-screen source with an alpha plane
  Surface column;    // 1 x height gradient
  Surface cover;     // a FlowCoverSize cover
  Surface scaleSrc;  // a picture scaled to the full screen
  Surface out;       // producer results
  std::vector<uint8_t> from, to;  // memcpy baseline buffers
};

uint32_t g_seed = 12345;
uint16_t NextPixel() {
  g_seed = g_seed * 1103515245u + 12345u;
  return uint16_t(g_seed >> 16);
}

void Fill(Surface& s, int w, int h, bool withAlpha) {
  SurfaceInit(s);
  SurfaceGrowPixels(s, uint64_t(w) * h * 2);
  for (int i = 0; i < w * h; ++i) s.pixels[i] = (i % 7 == 0) ? 0xF81F : NextPixel();
  s.pixels[0] = 0xF81F;  // the key
  s.width = w;
  s.height = h;
  if (withAlpha) {
    SurfaceGrowAlpha(s, uint64_t(w) * h);
    for (int i = 0; i < w * h; ++i) s.alpha[i] = uint8_t(i % 5 == 0 ? 0 : i % 5 == 1 ? 32 : (NextPixel() % 33));
    s.alphaSize = uint32_t(w * h);
  }
}

Screen* MakeScreen(int w, int h) {
  Screen* s = new Screen{};
  s->width = w;
  s->height = h;
  DisplayInit(s->display);
  DisplayOpenMemory(s->display, w, h, plat::PixelFormat::Rgb565);
  Fill(s->picture, w, h, false);
  Fill(s->alphaPic, w, h, true);
  Fill(s->column, 1, h, false);
  int flowCover = std::min(w, h) - 156;
  Fill(s->cover, flowCover, flowCover, false);
  Fill(s->scaleSrc, w * 2 / 3, h * 2 / 3, false);
  SurfaceInit(s->out);
  s->from.assign(size_t(w) * h * 2 * 5, 1);
  s->to.assign(s->from.size(), 2);
  for (int i = 0; i < s->display.pixelCount; ++i) s->display.backBuffer[i] = NextPixel();
  return s;
}

struct Op {
  const char* name;
  double target;  // the ratio the loop should stay within (0: none)
  size_t (*bytes)(Screen&);  // bytes the baseline copies
  void (*run)(Screen&);
};

size_t ScreenBytes(Screen& s) { return size_t(s.display.byteCount); }

const Op kOps[] = {
    {"OpCopy", 1.5, ScreenBytes,
     [](Screen& s) { BlitSurface(s.picture, s.display, 0, 0, 0, 0, 0, 0, OpCopy, 32); }},
    {"OpCopy turned 90", 0, ScreenBytes,
     [](Screen& s) {
       SetOrientation(s.display, 1);
       BlitSurface(s.picture, s.display, 0, 0, s.height, s.width, 0, 0, OpCopy, 32);
       SetOrientation(s.display, 0);
     }},
    {"OpBlend", 4, ScreenBytes,
     [](Screen& s) { BlitSurface(s.picture, s.display, 0, 0, 0, 0, 0, 0, OpBlend, 15); }},
    {"OpKeyed", 4, ScreenBytes,
     [](Screen& s) { BlitSurface(s.picture, s.display, 0, 0, 0, 0, 0, 0, OpKeyed, 32); }},
    {"OpKeyed blended", 0, ScreenBytes,
     [](Screen& s) { BlitSurface(s.picture, s.display, 0, 0, 0, 0, 0, 0, OpKeyed, 20); }},
    {"OpKeyedAlpha", 0, ScreenBytes,
     [](Screen& s) { BlitSurface(s.alphaPic, s.display, 0, 0, 0, 0, 0, 0, OpKeyedAlpha, 32); }},
    {"BlitColumn band", 0, ScreenBytes,
     [](Screen& s) { BlitColumn(s.column, s.display, 0, 0, s.width, 0, OpCopy, 32); }},
    {"BlitColumn band blended", 0, ScreenBytes,
     [](Screen& s) { BlitColumn(s.column, s.display, 0, 0, s.width, 0, OpBlend, 15); }},
    {"SurfaceScale to screen", 0, ScreenBytes,
     [](Screen& s) { SurfaceScale(s.out, s.scaleSrc, s.width, s.height, false); }},
    {"SurfaceProject cover", 0,
     [](Screen& s) {
       int c = s.cover.width;
       return size_t(c - (c / 10) * 5) * size_t(c + c / 2) * 2;  // the projected Surface of 4 steps
     },
     [](Screen& s) {
       SurfaceProject(s.out, s.display, s.cover, FlowCorners(s.cover.width, s.cover.height, 4, 1), FlowFillTurned,
                      true);
     }},
    {"SurfaceProject flat cover", 0,
     [](Screen& s) { return size_t(s.cover.width) * size_t(s.cover.height + s.cover.height / 2) * 2; },
     [](Screen& s) {
       SurfaceProject(s.out, s.display, s.cover, FlowCorners(s.cover.width, s.cover.height, 0, 1), FlowFillFlat,
                      true);
     }},
    {"FadeIn 6 (5 frames)", 0, [](Screen& s) { return size_t(s.display.byteCount) * 5; },
     [](Screen& s) { FadeIn(s.display, 6); }},
};

std::map<std::string, double> g_times;  // name -> ns per iteration

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) g_times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::pair<int, int> sizes[] = {{480, 640}, {1080, 1920}};
  std::vector<std::unique_ptr<Screen>> screens;
  std::vector<std::pair<std::string, const Op*>> pairs;
  for (auto [w, h] : sizes) {
    screens.emplace_back(MakeScreen(w, h));
    Screen* s = screens.back().get();
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    for (const Op& op : kOps) {
      std::string name = std::string(op.name) + "/" + size;
      size_t bytes = op.bytes(*s);
      benchmark::RegisterBenchmark((name + "/memcpy").c_str(), [s, bytes](benchmark::State& st) {
        for (auto _ : st) {
          std::memcpy(s->to.data(), s->from.data(), bytes);
          benchmark::DoNotOptimize(s->to.data());
          benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes));
      });
      benchmark::RegisterBenchmark(name.c_str(), [s, bytes, run = op.run](benchmark::State& st) {
        for (auto _ : st) {
          run(*s);
          benchmark::DoNotOptimize(s->display.backBuffer);
          benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes));
      });
      pairs.push_back({name, &op});
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-44s %12s %12s %8s %8s\n", "loop", "ns", "memcpy ns", "ratio", "target");
  for (const auto& [name, op] : pairs) {
    auto a = g_times.find(name), b = g_times.find(name + "/memcpy");
    if (a == g_times.end() || b == g_times.end() || b->second <= 0) continue;
    double ratio = a->second / b->second;
    char target[32] = "-";
    if (op->target > 0) std::snprintf(target, sizeof target, "%.1f %s", op->target, ratio <= op->target ? "ok" : "OVER");
    std::printf("%-44s %12.0f %12.0f %8.2f %8s\n", name.c_str(), a->second, b->second, ratio, target);
  }
  benchmark::Shutdown();
  for (auto& s : screens) {
    DisplayDestroy(s->display);
    for (Surface* p : {&s->picture, &s->alphaPic, &s->column, &s->cover, &s->scaleSrc, &s->out}) SurfaceFree(*p);
  }
  return 0;
}
