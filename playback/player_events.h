// PlayerEventSink: the reference-counted object the player reports to. It does no
// work of its own: it posts command ids to the main window, so every reaction
// runs later from the message queue.
#pragma once
#include "platform/media.h"

// The class the sink finds the main window by.
constexpr const char16_t* kPlayerEventWindowClass = u"Orvane";

// A new sink with one reference; null when it cannot be made.
plat::MediaEventSink* CreatePlayerEventSink();
