/*
 * Applies the skin loader and the layout functions to the shared state behind Screen(), Skin() and
 * AppSettings(). ComputeStartupMetrics goes before LoadSkin, which fits the covers and renders the
 * credits with its sizes; ControlBarHeight must be set by then too. Relayout follows, since it
 * places everything by the sizes of the loaded pictures.
 */
#include "gfx/program_skin.h"

#include "core/log.h"
#include "core/settings.h"
#include "gfx/layout_sizes.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/skin_load.h"
#include "platform/system.h"
#include "platform/text.h"

void LoadSkin() {
  LogDebug(u"Start loading gfx");
  ProgramScreen& screen = Screen();
  SkinState& skin = Skin();

  char16_t folder[260] = {};
  plat::GetProgramFolder(folder, 260);
  char16_t work[260] = {};
  // Without a work folder the scratch pictures go to the program folder.
  if (!plat::GetWorkFolder(work, 260)) plat::CopyText(work, 260, folder);
  // Must precede the loading, which reads skin.ProgramFolder.
  SetWorkFilePaths(skin, folder, work);
  LoadSkinPictures(skin, screen.display, skin.ProgramFolder, screen.layout);
  MakeSkinSurfaces(skin, screen.display, screen.layout);
}

void ComputeStartupMetrics() {
  ProgramScreen& s = Screen();
  StartupMetricsFor(s.layout, AppSettings().FullScreenAlbum);
  LogDebug(u"ALmaximum %d", s.layout.ListCapacity);
}

void Relayout() {
  ProgramScreen& s = Screen();
  const Settings& settings = AppSettings();
  LayoutFor(s.layout, LayoutSizesOf(Skin()), LayoutOptions{settings.AlbumLayout, settings.NoSoftKey}, s.DrawAngle);
}

void ComputeCoverTop() {
  ProgramScreen& s = Screen();
  const SkinState& skin = Skin();
  const Settings& settings = AppSettings();
  s.layout.CoverTop = CoverTopFor(LayoutOptions{settings.AlbumLayout, settings.NoSoftKey}, s.layout.ScreenHeight,
                                  NowPlayingCover(skin).height, skin.HeaderBarColumn.height,
                                  skin.ControlBarColumn.height);
}
