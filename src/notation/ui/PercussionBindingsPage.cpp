/*
 * Pairs MIDI keys with staff positions and drawing fields, writing each edit straight into the map
 * the constructor was given. The list box selections are the working state: handlers read the
 * selected key and position from the controls, change the map, then rewrite the lines whose marks
 * may have changed. Setting a selection from code sends no list box notification, so the follow-up
 * handler has to be called explicitly. With no position selected, the head, articulation and
 * circle fields belong to the default binding. While a list has the focus, a timer feeds played
 * notes into the same handlers that mouse and keyboard selections reach.
 */
#include "notation/ui/PercussionBindingsPage.h"

#include "engine/EngineStartup.h"
#include "engine/NameList.h"
#include "foundation/ResString.h"
#include "instruments/TrackInstrument.h"
#include "model/Track.h"
#include "notation/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "uikit/PropPitch.h"

namespace {

// The timer runs only between a list gaining and losing the focus; at 200 ms a played note is
// picked up within about a fifth of a second.
constexpr UINT_PTR kPlayedNoteTimer = 1;
constexpr UINT kPlayedNotePollMs = 200;
constexpr UINT kDefaultBeep = 0xFFFFFFFF;
// The head and articulation radio buttons have consecutive control IDs, so a map value is simply
// the offset from the first ID. These counts bound both ranges and must match the dialog's
// buttons.
constexpr int kHeadCount = 5;
constexpr int kArticCount = 4;
constexpr int kMiddleC = 60;
// The channel a track that plays on every channel is named on: the drum channel.
constexpr int kDrumChannel = 9;
// The position list's first selection and first shown line.
constexpr int kFirstSelectedPosition = 7;
constexpr int kFirstShownPosition = 5;
constexpr int kFirstSelectedKey = 36;
// Recommendation texts exist for C4 and the 17 naturals above it.
constexpr int kRecommendedSteps = 18;

bool IsNatural(int nPitch)
{
    switch (nPitch % 12) {
    case 1: case 3: case 6: case 8: case 10: return false;
    default: return true;
    }
}

// The line of the position list that shows the pitch, -1 for a pitch with none.
int PositionLine(int nPitch)
{
    // The range test comes first, so a -1 passed for "no pitch" is turned away before the modulo
    // in IsNatural sees it.
    if (nPitch < CPercussionBindingsPage::kFirstPosition || nPitch > CPercussionBindingsPage::kLastPosition ||
        !IsNatural(nPitch))
        return -1;
    int nLine = 0;
    for (int p = CPercussionBindingsPage::kFirstPosition; p < nPitch; ++p)
        nLine += IsNatural(p) ? 1 : 0;
    return nLine;
}

// The inverse of PositionLine; a line outside the list gives -1.
int PositionPitch(int nLine)
{
    for (int p = CPercussionBindingsPage::kFirstPosition; p <= CPercussionBindingsPage::kLastPosition; ++p)
        if (IsNatural(p) && nLine-- == 0)
            return p;
    return -1;
}

// Diatonic steps of a natural above C4.
int StepsAboveMiddleC(int nPitch)
{
    // Both lines count naturals, so their difference is in diatonic steps: 65 gives 7 - 4 = 3, and
    // 59 gives 3 - 4 = -1. A pitch without a line gives -1 - 4 = -5, which is negative like those
    // below C4.
    return PositionLine(nPitch) - PositionLine(kMiddleC);
}

CString PitchName(int nPitch)
{
    CString strName;
    CPropPitch(nPitch, 0).Format(strName, nullptr);
    return strName;
}

// An unmarked line gets a blank before the tab, so the names line up in both cases.
CString MarkedLine(bool bMarked, int nPitch)
{
    return CString(bMarked ? "*\t" : " \t") + PitchName(nPitch);
}

// The names the instrument of the track's output gives its keys for the track's bank and
// patch; empty where it names none.
std::vector<CString> InstrumentKeyNames(CTrack* pTrack)
{
    // Sized before the early returns: KeyLine indexes the result by key without a test, so even a
    // missing track or name list must yield one entry per key.
    std::vector<CString> names(CPercussionMap::kMaxKey + 1);
    if (!pTrack)
        return names;
    const CTrackProps& props = pTrack->GetProps();
    CNameList* pList = GetInstrumentNoteNames(pTrack, kDrumChannel, props.GetBank(), props.GetPatch());
    if (!pList)
        return names;
    for (int k = 0; k <= CPercussionMap::kMaxKey; ++k)
        if (pList->HasName(k, TRUE))
            names[static_cast<size_t>(k)] = pList->FormatName(k);
    // The name list comes with a reference that this function has to give back; the names were
    // copied into the vector first.
    pList->Release();
    return names;
}

void Beep()
{
    MessageBeep(kDefaultBeep);
}

}   // namespace

// Members are built in the order the class declares them, so m_keyNames is filled before m_preview
// receives it. Declaring m_preview first would hand it a vector that does not exist yet.
CPercussionBindingsPage::CPercussionBindingsPage(CTrack* pTrack, CPercussionMap& map, int nLines)
    : CGenPropertyPage(IDD_PERCUSSION_BINDINGS),
      m_pTrack(pTrack),
      m_map(map),
      m_keyNames(InstrumentKeyNames(pTrack)),
      m_preview(map, m_keyNames, nLines)
{
}

BOOL CPercussionBindingsPage::OnInitDialog()
{
    const BOOL bResult = CGenPropertyPage::OnInitDialog();
    // The preview takes the place of a placeholder control in the dialog template, moved to page
    // coordinates and shrunk by 2 pixels a side so the placeholder's border stays visible.
    CRect rcPreview;
    GetDlgItem(IDC_PERC_PREVIEW_ROOM)->GetWindowRect(&rcPreview);
    ScreenToClient(&rcPreview);
    rcPreview.DeflateRect(2, 2);
    m_preview.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rcPreview, this, IDC_PERC_PREVIEW);
    // The lists must be filled before the selections below, because a list box refuses the index
    // of a line it does not have.
    FillLists();
    SendDlgItemMessage(IDC_PERC_KEYS, LB_SETCURSEL, kFirstSelectedKey);
    SendDlgItemMessage(IDC_PERC_KEYS, LB_SETTOPINDEX, kFirstSelectedKey - 1);
    SendDlgItemMessage(IDC_PERC_POSITIONS, LB_SETCURSEL, kFirstSelectedPosition);
    SendDlgItemMessage(IDC_PERC_POSITIONS, LB_SETTOPINDEX, kFirstShownPosition);
    // Brings the fields, the position and default selections and the buttons in line with the key
    // just selected.
    OnKeySelected();
    GotoDlgCtrl(GetDlgItem(IDC_PERC_KEYS));
    // The result is FALSE in either case, which tells the dialog that the focus has been set here;
    // TRUE would let it move the focus to its own first control.
    return bResult && FALSE;
}

int CPercussionBindingsPage::SelectedKey() const
{
    // Key lines are added from key 0 upwards, so the line index is the key number. Without a
    // selection the list box answers LB_ERR, which is -1.
    return static_cast<int>(SendDlgItemMessage(IDC_PERC_KEYS, LB_GETCURSEL));
}

int CPercussionBindingsPage::SelectedPosition() const
{
    const auto nLine = static_cast<int>(SendDlgItemMessage(IDC_PERC_POSITIONS, LB_GETCURSEL));
    return nLine < 0 ? -1 : PositionPitch(nLine);
}

void CPercussionBindingsPage::FillLists()
{
    // Emptying a list drops its selection, so both are read first and put back after refilling. On
    // the first call they are -1, which leaves the lists unselected.
    const int nKey = SelectedKey();
    const auto nPosition = static_cast<int>(SendDlgItemMessage(IDC_PERC_POSITIONS, LB_GETCURSEL));
    SendDlgItemMessage(IDC_PERC_KEYS, LB_RESETCONTENT);
    for (int k = 0; k <= CPercussionMap::kMaxKey; ++k)
        SendDlgItemMessage(IDC_PERC_KEYS, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(KeyLine(k).c_str()));
    SendDlgItemMessage(IDC_PERC_POSITIONS, LB_RESETCONTENT);
    for (int p = kFirstPosition; p <= kLastPosition; ++p)
        if (IsNatural(p))
            SendDlgItemMessage(IDC_PERC_POSITIONS, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(MarkedLine(m_map.IsPitchUsed(p), p).c_str()));
    SendDlgItemMessage(IDC_PERC_KEYS, LB_SETCURSEL, nKey);
    SendDlgItemMessage(IDC_PERC_POSITIONS, LB_SETCURSEL, nPosition);
    FillDefaultList();
}

CString CPercussionBindingsPage::KeyLine(int nKey) const
{
    return MarkedLine(m_map.IsKeyBound(nKey), nKey) + "\t" + m_keyNames[static_cast<size_t>(nKey)];
}

void CPercussionBindingsPage::RefreshKeyLine(int nKey)
{
    // A list box cannot change a line's text in place, so the line is deleted and inserted again
    // at the same index. Deleting the selected line loses the selection, hence the test
    // beforehand.
    const BOOL bSelected = SelectedKey() == nKey;
    SendDlgItemMessage(IDC_PERC_KEYS, LB_DELETESTRING, nKey);
    SendDlgItemMessage(IDC_PERC_KEYS, LB_INSERTSTRING, nKey,
                       reinterpret_cast<LPARAM>(KeyLine(nKey).c_str()));
    if (bSelected)
        SendDlgItemMessage(IDC_PERC_KEYS, LB_SETCURSEL, nKey);
}

void CPercussionBindingsPage::RefreshPositionLine(int nPitch)
{
    const int nLine = PositionLine(nPitch);
    // Callers pass -1 when a key had no earlier position; there is then nothing to redraw.
    if (nLine < 0)
        return;
    const BOOL bSelected = SendDlgItemMessage(IDC_PERC_POSITIONS, LB_GETCURSEL) == nLine;
    SendDlgItemMessage(IDC_PERC_POSITIONS, LB_DELETESTRING, nLine);
    SendDlgItemMessage(IDC_PERC_POSITIONS, LB_INSERTSTRING, nLine,
                       reinterpret_cast<LPARAM>(MarkedLine(m_map.IsPitchUsed(nPitch), nPitch).c_str()));
    if (bSelected)
        SendDlgItemMessage(IDC_PERC_POSITIONS, LB_SETCURSEL, nLine);
}

void CPercussionBindingsPage::FillDefaultList()
{
    // The list holds a single line, so the saved selection is 0 when the default is selected and
    // -1 otherwise.
    const auto nSelected = SendDlgItemMessage(IDC_PERC_DEFAULT, LB_GETCURSEL);
    SendDlgItemMessage(IDC_PERC_DEFAULT, LB_RESETCONTENT);
    const int nPitch = m_map.GetDefaultBinding(nullptr, nullptr, nullptr);
    SendDlgItemMessage(IDC_PERC_DEFAULT, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(MarkedLine(false, nPitch).c_str()));
    SendDlgItemMessage(IDC_PERC_DEFAULT, LB_SETCURSEL, nSelected);
}

void CPercussionBindingsPage::ShowFields(int nHead, int nArtic, BOOL bCircle)
{
    CheckRadioButton(IDC_PERC_HEAD_FIRST, IDC_PERC_HEAD_FIRST + kHeadCount - 1, IDC_PERC_HEAD_FIRST + nHead);
    CheckRadioButton(IDC_PERC_ARTIC_FIRST, IDC_PERC_ARTIC_FIRST + kArticCount - 1, IDC_PERC_ARTIC_FIRST + nArtic);
    CheckDlgButton(IDC_PERC_CIRCLE, bCircle ? BST_CHECKED : BST_UNCHECKED);
}

void CPercussionBindingsPage::ReadFields(int* pnHead, int* pnArtic, BOOL* pbCircle) const
{
    *pnHead = 0;
    // If no button of a group is checked, the value stays 0, the group's first choice.
    for (int h = 0; h < kHeadCount; ++h)
        if (IsDlgButtonChecked(IDC_PERC_HEAD_FIRST + h))
            *pnHead = h;
    *pnArtic = 0;
    for (int a = 0; a < kArticCount; ++a)
        if (IsDlgButtonChecked(IDC_PERC_ARTIC_FIRST + a))
            *pnArtic = a;
    *pbCircle = IsDlgButtonChecked(IDC_PERC_CIRCLE) ? TRUE : FALSE;
}

void CPercussionBindingsPage::ShowRecommendation(int nPitch)
{
    // Pitch 65 is 3 steps up and takes the fourth text. Position 91 is 22 - 4 = 18 steps up, one
    // past the last text, so it clears the field as the positions below C4 do.
    const int nSteps = nPitch < 0 ? -1 : StepsAboveMiddleC(nPitch);
    SetDlgItemText(IDC_PERC_RECOMMENDED, nSteps >= 0 && nSteps < kRecommendedSteps
                                             ? LoadResString(nullptr, IDS_PERC_RECOMMENDED_FIRST + nSteps)
                                             : "");
}

BOOL CPercussionBindingsPage::SelectedLineEdge(int nList, BOOL bRightEdge, CPoint* pPoint) const
{
    CWnd* pList = GetDlgItem(nList);
    const auto nLine = SendDlgItemMessage(nList, LB_GETCURSEL);
    CRect rcLine;
    if (!pList || nLine < 0 ||
        SendDlgItemMessage(nList, LB_GETITEMRECT, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(&rcLine)) ==
            LB_ERR)
        return FALSE;
    CRect rcList;
    pList->GetClientRect(&rcList);
    // A line scrolled out of view still has a rectangle, but its middle lies outside the client
    // area; without this test the connecting line would point at nothing visible.
    const int y = (rcLine.top + rcLine.bottom) / 2;
    if (y < rcList.top || y >= rcList.bottom)
        return FALSE;
    CPoint point(bRightEdge ? rcList.right : rcList.left, y);
    // The two windows share no origin, so the point goes from the list's coordinates through the
    // screen to the page's.
    pList->ClientToScreen(&point);
    ScreenToClient(&point);
    *pPoint = point;
    return TRUE;
}

void CPercussionBindingsPage::OnPaint()
{
    // Constructed before the early return on purpose: it validates the update region, and without
    // that Windows would keep sending paint messages when there is no line to draw.
    CPaintDC dc(this);
    CPoint from;
    CPoint to;
    if (!SelectedLineEdge(IDC_PERC_KEYS, TRUE, &from) || !SelectedLineEdge(IDC_PERC_POSITIONS, FALSE, &to))
        return;
    dc.MoveTo(from);
    dc.LineTo(to);
}

void CPercussionBindingsPage::UpdateButtons()
{
    // Every change of a selection or a binding ends here: the line and the preview follow it.
    Invalidate();
    m_preview.SetKey(SelectedKey());
    const int nKey = SelectedKey();
    // Bind needs both ends of a pair, Unbind a key that is bound, and Clear at least one binding
    // in the map.
    GetDlgItem(IDC_PERC_BIND)->EnableWindow(nKey >= 0 && SelectedPosition() >= 0);
    GetDlgItem(IDC_PERC_UNBIND)->EnableWindow(nKey >= 0 && m_map.IsKeyBound(nKey));
    GetDlgItem(IDC_PERC_CLEAR)->EnableWindow(m_map.GetBindingCount() > 0);
}

void CPercussionBindingsPage::OnKeySelected()
{
    const int nKey = SelectedKey();
    if (nKey < 0)
        return;
    int nHead = 0;
    int nArtic = 0;
    BOOL bCircle = FALSE;
    const int nPitch = m_map.LookupKey(nKey, &nHead, &nArtic, &bCircle);
    ShowFields(nHead, nArtic, bCircle);
    // The position and default lists exclude each other: a bound key selects its position and
    // clears the default, any other key does the reverse. OnFieldChanged relies on this to know
    // what the fields belong to.
    if (m_map.IsKeyBound(nKey)) {
        SendDlgItemMessage(IDC_PERC_POSITIONS, LB_SETCURSEL, PositionLine(nPitch));
        SendDlgItemMessage(IDC_PERC_DEFAULT, LB_SETCURSEL, static_cast<WPARAM>(-1));
        ShowRecommendation(nPitch);
    } else {
        SendDlgItemMessage(IDC_PERC_DEFAULT, LB_SETCURSEL, 0);
        SendDlgItemMessage(IDC_PERC_POSITIONS, LB_SETCURSEL, static_cast<WPARAM>(-1));
        ShowRecommendation(-1);
    }
    UpdateButtons();
}

void CPercussionBindingsPage::OnPositionSelected()
{
    // The key selection and the fields stay as they are, so that OnBind can join the current key
    // to the new position.
    SendDlgItemMessage(IDC_PERC_DEFAULT, LB_SETCURSEL, static_cast<WPARAM>(-1));
    ShowRecommendation(SelectedPosition());
    UpdateButtons();
}

void CPercussionBindingsPage::OnPositionDoubleClicked()
{
    const int nPitch = SelectedPosition();
    if (nPitch < 0)
        return;
    int nHead = 0;
    int nArtic = 0;
    BOOL bCircle = FALSE;
    // Goes from position to key. Several keys may share a position, and index 0 picks the first of
    // them; a position with none clears the key selection.
    const int nKey = m_map.LookupPitch(nPitch, 0, &nHead, &nArtic, &bCircle);
    ShowFields(nHead, nArtic, bCircle);
    SendDlgItemMessage(IDC_PERC_KEYS, LB_SETCURSEL,
                       m_map.IsPitchUsed(nPitch) ? static_cast<WPARAM>(nKey) : static_cast<WPARAM>(-1));
    UpdateButtons();
}

void CPercussionBindingsPage::OnDefaultFocused()
{
    int nHead = 0;
    int nArtic = 0;
    BOOL bCircle = FALSE;
    m_map.GetDefaultBinding(&nHead, &nArtic, &bCircle);
    ShowFields(nHead, nArtic, bCircle);
    SendDlgItemMessage(IDC_PERC_DEFAULT, LB_SETCURSEL, 0);
    // Clearing the position makes OnFieldChanged write later field edits to the default.
    SendDlgItemMessage(IDC_PERC_POSITIONS, LB_SETCURSEL, static_cast<WPARAM>(-1));
    ShowRecommendation(-1);
    UpdateButtons();
}

void CPercussionBindingsPage::OnFieldChanged()
{
    int nHead = 0;
    int nArtic = 0;
    BOOL bCircle = FALSE;
    ReadFields(&nHead, &nArtic, &bCircle);
    const int nPitch = SelectedPosition();
    const int nKey = SelectedKey();
    // Without a position the default takes the new fields and keeps its own key and pitch. With
    // one, the map changes only if the selected key is already bound to exactly that position; for
    // a pair not yet bound, the fields wait in the controls until OnBind reads them.
    if (nPitch < 0) {
        m_map.SetDefault(m_map.GetDefaultKey(), m_map.GetDefaultBinding(nullptr, nullptr, nullptr), nHead, nArtic,
                         bCircle);
    } else if (nKey >= 0 && m_map.IsKeyBound(nKey) && m_map.LookupKey(nKey, nullptr, nullptr, nullptr) == nPitch &&
               !m_map.Bind(nKey, nPitch, nHead, nArtic, bCircle)) {
        Beep();
    }
    // The preview shows the changed binding at once.
    m_preview.Invalidate();
}

void CPercussionBindingsPage::OnBind()
{
    const int nKey = SelectedKey();
    const int nPitch = SelectedPosition();
    int nHead = 0;
    int nArtic = 0;
    BOOL bCircle = FALSE;
    ReadFields(&nHead, &nArtic, &bCircle);
    // Read before Bind, which replaces the key's binding. The old position may lose its last key
    // and with it its mark, so its line is refreshed along with the new one.
    const int nOldPitch = nKey >= 0 && m_map.IsKeyBound(nKey) ? m_map.LookupKey(nKey, nullptr, nullptr, nullptr) : -1;
    if (nKey < 0 || nPitch < 0 || !m_map.Bind(nKey, nPitch, nHead, nArtic, bCircle)) {
        Beep();
        return;
    }
    RefreshKeyLine(nKey);
    RefreshPositionLine(nOldPitch);
    RefreshPositionLine(nPitch);
    UpdateButtons();
}

void CPercussionBindingsPage::OnUnbind()
{
    const int nKey = SelectedKey();
    // The position has to be looked up while the key is still bound. Both selections survive the
    // refresh, so Bind can restore the pair.
    const int nOldPitch = nKey >= 0 && m_map.IsKeyBound(nKey) ? m_map.LookupKey(nKey, nullptr, nullptr, nullptr) : -1;
    if (nKey < 0 || !m_map.Unbind(nKey)) {
        Beep();
        return;
    }
    RefreshKeyLine(nKey);
    RefreshPositionLine(nOldPitch);
    UpdateButtons();
}

void CPercussionBindingsPage::OnDefault()
{
    int nHead = 0;
    int nArtic = 0;
    BOOL bCircle = FALSE;
    ReadFields(&nHead, &nArtic, &bCircle);
    const int nKey = SelectedKey();
    const int nPitch = SelectedPosition();
    // Whatever is not selected keeps the default's present value, so a position alone changes the
    // pitch but not the key.
    m_map.SetDefault(nKey >= 0 ? nKey : m_map.GetDefaultKey(),
                     nPitch >= 0 ? nPitch : m_map.GetDefaultBinding(nullptr, nullptr, nullptr), nHead, nArtic, bCircle);
    FillDefaultList();
}

void CPercussionBindingsPage::OnClear()
{
    if (AfxMessageBox(LoadResString(nullptr, IDS_PERC_CLEAR_QUESTION), MB_OKCANCEL) != IDOK)
        return;
    // Any line may have carried a mark, so both lists are rebuilt instead of refreshing single
    // lines.
    m_map.Clear();
    FillLists();
    UpdateButtons();
}

void CPercussionBindingsPage::OnListFocus(int nID, BOOL bFocus)
{
    // When the focus moves between two lists, the old list's loss is reported before the new one's
    // gain, so the timer is stopped and then started again.
    if (!bFocus) {
        m_nFocusList = 0;
        KillTimer(kPlayedNoteTimer);
        return;
    }
    m_nFocusList = nID;
    // Only notes played from now on select anything.
    PollMidiInputNote(nullptr);
    SetTimer(kPlayedNoteTimer, kPlayedNotePollMs);
    if (nID == IDC_PERC_DEFAULT) {
        OnDefaultFocused();
        return;
    }
    // The list's selection is its caret item here: focusing the position list takes its
    // selection back from the default entry.
    if (nID == IDC_PERC_POSITIONS && SelectedPosition() >= 0)
        OnPositionSelected();
}

void CPercussionBindingsPage::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPlayedNoteTimer) {
        CGenPropertyPage::OnTimer(nIDEvent);
        return;
    }
    LONG nNote = 0;
    // The focus is tested before polling, so with the default list focused the timer ticks but
    // asks for no note.
    if ((m_nFocusList != IDC_PERC_KEYS && m_nFocusList != IDC_PERC_POSITIONS) || !PollMidiInputNote(&nNote))
        return;
    if (m_nFocusList == IDC_PERC_KEYS) {
        if (nNote < 0 || nNote > CPercussionMap::kMaxKey)
            return;
        SendDlgItemMessage(IDC_PERC_KEYS, LB_SETCURSEL, static_cast<WPARAM>(nNote));
        OnKeySelected();
        return;
    }
    // Notes with no line of their own, such as 61 or anything below 53, leave the selection
    // unchanged.
    const int nLine = PositionLine(static_cast<int>(nNote));
    if (nLine < 0)
        return;
    SendDlgItemMessage(IDC_PERC_POSITIONS, LB_SETCURSEL, static_cast<WPARAM>(nLine));
    OnPositionSelected();
}

BOOL CPercussionBindingsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    // Buttons may report the second of two quick clicks as a double click; counting it as a click
    // keeps it from being lost.
    const bool bClick = nCode == BN_CLICKED || nCode == BN_DOUBLECLICKED;
    if (nID == IDC_PERC_KEYS || nID == IDC_PERC_POSITIONS || nID == IDC_PERC_DEFAULT) {
        if (nCode == LBN_SETFOCUS || nCode == LBN_KILLFOCUS)
            OnListFocus(nID, nCode == LBN_SETFOCUS);
        else if (nID == IDC_PERC_KEYS && nCode == LBN_SELCHANGE)
            OnKeySelected();
        else if (nID == IDC_PERC_POSITIONS && nCode == LBN_SELCHANGE)
            OnPositionSelected();
        else if (nID == IDC_PERC_POSITIONS && nCode == LBN_DBLCLK)
            OnPositionDoubleClicked();
        else if (nID == IDC_PERC_DEFAULT && nCode == LBN_DBLCLK) {
            // Calls UpdateButtons and not OnKeySelected, which for a bound key would move the
            // selection from the default entry to that key's position.
            SendDlgItemMessage(IDC_PERC_KEYS, LB_SETCURSEL, static_cast<WPARAM>(m_map.GetDefaultKey()));
            UpdateButtons();
        }
        return TRUE;
    }
    if (bClick && ((nID >= IDC_PERC_HEAD_FIRST && nID < IDC_PERC_HEAD_FIRST + kHeadCount) || nID == IDC_PERC_CIRCLE ||
                   (nID >= IDC_PERC_ARTIC_FIRST && nID < IDC_PERC_ARTIC_FIRST + kArticCount))) {
        OnFieldChanged();
        return TRUE;
    }
    if (bClick) {
        switch (nID) {
        case IDC_PERC_BIND: OnBind(); return TRUE;
        case IDC_PERC_UNBIND: OnUnbind(); return TRUE;
        case IDC_PERC_SET_DEFAULT: OnDefault(); return TRUE;
        case IDC_PERC_CLEAR: OnClear(); return TRUE;
        default: break;
        }
    }
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

HRESULT CPercussionBindingsPage::Load(IStream* pStm)
{
    HRESULT hr = CGenPropertyPage::Load(pStm);
    if (SUCCEEDED(hr))
        hr = LoadPercussionMapPreset(pStm, &m_map);
    // The map holds what was read, even after a failure: the lists show it.
    if (GetSafeHwnd()) {
        // A preset can be loaded before the window exists; OnInitDialog then fills the lists from
        // the map. Otherwise the lists come first, and OnKeySelected sets the fields from the
        // selection they kept.
        FillLists();
        OnKeySelected();
    }
    return hr;
}

HRESULT CPercussionBindingsPage::Save(IStream* pStm, BOOL fClearDirty)
{
    const HRESULT hr = CGenPropertyPage::Save(pStm, fClearDirty);
    // The base data goes first, in the order Load reads it.
    return FAILED(hr) ? hr : SavePercussionMapPreset(pStm, m_map);
}

HRESULT CPercussionBindingsPage::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    const HRESULT hr = CGenPropertyPage::GetSizeMax(pcbSize);
    // Must cover what Save writes after the base data: a packed map of 100 bytes adds 4 + 100 =
    // 104.
    if (SUCCEEDED(hr))
        pcbSize->QuadPart += sizeof(DWORD) + static_cast<ULONGLONG>(m_map.GetPackedSize());
    return hr;
}
