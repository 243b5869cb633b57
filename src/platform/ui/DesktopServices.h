#pragma once
// Handing a URL to the desktop (its browser, its help or document viewer), never through a
// shell: the URL is parsed strictly and given to the desktop's opener as it is.
// Thread: user-interface thread.
#include "platform/base/Types.h"

// TRUE when the desktop took the URL; FALSE for an empty or malformed one.
BOOL OpenDesktopUrl(LPCTSTR pszUrl);
// The same for a file given by its path (the desktop's viewer for its type); FALSE for an empty
// path.
BOOL OpenDesktopFile(LPCTSTR pszPath);
