#pragma once
// The media explorer's stored view data, 328 bytes, little-endian: the frame's placement, the
// folder tree hidden or shown, the list style, auto-preview, the preview bus, the width of the
// splitter's first shown column and the current folder, a zero-terminated 260-byte text in
// the interface's code page. The folder is read only up to its terminator, or to the field's
// end when a record lacks one, so a damaged record never reads past its folder.
// Thread: any; values only.
#include <array>
#include <cstddef>

#include "platform/base/CString.h"
#include "platform/base/WindowPlacementRecord.h"

constexpr size_t kExplorerViewDataBytes = 328;
constexpr size_t kExplorerFolderBytes = 260;

// The list styles of the record, in the order of their stored numbers.
enum EExplorerListStyle { kListLargeIcons = 0, kListDetails = 1, kListSmallIcons = 2, kListList = 3 };

extern const GUID kExplorerViewGuid;

struct CExplorerViewData
{
    WINDOWPLACEMENT placement;
    BOOL bFoldersHidden = FALSE;
    int nListStyle = kListDetails;
    BOOL bAutoPreview = FALSE;
    DWORD dwPreviewBus = 0;
    int nColumnWidth = 0;     // 0 or less keeps the current width
    CString strFolder;        // UTF-8; empty when the folder could not be stored

    // A folder the code page cannot hold, or too long for the field, is stored empty.
    std::array<BYTE, kExplorerViewDataBytes> ToBytes() const;
    // False, data unchanged, unless cb is exactly the record's length and the placement reads.
    static bool FromBytes(const BYTE* pBytes, size_t cb, CExplorerViewData& data);
};
