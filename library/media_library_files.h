// The media player's own library database files, moved aside to a backup name
// while the program runs and moved back when it ends. Their contents are never
// read or changed.
#pragma once

void HideMediaLibrary();
void RestoreMediaLibrary();
