// What the transport's steps announce to the layers above it (the views and the
// finger tracking); app/ fills these at start-up and tests install their own. A
// null entry is not called (a null timeTextsShown counts as false).
#pragma once
#include "library/scan.h"

struct TransportHooks {
  // Flow follow: the album flow turns to the playing album when it is the current view.
  void (*followPlayingAlbum)() = nullptr;
  // Fling stop: the glide of the last flick ends.
  void (*stopFling)() = nullptr;
  // Folder info: the current track's folder was listed (FolderTrackList,
  // FolderTrackCount and TrackIndex are set); the track panel and the position
  // text follow it.
  void (*folderListed)(const FolderPanelLayout& layout) = nullptr;
  // The title, album and artist texts changed and are centred: the now-playing
  // header is laid out again.
  void (*trackTextsChanged)() = nullptr;
  // The queue was built anew: the album flow's table is rebuilt from the music folders.
  void (*rebuildAlbumFlow)() = nullptr;
  // The track list's title ("%s (%d)": the library root and its track count).
  void (*listTitleChanged)(const char16_t* text) = nullptr;
  // A tapped track starts: the track list slides to the now-playing view, whose
  // controls start hidden with the cover shown.
  void (*slideToNowPlaying)() = nullptr;
  // The current view becomes the now-playing view.
  void (*showNowPlaying)() = nullptr;
  // The time texts are on screen: the now-playing controls are shown and no seek
  // drag is in progress.
  bool (*timeTextsShown)() = nullptr;
};
TransportHooks& OnTransport();
