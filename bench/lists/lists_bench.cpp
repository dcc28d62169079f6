// A track list frame during a fling through 10 000 tracks: what the animation
// tick does (the frame drawn into the back buffer, then the glide step), with the
// default skin on a 480 x 640 and a 1080 x 1920 screen, against a warm memcpy of
// the same back buffer measured in the same loop. Two flings: one flick after
// another as the glide decays (the average frame), and a glide held at a flick's
// first speed, 450 pixels a frame (eight new rows in most frames). Prints the
// ratios of the medians after the table.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/touch.h"
#include "bench/bench_ratio.h"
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

// The music tree and the skin, made once.
struct Tree {
  std::string root;
  Tree() {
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
  }
  // Called by main before the exit (the program's state is torn down while the
  // process-wide records it refers to still live).
  void Remove() {
    ResetProgramState();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static Tree& Get() {
    static Tree t;
    return t;
  }
};

// The program showing the track list of the tree on a w x h screen; set up again
// only when the size changes.
void ShowTrackList(int w, int h) {
  static int shownW = 0, shownH = 0;
  if (w == shownW && h == shownH) return;
  const Tree& tree = Tree::Get();
  plat::FilesSetDeviceRoot(tree.root);
  plat::SystemFolders folders;
  folders.programDir = tree.root + "/prog";
  folders.configDir = tree.root + "/cfg";
  plat::SystemSetFolders(folders);
  ResetProgramState();
  ProgramScreen& screen = Screen();
  DisplayOpenMemory(screen.display, w, h, plat::PixelFormat::Rgb565);
  screen.displayOpen = true;
  screen.layout.ScreenWidth = w;
  screen.layout.ScreenHeight = h;
  ComputeStartupMetrics();
  LoadSkinStep();
  LoadLanguage();
  Relayout();
  Library().LibraryRoot = u"\\Music";
  LoadTrackListView();
  BuildBrowseList();
  Views().ViewMode = TrackListView;
  shownW = w;
  shownH = h;
}

void Show(benchmark::State& state) { ShowTrackList(int(state.range(0)), int(state.range(1))); }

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
  Show(state);
  ListScreen().ListScroll = 0;
  for (auto _ : state) {
    if (Kinetic().distanceY == 0) Flick();
    Frame();
    RewindNearTheEnd(state);
  }
  state.counters["tracks"] = Library().LibraryTrackCount;
}

void ListFrameAtAFlicksFirstSpeed(benchmark::State& state) {
  Show(state);
  ListScreen().ListScroll = 0;
  for (auto _ : state) {
    Flick();  // the same speed every frame
    Frame();
    RewindNearTheEnd(state);
  }
}

// The baseline: the same back buffer copied in the same loop, warm.
void MemcpyBackBuffer(benchmark::State& state) {
  Show(state);
  Frame();
  const Display& d = Screen().display;
  std::vector<uint8_t> screen(size_t(d.byteCount));
  for (auto _ : state) {
    std::memcpy(screen.data(), d.backBuffer, screen.size());
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(ListFrameDuringFlings)->Args({480, 640})->Args({1080, 1920});
BENCHMARK(ListFrameAtAFlicksFirstSpeed)->Args({480, 640})->Args({1080, 1920});
BENCHMARK(MemcpyBackBuffer)->Args({480, 640})->Args({1080, 1920});

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioPair> pairs;
  for (const char* size : {"480/640", "1080/1920"}) {
    const std::string base = std::string("MemcpyBackBuffer/") + size;
    pairs.push_back({std::string("ListFrameDuringFlings/") + size, base,
                     std::string("list frame, flings ") + size + " / back-buffer memcpy", 6});
    pairs.push_back({std::string("ListFrameAtAFlicksFirstSpeed/") + size, base,
                     std::string("list frame, flick's first speed ") + size + " / back-buffer memcpy", 6});
  }
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, pairs, &reporter);
  Tree::Get().Remove();
  return 0;
}
