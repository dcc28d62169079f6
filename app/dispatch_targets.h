// The program's own functions for the action table every layer calls through
// (core/dispatch.h), installed with the program's hooks. Tests put counting
// entries in front of them.
#pragma once
#include "core/dispatch.h"

// The table of the program's own functions.
DispatchTargets ProgramDispatchTargets();
