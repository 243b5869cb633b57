/*
 * Records steps into a clip of the dialog's own and keeps its controls, the recorder and the
 * song's now time in agreement. Settings flow from the controls through Reload into tick lengths
 * and on to the recorder; a position set by code goes the other way through WriteBack, which ends
 * in PositionChanged. The recorder's step message leads to OnStep, which commits the step, moves
 * the position and notes the event counts that DeleteLastStep relies on. OnOK hands the clip to
 * the undo list, while OnCancel and failures go through Discard. Recording is ended before the
 * clip is sorted or deleted.
 */
#include "commands/ui/StepRecordDlg.h"

#include <algorithm>
#include <climits>

#include "commands/resources.h"
#include "commands/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoEventActions.h"
#include "engine/StepRecorder.h"
#include "engine/Transport.h"
#include "foundation/ResString.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/SinglePropDlg.h"

namespace {

constexpr int kPatternLimit = 64;
constexpr int kLargestOther = 32767;

// The recorder's step message, posted from the MIDI-input thread, reaches the dialog queued.
void PostStepMessage(void* hWnd, UINT nMessage)
{
    PostMessage(static_cast<HWND>(hWnd), nMessage, 0, 0);
}

// The units per quarter in which "other" lengths are shown. Without a usable time server it falls
// back to the internal resolution, which makes the conversion one to one and keeps AskOther from
// dividing by zero.
int DisplayResolution(CSeq* pSeq)
{
    ITimeServer* pServer = pSeq ? pSeq->GetTimeServer() : nullptr;
    const int nResolution = pServer ? pServer->GetResolution() : 0;
    return nResolution > 0 ? nResolution : CXTime::kTicksPerQuarter;
}

} // namespace

CStepRecordDlg::CStepRecordDlg(CBaseDocument* pDoc, CWnd* pParent)
    : CGenDialog(IDD_STEP_RECORD, pParent), m_pDoc(pDoc)
{
    CSeq* pSeq = pDoc->GetSeq();
    SetContextSeq(pSeq);
    m_nTrack = pDoc->GetCurrentItem();
    // Widened before the multiplication, since a late tick position times kUTicksPerTick may not
    // fit an int.
    m_position.Set(static_cast<LONGLONG>(pSeq->GetNowTicks()) * CXTime::kUTicksPerTick);
    m_nLastPosition = pSeq->GetNowTicks();
    AddProperty(IDC_STEP_FIRST, &m_step);
    AddProperty(IDC_STEP_DURATION_FIRST, &m_duration);
    AddProperty(IDC_STEP_DOTTED, &m_dotted);
    AddProperty(IDC_STEP_AUTO_ADVANCE, &m_autoAdvance);
    AddProperty(IDC_STEP_POSITION, &m_position);
}

// OnOK and OnCancel clear m_bRecording, so this ends the recording only when the dialog goes away
// without either of them.
CStepRecordDlg::~CStepRecordDlg()
{
    if (m_bRecording)
        CTransport::EndStepRecording();
}

INT_PTR CStepRecordDlg::Run()
{
    CSeq* pSeq = m_pDoc->GetSeq();
    // PositionChanged moves the song's now time while the dialog runs, so it is saved here and put
    // back whatever the result.
    const int nNow = pSeq->GetNowTicks();
    const INT_PTR nResult = DoModal();
    pSeq->SetNowTicks(nNow);
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(nNow));
    if (nResult == IDOK)
        m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(m_nTrack));
    return nResult;
}

BOOL CStepRecordDlg::StartRecording()
{
    CSeq* pSeq = m_pDoc->GetSeq();
    // Asked before FindOrCreateClipAt, which may make the track; afterwards a new track could not
    // be told from an old one, and Discard would not know whether to remove it.
    const BOOL bTrackExisted = pSeq->GetTrack(m_nTrack) != nullptr;
    BOOL bCreated = FALSE;
    CStream* pStream = FindOrCreateClipAt(pSeq, m_nTrack, 0, FALSE, TRUE, &bCreated);
    if (pStream && bCreated) {
        m_pClip = pStream;
        m_bTrackCreated = !bTrackExisted;
    } else if (pStream) {
        // Recording always goes into a clip of its own.
        m_pClip = CStream::Create(pStream->GetTrack(), 0, TRUE);
    }
    // Set before the recorder starts, so that its first step already has a way to reach the
    // dialog.
    SetStepWindowPoster(&PostStepMessage);
    if (m_pClip && CTransport::BeginStepRecording(m_pClip, GetSafeHwnd())) {
        m_bRecording = TRUE;
        return TRUE;
    }
    Discard();
    return FALSE;
}

BOOL CStepRecordDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    CSeq* pSeq = m_pDoc->GetSeq();
    CString strTrack;
    // Tracks count from 0 but are shown from 1: track 0 appears as "1 - " and its name.
    strTrack.Format("%d - ", m_nTrack + 1);
    if (CTrack* pTrack = pSeq->GetTrack(m_nTrack))
        strTrack += pTrack->GetName();
    SetDlgItemText(IDC_STEP_TRACK, strTrack);
    if (!StartRecording()) {
        AfxMessageBox(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY), MB_OK);
        // StartRecording has already discarded what it made, so only the dialog itself is left to
        // end.
        EndDialog(IDCANCEL);
        return FALSE;
    }
    if (CWnd* pPattern = GetDlgItem(IDC_STEP_PATTERN)) {
        pPattern->SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT))));
        pPattern->SendMessage(EM_LIMITTEXT, kPatternLimit);
    }
    EnableDotted();
    GetDlgItem(IDC_STEP_DELETE)->EnableWindow(FALSE);
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    // Until a step is recorded Enter closes the dialog; OnStep then passes the default button to
    // OK.
    GetDlgItem(IDOK)->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SetDlgItemText(IDCANCEL, LoadResString(nullptr, IDS_GROOVE_CLOSE));
    GetDlgItem(IDCANCEL)->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SetDefID(IDCANCEL);
    ShowOtherValues();
    Reload();
    UpdateScrollBar();
    return bResult;
}

void CStepRecordDlg::ShowOtherValues()
{
    const int nResolution = DisplayResolution(m_pDoc->GetSeq());
    CString strValue;
    // Multiplied before dividing, so that the integer division loses as little as possible. At a
    // display resolution of 480 a length of one quarter shows as 480.
    strValue.Format("%d", m_nOtherStep * nResolution / CXTime::kTicksPerQuarter);
    SetDlgItemText(IDC_STEP_OTHER_VALUE, strValue);
    strValue.Format("%d", m_nOtherDuration * nResolution / CXTime::kTicksPerQuarter);
    SetDlgItemText(IDC_STEP_DURATION_OTHER_VALUE, strValue);
}

void CStepRecordDlg::Reload()
{
    // The flag makes OnCommand ignore change and focus notices that the transfer itself may raise,
    // which would otherwise lead back here.
    m_bUpdating = TRUE;
    UpdateData(TRUE);
    m_bUpdating = FALSE;
    m_nStepTicks = StepLengthTicks(m_step.Get(), m_nOtherStep, m_dotted.Get() != FALSE);
    // The step length has to be worked out first, since a duration equal to the step takes it from
    // m_nStepTicks.
    m_nDurationTicks = StepDurationTicks(m_duration.Get(), m_nOtherDuration, m_nStepTicks, m_dotted.Get() != FALSE);
    SetRecorderParams();
}

// The step goes as 0 while auto advance is off, in line with OnStep, which then leaves the
// position alone.
void CStepRecordDlg::SetRecorderParams()
{
    // The duration goes whole: an "other" duration above 65535 ticks is not cut.
    CTransport::UpdateStepRecording(m_position.GetTicks(), m_nDurationTicks, 0, m_autoAdvance.Get() ? m_nStepTicks : 0);
}

// The controls must be written before PositionChanged, because that calls Reload, which reads them
// back; otherwise the old position on screen would overwrite the new one.
void CStepRecordDlg::WriteBack()
{
    m_bUpdating = TRUE;
    UpdateData(FALSE);
    m_bUpdating = FALSE;
    PositionChanged();
}

void CStepRecordDlg::PositionChanged()
{
    Reload();
    const int nPosition = m_position.GetTicks();
    CSeq* pSeq = m_pDoc->GetSeq();
    pSeq->SetNowTicks(nPosition);
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(nPosition));
    UpdateScrollBar();
    // Once set, the flag stays set: events are then no longer sure to be in time order, and OnOK
    // sorts them.
    if (nPosition < m_nLastPosition)
        m_bMovedBack = TRUE;
    m_nLastPosition = nPosition;
    // After a move the last step can no longer be deleted: equal counts leave nothing to remove.
    // OnStep and DeleteLastStep set the counts and the button again when they move the position
    // themselves.
    m_nCountBefore = m_nCountAfter;
    GetDlgItem(IDC_STEP_DELETE)->EnableWindow(FALSE);
}

void CStepRecordDlg::EnableDotted()
{
    const BOOL bOther = m_step.Get() == kOther || m_duration.Get() == kOther;
    GetDlgItem(IDC_STEP_DOTTED)->EnableWindow(!bOther);
}

void CStepRecordDlg::UpdateScrollBar()
{
    auto* pBar = dynamic_cast<CScrollBar*>(GetDlgItem(IDC_STEP_SCROLL));
    CSeq* pSeq = m_pDoc->GetSeq();
    const CMeterMap* pMeters = pSeq->GetMeterMap();
    if (!pBar || !pMeters)
        return;
    const int nPositionMeasure = pMeters->MeasureAtTick(m_position.GetTicks());
    // Covers the last event and the position, and at least two measures. With the last event in
    // measure 10 and the position in measure 3, the range is 1 to 11 and the thumb stands at 3.
    int nLast = std::max({2, pMeters->MeasureAtTick(pSeq->GetLastEventTick()), nPositionMeasure});
    // Caps the range end, nLast + 1, at 32767, the largest signed 16-bit value. A position beyond
    // that keeps the thumb at 32766.
    if (nLast > 32765)
        nLast = 32766;
    pBar->SetScrollRange(1, nLast + 1);
    pBar->SetScrollPos(std::clamp(nPositionMeasure, 1, nLast));
}

// Also called by PreTranslateMessage with a null scroll bar, so the last two parameters are left
// unnamed and unused.
void CStepRecordDlg::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    const CMeterMap* pMeters = pSeq->GetMeterMap();
    int nPosition = m_position.GetTicks();
    switch (nSBCode) {
    case SB_LINELEFT:
        // A step that would pass the start is not taken: with a step of 960, position 500 stays at
        // 500.
        if (nPosition >= m_nStepTicks)
            nPosition -= m_nStepTicks;
        break;
    case SB_LINERIGHT:
        // Compared this way round because the sum itself could overflow.
        if (nPosition <= INT_MAX - m_nStepTicks)
            nPosition += m_nStepTicks;
        break;
    case SB_PAGELEFT:
        nPosition = pMeters ? pMeters->PrevMeasureStart(nPosition) : nPosition;
        break;
    case SB_PAGERIGHT:
        nPosition = pMeters ? pMeters->NextMeasureStart(nPosition) : nPosition;
        break;
    case SB_LEFT:
        nPosition = 0;
        break;
    case SB_RIGHT:
        nPosition = pSeq->GetLastEventTick();
        break;
    default:
        // Other codes, such as those for dragging the thumb, leave the position as it is.
        return;
    }
    m_position.Set(static_cast<LONGLONG>(std::max(nPosition, 0)) * CXTime::kUTicksPerTick);
    WriteBack();
}

// Callers that follow the pattern update m_nPatternIndex first, since the step selected at the end
// is the one at that index.
void CStepRecordDlg::MoveTo(int nTicks)
{
    m_position.Set(static_cast<LONGLONG>(nTicks) * CXTime::kUTicksPerTick);
    WriteBack();
    SelectPatternStep();
}

BOOL CStepRecordDlg::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl with Page Up, Page Down, Home and End moves the position as the scroll bar does.
    if (pMsg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0) {
        // UINT_MAX stands for no match, because 0 is itself a scroll code, SB_LINELEFT.
        UINT nCode = UINT_MAX;
        switch (pMsg->wParam) {
        case VK_PRIOR: nCode = SB_PAGELEFT; break;
        case VK_NEXT: nCode = SB_PAGERIGHT; break;
        case VK_HOME: nCode = SB_LEFT; break;
        case VK_END: nCode = SB_RIGHT; break;
        default: break;
        }
        if (nCode != UINT_MAX) {
            OnHScroll(nCode, 0, nullptr);
            return TRUE;
        }
    }
    // A right click in the pattern toggles the step under it between a beat and a rest.
    CWnd* pPattern = GetDlgItem(IDC_STEP_PATTERN);
    if (pPattern && pMsg->hwnd == pPattern->GetSafeHwnd() &&
        (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONDBLCLK)) {
        // A left click is played at the same point so that the edit control places its caret
        // there, and GetSel then gives the character's index.
        pPattern->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, pMsg->lParam);
        pPattern->SendMessage(WM_LBUTTONUP, 0, pMsg->lParam);
        int nStart = 0;
        int nEnd = 0;
        static_cast<CEdit*>(pPattern)->GetSel(nStart, nEnd);
        // In "x.x" a click on the second character gives "xxx", and a click past the end appends a
        // beat, giving "x.xx".
        if (static_cast<size_t>(nStart) < m_strPattern.size())
            m_strPattern[nStart] = m_strPattern[nStart] == '.' ? 'x' : '.';
        else
            m_strPattern += 'x';
        pPattern->SetWindowText(m_strPattern.c_str());
        static_cast<CEdit*>(pPattern)->SetSel(nStart, nStart);
        return TRUE;
    }
    return CGenDialog::PreTranslateMessage(pMsg);
}

LRESULT CStepRecordDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CStepRecorder::kStepMessage) {
        OnStep();
        return 0;
    }
    return CGenDialog::WindowProc(message, wParam, lParam);
}

void CStepRecordDlg::OnStep()
{
    // A step message may still be in the queue when recording has ended.
    if (!m_bRecording)
        return;
    CTransport::CommitStepRecording();
    // The first step makes OK available and the default button, and the other button now reads as
    // a cancel.
    if (!m_bStepped) {
        m_bStepped = TRUE;
        GetDlgItem(IDOK)->EnableWindow(TRUE);
        GetDlgItem(IDCANCEL)->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        GetDlgItem(IDOK)->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        SetDefID(IDOK);
        SetDlgItemText(IDCANCEL, LoadResString(nullptr, IDS_STEP_CANCEL));
    }
    // Taken before MoveTo, whose PositionChanged rewrites m_nCountBefore. With 4 events in the
    // clip and a chord of 3 played, the counts become 4 and 7, so Delete removes 3 events from
    // index 4 on.
    const int nCountBefore = m_nCountAfter;
    if (m_autoAdvance.Get()) {
        int nPosition = m_position.GetTicks();
        AdvanceStep(m_strPattern, m_nPatternIndex, nPosition, m_nStepTicks);
        MoveTo(nPosition);
        m_nCountBefore = nCountBefore;
    }
    // Relies on the radio buttons' ids following IDC_STEP_FIRST in the order of ETimeValue.
    if (CWnd* pRadio = GetDlgItem(IDC_STEP_FIRST + m_step.Get()))
        pRadio->SetFocus();
    m_nCountAfter = m_pClip->GetEventCount();
    // Must come after MoveTo, which disables the button through PositionChanged.
    GetDlgItem(IDC_STEP_DELETE)->EnableWindow(TRUE);
}

// Removes the events from m_nCountBefore to the end of the clip, then takes the position and the
// pattern back when auto advance is on. This counts on new events being added at the end, so the
// clip must not be sorted while recording goes on.
void CStepRecordDlg::DeleteLastStep()
{
    CTransport::CommitStepRecording();
    const int nCount = m_pClip->GetEventCount();
    if (m_nCountBefore < nCount) {
        // The engine is paused only while the events are taken out; the guard ends with this
        // block, before the views are told.
        CPauseEngine guard(m_pDoc->GetSeq());
        m_pClip->RemoveEvents(m_nCountBefore, nCount - m_nCountBefore);
    }
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(m_nTrack));
    // Done before MoveTo, so that PositionChanged copies the lowered count and not the one from
    // before the removal.
    m_nCountAfter = m_nCountBefore;
    CWnd* pDelete = GetDlgItem(IDC_STEP_DELETE);
    // The focus moves off the button before it is disabled, as a disabled control that holds the
    // focus would take no more keys.
    if (CWnd::GetFocus() == pDelete)
        if (CWnd* pRadio = GetDlgItem(IDC_STEP_FIRST + m_step.Get()))
            pRadio->SetFocus();
    if (m_autoAdvance.Get()) {
        int nPosition = m_position.GetTicks();
        StepBack(m_strPattern, m_nPatternIndex, nPosition, m_nStepTicks);
        MoveTo(nPosition);
    }
    pDelete->EnableWindow(FALSE);
}

// Moves by exactly one step and leaves the pattern index alone, unlike the automatic advance.
// Reload comes first so that the position and step now in the controls are used. Near INT_MAX the
// position stays put instead of overflowing.
void CStepRecordDlg::AdvanceByHand()
{
    if (CWnd* pRadio = GetDlgItem(IDC_STEP_FIRST + m_step.Get()))
        pRadio->SetFocus();
    Reload();
    MoveTo(m_position.GetTicks() <= INT_MAX - m_nStepTicks ? m_position.GetTicks() + m_nStepTicks
                                                           : m_position.GetTicks());
}

void CStepRecordDlg::SelectPatternStep()
{
    if (auto* pPattern = static_cast<CEdit*>(GetDlgItem(IDC_STEP_PATTERN)); pPattern && !m_strPattern.empty())
        pPattern->SetSel(m_nPatternIndex, m_nPatternIndex + 1);
}

void CStepRecordDlg::OnPatternChanged()
{
    auto* pPattern = static_cast<CEdit*>(GetDlgItem(IDC_STEP_PATTERN));
    CString strText;
    pPattern->GetWindowText(strText);
    const std::string strTyped = strText.c_str();
    m_strPattern = NormaliseStepPattern(strTyped);
    // An index of 5 in a pattern cut down to 4 characters starts again at 0; an empty pattern also
    // gives 0.
    if (m_nPatternIndex >= static_cast<int>(m_strPattern.size()))
        m_nPatternIndex = 0;
    // The text is replaced only when normalising changed it, with the flag set so that the
    // resulting change notice does not come back here, and the selection is put back afterwards.
    if (m_strPattern != strTyped) {
        int nStart = 0;
        int nEnd = 0;
        pPattern->GetSel(nStart, nEnd);
        m_bUpdating = TRUE;
        pPattern->SetWindowText(m_strPattern.c_str());
        m_bUpdating = FALSE;
        pPattern->SetSel(nStart, nEnd);
    }
}

BOOL CStepRecordDlg::AskOther(BOOL bStep)
{
    const int nResolution = DisplayResolution(m_pDoc->GetSeq());
    // A reference, so the chosen length is stored straight into its field, and only after OK.
    int& nTicks = bStep ? m_nOtherStep : m_nOtherDuration;
    // The question is put in display units; a step must be at least 1, while a duration may be 0.
    CPropInt value(nTicks * nResolution / CXTime::kTicksPerQuarter, bStep ? 1 : 0, kLargestOther);
    const UINT nLabel = bStep ? IDS_STEP_SIZE : IDS_STEP_DURATION;
    CSinglePropDlg dlg(&value, nLabel, nLabel, bStep ? 518 : 519, this);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The reverse of ShowOtherValues, rounded down. At a resolution of 480 an entry of 240 is
    // stored as half of kTicksPerQuarter.
    nTicks = value.Get() * CXTime::kTicksPerQuarter / nResolution;
    ShowOtherValues();
    return TRUE;
}

BOOL CStepRecordDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nCode == EN_CHANGE && nId == IDC_STEP_PATTERN && !m_bUpdating) {
        OnPatternChanged();
        return TRUE;
    }
    // Leaving the pattern box rewinds the pattern to its first step.
    if (nCode == EN_KILLFOCUS && nId == IDC_STEP_PATTERN) {
        m_nPatternIndex = 0;
        return TRUE;
    }
    // A typed position counts only when the focus leaves the field, so half-typed values do not
    // move the song's now time.
    if (nCode == EN_KILLFOCUS && nId == IDC_STEP_POSITION && !m_bUpdating) {
        PositionChanged();
        return TRUE;
    }
    if (nCode != BN_CLICKED)
        return CGenDialog::OnCommand(wParam, lParam);
    if (nId >= IDC_STEP_FIRST && nId <= IDC_STEP_OTHER) {
        const BOOL bResult = CGenDialog::OnCommand(wParam, lParam);
        // A new step value starts undotted. The box is cleared before Reload, which takes the
        // dotted setting from the control.
        CheckDlgButton(IDC_STEP_DOTTED, BST_UNCHECKED);
        Reload();
        EnableDotted();
        return bResult;
    }
    if ((nId >= IDC_STEP_DURATION_FIRST && nId <= IDC_STEP_DURATION_OTHER) || nId == IDC_STEP_SAME_AS_STEP) {
        const BOOL bResult = CGenDialog::OnCommand(wParam, lParam);
        Reload();
        // The duration is known only after the first Reload. If it is "other", the dot is cleared
        // and a second Reload works out the lengths without it.
        if (m_duration.Get() == kOther) {
            CheckDlgButton(IDC_STEP_DOTTED, BST_UNCHECKED);
            Reload();
        }
        EnableDotted();
        return bResult;
    }
    switch (nId) {
    case IDC_STEP_OTHER_BUTTON:
    case IDC_STEP_DURATION_OTHER_BUTTON: {
        const bool bStep = nId == IDC_STEP_OTHER_BUTTON;
        const int nRadio = bStep ? IDC_STEP_OTHER : IDC_STEP_DURATION_OTHER;
        CheckRadioButton(bStep ? IDC_STEP_FIRST : IDC_STEP_DURATION_FIRST,
                         bStep ? IDC_STEP_OTHER : IDC_STEP_SAME_AS_STEP, nRadio);
        // CheckRadioButton sends no click notice, so one is passed on by hand to run the same
        // steps as a real click. If the question is then cancelled, the "other" choice stays with
        // its former length.
        OnCommand(MAKEWPARAM(nRadio, BN_CLICKED), 0);
        if (AskOther(bStep))
            Reload();
        return TRUE;
    }
    case IDC_STEP_DOTTED:
    case IDC_STEP_AUTO_ADVANCE:
        Reload();
        return TRUE;
    case IDC_STEP_DELETE:
        DeleteLastStep();
        return TRUE;
    case IDC_STEP_ADVANCE:
        AdvanceByHand();
        return TRUE;
    default:
        return CGenDialog::OnCommand(wParam, lParam);
    }
}

void CStepRecordDlg::OnOK()
{
    if (m_bRecording) {
        CTransport::EndStepRecording();
        m_bRecording = FALSE;
    }
    if (m_pClip->GetEventCount() > 0) {
        // Events lie in the order they were played, so a position that went back may have left
        // later times before earlier ones.
        if (m_bMovedBack)
            m_pClip->SortEvents();
        auto* pAction = new CUndoStepRecording(m_pClip, m_bTrackCreated);
        if (!pAction->Perform() || !AddPerformedAction(m_pDoc, pAction)) {
            // If the undo step cannot be made or added, the recording is thrown away, though the
            // dialog still ends with IDOK.
            Discard();
            AfxMessageBox(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY), MB_OK);
        }
    } else {
        // Reached when every recorded step was deleted again, since OK is disabled until the first
        // step.
        CPauseEngine guard(m_pDoc->GetSeq());
        CStream::Delete(m_pClip);
    }
    // From here on the dialog no longer holds the clip, so a later Discard would not delete it.
    m_pClip = nullptr;
    EndDialog(IDOK);
}

void CStepRecordDlg::OnCancel()
{
    if (m_bRecording) {
        CTransport::EndStepRecording();
        m_bRecording = FALSE;
    }
    Discard();
    EndDialog(IDCANCEL);
}

// Copes with a clip that was never made, as after a failed StartRecording, and clears its marks so
// that a second call deletes nothing twice.
void CStepRecordDlg::Discard()
{
    CSeq* pSeq = m_pDoc->GetSeq();
    if (m_pClip) {
        // The views are told while the clip still exists, because the hint carries its pointer.
        m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintStreamRemoved, m_pClip);
        CPauseEngine guard(pSeq);
        CStream::Delete(m_pClip);
        m_pClip = nullptr;
    }
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(m_nTrack));
    if (m_bTrackCreated) {
        if (CTrack* pTrack = pSeq->GetTrack(m_nTrack)) {
            // The track goes after its clip, and again the views hear of it before it is deleted.
            m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(m_nTrack));
            CPauseEngine guard(pSeq);
            CTrack::Delete(pTrack);
        }
        m_bTrackCreated = FALSE;
    }
}
