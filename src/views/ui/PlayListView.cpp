/*
 * Shows the play list as owner-drawn rows and ties its player to the rest of the program.
 * Transport events come in through a hook to the view's player; the player is made with the
 * document and this view, which finds, opens, starts and closes song projects and runs the waits
 * between them. Edits change the document, mark it modified and then rebuild the rows, which hold
 * no text of their own. The last row is always the end mark, so a selected row is a song only when
 * it is below the song count.
 */
#include "views/ui/PlayListView.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "commands/MessageBoxes.h"
#include "engine/Transport.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/base/Paths.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/FileDropTarget.h"
#include "shell/ui/SysxAutoSend.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/PlayListDelayDlg.h"
#include "views/ui/PlayListDoc.h"
#include "views/ui/PlayListResources.h"

namespace {

constexpr const char* kShowFullPathValue = "ShowFullPath";
constexpr const char* kStayOnTopValue = "StayOnTop";
// Posted to the view: its frame becomes the active window again.
constexpr UINT kMsgActivateFrame = WM_USER + 0x170;
constexpr DWORD kDelayPollMs = 50;

// Set by the constructor and cleared by the destructor, but only if it still points to the view
// being destroyed.
CPlayListView* g_pPlayListView = nullptr;

// The hook is a plain function without a view argument, so the view is found through the global;
// with none the answer is 0.
int TellPlayListView(EPlayListEvent nEvent)
{
    return g_pPlayListView ? g_pPlayListView->GetPlayer().OnTransportEvent(nEvent) : 0;
}

// Decides what a drop may add. ASCII letters are raised first, so "Tune.Mid" passes as ".MID"; a
// name without an extension fails.
bool IsSongFile(const CString& strPath)
{
    std::string strExtension = std::filesystem::path(strPath.str()).extension().string();
    for (char& c : strExtension)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return strExtension == ".WRK" || strExtension == ".MID" || strExtension == ".MFF" || strExtension == ".BUN";
}

bool SamePath(const std::string& a, const std::string& b)
{
    std::error_code error;
    // Equal text matches even when no such file exists. Otherwise the file system decides, so two
    // spellings or links of one file match; with the error code a missing file gives false instead
    // of an exception.
    return a == b || std::filesystem::equivalent(a, b, error);
}

// Characters, not bytes, of a UTF-8 text.
int CharacterCount(const CString& strText)
{
    // Bytes of the form 10xxxxxx continue a character and are skipped: "Дальше" is 12 bytes but
    // counts as 6.
    return static_cast<int>(std::count_if(strText.str().begin(), strText.str().end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

CString LoadedText(UINT nID)
{
    return CString(LoadResString(nullptr, nID));
}

} // namespace

CPlayListView* GetPlayListView()
{
    return g_pPlayListView;
}

CString ResolveSongPath(const CString& strPath)
{
    // A path with a folder or a drive letter is only mapped to its local form. A bare name is
    // taken from the work folder: "a.mid" with "/songs" gives "/songs/a.mid". Without a work
    // folder the name stays relative.
    const std::string strLocal = MapWindowsPath(strPath.str());
    const std::filesystem::path path(strLocal);
    if (path.has_parent_path() || strPath.str().find(':') != std::string::npos)
        return CString(strLocal.c_str());
    std::string strFolder = GetWorkFolder().str();
    if (!strFolder.empty() && strFolder.back() != '/')
        strFolder += '/';
    return CString((strFolder + strLocal).c_str());
}

// --- the rows ----------------------------------------------------------------------------------

void CPlayListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // The list is LBS_OWNERDRAWFIXED, so this one height holds for all rows; RowAt divides by the
    // same value.
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(g_nFontLineHeight);
}

// Draws a row from the document: state word, number, song name and delay, or only the end mark
// after the last song.
void CPlayListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
    CPlayListDoc* pDoc = m_view.GetPlayListDoc();
    const int nRow = static_cast<int>(item.itemID);
    // An empty list box can ask for item -1 to show its focus.
    if (!pDoc || nRow < 0)
        return;
    CDC* pDC = CDC::FromHandle(item.hDC);
    const CRect rc(item.rcItem);
    const bool bSelected = (item.itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    if (nRow >= pDoc->GetSongCount()) {
        pDC->SelectObject(&g_fontItalic);
        pDC->TextOut(rc.left, rc.top, LoadedText(IDS_PLAYLIST_END));
    } else {
        const CPlayListSong& song = pDoc->GetSong(nRow);
        const CString strCurrent = LoadedText(IDS_PLAYLIST_CURRENT);
        const CString strNext = LoadedText(IDS_PLAYLIST_NEXT);
        // A row gets one word at most; when current and next are the same row, as can happen with
        // a single repeated song, the current one wins.
        if (m_view.IsPlaying()) {
            if (nRow == pDoc->m_nCurrent)
                pDC->TextOut(rc.left, rc.top, strCurrent);
            else if (nRow == pDoc->m_nNext)
                pDC->TextOut(rc.left, rc.top, strNext);
        }
        const int u = g_nFontAveCharWidth;
        // The wider of the two words sets the column even when neither is drawn, so numbers and
        // names do not shift when playing starts. With 7 characters of 8 pixels the number is
        // centred at 9 * 8 = 72 and the name starts at 72 + 24 = 96.
        const int n = std::max(CharacterCount(strCurrent), CharacterCount(strNext));
        CString strNumber;
        strNumber.Format("%d", nRow + 1);
        pDC->SetTextAlign(TA_CENTER | TA_TOP);
        pDC->TextOut(rc.left + (n + 2) * u, rc.top, strNumber);
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        int x = rc.left + (n + 2) * u + 3 * u;
        const std::filesystem::path path(MapWindowsPath(song.strPath.str()));
        // Each part is measured in the font it was drawn with and moves x on, so the next part
        // follows directly although the fonts change.
        const auto drawPart = [&](const std::string& strText, CFont* pFont) {
            pDC->SelectObject(pFont);
            const CString strPart(strText.c_str());
            pDC->TextOut(x, rc.top, strPart);
            x += pDC->GetTextExtent(strPart).cx;
        };
        // For "/songs/a.mid" the parts are "/songs/", a bold "a" and ".mid"; without full paths
        // only the bold stem is drawn.
        if (m_view.GetShowFullPath()) {
            const std::string strFolder = path.has_parent_path() ? path.parent_path().string() + "/" : "";
            drawPart(strFolder, &g_fontDialog);
            drawPart(path.stem().string(), &g_fontBold);
            drawPart(path.extension().string(), &g_fontDialog);
        } else {
            drawPart(path.stem().string(), &g_fontBold);
        }
        pDC->SelectObject(&g_fontDialog);
        CString strDelay;
        if (song.nDelayMode == CPlayListSong::kWaitForKey)
            strDelay = LoadedText(IDS_PLAYLIST_ROW_WAIT_KEY);
        else if (song.nDelayMode == CPlayListSong::kWaitSeconds)
            strDelay.Format(LoadResString(nullptr, IDS_PLAYLIST_ROW_WAIT_SECONDS), song.nDelaySeconds);
        if (!strDelay.IsEmpty())
            pDC->TextOut(x + u, rc.top, strDelay);
    }
    if (item.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
    // The device context belongs to the caller and gets its own font back.
    pDC->SelectObject(pOldFont);
}

// Runs dragging as a small state machine: a button press notes the start row, the first move to
// another row turns that into a move or a copy, and release, Escape or WM_CANCELMODE finishes it
// through EndDrag. Other messages go on to the list box.
LRESULT CPlayListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            m_view.GetPlayer().PlayChosenRow();
            return 0;
        }
        if (wParam == VK_ESCAPE && m_nDrag != kDragNone) {
            EndDrag(false, -1);
            return 0;
        }
        break;
    case WM_CANCELMODE:
        if (m_nDrag != kDragNone)
            EndDrag(false, -1);
        break;
    case WM_LBUTTONDOWN: {
        // The list box handles the press first, so GetCurSel already gives the row under the
        // mouse. While playing, -1 is noted instead and no drag can begin.
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        m_nDragStart = m_view.IsPlaying() ? -1 : GetCurSel();
        m_nDrag = kDragNone;
        return result;
    }
    case WM_MOUSEMOVE: {
        if (!(wParam & MK_LBUTTON) || m_nDragStart < 0 || m_view.IsPlaying())
            break;
        const int nRow = RowAt(lParam);
        const int nEnd = GetCount() - 1;
        // With 3 songs nEnd is 3: the end mark cannot be dragged, nor does a drag begin over it,
        // but one already begun may be dropped there. Ctrl counts only at this moment, so pressing
        // it later does not turn a move into a copy.
        if (m_nDrag == kDragNone && nRow != m_nDragStart && nRow != nEnd && m_nDragStart < nEnd) {
            m_nDrag = (wParam & MK_CONTROL) ? kDragCopy : kDragMove;
            SetCursor(LoadCursor(reinterpret_cast<HINSTANCE>(1),
                                 MAKEINTRESOURCE(m_nDrag == kDragCopy ? IDC_PLAYLIST_DRAGCOPY : IDC_PLAYLIST_DRAGMOVE)));
        }
        // The move is kept from the list box, whose own tracking would otherwise shift the
        // selection during the drag.
        if (m_nDrag != kDragNone)
            return 0;
        break;
    }
    case WM_LBUTTONUP:
        if (m_nDrag != kDragNone) {
            EndDrag(true, RowAt(lParam));
            return 0;
        }
        m_nDragStart = -1;
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

int CPlayListBox::RowAt(LPARAM lParam) const
{
    // The coordinate is signed, as the mouse may be above the list; such positions count as the
    // top visible row. With top row 2, height 16 and y = 40 the row is 2 + 2 = 4, held to the last
    // row, or -1 in an empty list.
    const int y = static_cast<short>(HIWORD(lParam));
    const int nRow = GetTopIndex() + std::max(y, 0) / std::max(g_nFontLineHeight, 1);
    return std::min(nRow, GetCount() - 1);
}

void CPlayListBox::EndDrag(bool bDrop, int nTarget)
{
    // Both values are still needed below, so they are copied before the drag state is cleared.
    const EDrag nDrag = m_nDrag;
    const int nStart = m_nDragStart;
    m_nDrag = kDragNone;
    m_nDragStart = -1;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    CPlayListDoc* pDoc = m_view.GetPlayListDoc();
    if (!bDrop || !pDoc) {
        SetCurSel(nStart);
        return;
    }
    // A negative answer means the list was not changed; the start row is selected again and the
    // document is not marked modified.
    const int nSelect = pDoc->DragSong(nStart, nTarget, nDrag == kDragCopy);
    if (nSelect < 0) {
        SetCurSel(nStart);
        return;
    }
    pDoc->SetModifiedFlag(TRUE);
    // Rebuilding restores the old selection, so the moved song must be selected afterwards.
    m_view.RebuildRows();
    SetCurSel(nSelect);
}

// --- the view ----------------------------------------------------------------------------------

CPlayListView::CPlayListView()
{
    g_pPlayListView = this;
    SetPlayListHook(&TellPlayListView);
    AddCommand(ID_TRANSPORT_PLAY, [this] { OnPlay(); });
    AddUpdateCommandUI(ID_TRANSPORT_PLAY, [this](CCmdUI* pCmdUI) {
        CPlayListDoc* pDoc = GetPlayListDoc();
        const bool bPlaying = IsAppPlaying();
        // While playing, the command stays enabled whatever the list holds, because OnPlay then
        // stops the transport.
        pCmdUI->Enable(bPlaying || (pDoc && pDoc->m_bEnabled && pDoc->GetSongCount() > 0));
        pCmdUI->SetCheck(bPlaying ? 1 : 0);
    });
    AddCommand(ID_PLAYLIST_ADD, [this] { OnAddSong(); });
    AddUpdateCommandUI(ID_PLAYLIST_ADD, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    AddCommand(ID_PLAYLIST_REMOVE, [this] { OnRemoveSong(); });
    AddCommand(ID_PLAYLIST_DELAY, [this] { EditDelay(); });
    for (UINT nID : {ID_PLAYLIST_REMOVE, ID_PLAYLIST_DELAY}) {
        AddUpdateCommandUI(nID, [this](CCmdUI* pCmdUI) {
            CPlayListDoc* pDoc = GetPlayListDoc();
            const int nRow = GetSelectedRow();
            // The end mark's row equals the song count and so has neither a delay nor anything to
            // remove.
            pCmdUI->Enable(pDoc && nRow >= 0 && nRow < pDoc->GetSongCount());
        });
    }
    AddCommand(ID_PLAYLIST_FULL_PATH, [this] {
        m_bShowFullPath = !m_bShowFullPath;
        Redraw();
    });
    AddUpdateCommandUI(ID_PLAYLIST_FULL_PATH, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_bShowFullPath ? 1 : 0);
    });
    AddCommand(ID_PLAYLIST_STAY_ON_TOP, [this] { m_bStayOnTop = !m_bStayOnTop; });
    AddUpdateCommandUI(ID_PLAYLIST_STAY_ON_TOP, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_bStayOnTop ? 1 : 0);
    });
    // The list sends this only because OnCreate gives it LBS_NOTIFY; Enter in the list does the
    // same.
    AddControlNotify(LBN_DBLCLK, IDC_PLAYLIST_LIST, [this] { m_pPlayer->PlayChosenRow(); });
}

CPlayListView::~CPlayListView()
{
    if (g_pPlayListView == this) {
        g_pPlayListView = nullptr;
        SetPlayListHook(nullptr);
    }
}

CPlayListDoc* CPlayListView::GetPlayListDoc() const
{
    return dynamic_cast<CPlayListDoc*>(GetDocument());
}

// Needs the document to be attached already, because the player keeps to it from the start; -1
// makes the window's creation fail.
int CPlayListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CPlayListDoc* pDoc = GetPlayListDoc();
    if (!pDoc)
        return -1;
    // Made before the list, whose Enter key and double click go straight to the player.
    m_pPlayer = std::make_unique<CPlayListPlayer>(*pDoc, *this);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_NOTIFY
                          | LBS_NOINTEGRALHEIGHT;
    // The size is only a beginning; OnSize fits the list to the view.
    if (!m_list.CreateEx(WS_EX_CLIENTEDGE, "ListBox", nullptr, dwStyle, CRect(0, 0, 10, 10), this, IDC_PLAYLIST_LIST))
        return -1;
    m_list.SetFont(&g_fontDialog);
    const CRegKey settings(kPlayListSettingsKey, TRUE, kHiveCurrentUser);
    // Both settings count as on until a value has been stored.
    m_bShowFullPath = settings.GetInt(kShowFullPathValue, 1) != 0;
    m_bStayOnTop = settings.GetInt(kStayOnTopValue, 1) != 0;
    m_pDropTarget = std::make_unique<CFileDropTarget>([this](const std::vector<CString>& paths) { DropFiles(paths); });
    m_pDropTarget->Register(this);
    // Songs open beside each other while a play list plays them.
    SuspendSingleDocMode(TRUE);
    return 0;
}

// Undoes OnCreate while the window still exists: the drop target is revoked, the two settings are
// stored and the single-document mode is released.
void CPlayListView::OnDestroy()
{
    if (m_pDropTarget)
        m_pDropTarget->Revoke();
    CRegKey settings(kPlayListSettingsKey, TRUE, kHiveCurrentUser);
    settings.SetInt(kShowFullPathValue, m_bShowFullPath ? 1 : 0);
    settings.SetInt(kStayOnTopValue, m_bStayOnTop ? 1 : 0);
    SuspendSingleDocMode(FALSE);
    CView::OnDestroy();
}

void CPlayListView::OnInitialUpdate()
{
    RebuildRows();
    // Only the first update selects the first row; later ones keep what RebuildRows restored.
    if (!m_bShownOnce) {
        m_bShownOnce = TRUE;
        m_list.SetCurSel(0);
    }
}

void CPlayListView::OnUpdate(CView*, LPARAM, CObject*)
{
    RebuildRows();
}

void CPlayListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Sizes can arrive before OnCreate has made the list.
    if (nType != SIZE_MINIMIZED && m_list.m_hWnd)
        m_list.MoveWindow(0, 0, cx, cy);
}

void CPlayListView::OnSetFocus(CWnd*)
{
    // The list takes the focus, since its window procedure handles Enter and Escape.
    if (m_list.m_hWnd)
        m_list.SetFocus();
}

void CPlayListView::OnDraw(CDC*) {}

LRESULT CPlayListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgActivateFrame) {
        if (auto* pFrame = dynamic_cast<CMDIChildWnd*>(GetParentFrame()))
            pFrame->MDIActivate();
        return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

BOOL CPlayListView::PreTranslateMessage(MSG* pMsg)
{
    // Loaded once, at the first message to come through here. Translated keys become commands sent
    // to this view and go no further, so the list never sees Insert or Delete.
    static const HACCEL s_hAccel = LoadAccelerators(IDR_PLAYLIST);
    if (s_hAccel && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST
        && TranslateAccelerator(m_hWnd, s_hAccel, pMsg))
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}

// Makes the number of rows fit the document, one per song and one for the end mark. ResetContent
// loses the selection, so it is noted before and held within the new rows: row 3 of 4 becomes row
// 2 when a song has gone and 3 rows remain.
void CPlayListView::RebuildRows()
{
    CPlayListDoc* pDoc = GetPlayListDoc();
    if (!pDoc || !m_list.m_hWnd)
        return;
    const int nSelected = m_list.GetCurSel();
    const int nRows = pDoc->GetSongCount() + 1;
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    // Empty text is enough, as DrawItem takes everything from the document.
    for (int i = 0; i < nRows; ++i)
        m_list.AddString("");
    if (nSelected >= 0)
        m_list.SetCurSel(std::min(nSelected, nRows - 1));
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CPlayListView::InsertSong(const CPlayListSong& song, BOOL bRefresh)
{
    CPlayListDoc* pDoc = GetPlayListDoc();
    if (!pDoc)
        return;
    // The song goes in before the selected row, or first when nothing is selected.
    const int nRow = std::max(GetSelectedRow(), 0);
    pDoc->InsertSong(nRow, song);
    pDoc->SetModifiedFlag(TRUE);
    if (bRefresh) {
        RebuildRows();
        // Selects the row that was pushed down, so songs added one after another keep their order:
        // with row 1 selected, two dropped files land at 1 and 2.
        m_list.SetCurSel(std::min(nRow, pDoc->GetSongCount()) + 1);
    }
}

void CPlayListView::OnAddSong()
{
    CString strFilter = LoadedText(IDS_PLAYLIST_ADD_FILTER);
    std::string strBars = strFilter.str();
    std::replace(strBars.begin(), strBars.end(), '^', '|');
    const CString strExtension = LoadedText(IDS_PLAYLIST_ADD_EXTENSION);
    CFileDialog dlg(TRUE, strExtension, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER | OFN_FILEMUSTEXIST,
                    (strBars + "||").c_str(), this);
    const CString strTitle = LoadedText(IDS_PLAYLIST_ADD_TITLE);
    // The dialog's structure holds only pointers, so the title and folder strings must live until
    // DoModal returns.
    dlg.m_ofn.lpstrTitle = strTitle;
    const CString strFolder = GetWorkFolder();
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    InsertSong(CPlayListSong{strPath, CPlayListSong::kNoDelay, 0}, TRUE);
    SetWorkFolder(strPath);
}

void CPlayListView::DropFiles(const std::vector<CString>& paths)
{
    for (const CString& strPath : paths) {
        // Files of other kinds are passed over without a message, and the rest of the drop is
        // still added.
        if (IsSongFile(strPath))
            InsertSong(CPlayListSong{strPath, CPlayListSong::kNoDelay, 0}, TRUE);
    }
}

void CPlayListView::OnRemoveSong()
{
    CPlayListDoc* pDoc = GetPlayListDoc();
    const int nRow = GetSelectedRow();
    if (!pDoc || nRow < 0 || nRow >= pDoc->GetSongCount()) {
        Beep();
        return;
    }
    pDoc->RemoveSong(nRow);
    pDoc->SetModifiedFlag(TRUE);
    RebuildRows();
    // The song that followed has moved up to this row; after the last song it is the end mark, so
    // removing again only beeps.
    m_list.SetCurSel(nRow);
}

void CPlayListView::EditDelay()
{
    CPlayListDoc* pDoc = GetPlayListDoc();
    const int nRow = GetSelectedRow();
    if (!pDoc || nRow < 0 || nRow >= pDoc->GetSongCount())
        return;
    CPlayListSong& song = pDoc->GetSong(nRow);
    CPlayListDelayDlg dlg(song.nDelayMode, song.nDelaySeconds, this);
    if (dlg.DoModal() != IDOK)
        return;
    // The song in the document is changed only after OK. The number of rows stays the same, so a
    // repaint is enough.
    song.nDelayMode = dlg.GetMode();
    song.nDelaySeconds = dlg.GetSeconds();
    pDoc->SetModifiedFlag(TRUE);
    Redraw();
}

// One command both starts and stops. FALSE from the player means there is nothing to start. The
// play command is posted to the main window before the list's own activation message, so it is
// handled before the list comes forward again.
void CPlayListView::OnPlay()
{
    if (IsAppPlaying()) {
        AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_TRANSPORT_STOP, 0);
        return;
    }
    if (!m_pPlayer->Play())
        return;
    AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_TRANSPORT_PLAY, 0);
    BringListForward();
}

// --- the program around the list ---------------------------------------------------------------

CZentrickDoc* CPlayListView::FindOpenSong(const CString& strPath) const
{
    // Both sides are compared as full local paths, so a bare name in the list finds a project
    // opened by its whole path. Projects never saved have no path and are skipped.
    const std::string strResolved = ResolveSongPath(strPath).str();
    for (CZentrickDoc* pDoc : GetOpenProjects()) {
        if (!pDoc->GetPathName().IsEmpty() && SamePath(pDoc->GetPathName().str(), strResolved))
            return pDoc;
    }
    return nullptr;
}

BOOL CPlayListView::OpenSong(const CString& strPath, BOOL bToFront)
{
    CZentrickApp* pApp = GetZentrickApp();
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pApp || !pMain)
        return FALSE;
    // Noted before opening, because a newly opened project can take the activation.
    CMDIChildWnd* pWasActive = pMain->MDIGetActive();
    CZentrickDoc* pDoc = nullptr;
    {
        // The list plays unattended: its songs send their banks without asking.
        CSysxSendWithoutAsking noQuestion;
        // A song already open is used again instead of being opened twice.
        pDoc = FindOpenSong(strPath);
        if (!pDoc)
            pDoc = pApp->OpenDocumentFile(ResolveSongPath(strPath));
    }
    if (!pDoc)
        return FALSE;
    if (bToFront)
        ActivateSong(pDoc);
    else if (pWasActive && IsWindow(pWasActive->m_hWnd))
        // The next song waits behind the one playing.
        pWasActive->MDIActivate();
    // Applies to reused projects too: the song starts from its beginning and is set to send its
    // banks.
    pDoc->GetSeq()->SetNowTicks(0);
    pDoc->m_nSysxAutoSend = CZentrickDoc::kSysxSend;
    return TRUE;
}

void CPlayListView::ActivateSong(CZentrickDoc* pDoc)
{
    // Takes the first view that sits in an MDI child frame; views in other frames cannot be
    // activated this way and are passed over.
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        CView* pView = pDoc->GetNextView(pos);
        if (auto* pFrame = pView ? dynamic_cast<CMDIChildWnd*>(pView->GetParentFrame()) : nullptr) {
            pFrame->MDIActivate();
            return;
        }
    }
}

BOOL CPlayListView::IsSongOpen(const CString& strPath)
{
    return FindOpenSong(strPath) != nullptr;
}

void CPlayListView::CloseSong(const CString& strPath)
{
    CZentrickDoc* pDoc = FindOpenSong(strPath);
    // Unsaved changes are never lost to the list, and the song playing stays.
    if (!pDoc || pDoc->IsModified() || (IsAppPlaying() && CTransport::GetPlaySequence() == pDoc->GetSeq()))
        return;
    // The transport must let go of this sequence before its document closes, or it would go on to
    // one that no longer exists.
    if (CTransport::GetNextSequence() == pDoc->GetSeq())
        CTransport::SetNextSequence(nullptr);
    pDoc->OnCloseDocument();
}

void CPlayListView::SetPlaySong(const CString& strPath)
{
    // A song that is not open leaves the transport's sequence as it was.
    if (CZentrickDoc* pDoc = FindOpenSong(strPath))
        CTransport::SetPlaySequence(pDoc->GetSeq(), 1);
}

void CPlayListView::ClearNextSequence()
{
    CTransport::SetNextSequence(nullptr);
}

// TRUE lets the list go on and FALSE means the user cancelled, which is possible only with
// bCanCancel. No delay, or a wait of 0 seconds, returns TRUE at once.
BOOL CPlayListView::WaitSongDelay(const CPlayListSong& song, BOOL bCanCancel)
{
    if (song.nDelayMode == CPlayListSong::kWaitForKey) {
        const CString strText = LoadedText(IDS_PLAYLIST_START_NEXT);
        if (bCanCancel)
            return MessageBoxOkCancel(strText, 0) != IDCANCEL;
        MessageBoxDefault(strText, MB_OK);
        return TRUE;
    }
    if (song.nDelayMode != CPlayListSong::kWaitSeconds || song.nDelaySeconds <= 0)
        return TRUE;
    CString strCaption;
    strCaption.Format(LoadResString(nullptr, IDS_PLAYLIST_WAIT_SECONDS), song.nDelaySeconds);
    // The product is made in 64 bits: from 2147484 seconds on, the milliseconds no longer fit an
    // int, and the delay dialog allows more than that.
    const long long nTotal = static_cast<long long>(song.nDelaySeconds) * 1000;
    const DWORD dwStart = GetUiTime();
    BOOL bGoOn = TRUE;
    // Elapsed time is measured from the start each round, not summed from the sleeps, so slow
    // rounds do not lengthen the wait. A delay of 3 seconds runs until 3000 ms have passed.
    for (long long nElapsed = 0; nElapsed < nTotal; nElapsed = GetUiTime() - dwStart) {
        if (!ReportPercentDone(this, nElapsed, nTotal, strCaption, bCanCancel)) {
            bGoOn = FALSE;
            break;
        }
        // Looks at the dialog a few times a second; a test clock moves on at once.
        SleepOnUiClock(kDelayPollMs);
    }
    // Finishing and cancelling both come through this last report.
    ReportPercentDone(this, 0, 0, nullptr, FALSE);
    return bGoOn;
}

void CPlayListView::RunPlayCommand(const CString& strPath)
{
    if (CZentrickDoc* pDoc = FindOpenSong(strPath))
        ActivateSong(pDoc);
    // The song is brought to front first so that the command finds it active. SendMessage, unlike
    // the post in OnPlay, returns only after the command has been handled.
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_TRANSPORT_PLAY, 0);
}

void CPlayListView::EndCurrentSong()
{
    CTransport::StopAndSwitch();
}

BOOL CPlayListView::IsPlaying()
{
    return IsAppPlaying();
}

int CPlayListView::GetSelectedRow()
{
    // Answers -1, as for no selection, while the list does not exist.
    return m_list.m_hWnd ? m_list.GetCurSel() : -1;
}

void CPlayListView::SelectRow(int nRow)
{
    if (m_list.m_hWnd)
        m_list.SetCurSel(nRow);
}

void CPlayListView::Redraw()
{
    if (m_list.m_hWnd)
        m_list.Invalidate();
}

void CPlayListView::BringListForward()
{
    // Posted, not called, so the activation waits until the running handler and messages posted
    // earlier are done; WindowProc then activates the frame.
    if (m_bStayOnTop)
        PostMessage(kMsgActivateFrame, 0, 0);
}

void CPlayListView::Beep()
{
    WarningBeep();
}
