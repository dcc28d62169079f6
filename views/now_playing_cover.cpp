/*
 * Finds a folder's picture, decodes it as the large and the small cover, mirrors the large one as
 * the reflection and saves its path as the current album. If the large decode fails, the default
 * cover supplies the place and the reflection, and the saved path is empty. PlaceCover runs in
 * both cases, as the layout depends on the size of the image shown.
 */
#include "views/now_playing_cover.h"

#include "core/log.h"
#include "core/settings.h"
#include "gfx/image_load.h"
#include "gfx/program_screen.h"
#include "gfx/program_skin.h"
#include "gfx/skin.h"
#include "library/cover_art.h"
#include "library/scan.h"

namespace {

// The cover's place follows its size: centred, the top edge, the reflection below it.
void PlaceCover(const Surface& cover) {
  LayoutMetrics& m = Screen().layout;
  m.CoverX = (m.ScreenWidth - cover.width) / 2;
  ComputeCoverTop();
  // Reads CoverTop, so it comes after ComputeCoverTop.
  m.ReflectionTop = m.CoverTop + cover.height;
}

}  // namespace

bool LoadFolderCover(const std::u16string& folder) {
  ProgramScreen& screen = Screen();
  SkinState& skin = Skin();
  const LayoutMetrics& m = screen.layout;
  const std::u16string picture = NowPlayingCoverPicture(folder);
  LogDebug(u"Album Pic: %s", picture.c_str());
  if (LoadImage(skin.CoverImage, screen.display, picture.c_str(), FitBox, m.CoverSize, m.CoverSize)) {
    skin.CoverPresent = true;
    PlaceCover(skin.CoverImage);
    // A failure here changes only the return value.
    const bool small =
        LoadImage(skin.SmallCoverImage, screen.display, picture.c_str(), FitBox, m.SmallCoverSize, m.SmallCoverSize);
    SurfaceReflect(skin.CoverReflectionImage, skin.CoverImage, 0);
    SaveCurrentAlbum(picture.c_str());
    return small;
  }
  skin.CoverPresent = false;
  PlaceCover(skin.DefaultCoverImage);
  SurfaceReset(skin.CoverReflectionImage, false);
  SurfaceReflect(skin.CoverReflectionImage, skin.DefaultCoverImage, 0);
  SaveCurrentAlbum(u"");
  return false;
}

bool LoadTrackCover(const std::u16string& track) { return LoadFolderCover(ParentFolder(track)); }
