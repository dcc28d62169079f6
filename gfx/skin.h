// The skin: the PNG pictures of the "gfx" folder beside the program, loaded once
// at start-up into named program-wide Surfaces, with the values derived from
// their sizes; the Surfaces made from them at start-up; the other program-wide
// Surfaces that the views, the cover loader and the texts fill; the brushes; and
// the paths of the scratch pictures in the program folder.
//
// A missing or unreadable picture leaves its Surface empty: it is not drawn and
// every position derived from its size treats the size as 0.
#pragma once
#include <cstdint>
#include <string>

#include "core/program_title.h"
#include "gfx/display.h"
#include "gfx/surface.h"

struct SkinState {
  // The skin pictures, in loading order.
  Surface TopBarImage;
  Surface PlayImage;
  Surface PauseImage;
  Surface ForwardImage;
  Surface BackwardImage;
  Surface PressedImage;
  Surface RepeatImage;   // three states side by side
  Surface ShuffleImage;  // two states side by side
  Surface BarKnobImage;
  Surface SmallBarKnobImage;
  Surface UpperButtonsImage;  // two buttons side by side
  Surface DefaultCoverImage;       // fitted into CoverSize x CoverSize
  Surface DefaultSmallCoverImage;  // fitted into SmallCoverSize x SmallCoverSize
  Surface SmallPlayImage;
  Surface SmallPauseImage;
  Surface BarOnImage;
  Surface BarOffImage;
  Surface SmallBarOnImage;
  Surface SmallBarOffImage;
  Surface FlowPlayImage;
  Surface FlowPauseImage;
  Surface FlowInfoImage;
  Surface FlowPressedImage;
  Surface PanelBackgroundImage;
  Surface ListBackgroundImage;
  Surface MenuButtonImage;  // three frames side by side: plain, pressed, back arrow
  Surface SubButtonImage;
  Surface SystemIconsImage;
  Surface ConnectionIconsImage;  // seven network-type cells side by side

  // Derived from the picture sizes.
  int32_t RepeatIconWidth;      // RepeatImage width / 3
  int32_t ShuffleIconWidth;     // ShuffleImage width >> 1
  int32_t UpperButtonWidth;     // UpperButtonsImage width / 2
  int32_t MenuButtonWidth;      // MenuButtonImage width / 3
  int32_t ConnectionIconWidth;  // ConnectionIconsImage width / 7

  // Made from the pictures at start-up.
  Surface CreditsText;       // the one-line credits text
  Surface ControlBarColumn;  // TopBarImage as 1 x ControlBarHeight
  Surface MenuBarColumn;     // TopBarImage as 1 x 160

  // Label images (filled by the localisation).
  Surface QuitMarkText, OkLabelText, CancelLabelText, QuitPromptText, QuitLabelText, MoreLabelText,
      NowPlayingLabelText;
  // Texts of the current track and its times (filled by the play queue).
  Surface TitleText, TitleLineText, AlbumText, ArtistText, TrackCountText;
  Surface ElapsedText, RemainingText;
  // Status bar texts.
  Surface ClockText, OperatorText;
  // The list screens' title, and the album flow's centre texts.
  Surface ListTitleText;
  Surface FlowTitleText, FlowArtistText;
  // A text rendered and copied at once.
  Surface ScratchText;
  // The folder view strip, the now-playing track panel and the album info panel.
  Surface ListPanel;
  Surface TrackPanel;
  Surface FlowInfoPanel;
  // One-pixel column of the now-playing header band (made by the now-playing view).
  Surface HeaderBarColumn;
  // Reflection strip of the now-playing cover.
  Surface ReflectionSurface;
  // The current cover and its variants (filled by the cover loader), and whether
  // the playing track has a cover of its own (else the default cover is shown).
  Surface CoverImage, SmallCoverImage, CoverReflectionImage;
  bool CoverPresent;
  // Copies of the back buffer and composed images for the transitions.
  Surface ScreenSnapshot, TransitionSurface;
  // The turned cover of the album-flow zoom.
  Surface FlowZoomSurface;

  // Brushes made at start-up; BatteryBrush is set by the status bar.
  Brush BlackBrush, LightGreyBrush, BlueBrush, BatteryBrush;

  // The program folder (device path); its scratch pictures are core/work_files.h.
  std::u16string ProgramFolder;
};

// The program's skin (window thread only).
SkinState& Skin();
// Frees every Surface and starts over empty, the scratch picture paths with it
// (start-up, exit and tests).
void ResetSkin();
void SkinInit(SkinState& skin);
void SkinFree(SkinState& skin);

// The cover the now-playing view shows: CoverImage when the playing track has a
// cover of its own, else DefaultCoverImage.
const Surface& NowPlayingCover(const SkinState& skin);

// The credits line.
constexpr const char16_t* CreditsLine = kProgramTitle;
