// What a tap on a view asked of the transport: the forward and backward buttons,
// a row of the now-playing track panel, a row of the album flow's info panel.
// app/ fills these at start-up and runs the sequence each one starts; tests
// install their own. A null entry is not called.
#pragma once
#include <cstdint>

struct PlayTaps {
  void (*forwardTapped)() = nullptr;
  void (*backwardTapped)() = nullptr;
  // Row of the playing folder's track panel (from 0).
  void (*folderRowTapped)(int32_t row) = nullptr;
  // Row of the album shown in the album flow's info panel (from 0).
  void (*albumRowTapped)(int32_t row) = nullptr;
};
PlayTaps& OnPlayTaps();
