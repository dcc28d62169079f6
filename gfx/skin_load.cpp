// The skin pictures in loading order, and what is made from them at start-up.
#include "gfx/skin_load.h"

#include "core/work_files.h"
#include "gfx/image_load.h"
#include "gfx/text_render.h"

// Each row ties a file to the SkinState member it fills, so one loop loads them all. The number of
// rows must match SkinPictureCount: a missing row would leave a zeroed entry whose null file name
// the loop would append to a path. pmusic.png stands twice because it is loaded into two box
// sizes.
const SkinPicture SkinPictures[SkinPictureCount] = {
    {u"sttopbar.png", &SkinState::TopBarImage, "TopBarImage", SkinFit::Native},
    {u"pplay.png", &SkinState::PlayImage, "PlayImage", SkinFit::Native},
    {u"ppause.png", &SkinState::PauseImage, "PauseImage", SkinFit::Native},
    {u"pforward.png", &SkinState::ForwardImage, "ForwardImage", SkinFit::Native},
    {u"pbackward.png", &SkinState::BackwardImage, "BackwardImage", SkinFit::Native},
    {u"ppressed.png", &SkinState::PressedImage, "PressedImage", SkinFit::Native},
    {u"prepeat.png", &SkinState::RepeatImage, "RepeatImage", SkinFit::Native},
    {u"pshuffle.png", &SkinState::ShuffleImage, "ShuffleImage", SkinFit::Native},
    {u"pbarbutton.png", &SkinState::BarKnobImage, "BarKnobImage", SkinFit::Native},
    {u"psbarbutton.png", &SkinState::SmallBarKnobImage, "SmallBarKnobImage", SkinFit::Native},
    {u"pubuttons.png", &SkinState::UpperButtonsImage, "UpperButtonsImage", SkinFit::Native},
    {u"pmusic.png", &SkinState::DefaultCoverImage, "DefaultCoverImage", SkinFit::CoverBox},
    {u"pmusic.png", &SkinState::DefaultSmallCoverImage, "DefaultSmallCoverImage", SkinFit::SmallCoverBox},
    {u"pplays.png", &SkinState::SmallPlayImage, "SmallPlayImage", SkinFit::Native},
    {u"ppauses.png", &SkinState::SmallPauseImage, "SmallPauseImage", SkinFit::Native},
    {u"pbaron.png", &SkinState::BarOnImage, "BarOnImage", SkinFit::Native},
    {u"pbaroff.png", &SkinState::BarOffImage, "BarOffImage", SkinFit::Native},
    {u"pbarson.png", &SkinState::SmallBarOnImage, "SmallBarOnImage", SkinFit::Native},
    {u"pbarsoff.png", &SkinState::SmallBarOffImage, "SmallBarOffImage", SkinFit::Native},
    {u"pplayaf.png", &SkinState::FlowPlayImage, "FlowPlayImage", SkinFit::Native},
    {u"ppauseaf.png", &SkinState::FlowPauseImage, "FlowPauseImage", SkinFit::Native},
    {u"pinfoaf.png", &SkinState::FlowInfoImage, "FlowInfoImage", SkinFit::Native},
    {u"ppressedaf.png", &SkinState::FlowPressedImage, "FlowPressedImage", SkinFit::Native},
    {u"pabg.png", &SkinState::PanelBackgroundImage, "PanelBackgroundImage", SkinFit::Native},
    {u"pbg.png", &SkinState::ListBackgroundImage, "ListBackgroundImage", SkinFit::Native},
    {u"stbutton.png", &SkinState::MenuButtonImage, "MenuButtonImage", SkinFit::Native},
    {u"subbutton.png", &SkinState::SubButtonImage, "SubButtonImage", SkinFit::Native},
    {u"system.png", &SkinState::SystemIconsImage, "SystemIconsImage", SkinFit::Native},
    {u"conicon.png", &SkinState::ConnectionIconsImage, "ConnectionIconsImage", SkinFit::Native},
};

// Only the root folder is expected to end in a backslash: "\" and "gfx" give "\gfx", while
// "\Music" and "gfx" give "\Music\gfx". Another folder passed with a trailing backslash would get
// a second one.
std::u16string JoinProgramPath(const std::u16string& folder, const char16_t* name) {
  std::u16string path = folder;
  if (path != u"\\") path += u'\\';
  path += name;
  return path;
}

int LoadSkinPictures(SkinState& skin, const Display& display, const std::u16string& programFolder,
                     const LayoutMetrics& layout) {
  const std::u16string folder = JoinProgramPath(programFolder, u"gfx");
  // A negative side counts as 0 before the cast, which would otherwise turn it into a huge
  // unsigned number and lift the limit. The product is formed in 64 bits so that it cannot
  // overflow.
  const uint64_t screen = static_cast<uint64_t>(layout.ScreenWidth > 0 ? layout.ScreenWidth : 0) *
                          static_cast<uint64_t>(layout.ScreenHeight > 0 ? layout.ScreenHeight : 0);
  const uint64_t most = SkinPictureScreens * screen;
  int loaded = 0;
  for (const SkinPicture& picture : SkinPictures) {
    // The table holds pointers to members, so the same row works for whichever SkinState is passed
    // in.
    Surface& surface = skin.*picture.surface;
    const std::u16string path = JoinProgramPath(folder, picture.file);
    bool ok;
    switch (picture.fit) {
      case SkinFit::CoverBox:
        ok = LoadImageAtMost(surface, display, path.c_str(), FitBox, layout.CoverSize, layout.CoverSize, most);
        break;
      case SkinFit::SmallCoverBox:
        ok = LoadImageAtMost(surface, display, path.c_str(), FitBox, layout.SmallCoverSize, layout.SmallCoverSize,
                             most);
        break;
      default:
        ok = LoadImageAtMost(surface, display, path.c_str(), FitNative, 0, 0, most);
        break;
    }
    if (ok) {
      ++loaded;
    } else {
      // A picture that failed after its size was set may hold undefined pixels:
      // a skin picture that did not load is not drawn at all.
      SurfaceReset(surface, false);
    }
  }
  // Runs after the loop, when failed pictures have already been reset, so no width is taken from a
  // picture that will not be drawn.
  DeriveSkinWidths(skin);
  return loaded;
}

// The divisions drop any remainder: a MenuButtonImage 100 wide gives frames of 33 and leaves one
// column over. Relayout uses MenuButtonWidth and ShuffleIconWidth, so these must be current before
// it runs.
void DeriveSkinWidths(SkinState& skin) {
  skin.RepeatIconWidth = skin.RepeatImage.width / 3;
  skin.ShuffleIconWidth = skin.ShuffleImage.width >> 1;
  skin.UpperButtonWidth = skin.UpperButtonsImage.width / 2;
  skin.MenuButtonWidth = skin.MenuButtonImage.width / 3;
  skin.ConnectionIconWidth = skin.ConnectionIconsImage.width / 7;
}

// Needs TopBarImage loaded and both TextHeight and ControlBarHeight set in layout.
void MakeSkinSurfaces(SkinState& skin, const Display& display, const LayoutMetrics& layout) {
  RenderText(skin.CreditsText, display, layout.TextHeight, 400, CreditsTextColour, CreditsLine, TextSingleLine, 0, 0,
             0, BlackBackgroundColour);
  // The column's height also counts in the layout: CoverTopFor subtracts it to stand the cover on
  // the control bar. After a change of ControlBarHeight the column keeps its old height until it
  // is made again.
  SurfaceScale(skin.ControlBarColumn, skin.TopBarImage, 1, layout.ControlBarHeight, false);
  SurfaceScale(skin.MenuBarColumn, skin.TopBarImage, 1, MenuBarHeight, false);
  // The colours are made for the display passed in, so the brushes belong with that display.
  // BatteryBrush is left alone here.
  MakeBrush(skin.BlackBrush, MakeColor(display, 0, 0, 0));
  MakeBrush(skin.LightGreyBrush, MakeColor(display, 230, 230, 230));
  MakeBrush(skin.BlueBrush, MakeColor(display, 31, 153, 255));
}

// The two folders serve different ends: programFolder is kept in the skin for finding the
// pictures, while workFolder only goes into the scratch picture paths. Those paths live in the
// shared ScratchPictures() record, not in the skin passed in, so a call for any SkinState replaces
// them for the whole program.
void SetWorkFilePaths(SkinState& skin, const std::u16string& programFolder, const std::u16string& workFolder) {
  skin.ProgramFolder = programFolder;
  WorkFiles& files = ScratchPictures();
  files.EmbeddedCoverFile = JoinProgramPath(workFolder, u"orvane.bmp");
  files.FlowCoverFile = JoinProgramPath(workFolder, u"orvaneaf.bmp");
  files.FlowBackgroundCoverFile = JoinProgramPath(workFolder, u"orvaneafbg.bmp");
}
