#pragma once
// The crop and fade tools' cursors, drawn in code and registered with the program's resources
// under the ids their tools' headers name. RegisterTrackViewUiResources calls it.
void RegisterClipToolCursors();
