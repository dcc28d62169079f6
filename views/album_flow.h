// The album flow screen: every music folder of the library is an album, shown as
// its cover in a carousel. The centre cover stands flat on its reflection, two
// albums on each side stand turned towards it, and the album's name and artist
// are written below. Drags, flings and taps turn the carousel; a tap on the
// centre cover flips it to the album's info panel (views/flow_panel.h).
//
// The centre album is loaded at once, its four neighbours on the first two
// FlowPrepareTimer ticks, all others by the cover-cache thread, which hands each
// loaded cover over through the album's load state.
#pragma once

struct AlbumTableLook;

// The look a new album table takes from the program: FlowCoverSize, the display's
// pixel format, the scratch pictures "orvaneaf.bmp" and "orvaneafbg.bmp", and the
// default cover for entry 0.
AlbumTableLook ProgramAlbumTableLook();
// Replaces the album table with one of the music folders (MusicFolderList) as
// they are now: a caching pass still walking the old table is asked to stop and
// waited for (bounded), the old table is freed, and the new one is built when the
// album flow first needs it (FlowTable), not before.
void BuildAlbumFlow();

// Shows the album flow; angle 1 or 4 turns the screen (with the zoom-turn from
// the now-playing cover), 0 keeps portrait.
void EnterAlbumFlow(int angle);  // an Orientation code: 90 or 270 turn the screen, 0 keeps it
// Back to the now-playing view (faded when the user browsed away from the
// playing album); a running caching pass stops after its current album.
void LeaveAlbumFlow();

// Turn the carousel by one album (fast: the quick turn of a drag or a glide,
// straightened by FlowSettle). Refused at the ends and before the neighbours are
// prepared, where a pending step animation is only finished.
// The step's first drawn round is presented at once and the others on
// FlowStepTimer ticks, one pace apart, so that the window takes input between
// them; a step still under way when another starts, or when the carousel
// settles or follows the playing album, first runs its remaining rounds as it
// would have.
void FlowStepForward(bool fast);
void FlowStepBackward(bool fast);
// The next rounds of the step under way (FlowStepTimer).
void FlowStepRound();
// True while a step's rounds are still to come.
bool FlowStepUnderWay();
// Input arrived during a step: the step jumps to its end, only its last frame
// drawn, and the input is then handled on the carousel as it stands.
void FlowStepToEnd();
// Finishes a step animation (straightens the new centre) and renders the captions.
void FlowSettle();
// After a track change: turns the carousel to the playing album.
void FollowPlayingAlbum();

// The two preparation steps run by FlowPrepareTimer when the album flow opens:
// the nearest neighbours, then the second ones.
void FlowPrepareFirstStep();
void FlowPrepareSecondStep();

// The still frame (after the back buffer was cleared): the neighbours, then the
// centre cover with its captions or the info panel.
void DrawFlowFrame();
// The four turned neighbours, behind every frame (also the flip's).
void DrawFlowNeighbours();
// The play/pause and info buttons at the status bar's fade level.
void DrawFlowButtons();

// The finger going down and lifting at a logical point (the touch handlers).
void FlowTouchDown(int x, int y);
void FlowTouchUp(int x, int y);
// Ends the view's presses after every release: the info panel's pressed row and
// the play and info buttons.
void FlowClearPresses();
// The info panel's scroll by a delta (positive moves the content up).
void ScrollFlowPanel(int delta);
// The covers beside the centre one, behind a flip frame of the album flow.
void DrawFlowNeighbours();
