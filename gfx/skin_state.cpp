// The program's skin record: creation, freeing and the shown cover.
#include <iterator>

#include "core/work_files.h"
#include "gfx/skin.h"

namespace {

// Every Surface of the record, so that none is left out of init and free.
Surface SkinState::* const kAllSurfaces[] = {
    &SkinState::TopBarImage, &SkinState::PlayImage, &SkinState::PauseImage, &SkinState::ForwardImage,
    &SkinState::BackwardImage, &SkinState::PressedImage, &SkinState::RepeatImage, &SkinState::ShuffleImage,
    &SkinState::BarKnobImage, &SkinState::SmallBarKnobImage, &SkinState::UpperButtonsImage,
    &SkinState::DefaultCoverImage, &SkinState::DefaultSmallCoverImage, &SkinState::SmallPlayImage,
    &SkinState::SmallPauseImage, &SkinState::BarOnImage, &SkinState::BarOffImage, &SkinState::SmallBarOnImage,
    &SkinState::SmallBarOffImage, &SkinState::FlowPlayImage, &SkinState::FlowPauseImage,
    &SkinState::FlowInfoImage, &SkinState::FlowPressedImage, &SkinState::PanelBackgroundImage,
    &SkinState::ListBackgroundImage, &SkinState::MenuButtonImage, &SkinState::SubButtonImage,
    &SkinState::SystemIconsImage, &SkinState::ConnectionIconsImage,
    &SkinState::CreditsText, &SkinState::ControlBarColumn, &SkinState::MenuBarColumn,
    &SkinState::QuitMarkText, &SkinState::OkLabelText, &SkinState::CancelLabelText, &SkinState::QuitPromptText,
    &SkinState::QuitLabelText, &SkinState::MoreLabelText, &SkinState::NowPlayingLabelText,
    &SkinState::TitleText, &SkinState::TitleLineText, &SkinState::AlbumText, &SkinState::ArtistText,
    &SkinState::TrackCountText, &SkinState::ElapsedText, &SkinState::RemainingText,
    &SkinState::ClockText, &SkinState::OperatorText, &SkinState::ListTitleText,
    &SkinState::FlowTitleText, &SkinState::FlowArtistText, &SkinState::ScratchText,
    &SkinState::ListPanel, &SkinState::TrackPanel, &SkinState::FlowInfoPanel, &SkinState::HeaderBarColumn,
    &SkinState::ReflectionSurface, &SkinState::CoverImage, &SkinState::SmallCoverImage,
    &SkinState::CoverReflectionImage, &SkinState::ScreenSnapshot, &SkinState::TransitionSurface,
    &SkinState::FlowZoomSurface,
};

// Null until the first Skin() call. ResetSkin empties the record but keeps the object, so a
// reference taken from Skin() stays valid across a reset.
SkinState* g_skin = nullptr;

}  // namespace

// The Surfaces come from the table, but the plain fields are set one by one: a new width, flag or
// brush needs its own line here, and SkinFree then resets it too.
void SkinInit(SkinState& skin) {
  for (Surface SkinState::* member : kAllSurfaces) SurfaceInit(skin.*member);
  skin.RepeatIconWidth = 0;
  skin.ShuffleIconWidth = 0;
  skin.UpperButtonWidth = 0;
  skin.MenuButtonWidth = 0;
  skin.ConnectionIconWidth = 0;
  skin.CoverPresent = false;
  skin.BlackBrush = Brush{BrushKind, 0};
  skin.LightGreyBrush = Brush{BrushKind, 0};
  skin.BlueBrush = Brush{BrushKind, 0};
  skin.BatteryBrush = Brush{BrushKind, 0};
  skin.ProgramFolder.clear();
}

// Freeing comes first, while the Surfaces still hold their planes; SkinInit then clears the
// widths, the flag, the brushes and the folder, so the record can be filled again.
void SkinFree(SkinState& skin) {
  for (Surface SkinState::* member : kAllSurfaces) SurfaceFree(skin.*member);
  SkinInit(skin);
}

SkinState& Skin() {
  if (!g_skin) {
    g_skin = new SkinState;
    // Runs before the reference is handed out, so a caller gets empty Surfaces and zero widths.
    SkinInit(*g_skin);
  }
  return *g_skin;
}

// Going through Skin() means that a reset before first use creates the record and then frees its
// empty Surfaces.
void ResetSkin() {
  SkinFree(Skin());
  ResetWorkFiles();
}

// Only the flag decides, not whether CoverImage holds pixels, so code that changes the cover must
// keep CoverPresent in step. The result refers into skin and is not a copy.
const Surface& NowPlayingCover(const SkinState& skin) {
  return skin.CoverPresent ? skin.CoverImage : skin.DefaultCoverImage;
}
