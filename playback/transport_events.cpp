/*
 * Holds the single set of listener lists, created on first use and emptied in place.
 */
#include "playback/transport_events.h"

TransportEvents& OnTransportEvents() {
  static TransportEvents events;
  return events;
}

void ResetTransportEvents() { OnTransportEvents() = TransportEvents{}; }
