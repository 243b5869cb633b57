#pragma once
// Shortening a path to a width in pixels, for status lines and captions that show a folder.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CDC;

// Shortens pszPath in place (it only ever gets shorter) until the DC's font draws it in at
// most nWidth pixels. A path that fits stays. Else the folders before the last component
// ('/' and '\' both separate) give way to "..." one at a time from the last folder back
// (C:\a\b\c\name, C:\a\b\...\name, C:\a\...\name, C:\...\name, ...\name), the first that fits
// taken. When even ...\name is too wide, the text loses 13 characters from its end at a time
// (cut 16 before the end, "..." added) while more than 31 are left, and becomes "..." when
// nothing fits. FALSE, the path unchanged, without a DC or path, or for a path too wide that
// holds no separator.
BOOL CompactPathToWidth(CDC* pDC, LPTSTR pszPath, int nWidth);
