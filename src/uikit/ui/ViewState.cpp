/*
 * Saves and restores a document's open windows as a chunked record, and a view kind's latest
 * settings in the registry. SaveWindowState and SaveLayoutFile both write through
 * WriteWindowRecords; RestoreWindowState and LoadLayoutFile both read through ReadWindowRecords,
 * which opens a view by its kind's GUID, hands it its own bytes and then lets its frame read the
 * frame record. A table keyed by document marks a running restore and lists the restored MDI
 * children until BringRestoredToFront takes them. A CException raised while records are read or
 * written ends here as FALSE.
 */
#include "uikit/ui/ViewState.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <map>
#include <utility>
#include <vector>

#include "editing/BaseDocument.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/RecordIo.h"

// These values are stored in songs and layout files, so a changed one makes existing records
// unreadable. The extern declarations in the header give the const objects external linkage.
const GUID kWindowRecordSignature{0x94779820, 0xF9BB, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
const GUID kCurrentItemChunk{0x84637821, 0x1AF7, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};
const GUID kWindowHeaderChunk{0x9B8A12E0, 0xCA87, 0x11D4, {0x9C, 0xD4, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
const GUID kEndChunk{0x1464678F, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

namespace {

constexpr DWORD kWindowHeaderValue = 20;
constexpr UINT kChunkHeaderBytes = GUID_BYTES + 4;

BOOL g_bRestoreFromProjects = TRUE;
BOOL g_bClosingViews = FALSE;

// State of one document from the start of a restore until BringRestoredToFront erases the entry. A
// layout load makes an entry too, through AddRestoredChild.
struct CDocWindows
{
    std::vector<HWND> restored;     // handles: a child closed meanwhile is simply not found
    bool bRestoring = false;
};

// operator[] on this table makes a missing entry, so code that merely asks about a document uses
// find.
std::map<CBaseDocument*, CDocWindows>& DocWindows()
{
    static std::map<CBaseDocument*, CDocWindows> s_windows;
    return s_windows;
}

// Copies the whole file from its start, wherever its position stood. An empty file gives an empty
// vector without a read.
std::vector<BYTE> ReadAll(CMemFile& file)
{
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Frames that only read a record to step over it.
class CDroppedMDIFrame : public CBaseAppMDIFrame
{
public:
    // With no placement to give and the window actions empty, LoadFrameState can move the file
    // past the record without a window being shown.
    BOOL GetWindowPlacement(WINDOWPLACEMENT*) const override { return FALSE; }
    void CloseFrame() override {}
    void ApplyPlacement() override {}
    void Activate() override {}
};

class CDroppedDockingFrame : public CBaseAppDockingFrame
{
public:
    BOOL GetWindowPlacement(WINDOWPLACEMENT*) const override { return FALSE; }
    void CloseFrame() override {}
    void ApplyPlacement() override {}
    void Activate() override {}
};

// The chunk's data length does not cover the frame record, so the record is stepped over by
// letting the matching frame class parse it. A kind other than the floating one is read as an MDI
// frame's record.
void SkipFrameRecord(CFile* pFile, REFGUID frameKind)
{
    if (frameKind == kFloatingFrameKind) {
        CDroppedDockingFrame frame;
        frame.LoadFrameState(pFile);
    } else {
        CDroppedMDIFrame frame;
        frame.LoadFrameState(pFile);
    }
}

// The first factory in registry order that claims the id wins. The length takes part because a
// kind may tell its data by size as well. Null when there is no registry or no match.
CBaseAppViewFactory* FindKind(REFGUID guid, DWORD cbData)
{
    CViewFactoryRegistry* pRegistry = GetViewFactoryRegistry();
    for (int i = 0; pRegistry && i < pRegistry->GetCount(); ++i) {
        CBaseAppViewFactory* pFactory = pRegistry->GetAt(i);
        if (pFactory->MatchesGUID(guid, cbData))
            return pFactory;
    }
    return nullptr;
}

bool IsFrameKind(REFGUID guid)
{
    return guid == kMDIFrameKind || guid == kFloatingFrameKind;
}

// Reads chunk after chunk; reaching the end chunk is the one way to TRUE. A window is stored as
// header, view chunk, view data and frame record, and the position has to stand exactly at the
// next chunk whenever the loop turns. Exceptions pass through to ReadWindowRecords.
BOOL ReadRecordsGuarded(CBaseDocument* pDoc, CFile* pFile, BOOL bFromLayout)
{
    GUID signature;
    if (!ReadRecordGuid(pFile, signature) || signature != kWindowRecordSignature)
        return FALSE;
    const ULONGLONG nEnd = pFile->GetLength();
    // A layout has its own mode, which the switch for projects does not touch.
    const int nMode = bFromLayout ? kRestoreFromLayout
                                  : g_bRestoreFromProjects ? kRestoreFromProject : kRestoreFromProjectDisabled;
    for (;;) {
        GUID headerKind{};
        bool bHadHeader = false;
        // Kept because the first 20 bytes of a window header are read here as if they were a chunk
        // header, and the header is then read again from its start.
        const ULONGLONG nChunk = pFile->GetPosition();
        GUID chunk;
        DWORD cbData = 0;
        if (!ReadRecordGuid(pFile, chunk) || !ReadRecordDword(pFile, cbData))
            return FALSE;
        if (chunk == kEndChunk)
            return TRUE;
        if (chunk == kCurrentItemChunk) {
            DWORD dwItem = 0;
            if (cbData != 4 || !ReadRecordDword(pFile, dwItem))
                return FALSE;
            // The 4 bytes have been read either way, so a layout passes over the item without
            // losing its place.
            if (!bFromLayout)
                pDoc->SetCurrentItem(static_cast<int>(dwItem), FALSE);
            continue;
        }
        if (chunk == kWindowHeaderChunk) {
            // Back at the header's start, its 40 bytes are read by field: GUID 16, value 4, zero
            // 4, frame kind 16. The GUID and length of the view chunk behind it then replace chunk
            // and cbData, so the code below works alike with and without a header. The value and
            // the zero are not checked.
            pFile->Seek(static_cast<LONGLONG>(nChunk), CFile::begin);
            GUID tag;
            DWORD dwValue = 0, dwZero = 0;
            if (!ReadRecordGuid(pFile, tag) || !ReadRecordDword(pFile, dwValue) || !ReadRecordDword(pFile, dwZero) ||
                !ReadRecordGuid(pFile, headerKind) || !ReadRecordGuid(pFile, chunk) || !ReadRecordDword(pFile, cbData))
                return FALSE;
            bHadHeader = true;
        }

        CBaseAppViewFactory* pFactory = FindKind(chunk, cbData);
        if (!pFactory || !pFactory->AcceptsRestore(nMode)) {
            // Steps over the view's data and its frame record; the data must end before the
            // record does.
            if (cbData >= nEnd - pFile->GetPosition())
                return FALSE;
            pFile->Seek(cbData, CFile::current);
            // Without a header no frame kind is known, and just the data is stepped over.
            if (bHadHeader)
                SkipFrameRecord(pFile, headerKind);
            continue;
        }

        // A known frame kind in the header is used as it is. Otherwise the next 16 bytes are tried
        // as one; if they are not a frame kind, the position goes back and the view is opened with
        // a null kind.
        const GUID* pFrameKind = nullptr;
        GUID frameKind = headerKind;
        if (IsFrameKind(headerKind)) {
            pFrameKind = &frameKind;
        } else {
            const ULONGLONG nProbe = pFile->GetPosition();
            if (ReadRecordGuid(pFile, frameKind) && IsFrameKind(frameKind))
                pFrameKind = &frameKind;
            else
                pFile->Seek(static_cast<LONGLONG>(nProbe), CFile::begin);
        }

        // The view reads its own bytes only.
        if (cbData > nEnd - pFile->GetPosition())
            return FALSE;
        // The length was compared with the bytes left before this allocation, so a damaged length
        // cannot ask for gigabytes. With 100 bytes left, a length of 100 passes and 101 ends the
        // read.
        std::vector<BYTE> data(cbData);
        if (cbData && !ReadRecordBytes(pFile, data.data(), cbData))
            return FALSE;

        CBaseAppView* pView = pFactory->OpenView(pDoc, pFrameKind);
        if (!pView)
            return FALSE;
        // The view reads from a copy in memory. However little of it the view takes, pFile already
        // stands behind the data, where the frame record starts.
        CMemFile viewFile(data.data(), cbData);
        if (!pView->LoadViewData(&viewFile, chunk, cbData, bFromLayout)) {
            // The window that was just opened is destroyed again before the read gives up.
            CFrameWnd* pFrame = pView->GetFrame();
            if (pView->GetView() && pFrame)
                pFrame->DestroyWindow();
            return FALSE;
        }
        if (pView->m_pFrame)
            pView->m_pFrame->LoadFrameState(pFile);
        pView->Show(0);
        if (pView->m_pFrame)
            pView->m_pFrame->ApplyPlacement();
        // MDI children join the list that BringRestoredToFront activates; a view whose frame is no
        // MDI child gives null here.
        if (CMDIChildWnd* pChild = pView->GetMDIChildFrame())
            AddRestoredChild(pDoc, pChild);
    }
}

} // namespace

// The data goes into memory first, so an exception, a FALSE or an empty result leaves the registry
// value of the last save as it was.
void CBaseAppView::SaveViewDataToRegistry()
{
    CMemFile file(1024);
    BOOL bSaved = FALSE;
    try {
        bSaved = SaveViewData(&file);
    } catch (CException* e) {
        e->Delete();
        return;
    }
    const std::vector<BYTE> bytes = ReadAll(file);
    if (!bSaved || bytes.empty())
        return;
    GUID guid;
    GetFactory()->GetGUID(guid);
    CRegKey key(kViewDataKey, 1);
    key.SetBinary(GuidToString(guid).c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

// The value has to come back at exactly the size announced, or the view keeps the state it has.
// The data is handed over under the kind's own GUID with the layout flag set, and a CException
// from the view is dropped.
void CBaseAppView::LoadViewDataFromRegistry()
{
    GUID guid;
    GetFactory()->GetGUID(guid);
    const std::string strName = GuidToString(guid);
    const CRegKey key(kViewDataKey, 0);
    const int cb = key.GetBinarySize(strName.c_str());
    if (cb <= 0)
        return;
    std::vector<BYTE> bytes(static_cast<size_t>(cb));
    if (key.GetBinary(strName.c_str(), bytes.data(), cb) != cb)
        return;
    CMemFile file(bytes.data(), static_cast<UINT>(cb));
    try {
        LoadViewData(&file, guid, static_cast<DWORD>(cb), TRUE);
    } catch (CException* e) {
        e->Delete();
    }
}

void CBaseAppView::RestoreFramePlacement(const WINDOWPLACEMENT& placement)
{
    CMDIFrameWnd* pMain = GetMainMDIFrame();
    CFrameWnd* pFrame = GetFrame();
    if (!pMain || !pFrame)
        return;
    CWnd* pClient = CWnd::FromHandle(pMain->m_hWndMDIClient);
    WINDOWPLACEMENT copy = placement;
    CMDIChildWnd* pChild = GetMDIChildFrame();
    if (!pChild) {
        // The stored rectangle is relative to the MDI client, but a frame that is no MDI child
        // stands in screen coordinates. With the client's corner at (100, 80) on the screen, (10,
        // 10) becomes (110, 90).
        CRect rc(copy.rcNormalPosition);
        pClient->ClientToScreen(&rc);
        copy.rcNormalPosition = rc;
        pFrame->SetWindowPlacement(&copy);
        return;
    }
    CRect area;
    pClient->GetClientRect(&area);
    CRect rc(copy.rcNormalPosition);
    const int nCaption = GetSystemMetrics(SM_CYCAPTION);
    const int nFrameX = GetSystemMetrics(SM_CXFRAME);
    const int nFrameY = GetSystemMetrics(SM_CYFRAME);
    // A second window of the kind stored at the same place steps down and right.
    if (CBaseAppView* pOther = GetFactory()->FindOtherView(this)) {
        WINDOWPLACEMENT other;
        if (pOther->GetFramePlacement(&other) && other.rcNormalPosition.left == rc.left &&
            other.rcNormalPosition.top == rc.top) {
            // With a 4-pixel frame and a 20-pixel caption the rectangle steps by 24 both ways,
            // from (10, 10) to (34, 34). If it then sticks out of the client area on one side, it
            // goes to the area's top left corner instead.
            rc.OffsetRect(nFrameX + nCaption, nFrameY + nCaption);
            if (rc.left < area.left || rc.top < area.top || rc.right > area.right || rc.bottom > area.bottom)
                rc.OffsetRect(area.left - rc.left, area.top - rc.top);
        }
    }
    // The caption must stay reachable.
    CRect strip = rc;
    // The strip stands for the caption: inside the frame border and one caption high. With a
    // border of 4 and the area starting at (0, 0), a window 200 wide at (-300, 50) has its strip
    // from x -296 to -104, outside the area. It moves by (296, -54) to (-4, -4), which puts the
    // strip's corner on the area's corner.
    strip.DeflateRect(nFrameY, nFrameY);
    strip.bottom = strip.top + nCaption;
    CRect common;
    if (!common.IntersectRect(&strip, &area))
        rc.OffsetRect(area.left - strip.left, area.top - strip.top);
    copy.rcNormalPosition = rc;
    if (copy.showCmd == SW_SHOWMAXIMIZED)
        Show(3);
    pChild->SetWindowPlacement(&copy);
}

void SetRestoreWindowsFromProjects(BOOL bRestore)
{
    g_bRestoreFromProjects = bRestore;
}

BOOL SaveWindowState(CBaseDocument* pDoc)
{
    // The loop runs over a copy, since a view added or removed by OnBeforeSave would upset an
    // iteration of the original list. It does not filter by document.
    for (CBaseAppView* pView : std::vector<CBaseAppView*>(GetAppViews().begin(), GetAppViews().end()))
        pView->OnBeforeSave();
    return WriteWindowInstanceData(pDoc);
}

BOOL WriteWindowInstanceData(CBaseDocument* pDoc)
{
    CSeq* pSeq = pDoc->GetSeq();
    if (!pSeq)
        return FALSE;
    CSeqBagArray& bags = pSeq->GetBags();
    // The old block goes before the new record is built, so a failure further down cannot leave an
    // outdated record in the song.
    CSeqBag* pOld = nullptr;
    if (bags.FindBag(kWindowInstanceBagName, &pOld))
        bags.RemoveBag(pOld, TRUE);
    CMemFile file(1024);
    if (!WriteWindowRecords(pDoc, &file))
        return FALSE;
    const std::vector<BYTE> bytes = ReadAll(file);
    CSeqBag* pBag = CSeqBag::Create();
    if (!pBag)
        return FALSE;
    pBag->SetName(kWindowInstanceBagName);
    if (!pBag->SetData(bytes.data(), static_cast<DWORD>(bytes.size())) || !bags.AddBag(pBag)) {
        // Until AddBag succeeds the new block belongs to this function, which has to delete it.
        CSeqBag::Delete(pBag);
        return FALSE;
    }
    return TRUE;
}

CMainWindowRedrawOff::CMainWindowRedrawOff()
{
    // Without a main window m_hMain stays null and the destructor does nothing. The handle is kept
    // rather than the object, because the object may be gone when the destructor runs.
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd()) {
        m_hMain = pMain->GetSafeHwnd();
        pMain->SetRedraw(FALSE);
    }
}

CMainWindowRedrawOff::~CMainWindowRedrawOff()
{
    // The restore may have ended the main window.
    if (CWnd* pMain = m_hMain ? CWnd::FromHandle(m_hMain) : nullptr) {
        // What changed while redraw was off did not reach the screen, so the window is invalidated
        // once redraw is on again.
        pMain->SetRedraw(TRUE);
        pMain->Invalidate();
    }
}

BOOL RestoreWindowState(CBaseDocument* pDoc)
{
    // Declared first so that it is destroyed last, after the old windows have closed and the
    // stored ones are up.
    const CMainWindowRedrawOff redrawOff;
    // Set before the old windows close: closing one can activate another, and IsWindowActivationOn
    // has to answer FALSE by then.
    DocWindows()[pDoc].bRestoring = true;
    CloseDocumentViews(pDoc);
    BOOL bResult = TRUE;
    CSeqBag* pBag = nullptr;
    CSeq* pSeq = pDoc->GetSeq();
    if (pSeq && pSeq->GetBags().FindBag(kWindowInstanceBagName, &pBag)) {
        // The record is read from a copy, so it stays whole even if a view being restored changes
        // the song's blocks.
        std::vector<BYTE> bytes(pBag->GetData(), pBag->GetData() + pBag->GetSize());
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        bResult = ReadWindowRecords(pDoc, &file, FALSE);
    }
    // The restored children stay listed: the document's template brings them to the front once
    // the document's first frame is up, which opening a project makes after its windows.
    DocWindows()[pDoc].bRestoring = false;
    return bResult;
}

void CloseDocumentViews(CBaseDocument* pDoc)
{
    auto* pDocument = dynamic_cast<CDocument*>(pDoc);
    // The flag stays up for the whole loop, so code run by a closing frame can ask
    // IsClosingDocumentViews. The loop uses a copy of the list because closing a frame can shrink
    // the original.
    g_bClosingViews = TRUE;
    const std::vector<CBaseAppView*> views(GetAppViews().begin(), GetAppViews().end());
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        // Closing one frame may have ended other views of it.
        if (!GetAppViews().contains(*it))
            continue;
        CBaseAppView* pView = *it;
        CView* pFrameworkView = pView->GetView();
        if (pView->CanCloseForLayout() && pFrameworkView && pFrameworkView->GetDocument() == pDocument &&
            pView->m_pFrame)
            pView->m_pFrame->CloseFrame();
    }
    g_bClosingViews = FALSE;
}

BOOL IsClosingDocumentViews()
{
    return g_bClosingViews;
}

BOOL SaveLayoutFile(CBaseDocument* pDoc, const char* pszPath)
{
    // The records are made in memory and replace the file whole, so a failed save leaves the
    // layout that was there.
    CMemFile image;
    if (!WriteWindowRecords(pDoc, &image))
        return FALSE;
    // The length is taken before Detach gives up the buffer. From then on the buffer belongs to
    // this function and is freed whether or not the write worked.
    const ULONGLONG nLength = image.GetLength();
    BYTE* pBytes = image.Detach();
    const bool bWritten = WriteFileAtomically(
        pszPath, std::string_view(reinterpret_cast<const char*>(pBytes), static_cast<size_t>(nLength)));
    std::free(pBytes);
    return bWritten;
}

namespace {

CString& LayoutFileBeingLoaded()
{
    static CString s_strPath;
    return s_strPath;
}

}   // namespace

const CString& GetLayoutFileBeingLoaded()
{
    return LayoutFileBeingLoaded();
}

BOOL LoadLayoutFile(CBaseDocument* pDoc, const char* pszPath)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead))
        return FALSE;
    // Set once the file is open and emptied when the read returns. ReadWindowRecords turns a
    // CException into FALSE, so that kind of failure empties the path too.
    LayoutFileBeingLoaded() = pszPath;
    const BOOL bRead = ReadWindowRecords(pDoc, &file, TRUE);
    LayoutFileBeingLoaded().Empty();
    return bRead;
}

BOOL WriteWindowRecords(CBaseDocument* pDoc, CFile* pFile)
{
    try {
        WriteRecordGuid(pFile, kWindowRecordSignature);
        WriteRecordGuid(pFile, kCurrentItemChunk);
        WriteRecordDword(pFile, 4);
        WriteRecordDword(pFile, static_cast<DWORD>(pDoc->GetCurrentItem()));

        // Several framework views can lead to the same application view. Duplicates are left out,
        // as a view written twice would be restored twice.
        std::vector<CBaseAppView*> views;
        if (auto* pDocument = dynamic_cast<CDocument*>(pDoc)) {
            POSITION pos = pDocument->GetFirstViewPosition();
            while (pos) {
                CBaseAppView* pView = FindAppView(pDocument->GetNextView(pos));
                if (pView && std::find(views.begin(), views.end(), pView) == views.end())
                    views.push_back(pView);
            }
        }
        std::vector<CBaseAppFrame*> frames;
        if (CMDIFrameWnd* pMain = GetMainMDIFrame()) {
            CWnd* pClient = CWnd::FromHandle(pMain->m_hWndMDIClient);
            for (CWnd* pChild = pClient->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
                if (auto* pFrame = dynamic_cast<CBaseAppFrame*>(pChild))
                    frames.push_back(pFrame);
            }
        }
        // Bottom of the z-order first, so that restoring in record order stacks them again.
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            // With children A, B, C from the top, the records come out as C, B, A. A frame that
            // belongs to no view of this document is passed over.
            const auto found = std::find_if(views.begin(), views.end(),
                                            [&](CBaseAppView* pView) { return pView->m_pFrame == *it; });
            if (found == views.end())
                continue;
            if (!WriteWindowRecord(pDoc, pFile, *found))
                return FALSE;
            // A written view leaves the list so that the loop below does not write it again.
            views.erase(found);
        }
        // What remains are views whose frames were not found among the MDI client's children. A
        // view without a frame is not stored.
        for (CBaseAppView* pView : views) {
            if (pView->m_pFrame && !WriteWindowRecord(pDoc, pFile, pView))
                return FALSE;
        }
        WriteRecordGuid(pFile, kEndChunk);
        WriteRecordDword(pFile, 0);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

// The data length is known only after the view has written, so a blank chunk header is put down
// and filled in afterwards. For the first window p0 is 40, behind the signature and the current
// item, p1 is 80 and p2 is 100. A view that writes 44 bytes ends at 144: its chunk gets length 44
// and the frame record starts at 144.
BOOL WriteWindowRecord(CBaseDocument*, CFile* pFile, CBaseAppView* pView)
{
    const ULONGLONG p0 = pFile->GetPosition();
    WriteRecordGuid(pFile, kWindowHeaderChunk);
    WriteRecordDword(pFile, kWindowHeaderValue);
    WriteRecordDword(pFile, 0);
    WriteRecordGuid(pFile, pView->m_pFrame ? pView->m_pFrame->GetFrameKind() : GUID_NULL);
    const ULONGLONG p1 = pFile->GetPosition();
    const BYTE placeholder[kChunkHeaderBytes] = {};
    pFile->Write(placeholder, kChunkHeaderBytes);
    const ULONGLONG p2 = pFile->GetPosition();
    if (!pView->SaveViewData(pFile)) {
        // Unlike a view with nothing to keep, a view that fails ends the whole save, because
        // WriteWindowRecords returns FALSE with it.
        pFile->Seek(static_cast<LONGLONG>(p0), CFile::begin);
        return FALSE;
    }
    if (pFile->GetPosition() <= p2) {
        // A view with nothing to keep (an effect's view whose owner no chain names) is left
        // out, and the other windows are still kept.
        pFile->SetLength(p0);
        pFile->Seek(static_cast<LONGLONG>(p0), CFile::begin);
        return TRUE;
    }
    const ULONGLONG nDataEnd = pFile->GetPosition();
    GUID guid;
    pView->GetFactory()->GetGUID(guid);
    if (pFile->Seek(static_cast<LONGLONG>(p1), CFile::begin) != p1)
        return FALSE;
    WriteRecordGuid(pFile, guid);
    WriteRecordDword(pFile, static_cast<DWORD>(nDataEnd - p2));
    // Filling in the header left the position at p2; the frame record has to go behind the view's
    // data.
    if (pFile->Seek(static_cast<LONGLONG>(nDataEnd), CFile::begin) != nDataEnd)
        return FALSE;
    return pView->m_pFrame ? pView->m_pFrame->SaveFrameState(pFile) : TRUE;
}

BOOL ReadWindowRecords(CBaseDocument* pDoc, CFile* pFile, BOOL bFromLayout)
{
    try {
        return ReadRecordsGuarded(pDoc, pFile, bFromLayout);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void SetWindowPlacementInClient(CWnd* pWnd, const WINDOWPLACEMENT& placement)
{
    if (!pWnd)
        return;
    WINDOWPLACEMENT copy = placement;
    if (CMDIFrameWnd* pMain = GetMainMDIFrame()) {
        CRect area;
        CWnd::FromHandle(pMain->m_hWndMDIClient)->GetClientRect(&area);
        CRect rc(copy.rcNormalPosition);
        CRect common;
        // Over an area of 800 by 600, a rectangle from (900, 100) to (1200, 300) moves to (0, 0)
        // and (300, 200). One that overlaps the area by a single pixel stays where it is.
        if (!common.IntersectRect(&rc, &area))
            rc.OffsetRect(area.left - rc.left, area.top - rc.top);
        copy.rcNormalPosition = rc;
    }
    pWnd->SetWindowPlacement(&copy);
}

void AddRestoredChild(CBaseDocument* pDoc, CMDIChildWnd* pChild)
{
    DocWindows()[pDoc].restored.push_back(pChild->m_hWnd);
}

void BringRestoredToFront(CBaseDocument* pDoc, CMDIFrameWnd* pMain)
{
    const auto it = DocWindows().find(pDoc);
    // While the restore is running the list is left alone for a later call.
    if (it == DocWindows().end() || it->second.bRestoring)
        return;
    // The list is taken out and the entry erased before the first activation, so a call set off by
    // an activation finds nothing to do. A handle whose window is gone gives no CMDIChildWnd and
    // is passed over.
    const std::vector<HWND> restored = std::move(it->second.restored);
    DocWindows().erase(it);
    for (HWND hWnd : restored) {
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(hWnd)))
            pMain->MDIActivate(pChild);
    }
}

BOOL IsWindowActivationOn(CBaseDocument* pDoc)
{
    // A document without an entry has no restore running, so activation is on.
    const auto it = DocWindows().find(pDoc);
    return it == DocWindows().end() || !it->second.bRestoring;
}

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
    // Size, read and conversion are tested in this order, and the frame is not moved unless the
    // three of them pass.
    if (cbData != kWindowPlacementBytes || !ReadRecordBytes(pFile, bytes, sizeof bytes)
        || !WindowPlacementFromBytes(bytes, sizeof bytes, placement))
        return FALSE;
    view.RestoreFramePlacement(placement);
    return TRUE;
}
