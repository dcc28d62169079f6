// The G-sensor service as the simulated phone and this machine's sensor both run
// it: the orientation value (platform/gsensor.h) written change by change, and the
// service's two named events held while it runs. When the program sets the start
// event (it subscribes), the service reports the orientation it has once more, as
// a change, so the program learns the position it starts in.
#pragma once
#include <cstdint>

namespace plat {

// Starts or stops the service (its events and the thread that answers the start).
void GSensorServiceRun(bool running);
bool GSensorServiceRunning();
// The program set the stop event since the service started.
bool GSensorServiceStopRequested();

// Writes the next change of the value with this orientation code (0...3), flushed;
// false when the registry cannot be written.
bool GSensorWriteOrientation(uint32_t code);
// The sensor goes (the value is deleted).
bool GSensorRemove();

}  // namespace plat
