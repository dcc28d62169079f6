// The timer ids of the main window: the dispatch handles their expiry; the views
// stop and restart the animation timer around their step animations and start
// the quit timer.
#pragma once
#include <cstdint>

enum : uint32_t {
  AnimationTimer = 1029,
  QuitTimer = 1030,
  ClockTimer = 1031,
  RedrawTimer = 1032,
  PositionTimer = 1034,
  KeepAwakeTimer = 1035,
  BatteryBacklightTimer = 1036,
  ExternalBacklightTimer = 1037,
  TelephonyRestartTimer = 1038,
  ResumeAfterCallTimer = 1039,
  FlowPrepareTimer = 1040,
  ResumeTrackTimer = 1041,
  KeyBlockTimer = 1043,
  OrientationTimer = 1045,
  PlayerPluginTimer = 1046,
  ShakeStartTimer = 1047,
  FlowStepTimer = 1048,  // the rounds of an album-flow step, one pace apart
};

// The animation timer's period: one frame every 66 ms.
constexpr uint32_t AnimationPeriodMs = 66;
