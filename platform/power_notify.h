// Power notifications: the power manager writes a message into every power
// message queue whose owner asked for its kind; the owner waits for the queue's
// event and reads the messages one at a time.
//
// A message (at most kPowerMessageMax bytes, little-endian as on the phone):
//   offset 0  uint32 type (PBT_*)        offset 4  uint32 flags
//   offset 8  uint32 length of what follows
//   transition (PBT_TRANSITION): flags = the new system power state flags
//     (platform/power_manager.h), then the state's name in UTF-16 with its end,
//     cut to fit; length = the name's bytes
//   power information (PBT_POWERINFOCHANGE): flags 0; at offset 12 five uint32
//     (levels, battery life times: 0xFFFFFFFF not known), offset 32 line status
//     byte, 33 battery flag, 34 battery percentage, 35 and 36 the backup
//     battery's flag and percentage (255); length 25
// Back ends hand changes over through PowerTransition and PowerStatusChanged
// (platform/power.h), from any thread.
#pragma once
#include <cstdint>

#include "platform/power.h"
#include "platform/thread.h"

namespace plat {

enum : uint32_t { PBT_TRANSITION = 1, PBT_RESUME = 2, PBT_POWERINFOCHANGE = 8 };
// Notification kinds a queue's owner asks for (the type bits).
enum : uint32_t { POWER_NOTIFY_ALL = 0xFFFFFFFFu };
constexpr uint32_t kPowerMessageMax = 44;
constexpr uint32_t kPowerQueueLimit = 256;  // messages kept at most; a full queue drops new ones
enum : uint32_t {
  kPowerMessageTypeOffset = 0,
  kPowerMessageFlagsOffset = 4,
  kPowerMessageLengthOffset = 8,
  kPowerInfoLineStatusOffset = 32,
  kPowerInfoBatteryFlagOffset = 33,
  kPowerInfoPercentOffset = 34,
};

struct PowerQueueObject;
using PowerQueue = PowerQueueObject*;
using PowerNotifications = uintptr_t;  // 0 = none

// A queue for reading; maxMessages 0 = no count of its own (kPowerQueueLimit
// applies); messages longer than maxMessageBytes are not written into it.
// Null when maxMessageBytes is 0 (or while creation is made to fail).
PowerQueue CreatePowerMessageQueue(uint32_t maxMessages, uint32_t maxMessageBytes);
// Set while a message is waiting (manual reset); valid until the queue is closed.
EventHandle PowerMessageQueueEvent(PowerQueue queue);
// Takes the oldest message without waiting; false when there is none or the
// buffer is too small for it (it then stays).
bool ReadPowerMessage(PowerQueue queue, void* buffer, uint32_t size, uint32_t* bytesRead);
bool ClosePowerMessageQueue(PowerQueue queue);

// Asks for the kinds (type bits) into queue; 0 when the queue is unknown.
PowerNotifications RequestPowerNotifications(PowerQueue queue, uint32_t kinds);
bool StopPowerNotifications(PowerNotifications notifications);

// Back ends: the system power state changed (flags, name).
void PowerTransition(uint32_t flags, const char16_t* stateName);

// Tests: queue creation fails while set.
void PowerQueuesFailForTest(bool fail);
// Tests: every queue and request forgotten.
void PowerNotifyReset();

}  // namespace plat
