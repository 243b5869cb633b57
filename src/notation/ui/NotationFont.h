#pragma once
// The music font the staff views draw their symbols with: the SMuFL font Bravura. Start-up
// finds it through the system's font configuration, or as a font file in the folder Debian's
// fonts of that kind go to, and registers a found file with the window layer's font database.
// Without it a staff view shows a notice instead of the empty boxes a missing font would draw.
// Thread: user-interface thread.
#include "platform/base/Types.h"

inline constexpr const char* kNotationFontFamily = "Bravura";

// Looks for the font and registers it; whether it can be drawn with. When the environment
// names a folder in TONVALE_NOTATION_FONT_DIR, only that folder is searched (tests point it
// at a folder of their own). The start-up step of the shell.
BOOL InstallNotationFont();
// What the last InstallNotationFont found.
bool IsNotationFontInstalled();
