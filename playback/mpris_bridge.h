// MPRIS2, the Linux way headset buttons, the desktop's media keys, the lock
// screen and the panel's media controls reach the player: the remote's requests
// end as the command ids a headset posts (or as the few messages below), and what
// plays follows the transport's events.
#pragma once
#include <cstdint>
#include <string>

#include "platform/mpris.h"
#include "platform/window.h"

// Messages the remote posts to the main window besides the command ids.
enum : uint32_t {
  MprisRaiseMessage = plat::WM_APP + 0x100,  // bring the window forward
  MprisSeekMessage = plat::WM_APP + 0x101,   // lParam: the position to seek to, seconds
  // What a track start sets after its announcement (the cover) is shown: the
  // track start posts it to itself.
  MprisRefreshMessage = plat::WM_APP + 0x102,
  // OpenUri: the file waits in MprisTakeOpenedFile.
  MprisOpenMessage = plat::WM_APP + 0x103,
  MprisFirstMessage = MprisRaiseMessage,
  MprisLastMessage = MprisOpenMessage,
};

// Start-up (window thread, after the transport's state exists): subscribes to the
// transport's events and starts the remote; nothing when the platform has it off
// or no session bus is known.
void MprisBridgeStart(plat::HWND mainWindow);
// Shutdown: the remote leaves the bus.
void MprisBridgeStop();
// What plays now, as the remote shows it (window thread).
plat::MprisSnapshot MprisCurrentSnapshot();
// The host path of the file the last OpenUri asked for ("" once taken or when
// none came); window thread.
std::string MprisTakeOpenedFile();
// Hands the remote what plays now (window thread).
void MprisRefresh();
// The position jumped (a seek the remote asked for was applied): clients hear Seeked.
void MprisPositionJumped();

// The remote's request, on the D-Bus thread: posts to the main window only.
void MprisRequestToCommands(plat::MprisRequest request, int64_t value, const std::string& text,
                            const plat::MprisSnapshot& current);
