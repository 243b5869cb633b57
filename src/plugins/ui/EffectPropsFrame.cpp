#include "plugins/ui/EffectPropsFrame.h"

#include <algorithm>

#include "platform/audioengine/AudFx.h"
#include "platform/base/CodePage.h"
#include "platform/base/MediaParams.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr int kRowHeight = 20;
constexpr int kMargin = 8;
constexpr int kFrameWidth = 360;
constexpr int kCaptionAndBorders = 40;

CString Utf16Field(const WCHAR* pszField, size_t nMax)
{
    const WCHAR* pEnd = std::find(pszField, pszField + nMax, WCHAR(0));
    return CString(Utf16ToUtf8(std::u16string_view(pszField, static_cast<size_t>(pEnd - pszField))).c_str());
}

// "Gain: -90 … 24 dB"; a parameter without a label is named by its number.
CString RowText(DWORD dwIndex, const MP_PARAMINFO& info)
{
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

}   // namespace

std::map<IUnknown*, CEffectPropsFrame*>& CEffectPropsFrame::Frames()
{
    static std::map<IUnknown*, CEffectPropsFrame*> s_frames;
    return s_frames;
}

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

BOOL CEffectPropsFrame::Open(IFxChain* pChain, int nIndex, CWnd* pParent)
{
    CFxInfo info;
    IUnknown* pUnknown = nullptr;
    if (!pChain || !pChain->GetInfo(nIndex, &info) || !pChain->GetUnknown(nIndex, &pUnknown))
        return FALSE;
    IUnknown* pEffect = nullptr;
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
    auto* pFrame = new CEffectPropsFrame(pEffect);
    pEffect->Release();
    info.szName[sizeof(info.szName) - 1] = 0;
    if (!pFrame->CreateFrame(CString(AnsiToUtf8(info.szName).c_str()), pParent)) {
        delete pFrame;
        return FALSE;
    }
    return TRUE;
}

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
        m_rows[static_cast<size_t>(nRow)]->GetWindowText(strText);
    return strText;
}

BOOL CEffectPropsFrame::CreateFrame(const CString& strTitle, CWnd* pParent)
{
    std::vector<CString> texts;
    IMediaParamInfo* pParams = nullptr;
    if (SUCCEEDED(m_pEffect->QueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&pParams)))) {
        DWORD dwCount = 0;
        if (SUCCEEDED(pParams->GetParamCount(&dwCount))) {
            for (DWORD i = 0; i < dwCount; ++i) {
                MP_PARAMINFO info;
                if (SUCCEEDED(pParams->GetParamInfo(i, &info)))
                    texts.push_back(RowText(i, info));
            }
        }
        pParams->Release();
    }
    const int nHeight = kMargin * 2 + kRowHeight * std::max<int>(1, static_cast<int>(texts.size()));
    const CRect rcFrame(100, 100, 100 + kFrameWidth, 100 + nHeight + kCaptionAndBorders);
    if (!CreateEx(0, "EffectPropsFrame", strTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, rcFrame, pParent, 0))
        return FALSE;
    CRect rcClient;
    GetClientRect(&rcClient);
    int y = kMargin;
    for (const CString& strText : texts) {
        auto pRow = std::make_unique<CStatic>();
        pRow->Create(strText, WS_CHILD | WS_VISIBLE, CRect(kMargin, y, rcClient.right - kMargin, y + kRowHeight), this);
        m_rows.push_back(std::move(pRow));
        y += kRowHeight;
    }
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CEffectPropsFrame::PostNcDestroy()
{
    delete this;
}
