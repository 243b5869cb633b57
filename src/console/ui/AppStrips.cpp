#include "console/ui/AppStrips.h"

#include <algorithm>
#include <cctype>

#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/base/Thread.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/PropText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"

namespace {

// Holds the console view's strip lock (the meter tick's) for a scope; nothing without a view.
class CStripLockHold
{
public:
    explicit CStripLockHold(CZentConsoleView* pView) : m_pView(pView)
    {
        if (m_pView)
            m_pView->EnterStripLock();
    }
    ~CStripLockHold()
    {
        if (m_pView)
            m_pView->LeaveStripLock();
    }
    CStripLockHold(const CStripLockHold&) = delete;
    CStripLockHold& operator=(const CStripLockHold&) = delete;

private:
    CZentConsoleView* m_pView;
};

// The cyan of the strips' texts.
constexpr COLORREF kStripNumberColor = RGB(0, 255, 255);

} // namespace

CMyEdit::CMyEdit(CBaseDocument* pDoc, CProperty* pProp, CZentConsoleStrip* pStrip)
    : CCellPropEditCtrl(pDoc, pProp), m_pStrip(pStrip)
{
}

BOOL CMyEdit::PreTranslateMessage(MSG* pMsg)
{
    // The field ends the edit on Tab before the key reaches it: tell the strip first.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && pMsg->hwnd == GetSafeHwnd()) {
        if (m_pStrip)
            m_pStrip->NoteEditTab(GetKeyState(VK_SHIFT) < 0);
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_COMMAND, MAKEWPARAM(kStripNameBox, kCtrlNotifyKeyDown),
                                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
    return CCellPropEditCtrl::PreTranslateMessage(pMsg);
}

CZentConsoleStrip::CZentConsoleStrip(CConsoleStripHost* pView, int nKind) : CBaseConsoleStrip(pView, nKind)
{
    m_nWidth = kStripWidth;
}

CZentConsoleStrip::~CZentConsoleStrip()
{
    if (m_pLevelSource)
        m_pLevelSource->Release();
}

BOOL CZentConsoleStrip::CreateControls(BOOL bWithNameBox)
{
    if (!CBaseConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    // The window takes the strip's size; the view places it.
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    return TRUE;
}

void CZentConsoleStrip::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
    PaintNameBox(&dc);
    const CString strNumber = GetNumberText();
    if (strNumber.IsEmpty())
        return;
    CRect rc;
    GetClientRect(&rc);
    rc.top = GetControlsTop();
    rc.bottom = rc.top + GetLineHeightOrDefault();
    CFont* pOld = dc.SelectObject(GetViewFont() ? GetViewFont() : &g_fontDialog);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kStripNumberColor);
    dc.DrawText(strNumber, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOld);
}

void CZentConsoleStrip::PaintBackground(CDC* pDC)
{
    CBaseConsoleStrip::PaintBackground(pDC);
    const bool bTrackStrip = GetKind() == kMidiTrackStrip || GetKind() == kAudioTrackStrip;
    CBaseDocument* pDoc = GetDocument();
    if (!bTrackStrip || !pDoc || pDoc->GetCurrentItem() != GetTrackNumber())
        return;
    CRect rc;
    GetClientRect(&rc);
    CPen pen(PS_DOT, 0, GetSysColor(COLOR_BTNTEXT));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->MoveTo(0, 1);
    pDC->LineTo(0, rc.Height() - 1);
    pDC->LineTo(rc.Width() - 1, rc.Height() - 1);
    pDC->LineTo(rc.Width() - 1, 1);
    pDC->LineTo(0, 1);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldPen);
}

IVUMeter* CZentConsoleStrip::GetMeterSource()
{
    if (m_pLevelSource)
        m_pLevelSource->AddRef();
    return m_pLevelSource;
}

CTrack* CZentConsoleStrip::GetTrack()
{
    CBaseDocument* pDoc = GetDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return pSeq && m_nTrackNumber >= 0 ? pSeq->GetTrack(m_nTrackNumber) : nullptr;
}

CZentConsoleView* CZentConsoleStrip::GetConsoleView() const
{
    return dynamic_cast<CZentConsoleView*>(GetView());
}

CBaseDocument* CZentConsoleStrip::GetDocument() const
{
    CZentConsoleView* pView = GetConsoleView();
    return pView ? pView->GetBaseDocument() : nullptr;
}

void CZentConsoleStrip::NotifyTrackHint(int nHint)
{
    if (CBaseDocument* pDoc = GetDocument())
        pDoc->NotifyViews(GetConsoleView(), nHint, reinterpret_cast<void*>(static_cast<intptr_t>(GetTrackNumber())));
}

void CZentConsoleStrip::OnDestroy()
{
    DetachControls(FALSE);
    CBaseConsoleStrip::OnDestroy();
}

BOOL CZentConsoleStrip::EditName(int nKey, CTrack* pTrack)
{
    const bool bCurrentName = nKey == -1 || nKey == VK_RETURN || nKey == VK_F2;
    if (!bCurrentName && (nKey < 0 || nKey > 0x7F || !std::isalnum(nKey)))
        return FALSE;
    ControlInfo* pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo)
        return FALSE;
    CString strStart;
    if (bCurrentName)
        strStart = GetName();
    else
        strStart.Format("%c", nKey);
    CPropText name(strStart, 0x7FFFFFFF);
    CMyEdit edit(GetDocument(), &name, this);
    const BOOL bAccepted = edit.TrackEdit(this, pInfo->rect, WS_BORDER | ES_AUTOHSCROLL, bCurrentName ? 0 : nKey,
                                          CCellPropEditCtrl::kSpinInside, nullptr, 1);
    if (!bAccepted)
        return FALSE;
    SetName(name.Get());
    if (CBaseDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag(TRUE);
    if (pTrack) {
        pTrack->SetName(name.Get());
        NotifyTrackHint(kHintTrackName);
    }
    // The rename may have ended the strip's life (a hint that rebuilds the console).
    pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo || !GetSafeHwnd())
        return TRUE;
    for (const auto& [nId, pEach] : GetControlInfos()) {
        if (pEach->bFocused) {
            pEach->bFocused = FALSE;
            InvalidateRect(&pEach->rect, FALSE);
        }
    }
    pInfo->bFocused = TRUE;
    InvalidateRect(&pInfo->rect, FALSE);
    SetFocus();
    return TRUE;
}

void CZentConsoleStrip::HandleGroupGesture(int nControlId, UINT nNotification, UINT nKey)
{
    auto* pControl = dynamic_cast<CZentConsoleControl*>(GetControl(nControlId));
    if (!pControl)
        return;
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    const bool bGestureKey = nKey == 0 || nKey == VK_ADD || nKey == VK_SUBTRACT || nKey == VK_OEM_PLUS ||
                             nKey == VK_OEM_MINUS || nKey == VK_OEM_4 || nKey == VK_OEM_6;
    if ((nNotification == WM_LBUTTONDOWN && bCtrl) || (nNotification == WM_KEYDOWN && bCtrl && bGestureKey))
        pControl->SuspendGroup();
    else if (nNotification == WM_LBUTTONUP || nNotification == WM_KEYUP)
        pControl->ResumeGroup();
}

int CZentConsoleStrip::GetLineHeightOrDefault()
{
    return GetView() ? GetView()->GetLineHeight() : g_nFontLineHeight;
}

CEmptyEffectsBin::~CEmptyEffectsBin()
{
    if (m_pChain)
        m_pChain->Release();
}

void CEmptyEffectsBin::SetChain(IFxChain* pChain, int /*nKind*/, BOOL /*bForce*/)
{
    if (pChain)
        pChain->AddRef();
    if (m_pChain)
        m_pChain->Release();
    m_pChain = pChain;
    ++m_nChainCount;
}

void CEmptyEffectsBin::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(0, 0, 0));
}

void CEmptyEffectsBin::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    SetFocus();
}

void CEmptyEffectsBin::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(kStripEffectsBin, kCtrlNotifyReset),
                             reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

CTrackStrip::CTrackStrip(CConsoleStripHost* pView, int nKind, int nTrack) : CZentConsoleStrip(pView, nKind)
{
    BindTrack(nTrack);
}

CTrackStrip::~CTrackStrip()
{
    if (m_bRegisteredArmed) {
        m_bRegisteredArmed = FALSE;
        if (CZentConsoleView* pView = GetConsoleView())
            pView->DecrementArmedCount();
    }
    DestroyMeters();
    m_pMainSection.reset();
    m_pPatchSection.reset();
}

CString CTrackStrip::GetNumberText()
{
    CString str;
    str.Format("%d", GetTrackNumber() + 1);
    return str;
}

void CTrackStrip::SetTrack(int nTrack)
{
    BindTrack(nTrack);
    CTrack* pTrack = GetTrack();
    CString strName = pTrack ? pTrack->GetName() : CString();
    if (strName.IsEmpty())
        strName.Format("Track %d", nTrack + 1);
    SetName(strName);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

CBaseConsoleControl* CTrackStrip::GetControl(int nControlId)
{
    switch (nControlId) {
    case kStripMute: return &m_mute;
    case kStripSolo: return &m_solo;
    case kStripVolume: return &m_volume;
    case kStripPan: return &m_pan;
    case kStripArm: return &m_arm;
    default: return nullptr;
    }
}

void CTrackStrip::AddFaderControls(std::vector<CBaseConsoleControl*>& list)
{
    list.push_back(&m_pan);
    list.push_back(&m_volume);
}

void CTrackStrip::AddControls(std::vector<CBaseConsoleControl*>& list)
{
    list.push_back(&m_mute);
    list.push_back(&m_solo);
    list.push_back(&m_arm);
    AddFaderControls(list);
}

HRESULT CTrackStrip::RefreshControls()
{
    const HRESULT hr = m_volume.RefreshFromParameter(TRUE);
    if (FAILED(hr))
        return hr;
    return m_pan.RefreshFromParameter(TRUE);
}

void CTrackStrip::RepaintControl(int nControlId)
{
    if (ControlInfo* pInfo = FindControlInfo(nControlId); pInfo && GetSafeHwnd())
        InvalidateRect(&pInfo->rect, FALSE);
}

void CTrackStrip::SetContinuousValue(CZentConsoleControl& control, float fValue, int nFlags, int nHint)
{
    if (nFlags & kPush) {
        control.PushValue(fValue);
        if (nHint >= 0)
            NotifyTrackHint(nHint);
    }
    if (nFlags & kShow)
        control.SetValue(fValue, kChangeByStripPushed);
}

void CTrackStrip::SetVolume(float fValue, int nFlags)
{
    SetContinuousValue(m_volume, fValue, nFlags, kHintTrackVolPan);
}

void CTrackStrip::SetPan(float fValue, int nFlags)
{
    SetContinuousValue(m_pan, fValue, nFlags, kHintTrackVolPan);
}

void CTrackStrip::SetMute(int nOn, int nFlags)
{
    CTrack* pTrack = GetTrack();
    if (nFlags & kPush) {
        // The track's own mute flag is what the program plays by; the button's parameter too.
        if (pTrack)
            pTrack->SetMute(nOn ? TRUE : FALSE);
        NotifyTrackHint(kHintTrackProps);
        m_mute.PushValue(nOn ? 1.0f : 0.0f);
    }
    if (nFlags & kShow) {
        const bool bArchived = pTrack && pTrack->GetProps().IsArchived();
        m_mute.SetValue(bArchived || nOn ? 1.0f : 0.0f, kChangeSilent);
        RepaintControl(kStripMute);
    }
}

void CTrackStrip::SetSolo(int nOn, int nFlags)
{
    if (nFlags & kPush) {
        if (CTrack* pTrack = GetTrack())
            pTrack->GetProps().SetSolo(nOn ? TRUE : FALSE);
        NotifyTrackHint(kHintTrackProps);
        m_solo.PushValue(nOn ? 1.0f : 0.0f);
    }
    if (nFlags & kShow) {
        m_solo.SetValue(nOn ? 1.0f : 0.0f, kChangeSilent);
        RepaintControl(kStripSolo);
    }
}

int CTrackStrip::GetAudioInput()
{
    CTrack* pTrack = GetTrack();
    return pTrack ? pTrack->GetProps().GetAudioInput() : -1;
}

DWORD CTrackStrip::GetInputMask()
{
    CTrack* pTrack = GetTrack();
    return pTrack ? pTrack->GetProps().GetInputMask() : 0;
}

void CTrackStrip::ApplyControlValue(int nControlId, int nFlags)
{
    switch (nControlId) {
    case kStripMute: SetMute(m_mute.GetValue() >= 0.5f, nFlags); break;
    case kStripSolo: SetSolo(m_solo.GetValue() >= 0.5f, nFlags); break;
    case kStripArm: SetArm(m_arm.GetValue() >= 0.5f, nFlags, 0, FALSE); break;
    default: break;
    }
}

void CTrackStrip::SetArm(int nOn, int nFlags, int /*nIgnored*/, BOOL bForce)
{
    CZentConsoleView* pView = GetConsoleView();
    CMeterTimerPause pause(pView, 1);
    nOn = nOn ? 1 : 0;
    if (nOn == m_nArmed && !bForce)
        return;
    if (IsTransportPlaying())
        return;
    if (IsTransportRecording())
        return;
    // A strip counted as armed leaves the count whatever the new state: it is counted again
    // below when the new state asks for it, so the view counts each strip once.
    if (m_bRegisteredArmed) {
        m_bRegisteredArmed = FALSE;
        if (pView)
            pView->DecrementArmedCount();
    }
    {
        CStripLockHold lock(pView);
        if (nFlags & kPush) {
            if (CTrack* pTrack = GetTrack())
                pTrack->GetProps().SetRecordArm(nOn);
            m_arm.PushValue(static_cast<float>(nOn));
            NotifyTrackHint(kHintTrackProps);
            const ControlInfo* pInput = FindControlInfo(kStripInputBox);
            if (nOn && (!pInput || !pInput->pText || *pInput->pText == LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_NONE)))
                UpdateInputText(0);
        }
        if (nFlags & kShow) {
            m_arm.SetValue(static_cast<float>(nOn), kChangeSilent);
            RepaintControl(kStripArm);
        }
        m_nArmed = nOn;
        SetPeaksOnlyMetering(m_bPeaksOnlyMetering);
    }
    if (nOn && GetAudioInput() != -1 && pView) {
        pView->IncrementArmedCount();
        m_bRegisteredArmed = TRUE;
    }
}

void CTrackStrip::FocusPaintedControl(int nControlId)
{
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused) {
            pInfo->bFocused = FALSE;
            RepaintControl(nId);
        }
    }
    if (ControlInfo* pInfo = FindControlInfo(nControlId)) {
        pInfo->bFocused = TRUE;
        RepaintControl(nControlId);
    }
    if (GetSafeHwnd())
        SetFocus();
}

void CTrackStrip::OnStripLButtonDown(UINT /*nFlags*/, CPoint point)
{
    if (m_pMainSection) {
        CRect rcMain;
        m_pMainSection->GetRect(&rcMain);
        if (rcMain.PtInRect(point)) {
            if (CZentConsoleView* pView = GetConsoleView())
                pView->SetCurrentTrackStrip(this);
            return;
        }
    }
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo)
        return;
    const int nId = pInfo->id;
    CTrack* pTrack = GetTrack();
    switch (nId) {
    case kStripMute:
        if (!pTrack || pTrack->GetProps().IsArchived())
            return;
        SetMute((pTrack->GetProps().GetFlags() & CTrackProps::kMute) ? 0 : 1, kShow | kPush);
        break;
    case kStripSolo:
        SetSolo(pTrack && pTrack->GetProps().IsSolo() ? 0 : 1, kShow | kPush);
        break;
    case kStripArm:
        SetArm(pTrack && pTrack->GetProps().GetRecordArm() ? 0 : 1, kShow | kPush, 0, FALSE);
        break;
    default:
        return;
    }
    FocusPaintedControl(nId);
}

void CTrackStrip::OnStripLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pMainSection) {
        CRect rcMain;
        m_pMainSection->GetRect(&rcMain);
        if (rcMain.PtInRect(point))
            return;
    }
    // A double click switches the mute button once more, so it leaves it as it was.
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (pInfo && pInfo->id == kStripMute)
        OnStripLButtonDown(nFlags, point);
}

void CTrackStrip::OnRButtonDown(UINT nFlags, CPoint point)
{
    const ControlInfo* pInfo = ControlFromPoint(point);
    CBaseConsoleControl* pControl = pInfo ? GetControl(pInfo->id) : nullptr;
    if (!pControl || !GetView()) {
        CZentConsoleStrip::OnRButtonDown(nFlags, point);
        return;
    }
    ClientToScreen(&point);
    GetView()->ShowControlMenu(pControl, point.x, point.y, TRUE);
}

BOOL CTrackStrip::SetSectionState(int nSection, int nState)
{
    if (nSection == 1)
        return TRUE;
    if (nSection != 0 || !m_pPatchSection)
        return FALSE;
    if (nState == 0 && m_pPatchSection->IsVisible())
        m_pPatchSection->Hide();
    else if (nState == 2 && !m_pPatchSection->IsVisible())
        m_pPatchSection->Show();
    else
        return FALSE;
    m_pPatchSection->Relayout();
    Move(m_rcStrip.left, m_rcStrip.top, FALSE);
    return TRUE;
}

// Meters ----------------------------------------------------------------------------------

void CTrackStrip::ClearMeters()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Reset(FALSE);
}

void CTrackStrip::StopMeters()
{
    if (m_pMeter) {
        if (m_pMeter->GetSafeHwnd())
            m_pMeter->Invalidate(FALSE);
    } else if (m_pLeftPeak && m_pRightPeak) {
        if (m_pLeftPeak->GetSafeHwnd())
            m_pLeftPeak->Invalidate(FALSE);
        if (m_pRightPeak->GetSafeHwnd())
            m_pRightPeak->Invalidate(FALSE);
    }
}

void CTrackStrip::UpdateMeters()
{
    // Called on the schedule thread: reads the source into the meters' data only.
    if (!m_pLevelSource)
        return;
    if (m_pMeter) {
        m_pMeter->Update();
    } else if (m_pLeftPeak && m_pRightPeak) {
        m_pLeftPeak->Update(m_pLevelSource, 0);
        m_pRightPeak->Update(m_pLevelSource, 1);
    }
}

void CTrackStrip::InvalidateMeters()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Invalidate(FALSE);
}

int CTrackStrip::GetMeterRange()
{
    if (m_pMeter)
        m_nMeterRange = m_pMeter->GetRangeDB();
    return m_nMeterRange;
}

int CTrackStrip::GetMeterDivisions()
{
    if (m_pMeter)
        m_nMeterRange = m_pMeter->GetRangeDB();
    return m_nMeterDivisions;
}

void CTrackStrip::SetMeterRange(int nDecibels)
{
    m_nMeterRange = nDecibels;
    if (m_pMeter)
        m_pMeter->SetRangeDB(nDecibels);
}

void CTrackStrip::SetMeterFlags(int nFlags)
{
    if (!m_pMeter || !m_pMeter->GetSafeHwnd())
        return;
    m_pMeter->SetDisplayOptions(nFlags);
    m_pMeter->Invalidate(FALSE);
}

void CTrackStrip::OnMeterRangeChanged()
{
    if (m_pMeter)
        m_nMeterRange = m_pMeter->GetRangeDB();
}

BOOL CTrackStrip::CreateMeter()
{
    if (m_pLeftPeak && m_pRightPeak) {
        m_pLeftPeak.reset();
        m_pRightPeak.reset();
        if (m_pMainSection)
            m_pMainSection->SetPeakIndicators(nullptr, nullptr);
    }
    if (m_pMeter)
        return TRUE;
    auto pMeter = std::make_unique<CVerticalMeterCtrl>(GetViewFont(), this);
    if (!pMeter->Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), this, kStripMeter))
        return FALSE;
    MapControlWindow(pMeter.get(), kStripMeter);
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.AddWindowTool(pMeter.get(), LoadResString(nullptr, IDS_CONSOLE_STRIP_METER));
    pMeter->SetRangeDB(m_nMeterRange);
    pMeter->SetDisplayOptions(CMeterCtrl::kShowScale | CMeterCtrl::kShowHeldPeak);
    pMeter->Invalidate(FALSE);
    m_pMeter = std::move(pMeter);
    if (m_pMainSection)
        m_pMainSection->SetMeter(m_pMeter.get());
    return TRUE;
}

BOOL CTrackStrip::IsStereoInput(int nInput)
{
    return CAudChannels::GetInputInterleave(nInput) == 2;
}

BOOL CTrackStrip::CreatePeakIndicators()
{
    if (m_pMeter) {
        m_pMeter.reset();
        if (m_pMainSection)
            m_pMainSection->SetMeter(nullptr);
    }
    if (m_pLeftPeak && m_pRightPeak)
        return TRUE;
    const auto makePeak = [this](EStripControlIds id) -> std::unique_ptr<CPeakIndicator> {
        auto pPeak = std::make_unique<CPeakIndicator>(0.0f);
        if (!pPeak->Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), this, id))
            return nullptr;
        MapControlWindow(pPeak.get(), id);
        if (m_toolTip.GetSafeHwnd())
            m_toolTip.AddWindowTool(pPeak.get(), LoadResString(nullptr, IDS_CONSOLE_STRIP_PEAK_LIGHT));
        pPeak->Setup(FALSE, PALETTERGB(255, 0, 0), PALETTERGB(0, 255, 0), FALSE, GetSysColor(COLOR_BTNFACE));
        return pPeak;
    };
    if (!m_pLeftPeak) {
        m_pLeftPeak = makePeak(kStripLeftPeak);
        if (!m_pLeftPeak)
            return FALSE;
    }
    if (!m_nArmed || IsStereoInput(GetAudioInput())) {
        m_pRightPeak = makePeak(kStripRightPeak);
        if (!m_pRightPeak)
            return FALSE;
    }
    if (m_pMainSection)
        m_pMainSection->SetPeakIndicators(m_pLeftPeak.get(), m_pRightPeak.get());
    return TRUE;
}

void CTrackStrip::DestroyMeters()
{
    if (m_pMainSection) {
        m_pMainSection->SetMeter(nullptr);
        m_pMainSection->SetPeakIndicators(nullptr, nullptr);
    }
    m_pMeter.reset();
    m_pLeftPeak.reset();
    m_pRightPeak.reset();
}

CAuxStrip::CAuxStrip(CConsoleStripHost* pView, CAuxStripContainer* pGroup, int nBus)
    : CZentConsoleStrip(pView, kAuxBusStrip), m_pGroup(pGroup), m_nBus(nBus)
{
}

CString CAuxStrip::GetNumberText()
{
    CString str;
    str.Format("%d", m_nBus + 1);
    return str;
}

CAuxStripContainer::CAuxStripContainer(CConsoleStripHost* pView) : CZentConsoleStrip(pView, kAuxGroupStrip) {}

CAuxStripContainer::~CAuxStripContainer()
{
    // The aux strips are child windows of the group: they go before the group's window.
    for (auto& pStrip : m_auxStrips) {
        if (pStrip->GetSafeHwnd())
            pStrip->DestroyWindow();
    }
}

void CAuxStripContainer::AddAuxStrip(std::unique_ptr<CAuxStrip> pStrip)
{
    m_auxStrips.push_back(std::move(pStrip));
    m_nWidth = kStripWidth * static_cast<int>(std::max<size_t>(1, m_auxStrips.size()));
}

BOOL CAuxStripContainer::CreateControls(BOOL bWithNameBox)
{
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    const int nTop = GetControlsTop() + GetLineHeightOrDefault();
    int x = 0;
    for (auto& pStrip : m_auxStrips) {
        if (!pStrip->GetSafeHwnd()
            && !pStrip->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(x, nTop, x + kStripWidth, nTop + 10),
                               this, 0))
            return FALSE;
        pStrip->CreateControls(TRUE);
        // The group stands as tall as a track strip, its caption included.
        pStrip->SetHeight(pStrip->GetStripRect().Height() - nTop);
        pStrip->MoveWindow(x, nTop, pStrip->GetStripRect().Width(), pStrip->GetStripRect().Height(), FALSE);
        x += pStrip->GetStripRect().Width();
    }
    const auto [cx, cy] = GetFixedSize();
    m_rcStrip.SetRect(0, 0, cx, cy);
    if (GetSafeHwnd())
        MoveWindow(0, 0, cx, cy, FALSE);
    return TRUE;
}

std::pair<int, int> CAuxStripContainer::GetFixedSize()
{
    int nHeight = 0;
    for (const auto& pStrip : m_auxStrips)
        nHeight = std::max(nHeight, pStrip->GetStripRect().Height());
    return {m_nWidth, GetControlsTop() + GetLineHeightOrDefault() + nHeight};
}

CAuxStrip* CAuxStripContainer::GetAuxStrip(int nBus) const
{
    for (const auto& pStrip : m_auxStrips) {
        if (pStrip->GetStripNumber() == nBus)
            return pStrip.get();
    }
    return nullptr;
}

CAuxStrip* CAuxStripContainer::GetNextAuxStrip(CAuxStrip* pStrip, BOOL bForward) const
{
    const auto it = std::find_if(m_auxStrips.begin(), m_auxStrips.end(),
                                 [pStrip](const auto& pEach) { return pEach.get() == pStrip; });
    if (it == m_auxStrips.end())
        return nullptr;
    if (bForward)
        return it + 1 != m_auxStrips.end() ? (it + 1)->get() : nullptr;
    return it != m_auxStrips.begin() ? (it - 1)->get() : nullptr;
}

CBaseConsoleControl* CAuxStripContainer::GetAuxControl(int nBus, int nControlId) const
{
    CAuxStrip* pStrip = GetAuxStrip(nBus);
    return pStrip ? pStrip->GetControl(nControlId) : nullptr;
}

CWnd* CAuxStripContainer::GetAuxEffectsBin(int nBus) const
{
    CAuxStrip* pStrip = GetAuxStrip(nBus);
    return pStrip ? pStrip->GetEffectsBin() : nullptr;
}

void CAuxStripContainer::OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint)
{
    for (auto& pStrip : m_auxStrips)
        pStrip->OnUpdate(pSender, lHint, pHint);
}

CMainStrip::CMainStrip(CConsoleStripHost* pView, int nBus) : CZentConsoleStrip(pView, kMainBusStrip), m_nBus(nBus) {}

CString CMainStrip::GetNumberText()
{
    CString str;
    str.Format("%d", m_nBus + 1);
    return str;
}
