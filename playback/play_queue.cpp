#include "playback/play_queue.h"

const char16_t* QueueCursorPath() { return u""; }
int CurrentQueueIndex() { return 0; }
