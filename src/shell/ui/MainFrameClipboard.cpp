// The main frame as the owner of the song formats on the system clipboard: it writes a format
// when someone reads it, and empties the clipboard as it goes, since its promises die with it.
#include <cstring>

#include "foundation/ResString.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Global.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WaitCursor.h"
#include "shell/SeqClipboard.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"

void CMainFrame::OnRenderFormat(UINT nFormat)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    if (!clipboard.m_pSeq)
        return;
    if (nFormat == GetSongClipFormat(kSongClipVmrSeq) && clipboard.HoldsAudio()) {
        WarningBeep();
        const CString strCaption = LoadResString(nullptr, IDR_MAINFRAME);
        const CString strText = LoadResString(nullptr, IDS_CLIPBOARD_LARGE_AUDIO);
        if (MessageBox(nullptr, strText, strCaption, MB_SYSTEMMODAL | MB_ICONHAND | MB_OKCANCEL) == IDCANCEL)
            return;
    }
    CWaitCursor wait;
    CMemFile file(1024);
    if (!clipboard.WriteForFormat(nFormat, &file))
        return;
    const auto nLength = static_cast<SIZE_T>(file.GetLength());
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, nLength);
    void* pBlock = hBlock ? GlobalLock(hBlock) : nullptr;
    if (!pBlock) {
        if (hBlock)
            GlobalFree(hBlock);
        return;
    }
    file.SeekToBegin();
    file.Read(pBlock, static_cast<UINT>(nLength));
    GlobalUnlock(hBlock);
    if (!SetClipboardData(nFormat, hBlock))
        GlobalFree(hBlock);
}

void CMainFrame::OnRenderAllFormats()
{
    if (OpenClipboard(m_hWnd)) {
        EmptyClipboard();
        CloseClipboard();
    }
}
