/*
 * Runs the parameter property page against a fake plug-in in a real popup window and checks what
 * its rows show and when a change reaches the plug-in. The fixture makes one plug-in with five
 * parameters. Open creates the page through COM, gives it the counting site and the plug-in, and
 * activates it. MoveSlider then imitates the user's hand, and the tests compare row texts, the
 * fake's stored values and the site's count. The BOOL given to Activate decides whether a change
 * waits for Apply or is set at once. TearDown takes the page apart before it releases the plug-in
 * and destroys the host window.
 */
#include "plugins/ui/ParamPropPage.h"

#include <gtest/gtest.h>

#include "platform/base/Com.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "plugins/ui/resources.h"
#include "plugins/ui/tests/FakeParamPlugIn.h"

namespace {

// Stands in for the frame around the page and only counts how often the page reports itself
// changed.
class CCountingSite final : public CUnknownImpl<IPropertyPageSite>
{
public:
    int m_nDirty = 0;
    HRESULT OnStatusChange(DWORD dwFlags) override
    {
        // The flags are a bit mask, so a call counts once if the dirty bit is among them and not
        // at all otherwise.
        m_nDirty += (dwFlags & PROPPAGESTATUS_DIRTY) ? 1 : 0;
        return S_OK;
    }
    HRESULT GetLocaleID(LCID*) override { return E_NOTIMPL; }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }
};

class ParamPropPage : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterPluginsUiResources();
        CParamPropPage::RegisterClasses();
        ASSERT_TRUE(m_host.CreateEx(0, "host", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400), nullptr, 0));
        // The last number is the group index: Mode, On and Fixed belong to group 1, Gain and Steps
        // to group 0. Fixed has equal limits, 1 to 1, and so stands for a value without a range.
        m_pPlugIn = new CFakeParamPlugIn({{"Gain", -90, 24},
                                          {"Steps", 0, 4, MPT_INT},
                                          {"Mode", 0, 2, MPT_ENUM, 1},
                                          {"On", 0, 1, MPT_BOOL, 1},
                                          {"Fixed", 1, 1, MPT_INT, 1}});
    }
    void TearDown() override
    {
        // A test that opens no page leaves the pointer null. Otherwise the page is deactivated
        // while it still has its plug-in and site, and the reference from Open goes last. A test
        // may already have emptied the page, so these calls must also work a second time.
        if (m_pPage) {
            m_pPage->Deactivate();
            m_pPage->SetObjects(0, nullptr);
            m_pPage->SetPageSite(nullptr);
            m_pPage->Release();
        }
        m_pPlugIn->Release();
        m_host.DestroyWindow();
    }
    // Page nPage of the plug-in, made as the frames make it, activated in the host.
    CParamPropPage* Open(ULONG nPage, BOOL bModal)
    {
        // The class id carries the page number, so no number is passed later. The reference that
        // CoCreateInstance returns stays in m_pPage until TearDown releases it.
        IPropertyPage* pPage = nullptr;
        EXPECT_EQ(S_OK, CoCreateInstance(ParamPageClassId(nPage), nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                         reinterpret_cast<void**>(&pPage)));
        m_pPage = static_cast<CParamPropPage*>(pPage);
        IUnknown* pObject = static_cast<IMediaParamInfo*>(m_pPlugIn);
        // The order matters: site and objects are in place before Activate builds the window from
        // them.
        m_pPage->SetPageSite(&m_site);
        m_pPage->SetObjects(1, &pObject);
        const CRect rc(0, 0, 360, 300);
        EXPECT_EQ(S_OK, m_pPage->Activate(m_host.m_hWnd, &rc, bModal));
        m_pPage->Show(SW_SHOW);
        return m_pPage;
    }
    // Control ids follow the row number, so row 2 has kFirstParamControlId + 2. A row without a
    // control leaves a gap in the ids, and the result is null.
    CWnd* Control(int nRow) { return m_pPage->GetPageWindow()->GetDlgItem(kFirstParamControlId + nRow); }
    void MoveSlider(int nRow, int nPos)
    {
        auto* pSlider = dynamic_cast<CSliderCtrl*>(Control(nRow));
        ASSERT_NE(pSlider, nullptr);
        // SetPos by itself tells the parent nothing. The scroll message below is what a dragged
        // thumb would send, and it makes the page read the new position.
        pSlider->SetPos(nPos);
        m_pPage->GetPageWindow()->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, nPos),
                                              reinterpret_cast<LPARAM>(pSlider->m_hWnd));
    }

    CWnd m_host;
    CFakeParamPlugIn* m_pPlugIn = nullptr;
    CParamPropPage* m_pPage = nullptr;
    CCountingSite m_site;
};

TEST_F(ParamPropPage, EachParameterGetsTheControlOfItsKind)
{
    // Without group titles all five parameters go on page 0, whatever their group index.
    m_pPlugIn->m_groupTitles.clear();
    Open(0, TRUE);
    ASSERT_EQ(m_pPage->GetRowCount(), 5);
    EXPECT_STREQ(m_pPage->GetRowText(0).c_str(), "Gain: -90 … 24");
    EXPECT_STREQ(m_pPage->GetRowValueText(0).c_str(), "-90");
    auto* pGain = dynamic_cast<CSliderCtrl*>(Control(0));
    ASSERT_NE(pGain, nullptr);
    // Gain has no integer steps of its own, so its slider divides the range into 1000 positions;
    // the integer Steps uses its own range of 0 to 4.
    EXPECT_EQ(pGain->GetRangeMax(), 1000);
    auto* pSteps = dynamic_cast<CSliderCtrl*>(Control(1));
    ASSERT_NE(pSteps, nullptr);
    EXPECT_EQ(pSteps->GetRangeMax(), 4);
    auto* pMode = dynamic_cast<CComboBox*>(Control(2));
    ASSERT_NE(pMode, nullptr);
    // The range 0 to 2 includes both ends, which gives three entries.
    EXPECT_EQ(pMode->GetCount(), 3);
    EXPECT_EQ(pMode->GetCurSel(), 0);
    auto* pOn = dynamic_cast<CButton*>(Control(3));
    ASSERT_NE(pOn, nullptr);
    EXPECT_EQ(pOn->GetCheck(), BST_UNCHECKED);
    // A value without a range is shown, not set.
    EXPECT_EQ(Control(4), nullptr);
    EXPECT_STREQ(m_pPage->GetRowValueText(4).c_str(), "1");

    PROPPAGEINFO info;
    ASSERT_EQ(S_OK, m_pPage->GetPageInfo(&info));
    EXPECT_EQ(Utf16ToUtf8(info.pszTitle), "Параметры");
    // Five rows need at least 40 units of height each, so the page asks for 200 or more.
    EXPECT_GE(info.size.cy, 5 * 40);
    // GetPageInfo hands the title over to the caller, who frees it with the COM task allocator.
    CoTaskMemFree(info.pszTitle);
}

TEST_F(ParamPropPage, AModalPageSetsValuesOnApplyOnly)
{
    Open(0, TRUE);
    // Position 500 of 1000 is half of the range: -90 + 0.5 * 114 = -33. The row shows this at
    // once, while the plug-in keeps -90 until Apply.
    MoveSlider(0, 500);
    EXPECT_STREQ(m_pPage->GetRowValueText(0).c_str(), "-33");
    EXPECT_FLOAT_EQ(m_pPlugIn->m_values[0], -90.0f);
    EXPECT_EQ(m_site.m_nDirty, 1);
    EXPECT_EQ(S_OK, m_pPage->IsPageDirty());
    ASSERT_EQ(S_OK, m_pPage->Apply());
    EXPECT_FLOAT_EQ(m_pPlugIn->m_values[0], -33.0f);
    EXPECT_EQ(S_FALSE, m_pPage->IsPageDirty());
}

TEST_F(ParamPropPage, APageBesideTheSongSetsEachChangeAtOnce)
{
    Open(0, FALSE);
    MoveSlider(1, 3);
    EXPECT_FLOAT_EQ(m_pPlugIn->m_values[1], 3.0f);
    auto* pMode = dynamic_cast<CComboBox*>(Control(2));
    // Choosing an entry or setting a check from code sends no notification, so the message a click
    // would cause is sent by hand, here and for the button below.
    pMode->SetCurSel(2);
    m_pPage->GetPageWindow()->SendMessage(WM_COMMAND, MAKEWPARAM(kFirstParamControlId + 2, CBN_SELCHANGE),
                                          reinterpret_cast<LPARAM>(pMode->m_hWnd));
    EXPECT_FLOAT_EQ(m_pPlugIn->m_values[2], 2.0f);
    auto* pOn = dynamic_cast<CButton*>(Control(3));
    pOn->SetCheck(BST_CHECKED);
    m_pPage->GetPageWindow()->SendMessage(WM_COMMAND, MAKEWPARAM(kFirstParamControlId + 3, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(pOn->m_hWnd));
    EXPECT_FLOAT_EQ(m_pPlugIn->m_values[3], 1.0f);
    // Each of the three changes is reported to the site, although the plug-in already has the
    // values.
    EXPECT_EQ(m_site.m_nDirty, 3);
}

TEST_F(ParamPropPage, GroupedParametersShowOnTheirGroupsPage)
{
    m_pPlugIn->m_groupTitles = {"Level", "Switches"};
    CAUUID pages;
    ASSERT_EQ(S_OK, GetParamPages(static_cast<IMediaParamInfo*>(m_pPlugIn), &pages));
    ASSERT_EQ(pages.cElems, 2u);
    EXPECT_EQ(pages.pElems[1], ParamPageClassId(1));
    // GetParamPages allocates the array of class ids, and the caller frees it.
    CoTaskMemFree(pages.pElems);

    Open(1, TRUE);
    // Group 1 holds Mode, On and Fixed, so rows count from 0 within the page: row 0 here is
    // parameter 2.
    ASSERT_EQ(m_pPage->GetRowCount(), 3);
    EXPECT_STREQ(m_pPage->GetRowText(0).c_str(), "Mode: 0 … 2");
    PROPPAGEINFO info;
    ASSERT_EQ(S_OK, m_pPage->GetPageInfo(&info));
    EXPECT_EQ(Utf16ToUtf8(info.pszTitle), "Switches");
    CoTaskMemFree(info.pszTitle);
}

TEST_F(ParamPropPage, APlugInThatTakesNoValuesShowsThemWithoutControls)
{
    m_pPlugIn->m_bSettable = false;
    Open(0, TRUE);
    ASSERT_EQ(m_pPage->GetRowCount(), 5);
    EXPECT_EQ(Control(0), nullptr);
    // Such a plug-in gives no current value either, so the value text stays empty, and Apply has
    // nothing to write to and fails.
    EXPECT_STREQ(m_pPage->GetRowValueText(0).c_str(), "");
    EXPECT_EQ(E_UNEXPECTED, m_pPage->Apply());
}

TEST_F(ParamPropPage, ThePageHoldsItsPlugInOnlyWhileItHasIt)
{
    const ULONG nBefore = m_pPlugIn->CountRefs();
    Open(0, TRUE);
    EXPECT_GT(m_pPlugIn->CountRefs(), nBefore);
    // Taking the objects away also destroys the page window, and the count falls back to what it
    // was before Open although the page object itself still exists.
    m_pPage->SetObjects(0, nullptr);
    EXPECT_EQ(m_pPage->GetPageWindow(), nullptr);
    EXPECT_EQ(m_pPlugIn->CountRefs(), nBefore);
}

}   // namespace
