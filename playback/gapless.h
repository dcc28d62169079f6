// Gapless playback: the track the end of the playing one leads to, when the
// queue's order and the repeat rules name it before the end, is handed to the
// player as its follower. Shuffling (a draw at the end) and repeating one track
// (a restart) leave it unknown: the end of the track then ends the media.
#pragma once
#include <string>

// The path the end-of-track step would play next; empty when it is not known.
std::u16string GaplessSuccessor();
// Hands GaplessSuccessor to the player (after a track started, and at every
// position poll, so that a changed repeat or shuffle setting reaches it).
void OfferGaplessSuccessor();
