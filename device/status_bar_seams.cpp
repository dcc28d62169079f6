#include "device/status_bar_seams.h"

void ReadSignalStrength() {}
