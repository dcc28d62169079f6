// The album flow's step animation with the default skin, in landscape (the way
// the view is shown), on a 480 x 640 and a 1080 x 1920 screen whose present
// copies the changed rows into a frame buffer of its own (as the raw output path
// does into the front end's):
// - AlbumFlowStepFrame: one round of a full step: the leaving and the arriving
//   cover projected again with their new turn, then the frame drawn (six covers,
//   the status bar, the buttons, the captions) and presented, without the pacing;
// - AlbumFlowFastStepFrame: a drawn round of a fast step (no projection);
// - MemcpyBackBuffer: the baseline of both, one warm copy of the back buffer into
//   the same frame buffer, in the same loop and repetitions;
// - AlbumFlowStepRound: a round of whole full steps forward and back on the real
//   clock with the pacing and the present (the time of a step over its five
//   rounds; the rounds after the first are run as the step's timer runs them);
// - AlbumFlowPace: its baseline, the pace alone: the same wait as the paced
//   present, with nothing drawn.
// Prints the ratios of the medians after the table.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "device/status_bar.h"
#include "gfx/lang.h"
#include "gfx/program_screen.h"
#include "gfx/program_skin.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/album_table.h"
#include "library/path_list.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/window.h"
#include "views/album_flow.h"
#include "views/flip_transition.h"
#include "views/flow_parts.h"
#include "views/flow_state.h"
#include "views/view_state.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAlbums = 12;
constexpr int kStepRounds = 5;

std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

// A cover-like picture: bands of colour with fine texture, one per album.
void FillCover(Surface& cover, int32_t edge, int album) {
  SurfaceReset(cover, false);
  SurfaceGrowPixels(cover, uint64_t(edge) * edge * 2);
  for (int32_t y = 0; y < edge; ++y) {
    for (int32_t x = 0; x < edge; ++x) {
      const uint32_t v = uint32_t(x * 7 + y * 13 + album * 977) ^ uint32_t(x * y);
      cover.pixels[size_t(y) * edge + x] = uint16_t(((v >> 3) & 0x1F) << 11 | ((v >> 1) & 0x3F) << 5 | (v & 0x1F));
    }
  }
  cover.width = cover.height = edge;
}

// The program with the default skin on a memory screen of the size given, an
// album table of loaded albums (covers made here, no files), and the album flow
// entered in landscape with its neighbours prepared.
struct Fixture {
  std::string root;
  int width = 0, height = 0;
  plat::HWND window = 0;
  std::vector<uint8_t> frameBuffer;  // the screen the present copies into

  void Open(int w, int h) {
    if (w == width && h == height) return;
    Close();
    width = w;
    height = h;
    char pattern[] = "/tmp/orvane-bench-albumflow-XXXXXX";
    root = mkdtemp(pattern);
    fs::create_directories(root + "/prog/gfx");
    for (const auto& e : fs::directory_iterator(BuildDir() + "/gfx"))
      if (e.path().extension() == ".png") fs::copy_file(e.path(), root + "/prog/gfx/" + e.path().filename().string());
    plat::FilesSetDeviceRoot(root);
    plat::SystemFolders folders;
    folders.programDir = root + "/prog";
    folders.configDir = root + "/cfg";
    plat::SystemSetFolders(folders);
    ResetProgramState();
    plat::RegisterWindowClass(u"OrvaneBench", plat::DefWindowProc);
    window = plat::CreateWindow(u"OrvaneBench", u"", 0, 0, 0, w, h, 0);
    ProgramScreen& screen = Screen();
    DisplayOpenMemory(screen.display, w, h, plat::PixelFormat::Rgb565);
    screen.display.window = window;
    screen.displayOpen = true;
    // A screen behind the back buffer, so that Present compares and copies rows.
    frameBuffer.assign(size_t(screen.display.byteCount), 0);
    screen.display.outputPath = OutputRaw;
    screen.display.screenMemory = frameBuffer.data();
    screen.display.screenPitch = 2 * screen.display.physicalWidth;
    screen.layout.ScreenWidth = w;
    screen.layout.ScreenHeight = h;
    ComputeStartupMetrics();
    LoadSkinStep();
    LoadLanguage();
    Relayout();
    StatusBar().StatusBarFade = 32;

    LibraryState& library = Library();
    for (int n = 1; n <= kAlbums; ++n)
      AppendPath(library.MusicFolderList, u"\\Music\\Album " + plat::FromUtf8(std::to_string(n)));
    library.MusicFolderCount = kAlbums;
    BuildAlbumFlow();
    for (int n = 1; n <= kAlbums; ++n) {
      AlbumEntry& e = FlowEntry(n);
      FillCover(e.cover, screen.layout.FlowCoverSize, n);
      e.album = u"An Album With A Longer Name";
      e.artist = u"The Artist";
      e.state.store(AlbumLoadedOnWindow);
    }
    Views().ViewMode = NowPlayingView;
    EnterAlbumFlow(1);
    plat::KillTimer(window, FlowPrepareTimer);
    FlowPrepareFirstStep();
    FlowPrepareSecondStep();
    AlbumFlow().FlowPrepareCount = 2;
    FlowStepForward(true);  // the centre on album 2, neighbours on both sides
    FlowSettle();
  }
  void Close() {
    if (root.empty()) return;
    ResetProgramState();
    Screen().display.screenMemory = nullptr;
    if (window) plat::DestroyWindow(window);
    plat::UnregisterWindowClass(u"OrvaneBench");
    window = 0;
    std::error_code ignored;
    fs::remove_all(root, ignored);
    root.clear();
  }
  // One for the run, closed by main before the program's statics go.
  static Fixture& The() {
    static Fixture* f = new Fixture;
    return *f;
  }
  static Fixture& Get(const benchmark::State& state) {
    The().Open(int(state.range(0)), int(state.range(1)));
    return The();
  }
};

// A round's frame as the step draws it, presented at once.
void DrawRound() {
  const AlbumFlowState& f = AlbumFlow();
  Display& d = Screen().display;
  BeginDraw(d);
  ClearBackBuffer(d, 0);
  for (int32_t index : {f.FlowNeighbours[FlowPrev2], f.FlowNeighbours[FlowNext3], f.FlowNeighbours[FlowNext2],
                        f.FlowNeighbours[FlowPrev], Views().FlowCentre, f.FlowNeighbours[FlowNext]})
    DrawFlowAlbum(index, OpKeyed);
  DrawStatusBar();
  DrawFlowButtons();
  DrawFlowTexts();
  EndDraw(d);
  Present(d);
}

void AlbumFlowStepFrame(benchmark::State& state) {
  Fixture::Get(state);
  int32_t k = 0;
  for (auto _ : state) {
    k = k % 4 + 1;
    PlaceFlowAlbum(Views().FlowCentre, k, FlowLeftSide);
    PlaceFlowAlbum(AlbumFlow().FlowNeighbours[FlowNext], FlowFullTurn - k, FlowRightSide);
    DrawRound();
  }
  state.counters["cover"] = Screen().layout.FlowCoverSize;
  // Put the carousel back as it stood.
  PlaceFlowAlbum(AlbumFlow().FlowNeighbours[FlowNext], FlowFullTurn, FlowRightSide);
  FlattenFlowCentre(Views().FlowCentre);
}
BENCHMARK(AlbumFlowStepFrame)->Args({480, 640})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void AlbumFlowFastStepFrame(benchmark::State& state) {
  Fixture::Get(state);
  for (auto _ : state) DrawRound();
}
BENCHMARK(AlbumFlowFastStepFrame)->Args({480, 640})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void MemcpyBackBuffer(benchmark::State& state) {
  Fixture& f = Fixture::Get(state);
  const Display& d = Screen().display;
  uint8_t* screen = f.frameBuffer.data();
  std::memcpy(screen, d.backBuffer, f.frameBuffer.size());  // warm, as the frames' present is
  for (auto _ : state) {
    std::memcpy(screen, d.backBuffer, f.frameBuffer.size());
    benchmark::DoNotOptimize(screen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MemcpyBackBuffer)->Args({480, 640})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// Forward then back, each step five paced rounds; the time is per round.
void AlbumFlowStepRound(benchmark::State& state) {
  Fixture::Get(state);
  bool forward = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (forward)
      FlowStepForward(false);
    else
      FlowStepBackward(false);
    forward = !forward;
    // The rounds after the first, as the step's timer runs them one pace apart.
    while (FlowStepUnderWay()) FlowStepRound();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / kStepRounds);
  }
}
BENCHMARK(AlbumFlowStepRound)
    ->Args({480, 640})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);

// The paced present's wait with no frame: a round that costs nothing.
void AlbumFlowPace(benchmark::State& state) {
  uint32_t last = plat::GetTickCount();
  for (auto _ : state) {
    const uint32_t since = plat::GetTickCount() - last;
    if (since <= PacedFrameMs) plat::Sleep(PacedFrameMs - since);
    last = plat::GetTickCount();
  }
}
BENCHMARK(AlbumFlowPace)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
  plat::ClockUseVirtual(false);
  std::vector<bench::RatioPair> pairs;
  for (const std::string size : {"480/640", "1080/1920"}) {
    const std::string memcpy = "MemcpyBackBuffer/" + size;
    pairs.push_back({"AlbumFlowStepFrame/" + size, memcpy, "step frame " + size + " / memcpy of the back buffer", 12});
    pairs.push_back({"AlbumFlowFastStepFrame/" + size, memcpy, "fast step frame " + size + " / memcpy", 0});
    pairs.push_back({"AlbumFlowStepRound/" + size + "/iterations:8/manual_time", "AlbumFlowPace/iterations:40",
                     "step round " + size + " with the present / its 25 ms pace", 1.05});
  }
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, pairs, &reporter);
  Fixture::The().Close();
  return 0;
}
