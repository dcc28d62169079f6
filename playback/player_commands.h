// The command ids posted to the main window (play state reports of the player's
// event sink, remote controls, other programs), and the reactions to the play
// states that belong to the player itself. The whole command table is the
// dispatch's (app/).
#pragma once
#include <cstdint>

enum : uint32_t {
  CMD_PLAY_PAUSE = 101,
  CMD_NEXT = 102,
  CMD_PREVIOUS = 103,
  CMD_NEXT_IF_LOADED = 104,
  CMD_RANDOM = 105,
  CMD_FAST_REVERSE = 106,
  CMD_PLAYING_EDGE = 201,
  CMD_STOPPED = 204,
  CMD_EXT_PLAY_PAUSE = 301,
  CMD_EXT_NEXT = 302,
  CMD_EXT_PREVIOUS = 303,
  CMD_EXT_SET_VOLUME = 304,
  CMD_EXT_SAVE_VOLUME = 305,
};

// The reactions to the play states 1 ... 11, CMD_PLAYING_EDGE and CMD_STOPPED for
// the event variant of OsMinorVersion; other ids do nothing. True when the
// report is the end of the track: the caller moves on to the next one.
bool OnPlayStateCommand(uint32_t id);
