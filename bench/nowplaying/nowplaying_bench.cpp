// One full now-playing frame as the animation timer draws it (clear, cover and
// reflection, the controls band, the header panel and control bar, the status
// bar, present) at 480 x 640 and 1080 x 1920, each against a warm memcpy of the
// same back buffer measured in the same loop. The default skin comes from
// <build>/gfx; the frame is the busiest one: the controls band shown, everything
// faded in. The ratios of the medians are printed after the table.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "bench/bench_ratio.h"
#include "core/settings.h"
#include "gfx/program_screen.h"
#include "gfx/program_skin.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "platform/files.h"
#include "platform/system.h"
#include "playback/playback_state.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {

// An ORVANE_BUILD_DIR that is set but empty counts as unset, so the compiled-in default is used
// then too.
std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

// Renders text into s and returns in x the left edge that centres it on the screen. A box of 0
// also passes a height of 0; any other box is paired with the full screen height. The layout's
// screen size must be set before the call.
void Text(Surface& s, const char16_t* text, int32_t& x, uint32_t colour, uint32_t flags, int32_t box) {
  const ProgramScreen& screen = Screen();
  RenderText(s, screen.display, UiTextHeight, 400, colour, text, flags, box, box ? screen.layout.ScreenHeight : 0, 0,
             BlackBackgroundColour);
  // Needs the width that RenderText has just given the surface: a text 200 wide on a 480 screen
  // gets x = 140.
  x = (screen.layout.ScreenWidth - s.width) / 2;
}

// The program's screen at w x h showing a playing track with its controls.
bool ShowNowPlaying(int w, int h) {
  ResetProgramState();
  plat::FilesSetDeviceRoot("/");
  plat::SystemFolders folders;
  folders.programDir = BuildDir();
  plat::SystemSetFolders(folders);
  ProgramScreen& screen = Screen();
  if (!DisplayOpenMemory(screen.display, w, h, plat::PixelFormat::Rgb565)) return false;
  screen.displayOpen = true;
  LayoutMetrics& m = screen.layout;
  m.ScreenWidth = w;
  m.ScreenHeight = h;
  m.ControlBarHeight = ControlBarHeightFor(AppSettings().AlbumLayout);
  ComputeStartupMetrics();
  LoadSkin();
  SkinState& skin = Skin();
  // An image of zero width is taken as a skin that did not load; Frame then reports an error
  // instead of timing a frame without its pictures.
  if (skin.RepeatImage.width == 0 || skin.DefaultCoverImage.width == 0) return false;

  const int32_t box = w - 140;
  Text(skin.TitleText, u"The Long And Winding Road", m.TitleTextX, WhiteTextColour, TextCentredWrap, box);
  Text(skin.ArtistText, u"The Orvane Players", m.ArtistTextX, GreyTextColour, TextCentredWrap, box);
  Text(skin.AlbumText, u"Songs For A Small Screen", m.AlbumTextX, GreyTextColour, TextCentredWrap, box);
  LayoutHeader();
  Relayout();
  SurfaceReflect(skin.CoverReflectionImage, skin.DefaultCoverImage, 0);
  // Takes the centred x that Text always writes; the two times are placed beside the seek bar
  // instead.
  int32_t unused = 0;
  Text(skin.ElapsedText, u"1:05", unused, WhiteTextColour, TextSingleLine, 0);
  // The text ends 10 pixels left of the seek bar, so its width must be known first.
  m.ElapsedTextX = m.SeekBarX - skin.ElapsedText.width - 10;
  Text(skin.RemainingText, u"-2:47", unused, WhiteTextColour, TextSingleLine, 0);
  m.RemainingTextX = m.SeekBarX + skin.SmallBarOnImage.width + 8;
  Text(skin.TrackCountText, u"3 of 12", m.TrackCountTextX, WhiteTextColour, TextSingleLine, 0);

  Views().ViewMode = NowPlayingView;
  Views().ControlsShown = true;
  Views().ControlsFade = 30;
  Views().HeaderPanelFade = 32;
  // In seconds, matching the texts above: 65 is 1:05, and 232 - 65 = 167 is 2:47 remaining.
  Playback().TrackDuration = 232;
  Playback().PlaybackPosition = 65;
  return true;
}

// The program's screen at the benchmark's size, or the benchmark skipped.
bool Show(benchmark::State& state) {
  if (ShowNowPlaying(int(state.range(0)), int(state.range(1)))) return true;
  state.SkipWithError("the default skin was not found in <build>/gfx");
  return false;
}

void Frame(benchmark::State& state) {
  if (!Show(state)) return;
  for (auto _ : state) {
    RedrawFrame();
    benchmark::DoNotOptimize(Screen().display.backBuffer);
    benchmark::ClobberMemory();
  }
  ResetProgramState();
}

// The baseline: the same back buffer, drawn once, copied in the same loop, warm.
void MemcpyBackBuffer(benchmark::State& state) {
  if (!Show(state)) return;
  RedrawFrame();
  const Display& d = Screen().display;
  std::vector<uint8_t> screen(size_t(d.byteCount));
  for (auto _ : state) {
    std::memcpy(screen.data(), d.backBuffer, screen.size());
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  ResetProgramState();
}

BENCHMARK(Frame)->Args({480, 640})->Args({1080, 1920});
BENCHMARK(MemcpyBackBuffer)->Args({480, 640})->Args({1080, 1920});

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioPair> pairs;
  for (const char* size : {"480/640", "1080/1920"})
    pairs.push_back({std::string("Frame/") + size, std::string("MemcpyBackBuffer/") + size,
                     std::string("now-playing busiest frame ") + size + " / back-buffer memcpy", 4});
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, pairs, &reporter);
  return 0;
}
