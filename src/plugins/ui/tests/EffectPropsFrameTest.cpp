/*
 * Checks the generic effect property window through the installed show and close hooks. A fake
 * chain hands out fake effects whose parameters and values the tests know, so a window can be
 * judged by its title, its rows and what its sliders write back. The tests open windows with
 * ShowPlugInProps, find them by the effect's identity pointer and count references to see what a
 * window holds. The fixture closes the windows before it gives up the chain.
 */
#include "plugins/ui/EffectPropsFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/base/CodePage.h"
#include "platform/base/MediaParams.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/EffectPropsHooks.h"

namespace {

struct ParamRow
{
    const char* pszLabel;
    float fMin;
    float fMax;
    const char* pszUnit;
    MP_TYPE type = MPT_FLOAT;
};

// An effect that describes the given parameters, each at its minimum, and lets them be set
// unless told not to.
class CDescribedEffect final : public CUnknownImpl<IMediaParamInfo, IMediaParams>
{
public:
    explicit CDescribedEffect(std::vector<ParamRow> rows, bool bSettable = true)
        : m_rows(std::move(rows)), m_bSettable(bSettable)
    {
        for (const ParamRow& row : m_rows)
            m_values.push_back(row.fMin);
    }
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        // Refusing IMediaParams alone models an effect that can be described but not set; the out
        // pointer is cleared as COM requires on failure.
        if (riid == IID_IMediaParams && !m_bSettable) {
            *ppvObject = nullptr;
            return E_NOINTERFACE;
        }
        return CUnknownImpl::QueryInterface(riid, ppvObject);
    }
    HRESULT GetParam(DWORD dwIndex, MP_DATA* pValue) override
    {
        if (dwIndex >= m_values.size())
            return E_INVALIDARG;
        *pValue = m_values[dwIndex];
        return S_OK;
    }
    HRESULT SetParam(DWORD dwIndex, MP_DATA value) override
    {
        if (dwIndex >= m_values.size())
            return E_INVALIDARG;
        m_values[dwIndex] = value;
        return S_OK;
    }
    // Public so that tests can compare what a slider wrote with no window in between; one value
    // per row, in row order.
    std::vector<MP_DATA> m_values;
    HRESULT GetParamCount(DWORD* pdwParams) override
    {
        *pdwParams = static_cast<DWORD>(m_rows.size());
        return S_OK;
    }
    HRESULT GetParamInfo(DWORD dwIndex, MP_PARAMINFO* pInfo) override
    {
        if (dwIndex >= m_rows.size())
            return E_INVALIDARG;
        const ParamRow& row = m_rows[dwIndex];
        *pInfo = MP_PARAMINFO();
        pInfo->mpType = row.type;
        pInfo->mpdMinValue = row.fMin;
        pInfo->mpdMaxValue = row.fMax;
        const std::u16string label = Utf8ToUtf16(row.pszLabel);
        const std::u16string unit = Utf8ToUtf16(row.pszUnit);
        // At most 31 characters go into each fixed 32-character text, so the zero left by the
        // fresh structure ends it.
        std::copy_n(label.begin(), std::min<size_t>(label.size(), 31), pInfo->szLabel);
        std::copy_n(unit.begin(), std::min<size_t>(unit.size(), 31), pInfo->szUnitText);
        return S_OK;
    }
    ULONG CountRefs()
    {
        // COM offers no way to read the count, but Release returns what is left: at 2 references
        // AddRef makes 3 and Release gives back 2.
        AddRef();
        return Release();
    }

private:
    std::vector<ParamRow> m_rows;
    bool m_bSettable;
};

// A chain over effects the test made; it names each effect "Effect N".
class CListChain final : public CUnknownImpl<IFxChain>
{
public:
    std::vector<CDescribedEffect*> m_effects;    // with a reference each
    ~CListChain() override
    {
        for (CDescribedEffect* pEffect : m_effects)
            pEffect->Release();
    }
    int GetCount() override { return static_cast<int>(m_effects.size()); }
    HRESULT OnTrackNumberChanged(int) override { return S_OK; }
    HRESULT Insert(int, const CFxInfo*) override { return E_FAIL; }
    BOOL GetInfo(int nIndex, CFxInfo* pInfo) override
    {
        *pInfo = CFxInfo();
        if (nIndex < 0 || nIndex >= GetCount())
            return FALSE;
        pInfo->dwVersion = 2;
        // The number is one above the index, so index 0 is Effect 1 in the expected titles.
        std::snprintf(pInfo->szName, sizeof(pInfo->szName), "Effect %d", nIndex + 1);
        return TRUE;
    }
    // Hands out the IMediaParams side of the effect, whose address differs from the one Identity
    // gives. A window found by Identity has therefore resolved the pointer to the object's
    // IUnknown. The caller owns the added reference.
    BOOL GetUnknown(int nIndex, IUnknown** ppUnknown) override
    {
        *ppUnknown = nullptr;
        if (nIndex < 0 || nIndex >= GetCount())
            return FALSE;
        *ppUnknown = static_cast<IMediaParams*>(m_effects[static_cast<size_t>(nIndex)]);
        (*ppUnknown)->AddRef();
        return TRUE;
    }
    BOOL Remove(int nIndex) override
    {
        if (nIndex < 0 || nIndex >= GetCount())
            return FALSE;
        m_effects[static_cast<size_t>(nIndex)]->Release();
        m_effects.erase(m_effects.begin() + nIndex);
        return TRUE;
    }
};

// Both interfaces derive from IUnknown, so a direct conversion would be ambiguous. The tests look
// windows up by the pointer of the first interface.
IUnknown* Identity(CDescribedEffect* pEffect)
{
    return static_cast<IMediaParamInfo*>(pEffect);
}

class EffectPropsFrame : public testing::Test
{
protected:
    // Four effects cover the cases: 0 has two float parameters, 1 has none, 2 has an integer one
    // and 3 has one that cannot be set.
    void SetUp() override
    {
        InitUiForTesting();
        SetPlugInPropsHooks(&CEffectPropsFrame::Open, &CEffectPropsFrame::Close);
        m_pChain = new CListChain;
        m_pChain->m_effects.push_back(new CDescribedEffect({{"Gain", -90, 24, "dB"}, {"Mix", 0, 1, ""}}));
        m_pChain->m_effects.push_back(new CDescribedEffect({}));
        m_pChain->m_effects.push_back(new CDescribedEffect({{"Steps", 0, 4, "", MPT_INT}}));
        m_pChain->m_effects.push_back(new CDescribedEffect({{"Gain", -90, 24, "dB"}}, false));
    }
    void TearDown() override
    {
        // Windows hold references to the effects, so they are closed while the chain still keeps
        // the effects alive. The hooks live outside the fixture and are cleared for the next test.
        for (CDescribedEffect* pEffect : m_pChain->m_effects)
            CEffectPropsFrame::Close(Identity(pEffect));
        SetPlugInPropsHooks(nullptr, nullptr);
        m_pChain->Release();
    }
    CListChain* m_pChain = nullptr;
};

TEST_F(EffectPropsFrame, OpeningAnEffectTwiceShowsOneWindowHoldingOneReference)
{
    CDescribedEffect* pEffect = m_pChain->m_effects[0];
    const ULONG nRefsBefore = pEffect->CountRefs();
    ASSERT_TRUE(ShowPlugInProps(m_pChain, 0, "", "Song", nullptr));
    CEffectPropsFrame* pFrame = CEffectPropsFrame::Find(Identity(pEffect));
    ASSERT_NE(pFrame, nullptr);
    // The window holds exactly one reference, and opening again must neither add to it nor make a
    // second window.
    EXPECT_EQ(pEffect->CountRefs(), nRefsBefore + 1);
    ASSERT_TRUE(ShowPlugInProps(m_pChain, 0, "", "Song", nullptr));
    EXPECT_EQ(CEffectPropsFrame::Find(Identity(pEffect)), pFrame);
    EXPECT_EQ(pEffect->CountRefs(), nRefsBefore + 1);
    EXPECT_TRUE(CEffectPropsFrame::IsFrame(pFrame));
    CString strTitle;
    pFrame->GetWindowText(strTitle);
    EXPECT_STREQ(strTitle.c_str(), "Effect 1 - Song");

    // The other effect gets a window of its own, without rows for want of parameters.
    ASSERT_TRUE(ShowPlugInProps(m_pChain, 1, "", "Song", nullptr));
    CEffectPropsFrame* pOther = CEffectPropsFrame::Find(Identity(m_pChain->m_effects[1]));
    ASSERT_NE(pOther, nullptr);
    EXPECT_NE(pOther, pFrame);
    EXPECT_EQ(pOther->GetRowCount(), 0);
}

TEST_F(EffectPropsFrame, TheTitleNamesTheEffectItsOwnerAndTheDocument)
{
    struct Case
    {
        int nEffect;
        const char* pszOwner;
        const char* pszTitle;
    };
    // An owner text goes in brackets between effect and document; an empty one leaves out the
    // brackets and their space.
    const Case cases[] = {{0, "2: Bass", "Effect 1 [2: Bass] - Song"}, {1, "Трек 3", "Effect 2 [Трек 3] - Song"},
                          {2, "", "Effect 3 - Song"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTitle);
        ASSERT_TRUE(ShowPlugInProps(m_pChain, c.nEffect, c.pszOwner, "Song", nullptr));
        CEffectPropsFrame* pFrame = CEffectPropsFrame::Find(Identity(m_pChain->m_effects[static_cast<size_t>(c.nEffect)]));
        ASSERT_NE(pFrame, nullptr);
        CString strTitle;
        pFrame->GetWindowText(strTitle);
        EXPECT_STREQ(strTitle.c_str(), c.pszTitle);
    }
}

TEST_F(EffectPropsFrame, RowsDescribeTheParametersInOrder)
{
    ASSERT_TRUE(ShowPlugInProps(m_pChain, 0, "", "Song", nullptr));
    CEffectPropsFrame* pFrame = CEffectPropsFrame::Find(Identity(m_pChain->m_effects[0]));
    ASSERT_NE(pFrame, nullptr);
    // The text is label, range and unit; Mix has an empty unit, so no space trails its maximum.
    const char* const expected[] = {"Gain: -90 … 24 dB", "Mix: 0 … 1"};
    ASSERT_EQ(pFrame->GetRowCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_STREQ(pFrame->GetRowText(i).c_str(), expected[i]) << i;
}

// Moves row nRow's slider to nPos as the slider itself reports it.
void MoveSlider(CEffectPropsFrame* pFrame, int nRow, int nPos)
{
    CSliderCtrl* pSlider = pFrame->GetRowSlider(nRow);
    // Setting the position alone tells the parent nothing, so the WM_HSCROLL that a drag would
    // send follows, with the position in its high word and the slider's handle in lParam.
    pSlider->SetPos(nPos);
    pFrame->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, nPos), reinterpret_cast<LPARAM>(pSlider->m_hWnd));
}

TEST_F(EffectPropsFrame, MovingASliderSetsItsParameterAtOnce)
{
    struct Case
    {
        int nEffect;
        int nRow;
        int nSteps;
        int nPos;
        float fValue;
        const char* pszText;
    };
    // A float range is cut into 1000 steps: position 500 of -90 to 24 is -90 + 114 * 0.5 = -33. An
    // integer range has one step per whole number, so 0 to 4 has 4 steps and position 3 is the
    // value 3.
    const Case cases[] = {
        {0, 0, 1000, 500, -33.0f, "-33"},
        {0, 1, 1000, 1000, 1.0f, "1"},
        {2, 0, 4, 3, 3.0f, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CDescribedEffect* pEffect = m_pChain->m_effects[static_cast<size_t>(c.nEffect)];
        ASSERT_TRUE(ShowPlugInProps(m_pChain, c.nEffect, "", "Song", nullptr));
        CEffectPropsFrame* pFrame = CEffectPropsFrame::Find(Identity(pEffect));
        ASSERT_NE(pFrame, nullptr);
        CSliderCtrl* pSlider = pFrame->GetRowSlider(c.nRow);
        ASSERT_NE(pSlider, nullptr);
        EXPECT_EQ(pSlider->GetRangeMax(), c.nSteps);
        EXPECT_EQ(pSlider->GetPos(), 0);    // every value starts at its minimum
        MoveSlider(pFrame, c.nRow, c.nPos);
        EXPECT_FLOAT_EQ(pEffect->m_values[static_cast<size_t>(c.nRow)], c.fValue);
        EXPECT_STREQ(pFrame->GetRowValueText(c.nRow).c_str(), c.pszText);
    }
}

TEST_F(EffectPropsFrame, AnEffectWhoseValuesCannotBeSetShowsNoSliders)
{
    ASSERT_TRUE(ShowPlugInProps(m_pChain, 3, "", "Song", nullptr));
    CEffectPropsFrame* pFrame = CEffectPropsFrame::Find(Identity(m_pChain->m_effects[3]));
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(pFrame->GetRowCount(), 1);
    EXPECT_STREQ(pFrame->GetRowText(0).c_str(), "Gain: -90 … 24 dB");
    // The row still shows its description, but with no IMediaParams there is neither a slider nor
    // a value to read.
    EXPECT_EQ(pFrame->GetRowSlider(0), nullptr);
    EXPECT_STREQ(pFrame->GetRowValueText(0).c_str(), "");
}

TEST_F(EffectPropsFrame, RemovingTheEffectClosesItsWindowAndReleasesIt)
{
    CDescribedEffect* pEffect = m_pChain->m_effects[0];
    pEffect->AddRef();
    const ULONG nRefsBefore = pEffect->CountRefs();
    ASSERT_TRUE(ShowPlugInProps(m_pChain, 0, "", "Song", nullptr));
    CEffectPropsFrame* pFrame = CEffectPropsFrame::Find(Identity(pEffect));
    ASSERT_NE(pFrame, nullptr);
    ClosePlugInProps(m_pChain, 0);
    EXPECT_EQ(CEffectPropsFrame::Find(Identity(pEffect)), nullptr);
    EXPECT_FALSE(CEffectPropsFrame::IsFrame(pFrame));
    EXPECT_EQ(pEffect->CountRefs(), nRefsBefore);
    pEffect->Release();
}

TEST_F(EffectPropsFrame, AWindowOutlivesItsOpenerAndEndsWithItsTopLevelWindow)
{
    CDescribedEffect* pEffect = m_pChain->m_effects[0];
    const ULONG nRefsBefore = pEffect->CountRefs();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "host", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    CWnd opener;
    // The opener is a child of the host. Destroying it must leave the effect's window alone, while
    // destroying the top-level host must close the window and release its reference, so the
    // window's life hangs on the host and not on the opener.
    ASSERT_TRUE(opener.CreateEx(0, "opener", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host, 1));
    ASSERT_TRUE(ShowPlugInProps(m_pChain, 0, "", "Song", &opener));
    opener.DestroyWindow();
    ASSERT_NE(CEffectPropsFrame::Find(Identity(pEffect)), nullptr);
    host.DestroyWindow();
    EXPECT_EQ(CEffectPropsFrame::Find(Identity(pEffect)), nullptr);
    EXPECT_EQ(pEffect->CountRefs(), nRefsBefore);
}

TEST_F(EffectPropsFrame, NoEffectNoWindow)
{
    // The chain holds indexes 0 to 3, so 4 and -1 both lie outside it and GetUnknown fails; a
    // close for a missing index must do nothing.
    EXPECT_FALSE(ShowPlugInProps(m_pChain, 4, "", "Song", nullptr));
    EXPECT_FALSE(ShowPlugInProps(m_pChain, -1, "", "Song", nullptr));
    EXPECT_FALSE(ShowPlugInProps(nullptr, 0, "", "Song", nullptr));
    ClosePlugInProps(m_pChain, 5);
    SetPlugInPropsHooks(nullptr, nullptr);
    // Effect 0 exists, so only the missing hooks can make this call fail.
    EXPECT_FALSE(ShowPlugInProps(m_pChain, 0, "", "Song", nullptr));
}

}   // namespace
