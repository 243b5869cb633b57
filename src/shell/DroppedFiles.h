#pragma once
// Files dropped on the main window: the names a file-drop block carries, and which of them are
// projects the program opens (".WRK", ".MID", ".MFF", ".BUN", letter case ignored).
// Thread: any.
#include <cstddef>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The names of a file-drop block (a 20-byte header whose first field is the offset of the
// names, then zero-terminated names ended by an empty one; single-byte names are UTF-8, wide
// ones UTF-16). A block too short or with an offset past its end gives none; a list without
// its final zero ends at the block's end.
std::vector<CString> ParseDroppedFileNames(const BYTE* pBlock, std::size_t nSize);
BOOL IsDroppableProjectFile(const char* pszPath);
