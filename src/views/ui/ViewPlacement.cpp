#include "views/ui/ViewPlacement.h"

#include "platform/base/CFile.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowPlacement.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/RecordIo.h"

BOOL SaveFramePlacement(CBaseAppView& view, CFile* pFile)
{
    WINDOWPLACEMENT placement;
    view.GetFramePlacement(&placement);
    const auto bytes = WindowPlacementToBytes(placement);
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

BOOL LoadFramePlacement(CBaseAppView& view, CFile* pFile, DWORD cbData)
{
    BYTE bytes[kWindowPlacementBytes];
    WINDOWPLACEMENT placement;
    if (cbData != kWindowPlacementBytes || !ReadRecordBytes(pFile, bytes, sizeof bytes)
        || !WindowPlacementFromBytes(bytes, sizeof bytes, placement))
        return FALSE;
    view.RestoreFramePlacement(placement);
    return TRUE;
}

UINT FrameShowCmd(CWnd* pFrame)
{
    WINDOWPLACEMENT placement;
    if (!pFrame || !pFrame->GetWindowPlacement(&placement))
        return SW_SHOWNORMAL;
    return placement.showCmd;
}
