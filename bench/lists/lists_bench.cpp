// A track list frame during a fling through 10 000 tracks: what the animation
// tick does (the frame drawn into the back buffer, then the glide step), with the
// default skin on a 480 x 640 screen, against a memcpy of the back buffer. Two
// flings: one flick after another as the glide decays (the average frame), and a
// glide held at a flick's first speed, 450 pixels a frame (eight new rows in most
// frames). Prints the ratios after the table.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/touch.h"
#include "gfx/lang.h"
#include "gfx/program_screen.h"
#include "gfx/program_skin.h"
#include "library/scan.h"
#include "platform/files.h"
#include "platform/system.h"
#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTracks = 10000;
constexpr int kFolders = 100;
// A strong flick: 300 pixels in 100 ms, a first step of 300 x 150 / 100 = 450.
constexpr double kFlickDistance = 300;
constexpr uint32_t kFlickTime = 100;

std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

struct Fixture {
  std::string root;
  Fixture() {
    char pattern[] = "/tmp/orvane-bench-lists-XXXXXX";
    root = mkdtemp(pattern);
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = root + "/Music/Artist " + std::to_string(f / 10) + "/Album " + std::to_string(f);
      fs::create_directories(folder);
      for (int t = 0; t < kTracks / kFolders; ++t)
        std::ofstream(folder + "/" + std::to_string(100 + t).substr(1) + " - A Song With A Rather Long Title.mp3");
    }
    fs::create_directories(root + "/prog/gfx");
    for (const auto& e : fs::directory_iterator(BuildDir() + "/gfx"))
      if (e.path().extension() == ".png") fs::copy_file(e.path(), root + "/prog/gfx/" + e.path().filename().string());

    plat::FilesSetDeviceRoot(root);
    plat::SystemFolders folders;
    folders.programDir = root + "/prog";
    folders.configDir = root + "/cfg";
    plat::SystemSetFolders(folders);
    ResetProgramState();
    ProgramScreen& screen = Screen();
    DisplayOpenMemory(screen.display, 480, 640, plat::PixelFormat::Rgb565);
    screen.displayOpen = true;
    screen.layout.ScreenWidth = 480;
    screen.layout.ScreenHeight = 640;
    ComputeStartupMetrics();
    LoadSkinStep();
    LoadLanguage();
    Relayout();
    Library().LibraryRoot = u"\\Music";
    LoadTrackListView();
    BuildBrowseList();
    Views().ViewMode = TrackListView;
  }
  ~Fixture() {
    ResetProgramState();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static Fixture& Get() {
    static Fixture f;
    return f;
  }
};

void Flick() {
  KineticState& k = Kinetic();
  k.dragging = 0;
  k.distanceY = kFlickDistance;
  k.timeY = kFlickTime;
}

// One animation tick: the frame, then the glide step.
void Frame() {
  RedrawFrame();
  InertiaStep();
}

// Back to the top before the list's end, outside the timing.
void RewindNearTheEnd(benchmark::State& state) {
  ListScreenState& in = ListScreen();
  if (in.ListScroll < in.ListMinOffset + 6000) {
    state.PauseTiming();
    in.ListScroll = 0;
    in.ListBounce = false;
    Frame();
    state.ResumeTiming();
  }
}

void ListFrameDuringFlings(benchmark::State& state) {
  Fixture::Get();
  ListScreen().ListScroll = 0;
  for (auto _ : state) {
    if (Kinetic().distanceY == 0) Flick();
    Frame();
    RewindNearTheEnd(state);
  }
  state.counters["tracks"] = Library().LibraryTrackCount;
}
BENCHMARK(ListFrameDuringFlings);

void ListFrameAtAFlicksFirstSpeed(benchmark::State& state) {
  Fixture::Get();
  ListScreen().ListScroll = 0;
  for (auto _ : state) {
    Flick();  // the same speed every frame
    Frame();
    RewindNearTheEnd(state);
  }
}
BENCHMARK(ListFrameAtAFlicksFirstSpeed);

void MemcpyBackBuffer(benchmark::State& state) {
  Fixture::Get();
  const Display& d = Screen().display;
  std::vector<uint8_t> screen(size_t(d.byteCount));
  for (auto _ : state) {
    std::memcpy(screen.data(), d.backBuffer, screen.size());
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MemcpyBackBuffer);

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
  const auto& t = reporter.times;
  const auto base = t.find("MemcpyBackBuffer");
  if (base != t.end() && base->second > 0) {
    for (const char* name : {"ListFrameDuringFlings", "ListFrameAtAFlicksFirstSpeed"}) {
      const auto frame = t.find(name);
      if (frame != t.end())
        std::printf("%s / memcpy of the back buffer = %.2f (target <= 6)\n", name, frame->second / base->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
