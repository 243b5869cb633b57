/*
 * Accepts a drag only when it carries a CF_HDROP file list, and on the drop passes the names in it
 * to the callback given at construction.
 */
#include "shell/ui/FileDropTarget.h"

#include "platform/base/Global.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleData.h"
#include "shell/DroppedFiles.h"

DROPEFFECT CFileDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint)
{
    return pDataObject->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DROPEFFECT CFileDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return OnDragEnter(pWnd, pDataObject, dwKeyState, point);
}

BOOL CFileDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint)
{
    HGLOBAL hBlock = pDataObject->GetGlobalData(CF_HDROP);
    if (!hBlock)
        return FALSE;
    std::vector<CString> paths;
    // The names are copied into strings while the block is locked, so the block can be freed
    // before the callback runs.
    if (const auto* pBytes = static_cast<const BYTE*>(GlobalLock(hBlock))) {
        paths = ParseDroppedFileNames(pBytes, GlobalSize(hBlock));
        GlobalUnlock(hBlock);
    }
    GlobalFree(hBlock);
    m_onDrop(paths);
    return TRUE;
}
