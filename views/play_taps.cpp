/*
 * Holds the one table of tap handlers, created on first use.
 */
#include "views/play_taps.h"

PlayTaps& OnPlayTaps() {
  static PlayTaps taps;
  return taps;
}
