// Loading skins: the default skin the build renders, and generated skins with a
// picture missing or a wider menu button.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/work_files.h"
#include "gfx/display.h"
#include "gfx/layout.h"
#include "gfx/layout_sizes.h"
#include "gfx/skin.h"
#include "gfx/skin_load.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;

std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

std::u16string DevicePathOf(const std::string& host) {
  std::u16string device;
  EXPECT_TRUE(plat::HostToDevice(host, &device)) << host;
  return device;
}

LayoutMetrics Metrics480x640(uint8_t fullScreenAlbum) {
  LayoutMetrics m;
  LayoutMetricsInit(m);
  m.ScreenWidth = 480;
  m.ScreenHeight = 640;
  m.ControlBarHeight = ControlBarHeightFor(0);
  StartupMetricsFor(m, fullScreenAlbum);
  return m;
}

class SkinLoad : public testing::Test {
 protected:
  void SetUp() override {
    plat::FilesSetDeviceRoot("/");
    DisplayInit(display_);
    ASSERT_TRUE(DisplayOpenMemory(display_, 480, 640, plat::PixelFormat::Rgb565));
    SkinInit(skin_);
  }
  void TearDown() override {
    SkinFree(skin_);
    DisplayDestroy(display_);
    if (!fixture_.empty()) fs::remove_all(fixture_);
  }

  // A program folder with a gfx subfolder of generated pictures: every picture of
  // the table at the size given (opaque grey with a transparent top-left corner),
  // except the ones left out.
  std::u16string MakeFixtureSkin(const std::vector<std::pair<std::string, PictureSize>>& pictures) {
    char tmpl[] = "/tmp/orvane-skin-XXXXXX";
    const char* made = mkdtemp(tmpl);
    EXPECT_NE(made, nullptr);
    fixture_ = made ? made : "";
    fs::create_directories(fixture_ + "/gfx");
    for (const auto& [name, size] : pictures) {
      std::vector<uint8_t> rgba(size_t(size.width) * size.height * 4, 128);
      for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
      rgba[3] = 0;
      EXPECT_TRUE(plat::WritePngFile((fixture_ + "/gfx/" + name).c_str(), rgba.data(), size.width, size.height, true));
    }
    return DevicePathOf(fixture_);
  }

  Display display_;
  SkinState skin_;
  std::string fixture_;
};

// The sizes the default skin is drawn for (skin/README.md lists them).
struct DefaultSize {
  Surface SkinState::* surface;
  const char* file;
  int32_t width, height;
};
const DefaultSize kDefaultSizes[] = {
    {&SkinState::TopBarImage, "sttopbar.png", 480, 160},
    {&SkinState::PlayImage, "pplay.png", 76, 64},
    {&SkinState::PauseImage, "ppause.png", 76, 64},
    {&SkinState::ForwardImage, "pforward.png", 64, 64},
    {&SkinState::BackwardImage, "pbackward.png", 64, 64},
    {&SkinState::PressedImage, "ppressed.png", 76, 64},
    {&SkinState::RepeatImage, "prepeat.png", 168, 48},
    {&SkinState::ShuffleImage, "pshuffle.png", 112, 48},
    {&SkinState::BarKnobImage, "pbarbutton.png", 26, 26},
    {&SkinState::SmallBarKnobImage, "psbarbutton.png", 20, 20},
    {&SkinState::UpperButtonsImage, "pubuttons.png", 128, 48},
    {&SkinState::DefaultCoverImage, "pmusic.png", 480, 480},
    {&SkinState::DefaultSmallCoverImage, "pmusic.png", 66, 66},
    {&SkinState::SmallPlayImage, "pplays.png", 24, 24},
    {&SkinState::SmallPauseImage, "ppauses.png", 24, 24},
    {&SkinState::BarOnImage, "pbaron.png", 300, 10},
    {&SkinState::BarOffImage, "pbaroff.png", 300, 10},
    {&SkinState::SmallBarOnImage, "pbarson.png", 220, 8},
    {&SkinState::SmallBarOffImage, "pbarsoff.png", 220, 8},
    {&SkinState::FlowPlayImage, "pplayaf.png", 56, 56},
    {&SkinState::FlowPauseImage, "ppauseaf.png", 56, 56},
    {&SkinState::FlowInfoImage, "pinfoaf.png", 56, 56},
    {&SkinState::FlowPressedImage, "ppressedaf.png", 56, 56},
    {&SkinState::PanelBackgroundImage, "pabg.png", 64, 64},
    {&SkinState::ListBackgroundImage, "pbg.png", 64, 64},
    {&SkinState::MenuButtonImage, "stbutton.png", 408, 60},
    {&SkinState::SubButtonImage, "subbutton.png", 32, 32},
    {&SkinState::SystemIconsImage, "system.png", 376, 32},
    {&SkinState::ConnectionIconsImage, "conicon.png", 196, 28},
};

TEST_F(SkinLoad, DefaultSkinLoadsEveryPictureAtItsSize) {
  const LayoutMetrics m = Metrics480x640(1);
  ASSERT_EQ(LoadSkinPictures(skin_, display_, DevicePathOf(BuildDir()), m), SkinPictureCount)
      << "the build writes the default skin to " << BuildDir() << "/gfx";
  for (const DefaultSize& d : kDefaultSizes) {
    SCOPED_TRACE(d.file);
    EXPECT_EQ((skin_.*d.surface).width, d.width);
    EXPECT_EQ((skin_.*d.surface).height, d.height);
  }
  EXPECT_EQ(skin_.RepeatIconWidth, 56);
  EXPECT_EQ(skin_.ShuffleIconWidth, 56);
  EXPECT_EQ(skin_.UpperButtonWidth, 64);
  EXPECT_EQ(skin_.MenuButtonWidth, 136);
  EXPECT_EQ(skin_.ConnectionIconWidth, 28);
  // Shaped pictures carry alpha with transparent corners; the cover is opaque.
  ASSERT_TRUE(SurfaceHasAlpha(skin_.PlayImage));
  EXPECT_EQ(skin_.PlayImage.alpha[0], 0);
  EXPECT_EQ(skin_.PlayImage.alpha[32 * 76 + 38], 32);
  ASSERT_TRUE(SurfaceHasAlpha(skin_.MenuButtonImage));
  EXPECT_EQ(skin_.MenuButtonImage.alpha[0], 0);
  EXPECT_FALSE(SurfaceHasAlpha(skin_.DefaultCoverImage));
}

TEST_F(SkinLoad, DefaultSkinFitsTheLayout) {
  LayoutMetrics m = Metrics480x640(1);
  ASSERT_EQ(LoadSkinPictures(skin_, display_, DevicePathOf(BuildDir()), m), SkinPictureCount);
  MakeSkinSurfaces(skin_, display_, m);
  LayoutFor(m, LayoutSizesOf(skin_), LayoutOptions{0, 0}, 0);

  // The transport buttons stand in the control bar above the volume bar and knob.
  const int32_t barBottom = m.ControlBarTop + m.ControlBarHeight;
  EXPECT_LE(m.ControlBarTop + skin_.PlayImage.height, m.VolumeKnobY);
  EXPECT_LE(m.ControlBarTop + skin_.ForwardImage.height, m.VolumeKnobY);
  EXPECT_LE(m.VolumeKnobY + skin_.BarKnobImage.height, barBottom);
  EXPECT_LE(m.VolumeBarY + skin_.BarOnImage.height, barBottom);
  // Backward, play and forward from left to right without overlap.
  EXPECT_LE(m.BackwardButtonX + skin_.BackwardImage.width, m.PlayButtonX);
  EXPECT_LE(m.PlayButtonX + skin_.PlayImage.width, m.ForwardButtonX);
  EXPECT_LE(m.ForwardButtonX + skin_.ForwardImage.width, m.ScreenWidth);
  // The three menu buttons fit the menu bar side by side, above the credits line.
  EXPECT_LE(m.MenuLeftButtonX + skin_.MenuButtonWidth, m.MenuMiddleButtonX);
  EXPECT_LE(m.MenuMiddleButtonX + skin_.MenuButtonWidth, m.MenuRightButtonX);
  EXPECT_LE(m.MenuButtonTop + skin_.MenuButtonImage.height, m.CreditsY);
  EXPECT_LE(m.QuitOkButtonX + skin_.MenuButtonWidth, m.QuitCancelButtonX);
  // The cover fills the width; the shuffle icon loses only its blank margin.
  EXPECT_EQ(m.CoverX, 0);
  EXPECT_EQ(m.CoverTop, 118);
  EXPECT_EQ(m.ShuffleIconX, 426);
  // The status bar's pictures stay within its 32 rows.
  EXPECT_LE(skin_.SystemIconsImage.height, 32);
  EXPECT_LE(2 + skin_.ConnectionIconsImage.height, 32);
}

TEST_F(SkinLoad, SystemIconsStayInsideTheirCells) {
  const LayoutMetrics m = Metrics480x640(1);
  ASSERT_EQ(LoadSkinPictures(skin_, display_, DevicePathOf(BuildDir()), m), SkinPictureCount);
  const Surface& icons = skin_.SystemIconsImage;
  ASSERT_TRUE(SurfaceHasAlpha(icons));
  const int32_t xs[8] = {0, 46, 90, 132, 178, 220, 304, 340};
  const int32_t ws[8] = {42, 36, 36, 36, 26, 42, 34, 36};
  std::vector<int> cellOf(size_t(icons.width), -1);
  for (int i = 0; i < 8; ++i)
    for (int32_t x = xs[i]; x < xs[i] + ws[i] && x < icons.width; ++x) cellOf[size_t(x)] = i;
  std::vector<int> inked(8, 0);
  for (int32_t y = 0; y < icons.height; ++y) {
    for (int32_t x = 0; x < icons.width; ++x) {
      const uint8_t a = icons.alpha[size_t(y) * icons.width + x];
      if (!a) continue;
      ASSERT_GE(cellOf[size_t(x)], 0) << "ink outside every icon at x " << x << ", y " << y;
      ++inked[size_t(cellOf[size_t(x)])];
    }
  }
  for (int i = 0; i < 8; ++i) EXPECT_GT(inked[size_t(i)], 20) << "icon " << i;
  // The battery gauge (x 6..34, y 10..22) fills the frame's inside: no frame ink there.
  for (int32_t y = 10; y < 22; ++y)
    for (int32_t x = 6; x < 34; ++x) EXPECT_EQ(icons.alpha[size_t(y) * icons.width + x], 0) << x << "," << y;

  // Every network-type cell holds a mark of its own.
  const Surface& cells = skin_.ConnectionIconsImage;
  ASSERT_TRUE(SurfaceHasAlpha(cells));
  for (int c = 0; c < 7; ++c) {
    int ink = 0;
    for (int32_t y = 0; y < cells.height; ++y)
      for (int32_t x = c * 28; x < c * 28 + 28; ++x) ink += cells.alpha[size_t(y) * cells.width + x] > 16;
    EXPECT_GT(ink, 15) << "cell " << c;
  }
}

TEST_F(SkinLoad, StartupSurfacesAndBrushes) {
  LayoutMetrics m = Metrics480x640(1);
  m.ControlBarHeight = ControlBarHeightFor(2);
  ASSERT_EQ(LoadSkinPictures(skin_, display_, DevicePathOf(BuildDir()), m), SkinPictureCount);
  MakeSkinSurfaces(skin_, display_, m);
  EXPECT_EQ(skin_.ControlBarColumn.width, 1);
  EXPECT_EQ(skin_.ControlBarColumn.height, 120);
  EXPECT_EQ(skin_.MenuBarColumn.width, 1);
  EXPECT_EQ(skin_.MenuBarColumn.height, 160);
  // The columns are the picture's first column, resampled: the menu bar's is row for row.
  for (int32_t y = 0; y < 160; ++y)
    ASSERT_EQ(skin_.MenuBarColumn.pixels[y], skin_.TopBarImage.pixels[size_t(y) * skin_.TopBarImage.width]) << y;
  const int32_t lastRow = (119 * (160 * 256 / 120)) >> 8;  // nearest-neighbour rows of 160 into 120
  EXPECT_EQ(lastRow, 158);
  EXPECT_EQ(skin_.ControlBarColumn.pixels[119], skin_.TopBarImage.pixels[size_t(lastRow) * 480]);
  // The credits line: one line of grey text on black.
  EXPECT_GT(skin_.CreditsText.width, 100);
  EXPECT_GT(skin_.CreditsText.height, 0);
  EXPECT_LT(skin_.CreditsText.height, 60);
  EXPECT_EQ(skin_.CreditsText.pixels[0], 0);
  // RGB565 brushes.
  EXPECT_EQ(skin_.BlackBrush.colour, 0x0000);
  EXPECT_EQ(skin_.LightGreyBrush.colour, 0xE73C);
  EXPECT_EQ(skin_.BlueBrush.colour, 0x1CDF);
  EXPECT_EQ(skin_.BlueBrush.kind, BrushKind);
}

TEST_F(SkinLoad, MissingPicturesLeaveEmptySurfacesAndTheRestLoads) {
  // Everything but the default cover and the play button.
  std::vector<std::pair<std::string, PictureSize>> pictures;
  for (const DefaultSize& d : kDefaultSizes) {
    const std::string file = d.file;
    if (file == "pmusic.png" || file == "pplay.png") continue;
    pictures.push_back({file, PictureSize{d.width, d.height}});
  }
  const std::u16string folder = MakeFixtureSkin(pictures);
  // A stale picture in a Surface from before is not kept.
  SurfaceGrowPixels(skin_.PlayImage, 4 * 4 * 2);
  skin_.PlayImage.width = skin_.PlayImage.height = 4;

  LayoutMetrics m = Metrics480x640(1);
  EXPECT_EQ(LoadSkinPictures(skin_, display_, folder, m), SkinPictureCount - 3);
  EXPECT_EQ(skin_.DefaultCoverImage.width, 0);
  EXPECT_EQ(skin_.DefaultSmallCoverImage.width, 0);
  EXPECT_EQ(skin_.PlayImage.width, 0);
  EXPECT_EQ(skin_.PauseImage.width, 76);

  // Without a cover of its own a track shows no cover at all, and the layout
  // treats the missing sizes as 0.
  MakeSkinSurfaces(skin_, display_, m);
  EXPECT_EQ(NowPlayingCover(skin_).width, 0);
  LayoutFor(m, LayoutSizesOf(skin_), LayoutOptions{1, 0}, 0);
  EXPECT_EQ(m.PlayButtonX, 240);
  EXPECT_EQ(m.CoverX, 240);
  EXPECT_EQ(m.CoverTop, 640 - 100);  // resting on the control bar's column
  EXPECT_EQ(m.ReflectionTop, m.CoverTop);

  // A track with a cover of its own shows that one.
  ASSERT_TRUE(SurfaceGrowPixels(skin_.CoverImage, 300 * 300 * 2));
  skin_.CoverImage.width = skin_.CoverImage.height = 300;
  skin_.CoverPresent = true;
  LayoutFor(m, LayoutSizesOf(skin_), LayoutOptions{1, 0}, 0);
  EXPECT_EQ(m.CoverX, 90);
  EXPECT_EQ(m.CoverTop, 240);
  EXPECT_EQ(m.ReflectionTop, 540);
}

TEST_F(SkinLoad, EmptyFolderStillGivesAUsableSkin) {
  const std::u16string folder = MakeFixtureSkin({});
  LayoutMetrics m = Metrics480x640(0);
  EXPECT_EQ(LoadSkinPictures(skin_, display_, folder, m), 0);
  MakeSkinSurfaces(skin_, display_, m);
  EXPECT_EQ(skin_.ControlBarColumn.width, 0);
  EXPECT_EQ(skin_.MenuButtonWidth, 0);
  LayoutFor(m, LayoutSizesOf(skin_), LayoutOptions{0, 0}, 0);
  EXPECT_EQ(m.MenuRightButtonX, 460);
}

TEST_F(SkinLoad, WiderMenuButtonPictureMovesTheRightButton) {
  std::vector<std::pair<std::string, PictureSize>> pictures;
  for (const DefaultSize& d : kDefaultSizes) pictures.push_back({d.file, PictureSize{d.width, d.height}});
  pictures.push_back({"stbutton.png", PictureSize{3 * 170, 70}});  // written last, replaces the default size
  const std::u16string folder = MakeFixtureSkin(pictures);
  LayoutMetrics m = Metrics480x640(1);
  EXPECT_EQ(LoadSkinPictures(skin_, display_, folder, m), SkinPictureCount);
  EXPECT_EQ(skin_.MenuButtonWidth, 170);
  // Labels as the localisation renders them.
  skin_.QuitLabelText.width = 60;
  skin_.QuitLabelText.height = 30;
  LayoutFor(m, LayoutSizesOf(skin_), LayoutOptions{0, 0}, 0);
  EXPECT_EQ(m.MenuRightButtonX, 480 - 170 - 20);
  EXPECT_EQ(m.MenuMiddleButtonX, 155);
  EXPECT_EQ(m.QuitLabelX, 290 + 55);
  EXPECT_EQ(m.QuitLabelY, m.MenuButtonTop + 20);
}

TEST(SkinPaths, WorkFilesAndPictureFolder) {
  SkinState skin;
  SkinInit(skin);
  SetWorkFilePaths(skin, u"\\Program Files\\Orvane");
  EXPECT_EQ(skin.ProgramFolder, u"\\Program Files\\Orvane");
  EXPECT_EQ(ScratchPictures().EmbeddedCoverFile, u"\\Program Files\\Orvane\\orvane.bmp");
  EXPECT_EQ(ScratchPictures().FlowCoverFile, u"\\Program Files\\Orvane\\orvaneaf.bmp");
  EXPECT_EQ(ScratchPictures().FlowBackgroundCoverFile, u"\\Program Files\\Orvane\\orvaneafbg.bmp");
  SetWorkFilePaths(skin, u"\\");
  EXPECT_EQ(ScratchPictures().EmbeddedCoverFile, u"\\orvane.bmp");
  EXPECT_EQ(JoinProgramPath(u"\\Orvane", u"gfx"), u"\\Orvane\\gfx");
  SkinFree(skin);
}

// Each picture may hold at most four screens of pixels: one just inside loads, one
// just over is left out before it is decoded (a skin of huge pictures would
// otherwise make the start slow and take all memory), whatever its fit.
TEST_F(SkinLoad, PicturesLargerThanFourScreensAreNotLoaded) {
  LayoutMetrics m;
  LayoutMetricsInit(m);
  m.ScreenWidth = 100;
  m.ScreenHeight = 50;
  m.ControlBarHeight = ControlBarHeightFor(0);
  uint8_t fullScreenAlbum = 1;
  StartupMetricsFor(m, fullScreenAlbum);
  const std::u16string folder = MakeFixtureSkin({{"pplay.png", PictureSize{200, 100}},      // 4 screens
                                                 {"ppause.png", PictureSize{201, 100}},     // a column more
                                                 {"sttopbar.png", PictureSize{20001, 1}},   // a strip too long
                                                 {"pmusic.png", PictureSize{141, 142}}});   // fitted, still too large
  EXPECT_EQ(LoadSkinPictures(skin_, display_, folder, m), 1);
  EXPECT_EQ(skin_.PlayImage.width, 200);
  EXPECT_EQ(skin_.PauseImage.width, 0);
  EXPECT_EQ(skin_.TopBarImage.width, 0);
  EXPECT_EQ(skin_.DefaultCoverImage.width, 0);
  EXPECT_EQ(skin_.DefaultSmallCoverImage.width, 0);
}

}  // namespace
