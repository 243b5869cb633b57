/*
 * Builds and runs a plain parameter window for an effect, using the effect's own parameter
 * descriptions. Open finds the effect's IUnknown identity, shows the window already registered for
 * it or makes a new one, and CreateFrame turns each parameter into a row of label, slider and
 * value. A slider move is turned into a value, written to the effect and read back by ShowValue,
 * so the row shows what the effect holds. Frames() maps each identity to its window; the
 * constructor and destructor keep that map and the effect's reference in step.
 */
#include "plugins/ui/EffectPropsFrame.h"

#include <algorithm>
#include <cmath>

#include "platform/audioengine/AudFx.h"
#include "platform/base/CodePage.h"
#include "platform/base/MediaParams.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr int kLineHeight = 20;
// A row takes two lines: the label on the first, the slider and value text on the second.
constexpr int kRowHeight = 2 * kLineHeight;
constexpr int kSliderWidth = 240;
constexpr int kFloatSteps = 1000;
constexpr int kMargin = 8;
constexpr int kFrameWidth = 360;
constexpr int kCaptionAndBorders = 40;

// A field that is full to its last character has no terminator, so the search stops at nMax
// instead of running on.
CString Utf16Field(const WCHAR* pszField, size_t nMax)
{
    const WCHAR* pEnd = std::find(pszField, pszField + nMax, WCHAR(0));
    return CString(Utf16ToUtf8(std::u16string_view(pszField, static_cast<size_t>(pEnd - pszField))).c_str());
}

// "Gain: -90 … 24 dB"; a parameter without a label is named by its number.
CString RowText(DWORD dwIndex, const MP_PARAMINFO& info)
{
    // With an empty label, parameter 0 is shown as "1: …", counting from one.
    CString strLabel = Utf16Field(info.szLabel, std::size(info.szLabel));
    if (strLabel.IsEmpty())
        strLabel.Format("%u", static_cast<unsigned>(dwIndex + 1));
    CString strText;
    strText.Format("%s: %g … %g", strLabel.c_str(), static_cast<double>(info.mpdMinValue),
                   static_cast<double>(info.mpdMaxValue));
    const CString strUnit = Utf16Field(info.szUnitText, std::size(info.szUnitText));
    if (!strUnit.IsEmpty())
        strText += " " + strUnit;
    return strText;
}

// Slider positions: one per whole number for parameters of whole values, kFloatSteps across the
// range for the others.
int StepCount(const MP_PARAMINFO& info)
{
    // Examples: -90 to 24 in whole values gives 114 steps, the same range as MPT_FLOAT gives 1000,
    // and a whole-value range of 0.4 is raised to 1 step. An empty or reversed range gives 0,
    // which the callers take as no slider and must not divide by.
    const double dSpan = static_cast<double>(info.mpdMaxValue) - info.mpdMinValue;
    if (dSpan <= 0)
        return 0;
    return info.mpType == MPT_FLOAT ? kFloatSteps : std::max(1, static_cast<int>(std::lround(dSpan)));
}

// Maps a slider position linearly onto the range: for a float parameter from 0 to 1, position 250
// of 1000 gives 0.25. The span is worked out in double and narrowed at the end.
MP_DATA PositionValue(const MP_PARAMINFO& info, int nPos)
{
    const int nSteps = StepCount(info);
    if (nSteps == 0)
        return info.mpdMinValue;
    return static_cast<MP_DATA>(info.mpdMinValue +
                                (static_cast<double>(info.mpdMaxValue) - info.mpdMinValue) * nPos / nSteps);
}

// The inverse of PositionValue, rounded to the nearest step and clamped, so a value outside the
// range puts the slider at an end. For a float from -90 to 24, value 0 gives 90 / 114 * 1000,
// rounded to 789; position 789 maps back to about -0.05, so a round trip can shift a float value
// slightly.
int ValuePosition(const MP_PARAMINFO& info, MP_DATA value)
{
    const int nSteps = StepCount(info);
    if (nSteps == 0)
        return 0;
    const double dSpan = static_cast<double>(info.mpdMaxValue) - info.mpdMinValue;
    return std::clamp(static_cast<int>(std::lround((value - info.mpdMinValue) / dSpan * nSteps)), 0, nSteps);
}

}   // namespace

// One parameter with its controls. The frame holds rows by pointer, so a row keeps its address
// while the list grows.
struct CEffectPropsFrame::CRow
{
    // The effect's own parameter index, used for reading and setting. It can differ from the row
    // number, because parameters without a description get no row.
    DWORD dwIndex = 0;
    MP_PARAMINFO info;
    CStatic label;
    // Null when the effect's values cannot be set or the parameter's range is empty.
    std::unique_ptr<CSliderCtrl> pSlider;
    CStatic value;
};

// Keys are IUnknown identities. COM gives one such pointer per object, whereas other interface
// pointers of the same effect may differ and would not be found.
std::map<IUnknown*, CEffectPropsFrame*>& CEffectPropsFrame::Frames()
{
    static std::map<IUnknown*, CEffectPropsFrame*> s_frames;
    return s_frames;
}

// Takes its own reference, so the caller still has to release the one it holds. Registering here
// makes Find see the window before it is created.
CEffectPropsFrame::CEffectPropsFrame(IUnknown* pEffect) : m_pEffect(pEffect)
{
    m_pEffect->AddRef();
    Frames()[m_pEffect] = this;
}

CEffectPropsFrame::~CEffectPropsFrame()
{
    Frames().erase(m_pEffect);
    m_pEffect->Release();
}

BOOL CEffectPropsFrame::Open(IFxChain* pChain, int nIndex, const CString& strOwner, const CString& strDocument,
                             CWnd* pParent)
{
    CFxInfo info;
    IUnknown* pUnknown = nullptr;
    if (!pChain || !pChain->GetInfo(nIndex, &info) || !pChain->GetUnknown(nIndex, &pUnknown))
        return FALSE;
    IUnknown* pEffect = nullptr;
    // Asking for IUnknown turns whatever pointer the chain gave into the identity used as the key.
    // The query adds its own reference, so the chain's pointer is released whether it succeeds or
    // not.
    const HRESULT hr = pUnknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pEffect));
    pUnknown->Release();
    if (FAILED(hr))
        return FALSE;
    if (CEffectPropsFrame* pOpen = Find(pEffect)) {
        pEffect->Release();
        pOpen->ShowWindow(SW_SHOW);
        pOpen->SetFocus();
        return TRUE;
    }
    // Owned by the top-level window the opener sits in: strips and bins are remade as their
    // panes rebuild, and the window stays open through that.
    while (pParent && (pParent->GetStyle() & WS_CHILD))
        pParent = pParent->GetParent();
    auto* pFrame = new CEffectPropsFrame(pEffect);
    pEffect->Release();
    // Forces a terminator, as a name that fills the field might lack one.
    info.szName[sizeof(info.szName) - 1] = 0;
    CString strTitle(AnsiToUtf8(info.szName).c_str());
    if (!strOwner.IsEmpty())
        strTitle += " [" + strOwner + "]";
    strTitle += " - " + strDocument;
    // Deleting the frame after a failure also takes it out of Frames() and drops its reference on
    // the effect.
    if (!pFrame->CreateFrame(strTitle, pParent)) {
        delete pFrame;
        return FALSE;
    }
    return TRUE;
}

// DestroyWindow leads to PostNcDestroy, which deletes the frame, so a pointer from Find is no
// longer valid after this call.
void CEffectPropsFrame::Close(IUnknown* pEffect)
{
    if (CEffectPropsFrame* pFrame = Find(pEffect))
        pFrame->DestroyWindow();
}

CEffectPropsFrame* CEffectPropsFrame::Find(IUnknown* pEffect)
{
    const auto it = Frames().find(pEffect);
    return it == Frames().end() ? nullptr : it->second;
}

BOOL CEffectPropsFrame::IsFrame(CWnd* pWnd)
{
    return std::any_of(Frames().begin(), Frames().end(), [pWnd](const auto& entry) {
        return static_cast<CWnd*>(entry.second) == pWnd;
    });
}

CString CEffectPropsFrame::GetRowText(int nRow) const
{
    CString strText;
    if (nRow >= 0 && nRow < GetRowCount())
        m_rows[static_cast<size_t>(nRow)]->label.GetWindowText(strText);
    return strText;
}

// Null also for a row number out of range, not just for a row without a slider.
CSliderCtrl* CEffectPropsFrame::GetRowSlider(int nRow) const
{
    return nRow >= 0 && nRow < GetRowCount() ? m_rows[static_cast<size_t>(nRow)]->pSlider.get() : nullptr;
}

CString CEffectPropsFrame::GetRowValueText(int nRow) const
{
    CString strText;
    if (nRow >= 0 && nRow < GetRowCount())
        m_rows[static_cast<size_t>(nRow)]->value.GetWindowText(strText);
    return strText;
}

// Reads the value from the effect, writes its text and moves the slider to it. An effect without
// IMediaParams leaves the row's value text blank.
void CEffectPropsFrame::ShowValue(CRow& row)
{
    IMediaParams* pValues = nullptr;
    if (FAILED(m_pEffect->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pValues))))
        return;
    MP_DATA value = 0;
    if (SUCCEEDED(pValues->GetParam(row.dwIndex, &value))) {
        CString strValue;
        strValue.Format("%g", static_cast<double>(value));
        row.value.SetWindowText(strValue);
        if (row.pSlider)
            row.pSlider->SetPos(ValuePosition(row.info, value));
    }
    pValues->Release();
}

// Finds the row by window handle, because the sliders are all created with control id 0. Messages
// from other senders go to the base class.
void CEffectPropsFrame::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    const HWND hSlider = pScrollBar ? reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd : nullptr;
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [hSlider](const std::unique_ptr<CRow>& pRow) {
        return pRow->pSlider && pRow->pSlider->m_hWnd == hSlider;
    });
    if (it == m_rows.end()) {
        CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    CRow& row = **it;
    IMediaParams* pValues = nullptr;
    if (FAILED(m_pEffect->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pValues))))
        return;
    // The effect may adjust what it is given, so ShowValue reads the value back instead of showing
    // the slider's own.
    pValues->SetParam(row.dwIndex, PositionValue(row.info, row.pSlider->GetPos()));
    pValues->Release();
    ShowValue(row);
}

// Collects the rows first, since their number sets the window's height, then creates the window
// and lays the controls out in it. An effect without IMediaParamInfo gets a window with no rows.
BOOL CEffectPropsFrame::CreateFrame(const CString& strTitle, CWnd* pParent)
{
    IMediaParamInfo* pParams = nullptr;
    if (SUCCEEDED(m_pEffect->QueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&pParams)))) {
        DWORD dwCount = 0;
        if (SUCCEEDED(pParams->GetParamCount(&dwCount))) {
            for (DWORD i = 0; i < dwCount; ++i) {
                auto pRow = std::make_unique<CRow>();
                pRow->dwIndex = i;
                if (SUCCEEDED(pParams->GetParamInfo(i, &pRow->info)))
                    m_rows.push_back(std::move(pRow));
            }
        }
        pParams->Release();
    }
    IMediaParams* pValues = nullptr;
    // Just a test for the interface; ShowValue and OnHScroll query it again when they need it.
    const bool bSettable = SUCCEEDED(m_pEffect->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pValues)));
    if (bSettable)
        pValues->Release();

    // Three rows give 16 + 120 = 136 pixels, plus 40 for caption and borders. With no parameters
    // the height is still that of one row.
    const int nHeight = kMargin * 2 + kRowHeight * std::max<int>(1, GetRowCount());
    const CRect rcFrame(100, 100, 100 + kFrameWidth, 100 + nHeight + kCaptionAndBorders);
    if (!CreateEx(0, "EffectPropsFrame", strTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, rcFrame, pParent, 0))
        return FALSE;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nRight = rcClient.right - kMargin;
    int y = kMargin;
    for (const std::unique_ptr<CRow>& pRow : m_rows) {
        pRow->label.Create(RowText(pRow->dwIndex, pRow->info), WS_CHILD | WS_VISIBLE,
                           CRect(kMargin, y, nRight, y + kLineHeight), this);
        y += kLineHeight;
        // Without a slider the space stays empty, so the value texts line up in one column.
        if (bSettable && StepCount(pRow->info) > 0) {
            pRow->pSlider = std::make_unique<CSliderCtrl>();
            pRow->pSlider->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  CRect(kMargin, y, kMargin + kSliderWidth, y + kLineHeight), this, 0);
            pRow->pSlider->SetRange(0, StepCount(pRow->info));
        }
        pRow->value.Create("", WS_CHILD | WS_VISIBLE, CRect(kMargin + kSliderWidth + kMargin, y, nRight, y + kLineHeight),
                           this);
        ShowValue(*pRow);
        y += kLineHeight;
    }
    ShowWindow(SW_SHOW);
    return TRUE;
}

// Last call of the window's destruction; nothing may touch the frame after it.
void CEffectPropsFrame::PostNcDestroy()
{
    delete this;
}
