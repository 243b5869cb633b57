/*
 * Builds the large transport bar by swapping the controls of its dialog template for live ones at
 * the same places, then refreshes them from the frame's command update. OnUpdateCmdUI pulls the
 * now time, meter and slider range out of the transport song and updates the buttons against the
 * frame. User input runs the other way: a click on the meter posts a command, a click on a time
 * field edits it, and the slider moves the song's now time. The song holds the state; the bar
 * keeps only the meter it last showed, to see when a repaint is due.
 */
#include "shell/ui/TransportBar.h"

#include <algorithm>
#include <climits>

#include "foundation/PitchStr.h"
#include "model/Seq.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ToolBarFields.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/resources.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr DWORD kPushButton = 0;
constexpr DWORD kToggleButton = 3;

struct CTransportButton
{
    UINT nID;
    UINT nBitmap;
    DWORD dwStyle;
    bool bBlinks;
    bool bHidden;
};

constexpr CTransportButton kButtons[] = {
    {ID_TRANSPORT_STOP, IDB_TRANSPORT_STOP, kPushButton, false, false},
    {ID_TRANSPORT_PLAY, IDB_TRANSPORT_PLAY, kToggleButton, false, false},
    {ID_TRANSPORT_RECORD, IDB_TRANSPORT_RECORD, kToggleButton, true, false},
    {ID_TRANSPORT_RECORD_AUTOMATION, IDB_TRANSPORT_RECORD_AUTOMATION, kToggleButton, true, true},
    {ID_TRANSPORT_RESET, IDB_TRANSPORT_RESET, kPushButton, false, false},
    {ID_AUDIO_ENGINE_RUN, IDB_TRANSPORT_AUDIO_ENGINE, kPushButton, false, false},
    {ID_TRANSPORT_REWIND, IDB_TRANSPORT_REWIND, kPushButton, false, false},
    {ID_GOTO_END, IDB_TRANSPORT_GOTO_END, kPushButton, false, false},
};

// Compares just the values the display draws, so an entry that would look the same causes no
// repaint.
bool SameMeter(const CMeterEntry& a, const CMeterEntry& b)
{
    return a.nNumerator == b.nNumerator && a.nDenomPower == b.nDenomPower && a.nKey == b.nKey;
}

} // namespace

CString CTransportMeterDisplay::MeterText(const CMeterEntry& meter)
{
    CString text;
    // The denominator is stored as a power of two: numerator 6 with power 3 gives 1 << 3 = 8 and
    // the text "6/8".
    text.Format("%d/%d", meter.nNumerator, 1 << meter.nDenomPower);
    return text;
}

void CTransportMeterDisplay::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // OnEraseBkgnd reports the background as done, so the whole area must be filled here or the
    // old text would show through.
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    char szKey[64] = "";
    CPitchStr().GetKeySigName(m_meter.nKey, szKey, sizeof szKey);
    const CString text = MeterText(m_meter) + " " + szKey;
    CFont* pOldFont = dc.SelectObject(&g_fontDialog);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(pOldFont);
}

void CTransportMeterDisplay::OnLButtonDown(UINT, CPoint)
{
    // A meter change is proposed only while stopped.
    CMainFrame* pFrame = GetAppMainFrame();
    if (pFrame && !IsAppPlaying())
        pFrame->PostMessage(WM_COMMAND, ID_INSERT_METER_KEY_COMMAND, 0);
}

CTransportBar::CTransportBar()
{
    // Each handler captures its own nID by value; the last argument is true for the SMPTE field
    // and false for measure:beat:tick.
    for (UINT nID : {IDC_TRANSPORT_MBT, IDC_TRANSPORT_HMSF})
        AddCommand(nID, [this, nID] { EditNowTimeField(this, nID, nID == IDC_TRANSPORT_HMSF); });
}

CTransportBar::~CTransportBar() = default;

// Reads the template control's rectangle in the bar's client coordinates and then destroys it. The
// order matters: the rectangle is gone with the window, and the id must be free before the new
// control takes it, or GetDlgItem could find the old one.
CRect CTransportBar::TakePlaceOf(CWnd* pBar, UINT nID)
{
    CRect rc;
    CWnd* pItem = pBar->GetDlgItem(static_cast<int>(nID));
    if (!pItem)
        return rc;
    pItem->GetWindowRect(&rc);
    pBar->ScreenToClient(&rc);
    pItem->DestroyWindow();
    return rc;
}

BOOL CTransportBar::Create(CWnd* pParentWnd, UINT nStyle, UINT nID)
{
    // The tool tip control comes right after the bar itself, because the loops below register each
    // control with it as soon as that control exists.
    if (!CDialogBar::Create(pParentWnd, IDD_TRANSPORT_BAR, nStyle, nID) || !m_toolTips.Create(this))
        return FALSE;
    const std::string* pTitle = GetResources().FindString(IDS_TOOLBAR_TRANSPORT);
    SetWindowText(pTitle ? pTitle->c_str() : "");
    for (const CTransportButton& button : kButtons) {
        const CRect rc = TakePlaceOf(this, button.nID);
        auto pButton = std::make_unique<CChkBit>(0, FALSE);
        // A hidden button is still created and updated like the others; it just lacks WS_VISIBLE.
        const DWORD dwVisible = button.bHidden ? 0 : WS_VISIBLE;
        if (!pButton->Create("", WS_CHILD | dwVisible | WS_BORDER | button.dwStyle, rc, this, button.nID,
                             button.nBitmap))
            return FALSE;
        pButton->SetBlinking(button.bBlinks);
        // The bar updates its buttons against the main frame, also while it floats.
        pButton->SetCmdUIUpdate(FALSE);
        // The command id doubles as the string id of the button's tip.
        m_toolTips.AddToolFromString(pButton.get(), button.nID);
        // The button is moved into the list only after its window was made. The tool tip call
        // above uses the raw pointer, which stays valid because the move hands over the owner, not
        // the object.
        m_buttons.push_back(std::move(pButton));
    }
    const struct
    {
        CFakeEdit* pField;
        UINT nID;
        CFont* pFont;
        UINT nTip;
    } kFields[] = {{&m_mbt, IDC_TRANSPORT_MBT, &g_fontBold, IDS_TIP_NOW_MBT},
                   {&m_hmsf, IDC_TRANSPORT_HMSF, &g_fontDialog, IDS_TIP_NOW_HMSF}};
    for (const auto& field : kFields) {
        const CRect rc = TakePlaceOf(this, field.nID);
        if (!field.pField->Create(WS_EX_CLIENTEDGE, "", WS_CHILD | WS_VISIBLE | ES_RIGHT, rc, this, field.nID))
            return FALSE;
        field.pField->SetFont(field.pFont);
        m_toolTips.AddToolFromString(field.pField, field.nTip);
    }
    if (!m_slider.Create(WS_CHILD | WS_VISIBLE, TakePlaceOf(this, IDC_TRANSPORT_SLIDER), this, IDC_TRANSPORT_SLIDER))
        return FALSE;
    m_slider.SetLineSize(1);
    m_slider.SetPageSize(1);
    m_toolTips.AddToolFromString(&m_slider, IDS_TIP_NOW_SLIDER);
    if (!m_meter.Create(nullptr, "", WS_CHILD | WS_VISIBLE, TakePlaceOf(this, IDC_TRANSPORT_METER), this,
                        IDC_TRANSPORT_METER))
        return FALSE;
    m_toolTips.AddToolFromString(&m_meter, IDS_TIP_TRANSPORT_METER);
    return TRUE;
}

CChkBit* CTransportBar::GetButton(UINT nID) const
{
    for (const auto& pButton : m_buttons) {
        if (static_cast<UINT>(pButton->GetDlgCtrlID()) == nID)
            return pButton.get();
    }
    return nullptr;
}

// EnableWindow is called only on a real change, since this runs on every command update and
// needless calls could make the controls flicker. Controls without a window yet are skipped.
void CTransportBar::EnableTimeControls(bool bEnable)
{
    for (CWnd* pControl : {static_cast<CWnd*>(&m_mbt), static_cast<CWnd*>(&m_hmsf), static_cast<CWnd*>(&m_slider),
                           static_cast<CWnd*>(&m_meter)}) {
        if (pControl->m_hWnd && (pControl->IsWindowEnabled() != FALSE) != bEnable)
            pControl->EnableWindow(bEnable);
    }
}

void CTransportBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CSeq* pSeq = GetTransportSeq();
    EnableTimeControls(pSeq != nullptr);
    if (pSeq) {
        // The range must be set before ShowNowTime, which limits the slider position to the
        // current maximum.
        SetNowSliderRange(m_slider, pSeq);
        ShowNowTime(pSeq->GetNowTicks(), pSeq);
        const CMeterMap* pMeters = pSeq->GetMeterMap();
        // An index below zero, such as -1, is raised to 0, so the first meter entry is shown.
        const CMeterEntry& meter = pMeters->GetEntry(std::max(0, pMeters->IndexAtTick(pSeq->GetNowTicks())));
        if (!SameMeter(meter, m_meter.GetMeter())) {
            m_meter.SetMeter(meter);
            m_meter.Invalidate();
        }
    } else {
        ClearNowSlider(m_slider);
    }
    for (const auto& pButton : m_buttons) {
        CChkBitCmdUI state(pButton.get());
        // The control id is the command id, so DoUpdate reaches the frame's update handler for
        // that very command.
        state.m_nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        state.m_pOther = pButton.get();
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// pSeq must not be null: both time formats and the measure lookup depend on the song's own maps.
void CTransportBar::ShowNowTime(int nTicks, CSeq* pSeq)
{
    CString text;
    CPropMBT(nTicks, 0, INT_MAX).Format(text, pSeq);
    m_mbt.SetWindowText(text);
    CPropHMSF(nTicks, 0, INT_MAX).Format(text, pSeq);
    m_hmsf.SetWindowText(text);
    // A now time past the last measure stays at the slider's end: with a maximum of 32, measure 40
    // gives 32. The position is then set only when it differs.
    const int nMeasure = std::min(m_slider.GetRangeMax(), pSeq->GetMeterMap()->MeasureAtTick(nTicks));
    if (m_slider.GetPos() != nMeasure)
        m_slider.SetPos(nMeasure);
}

void CTransportBar::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The slider moves the now time only while stopped; the fields are refreshed at once instead
    // of waiting for the next command update. The base class gets the message in either case.
    if (CSeq* pSeq = GetTransportSeq(); pSeq && !IsAppPlaying()) {
        ScrollNowTime(pSeq, nSBCode, m_slider.GetPos());
        ShowNowTime(pSeq->GetNowTicks(), pSeq);
    }
    CDialogBar::OnHScroll(nSBCode, nPos, pScrollBar);
}
