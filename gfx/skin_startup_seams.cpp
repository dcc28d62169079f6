// The program's skin loading and layout: the skin and layout operations applied
// to the program's screen, skin and settings.
#include "gfx/skin_startup_seams.h"

#include "app/companion_seams.h"
#include "app/core/log.h"
#include "app/core/settings.h"
#include "device/status_bar_seams.h"
#include "gfx/layout_sizes.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/skin_load.h"
#include "platform/system.h"
#include "views/now_playing_seams.h"

// Applies the skin and layout operations to the one program-wide screen, skin and settings, which
// each function fetches through their accessors. LoadSkin stores the folder paths before loading
// the pictures, because the loader is given skin.ProgramFolder, and makes the remaining Surfaces
// after the pictures are in. The other functions put their results into the screen's layout.
void LoadSkin() {
  if (AppSettings().DebugOn) LogPrintf(u"Start loading gfx");
  ProgramScreen& screen = Screen();
  SkinState& skin = Skin();

  char16_t folder[260] = {};
  plat::GetProgramFolder(folder, 260);
  SetWorkFilePaths(skin, folder);
  LoadSkinPictures(skin, screen.display, skin.ProgramFolder, screen.layout);

  ReadSignalStrength();
  PostCompanionRegister();

  MakeSkinSurfaces(skin, screen.display, screen.layout);
  LayoutHeader();
}

void ComputeStartupMetrics() {
  ProgramScreen& s = Screen();
  // The arguments select the layout function of the same name, so this is not a recursive call.
  ComputeStartupMetrics(s.layout, AppSettings().FullScreenAlbum);
  if (AppSettings().DebugOn) LogPrintf(u"ALmaximum %d", s.layout.ListCapacity);
}

void Relayout() {
  ProgramScreen& s = Screen();
  const Settings& settings = AppSettings();
  Relayout(s.layout, LayoutSizesOf(Skin()), LayoutOptions{settings.AlbumLayout, settings.NoSoftKey}, s.DrawAngle);
}

void ComputeCoverTop() {
  ProgramScreen& s = Screen();
  const SkinState& skin = Skin();
  const Settings& settings = AppSettings();
  // NowPlayingCover yields the default cover while CoverPresent is false, so the result goes stale
  // when that flag or the cover's height changes.
  s.layout.CoverTop = ComputeCoverTop(LayoutOptions{settings.AlbumLayout, settings.NoSoftKey}, s.layout.ScreenHeight,
                                      NowPlayingCover(skin).height, skin.HeaderBarColumn.height,
                                      skin.ControlBarColumn.height);
}
