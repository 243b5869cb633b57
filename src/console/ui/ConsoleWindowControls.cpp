/*
 * Fits the drawn faders and knobs into the console. Mouse and keypad gestures are bracketed by
 * BeginTouch and EndTouch, painting during playback first fetches the parameter's value, and
 * tooltip requests go on to the parent window. Setting a value records where the change came from
 * before the drawing class receives it. The zoom fader has its own value, range and colour
 * methods, while the other drawing classes share those of CConsoleRangeControl.
 */
#include "console/ui/ConsoleWindowControls.h"

#include "console/GainTaper.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickApp.h"

namespace {

bool IsAppPlaying()
{
    const CZentrickApp* pApp = GetZentrickApp();
    return pApp && pApp->m_bPlaying;
}

// The keypad's plus and minus hold a gesture like the mouse does.
bool IsTouchKey(UINT nChar)
{
    return nChar == VK_ADD || nChar == VK_SUBTRACT;
}

}   // namespace

template <class TDrawing>
void CConsoleWindowControl<TDrawing>::OnPaint()
{
    // Refreshing before the base class draws lets this very paint show the parameter's present
    // value; when playback is stopped, the control draws the value it already holds.
    if (IsAppPlaying())
        RefreshFromParameter(FALSE);
    TDrawing::OnPaint();
}

template <class TDrawing>
void CConsoleWindowControl<TDrawing>::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Opened before the base handler runs, so a value change made by the press itself already
    // belongs to the gesture.
    BeginTouch();
    TDrawing::OnLButtonDown(nFlags, point);
}

template <class TDrawing>
void CConsoleWindowControl<TDrawing>::OnLButtonUp(UINT nFlags, CPoint point)
{
    EndTouch();
    TDrawing::OnLButtonUp(nFlags, point);
}

template <class TDrawing>
void CConsoleWindowControl<TDrawing>::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Windows repeats the key-down message while a key is held, so BeginTouch can run several
    // times before the single EndTouch on release.
    if (IsTouchKey(nChar))
        BeginTouch();
    TDrawing::OnKeyDown(nChar, nRepCnt, nFlags);
}

template <class TDrawing>
void CConsoleWindowControl<TDrawing>::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsTouchKey(nChar))
        EndTouch();
    TDrawing::OnKeyUp(nChar, nRepCnt, nFlags);
}

template <class TDrawing>
BOOL CConsoleWindowControl<TDrawing>::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    CWnd* pParent = TDrawing::GetParent();
    if (!pHeader || pHeader->code != TTN_GETDISPINFO || !pParent)
        return TDrawing::OnNotify(wParam, lParam, pResult);
    auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(lParam);
    // Names this control by its window handle, so the parent can tell which one is asking. The
    // parent fills in the same structure, and its answer goes back through pResult.
    pInfo->hdr.idFrom = reinterpret_cast<UINT_PTR>(TDrawing::GetSafeHwnd());
    pInfo->uFlags |= TTF_IDISHWND;
    *pResult = pParent->SendMessage(WM_NOTIFY, pInfo->hdr.idFrom, lParam);
    return TRUE;
}

template <class TDrawing>
float CConsoleRangeControl<TDrawing>::SetValue(float fValue, EConsoleChangeSource source)
{
    // The value is read back after setting, so the caller gets what the drawing class really
    // holds, which may differ from fValue.
    this->RecordChangeSource(source);
    TDrawing::SetValue(fValue, TRUE);
    return TDrawing::GetValue();
}

template <class TDrawing>
void CConsoleRangeControl<TDrawing>::SetRange(float fLow, float fHigh)
{
    // The range is kept in two places, the console control and the drawing class; GetRange reads
    // the latter, so both must be set together.
    CZentConsoleControl::SetRange(fLow, fHigh);
    TDrawing::SetMin(fLow);
    TDrawing::SetMax(fHigh);
}

template <class TDrawing>
void CConsoleRangeControl<TDrawing>::GetRange(float* pLow, float* pHigh)
{
    *pLow = TDrawing::GetMin();
    *pHigh = TDrawing::GetMax();
}

template <class TDrawing>
void CConsoleRangeControl<TDrawing>::SetColor(COLORREF crColor)
{
    TDrawing::SetColor(crColor);
    // The colour may be set before the window exists; there is nothing to repaint then.
    if (this->m_hWnd)
        this->Invalidate();
}

template <class TDrawing>
void CConsoleRangeControl<TDrawing>::SetLocked(BOOL bLocked)
{
    TDrawing::SetLocked(bLocked);
    if (this->m_hWnd)
        this->Invalidate();
}

// The template bodies live in this source file, so a drawing class used elsewhere must be listed
// here or linking fails. CZoomFader appears only in the first group because CZentConsoleZoomFader
// writes its own value and range methods.
template class CConsoleWindowControl<CMFC_Fader2>;
template class CConsoleWindowControl<CMFC_PanFader2>;
template class CConsoleWindowControl<CMFC_HorzFader>;
template class CConsoleWindowControl<CMFC_Knob2>;
template class CConsoleWindowControl<CZoomFader>;
template class CConsoleRangeControl<CMFC_Fader2>;
template class CConsoleRangeControl<CMFC_PanFader2>;
template class CConsoleRangeControl<CMFC_HorzFader>;
template class CConsoleRangeControl<CMFC_Knob2>;

void CZentConsoleFader::ShowVolumeScale()
{
    SetTitle(kVolumeScaleTitle);
    SetMarkCount(kVolumeScaleMarkCount);
    for (int i = 0; i < kVolumeScaleMarkCount; ++i) {
        const CVolumeScaleMark& mark = kVolumeScaleMarks[i];
        SetMark(i, mark.pszLabel, static_cast<float>(VolumeScaleMarkStep(mark)), mark.nStyle);
    }
}

void CZentConsoleFader::OnDestroy()
{
    // Disconnects while the window still exists, before the base class handles its destruction.
    Disconnect();
    CConsoleRangeControl::OnDestroy();
}

CZentConsoleZoomFader::CZentConsoleZoomFader()
    : CConsoleWindowControl(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, FALSE, FALSE, "", "(?)", TRUE, CLR_INVALID,
                            GetSysColor(COLOR_BTNSHADOW), FALSE, FALSE, FALSE, TRUE, 0.0f, 4, FALSE,
                            GetSysColor(COLOR_BTNTEXT), FALSE)
{
}

float CZentConsoleZoomFader::SetValue(float fValue, EConsoleChangeSource source)
{
    RecordChangeSource(source);
    CZoomFader::SetValue(fValue, TRUE);
    return CZoomFader::GetValue();
}

void CZentConsoleZoomFader::SetRange(float fLow, float fHigh)
{
    CZentConsoleControl::SetRange(fLow, fHigh);
    SetMinMax(fLow, fHigh);
}

void CZentConsoleZoomFader::GetRange(float* pLow, float* pHigh)
{
    *pLow = GetMin();
    *pHigh = GetMax();
}

void CZentConsoleZoomFader::SetColor(COLORREF crColor)
{
    // The button face colour is passed on as 0 and other colours as they are, so black, which is
    // also 0, gives the same result as the face colour.
    SetBarColor(crColor == GetSysColor(COLOR_BTNFACE) ? 0 : crColor);
}
