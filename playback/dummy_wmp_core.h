// CDummyWMPCore: the substitute player core handed to the media player's UI
// plug-ins. Its controls post the command ids a headset posts; everything else
// answers success (or S_FALSE) without effect. The objects keep no reference
// count: the core lives until the plug-ins are released at shutdown.
#pragma once
#include "platform/player_plugin.h"

struct CDummyMedia {
  WmpMedia iface;
};

struct CDummyPlaylist {
  WmpPlaylist iface;
  CDummyMedia media;
};

struct CDummyControls {
  WmpControls iface;
};

struct CDummyWMPCore {
  WmpCore iface;
  ComConnectionPointContainer points;
  CDummyControls controls;
  CDummyPlaylist playlist;
};

// Dispatch ids of the core's automation members.
enum : int32_t { DispIdCoreClose = 1, DispIdCoreGetControls = 2, DispIdCoreGetCurrentPlaylist = 3 };

// A new core (null when memory runs out); DeleteDummyWMPCore frees it.
CDummyWMPCore* NewDummyWMPCore();
void DeleteDummyWMPCore(CDummyWMPCore* core);
// The media instance shared by the core and the controls.
CDummyMedia* SharedDummyMedia();
void InitDummyMedia(CDummyMedia* media);
void InitDummyPlaylist(CDummyPlaylist* playlist);
void InitDummyControls(CDummyControls* controls);
