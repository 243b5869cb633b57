/*
 * Shows the now time, tempo, count-in, clock source and markers of the transport's song on four
 * tool bars, and carries edits made there back into the song. Each bar builds its fields in
 * CreateControls and refreshes them from command updates, which look the song up anew and do
 * without one. Clicks on a field run an editor that returns the accepted value, while the slider
 * and the marker list move the now time directly. Only the tempo bar keeps state through an edit,
 * because its value is applied while the editor is still open.
 */
#include "shell/ui/NowToolBars.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <string>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "editing/UndoTimeActions.h"
#include "foundation/ResString.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/TimeServer.h"
#include "platform/base/Clock.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/MarkerText.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ReadoutColors.h"
#include "uikit/ui/ToolBarButtonMenu.h"

namespace {

// The tempo limits and steps hold for edits only; UpdateTempo formats with the full int range.
constexpr int kMinTempo = 800;
constexpr int kMaxTempo = 25000;
constexpr int kTempoSmallStep = 100;
constexpr int kTempoLargeStep = 1000;
constexpr int kMaxCountIn = 99;
// "None" comes first, so an item's index is one more than the stored pitch: "None" is item 0 for
// -1, "A" item 1 for 0, "G#" item 12 for 11.
constexpr int kPitchCount = 13;
const char* const kPitchNames[kPitchCount] = {"None", "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};

} // namespace

// The position bar

CToolBarNow::CToolBarNow() : CDisplayToolBar(IDR_TOOLBAR_NOW, IDB_TOOLBAR_NOW_256, ReadoutGreenColor())
{
    for (UINT nID : {IDC_TOOLBAR_NOW_MBT, IDC_TOOLBAR_NOW_HMSF}) {
        AddCommand(nID, [this, nID] { EditNowTimeField(this, nID, nID == IDC_TOOLBAR_NOW_HMSF); });
        // Only the measure display's update calls ShowNowTime, which fills both displays and the
        // slider; doing it for the second field too would repeat the work.
        AddUpdateCommandUI(nID, [this, nID](CCmdUI* pCmdUI) {
            CSeq* pSeq = GetTransportSeq();
            pCmdUI->Enable(pSeq != nullptr);
            if (pSeq && nID == IDC_TOOLBAR_NOW_MBT)
                ShowNowTime(pSeq->GetNowTicks(), pSeq);
        });
    }
    AddUpdateCommandUI(IDC_TOOLBAR_NOW_SLIDER, [this](CCmdUI* pCmdUI) { UpdateSlider(pCmdUI); });
}

CToolBarNow::~CToolBarNow() = default;

BOOL CToolBarNow::CreateControls()
{
    const int w = AveCharWidth();
    const int cxMbt = TimeFieldWidth(ByLanguage(14, 16) * w, kWidestMbt, &g_fontBold);
    // Both displays share one separator, split at cxMbt: the first takes the left part and the
    // second starts where it ends.
    const CRect rc = InsertSeparator(0, cxMbt + TimeFieldWidth(ByLanguage(11, 13) * w, kWidestHmsf));
    CRect rcMbt = rc;
    rcMbt.right = rc.left + cxMbt;
    CRect rcHmsf = rc;
    rcHmsf.left = rcMbt.right;
    if (!AddDisplay(IDC_TOOLBAR_NOW_MBT, rcMbt, "", IDS_TIP_NOW_MBT, &g_fontBold)
        || !AddDisplay(IDC_TOOLBAR_NOW_HMSF, rcHmsf, "", IDS_TIP_NOW_HMSF))
        return FALSE;
    // The slider's separator goes in at index 3, or at the end when the bar has fewer items.
    const CRect rcSlider = InsertSeparator(std::min(3, GetCount()), 16 * w);
    if (!m_slider.Create(WS_CHILD | WS_VISIBLE, rcSlider, this, IDC_TOOLBAR_NOW_SLIDER))
        return FALSE;
    m_slider.SetLineSize(1);
    m_slider.SetPageSize(1);
    GetToolTips().AddToolFromString(&m_slider, IDS_TIP_NOW_SLIDER);
    return TRUE;
}

void CToolBarNow::ShowNowTime(int nTicks, CSeq* pSeq)
{
    CString text;
    CPropMBT(nTicks, 0, INT_MAX).Format(text, pSeq);
    if (CFakeEdit* pDisplay = GetDisplay(IDC_TOOLBAR_NOW_MBT))
        pDisplay->SetWindowText(text);
    CPropHMSF(nTicks, 0, INT_MAX).Format(text, pSeq);
    if (CFakeEdit* pDisplay = GetDisplay(IDC_TOOLBAR_NOW_HMSF))
        pDisplay->SetWindowText(text);
    // The slider's range is only as fresh as the last UpdateSlider, so a measure beyond it is held
    // at the present maximum. The handle check lets the time be shown before the slider exists.
    if (m_slider.m_hWnd)
        SetSliderPos(std::min(m_slider.GetRangeMax(), pSeq->GetMeterMap()->MeasureAtTick(nTicks)));
}

void CToolBarNow::SetSliderPos(int nMeasure)
{
    // Setting the position only when it differs spares the slider needless work, as this runs over
    // and over during playback.
    if (m_slider.GetPos() != nMeasure)
        m_slider.SetPos(nMeasure);
}

void CToolBarNow::UpdateSlider(CCmdUI* pCmdUI)
{
    CSeq* pSeq = GetTransportSeq();
    // Enabling comes before the time check below, so the slider follows the start and stop of
    // playback without waiting for a refresh.
    pCmdUI->Enable(pSeq && !IsAppPlaying());
    if (!pSeq) {
        ClearNowSlider(m_slider);
        return;
    }
    // Finding the last event scans the song, so the refresh waits between runs.
    const DWORD dwNow = GetTickCount();
    // The flag lets the first refresh through whatever the clock reads. The unsigned difference
    // survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms, which still waits.
    if (m_bSliderRefreshed && dwNow - m_dwLastSliderRefresh < kSliderRefreshMs)
        return;
    m_bSliderRefreshed = true;
    m_dwLastSliderRefresh = dwNow;
    // The range is set before the position, so the position is measured against the song's present
    // last measure.
    const int nLast = SetNowSliderRange(m_slider, pSeq);
    SetSliderPos(std::min(nLast, pSeq->GetMeterMap()->MeasureAtTick(pSeq->GetNowTicks())));
}

void CToolBarNow::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // While the song plays the slider only follows it, so a scroll then moves nothing; the base
    // class gets the message either way.
    if (CSeq* pSeq = GetTransportSeq(); pSeq && !IsAppPlaying())
        ScrollNowTime(pSeq, nSBCode, m_slider.GetPos());
    CDisplayToolBar::OnHScroll(nSBCode, nPos, pScrollBar);
}

// The tempo bar

CToolBarTempo::CToolBarTempo() : CDisplayToolBar(IDR_TOOLBAR_TEMPO, IDB_TOOLBAR_TEMPO_256, ReadoutGreenColor())
{
    AddCommand(IDC_TOOLBAR_TEMPO, [this] { EditTempo(); });
    AddUpdateCommandUI(IDC_TOOLBAR_TEMPO, [this](CCmdUI* pCmdUI) { UpdateTempo(pCmdUI); });
}

CToolBarTempo::~CToolBarTempo() = default;

BOOL CToolBarTempo::CreateControls()
{
    const CRect rc = InsertSeparator(0, ByLanguage(10, 12) * AveCharWidth());
    return AddDisplay(IDC_TOOLBAR_TEMPO, rc, "", IDS_TIP_TEMPO) != nullptr;
}

void CToolBarTempo::UpdateTempo(CCmdUI* pCmdUI)
{
    CSeq* pSeq = GetTransportSeq();
    pCmdUI->Enable(pSeq != nullptr);
    CTempoMap* pMap = pSeq ? pSeq->GetTempoMap() : nullptr;
    // An empty map is turned away here, because the clamp below would otherwise read entry 0 of
    // nothing.
    if (!pMap || pMap->GetCount() == 0)
        return;
    // A negative index, for a now time with no entry at or before it, falls back to the first
    // entry.
    const int nTempo = pMap->GetEntry(std::max(0, pMap->IndexAtTick(pSeq->GetNowTicks()))).nTempo;
    if (nTempo == m_nShownTempo)
        return;
    m_nShownTempo = nTempo;
    CString text;
    CPropIntFix100(nTempo, INT_MIN, INT_MAX, 1, 1).Format(text, pSeq);
    if (CFakeEdit* pDisplay = GetDisplay(IDC_TOOLBAR_TEMPO))
        pDisplay->SetWindowText(text);
}

// Runs the tempo editor on the entry in force at the now time. The song, tick, index and entry are
// fixed at the start, so every value of the edit changes the same entry even if the now time moves
// on meanwhile. OnVScroll applies stepped values while ToolBarEditField is running; a typed value
// is applied after it returns.
void CToolBarTempo::EditTempo()
{
    CSeq* pSeq = GetTransportSeq();
    CTempoMap* pMap = pSeq ? pSeq->GetTempoMap() : nullptr;
    if (!pMap || pMap->GetCount() == 0 || IsAppRecording())
        return;
    m_pEditSeq = pSeq;
    m_nEditTick = pSeq->GetNowTicks();
    m_nEditIndex = std::max(0, pMap->IndexAtTick(m_nEditTick));
    m_editEntry = pMap->GetEntry(m_nEditIndex);
    m_nApplied = m_editEntry.nTempo;
    m_pFiled = nullptr;
    CPropIntFix100 tempo(m_editEntry.nTempo, kMinTempo, kMaxTempo, kTempoSmallStep, kTempoLargeStep);
    // The callback hands over the editor before the edit runs and asks it to report its steps,
    // which arrive in OnVScroll. Without the pointer, OnVScroll would ignore them.
    const BOOL bAccepted = ToolBarEditField(this, IDC_TOOLBAR_TEMPO, &tempo, CCellPropEditCtrl::kSpinInside, nullptr,
                                            [this](CToolBarEditCtrl& edit) {
                                                m_pEditor = &edit;
                                                edit.NotifySteps();
                                            });
    // Cleared as soon as the edit ends, so that a later scroll message does not reach for an
    // editor that is no longer running.
    m_pEditor = nullptr;
    // A value that stepping has already applied is not applied again; what remains is text typed
    // since the last step.
    if (bAccepted && tempo.Get() != m_nApplied)
        Apply(tempo.Get());
    m_pEditSeq = nullptr;
    m_pFiled = nullptr;
}

void CToolBarTempo::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pEditor && m_pEditor->m_hWnd && !IsAppRecording()) {
        // The editor's text as the property would read it, leaving the property alone.
        CString text;
        m_pEditor->GetWindowText(text);
        // The scratch property starts from the value last applied and has the editor's own limits.
        // Text that does not parse, or that gives the same value, changes nothing.
        CPropIntFix100 parsed(m_nApplied, kMinTempo, kMaxTempo, kTempoSmallStep, kTempoLargeStep);
        if (parsed.Parse(text, m_pEditSeq) && parsed.Get() != m_nApplied)
            Apply(parsed.Get());
    }
    CDisplayToolBar::OnVScroll(nSBCode, nPos, pScrollBar);
}

// Replaces the edit's previous undo step rather than adding to it. From 12000, a step to 12100
// files one action; the next to 12200 first undoes that one, back to 12000, then files 12000 to
// 12200, so a single undo returns 12000.
void CToolBarTempo::Apply(int nTempo)
{
    CBaseDocument* pDoc = m_pEditSeq ? FindDocumentOfSeq(m_pEditSeq) : nullptr;
    if (!pDoc)
        return;
    m_nApplied = nTempo;
    CUndoList& undo = pDoc->GetUndoList();
    // The step an earlier value of this edit filed goes, so the edit stays one step that
    // returns the tempo from before it.
    if (m_pFiled && undo.GetCursor() > 0 && undo.GetAt(undo.GetCursor() - 1) == m_pFiled)
        undo.Undo();
    // Forgotten before the new action is tried, so a failure below leaves no pointer to a step
    // already undone.
    m_pFiled = nullptr;
    // Starts from the entry as it was when the edit began, so only its tempo differs.
    CTempoEntry entry = m_editEntry;
    entry.nTempo = nTempo;
    auto pAction = std::make_unique<CModifyTempo>(m_pEditSeq, m_nEditIndex, entry);
    // The action belongs to this method until Add succeeds; it is then released to the undo list,
    // and m_pFiled only observes it. On failure the unique_ptr deletes it.
    if (!pAction->Perform(nullptr) || !undo.Add(pAction.get()))
        return;
    m_pFiled = pAction.release();
    // The hint's pointer argument carries the tick as a number, not an address; a view handling
    // this hint must cast it back and not dereference it.
    pDoc->NotifyViews(nullptr, CBaseDocument::kHintTempoMap, reinterpret_cast<void*>(static_cast<intptr_t>(m_nEditTick)));
}

// The metronome bar

namespace {

// The clock menu's commands by clock source (CSeq::GetClock).
constexpr UINT kClockCommands[] = {ID_CLOCK_INTERNAL, ID_CLOCK_MIDI, ID_CLOCK_SMPTE, ID_CLOCK_AUDIO, ID_CLOCK_QARVEX};

// Clock source nClock as the clock menu names it; the hardware mixer's, which the menu leaves
// out, by its command's tip.
CString ClockSourceName(int nClock)
{
    // The table is indexed by clock source, so its order must match the values GetClock returns; a
    // value outside it gives an empty name.
    if (nClock < 0 || nClock >= static_cast<int>(std::size(kClockCommands)))
        return {};
    const UINT nCommand = kClockCommands[nClock];
    CMenu menu;
    CString strName;
    if (menu.LoadMenu(IDR_CLOCK_MENU) && menu.GetSubMenu(0)->GetMenuString(nCommand, strName, MF_BYCOMMAND) > 0)
        return strName;
    // The text after the line break is the tip: "Prompt\nTip" gives "Tip". With no break, find
    // returns npos and adding 1 wraps to 0, so the whole text is used.
    const std::string strText = LoadResString(nullptr, nCommand);
    return strText.substr(strText.find('\n') + 1).c_str();
}

} // namespace

CToolBarMetronome::CToolBarMetronome()
    : CDisplayToolBar(IDR_TOOLBAR_METRONOME, IDB_TOOLBAR_METRONOME_256, ReadoutGreenColor())
{
    // Its menu's items follow the project's rules; without a project there is nothing to set.
    AddUpdateCommandUI(ID_CLOCK_SOURCE_BUTTON,
                       [](CCmdUI* pCmdUI) { pCmdUI->Enable(GetActiveProjectDoc() != nullptr); });
    AddCommand(IDC_TOOLBAR_COUNT_IN, [this] { EditCountIn(); });
    AddUpdateCommandUI(IDC_TOOLBAR_COUNT_IN, [this](CCmdUI* pCmdUI) {
        CSeq* pSeq = GetTransportSeq();
        // The count-in can be edited only while stopped, but its value is still shown during
        // playback.
        pCmdUI->Enable(pSeq && !IsAppPlaying());
        if (!pSeq)
            return;
        CString text;
        CPropInt(pSeq->GetMetronome().nCountIn, INT_MIN, INT_MAX).Format(text, pSeq);
        if (CFakeEdit* pDisplay = GetDisplay(IDC_TOOLBAR_COUNT_IN))
            pDisplay->SetWindowText(text);
    });
}

BOOL CToolBarMetronome::CreateControls()
{
    TBBUTTONINFO info;
    info.dwMask = TBIF_STYLE;
    // The message returns a negative index when the bar has no such button, and the style is then
    // left alone. The new style makes the whole button open the menu, with no separate arrow part.
    if (SendMessage(TB_GETBUTTONINFO, ID_CLOCK_SOURCE_BUTTON, reinterpret_cast<LPARAM>(&info)) >= 0) {
        info.fsStyle |= TBSTYLE_WHOLEDROPDOWN;
        SendMessage(TB_SETBUTTONINFO, ID_CLOCK_SOURCE_BUTTON, reinterpret_cast<LPARAM>(&info));
    }
    const CRect rc = InsertSeparator(0, ByLanguage(4, 5) * AveCharWidth());
    return AddDisplay(IDC_TOOLBAR_COUNT_IN, rc, "0", IDS_TIP_COUNT_IN) != nullptr;
}

CString CToolBarMetronome::GetButtonToolTip(int nIndex) const
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    // The tip is built anew on each call, so it names the clock in force at that moment; without a
    // project the button has its ordinary tip.
    if (GetItemID(nIndex) != ID_CLOCK_SOURCE_BUTTON || !pDoc)
        return CDisplayToolBar::GetButtonToolTip(nIndex);
    CString strTip;
    strTip.Format(LoadResString(nullptr, IDS_TIP_CLOCK_SOURCE),
                  ClockSourceName(pDoc->GetSeq()->GetClock()).c_str());
    return strTip;
}

BOOL CToolBarMetronome::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The clock items go to the main window, whose route reaches the active project.
    if (message == WM_NOTIFY
        && ShowToolBarButtonMenu(lParam, ID_CLOCK_SOURCE_BUTTON, IDR_CLOCK_MENU, GetDockingFrame(), pResult))
        return TRUE;
    return CDisplayToolBar::OnChildNotify(message, wParam, lParam, pResult);
}

void CToolBarMetronome::EditCountIn()
{
    CSeq* pSeq = GetTransportSeq();
    if (!pSeq)
        return;
    // The editor works on a copy limited to 0 to 99, and the song changes only when the edit is
    // accepted.
    CPropInt count(pSeq->GetMetronome().nCountIn, 0, kMaxCountIn);
    if (ToolBarEditField(this, IDC_TOOLBAR_COUNT_IN, &count, CCellPropEditCtrl::kSpinOutside))
        pSeq->GetMetronome().nCountIn = count.Get();
}

// The markers bar

void CNamedItemCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // An item number of -1 means the box has nothing to show; the text is then empty, but the
    // background and focus are still drawn.
    const CString text =
        lpDrawItemStruct->itemID == static_cast<UINT>(-1) ? CString() : m_itemText(static_cast<int>(lpDrawItemStruct->itemID));
    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->SetBkColor(GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const CRect rc(lpDrawItemStruct->rcItem);
    // ETO_OPAQUE fills the whole item with the background colour along with the text, so nothing
    // of the earlier drawing remains.
    pDC->ExtTextOut(rc.left + 2, rc.top, ETO_OPAQUE, &rc, text, static_cast<UINT>(text.GetLength()));
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
    // The device context is the caller's, so its own font goes back before returning.
    pDC->SelectObject(pOldFont);
}

void CNamedItemCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(40 * g_nFontAveCharWidth);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(g_nFontLineHeight + 1);
}

// Both lists ask for an item's text when it is drawn, so marker names come from the song and not
// from a copy in the list. The index checks give an empty text while the list still has more items
// than the song has markers.
CToolBarMarkers::CToolBarMarkers()
    : CDisplayToolBar(IDR_TOOLBAR_MARKERS, IDB_TOOLBAR_MARKERS_256, ReadoutGreenColor()),
      m_markers([](int nIndex) {
          CSeq* pSeq = GetTransportSeq();
          const CMarkerList* pList = pSeq ? pSeq->GetMarkerList() : nullptr;
          return pList && nIndex >= 0 && nIndex < pList->GetCount() ? pList->GetMarker(nIndex).strName : CString();
      }),
      m_pitches([](int nIndex) { return CString(nIndex >= 0 && nIndex < kPitchCount ? kPitchNames[nIndex] : ""); })
{
    AddControlNotify(CBN_SELCHANGE, IDC_TOOLBAR_MARKER_LIST, [this] { ChooseMarker(); });
    AddControlNotify(CBN_SELCHANGE, IDC_TOOLBAR_PITCH_LIST, [this] { ChoosePitch(); });
    // Closing either list, with or without a choice, gives the focus back to the main window so
    // that it does not stay in the box.
    AddControlNotify(CBN_CLOSEUP, IDC_TOOLBAR_MARKER_LIST, [] { FocusMainWindow(); });
    AddControlNotify(CBN_CLOSEUP, IDC_TOOLBAR_PITCH_LIST, [] { FocusMainWindow(); });
}

CToolBarMarkers::~CToolBarMarkers() = default;

BOOL CToolBarMarkers::CreateControls()
{
    // The lists scroll by themselves; a window scroll bar here would stand beside the box.
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
    const int nButton = GetButtonSize().cx;
    CRect rc = InsertSeparator(0, 6 * nButton);
    // For a drop-down list the height given at creation includes the opened list, hence 16 lines
    // and not the height of the bar.
    rc.bottom = rc.top + 16 * LineHeight();
    if (!m_markers.Create(kStyle, rc, this, IDC_TOOLBAR_MARKER_LIST))
        return FALSE;
    rc = InsertSeparator(GetCount(), 3 * nButton);
    rc.bottom = rc.top + 16 * LineHeight();
    if (!m_pitches.Create(kStyle, rc, this, IDC_TOOLBAR_PITCH_LIST))
        return FALSE;
    // The items are blank because DrawItem fetches their names by index. Without CBS_HASSTRINGS
    // the list would keep the string's pointer as item data, so the index replaces it.
    for (int nPitch = 0; nPitch < kPitchCount; ++nPitch)
        m_pitches.SetItemData(m_pitches.AddString(""), static_cast<DWORD_PTR>(nPitch));
    GetToolTips().AddToolFromString(&m_markers, IDS_TIP_MARKER_LIST);
    GetToolTips().AddToolFromString(&m_pitches, IDS_TIP_PITCH_LIST);
    return TRUE;
}

void CToolBarMarkers::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CDisplayToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    CSeq* pSeq = GetTransportSeq();
    for (CComboBox* pCombo : {static_cast<CComboBox*>(&m_markers), static_cast<CComboBox*>(&m_pitches)}) {
        // A list that is open is left alone, here and in the selection updates below, so that a
        // refresh does not disturb the user's choice.
        if (pCombo->m_hWnd && !pCombo->GetDroppedState())
            pCombo->EnableWindow(pSeq != nullptr);
    }
    CMarkerList* pList = pSeq ? pSeq->GetMarkerList() : nullptr;
    if (!pList || !m_markers.m_hWnd)
        return;
    // Only a different number of markers needs new items, since the items hold no text of their
    // own. Redrawing is off during the refill to avoid flicker, and Invalidate then paints the
    // result once.
    if (m_markers.GetCount() != pList->GetCount()) {
        m_markers.SetRedraw(FALSE);
        m_markers.ResetContent();
        for (int nIndex = 0; nIndex < pList->GetCount(); ++nIndex)
            m_markers.SetItemData(m_markers.AddString(""), static_cast<DWORD_PTR>(nIndex));
        m_markers.SetRedraw(TRUE);
        m_markers.Invalidate();
    }
    if (!m_markers.GetDroppedState()) {
        // With no markers the index is -1, which clears the selection.
        const int nSel = pList->GetCount() > 0 ? FindMarkerAtOrBefore(pList, pSeq->GetNowTicks()) : -1;
        if (m_markers.GetCurSel() != nSel)
            m_markers.SetCurSel(nSel);
    }
    // The stored pitch is one less than the item's index, so -1 selects "None"; ChoosePitch does
    // the reverse.
    if (!m_pitches.GetDroppedState() && m_pitches.GetCurSel() != pList->GetMarkerKeyPitch() + 1)
        m_pitches.SetCurSel(pList->GetMarkerKeyPitch() + 1);
}

void CToolBarMarkers::ChooseMarker()
{
    CSeq* pSeq = GetTransportSeq();
    const CMarkerList* pList = pSeq ? pSeq->GetMarkerList() : nullptr;
    const int nSel = m_markers.GetCurSel();
    // A list out of step with the song picks nothing.
    if (!pList || m_markers.GetCount() != pList->GetCount() || nSel < 0 || nSel >= pList->GetCount())
        return;
    // The pause object lives to the end of the method, so it covers the move of the now time.
    CPauseEngine pause(pSeq);
    pSeq->SetNowTicks(RoundUTicksToTicks(pList->GetMarkerUTicks(pList->GetMarker(nSel))));
}

void CToolBarMarkers::ChoosePitch()
{
    CSeq* pSeq = GetTransportSeq();
    CMarkerList* pList = pSeq ? pSeq->GetMarkerList() : nullptr;
    const int nSel = m_pitches.GetCurSel();
    // Item 0, "None", stores -1, and item 4, "C", stores 3. No selection gives a negative index
    // and changes nothing.
    if (pList && nSel >= 0 && nSel < kPitchCount)
        pList->SetMarkerKeyPitch(nSel - 1);
}
