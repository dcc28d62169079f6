// orvane-inspect skin [--program-dir DIR] [--out SHEET.png]: loads the skin of
// DIR/gfx (default: the folder of this executable) as the program does on a
// 480 x 640 RGB565 screen and prints one line per picture of the skin table
// {"file", "surface", "loaded", "width", "height", "alpha"}. With --out it also
// writes a sheet: every picture on a checkerboard (so that alpha shows) with its
// name and size, and two screens put together from them with the layout's
// positions (the now-playing screen with its controls, and the track list).
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/main/program_folder.h"
#include "gfx/display.h"
#include "gfx/image_load.h"
#include "gfx/layout.h"
#include "gfx/layout_sizes.h"
#include "gfx/skin.h"
#include "gfx/skin_load.h"
#include "gfx/surface.h"
#include "gfx/text_render.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tools/inspect/inspect.h"

namespace {

// Both sample screens sit side by side in this width: 16 + 480 + 2 * 16 + 480 = 1008, which leaves
// 32 pixels on the right. A narrower sheet would cut off the second one.
constexpr int32_t SheetWidth = 1040;
constexpr int32_t Margin = 16;
constexpr int32_t LabelHeight = 15;

// Brushes are selected into the display by address, so they are kept beside it and live exactly as
// long. Their colours come from MakeColor on this display, so they can be made only after it has
// been opened.
struct Sheet {
  Display display;
  Brush light, dark, black, grey, white;
};

// FillRect takes no colour and paints with the brush selected last, so the brush is selected
// first. It stays selected afterwards, which a caller drawing with FillRect directly must allow
// for.
void Fill(Display& d, Brush& brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alpha) {
  SelectBrush(d, &brush);
  FillRect(d, x1, y1, x2, y2, alpha, 0);
}

// Both offsets are multiples of 8, so their sum over 8 is the column plus the row, and its parity
// alternates the colours: cell (8, 0) gives 1 and is dark, (8, 8) gives 2 and is light. The min
// calls trim the last cells; with w = 20 the third column is only 4 pixels wide.
void Checkerboard(Sheet& s, int32_t x, int32_t y, int32_t w, int32_t h) {
  for (int32_t cy = 0; cy < h; cy += 8)
    for (int32_t cx = 0; cx < w; cx += 8)
      Fill(s.display, ((cx + cy) / 8) % 2 ? s.dark : s.light, x + cx, y + cy, x + std::min(cx + 8, w),
           y + std::min(cy + 8, h), 32);
}

// A text drawn at (x, y) of the display with the keyed mode; returns its width.
int32_t Text(Display& d, const std::u16string& text, int32_t x, int32_t y, int32_t height, int32_t weight,
             uint32_t colour, uint32_t background, int32_t* outHeight = nullptr) {
  SurfaceHandle t;
  RenderText(t, d, height, weight, colour, text.c_str(), TextSingleLine, 0, 0, 0, background);
  BlitSurface(t, d, x, y, OpKeyed, 32);
  const int32_t w = t.width;
  if (outHeight) *outHeight = t.height;
  return w;
}

// The status bar as every screen shows it, with sample texts and icons.
void DrawSampleStatusBar(Display& d, const SkinState& k, const LayoutMetrics& m) {
  Brush black, grey;
  MakeBrush(black, 0);
  MakeBrush(grey, MakeColor(d, 230, 230, 230));
  SelectBrush(d, &black);
  FillRect(d, 0, 0, m.ScreenWidth, 32, 15, 0);
  // The connection icon has no fixed place: it follows the operator name with a gap of 2 pixels,
  // so the width that Text returns is needed.
  const int32_t operatorWidth = Text(d, u"Orvane", 44, 2, m.TextHeight, 400, WhiteTextColour, 0);
  BlitSurface(k.ConnectionIconsImage, d, 44 + operatorWidth + 2, 2, k.ConnectionIconWidth, 0,
              4 * k.ConnectionIconWidth, 0, OpKeyed, 28);
  // The grey brush selected here serves both the signal bars and the battery fill further down. A
  // brush selected in between would recolour the battery.
  SelectBrush(d, &grey);
  // Every bar ends at y = 26. Bars 0 to 3 start at 20, 16, 12 and 8, so they grow by 4 pixels
  // each, while bar 4 starts at 24 and is a stub 2 pixels high: a sample signal of four bars out
  // of five.
  for (int32_t i = 0; i < 5; ++i)
    FillRect(d, 8 * i + 2, i < 4 ? 20 - 4 * i : 24, 8 * i + 8, 26, 28, 0);
  // Rendered here rather than through Text, because centring needs the width before the text is
  // drawn.
  SurfaceHandle clock;
  RenderText(clock, d, m.TextHeight, 400, WhiteTextColour, u"12:34", TextSingleLine, 0, 0, 0, 0);
  BlitSurface(clock, d, m.ScreenWidth / 2 - clock.width / 2, 1, OpKeyed, 32);
  BlitSurface(k.SystemIconsImage, d, m.ScreenWidth - 42, 0, 42, 0, 0, 0, OpKeyed, 28);
  // A sample charge of 72 percent: 72 * 14 / 50 = 20 pixels, where 100 percent would give 28. The
  // multiplication must come first, as 14 / 50 alone is 0 in integers.
  FillRect(d, m.ScreenWidth - 36, 10, m.ScreenWidth - 36 + 72 * 14 / 50, 22, 28, 0);
  // Source offsets and widths of four icons within the one strip image. They are laid from right
  // to left with gaps of 4; on a 480 pixel screen x starts at 440 and the icons land at 400, 370,
  // 324 and 286.
  const int32_t iconX[4] = {90, 178, 220, 304}, iconW[4] = {36, 26, 42, 34};
  int32_t x = m.ScreenWidth - 40;
  for (int i = 0; i < 4; ++i) {
    x -= iconW[i] + 4;
    BlitSurface(k.SystemIconsImage, d, x, 0, iconW[i], 0, iconX[i], 0, OpKeyed, 28);
  }
}

// The now-playing screen with its controls band shown, as the layout places it.
void DrawNowPlayingScreen(Display& d, const SkinState& k, const LayoutMetrics& m) {
  // Painted from back to front: the cover and its reflection go down first, since the header and
  // control bars are blended over whatever is already in the back buffer.
  ClearBackBuffer(d, 0);
  Brush black;
  MakeBrush(black, 0);
  const Surface& cover = NowPlayingCover(k);
  BlitSurface(cover, d, m.CoverX, m.CoverTop, OpCopy, 32);
  SurfaceHandle reflection, header;
  SurfaceReflect(reflection, cover, 0);
  BlitSurface(reflection, d, m.CoverX, m.ReflectionTop, OpCopy, 32);
  // The top bar picture is reduced to a column one pixel wide and 86 high, which BlitColumn then
  // spreads over the screen width. Its height h also sets the place of the controls band below.
  SurfaceScale(header, k.TopBarImage, 1, 86, false);
  const int32_t h = header.height;
  BlitColumn(header, d, 0, 32, m.ScreenWidth, 0, OpBlend, 20);
  int32_t th = 0, y = 32 + 4;
  const char16_t* lines[3] = {u"The Artist", u"A Title Worth Hearing", u"The Album"};
  const uint32_t colours[3] = {GreyTextColour, WhiteTextColour, GreyTextColour};
  for (int i = 0; i < 3; ++i) {
    SurfaceHandle t;
    RenderText(t, d, m.TextHeight, 400, colours[i], lines[i], TextSingleLine, 0, 0, 0, 0);
    BlitSurface(t, d, (m.ScreenWidth - t.width) >> 1, y, OpKeyed, 32);
    th = t.height;
    y += th;
  }
  // The image holds two button faces side by side: the first goes to the left edge, the second,
  // starting at source x UpperButtonWidth, to the right edge.
  BlitSurface(k.UpperButtonsImage, d, 0, 42, k.UpperButtonWidth, 0, 0, 0, OpKeyed, 32);
  BlitSurface(k.UpperButtonsImage, d, m.ScreenWidth - k.UpperButtonWidth, 42, k.UpperButtonWidth, 0,
              k.UpperButtonWidth, 0, OpKeyed, 32);

  // The controls band.
  SelectBrush(d, &black);
  // The band starts where the header ends and is equally high: with h = 86 it runs from y = 118 to
  // 204.
  FillRect(d, 0, h + 32, m.ScreenWidth, 2 * h + 32, 14, 0);
  // Centres each image in the band. A picture 30 high gives 86 + 28 + 32 = 146, which is 28 below
  // the top of the band.
  const int32_t repeatY = h + (h - k.RepeatImage.height) / 2 + 32;
  const int32_t seekY = h + (h - k.SmallBarOnImage.height) / 2 + 32;
  BlitSurface(k.RepeatImage, d, m.RepeatIconX, repeatY, k.RepeatIconWidth, 0, k.RepeatIconWidth, 0, OpKeyed, 30);
  BlitSurface(k.ShuffleImage, d, m.ShuffleIconX, repeatY, k.ShuffleIconWidth, 0, k.ShuffleIconWidth, 0, OpKeyed, 30);
  BlitSurface(k.SmallBarOffImage, d, m.SeekBarX, seekY, OpKeyed, 20);
  // The played part is two fifths of the bar. The whole "off" bar is drawn first and only this
  // much of the "on" bar over it, then the knob is centred on the end of the fill.
  const int32_t seekFill = k.SmallBarOnImage.width * 2 / 5;
  BlitSurface(k.SmallBarOnImage, d, m.SeekBarX, seekY, seekFill, 0, 0, 0, OpKeyed, 30);
  BlitSurface(k.SmallBarKnobImage, d, m.SeekBarX + seekFill - k.SmallBarKnobImage.width / 2,
              seekY + (k.SmallBarOnImage.height - k.SmallBarKnobImage.height) / 2, OpKeyed, 30);
  int32_t timeHeight = 0;
  // The elapsed time must be rendered before it is placed, as it ends 12 pixels left of the bar.
  // Its height also centres the total time on the right, so both texts share one line.
  SurfaceHandle probe;
  RenderText(probe, d, m.TextHeight, 400, WhiteTextColour, u"1:23", TextSingleLine, 0, 0, 0, 0);
  timeHeight = probe.height;
  BlitSurface(probe, d, m.SeekBarX - probe.width - 12, seekY + (k.SmallBarOnImage.height - timeHeight) / 2, OpKeyed,
              30);
  Text(d, u"2:51", m.SeekBarX + k.SmallBarOnImage.width + 12, seekY + (k.SmallBarOnImage.height - timeHeight) / 2,
       m.TextHeight, 400, WhiteTextColour, 0);

  // The control bar.
  SurfaceHandle controlBar;
  SurfaceScale(controlBar, k.TopBarImage, 1, m.ControlBarHeight, false);
  BlitColumn(controlBar, d, 0, m.ControlBarTop, m.ScreenWidth, 0, OpBlend, 15);
  BlitSurface(k.BackwardImage, d, m.BackwardButtonX, m.ControlBarTop, OpCopy, 32);
  BlitSurface(k.PauseImage, d, m.PlayButtonX, m.ControlBarTop, OpCopy, 32);
  BlitSurface(k.ForwardImage, d, m.ForwardButtonX, m.ControlBarTop, OpCopy, 32);
  // Centred over the forward button to show it held down. It has to follow the forward picture,
  // which would otherwise cover it.
  BlitSurface(k.PressedImage, d, m.ForwardButtonX + (k.ForwardImage.width - k.PressedImage.width) / 2,
              m.ControlBarTop + (k.ForwardImage.height - k.PressedImage.height) / 2, OpCopy, 32);
  BlitSurface(k.BarOffImage, d, m.VolumeBarX, m.VolumeBarY, OpKeyed, 20);
  const int32_t volume = k.BarOnImage.width * 80 / 100;
  BlitSurface(k.BarOnImage, d, m.VolumeBarX, m.VolumeBarY, volume, 0, 0, 0, OpKeyed, 30);
  BlitSurface(k.BarKnobImage, d, m.VolumeBarX + volume - k.BarKnobImage.width / 2, m.VolumeKnobY, OpKeyed, 32);

  DrawSampleStatusBar(d, k, m);
}

// The track list screen with its menu bar.
void DrawListScreen(Display& d, const SkinState& k, const LayoutMetrics& m) {
  ClearBackBuffer(d, 255);
  SurfaceHandle panel, header, menu;
  // The panel covers the whole screen, so it must be drawn before the rows, the header and the
  // menu.
  SurfaceScale(panel, k.ListBackgroundImage, m.ScreenWidth, m.ScreenHeight, false);
  BlitSurface(panel, d, 0, 0, OpCopy, 32);
  const char16_t* rows[6] = {u"   \\Albums", u"   \\Live Recordings", u"   \\Podcasts", u"   \\Singles",
                             u"   \\Soundtracks", u"   \\Various"};
  for (int i = 0; i < 6; ++i) {
    // Rows begin at 104, directly below the header that starts at 32 and is drawn 72 high. Text
    // and button are centred in the upper half of the row, hence RowHeight / 2.
    const int32_t top = 104 + i * m.RowHeight;
    SurfaceHandle t;
    RenderText(t, d, 28, 500, DarkTextColour, rows[i], TextLinesOnly, 0, 0, 0, 0xFFFFFF);
    BlitSurface(t, d, 16, top + (m.RowHeight / 2 - t.height) / 2, OpKeyed, 32);
    // Only rows 0, 2 and 4 get the button, so the sheet shows rows both with and without it.
    if (i % 2 == 0)
      BlitSurface(k.SubButtonImage, d, m.ScreenWidth - k.SubButtonImage.width - 16,
                  top + (m.RowHeight / 2 - k.SubButtonImage.height) / 2, OpKeyed, 32);
  }
  SurfaceScale(header, k.TopBarImage, 1, 86, false);
  BlitColumn(header, d, 0, 32, m.ScreenWidth, 72, OpCopy, 32);
  int32_t titleHeight = 0;
  SurfaceHandle title;
  RenderText(title, d, m.BoldTextHeight, 700, WhiteTextColour, u"\\Music (128)", TextSingleLine, 0, 0, 0, 0);
  titleHeight = title.height;
  // Centres the title in a strip 28 pixels high that starts at y = 48.
  BlitSurface(title, d, (m.ScreenWidth - title.width) / 2, (28 - titleHeight) / 2 + 48, OpKeyed, 32);
  DrawSampleStatusBar(d, k, m);

  SurfaceScale(menu, k.TopBarImage, 1, MenuBarHeight, false);
  BlitColumn(menu, d, 0, m.ControlBarTop, m.ScreenWidth, 0, OpBlend, 32);
  const int32_t bw = k.MenuButtonWidth, bh = k.MenuButtonImage.height;
  // The button image is a strip of faces bw wide. The left button uses the third face, the middle
  // and right ones the first.
  BlitSurface(k.MenuButtonImage, d, m.MenuLeftButtonX, m.MenuButtonTop, bw, 0, 2 * bw, 0, OpKeyed, 32);
  BlitSurface(k.MenuButtonImage, d, m.MenuMiddleButtonX, m.MenuButtonTop, bw, 0, 0, 0, OpKeyed, 32);
  BlitSurface(k.MenuButtonImage, d, m.MenuRightButtonX, m.MenuButtonTop, bw, 0, 0, 0, OpKeyed, 32);
  SurfaceHandle label;
  RenderText(label, d, m.BoldTextHeight, 700, DarkTextColour, u"Quit", TextSingleLine, 0, 0, 0,
             ButtonBackgroundColour);
  // Centred in a button that ends at the right screen edge, then moved 20 pixels left. With a
  // width of 480, bw = 160 and a label of 40, x is 320 + 60 - 20 = 360.
  BlitSurface(label, d, m.ScreenWidth - bw + ((bw - label.width) >> 1) - 20,
              m.MenuButtonTop + ((bh - label.height) >> 1), OpKeyed, 32);
  // The label handle is used again, so "Quit" must have been drawn before this call replaces its
  // contents.
  RenderText(label, d, m.TextHeight, 700, DarkTextColour, u"Now Playing", TextCentredWrap, bw, bh, -8,
             ButtonBackgroundColour);
  BlitSurface(label, d, m.MenuMiddleButtonX + 4 + ((bw - 8 - label.width) >> 1),
              m.MenuButtonTop + ((bh - label.height) >> 1), OpKeyed, 32);
  SurfaceHandle credits;
  RenderText(credits, d, m.TextHeight, 400, CreditsTextColour, CreditsLine, TextSingleLine, 0, 0, 0,
             BlackBackgroundColour);
  BlitSurface(credits, d, 30, m.CreditsY, OpKeyed, 32);
}

// Widens RGB565 to 8 bits per channel by repeating the top bits in the low ones, so that full
// intensity stays full: red 31 gives 248 | 7 = 255, where a plain shift would stop at 248. The
// single index assumes that rows follow each other without padding and that the display was opened
// as Rgb565. Alpha is set to opaque throughout.
bool WriteSheet(const Display& d, const std::string& hostPath) {
  std::vector<uint8_t> rgba(size_t(d.physicalWidth) * d.physicalHeight * 4);
  for (size_t i = 0; i < size_t(d.physicalWidth) * d.physicalHeight; ++i) {
    const uint16_t p = d.backBuffer[i];
    const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    rgba[i * 4 + 0] = uint8_t((r << 3) | (r >> 2));
    rgba[i * 4 + 1] = uint8_t((g << 2) | (g >> 4));
    rgba[i * 4 + 2] = uint8_t((b << 3) | (b >> 2));
    rgba[i * 4 + 3] = 255;
  }
  return plat::WritePngFile(hostPath.c_str(), rgba.data(), d.physicalWidth, d.physicalHeight, false);
}

// Lays the pictures out in rows; returns the sheet height needed (draw = false)
// or draws them (draw = true).
int32_t PlacePictures(Sheet* s, const SkinState& k, bool draw) {
  // The measuring and drawing passes share this arithmetic, so the height returned by the first
  // fits what the second draws. With draw false, s is not touched and may be null.
  int32_t x = Margin, y = Margin, rowHeight = 0;
  for (const SkinPicture& p : SkinPictures) {
    const Surface& pic = k.*p.surface;
    // A cell is at least 200 wide to leave room for its labels. Its height covers the picture and
    // both text lines: 4 + 15 + 2 + 15 = 36 of the 38 pixels added.
    const int32_t w = std::max(pic.width, 200), h = pic.height + LabelHeight * 2 + 8;
    // Narrow cells advance by 216, so they start at 16, 232, 448 and 664; a fifth at 880 would end
    // beyond the sheet and opens a new row. The new row starts below the tallest cell of the
    // previous one.
    if (x + w + Margin > SheetWidth) {
      x = Margin;
      y += rowHeight + Margin;
      rowHeight = 0;
    }
    if (draw) {
      // A picture that was not loaded has width 0; the minimum of 1 still leaves a dot above its
      // labels.
      Checkerboard(*s, x, y, std::max(pic.width, 1), std::max(pic.height, 1));
      BlitSurface(pic, s->display, x, y, OpCopy, 32);
      const std::u16string name = plat::FromUtf8(p.surfaceName);
      Text(s->display, std::u16string(p.file), x, y + pic.height + 4, LabelHeight, 700, 0xE8E8E8, 0x202328);
      Text(s->display,
           name + u"  " + plat::FromUtf8(std::to_string(pic.width) + " x " + std::to_string(pic.height)), x,
           y + pic.height + 4 + LabelHeight + 2, LabelHeight, 400, 0xA8ADB5, 0x202328);
    }
    x += w + Margin;
    rowHeight = std::max(rowHeight, h);
  }
  return y + rowHeight + Margin;
}

// Returns 0 only if every picture of the table was loaded and, with --out, the sheet was written.
// A missing picture does not stop the run, so the listing and the sheet still show what was
// loaded.
int RunSkin(const InspectArgs& args) {
  std::u16string folder;
  if (args.Has("program-dir")) {
    // Shown to the program also when it lies outside the device root, as orvane
    // shows it.
    char resolved[PATH_MAX];
    struct stat st {};
    const std::string dir = args.Get("program-dir");
    // stat runs only if realpath succeeded, so errno belongs to whichever call failed.
    if (!realpath(dir.c_str(), resolved) || stat(resolved, &st) != 0)
      return InspectError(dir + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return InspectError(dir + ": not a folder");
    orvane_main::ShowProgramFolder(resolved);
    if (!plat::HostToDevice(resolved, &folder)) return InspectError(dir + ": cannot be named as a device path");
  } else {
    char exe[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length. A
    // failure gives an empty path, which has no slash and skips the call below. The max keeps "/"
    // for a program lying directly in the root, where rfind gives 0.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string path(exe, n > 0 ? static_cast<size_t>(n) : 0);
    if (path.rfind('/') != std::string::npos)
      orvane_main::ShowProgramFolder(path.substr(0, std::max<size_t>(1, path.rfind('/'))));
    char16_t buffer[260] = {};
    plat::GetProgramFolder(buffer, 260);
    folder = buffer;
  }
  Display screen;
  DisplayInit(screen);
  if (!DisplayOpenMemory(screen, 480, 640, plat::PixelFormat::Rgb565)) {
    return InspectError("no display");
  }
  LayoutMetrics m;
  LayoutMetricsInit(m);
  // The screen size and control bar height are filled in before StartupMetricsFor, and the metrics
  // are then handed to the skin loader.
  m.ScreenWidth = 480;
  m.ScreenHeight = 640;
  m.ControlBarHeight = ControlBarHeightFor(0);
  uint8_t fullScreenAlbum = 1;
  StartupMetricsFor(m, fullScreenAlbum);

  SkinState& skin = Skin();
  SkinInit(skin);
  const int loaded = LoadSkinPictures(skin, screen, folder, m);
  MakeSkinSurfaces(skin, screen, m);
  // Has to follow the loading, because the positions are worked out from the sizes of the skin's
  // pictures.
  LayoutFor(m, LayoutSizesOf(skin), LayoutOptions{0, 0}, 0);
  for (const SkinPicture& p : SkinPictures) {
    const Surface& s = skin.*p.surface;
    JsonLine()
        .Add("file", std::u16string(p.file))
        .Add("surface", p.surfaceName)
        .AddBool("loaded", s.width > 0)
        .Add("width", s.width)
        .Add("height", s.height)
        .AddBool("alpha", SurfaceHasAlpha(s))
        .Print();
  }

  int result = loaded == SkinPictureCount ? 0 : 1;
  if (args.Has("out")) {
    Sheet sheet;
    DisplayInit(sheet.display);
    // Measures only: the sheet's display cannot be opened until its height is known.
    const int32_t picturesHeight = PlacePictures(nullptr, skin, false);
    // The screens start 23 pixels below the pictures, under their captions, and take 640 more; the
    // remaining 2 * Margin is the space at the bottom.
    const int32_t height = picturesHeight + 640 + 2 * Margin + LabelHeight + 8;
    bool ok = DisplayOpenMemory(sheet.display, SheetWidth, height, plat::PixelFormat::Rgb565);
    if (ok) {
      Display& d = sheet.display;
      MakeBrush(sheet.light, MakeColor(d, 74, 78, 86));
      MakeBrush(sheet.dark, MakeColor(d, 52, 55, 61));
      MakeBrush(sheet.black, 0);
      MakeBrush(sheet.grey, MakeColor(d, 32, 35, 40));
      SelectBrush(d, &sheet.grey);
      FillRect(d, 0, 0, SheetWidth, height, 32, 0);
      PlacePictures(&sheet, skin, true);

      // The two screens, from their own 480 x 640 display.
      SurfaceHandle shot;
      // Both screens are drawn on the same display and captured in the same handle, so the first
      // must be copied to the sheet before the second is drawn. Once a step fails, the later
      // captures and the writing of the file are skipped.
      const int32_t top = picturesHeight + LabelHeight + 8;
      Text(d, u"Now playing (480 x 640)", Margin, picturesHeight, LabelHeight, 700, 0xE8E8E8, 0x202328);
      Text(d, u"Track list", Margin + 480 + 2 * Margin, picturesHeight, LabelHeight, 700, 0xE8E8E8, 0x202328);
      DrawNowPlayingScreen(screen, skin, m);
      ok = LoadImage(shot, screen, nullptr, 0, 0, 0) && BlitSurface(shot, d, Margin, top, OpCopy, 32);
      DrawListScreen(screen, skin, m);
      ok = ok && LoadImage(shot, screen, nullptr, 0, 0, 0) &&
           BlitSurface(shot, d, Margin + 480 + 2 * Margin, top, OpCopy, 32);
      ok = ok && WriteSheet(d, args.Get("out"));
    }
    // Printed after a failure too, with ok false, so a caller gets this line whenever --out was
    // given.
    JsonLine().Add("sheet", args.Get("out")).AddBool("ok", ok).Add("width", SheetWidth).Add("height", height).Print();
    if (!ok) result = 1;
    DisplayDestroy(sheet.display);
  }
  ResetSkin();
  DisplayDestroy(screen);
  return result;
}

}  // namespace

// The option names here must match those RunSkin asks for through Has and Get.
ORVANE_INSPECT_COMMAND("skin", "program-dir:1 out:1", "[--program-dir DIR] [--out SHEET.png]", RunSkin);
