/*
 * Implements toolbars that show and edit a pair of times of the transport's song: loop, selection
 * and punch. CTimePairBar does the shared work: UpdateDisplay refreshes the two readouts, and
 * EditTime reads the pair, runs the editor, puts the pair in order and writes it back. Derived
 * bars supply ReadTimes and WriteTimes, and the select bar its own RunEditor as well. Times travel
 * between these methods as LONGLONG values. The record bar adds a combo box for the record mode.
 */
#include "shell/ui/TimeToolBars.h"

#include <climits>
#include <cstdint>

#include "editing/TrkEvtSelection.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/DisplayModes.h"
#include "uikit/PropSamples.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ReadoutColors.h"

namespace {

constexpr const char* kInitialTime = "1:1:000";
constexpr int kSoundOnSound = 0;
constexpr int kOverwrite = 1;
constexpr int kAutoPunch = 2;
// Not an address to follow: a value with all bits set, passed as the object of the markers hint.
void* const kEveryObject = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

CZentrickDoc* ProjectOf(CSeq* pSeq)
{
    return pSeq ? FindProjectOfSeq(pSeq) : nullptr;
}

// Null when there is no song, no project for it, or the project's command selection is of another
// type; callers must test for it.
CTrkEvtSelection* SelectionOf(CSeq* pSeq)
{
    CZentrickDoc* pDoc = ProjectOf(pSeq);
    return pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
}

} // namespace

CTimePairBar::CTimePairBar(UINT nResource, UINT nBitmap, COLORREF crDisplay, int nIndex, UINT nStartTip,
                           UINT nEndTip)
    : CDisplayToolBar(nResource, nBitmap, crDisplay), m_nIndex(nIndex), m_tips{nStartTip, nEndTip}
{
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the start and 1 the end. The handlers reach the end display as the start's ID
        // plus 1, while CreateControls uses IDC_TOOLBAR_END_TIME, so the two IDs must stay
        // consecutive.
        const UINT nID = IDC_TOOLBAR_START_TIME + static_cast<UINT>(i);
        AddCommand(nID, [this, i] { EditTime(i); });
        AddUpdateCommandUI(nID, [this, i](CCmdUI* pCmdUI) { UpdateDisplay(pCmdUI, i); });
    }
}

CTimePairBar::~CTimePairBar() = default;

BOOL CTimePairBar::CreateControls()
{
    const int cxField = TimeFieldWidth(ByLanguage(22, 26) * AveCharWidth() / 2);
    // One separator as wide as two fields makes the room; its left half holds the start display
    // and its right half the end.
    const CRect rc = InsertSeparator(m_nIndex, 2 * cxField);
    CRect rcStart = rc;
    rcStart.right = rc.left + rc.Width() / 2;
    CRect rcEnd = rc;
    rcEnd.left = rcStart.right;
    return AddDisplay(IDC_TOOLBAR_START_TIME, rcStart, kInitialTime, m_tips[0])
        && AddDisplay(IDC_TOOLBAR_END_TIME, rcEnd, kInitialTime, m_tips[1]);
}

bool CTimePairBar::IsEditable() const
{
    // Playback does not block editing of the times, only recording does; the record mode below is
    // stricter.
    return !IsAppRecording();
}

BOOL CTimePairBar::RunEditor(CSeq*, int nIndex, LONGLONG nOld, LONGLONG& nNew, int* pEndKey)
{
    // The field edits whole ticks, so the finer value is rounded on the way in and the result is
    // converted back. nNew is left untouched when the edit is abandoned.
    CPropTime time(RoundUTicksToTicks(nOld), 0, INT_MAX);
    if (!ToolBarEditField(this, IDC_TOOLBAR_START_TIME + static_cast<UINT>(nIndex), &time,
                          CCellPropEditCtrl::kSpinInside, pEndKey))
        return FALSE;
    nNew = CXTime::TicksToUTicks(time.GetValue());
    return TRUE;
}

void CTimePairBar::UpdateDisplay(CCmdUI* pCmdUI, int nIndex)
{
    CSeq* pSeq = GetTransportSeq();
    pCmdUI->Enable(pSeq && IsEditable());
    LONGLONG times[2] = {0, 0};
    // Without a song or a readable pair the displays keep their last text.
    if (!pSeq || !ReadTimes(pSeq, times[0], times[1]))
        return;
    const int nTicks = RoundUTicksToTicks(times[nIndex]);
    const bool bSmpte = g_bDisplayTimeSmpte != FALSE;
    // The shown tick and time format are remembered for each display, so repeated idle updates do
    // not format and set the same text again. Both are compared, because switching to SMPTE
    // changes the text at an unchanged time.
    if (nTicks == m_shownTicks[nIndex] && bSmpte == m_shownSmpte[nIndex])
        return;
    m_shownTicks[nIndex] = nTicks;
    m_shownSmpte[nIndex] = bSmpte;
    CString text;
    CPropTime(nTicks, 0, INT_MAX).Format(text, pSeq);
    if (CFakeEdit* pDisplay = GetDisplay(IDC_TOOLBAR_START_TIME + static_cast<UINT>(nIndex)))
        pDisplay->SetWindowText(text);
}

void CTimePairBar::EditTime(int nIndex)
{
    CSeq* pSeq = GetTransportSeq();
    LONGLONG times[2] = {0, 0};
    // Checked again here, because the command may arrive when the last update of the displays is
    // out of date.
    if (!pSeq || !IsEditable() || !ReadTimes(pSeq, times[0], times[1]))
        return;
    LONGLONG nNew = 0;
    int nEndKey = 0;
    if (!RunEditor(pSeq, nIndex, times[nIndex], nNew, &nEndKey))
        return;
    // With a pair of 1000 and 2000, a new start of 3000 gives 3000 and 3000, and a new end of 500
    // gives 500 and 500.
    times[nIndex] = nNew;
    // The pair stays ordered: the other time follows the edited one past it.
    if (nIndex == 0 && times[1] < nNew)
        times[1] = nNew;
    if (nIndex == 1 && times[0] > nNew)
        times[0] = nNew;
    WriteTimes(pSeq, times[0], times[1]);
    if (nIndex == 0 && nEndKey == VK_TAB) {
        // Tab in the start field goes on to the end field. The displays are updated first, so the
        // end shows the value just written, which the nested call also reads afresh. That call has
        // index 1 and cannot come back here, so the nesting stops at one level.
        if (CMainFrame* pFrame = GetAppMainFrame())
            OnUpdateCmdUI(pFrame, FALSE);
        EditTime(1);
    }
}

// The loop bar

CToolBarLoop::CToolBarLoop()
    : CTimePairBar(IDR_TOOLBAR_LOOP, IDB_TOOLBAR_LOOP_256, ReadoutGreenColor(), 1, IDS_TIP_LOOP_START, IDS_TIP_LOOP_END)
{
}

bool CToolBarLoop::ReadTimes(CSeq* pSeq, LONGLONG& nStart, LONGLONG& nEnd) const
{
    const LoopInfo* pLoop = pSeq->GetLoopRecord();
    nStart = pLoop->nStart;
    nEnd = pLoop->nEnd;
    return true;
}

void CToolBarLoop::WriteTimes(CSeq* pSeq, LONGLONG nStart, LONGLONG nEnd)
{
    // Works on a copy of the whole record, so the loop's other settings go back unchanged with the
    // new times.
    LoopInfo loop = *pSeq->GetLoopRecord();
    loop.nStart = nStart;
    loop.nEnd = nEnd;
    ApplyLoopInfo(pSeq, loop);
    if (CZentrickDoc* pDoc = ProjectOf(pSeq))
        pDoc->NotifyViews(nullptr, kHintMarkers, kEveryObject);
}

// The select bar

CToolBarSelect::CToolBarSelect()
    : CTimePairBar(IDR_TOOLBAR_SELECT, IDB_TOOLBAR_SELECT_256, ReadoutGreenColor(), 1, IDS_TIP_SELECT_FROM,
                   IDS_TIP_SELECT_THRU)
{
}

bool CToolBarSelect::ReadTimes(CSeq* pSeq, LONGLONG& nStart, LONGLONG& nEnd) const
{
    CTrkEvtSelection* pSelection = SelectionOf(pSeq);
    // Returning false leaves the displays as they are and makes EditTime give up before an editor
    // opens.
    if (!pSelection)
        return false;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    nStart = from.GetTicks();
    nEnd = thru.GetTicks();
    return true;
}

BOOL CToolBarSelect::RunEditor(CSeq* pSeq, int nIndex, LONGLONG, LONGLONG& nNew, int* pEndKey)
{
    CTrkEvtSelection* pSelection = SelectionOf(pSeq);
    if (!pSelection)
        return FALSE;
    // The time is taken from the selection again, not from the tick count passed in, because the
    // editor works on a full CXTime. The result is kept in m_edited for WriteTimes, which receives
    // tick counts only.
    CXTime time;
    if (nIndex == 0)
        pSelection->GetFrom(time);
    else
        pSelection->GetThru(time);
    CPropXTime prop(time, nullptr, nullptr);
    if (!ToolBarEditField(this, IDC_TOOLBAR_START_TIME + static_cast<UINT>(nIndex), &prop,
                          CCellPropEditCtrl::kSpinInside, pEndKey))
        return FALSE;
    m_edited = prop.Get();
    nNew = m_edited.GetTicks();
    return TRUE;
}

void CToolBarSelect::WriteTimes(CSeq* pSeq, LONGLONG nStart, LONGLONG nEnd)
{
    CTrkEvtSelection* pSelection = SelectionOf(pSeq);
    if (!pSelection)
        return;
    // A time the edit changed is the edited one; the other stays as the selection has it.
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    // Comparing ticks finds what the edit changed. From 100 and thru 200 with a new start of 300
    // arrive as 300 and 300, so both differ and both take m_edited; a new start of 150 replaces
    // only the first.
    if (from.GetTicks() != nStart)
        from = m_edited;
    if (thru.GetTicks() != nEnd)
        thru = m_edited;
    pSelection->SelectTracksOfFocusedView();
    pSelection->SelectInTimeRange(from, thru);
    // The project is not null here: the selection above was found through it.
    ProjectOf(pSeq)->NotifySelectionChanged();
}

// The record bar

CToolBarRecord::CToolBarRecord()
    : CTimePairBar(IDR_TOOLBAR_RECORD, IDB_TOOLBAR_RECORD_256, ReadoutAlertColor(), 0, IDS_TIP_PUNCH_IN,
                   IDS_TIP_PUNCH_OUT)
{
    AddUpdateCommandUI(IDC_TOOLBAR_RECORD_MODE, [this](CCmdUI* pCmdUI) { UpdateMode(pCmdUI); });
    AddControlNotify(CBN_SELCHANGE, IDC_TOOLBAR_RECORD_MODE, [this] { ChooseMode(); });
    // Gives the focus back to the main window when the list closes, whether or not the choice
    // changed.
    AddControlNotify(CBN_CLOSEUP, IDC_TOOLBAR_RECORD_MODE, [] { FocusMainWindow(); });
}

CToolBarRecord::~CToolBarRecord() = default;

BOOL CToolBarRecord::CreateControls()
{
    // The base must run first: it inserts its separator at index 0, and the combo's index 4 counts
    // that item.
    if (!CTimePairBar::CreateControls())
        return FALSE;
    constexpr int kComboIndex = 4;
    CRect rcButton(0, 0, GetButtonSize().cx, GetButtonSize().cy);
    // The rectangle keeps the standard button size when the bar has no item at that index.
    if (kComboIndex < GetCount())
        GetItemRect(kComboIndex, &rcButton);
    CRect rc = InsertSeparator(kComboIndex, 5 * rcButton.Width());
    // A drop-down combo box takes its height with the open list included, hence eight lines and
    // not the height of the bar.
    rc.bottom = rc.top + 8 * LineHeight();
    if (!m_modeCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, rc, this, IDC_TOOLBAR_RECORD_MODE))
        return FALSE;
    m_modeCombo.SetFont(&g_fontDialog);
    m_modeCombo.ResetContent();
    // The order must match kSoundOnSound, kOverwrite and kAutoPunch, as the list index is used as
    // the mode. A missing string adds an empty entry, which keeps the later indexes right.
    for (UINT nText : {IDS_RECORD_MODE_SOUND_ON_SOUND, IDS_RECORD_MODE_OVERWRITE, IDS_RECORD_MODE_AUTO_PUNCH}) {
        const std::string* pText = GetResources().FindString(nText);
        m_modeCombo.AddString(pText ? pText->c_str() : "");
    }
    GetToolTips().AddToolFromString(&m_modeCombo, IDS_TIP_RECORD_MODE);
    return TRUE;
}

bool CToolBarRecord::ReadTimes(CSeq* pSeq, LONGLONG& nStart, LONGLONG& nEnd) const
{
    nStart = pSeq->GetPunchInTime();
    nEnd = pSeq->GetPunchOutTime();
    return true;
}

void CToolBarRecord::WriteTimes(CSeq* pSeq, LONGLONG nStart, LONGLONG nEnd)
{
    pSeq->SetPunchInTime(nStart);
    pSeq->SetPunchOutTime(nEnd);
    NotifyRecordOptionsChanged();
}

void CToolBarRecord::UpdateMode(CCmdUI* pCmdUI)
{
    // An open list is left alone, or this update would move the selection back while the user is
    // choosing.
    if (m_modeCombo.GetDroppedState())
        return;
    CSeq* pSeq = GetTransportSeq();
    pCmdUI->Enable(pSeq && !IsAppPlaying());
    int nMode = -1;
    // Auto punch is a separate setting that outranks the record mode in the display; without a
    // song, -1 clears the selection.
    if (pSeq)
        nMode = pSeq->GetAutoPunch() ? kAutoPunch : pSeq->GetRecordMode() != 0 ? kOverwrite : kSoundOnSound;
    if (m_modeCombo.GetCurSel() != nMode)
        m_modeCombo.SetCurSel(nMode);
}

void CToolBarRecord::ChooseMode()
{
    CSeq* pSeq = GetTransportSeq();
    CZentrickDoc* pDoc = ProjectOf(pSeq);
    // A null song gives a null project, so this one test covers both pointers used below.
    if (!pDoc || IsAppPlaying())
        return;
    const int nMode = m_modeCombo.GetCurSel();
    if (nMode == kAutoPunch) {
        SetAutoPunch(pDoc, TRUE);
        // Auto punch is paired with overwrite recording, so leaving it later needs SetAutoPunch as
        // well as a new record mode.
        pSeq->SetRecordMode(kOverwrite);
        NotifyRecordOptionsChanged();
        return;
    }
    pSeq->SetRecordMode(nMode != kSoundOnSound ? kOverwrite : kSoundOnSound);
    pDoc->SetModifiedFlag(TRUE);
    if (pSeq->GetAutoPunch()) {
        SetAutoPunch(pDoc, FALSE);
        NotifyRecordOptionsChanged();
    }
}
