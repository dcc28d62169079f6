// The values of the MPRIS object, built from a snapshot (GVariants), shared by
// the object and its tests. Not for the program.
#pragma once
#include <gio/gio.h>

#include "platform/mpris.h"

namespace plat {

// A property's value (floating), or null for a name the interface does not have.
GVariant* MprisPropertyValue(bool rootInterface, const char* name, const MprisSnapshot& s);
// The Metadata map of a snapshot (floating).
GVariant* MprisMetadata(const MprisSnapshot& s);
// The player interface's properties that differ between two snapshots, as the
// a{sv} of PropertiesChanged (floating); null when none did. Position never
// counts: clients read it, and Seeked tells of jumps.
GVariant* MprisChangedProperties(const MprisSnapshot& before, const MprisSnapshot& after);
// What the MPRIS interface tells a player to ignore: SetPosition for another track or out of
// the track's length.
bool MprisRequestApplies(MprisRequest request, int64_t value, const std::string& text, const MprisSnapshot& s);

}  // namespace plat
