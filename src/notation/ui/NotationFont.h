#pragma once
// The music font the staff views draw their symbols with: Noto Music, addressed through the
// Unicode musical symbols. Start-up finds it through the system's font configuration, or as
// the font file Debian's package installs, and registers a found file with the window layer's
// font database. Without it a staff view shows a notice instead of the empty boxes a missing
// font would draw.
// Thread: user-interface thread.
#include "platform/base/Types.h"

inline constexpr const char* kNotationFontFamily = "Noto Music";

// Looks for the font and registers it; whether it can be drawn with. When the environment
// names a folder in TONVALE_NOTATION_FONT_DIR, only that folder's font files are tried (tests
// point it at a folder of their own). The start-up step of the shell.
BOOL InstallNotationFont();
// What the last InstallNotationFont found.
bool IsNotationFontInstalled();
