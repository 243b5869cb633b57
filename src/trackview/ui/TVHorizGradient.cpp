#include "trackview/ui/TVHorizGradient.h"

#include "automation/StripControlSite.h"
#include "commands/TrackProperties.h"
#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ColorMath.h"
#include "uikit/ColorTable.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/AutoDCRestorer.h"
#include "uikit/ui/StripControlDrawing.h"

namespace {

constexpr int kSwatchWidth = 6;
constexpr int kMarkerWidth = 4;
constexpr UINT kSliderKeyF2 = 113;
constexpr UINT kShiftHeld = 0x0004;   // MK_SHIFT
constexpr COLORREF kLabelColour = 0xFFFFFF;
constexpr COLORREF kDisabledLabelColour = 0xC8C8C8;
// A centred slider this close to the centre is drawn as a solid strip on it.
constexpr double kNearCentreLow = 0.49751244017146684;
constexpr double kNearCentreHigh = 0.5025125604058627;
constexpr double kSliderEntryDbMin = -144.0;
constexpr double kSliderEntryDbMax = 6.0;

}  // namespace

CTVHorizGradient::CTVHorizGradient(CTVControlSite* pSite, EStripSlider kind, int nSend)
    : CTVControl(pSite), m_kind(kind), m_nSend(nSend)
{
    const CStripSliderRules& rules = GetStripSliderRules(kind);
    SetDisplayRange(rules.dDisplayMin, rules.dDisplayMax);
    SetDefaultValue(rules.dDefault);
    CTVControl::SetValue(rules.dDefault, kFromParameter);
    SetLabel(LoadResString(nullptr, rules.nLabel));
    SetColours(GetStripSliderColourEntry(kind, nSend), rules.dDarkening);
}

CTVHorizGradient::~CTVHorizGradient()
{
    ShowPointer();
}

CTrack* CTVHorizGradient::GetTrack() const
{
    CTVControlSite* pSite = GetSite();
    CSeq* pSeq = pSite ? pSite->GetSeq() : nullptr;
    return pSeq ? pSeq->GetTrack(pSite->GetObjectNumber()) : nullptr;
}

int CTVHorizGradient::GetColourEntry() const
{
    return GetStripSliderColourEntry(m_kind, m_nSend);
}

void CTVHorizGradient::SetColours(int nEntry, double dFraction)
{
    m_crLight = GetAppColor(nEntry);
    m_crDark = DarkenColor(m_crLight, dFraction);
    SetDirty(true);
}

void CTVHorizGradient::OnSysColorChange()
{
    CTVControl::OnSysColorChange();
    SetColours(GetColourEntry(), GetStripSliderRules(m_kind).dDarkening);
}

// Layout ----------------------------------------------------------------------------------

void CTVHorizGradient::SetSize(int cx, int cy, bool bRepaint)
{
    CTVControl::SetSize(cx, cy, bRepaint);
    Layout();
}

void CTVHorizGradient::MoveTo(const POINT* pPoint, bool bRepaint)
{
    CTVControl::MoveTo(pPoint, bRepaint);
    Layout();
}

void CTVHorizGradient::Layout()
{
    const RECT& rc = GetRect();
    m_rcSwatch = {rc.left, rc.top, rc.left + kSwatchWidth, rc.bottom};
    const int nShift = IsGrouped() ? kSwatchWidth : 0;
    m_rcLabel = {rc.left + 2 + nShift, rc.top, rc.left + 6 * GetMetrics().nAveCharWidth + nShift, rc.bottom};
    m_rcBar = {m_rcLabel.right + 2, rc.top, rc.right - 2, rc.bottom};
}

RECT CTVHorizGradient::GetFillArea() const
{
    CRect rcFill(GetRect());
    rcFill.DeflateRect(1, 1);
    if (IsGrouped())
        rcFill.left = m_rcSwatch.right + 1;
    return rcFill;
}

// Painting --------------------------------------------------------------------------------

void CTVHorizGradient::Draw(CDC* pDC)
{
    if (!IsVisible())
        return;
    {
        CAutoDCRestorer restore(pDC, CAutoDCRestorer::kBkMode | CAutoDCRestorer::kTextColor | CAutoDCRestorer::kFont |
                                         CAutoDCRestorer::kBrush | CAutoDCRestorer::kPen);
        pDC->SetBkMode(TRANSPARENT);
        const COLORREF crFrame = GetColors().frame;
        pDC->Draw3dRect(&GetRect(), crFrame, crFrame);
        DrawValue(pDC, GetFillArea());

        if (CFont* pFont = GetStripControlFont())
            pDC->SelectObject(pFont);
        CString strValue;
        FormatValue(&strValue, GetValue());
        pDC->SetTextColor(0);
        pDC->DrawText(strValue, &m_rcBar, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        CString strLabel;
        GetLabel(&strLabel);
        pDC->SetTextColor(IsShownDisabled() ? kDisabledLabelColour : kLabelColour);
        pDC->DrawText(strLabel, &m_rcLabel, DT_LEFT | DT_VCENTER | DT_SINGLELINE);

        if (IsGrouped()) {
            pDC->FillSolidRect(&m_rcSwatch, GetGroupColor());
            pDC->Draw3dRect(&m_rcSwatch, crFrame, crFrame);
        }
        DrawControlFocus(pDC, *this);
        DrawControlArmFrame(pDC, *this);
    }
    SetDirty(false);
}

void CTVHorizGradient::DrawValue(CDC* pDC, const RECT& rcFill)
{
    float fMin = 0;
    float fMax = 1;
    GetRangeF(&fMin, &fMax);
    const double dRange = static_cast<double>(fMax) - fMin;
    if (dRange <= 0)
        return;
    const double dOffset = GetValue() - fMin;
    const int nWidth = rcFill.right - rcFill.left;
    switch (GetStyle()) {
    case kSliderBar: {
        const RECT rcBar = {rcFill.left, rcFill.top, rcFill.left + static_cast<int>(dOffset * nWidth / dRange),
                            rcFill.bottom};
        const COLORREF crEnd = BlendColor(m_crDark, m_crLight, static_cast<int>(GetValue() * 100),
                                          static_cast<int>(dRange) * 100);
        FillGradientRectH(pDC, &rcBar, m_crDark, crEnd, m_crDark);
        break;
    }
    case kSliderMarker: {
        const int nLeft = rcFill.left + static_cast<int>(nWidth * GetValue() / dRange) - 2;
        pDC->FillSolidRect(nLeft, rcFill.top, kMarkerWidth, rcFill.bottom - rcFill.top, m_crLight);
        break;
    }
    case kSliderCentred: {
        const RECT rcInner = {rcFill.left + 2, rcFill.top, rcFill.right - 2, rcFill.bottom};
        const int nInner = rcInner.right - rcInner.left;
        const int nCentre = rcInner.left + nInner / 2;
        const int nPos = rcInner.left + static_cast<int>(dOffset * nInner / dRange);
        if (dOffset <= dRange / 2) {
            const RECT rcBar = {nPos - 2, rcInner.top, nCentre + 2, rcInner.bottom};
            if (dOffset >= kNearCentreLow * dRange && dOffset <= kNearCentreHigh * dRange)
                pDC->FillSolidRect(&rcBar, m_crDark);
            else
                FillGradientRectH(pDC, &rcBar, m_crLight, m_crDark, m_crLight);
        } else {
            const RECT rcBar = {nCentre - 2, rcInner.top, nPos + 2, rcInner.bottom};
            FillGradientRectH(pDC, &rcBar, m_crDark, m_crLight, m_crDark);
        }
        break;
    }
    default:
        break;
    }
}

void CTVHorizGradient::ShowStatus() const
{
    if (!GetSite())
        return;
    CString strStatus;
    GetStatusText(&strStatus);
    GetSite()->SetStatusText(strStatus);
}

bool CTVHorizGradient::IsShownDisabled() const
{
    return CanDisable() && IsDisabled();
}

void CTVHorizGradient::FormatValue(CString* pText, double dValue) const
{
    float fMin = 0;
    float fMax = 1;
    GetRangeF(&fMin, &fMax);
    *pText = FormatStripSliderValue(m_kind, dValue, fMin, fMax, ToDisplay(dValue), IsShownDisabled());
}

void CTVHorizGradient::GetToolTipText(CString* pText) const
{
    CString strLabel;
    GetLabel(&strLabel);
    CString strValue;
    FormatValue(&strValue, GetValue());
    *pText = FormatStripSliderTip(m_kind, strLabel, strValue, m_nSend, 0, ToDisplay(GetValue()));
}

// Mouse and keys ---------------------------------------------------------------------------

void CTVHorizGradient::HidePointer()
{
    if (m_bPointerHidden)
        return;
    m_bPointerHidden = true;
    ::ShowCursor(FALSE);
}

void CTVHorizGradient::ShowPointer()
{
    if (!m_bPointerHidden)
        return;
    m_bPointerHidden = false;
    ::ShowCursor(TRUE);
}

void CTVHorizGradient::OnButtonDown(UINT nFlags, int x, int y)
{
    HidePointer();
    CTVControl::OnButtonDown(nFlags, x, y);
    m_nDragOrigin = x;
}

void CTVHorizGradient::OnButtonUp(UINT nFlags, int x, int y)
{
    if (IsTracking())
        ShowPointer();
    CTVControl::OnButtonUp(nFlags, x, y);
}

void CTVHorizGradient::OnCaptureLost()
{
    if (!IsTracking())
        return;
    ShowPointer();
    const POINT last = GetLastPoint();
    CTVControl::OnButtonUp(0, last.x, last.y);
}

void CTVHorizGradient::OnDoubleClick(UINT nFlags, int x, int y)
{
    HidePointer();
    SetValue(GetDefaultValue(), kFromUser);
    CTVControl::OnDoubleClick(nFlags, x, y);
    m_nDragOrigin = x;
}

double CTVHorizGradient::GetDragDelta(const int* px) const
{
    float fMin = 0;
    float fMax = 1;
    GetRangeF(&fMin, &fMax);
    return GetStripSliderDragDelta(m_kind, fMin, fMax, *px - m_nDragOrigin);
}

void CTVHorizGradient::OnMouseMove(UINT nFlags, int x, int y)
{
    if (IsTracking() && x != GetLastPoint().x) {
        POINT ptPress = GetPressPoint();
        BOOL bHeld = FALSE;
        if (CTVControlSite* pSite = GetSite()) {
            pSite->ClientToScreen(&ptPress);
            bHeld = ::SetCursorPos(ptPress.x, ptPress.y);
        }
        if (!(nFlags & kShiftHeld))
            SetValue(GetValue() + GetDragDelta(&x), kFromUser);
        // Where the pointer stays, the next step is measured from the last point instead.
        m_nDragOrigin = bHeld ? GetPressPoint().x : x;
    }
    CTVControl::OnMouseMove(nFlags, x, y);
}

BOOL CTVHorizGradient::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    switch (nKey) {
    case VK_ADD:
    case VK_OEM_PLUS:
        SetValue(GetValue() + GetFineStep(), kFromUser);
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        SetValue(GetValue() - GetFineStep(), kFromUser);
        break;
    case VK_OEM_6:
        SetValue(GetValue() + GetCoarseStep(), kFromUser);
        break;
    case VK_OEM_4:
        SetValue(GetValue() - GetCoarseStep(), kFromUser);
        break;
    case VK_RETURN:
    case kSliderKeyF2:
        EditValue();
        return TRUE;
    default:
        break;
    }
    return CTVControl::OnKeyDown(nKey, nRepeat, nFlags);
}

double CTVHorizGradient::GetFineStep() const
{
    float fMin = 0;
    float fMax = 1;
    GetRangeF(&fMin, &fMax);
    return GetStripSliderFineStep(m_kind, fMin, fMax);
}

double CTVHorizGradient::GetCoarseStep() const
{
    float fMin = 0;
    float fMax = 1;
    GetRangeF(&fMin, &fMax);
    return GetStripSliderCoarseStep(m_kind, fMin, fMax);
}

BOOL CTVHorizGradient::EditValue()
{
    CTVControlSite* pSite = GetSite();
    if (IsTracking() || !pSite)
        return 0;
    CRect rcCell(GetRect());
    rcCell.InflateRect(0, 2);
    float fMin = 0;
    float fMax = 1;
    GetRangeF(&fMin, &fMax);
    double dDisplayMin = 0;
    double dDisplayMax = 0;
    GetDisplayRange(&dDisplayMin, &dDisplayMax);
    int nConfirmed = 0;
    switch (GetStripSliderRules(m_kind).entry) {
    case EStripSliderEntry::kNumber: {
        CPropInt number(static_cast<int>(ToDisplay(GetValue()) + 0.5), static_cast<int>(dDisplayMin),
                        static_cast<int>(dDisplayMax));
        pSite->EditControlValue(&number, &rcCell, &nConfirmed);
        if (nConfirmed)
            SetValue(FromDisplay(number.Get()), kFromUser);
        break;
    }
    case EStripSliderEntry::kDecibels: {
        CPropDBFine level(kSliderEntryDbMin, kSliderEntryDbMin, kSliderEntryDbMax);
        level.SetGain(static_cast<float>((GetValue() - fMin) / (static_cast<double>(fMax) - fMin)));
        pSite->EditControlValue(&level, &rcCell, &nConfirmed);
        if (nConfirmed) {
            SetValue(DecibelsToStripSliderValue(level.Get(), fMin, fMax), kFromUser);
            pSite->InvalidateControl(this);
        }
        break;
    }
    case EStripSliderEntry::kDecimal: {
        CPropDouble number(ToDisplay(GetValue()), dDisplayMin, dDisplayMax);
        pSite->EditControlValue(&number, &rcCell, &nConfirmed);
        if (nConfirmed)
            SetValue(FromDisplay(number.Get()), kFromUser);
        break;
    }
    case EStripSliderEntry::kPan: {
        CPropPan pan(GetValue(), fMin, fMax);
        pSite->EditControlValue(&pan, &rcCell, &nConfirmed);
        if (nConfirmed) {
            SetValue(pan.Get(), kFromUser);
            pSite->InvalidateControl(this);
        }
        break;
    }
    }
    return nConfirmed ? 1 : 0;
}

// Members ----------------------------------------------------------------------------------

CTVMidiVolumeControl::CTVMidiVolumeControl(CTVControlSite* pSite) : CTVHorizGradient(pSite, EStripSlider::kMidiVolume)
{
    SetCanDisable(true);
}

CTVVolumeTrimControl::CTVVolumeTrimControl(CTVControlSite* pSite) : CTVHorizGradient(pSite, EStripSlider::kVolumeTrim)
{
    if (CTrack* pTrack = GetTrack()) {
        float fMin = 0;
        float fMax = 1;
        GetRangeF(&fMin, &fMax);
        CTVControl::SetValue(fMin + pTrack->GetProps().GetVolumeTrim() * (fMax - fMin), kFromParameter);
    }
}

double CTVVolumeTrimControl::SetValue(double dValue, int nSource)
{
    dValue = Clamp(dValue);
    if (CTrack* pTrack = GetTrack()) {
        float fMin = 0;
        float fMax = 1;
        GetRangeF(&fMin, &fMax);
        pTrack->GetProps().SetVolumeTrim((dValue - fMin) / (static_cast<double>(fMax) - fMin));
    }
    CTVControl::SetValue(dValue, nSource);
    if (nSource == kFromUser)
        ShowStatus();
    return dValue;
}

CTVVelocityTrimControl::CTVVelocityTrimControl(CTVControlSite* pSite)
    : CTVHorizGradient(pSite, EStripSlider::kVelocityTrim)
{
    Refresh();
}

double CTVVelocityTrimControl::SetValue(double dValue, int nSource)
{
    dValue = CTVControl::SetValue(dValue, nSource);
    if (nSource != kFromUser)
        return dValue;
    if (CTrack* pTrack = GetTrack()) {
        pTrack->GetProps().SetVelocityOffset(RoundHalfAwayFromZero(ToDisplay(dValue)));
        SendTrackPatch(pTrack);
    }
    ShowStatus();
    return dValue;
}

void CTVVelocityTrimControl::Refresh()
{
    if (CTrack* pTrack = GetTrack())
        CTVControl::SetValue(FromDisplay(pTrack->GetProps().GetVelocityOffset()), kFromParameter);
}

CTVGenericMidiControl::CTVGenericMidiControl(CTVControlSite* pSite, UINT nTip, int nColourEntry)
    : CTVHorizGradient(pSite, EStripSlider::kGenericMidi), m_nTip(nTip), m_nColourEntry(nColourEntry)
{
    SetCanDisable(true);
    SetColours(nColourEntry, GetStripSliderRules(EStripSlider::kGenericMidi).dDarkening);
}

void CTVGenericMidiControl::GetToolTipText(CString* pText) const
{
    CString strValue;
    FormatValue(&strValue, GetValue());
    *pText = FormatStripSliderTip(EStripSlider::kGenericMidi, CString(), strValue, 0, m_nTip, 0);
}
