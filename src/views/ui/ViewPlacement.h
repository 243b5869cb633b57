#pragma once
// The view data the auxiliary views keep: their frame's window placement, 44 bytes.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CBaseAppView;
class CFile;
class CWnd;

// Writes the frame's placement; FALSE when the file cannot be written.
BOOL SaveFramePlacement(CBaseAppView& view, CFile* pFile);
// Reads exactly 44 bytes of placement and applies them to the frame; FALSE for any other size
// or a short read.
BOOL LoadFramePlacement(CBaseAppView& view, CFile* pFile, DWORD cbData);
// SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL for the frame.
UINT FrameShowCmd(CWnd* pFrame);
