// Helpers shared by the producers of Surfaces (copy, scale, reflect, rotate, project).
#pragma once
#include "gfx/surface.h"

// Sets width, height and alphaSize to 0 before a producer writes new planes.
void SurfaceClearSize(Surface& s);

// Runs produce(dst, src, args) into a temporary Surface when dst is src, then
// moves the result into dst, so a plane is never grown while it is being read.
bool ProduceAliased(Surface& dst, const Surface& src, bool (*produce)(Surface&, const Surface&, const void*),
                    const void* args);
