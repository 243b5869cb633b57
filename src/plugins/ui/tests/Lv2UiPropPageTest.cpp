// Which face of an LV2 plug-in its pages offer: the interface the host picks from the plug-in's
// description, where the page of its own window stands among the pages (by the choice the
// settings store remembers per plug-in class), and what the page says where it cannot embed.
#include "plugins/ui/Lv2UiPropPage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/PropertyPages.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/UiTesting.h"
#include "plugins/Lv2AudioEffect.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2World.h"
#include "plugins/ParamPages.h"
#include "plugins/PlugInWindowChoice.h"
#include "plugins/tests/Lv2TestSupport.h"
#include "plugins/ui/ParamPropPage.h"
#include "plugins/ui/PlugInPages.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

namespace {

constexpr const char* kUiGain = "urn:tonvale:lv2:test:ui-gain";
constexpr const char* kGtkGain = "urn:tonvale:lv2:test:gtk-gain";
constexpr const char* kPlainGain = "urn:tonvale:lv2:test:gain";

class Lv2UiPropPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        CParamPropPage::RegisterClasses();
        CLv2UiPropPage::RegisterClasses();
        ASSERT_TRUE(m_world.LoadBundle(TestLv2UiPath() + "/tonvale-test-ui.lv2"));
        ASSERT_TRUE(m_world.LoadBundle(TestLv2Path() + "/tonvale-test.lv2"));
    }
    // A new effect of the plug-in, with one reference.
    IUnknown* Make(const char* pszUri)
    {
        IUnknown* pEffect = nullptr;
        CreateLv2RunnerObject<CLv2AudioEffect>(m_world, pszUri, CLv2World::Kind::AudioEffect, IID_IUnknown,
                                               reinterpret_cast<void**>(&pEffect));
        return pEffect;
    }
    // The class ids its pages are of, in order.
    static std::vector<GUID> Pages(IUnknown* pEffect)
    {
        ISpecifyPropertyPages* pSpecify = nullptr;
        pEffect->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pSpecify));
        CAUUID ids;
        EXPECT_EQ(S_OK, pSpecify->GetPages(&ids));
        pSpecify->Release();
        std::vector<GUID> pages(ids.pElems, ids.pElems + ids.cElems);
        CoTaskMemFree(ids.pElems);
        return pages;
    }

    CLv2World m_world;
};

} // namespace

// The interface the host picks for each kind of description.
TEST_F(Lv2UiPropPageTest, TheHostPicksTheInterfaceItCanShow)
{
    struct
    {
        const char* pszUri;
        CLv2UiHost::EKind kind;
        bool bHasUi;
        const char* pszReason;   // a part of the reason given
    } const cases[] = {
        {kUiGain, CLv2UiHost::EKind::Embedded, true, ""},
        {kGtkGain, CLv2UiHost::EKind::None, true, "GTK 2"},
        {kPlainGain, CLv2UiHost::EKind::None, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszUri);
        const CLv2UiHost::CChoice choice = CLv2UiHost::Choose(m_world, m_world.FindPlugin(c.pszUri));
        EXPECT_EQ(c.kind, choice.kind);
        EXPECT_EQ(c.bHasUi, choice.bHasUi);
        EXPECT_NE(std::string::npos, choice.strReason.find(c.pszReason));
    }
    const CLv2UiHost::CChoice embedded = CLv2UiHost::Choose(m_world, m_world.FindPlugin(kUiGain));
    EXPECT_EQ(std::string(kUiGain) + "#ui", embedded.strUi);
    EXPECT_NE(std::string::npos, embedded.strBinary.find("test_ui.so"));
}

// The own window's page comes first unless the user chose the parameter page for the class; an
// interface that cannot be shown comes last; a plug-in without one has only parameter pages.
TEST_F(Lv2UiPropPageTest, TheOwnWindowsPageStandsWhereTheChoiceSays)
{
    IUnknown* pUiGain = Make(kUiGain);
    IUnknown* pGtkGain = Make(kGtkGain);
    IUnknown* pPlainGain = Make(kPlainGain);
    ASSERT_TRUE(pUiGain && pGtkGain && pPlainGain);

    EXPECT_EQ((std::vector<GUID>{Lv2UiPageClassId(), ParamPageClassId(0)}), Pages(pUiGain));
    EXPECT_EQ((std::vector<GUID>{ParamPageClassId(0), Lv2UiPageClassId()}), Pages(pGtkGain));
    EXPECT_EQ((std::vector<GUID>{ParamPageClassId(0)}), Pages(pPlainGain));

    RememberOwnWindow(Lv2ClassId(kUiGain), false);
    EXPECT_EQ((std::vector<GUID>{ParamPageClassId(0), Lv2UiPageClassId()}), Pages(pUiGain));
    EXPECT_TRUE(PrefersOwnWindow(Lv2ClassId(kGtkGain)));   // each class remembers its own
    RememberOwnWindow(Lv2ClassId(kUiGain), true);
    EXPECT_EQ(Lv2UiPageClassId(), Pages(pUiGain).front());

    for (IUnknown* p : {pUiGain, pGtkGain, pPlainGain})
        p->Release();
}

// Looking at the parameter page of a plug-in with an interface makes it the face that opens
// first; a plug-in without one leaves no choice behind.
TEST_F(Lv2UiPropPageTest, ShowingTheParameterPageIsRemembered)
{
    IUnknown* pUiGain = Make(kUiGain);
    ASSERT_NE(nullptr, pUiGain);
    CPlugInPages pages;
    class CSite final : public CPlugInPageSite
    {
    public:
        HRESULT OnStatusChange(DWORD) override { return S_OK; }
    } site;
    ASSERT_TRUE(pages.Create(pUiGain, &site));
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "Lv2UiPropPageTest", "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    const RECT rc = {0, 0, 400, 300};
    ASSERT_EQ(S_OK, pages.Get(1)->Activate(parent.GetSafeHwnd(), &rc, FALSE));
    EXPECT_FALSE(PrefersOwnWindow(Lv2ClassId(kUiGain)));
    pages.Get(1)->Deactivate();

    // Here the windows are no X11 windows: the page says so instead of showing the interface.
    auto* pPage = dynamic_cast<CLv2UiPropPage*>(pages.Get(0));
    ASSERT_NE(nullptr, pPage);
    ASSERT_EQ(S_OK, pPage->Activate(parent.GetSafeHwnd(), &rc, FALSE));
    EXPECT_FALSE(pPage->IsUiOpen());
    EXPECT_NE(-1, pPage->GetReason().Find("X11"));
    pPage->Deactivate();
    pages.Free();
    parent.DestroyWindow();
    pUiGain->Release();
}
