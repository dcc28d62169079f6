/*
 * Hands out one shared table, built empty on the first call.
 */
#include "core/dispatch.h"

DispatchTargets& Dispatch() {
  static DispatchTargets targets;
  return targets;
}
