// Which way the album flow turns or stepped (the numbers the log lines print).
#pragma once
#include <cstdint>

enum FlowDirection : uint8_t { FlowNone = 0, FlowBackward = 1, FlowForward = 2 };
