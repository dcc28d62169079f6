// Loading the skin: the picture table in loading order, the values derived from
// the picture sizes, the Surfaces and brushes made at start-up, the scratch
// picture paths. LoadSkin (gfx/program_skin.h) runs these for the program.
#pragma once
#include <cstdint>
#include <string>

#include "gfx/layout.h"
#include "gfx/skin.h"

// How a picture is decoded: at its own size, or fitted into the now-playing
// cover's square or the small cover's square.
enum class SkinFit : uint8_t { Native = 0, CoverBox = 1, SmallCoverBox = 2 };

struct SkinPicture {
  const char16_t* file;  // in the "gfx" folder beside the program
  Surface SkinState::* surface;
  const char* surfaceName;
  SkinFit fit;
};

constexpr int SkinPictureCount = 29;
extern const SkinPicture SkinPictures[SkinPictureCount];

// folder + "\" + name; the root folder "\" adds no second separator.
std::u16string JoinProgramPath(const std::u16string& folder, const char16_t* name);

// No skin picture needs more than this many screens of pixels (the widest strips
// and the full-screen backgrounds need one): a larger one is not loaded, so a skin
// of huge pictures cannot make the start slow or take all memory.
constexpr uint64_t SkinPictureScreens = 4;

// Decodes every picture of the table from programFolder\gfx into the skin, in
// table order, fitting the default cover into layout.CoverSize and
// layout.SmallCoverSize, then sets the derived widths. A picture that is missing,
// cannot be decoded or declares more than SkinPictureScreens x ScreenWidth x
// ScreenHeight pixels leaves its Surface empty. Returns how many loaded.
int LoadSkinPictures(SkinState& skin, const Display& display, const std::u16string& programFolder,
                     const LayoutMetrics& layout);

// The values derived from the picture sizes (0 for an empty picture).
void DeriveSkinWidths(SkinState& skin);

// The credits text, the control bar's and the menu bar's gradient columns, and
// the three brushes.
void MakeSkinSurfaces(SkinState& skin, const Display& display, const LayoutMetrics& layout);

// The program folder, and the scratch picture paths (ScratchPictures()) in the work
// folder (the program folder itself in the short form).
void SetWorkFilePaths(SkinState& skin, const std::u16string& programFolder, const std::u16string& workFolder);
inline void SetWorkFilePaths(SkinState& skin, const std::u16string& programFolder) {
  SetWorkFilePaths(skin, programFolder, programFolder);
}
