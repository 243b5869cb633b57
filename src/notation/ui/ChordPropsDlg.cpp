/*
 * Edits a copy of one chord event in a modal dialog, with a fret grid to click and strum, and
 * maintains the shared library that chords are taken from and saved to. EditChordProperties
 * fetches the library, runs the dialog and writes the chord back only on OK, while library changes
 * are saved as they are made. A click on the grid changes the chord and then reaches the dialog as
 * a WM_COMMAND; sound goes through a callback to SendString. m_nGroup, the library track of the
 * chosen group or -1, decides which chords are listed, so the chord list must be refilled whenever
 * it changes.
 */
#include "notation/ui/ChordPropsDlg.h"

#include <algorithm>
#include <climits>
#include <string>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/TrackEngineLink.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/ChordLibrary.h"
#include "notation/StaffRows.h"
#include "notation/resources.h"
#include "notation/ui/ChordSymbol.h"
#include "notation/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/SinglePropDlg.h"

namespace {

// The size of a new grid, and the only one that can be strummed or played, since the tuning below
// covers six strings.
constexpr int kGridStrings = 6;
constexpr int kFingerOpen = 0;
constexpr int kFingerUnplayed = -1;
constexpr int kFingerThumb = 5;
// The finger buttons "1" "2" "3" "4" "T" "O" "X" in control order.
constexpr int kFingerOfButton[] = {1, 2, 3, 4, kFingerThumb, kFingerOpen, kFingerUnplayed};
constexpr int kFretRows = 4;
// Standard tuning, from the lowest string.
constexpr int kOpenStringPitch[kGridStrings] = {40, 45, 50, 55, 59, 64};
constexpr int kPlayVelocity = 100;
constexpr UINT_PTR kNextStringTimer = 1;
constexpr UINT_PTR kReleaseTimer = 2;
constexpr UINT kStringGapMs = 166;
constexpr UINT kRingMs = 1000;
constexpr UINT kFretHelp = 523;
// The help topics of dialogs are numbered from this base plus the dialog's template.
constexpr DWORD_PTR kDialogHelpBase = 0x20000;
// Posted to the dialog when its name list closed.
constexpr UINT kWmNameListClosed = WM_APP + 1;

// Holds the one library that GetChordLibrary fills and DropChordLibrary empties; the reference
// lets both change the same pointer.
std::unique_ptr<CChordLibrary>& Library()
{
    static std::unique_ptr<CChordLibrary> pLibrary;
    return pLibrary;
}

}   // namespace

// The pointer stays owned here and is valid until DropChordLibrary; it is null if loading fails.
// The library is stored only after a successful load, so a failure is tried again on the next
// call. A damaged library is still used, after one warning per load.
CChordLibrary* GetChordLibrary()
{
    std::unique_ptr<CChordLibrary>& pLibrary = Library();
    if (!pLibrary) {
        auto pLoaded = std::make_unique<CChordLibrary>();
        if (!pLoaded->GetSeq() || !pLoaded->Load(GetConfigFolder() + "/CHORDS.LIW"))
            return nullptr;
        if (pLoaded->IsDamaged())
            WarningBoxNamingFile(pLoaded->GetPath().c_str(), IDS_CHORD_LIBRARY_DAMAGED);
        pLibrary = std::move(pLoaded);
    }
    return pLibrary.get();
}

void DropChordLibrary()
{
    Library().reset();
}

// --- The grid control -------------------------------------------------------------------------

void CChordGridControl::Metrics(int& nStringSpacing, int& nFretSpacing, int& xCentre, int& yBase) const
{
    // Drawing and hit testing share these numbers, so a cell is clicked where it is drawn. A
    // client area 200 wide and 240 high gives string spacing 20, fret spacing 28, centre x 72 and
    // base y 204.
    CRect rc;
    GetClientRect(&rc);
    nStringSpacing = rc.Width() / 10;
    nFretSpacing = nStringSpacing * 7 / 5;
    xCentre = rc.Width() / 2 - nFretSpacing;
    yBase = 3 * nFretSpacing + rc.Height() / 2;
}

// The result may lie outside the grid, so callers check the range. With six strings, spacings 20
// and 28, centre 72 and base 204, string 0 spans x 12 to 31, row 0 spans y 64 to 91, and row 4
// spans y 176 to 203, just above the base.
void CChordGridControl::HitCell(CPoint point, int& nString, int& nRow) const
{
    int s = 0, f = 0, x = 0, y = 0;
    Metrics(s, f, x, y);
    // A control less than 10 pixels wide has zero spacing, which the divisions below cannot take.
    if (s <= 0 || f <= 0) {
        nString = nRow = -1;
        return;
    }
    // Offsets keep the divisions on positive numbers, so they round the same way on both sides.
    nString = (point.x - x + s * (m_chord.GetChordStringCount() + 20) / 2) / s - 10;
    nRow = (point.y - y + 15 * f) / f - 10;
}

void CChordGridControl::SetSounding(int nString, bool bSounding)
{
    if (nString >= 0 && nString < kGridStrings)
        m_sounding[nString] = bSounding;
    Invalidate();
}

void CChordGridControl::ClearSounding()
{
    std::fill(std::begin(m_sounding), std::end(m_sounding), false);
    Invalidate();
}

void CChordGridControl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
    if (CWnd* pParent = GetParent())
        dc.SelectObject(pParent->GetFont());
    int s = 0, f = 0, x = 0, y = 0;
    Metrics(s, f, x, y);
    DrawChordSymbol(dc, m_chord, x, y, s, f, true, m_sounding);
}

// Sets the clicked string to the chosen finger, tells the dialog, and on a six-string grid starts
// a strum that lasts until the button is released.
void CChordGridControl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    int nString = 0, nRow = 0;
    HitCell(point, nString, nRow);
    // Right of the last string, a row asks for its fret number instead. Without the test for a
    // count above 0, a chord with no grid would pass for any string number from 0 up.
    if (nString >= m_chord.GetChordStringCount() && m_chord.GetChordStringCount() > 0 && nRow >= 1 && nRow <= kFretRows) {
        AskRowFret(nRow);
        return;
    }
    if (nString < 0 || nString >= m_chord.GetChordStringCount() || nRow < 0 || nRow > kFretRows)
        return;
    if (m_nFinger == kFingerUnplayed) {
        m_chord.SetChordFret(nString, 0);
        m_chord.SetChordFinger(nString, kFingerUnplayed);
    } else if (m_nFinger == kFingerOpen || nRow == 0) {
        m_chord.SetChordFret(nString, 0);
        m_chord.SetChordFinger(nString, kFingerOpen);
    } else {
        // Rows count from the base fret: with base 4, row 2 is fret 6.
        m_chord.SetChordFret(nString, GetChordBaseFret(m_chord) + nRow);
        m_chord.SetChordFinger(nString, m_nFinger);
        // The next string is usually fretted by the next finger.
        m_nFinger = m_nFinger >= 4 ? 1 : m_nFinger + 1;
    }
    Invalidate();
    // SendMessage returns only after the dialog has checked the button of the advanced finger, so
    // this is done before the strum begins.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHORD_GRID, BN_CLICKED), 0);
    if (m_chord.GetChordStringCount() == kGridStrings && m_sound) {
        m_bDragging = true;
        SetCapture();
        DragTo(point);
    }
}

// Shifts the whole fingering so that the clicked row gets the entered fret. If row 3 shows fret 3
// and is set to 1, the shift is -2: a string at fret 2 becomes open, and one at fret 1 would reach
// -1, so it becomes unplayed with fret 0 stored. Strings already at 0 are left alone.
void CChordGridControl::AskRowFret(int nRow)
{
    const int nShown = GetChordBaseFret(m_chord) + nRow;
    CPropInt fret(nShown, 1, nRow + 11);
    CSinglePropDlg dlg(&fret, IDS_CHORD_FRET_CAPTION, IDS_CHORD_FRET_LABEL, kFretHelp, this);
    if (dlg.DoModal() != IDOK)
        return;
    const int nShift = fret.Get() - nShown;
    for (int i = 0; i < m_chord.GetChordStringCount(); ++i) {
        if (m_chord.GetChordFret(i) <= 0)
            continue;
        const int nFret = m_chord.GetChordFret(i) + nShift;
        m_chord.SetChordFret(i, std::max(0, nFret));
        if (nFret == 0)
            m_chord.SetChordFinger(i, kFingerOpen);
        else if (nFret < 0)
            m_chord.SetChordFinger(i, kFingerUnplayed);
    }
    Invalidate();
}

// Strikes a string when the pointer enters it. m_nLastString keeps moves within one string from
// striking it again; on a return from another string the note is stopped and restarted. Positions
// below the grid count too, but unplayed strings are passed over.
void CChordGridControl::DragTo(CPoint point)
{
    int nString = 0, nRow = 0;
    HitCell(point, nString, nRow);
    if (nString < 0 || nString >= kGridStrings || nRow < 0 || nString == m_nLastString ||
        m_chord.GetChordFinger(nString) == kFingerUnplayed)
        return;
    m_nLastString = nString;
    if (m_sounding[nString])
        m_sound(nString, 0);
    m_sound(nString, kPlayVelocity);
    SetSounding(nString, true);
}

// A button release can come without a strum, hence the check. The sounding flags tell which
// strings to stop, so they are cleared only after the loop.
void CChordGridControl::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    m_nLastString = -1;
    for (int i = 0; i < kGridStrings; ++i)
        if (m_sounding[i])
            m_sound(i, 0);
    ClearSounding();
    ReleaseCapture();
}

void CChordGridControl::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    if (m_bDragging && (nFlags & MK_LBUTTON))
        DragTo(point);
}

void CChordGridControl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    EndDrag();
}

// --- The dialog -------------------------------------------------------------------------------

CChordPropsDlg::CChordPropsDlg(CChordLibrary& library, CSeq* pSeq, CTrack* pTrack, const CEvent& chord, CWnd* pParent)
    : CGenDialog(IDD_CHORD_PROPS, pParent),
      m_library(library),
      m_pTrack(pTrack),
      m_chord(chord),
      m_time(chord.GetTickTime(), 0, INT_MAX)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_CHORD_TIME, &m_time);
}

// The time comes from m_time because SaveChord sets m_chord's own time to 0.
CEvent CChordPropsDlg::GetChord() const
{
    CEvent chord = m_chord;
    chord.SetTimeFromTickValue(m_time.GetValue());
    return chord;
}

CString CChordPropsDlg::ItemText(int nID) const
{
    CString text;
    GetDlgItemText(nID, text);
    return text;
}

// Both texts must be in their boxes before FillGroups runs, since it reads the group and, through
// FillChords, the name.
BOOL CChordPropsDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    CRect rcFrame;
    GetDlgItem(IDC_CHORD_GRID_FRAME)->GetWindowRect(&rcFrame);
    ScreenToClient(&rcFrame);
    rcFrame.DeflateRect(2, 8, 2, 2);
    m_grid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rcFrame, this, IDC_CHORD_GRID);
    m_grid.m_sound = [this](int nString, int nVelocity) { SendString(nString, nVelocity); };
    SetDlgItemText(IDC_CHORD_NAME, m_chord.GetText());
    SetDlgItemText(IDC_CHORD_GROUP, LoadResString(nullptr, IDS_CHORD_GROUP_DEFAULT));
    FillGroups();
    SelectFinger(1);
    GetDlgItem(IDC_CHORD_NAME)->SetFocus();
    UpdateButtons();
    // The focus is set.
    return FALSE;
}

// Rebuilds the list around the text in the group box, which is read first because CB_RESETCONTENT
// clears the box too. A name found in the library sets m_nGroup; an unknown one is cleared and
// leaves -1. The item data is the track number, from which the selection handler sets m_nGroup.
void CChordPropsDlg::FillGroups()
{
    const CString strGroup = ItemText(IDC_CHORD_GROUP);
    SendDlgItemMessage(IDC_CHORD_GROUP, CB_RESETCONTENT);
    m_nGroup = -1;
    for (int nTrack = 0; const CTrack* pTrack = m_library.GetSeq()->GetTrack(nTrack); ++nTrack) {
        const auto nItem = static_cast<int>(SendDlgItemMessage(IDC_CHORD_GROUP, CB_ADDSTRING, 0,
                                                               reinterpret_cast<LPARAM>(pTrack->GetName().c_str())));
        SendDlgItemMessage(IDC_CHORD_GROUP, CB_SETITEMDATA, nItem, nTrack);
    }
    const int nFound = m_library.FindGroup(strGroup.c_str());
    if (nFound >= 0) {
        m_nGroup = nFound;
        SendDlgItemMessage(IDC_CHORD_GROUP, CB_SETCURSEL, nFound);
    }
    SetDlgItemText(IDC_CHORD_GROUP, nFound >= 0 ? m_library.GetSeq()->GetTrack(nFound)->GetName().c_str() : "");
    FillChords();
}

// Lists the chords of m_nGroup and puts the typed name back after the reset. The item data is the
// chord's index in the group's stream, needed to load or delete it.
void CChordPropsDlg::FillChords()
{
    const CString strName = ItemText(IDC_CHORD_NAME);
    SendDlgItemMessage(IDC_CHORD_NAME, CB_RESETCONTENT);
    if (CStream* pList = m_library.GetChordList(m_nGroup))
        for (int i = 0; i < pList->GetEventCount(); ++i) {
            const auto nItem = static_cast<int>(SendDlgItemMessage(
                IDC_CHORD_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pList->GetChild(i)->GetText())));
            SendDlgItemMessage(IDC_CHORD_NAME, CB_SETITEMDATA, nItem, i);
        }
    SetDlgItemText(IDC_CHORD_NAME, strName.c_str());
    PositionChordList();
}

// Only scrolls the list; selection and text stay as they are. A longer name such as "Am" is
// matched as a prefix.
void CChordPropsDlg::PositionChordList()
{
    const CString strName = ItemText(IDC_CHORD_NAME);
    if (strName.IsEmpty())
        return;
    // A single letter means that chord itself ("A", not "Am"), if the list has it.
    auto nItem = strName.GetLength() == 1 ? SendDlgItemMessage(IDC_CHORD_NAME, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                              reinterpret_cast<LPARAM>(strName.c_str()))
                                          : CB_ERR;
    if (nItem == CB_ERR)
        nItem = SendDlgItemMessage(IDC_CHORD_NAME, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(strName.c_str()));
    if (nItem != CB_ERR)
        SendDlgItemMessage(IDC_CHORD_NAME, CB_SETTOPINDEX, static_cast<WPARAM>(nItem));
}

void CChordPropsDlg::OnNameTyped()
{
    const CString strName = ItemText(IDC_CHORD_NAME);
    m_chord.SetText(strName.c_str());
    m_grid.Invalidate();
    // A single letter typed again steps to the next chord of that name, keeping what was typed.
    if (strName.GetLength() == 1) {
        const auto nCurrent = SendDlgItemMessage(IDC_CHORD_NAME, CB_GETCURSEL);
        const auto nItem = SendDlgItemMessage(IDC_CHORD_NAME, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nCurrent),
                                              reinterpret_cast<LPARAM>(strName.c_str()));
        // The search wraps at the end of the list, so only a later item counts as a step. With "A"
        // at items 4 and 5, the step from 4 goes to 5; from 5 the search finds 4 and nothing
        // moves.
        if (nItem != CB_ERR && nItem > nCurrent) {
            DWORD dwStart = 0;
            DWORD dwEnd = 0;
            SendDlgItemMessage(IDC_CHORD_NAME, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&dwStart),
                               reinterpret_cast<LPARAM>(&dwEnd));
            // CB_SETCURSEL replaces the edit text but sends no CBN_SELCHANGE, so the chord keeps
            // its grid while the text and caret have to be restored.
            SendDlgItemMessage(IDC_CHORD_NAME, CB_SETCURSEL, static_cast<WPARAM>(nItem));
            SetDlgItemText(IDC_CHORD_NAME, strName.c_str());
            SendDlgItemMessage(IDC_CHORD_NAME, CB_SETEDITSEL, 0, MAKELPARAM(dwStart, dwEnd));
        }
    }
    UpdateButtons(true);
}

// Takes over the name of the selected entry if the box shows exactly that and the chord has
// another name. The grid is not changed. After a CBN_SELCHANGE the names already agree and nothing
// happens.
void CChordPropsDlg::OnNameListClosed()
{
    const CString strShown = ItemText(IDC_CHORD_NAME);
    const auto nItem = static_cast<int>(SendDlgItemMessage(IDC_CHORD_NAME, CB_GETCURSEL));
    if (nItem < 0 || strShown == m_chord.GetText())
        return;
    std::string strEntry(static_cast<size_t>(SendDlgItemMessage(IDC_CHORD_NAME, CB_GETLBTEXTLEN, nItem)) + 1, '\0');
    SendDlgItemMessage(IDC_CHORD_NAME, CB_GETLBTEXT, nItem, reinterpret_cast<LPARAM>(strEntry.data()));
    if (strShown != strEntry.c_str())
        return;
    m_chord.SetText(strShown.c_str());
    m_grid.Invalidate();
    UpdateButtons();
}

LRESULT CChordPropsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kWmNameListClosed) {
        OnNameListClosed();
        return 0;
    }
    return CGenDialog::WindowProc(message, wParam, lParam);
}

// Needed after a change to the grid, the group or the focus of the time field. Save is enabled for
// a new group name even without a grid, or for a listed group with one, matching the two steps of
// SaveChord.
void CChordPropsDlg::UpdateButtons(bool bTyping)
{
    CStream* pList = m_library.GetChordList(m_nGroup);
    const bool bGrid = m_chord.GetChordStringCount() > 0;
    // A group without a name could never be found again.
    const CString strGroup = ItemText(IDC_CHORD_GROUP);
    const bool bNewGroup = !strGroup.IsEmpty() && m_library.FindGroup(strGroup.c_str()) < 0;
    const bool bGroupChosen = SendDlgItemMessage(IDC_CHORD_GROUP, CB_GETCURSEL) != CB_ERR;
    // While the time is being typed neither button applies; while a name is being typed Delete
    // would remove something other than what the box shows.
    GetDlgItem(IDC_CHORD_SAVE)->EnableWindow(!m_bTimeFocused && (bNewGroup || (pList && bGrid)));
    GetDlgItem(IDC_CHORD_DELETE)->EnableWindow(!m_bTimeFocused && !bTyping && pList && bGroupChosen);
    GetDlgItem(IDC_CHORD_DELETE_GRID)->EnableWindow(bGrid);
    GetDlgItem(IDC_CHORD_PLAY)->EnableWindow(bGrid);
    for (int nID = IDC_CHORD_FINGER_FIRST; nID < IDC_CHORD_FINGER_FIRST + static_cast<int>(std::size(kFingerOfButton)); ++nID)
        GetDlgItem(nID)->EnableWindow(bGrid);
}

// Keeps the checked button the same as the finger that the next click on the grid will use.
void CChordPropsDlg::SelectFinger(int nFinger)
{
    m_grid.SetFinger(nFinger);
    for (size_t i = 0; i < std::size(kFingerOfButton); ++i)
        CheckDlgButton(IDC_CHORD_FINGER_FIRST + static_cast<int>(i), kFingerOfButton[i] == nFinger ? BST_CHECKED : BST_UNCHECKED);
}

void CChordPropsDlg::SaveLibrary()
{
    if (!m_library.Save())
        WarningBoxById(IDS_CHORD_CANNOT_SAVE);
}

// A group name not yet in the library is added and saved first, so a group can be created without
// a chord. FillGroups then finds it by the text in the box and sets m_nGroup for the lookup below.
void CChordPropsDlg::SaveChord()
{
    const CString strGroup = ItemText(IDC_CHORD_GROUP);
    if (!strGroup.IsEmpty() && m_library.FindGroup(strGroup.c_str()) < 0) {
        if (m_library.AddGroup(strGroup.c_str()) < 0) {
            WarningBoxById(IDS_STAFF_OUT_OF_MEMORY);
            return;
        }
        SaveLibrary();
        FillGroups();
    }
    CStream* pList = m_library.GetChordList(m_nGroup);
    if (!pList || m_chord.GetChordStringCount() == 0)
        return;
    // Chords go into the library at time 0; the edited time is kept in m_time.
    m_chord.SetTimeFromTickValue(0);
    if (!CChordLibrary::MergeChord(pList, m_chord))
        WarningBoxById(IDS_STAFF_OUT_OF_MEMORY);
    SaveLibrary();
    FillChords();
}

// Deletes the group or the chord, depending on m_bGroupFocused, which still holds after the Delete
// button has taken the focus.
void CChordPropsDlg::DeleteSelection()
{
    CStream* pList = m_library.GetChordList(m_nGroup);
    CTrack* pGroup = pList ? m_library.GetSeq()->GetTrack(m_nGroup) : nullptr;
    const auto nChord = static_cast<int>(SendDlgItemMessage(IDC_CHORD_NAME, CB_GETCURSEL));
    CString strText;
    if (pGroup && m_bGroupFocused) {
        strText.Format(LoadResString(nullptr, IDS_CHORD_DELETE_GROUP), pGroup->GetName().c_str());
        if (AfxMessageBox(strText.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
        const auto nItem = static_cast<int>(SendDlgItemMessage(IDC_CHORD_GROUP, CB_GETCURSEL));
        CTrack::Delete(pGroup);
        SaveLibrary();
        SetDlgItemText(IDC_CHORD_GROUP, "");
        FillGroups();
        // The group now at the same place in the list, if any.
        if (SendDlgItemMessage(IDC_CHORD_GROUP, CB_SETCURSEL, nItem) != CB_ERR) {
            SetDlgItemText(IDC_CHORD_GROUP, m_library.GetSeq()->GetTrack(static_cast<int>(
                SendDlgItemMessage(IDC_CHORD_GROUP, CB_GETITEMDATA, nItem)))->GetName().c_str());
            // This second fill reads the name just set, and so brings m_nGroup and the chord list
            // in line with it.
            FillGroups();
        }
    } else if (pGroup && nChord >= 0) {
        const auto nIndex = static_cast<int>(SendDlgItemMessage(IDC_CHORD_NAME, CB_GETITEMDATA, nChord));
        strText.Format(LoadResString(nullptr, IDS_CHORD_DELETE_CHORD), pList->GetChild(nIndex)->GetText(),
                       pGroup->GetName().c_str());
        if (AfxMessageBox(strText.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
        pList->RemoveEvents(nIndex, 1);
        SaveLibrary();
        SetDlgItemText(IDC_CHORD_NAME, "");
        m_chord.SetText("");
        FillChords();
        // The following chord has moved up to this place, so another Delete acts on it.
        SendDlgItemMessage(IDC_CHORD_NAME, CB_SETCURSEL, nChord);
    } else {
        WarningBeep();
    }
    m_grid.Invalidate();
}

// The picked file is loaded as a library of its own and then merged, so a failed load leaves the
// open library as it was.
void CChordPropsDlg::ImportLibrary()
{
    static std::string s_strLastFolder;
    const CString strFilter = LoadResString(nullptr, IDS_CHORD_IMPORT_FILTER);
    const CString strTitle = LoadResString(nullptr, IDS_CHORD_IMPORT_TITLE);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, strFilter.c_str(),
                    this);
    dlg.m_ofn.lpstrTitle = strTitle.c_str();
    dlg.m_ofn.lpstrInitialDir = s_strLastFolder.empty() ? nullptr : s_strLastFolder.c_str();
    if (dlg.DoModal() != IDOK)
        return;
    const std::string strPath = dlg.GetPathName().c_str();
    s_strLastFolder = strPath.substr(0, strPath.rfind('/'));
    CChordLibrary imported;
    if (!imported.GetSeq() || !imported.Load(strPath)) {
        WarningBoxById(IDS_STAFF_OUT_OF_MEMORY);
        return;
    }
    const CString strCaption = LoadResString(nullptr, IDS_CHORD_IMPORT_PROGRESS);
    const CChordLibrary::EResult result = m_library.Import(*imported.GetSeq(), [&](int nDone, int nTotal) {
        return ReportPercentDone(this, nDone, nTotal, strCaption.c_str(), TRUE) != FALSE;
    });
    ReportPercentDone(this, 0, 0, strCaption.c_str(), TRUE);
    // After any other result the merge may be half done. The dialog holds the library by reference
    // and cannot free it, so it leaves a flag for EditChordProperties; IDCANCEL also drops the
    // edits to the chord.
    if (result != CChordLibrary::EResult::kOk) {
        if (result == CChordLibrary::EResult::kNoMemory)
            WarningBoxById(IDS_STAFF_OUT_OF_MEMORY);
        // The partly merged library goes once the dialog has ended; the file is read again on
        // next use.
        m_bLibraryDiscarded = true;
        EndDialog(IDCANCEL);
        return;
    }
    SaveLibrary();
    FillGroups();
}

// Strikes one string on the track's output, or stops it with velocity 0. The key is the open
// string plus the fret: string 0 at fret 3 is 40 + 3 = 43. nString must be 0 to 5, the range of
// the tuning table. Without a track or engine link nothing is sent.
void CChordPropsDlg::SendString(int nString, int nVelocity)
{
    CSeq* pSeq = m_pTrack ? m_pTrack->GetSeq() : nullptr;
    ITrackEngineLink* pLink = GetTrackEngineLink();
    if (!pSeq || !pLink)
        return;
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(kOpenStringPitch[nString] + m_chord.GetChordFret(nString));
    note.SetVelocity(nVelocity);
    pLink->SendEventToTrackOutput(pSeq, m_pTrack->GetNumber(), note);
}

// m_playing lists the strings to strike, lowest first, and m_nPlayed counts those already struck.
// The first sounds at once through a direct call of OnTimer, the others 166 ms apart: the last of
// six comes at about 830 ms and all are released at about 1830 ms.
void CChordPropsDlg::Play()
{
    if (m_chord.GetChordStringCount() != kGridStrings) {
        WarningBeep();
        return;
    }
    // A Play during Play first ends the chord sounding.
    if (!m_playing.empty())
        ReleaseStrings();
    for (int i = 0; i < kGridStrings; ++i)
        if (m_chord.GetChordFinger(i) != kFingerUnplayed)
            m_playing.push_back(i);
    m_nPlayed = 0;
    if (!m_playing.empty())
        OnTimer(kNextStringTimer);
}

// Stops only the first m_nPlayed strings, as the rest have not been struck yet. With nothing
// playing it sends no notes, so OnDestroy can call it at any time.
void CChordPropsDlg::ReleaseStrings()
{
    KillTimer(kNextStringTimer);
    KillTimer(kReleaseTimer);
    for (size_t i = 0; i < m_nPlayed; ++i)
        SendString(m_playing[i], 0);
    m_playing.clear();
    m_nPlayed = 0;
    m_grid.ClearSounding();
}

void CChordPropsDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kReleaseTimer) {
        ReleaseStrings();
        return;
    }
    if (nIDEvent != kNextStringTimer) {
        CGenDialog::OnTimer(nIDEvent);
        return;
    }
    // KillTimer does not remove a WM_TIMER already in the queue, so a late tick may find nothing
    // left to strike.
    if (m_nPlayed >= m_playing.size())
        return;
    const int nString = m_playing[m_nPlayed++];
    SendString(nString, kPlayVelocity);
    m_grid.SetSounding(nString, true);
    // This must come before the check below: with a single string to play, the timer set here is
    // killed again at once and only the release timer runs.
    if (m_nPlayed == 1)
        SetTimer(kNextStringTimer, kStringGapMs);
    if (m_nPlayed == m_playing.size()) {
        KillTimer(kNextStringTimer);
        SetTimer(kReleaseTimer, kRingMs);
    }
}

void CChordPropsDlg::OnDestroy()
{
    // No string keeps sounding after the dialog.
    ReleaseStrings();
    CGenDialog::OnDestroy();
}

void CChordPropsDlg::OnGridChanged()
{
    SelectFinger(m_grid.GetFinger());
    UpdateButtons();
}

BOOL CChordPropsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    switch (nID) {
    case IDC_CHORD_NAME:
        if (nCode == CBN_SETFOCUS) {
            m_bGroupFocused = false;
        } else if (nCode == CBN_SELCHANGE) {
            const auto nItem = static_cast<int>(SendDlgItemMessage(IDC_CHORD_NAME, CB_GETCURSEL));
            CStream* pList = m_library.GetChordList(m_nGroup);
            if (nItem < 0 || !pList)
                break;
            const auto nIndex = static_cast<int>(SendDlgItemMessage(IDC_CHORD_NAME, CB_GETITEMDATA, nItem));
            // The library's chord, grid and all, at the edited chord's place.
            const int nTime = m_chord.GetTickTime();
            m_chord = *pList->GetChild(nIndex);
            m_chord.SetTimeFromTickValue(nTime);
            // At CBN_SELCHANGE the edit box still holds the old text, so the name is set here.
            SetDlgItemText(IDC_CHORD_NAME, m_chord.GetText());
            m_grid.Invalidate();
            UpdateButtons();
        } else if (nCode == CBN_EDITCHANGE) {
            OnNameTyped();
        } else if (nCode == CBN_DROPDOWN) {
            PositionChordList();
        } else if (nCode == CBN_CLOSEUP) {
            // The box takes the chosen entry only after telling that the list closed.
            PostMessage(kWmNameListClosed);
        }
        return TRUE;
    case IDC_CHORD_GROUP:
        if (nCode == CBN_SETFOCUS) {
            m_bGroupFocused = true;
        } else if (nCode == CBN_SELCHANGE) {
            const auto nItem = static_cast<int>(SendDlgItemMessage(IDC_CHORD_GROUP, CB_GETCURSEL));
            m_nGroup = nItem < 0 ? -1 : static_cast<int>(SendDlgItemMessage(IDC_CHORD_GROUP, CB_GETITEMDATA, nItem));
            FillChords();
            UpdateButtons();
        } else if (nCode == CBN_EDITCHANGE) {
            // Until a group is chosen there is no list.
            m_nGroup = -1;
            FillChords();
            UpdateButtons(true);
        }
        return TRUE;
    case IDC_CHORD_TIME:
        if (nCode == EN_SETFOCUS || nCode == EN_KILLFOCUS) {
            m_bTimeFocused = nCode == EN_SETFOCUS;
            UpdateButtons();
        }
        break;
    case IDC_STAFF_DIALOG_HELP:
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kDialogHelpBase + IDD_CHORD_PROPS, HELP_CONTEXT);
        return TRUE;
    case IDC_CHORD_SAVE:
        SaveChord();
        UpdateButtons();
        return TRUE;
    case IDC_CHORD_DELETE:
        DeleteSelection();
        UpdateButtons();
        return TRUE;
    case IDC_CHORD_PLAY:
        Play();
        return TRUE;
    case IDC_CHORD_IMPORT:
        ImportLibrary();
        return TRUE;
    case IDC_CHORD_NEW_GRID:
    case IDC_CHORD_DELETE_GRID:
        // The string count tells whether there is a grid: six creates one, 0 removes it.
        if (nID == IDC_CHORD_NEW_GRID && m_chord.SetChordStringCount(kGridStrings))
            SelectFinger(1);
        else if (nID == IDC_CHORD_DELETE_GRID)
            m_chord.SetChordStringCount(0);
        m_grid.Invalidate();
        GetDlgItem(IDC_CHORD_NAME)->SetFocus();
        UpdateButtons();
        return TRUE;
    case IDC_CHORD_GRID:
        OnGridChanged();
        return TRUE;
    default:
        if (nID >= IDC_CHORD_FINGER_FIRST && nID < IDC_CHORD_FINGER_FIRST + static_cast<int>(std::size(kFingerOfButton)) &&
            nCode == BN_CLICKED) {
            // A click on a finger button turns Delete back to the chord.
            m_bGroupFocused = false;
            SelectFinger(kFingerOfButton[nID - IDC_CHORD_FINGER_FIRST]);
            return TRUE;
        }
        break;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

// Returns true, with chord replaced, only on OK. A discarded library is dropped only after DoModal
// has returned, because the dialog uses it by reference until then.
bool EditChordProperties(CEvent& chord, CTrack* pTrack, CWnd* pParent)
{
    CChordLibrary* pLibrary = GetChordLibrary();
    if (!pLibrary) {
        WarningBoxById(IDS_STAFF_OUT_OF_MEMORY);
        return false;
    }
    CChordPropsDlg dlg(*pLibrary, pTrack ? pTrack->GetSeq() : nullptr, pTrack, chord, pParent);
    const INT_PTR nResult = dlg.DoModal();
    if (dlg.IsLibraryDiscarded())
        DropChordLibrary();
    if (nResult != IDOK)
        return false;
    chord = dlg.GetChord();
    return true;
}
