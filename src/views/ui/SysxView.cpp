/*
 * Shows a song's bank slots as an owner-drawn list and runs the send, automatic send and clear
 * commands on them. Row number and slot number are the same, so the list's selection leads
 * straight to a bank through SelectedBank and GetBank. Painting looks the bank up again each time,
 * so a change to a bank needs only RefreshRows afterwards. The constructor pairs the commands with
 * handlers and enabling rules; the handlers make their own tests as well, because the Delete key
 * reaches OnClearBank without passing those rules.
 */
#include "views/ui/SysxView.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/MessageBoxes.h"
#include "editing/BaseDocument.h"
#include "engine/SysxBank.h"
#include "foundation/ResString.h"
#include "foundation/ui/CompactPath.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/SysxSend.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/ListPane.h"
#include "views/ui/SysxResources.h"
#include "views/ui/ViewPlacement.h"

namespace {

const GUID kSysxViewGuid{0x1464678E, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

// The columns, in average character widths of the view font.
constexpr int kNameLeft = 6;
constexpr int kNameRight = 42;
// Equals kNameRight - kNameLeft, so GetRowText shortens a name at the same width as DrawItem: with
// 8-pixel characters both allow 36 * 8 - 1 = 287 pixels.
constexpr int kRowTextNameWidth = 36;
constexpr int kLengthRight = 49;
constexpr int kAutoSendLeft = 50;
constexpr int kPortLeft = 55;
constexpr int kRowWidth = 65;

// The tool bar's buttons of commands the view does not carry out.
constexpr UINT kRemovedButtons[] = {ID_SYSX_EDIT, ID_SYSX_NAME, ID_SYSX_OUTPUT, ID_SYSX_RECEIVE, ID_SYSX_SAVE, ID_SYSX_LOAD};

// A path wider than nWidth loses middle folders to "...".
CString ShortenedName(CDC* pDC, const CString& strName, int nWidth)
{
    // The path is shortened in place, so it needs a writable copy; the + 1 takes the terminating
    // null along, which the CString built below relies on.
    std::vector<char> buffer(strName.c_str(), strName.c_str() + strName.GetLength() + 1);
    CompactPathToWidth(pDC, buffer.data(), nWidth);
    return CString(buffer.data());
}

// The check mark of a bank sent automatically, as tall as the row.
void DrawCheckMark(CDC* pDC, int x, const CRect& rcRow, COLORREF crInk)
{
    // The mark scales with the row. At a height of 16 the pen is 2 wide and the corners lie at (2,
    // 8), (6, 12) and (13, 3) from x and the row's top; max keeps the pen at 1 for rows lower than
    // 8.
    const int h = rcRow.Height();
    CPen pen(PS_SOLID, std::max(1, h / 8), crInk);
    CPen* pOldPen = pDC->SelectObject(&pen);
    const POINT points[] = {{x + h / 6, rcRow.top + h / 2},
                            {x + h * 5 / 12, rcRow.top + h * 3 / 4},
                            {x + h * 5 / 6, rcRow.top + h / 5}};
    pDC->Polyline(points, 3);
    // The local pen must leave the DC before its destructor runs, since GDI does not delete a
    // selected pen properly.
    pDC->SelectObject(pOldPen);
}

} // namespace

// --- the list ----------------------------------------------------------------------------------

void CListBoxSx::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(g_nFontLineHeight);
}

void CListBoxSx::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
    // For an item that does not exist itemID is (UINT)-1, which the cast turns into -1, so the
    // range test below drops it.
    const int nSlot = static_cast<int>(item.itemID);
    if (nSlot < 0 || nSlot >= CSysxView::kSlotCount)
        return;
    CDC* pDC = CDC::FromHandle(item.hDC);
    const int u = g_nFontAveCharWidth;
    CRect rc(item.rcItem);
    rc.right = rc.left + kRowWidth * u;
    const bool bSelected = (item.itemState & ODS_SELECTED) != 0;
    const COLORREF crText = GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    pDC->SetTextColor(crText);
    pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    const CSysxBank* pBank = m_view.GetBank(nSlot);

    CString strText;
    strText.Format("%3d", nSlot);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(rc.left, rc.top, strText);

    const CRect rcName(rc.left + kNameLeft * u, rc.top, rc.left + kNameRight * u - 1, rc.bottom);
    const CString strName = pBank ? ShortenedName(pDC, pBank->GetName(), rcName.Width())
                                  : CString(LoadResString(nullptr, IDS_SYSX_EMPTY));
    pDC->ExtTextOut(rcName.left, rc.top, ETO_CLIPPED, &rcName, strName, static_cast<UINT>(strName.GetLength()));

    strText.Format("%7u", pBank ? static_cast<unsigned>(pBank->GetSize()) : 0u);
    // Under TA_RIGHT the x passed is the text's right edge, which lines the lengths up by their
    // last digit. The alignment must go back to left before the flag and port are drawn, or they
    // would end at their column instead of starting there.
    pDC->SetTextAlign(TA_RIGHT | TA_TOP);
    pDC->TextOut(rc.left + kLengthRight * u, rc.top, strText);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);

    if (pBank && pBank->GetAutoSend())
        DrawCheckMark(pDC, rc.left + kAutoSendLeft * u, rc, crText);
    else
        pDC->TextOut(rc.left + kAutoSendLeft * u, rc.top, CString("--"));
    if (pBank) {
        strText.Format("%d", pBank->GetPort() + 1);
        pDC->TextOut(rc.left + kPortLeft * u, rc.top, strText);
    }
    if (item.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
    pDC->SelectObject(pOldFont);
}

LRESULT CListBoxSx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This path skips the command's enabling rule, so OnClearBank itself has to refuse during
    // playback and without a selected bank.
    if (message == WM_KEYDOWN && wParam == VK_DELETE) {
        m_view.OnClearBank();
        return 0;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// --- the view ----------------------------------------------------------------------------------

CSysxView::CSysxView() : CListedView(GetSysxViewFactory(), ID_VIEW_SYSX, IDS_SYSX_CAPTION, m_list)
{
    AddCommand(ID_SYSX_SEND, [this] { OnSendBank(); });
    AddCommand(ID_SYSX_SEND_ALL, [this] { OnSendAllBanks(); });
    AddCommand(ID_SYSX_AUTO_SEND, [this] { OnToggleAutoSend(); });
    AddCommand(ID_SYSX_CLEAR, [this] { OnClearBank(); });
    const auto bankWhileStopped = [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!IsAppPlaying() && SelectedBank()); };
    AddUpdateCommandUI(ID_SYSX_SEND, bankWhileStopped);
    AddUpdateCommandUI(ID_SYSX_CLEAR, bankWhileStopped);
    // Depends on the number of banks, not on the selection. Banks without any data still enable
    // it; OnSendAllBanks then stops at a total of 0.
    AddUpdateCommandUI(ID_SYSX_SEND_ALL, [this](CCmdUI* pCmdUI) {
        CSeq* pSeq = GetSeq();
        pCmdUI->Enable(!IsAppPlaying() && pSeq && pSeq->GetSysxBanks().GetCount() > 0);
    });
    // Playback is not tested here or in OnToggleAutoSend, so the flag can be switched while the
    // song plays.
    AddUpdateCommandUI(ID_SYSX_AUTO_SEND, [this](CCmdUI* pCmdUI) {
        const CSysxBank* pBank = SelectedBank();
        pCmdUI->Enable(pBank != nullptr);
        pCmdUI->SetCheck(pBank && pBank->GetAutoSend() ? 1 : 0);
    });
    // Editing, naming, receiving and the bank files are not offered.
    for (UINT nID : {ID_SYSX_OUTPUT, ID_SYSX_RECEIVE, ID_SYSX_NAME, ID_SYSX_EDIT, ID_SYSX_SAVE, ID_SYSX_LOAD})
        AddUpdateCommandUI(nID, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
}

CSysxView::~CSysxView() = default;

int CSysxView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CFrameWnd* pFrame = GetParentFrame();
    SetFrame(dynamic_cast<CBaseAppFrame*>(pFrame));
    m_hAccel = LoadAccelerators(IDR_SYSX);
    // A missing tool bar is not fatal: the view goes on without it, whereas a failed list below
    // aborts the creation with -1.
    if (pFrame && CreateViewToolBar(pFrame, m_toolBar, IDR_SYSX)) {
        for (UINT nID : kRemovedButtons) {
            // Each deletion shifts the buttons behind it, so the index is looked up anew for every
            // command and never kept.
            const int nIndex = m_toolBar.CommandToIndex(nID);
            if (nIndex >= 0)
                m_toolBar.DeleteButton(nIndex);
        }
        pFrame->RecalcLayout();
    }
    // LBS_HASSTRINGS is left out, so the control has no row text to offer; readers of a row go
    // through GetRowText.
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED
                          | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (!m_list.Create(dwStyle, CRect(0, 0, 10, 10), this, IDC_SYSX_LIST))
        return -1;
    m_list.SetFont(&g_fontDialog);
    RefreshRows(-1);
    m_list.SetTopIndex(0);
    return 0;
}

void CSysxView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // The redraw hint needs no refill, because DrawItem fetches the current bank data. Other hints
    // are ignored.
    if (lHint == kHintAll)
        RefreshRows(-1);
    else if (lHint == kHintRedraw && m_list.m_hWnd)
        m_list.Invalidate();
}

void CSysxView::OnDraw(CDC* pDC)
{
    const int u = g_nFontAveCharWidth;
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(0, 0, rc.Width(), g_nFontLineHeight, GetSysColor(COLOR_BTNFACE));
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkMode(TRANSPARENT);
    CFont* pOld = pDC->SelectObject(&g_fontDialog);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(u / 2, 0, CString("Bank"));
    pDC->TextOut(kNameLeft * u + u / 2, 0, CString("Имя"));
    pDC->TextOut(kAutoSendLeft * u + u / 2, 0, CString("авто"));
    pDC->TextOut(kPortLeft * u + u / 2, 0, CString("Output"));
    pDC->SetTextAlign(TA_RIGHT | TA_TOP);
    pDC->TextOut(kLengthRight * u + u / 2, 0, CString("Длина"));
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->SelectObject(pOld);
}

CSysxBank* CSysxView::GetBank(int nSlot) const
{
    CSeq* pSeq = GetSeq();
    // Lookup's return value is not tested, so this null start is what reports an empty slot.
    CSysxBank* pBank = nullptr;
    if (pSeq)
        pSeq->GetSysxBanks().Lookup(nSlot, &pBank);
    return pBank;
}

CSysxBank* CSysxView::SelectedBank() const
{
    // Without a selection GetCurSel gives LB_ERR, which is -1, and that number is looked up like a
    // slot. The window test covers calls made before OnCreate has built the list.
    return m_list.m_hWnd ? GetBank(m_list.GetCurSel()) : nullptr;
}

BOOL CSysxView::GetRowText(int nSlot, CString& strText)
{
    strText.Empty();
    if (nSlot < 0 || nSlot >= kSlotCount)
        return FALSE;
    const CSysxBank* pBank = GetBank(nSlot);
    strText.Format("%3d  ", nSlot);
    if (pBank) {
        CDC* pDC = m_list.m_hWnd ? m_list.GetDC() : nullptr;
        // Widths are measured in the DC's current font, so the font that DrawItem paints with has
        // to be selected first; it is put back before the DC is released.
        CFont* pOldFont = pDC ? pDC->SelectObject(&g_fontDialog) : nullptr;
        strText += ShortenedName(pDC, pBank->GetName(), kRowTextNameWidth * g_nFontAveCharWidth - 1);
        if (pDC) {
            pDC->SelectObject(pOldFont);
            m_list.ReleaseDC(pDC);
        }
    } else {
        strText += LoadResString(nullptr, IDS_SYSX_EMPTY);
    }
    // No blank separates name and flag. Slot 12 with a bank "Reset", sent automatically on port 0,
    // gives " 12  ResetAS 1".
    strText += pBank && pBank->GetAutoSend() ? "AS" : "--";
    if (pBank) {
        CString strPort;
        strPort.Format(" %d", pBank->GetPort() + 1);
        strText += strPort;
    }
    return TRUE;
}

void CSysxView::RefreshRows(int nSlot)
{
    // An update can arrive before OnCreate has made the list; OnCreate fills all rows itself
    // later.
    if (!m_list.m_hWnd)
        return;
    if (nSlot < 0)
        RefillEmptyRows(m_list, kSlotCount);
    else
        RefreshEmptyRow(m_list, nSlot);
}

void CSysxView::OnSendBank()
{
    if (IsAppPlaying()) {
        WarningBoxById(IDS_NOT_DURING_PLAYBACK);
        return;
    }
    const CSysxBank* pBank = SelectedBank();
    if (!pBank || pBank->GetSize() == 0)
        return;
    int nResult = kSysxSendOk;
    {
        // This block ends the wait cursor and the sink before the warning box below can open;
        // nResult lives outside it for that reason.
        CWaitCursor wait;
        IOurSysxSend sink(pBank->GetSize(), TRUE);
        sink.SetProps(pBank->GetNumber(), 0);
        nResult = SendSysxBank(*pBank, &sink);
    }
    // A cancel, or a bank without a port or device, ends silently.
    if (nResult == kSysxSendRefused)
        WarningBoxById(IDS_SYSX_SEND_PROBLEM);
}

void CSysxView::OnSendAllBanks()
{
    if (IsAppPlaying()) {
        WarningBoxById(IDS_NOT_DURING_PLAYBACK);
        return;
    }
    CSeq* pSeq = GetSeq();
    // The total sizes the sink's progress, so the flag given here and the one given to
    // SendSysxBanks must stay alike. Zero covers both a missing song and nothing to send.
    const DWORD dwTotal = pSeq ? SysxBanksTotal(pSeq, false) : 0;
    if (dwTotal == 0)
        return;
    CWaitCursor wait;
    IOurSysxSend sink(dwTotal, TRUE);
    SendSysxBanks(pSeq, false, sink);
}

void CSysxView::OnToggleAutoSend()
{
    CSysxBank* pBank = SelectedBank();
    if (!pBank)
        return;
    pBank->SetAutoSend(!pBank->GetAutoSend());
    // The bank's number doubles as its row, so only that one row is renewed.
    RefreshRows(pBank->GetNumber());
    if (CDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag(TRUE);
}

void CSysxView::OnClearBank()
{
    // Unlike the send commands this returns without a message.
    if (IsAppPlaying())
        return;
    CSysxBank* pBank = SelectedBank();
    CSeq* pSeq = GetSeq();
    if (!pBank || !pSeq)
        return;
    if (MessageBoxOkCancel(LoadResString(nullptr, IDS_DELETE_SYSX_BANK), MB_ICONQUESTION) != IDOK)
        return;
    // The number is read while the bank still exists; after Delete the pointer must not be used,
    // yet the row still has to be redrawn as empty.
    const int nSlot = pBank->GetNumber();
    CSysxBank::Delete(pBank, pSeq->GetSysxBanks());
    RefreshRows(nSlot);
    if (CDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag(TRUE);
}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetSysxViewFactory()
{
    // Built on the first call and shared by all later ones; the view's constructor passes this
    // same object to its base class.
    static CViewKind s_kind(PlacedViewKind(kSysxViewGuid, IDI_SYSX, IDS_SYSX_NAME, &NewView<CSysxView>));
    return s_kind;
}
