// The skin pictures in loading order, and what is made from them at start-up.
#include "gfx/skin_load.h"

#include "gfx/image_load.h"
#include "gfx/text_render.h"

const SkinPicture SkinPictures[SkinPictureCount] = {
    {u"sttopbar.png", &SkinState::TopBarImage, SkinFit::Native},
    {u"pplay.png", &SkinState::PlayImage, SkinFit::Native},
    {u"ppause.png", &SkinState::PauseImage, SkinFit::Native},
    {u"pforward.png", &SkinState::ForwardImage, SkinFit::Native},
    {u"pbackward.png", &SkinState::BackwardImage, SkinFit::Native},
    {u"ppressed.png", &SkinState::PressedImage, SkinFit::Native},
    {u"prepeat.png", &SkinState::RepeatImage, SkinFit::Native},
    {u"pshuffle.png", &SkinState::ShuffleImage, SkinFit::Native},
    {u"pbarbutton.png", &SkinState::BarKnobImage, SkinFit::Native},
    {u"psbarbutton.png", &SkinState::SmallBarKnobImage, SkinFit::Native},
    {u"pubuttons.png", &SkinState::UpperButtonsImage, SkinFit::Native},
    {u"pmusic.png", &SkinState::DefaultCoverImage, SkinFit::CoverBox},
    {u"pmusic.png", &SkinState::DefaultSmallCoverImage, SkinFit::SmallCoverBox},
    {u"pplays.png", &SkinState::SmallPlayImage, SkinFit::Native},
    {u"ppauses.png", &SkinState::SmallPauseImage, SkinFit::Native},
    {u"pbaron.png", &SkinState::BarOnImage, SkinFit::Native},
    {u"pbaroff.png", &SkinState::BarOffImage, SkinFit::Native},
    {u"pbarson.png", &SkinState::SmallBarOnImage, SkinFit::Native},
    {u"pbarsoff.png", &SkinState::SmallBarOffImage, SkinFit::Native},
    {u"pplayaf.png", &SkinState::FlowPlayImage, SkinFit::Native},
    {u"ppauseaf.png", &SkinState::FlowPauseImage, SkinFit::Native},
    {u"pinfoaf.png", &SkinState::FlowInfoImage, SkinFit::Native},
    {u"ppressedaf.png", &SkinState::FlowPressedImage, SkinFit::Native},
    {u"pabg.png", &SkinState::PanelBackgroundImage, SkinFit::Native},
    {u"pbg.png", &SkinState::ListBackgroundImage, SkinFit::Native},
    {u"stbutton.png", &SkinState::MenuButtonImage, SkinFit::Native},
    {u"subbutton.png", &SkinState::SubButtonImage, SkinFit::Native},
    {u"system.png", &SkinState::SystemIconsImage, SkinFit::Native},
    {u"conicon.png", &SkinState::ConnectionIconsImage, SkinFit::Native},
};

std::u16string JoinProgramPath(const std::u16string& folder, const char16_t* name) {
  std::u16string path = folder;
  if (path != u"\\") path += u'\\';
  path += name;
  return path;
}

int LoadSkinPictures(SkinState& skin, const Display& display, const std::u16string& programFolder,
                     const LayoutMetrics& layout) {
  const std::u16string folder = JoinProgramPath(programFolder, u"gfx");
  int loaded = 0;
  for (const SkinPicture& picture : SkinPictures) {
    Surface& surface = skin.*picture.surface;
    const std::u16string path = JoinProgramPath(folder, picture.file);
    bool ok;
    switch (picture.fit) {
      case SkinFit::CoverBox:
        ok = LoadImage(surface, display, path.c_str(), FitBox, layout.CoverSize, layout.CoverSize);
        break;
      case SkinFit::SmallCoverBox:
        ok = LoadImage(surface, display, path.c_str(), FitBox, layout.SmallCoverSize, layout.SmallCoverSize);
        break;
      default:
        ok = LoadImage(surface, display, path.c_str(), FitNative, 0, 0);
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
  DeriveSkinWidths(skin);
  return loaded;
}

void DeriveSkinWidths(SkinState& skin) {
  skin.RepeatIconWidth = skin.RepeatImage.width / 3;
  skin.ShuffleIconWidth = skin.ShuffleImage.width >> 1;
  skin.UpperButtonWidth = skin.UpperButtonsImage.width / 2;
  skin.MenuButtonWidth = skin.MenuButtonImage.width / 3;
  skin.ConnectionIconWidth = skin.ConnectionIconsImage.width / 7;
}

void MakeSkinSurfaces(SkinState& skin, const Display& display, const LayoutMetrics& layout) {
  RenderText(skin.CreditsText, display, layout.TextHeight, 400, CreditsTextColour, CreditsLine, TextSingleLine, 0, 0,
             0, BlackBackgroundColour);
  SurfaceScale(skin.ControlBarColumn, skin.TopBarImage, 1, layout.ControlBarHeight, false);
  SurfaceScale(skin.MenuBarColumn, skin.TopBarImage, 1, MenuBarHeight, false);
  MakeBrush(skin.BlackBrush, MakeColor(display, 0, 0, 0));
  MakeBrush(skin.LightGreyBrush, MakeColor(display, 230, 230, 230));
  MakeBrush(skin.BlueBrush, MakeColor(display, 31, 153, 255));
}

void SetWorkFilePaths(SkinState& skin, const std::u16string& programFolder) {
  skin.ProgramFolder = programFolder;
  skin.EmbeddedCoverFile = JoinProgramPath(programFolder, u"orvane.bmp");
  skin.FlowCoverFile = JoinProgramPath(programFolder, u"orvaneaf.bmp");
  skin.FlowBackgroundCoverFile = JoinProgramPath(programFolder, u"orvaneafbg.bmp");
}
