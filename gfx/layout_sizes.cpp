/*
 * Copies the sizes of the skin's pictures and rendered texts into a plain record, so that the
 * layout arithmetic works on numbers alone and never touches a Surface. The record is a snapshot:
 * after a picture or text changes size, it has to be taken again before the next relayout.
 */
#include "gfx/layout_sizes.h"

namespace {
PictureSize SizeOf(const Surface& s) { return PictureSize{s.width, s.height}; }
}  // namespace

LayoutSizes LayoutSizesOf(const SkinState& skin) {
  LayoutSizes s{};
  s.MenuButtonImage = SizeOf(skin.MenuButtonImage);
  // The width of a single frame comes from the skin's derived value, so DeriveSkinWidths must have
  // run after loading.
  s.MenuButtonWidth = skin.MenuButtonWidth;
  s.NowPlayingLabelText = SizeOf(skin.NowPlayingLabelText);
  s.QuitLabelText = SizeOf(skin.QuitLabelText);
  s.OkLabelText = SizeOf(skin.OkLabelText);
  s.CancelLabelText = SizeOf(skin.CancelLabelText);
  s.PlayImage = SizeOf(skin.PlayImage);
  s.ForwardImage = SizeOf(skin.ForwardImage);
  s.BackwardImage = SizeOf(skin.BackwardImage);
  s.BarOnImage = SizeOf(skin.BarOnImage);
  s.BarKnobImage = SizeOf(skin.BarKnobImage);
  s.SmallBarOnImage = SizeOf(skin.SmallBarOnImage);
  s.ElapsedText = SizeOf(skin.ElapsedText);
  s.ShuffleIconWidth = skin.ShuffleIconWidth;
  // Asking NowPlayingCover makes the layout follow the cover actually shown, the track's own or
  // the default.
  s.Cover = SizeOf(NowPlayingCover(skin));
  s.TitleText = SizeOf(skin.TitleText);
  s.TitleLineText = SizeOf(skin.TitleLineText);
  s.AlbumText = SizeOf(skin.AlbumText);
  s.ArtistText = SizeOf(skin.ArtistText);
  s.TrackCountText = SizeOf(skin.TrackCountText);
  s.FlowTitleText = SizeOf(skin.FlowTitleText);
  s.FlowArtistText = SizeOf(skin.FlowArtistText);
  s.FlowPlayImage = SizeOf(skin.FlowPlayImage);
  s.FlowInfoImage = SizeOf(skin.FlowInfoImage);
  s.HeaderBarColumn = SizeOf(skin.HeaderBarColumn);
  s.ControlBarColumn = SizeOf(skin.ControlBarColumn);
  return s;
}
