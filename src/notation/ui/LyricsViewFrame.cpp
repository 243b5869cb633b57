/*
 * Puts a frame around the lyrics view: tool bar, shortcut keys, caption and saved state. Creation
 * lets the base build the view, then adds the tool bar and sizes the window; after that, each
 * method that needs the view looks it up in the owner window and copes with finding none. Saving
 * joins the view's font and track data with the window placement in one record, and loading splits
 * it again. The factory at the end ties the record's GUID to the view and to its two frame
 * classes.
 */
#include "notation/ui/LyricsViewFrame.h"

#include <algorithm>
#include <vector>

#include "foundation/ResString.h"
#include "model/Track.h"
#include "notation/LyricsViewData.h"
#include "notation/ui/LyricsView.h"
#include "notation/ui/resources.h"
#include "platform/base/CFile.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/MDIHost.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/RecordIo.h"
#include "uikit/ui/ToolBarButtonMenu.h"

CLyricsViewFrame::CLyricsViewFrame(CFrameWnd& owner) : CAppView(ID_VIEW_LYRICS), m_pOwner(&owner) {}

// Looked up on each call instead of being stored, so no pointer can outlive the view. Null when
// the owner has no window or its first pane is of another class.
CLyricsView* CLyricsViewFrame::GetLyricsView() const
{
    return m_pOwner && m_pOwner->m_hWnd ? dynamic_cast<CLyricsView*>(m_pOwner->GetDlgItem(AFX_IDW_PANE_FIRST))
                                        : nullptr;
}

int CLyricsViewFrame::CreateFrame(LPCREATESTRUCT, const std::function<int()>& createBase)
{
    // The base creation has to come first, since it makes the pane that the lookup then finds.
    // Returning -1 makes the window's creation fail.
    if (createBase() == -1 || !GetLyricsView())
        return -1;
    m_hAccel = LoadAccelerators(IDR_LYRICS_KEYS);
    if (!m_toolBar.CreateEx(m_pOwner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !m_toolBar.LoadToolBar(IDR_LYRICS_VIEW))
        return -1;
    // With this extended style a drop-down button gets a separate arrow part, so a click on the
    // button itself still sends its command.
    m_toolBar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    const int nPick = m_toolBar.CommandToIndex(ID_LYRICS_PICK_TRACK);
    m_toolBar.SetButtonStyle(nPick, m_toolBar.GetButtonStyle(nPick) | TBBS_DROPDOWN);
    // Makes room for the new bar; the view was laid out before the bar existed.
    m_pOwner->RecalcLayout();
    // A new frame opens 80 by 27 characters large.
    if (!(m_pOwner->GetStyle() & WS_MAXIMIZE)) {
        // The lower bounds keep the window from collapsing if the font metrics are still zero.
        // With a character of 8 by 16 pixels the frame becomes 640 by 432, borders and caption
        // included.
        const int w = std::max(1, g_nFontAveCharWidth);
        const int h = std::max(8, g_nFontLineHeight);
        CRect rc;
        m_pOwner->GetWindowRect(&rc);
        // MoveWindow takes a child's position in its parent's client coordinates, while
        // GetWindowRect gives screen ones.
        if (CWnd* pParent = m_pOwner->GetParent())
            pParent->ScreenToClient(&rc);
        m_pOwner->MoveWindow(rc.left, rc.top, 80 * w, 27 * h);
    }
    return 0;
}

BOOL CLyricsViewFrame::TranslateKeys(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // The accelerator table goes first, so an entry there wins over the fixed Ctrl keys below.
    if (m_hAccel && TranslateAccelerator(m_pOwner->m_hWnd, m_hAccel, pMsg))
        return TRUE;
    CLyricsView* pView = GetLyricsView();
    if (!pView || pMsg->message != WM_KEYDOWN || !(GetKeyState(VK_CONTROL) & 0x8000))
        return FALSE;
    // Letter key codes equal the capital letters, so this matches whatever the Caps Lock state.
    if (pMsg->wParam == 'F') {
        pView->ChooseFont();
        return TRUE;
    }
    if (pMsg->wParam == 'H') {
        pView->Hyphenate();
        return TRUE;
    }
    return FALSE;
}

BOOL CLyricsViewFrame::OnBarNotify(LPARAM lParam, LRESULT* pResult)
{
    return ShowToolBarButtonMenu(lParam, ID_LYRICS_PICK_TRACK, IDR_LYRICS_TRACKS_MENU,
                                 GetLyricsView() ? m_pOwner : nullptr, pResult);
}

CBaseAppViewFactory* CLyricsViewFrame::GetFactory()
{
    return &GetLyricsViewFactory();
}

UINT CLyricsViewFrame::GetOpenCommandId()
{
    return ID_VIEW_LYRICS;
}

void CLyricsViewFrame::GetCaption(CString& strCaption)
{
    CDocument* pDoc = m_pOwner ? m_pOwner->GetActiveDocument() : nullptr;
    CLyricsView* pView = GetLyricsView();
    CString strTrack;
    if (CTrack* pTrack = pView ? pView->GetTrack() : nullptr)
        strTrack.Format(LoadResString(nullptr, IDS_STAFF_ONE_TRACK), pView->GetTrackNumber() + 1,
                        pTrack->GetName().c_str());
    strCaption.Format("%s - %s - %s", pDoc ? pDoc->GetTitle().c_str() : "", LoadResString(nullptr, IDS_LYRICS_CAPTION),
                      strTrack.c_str());
}

// Adds to the set without clearing it; with no view or track the set stays as it was and the
// result is still TRUE.
BOOL CLyricsViewFrame::GetTrackSet(int, CTrackSet& tracks)
{
    if (CLyricsView* pView = GetLyricsView(); pView && pView->GetTrack())
        tracks.insert(pView->GetTrackNumber());
    return TRUE;
}

BOOL CLyricsViewFrame::SaveViewData(CFile* pFile)
{
    CLyricsView* pView = GetLyricsView();
    if (!pView)
        return FALSE;
    CLyricsViewData data;
    pView->FillViewData(data);
    WINDOWPLACEMENT placement;
    GetFramePlacement(&placement);
    data.placement = WindowPlacementToBytes(placement);
    const std::vector<BYTE> bytes = FormatLyricsViewData(data);
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

BOOL CLyricsViewFrame::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout)
{
    CLyricsView* pView = GetLyricsView();
    // Checked before any reading, so a foreign or wrongly sized record leaves the file position
    // alone.
    if (!pView || chunkGuid != kLyricsViewGuid || cbData != CLyricsViewData::kBytes)
        return FALSE;
    std::vector<BYTE> bytes(cbData);
    CLyricsViewData data;
    if (!ReadRecordBytes(pFile, bytes.data(), cbData) || !ParseLyricsViewData(bytes.data(), bytes.size(), data))
        return FALSE;
    WINDOWPLACEMENT placement;
    // A placement that can't be decoded is skipped, and the font and track are still applied.
    if (WindowPlacementFromBytes(data.placement.data(), data.placement.size(), placement))
        RestoreFramePlacement(placement);
    // Data from a layout keeps the view's present track; otherwise the saved track is taken over.
    pView->ApplyViewData(data, bFromLayout);
    return TRUE;
}

CViewKind& GetLyricsViewFactory()
{
    // Built on the first call and shared by all callers, so the returned reference stays valid
    // until the program ends.
    static CViewKind s_factory({.guid = kLyricsViewGuid,
                                .hostId = kMDIHostId,
                                .pfnNewView = &CLyricsView::CreateObject,
                                .pfnFrame = &NewFrame<CLyricsViewMDIFrame>,
                                .pfnFloatingFrame = &NewFrame<CLyricsViewFloatingFrame>,
                                .nIconId = IDI_LYRICS_VIEW,
                                .nNameId = IDS_LYRICS_VIEW_NAME,
                                .nHelpId = IDR_LYRICS_KEYS,
                                .bOnePerDocument = FALSE});
    return s_factory;
}
