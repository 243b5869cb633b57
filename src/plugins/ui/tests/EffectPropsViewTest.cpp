/*
 * Exercises the effect property view inside a started program with an open project. The first
 * fixture opens views on a fake plug-in with no saved owner and drives their pages by the messages
 * real controls send; the second puts an LV2 effect on a track, so titles, saved state and
 * reopening can be checked against a real owner. Work that the program posts is carried out by
 * PumpUiEvents, which the tests call before they look at the result. Views are found again by the
 * plug-in's identity pointer.
 */
#include "plugins/ui/EffectPropsView.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "automation/EnvelopePicks.h"
#include "automation/ParamConnectionTemplate.h"
#include "editing/EnvelopeCreation.h"
#include "model/MidiFx.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "plugins/EffectOwner.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/Lv2World.h"
#include "plugins/MidiFxContext.h"
#include "plugins/tests/Lv2TestSupport.h"
#include "plugins/ui/ParamPropPage.h"
#include "plugins/ui/ViewKindRows.h"
#include "plugins/ui/resources.h"
#include "plugins/ui/tests/FakeParamPlugIn.h"
#include "shell/ui/AppKeyRouting.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/ParamEnvelopePicker.h"
#include "uikit/ui/ViewState.h"

namespace {

CFxInfo FxRecord(const CLSID& clsid, const char* pszName)
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = clsid;
    std::snprintf(info.szName, sizeof(info.szName), "%s", pszName);
    return info;
}

class EffectPropsViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The string, page and view-kind registrations come before the program starts, since a
        // view looks them up when it opens. The hooks lead the general show and close calls to
        // this view's factory.
        InitShellUiForTesting();
        RegisterPluginsUiResources();
        CParamPropPage::RegisterClasses();
        RegisterRefusingPage();
        SetViewKindTable(GetPlugInViewKindRows());
        SetPlugInPropsHooks(&CEffectPropsViewFactory::ShowHook, &CEffectPropsViewFactory::ClosePlugInProps);
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pPlugIn = new CFakeParamPlugIn({{"Gain", -90, 24}, {"On", 0, 1, MPT_BOOL, 1}, {"Mode", 0, 2, MPT_ENUM, 2}});
    }
    void TearDown() override
    {
        if (m_pStarted && m_pStarted->app.GetMainFrame()) {
            // A project still marked modified would ask whether to save it when the program ends,
            // and no one is there to answer.
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        }
        // The program goes first, while hooks, view kinds and the plug-in are still in place for
        // the windows it closes; the pump then runs what the closing posted.
        m_pStarted.reset();
        PumpUiEvents();
        SetPlugInPropsHooks(nullptr, nullptr);
        SetViewKindTable({});
        CMidiFxFactory::Install(nullptr, nullptr);
        m_pPlugIn->Release();
    }
    IUnknown* PlugIn() { return static_cast<IMediaParamInfo*>(m_pPlugIn); }
    // Opens the fake plug-in's view, as an effect of no saved owner.
    CEffectPropsView* OpenFake()
    {
        // ShowPlugInProps takes this reference over, also when a view is already open: the test of
        // opening twice finds the count unchanged.
        PlugIn()->AddRef();
        const CFxInfo info = FxRecord(kFakePlugInClassId, "Fake");
        auto* pView = dynamic_cast<CEffectPropsView*>(
            CEffectPropsViewFactory::ShowPlugInProps(m_pDoc, PlugIn(), &info, kEffectOwnerOther));
        PumpUiEvents();
        return pView;
    }
    static CParamPropPage* Page(CEffectPropsView* pView, int nPage)
    {
        return static_cast<CParamPropPage*>(pView->GetPage(nPage));
    }
    static void MoveFirstSlider(CEffectPropsView* pView, int nPos)
    {
        CWnd* pPageWnd = Page(pView, pView->GetCurrentPage())->GetPageWindow();
        // The first row's control is assumed to be a slider, so this suits only plug-ins whose
        // first parameter has a range.
        auto* pSlider = static_cast<CSliderCtrl*>(pPageWnd->GetDlgItem(kFirstParamControlId));
        pSlider->SetPos(nPos);
        pPageWnd->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, nPos), reinterpret_cast<LPARAM>(pSlider->m_hWnd));
    }
    static void ChooseTab(CEffectPropsView* pView, int nTab)
    {
        // A tab set by code sends no notification, so the TCN_SELCHANGE of a click is sent by
        // hand. The tab control already shows the new tab at that moment, and the view has to put
        // it back if the page will not go.
        pView->GetTabs().SetCurSel(nTab);
        NMHDR header{pView->GetTabs().m_hWnd, static_cast<UINT_PTR>(IDC_EFFECT_PROPS_TABS), TCN_SELCHANGE};
        pView->SendMessage(WM_NOTIFY, IDC_EFFECT_PROPS_TABS, reinterpret_cast<LPARAM>(&header));
    }

    std::unique_ptr<CStartedApp> m_pStarted;
    CZentrickDoc* m_pDoc = nullptr;
    CFakeParamPlugIn* m_pPlugIn = nullptr;
};

TEST_F(EffectPropsViewTest, OpeningAnEffectTwiceShowsOneWindowAndClosingReleasesIt)
{
    const ULONG nBefore = m_pPlugIn->CountRefs();
    CEffectPropsView* pView = OpenFake();
    ASSERT_NE(nullptr, pView);
    const ULONG nOpen = m_pPlugIn->CountRefs();
    // An open view and its page may hold several references, so the test asks for more than before
    // and not for a fixed number; after the close the count must be back where it began.
    EXPECT_GT(nOpen, nBefore);
    EXPECT_EQ(pView, OpenFake());
    EXPECT_EQ(nOpen, m_pPlugIn->CountRefs());
    EXPECT_EQ(pView, CEffectPropsView::Find(PlugIn()));
    EXPECT_TRUE(CEffectPropsViewFrame::IsFrame(pView->GetParentFrame()));

    CEffectPropsViewFactory::ClosePlugInProps(PlugIn());
    PumpUiEvents();
    EXPECT_EQ(nullptr, CEffectPropsView::Find(PlugIn()));
    EXPECT_EQ(nBefore, m_pPlugIn->CountRefs());
}

TEST_F(EffectPropsViewTest, EachPageGroupIsATabAndOnePageShowsNone)
{
    struct Case
    {
        std::vector<std::string> groups;
        std::vector<std::string> tabs;
    };
    // Without groups all parameters share one page and no tab appears; three groups give three
    // tabs in the given order.
    const Case cases[] = {{{}, {}}, {{"Level", "Switch", "Mode"}, {"Level", "Switch", "Mode"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups.size());
        m_pPlugIn->m_groupTitles = c.groups;
        CEffectPropsView* pView = OpenFake();
        ASSERT_NE(nullptr, pView);
        std::vector<std::string> tabs;
        for (int i = 0; i < pView->GetTabs().GetItemCount(); ++i) {
            char szText[64] = {};
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.pszText = szText;
            item.cchTextMax = sizeof(szText);
            pView->GetTabs().GetItem(i, &item);
            tabs.push_back(szText);
        }
        EXPECT_EQ(c.tabs, tabs);
        // The view must be gone before the next case, or OpenFake would return this one with its
        // old tabs.
        pView->GetParentFrame()->DestroyWindow();
        PumpUiEvents();
    }
}

TEST_F(EffectPropsViewTest, WithoutSavedStateThereIsNoPresetsRowAndTheWindowKeepsItsLeastWidth)
{
    m_pPlugIn->m_bPersist = false;
    CEffectPropsView* pView = OpenFake();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(nullptr, pView->GetPresetCombo().m_hWnd);
    CRect rcClient;
    pView->GetParentFrame()->GetClientRect(&rcClient);
    // The least client width is 32 average characters plus 100 pixels, so it grows with the font.
    EXPECT_GE(rcClient.Width(), 32 * g_nFontAveCharWidth + 100);
}

TEST_F(EffectPropsViewTest, ResetAndCancelRestoresTheOpeningStateAndAPlainCloseKeepsTheChange)
{
    for (bool bReset : {true, false}) {
        SCOPED_TRACE(bReset);
        // Put back by hand, because a value kept from an earlier pass would become the next view's
        // opening state.
        m_pPlugIn->m_values[0] = -90.0f;
        CEffectPropsView* pView = OpenFake();
        ASSERT_NE(nullptr, pView);
        // Position 1000 is the top of the range, 24. Reset must return to the -90 found at opening
        // and close the view as well; WM_CLOSE closes it and leaves 24.
        MoveFirstSlider(pView, 1000);
        EXPECT_FLOAT_EQ(24.0f, m_pPlugIn->m_values[0]);
        if (bReset)
            pView->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EFFECT_PROPS_RESET, BN_CLICKED));
        else
            pView->GetParentFrame()->PostMessage(WM_CLOSE);
        PumpUiEvents();
        EXPECT_EQ(nullptr, CEffectPropsView::Find(PlugIn()));
        EXPECT_FLOAT_EQ(bReset ? -90.0f : 24.0f, m_pPlugIn->m_values[0]);
    }
}

TEST_F(EffectPropsViewTest, AChangedValueMarksTheProjectModified)
{
    CEffectPropsView* pView = OpenFake();
    ASSERT_NE(nullptr, pView);
    // Cleared after the view is open, so that only the slider can set it again.
    m_pDoc->SetModifiedFlag(FALSE);
    MoveFirstSlider(pView, 500);
    PumpUiEvents();
    EXPECT_TRUE(m_pDoc->IsModified());
}

// A value typed into a slider's field and taken with Enter sets the parameter at once, held to
// what the parameter takes; text that is no number gives the field its value back.
TEST_F(EffectPropsViewTest, AValueTypedIntoItsFieldSetsTheParameter)
{
    // Replaces the fixture's plug-in, so TearDown releases the new one in place of the first; the
    // integer row is what these cases need in addition.
    m_pPlugIn->Release();
    m_pPlugIn = new CFakeParamPlugIn({{"Gain", -90, 24}, {"Steps", -24, 24, MPT_INT}});
    CEffectPropsView* pView = OpenFake();
    ASSERT_NE(nullptr, pView);
    CParamPropPage* pPage = Page(pView, pView->GetCurrentPage());
    CWnd* pPageWnd = pPage->GetPageWindow();
    struct CCase { const char* szName; int nRow; const char* szTyped; float fValue; const char* szShown; int nPos; };
    // The cases run in order on one view, so the text that is no number finds the 24 left by the
    // case before it. For Gain the position is the share of the range in thousandths: -12.5 lies
    // 77.5 of 114 above -90, which rounds to 680. Steps has a position per whole number counted
    // from -24, so -7 is at 17, and 3.6 rounds to 4 and is at 28.
    const CCase kCases[] = {
        {"a continuous value", 0, "-12.5", -12.5f, "-12.5", 680},
        {"a decimal comma", 0, "-12,25", -12.25f, "-12.25", 682},
        {"above the range", 0, "100", 24.0f, "24", 1000},
        {"no number", 0, "loud", 24.0f, "24", 1000},
        {"a whole number", 1, "-7", -7.0f, "-7", 17},
        {"a fraction for whole numbers", 1, "3.6", 4.0f, "4", 28},
        {"below the range", 1, "-30", -24.0f, "-24", 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CWnd* pField = pPageWnd->GetDlgItem(kFirstParamValueId + c.nRow);
        ASSERT_NE(nullptr, pField);
        pField->SetFocus();
        // Selecting the whole text makes the typed keys replace it. The keys go to the Qt widget
        // itself, so the path from key press to Enter is tested and not only the setter.
        pField->SendMessage(EM_SETSEL, 0, -1);
        QTest::keyClicks(pField->GetSafeWidget(), QString::fromUtf8(c.szTyped));
        QTest::keyClick(pField->GetSafeWidget(), Qt::Key_Return);
        PumpUiEvents();
        EXPECT_FLOAT_EQ(c.fValue, m_pPlugIn->m_values[static_cast<size_t>(c.nRow)]);
        EXPECT_STREQ(c.szShown, pPage->GetRowValueText(c.nRow).c_str());
        auto* pSlider = dynamic_cast<CSliderCtrl*>(pPageWnd->GetDlgItem(kFirstParamControlId + c.nRow));
        ASSERT_NE(nullptr, pSlider);
        EXPECT_EQ(c.nPos, pSlider->GetPos());
    }
    // A slider moved afterwards shows its own value in the field.
    MoveFirstSlider(pView, 500);
    EXPECT_FLOAT_EQ(-33.0f, m_pPlugIn->m_values[0]);
    EXPECT_STREQ("-33", pPage->GetRowValueText(0).c_str());
    pView->GetParentFrame()->DestroyWindow();
    PumpUiEvents();
}

TEST_F(EffectPropsViewTest, APageThatRefusesToGoKeepsItsTab)
{
    // The refusing page is first and therefore current; choosing tab 1 has to leave both the page
    // and the tab control at 0.
    m_pPlugIn->m_pages = {kRefusingPage, ParamPageClassId(0)};
    CEffectPropsView* pView = OpenFake();
    ASSERT_NE(nullptr, pView);
    ChooseTab(pView, 1);
    EXPECT_EQ(0, pView->GetCurrentPage());
    EXPECT_EQ(0, pView->GetTabs().GetCurSel());
}

TEST_F(EffectPropsViewTest, DeletingAPlugInsOwnPresetOnlyBeeps)
{
    CEffectPropsView* pView = OpenFake();
    ASSERT_NE(nullptr, pView);
    CComboBox& combo = pView->GetPresetCombo();
    const int nItem = combo.AddString("Factory");
    // The item data of 0 marks an entry that belongs to the plug-in. The delete command must then
    // keep the entry and sound one beep.
    combo.SetItemData(nItem, 0);
    combo.SetCurSel(nItem);
    const int nBeeps = GetMessageBeepCount();
    pView->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EFFECT_PROPS_DELETE, BN_CLICKED));
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ(1, combo.GetCount());
}

TEST_F(EffectPropsViewTest, KeysTypedInTheViewAreNotTheMainWindowsAccelerators)
{
    CEffectPropsView* pView = OpenFake();
    ASSERT_NE(nullptr, pView);
    // IsInEffectPropsFrame recognises the frame through this installed function. The page window
    // lies deeper inside the frame, so the answer has to come from its parents; the main frame is
    // not inside one. The function is cleared at the end because it would stay installed for later
    // tests.
    SetEffectPropsFrameTest(&CEffectPropsViewFrame::IsFrame);
    EXPECT_TRUE(IsInEffectPropsFrame(Page(pView, 0)->GetPageWindow()));
    EXPECT_FALSE(IsInEffectPropsFrame(m_pStarted->app.GetMainFrame()));
    SetEffectPropsFrameTest(nullptr);
}

TEST_F(EffectPropsViewTest, TheTitleNamesTheEffectItsOwnerAndTheArmedState)
{
    struct Case
    {
        const char* pszEffect;
        const char* pszOwner;
        BOOL bArmed;
        const char* pszTitle;
    };
    // The armed mark ends with its own dash, so it takes the place of the plain one; with an empty
    // owner the brackets go too.
    const Case cases[] = {
        {"1-Synth", "2: Bass", TRUE, "1-Synth [2: Bass] [Armed] - Song"},
        {"Echo", "Трек 3", FALSE, "Echo [Трек 3] - Song"},
        {"Chorus", "Loop A", FALSE, "Chorus [Loop A] - Song"},
        {"Limiter", "", TRUE, "Limiter [Armed] - Song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTitle);
        EXPECT_STREQ(c.pszTitle, EffectPropsTitle(c.pszEffect, c.pszOwner, c.bArmed, " [Armed] - ", "Song").c_str());
    }
}

TEST_F(EffectPropsViewTest, AnEffectOfNoSavedOwnerLeavesTheProjectsWindowsSavable)
{
    ASSERT_NE(nullptr, OpenFake());
    CMemFile file;
    // A view whose effect has no saved owner has no place to name in the file. It reports success
    // and writes nothing, so saving the project's windows does not fail because of it.
    EXPECT_TRUE(WriteWindowRecords(m_pDoc, &file));
    CMemFile view;
    EXPECT_TRUE(CEffectPropsView::Find(PlugIn())->SaveViewData(&view));
    EXPECT_EQ(0u, view.GetLength());
}

TEST_F(EffectPropsViewTest, TheSavedStateReadsBackAsWritten)
{
    std::vector<BYTE> fixture(CEffectPropsState::kBytes);
    // Multiplying by the odd number 7 gives 256 different bytes before one repeats, so a field
    // read from the wrong place changes the result.
    for (size_t i = 0; i < fixture.size(); ++i)
        fixture[i] = static_cast<BYTE>(i * 7 + 1);
    CEffectPropsState state;
    ASSERT_TRUE(state.FromBytes(fixture.data(), fixture.size()));
    // Bytes 60 to 63 (0xA5, 0xAC, 0xB3, 0xBA) are the owner kind, little-endian.
    EXPECT_EQ(0xBAB3ACA5u, static_cast<DWORD>(state.nOwnerKind));
    const auto bytes = state.ToBytes();
    EXPECT_EQ(fixture, std::vector<BYTE>(bytes.begin(), bytes.end()));
    EXPECT_FALSE(state.FromBytes(fixture.data(), fixture.size() - 1));
}

// The track's effect, the LV2 transposer of the test bundle, in a project saved and opened again.
class EffectPropsViewOnTrackTest : public EffectPropsViewTest
{
protected:
    void SetUp() override
    {
        EffectPropsViewTest::SetUp();
        m_world.LoadSystemPlugins();
        m_scan.Register();
        InstallMidiFxFactory();
        CSeq* pSeq = m_pDoc->GetSeq();
        // Index 1 is the second track, shown as number 2 in the titles.
        CTrack* pTrack = CTrack::Create(pSeq, 1, 0);
        IFxInsert* pInsert = nullptr;
        IFxChain* pChain = nullptr;
        ASSERT_TRUE(pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, TRUE, pSeq));
        pInsert->Release();
        const CFxInfo info = FxRecord(m_transposer, "Test transposer");
        // The chain makes the effect from its class id, so the scan must be registered and the
        // factory installed beforehand.
        ASSERT_EQ(S_OK, pChain->Insert(0, &info));
        m_pChain = pChain;
    }
    CEffectPropsView* OpenOnTrack(int nIndex = 0)
    {
        if (!ShowPlugInProps(m_pDoc, m_pChain, nIndex, kEffectOwnerTrack))
            return nullptr;
        PumpUiEvents();
        IUnknown* pUnknown = nullptr;
        // The chain may hand out either interface, so the identity is asked for by IID_IUnknown.
        // Both references are given back before the lookup, since Find needs just the address and
        // the chain keeps the effect alive.
        m_pChain->GetUnknown(nIndex, &pUnknown);
        IUnknown* pIdentity = nullptr;
        pUnknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity));
        pUnknown->Release();
        pIdentity->Release();
        return CEffectPropsView::Find(pIdentity);
    }
    CString Title(CEffectPropsView* pView)
    {
        CString strTitle;
        pView->GetParentFrame()->GetWindowText(strTitle);
        return strTitle;
    }

    CMessageBoxScript m_closeBoxes;   // outlives the program's close in TearDown
    // Members are built in this order: the test bundle's path before the world that loads the
    // plug-ins, and the world before the scan that refers to it.
    CTestLv2Path m_path;
    CLv2World m_world;
    CLv2PlugInScan m_scan{m_world};
    CLSID m_transposer = Lv2ClassId("urn:tonvale:lv2:test:transposer");
    IFxChain* m_pChain = nullptr;
};

TEST_F(EffectPropsViewOnTrackTest, TheTitleNamesTheTrackAndFollowsItsName)
{
    CEffectPropsView* pView = OpenOnTrack();
    ASSERT_NE(nullptr, pView);
    const CString strDoc = m_pDoc->GetTitle();
    EXPECT_STREQ(("Test transposer [Трек 2] - " + strDoc).c_str(), Title(pView).c_str());
    // Naming the track changes its owner text from the default name with its number to the number
    // followed by the name. The update with hint 6 is sent before the title is read again.
    m_pDoc->GetSeq()->GetTrack(1)->SetName("Bass");
    m_pDoc->UpdateAllViews(nullptr, 6);
    EXPECT_STREQ(("Test transposer [2: Bass] - " + strDoc).c_str(), Title(pView).c_str());
}

TEST_F(EffectPropsViewOnTrackTest, ItsSavedStateNamesTheEffectsPlaceAndAForeignClassClosesTheWindow)
{
    CEffectPropsView* pView = OpenOnTrack();
    ASSERT_NE(nullptr, pView);
    CMemFile file;
    ASSERT_TRUE(pView->SaveViewData(&file));
    ASSERT_EQ(CEffectPropsState::kBytes, file.GetLength());
    std::vector<BYTE> bytes(CEffectPropsState::kBytes);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    CEffectPropsState state;
    ASSERT_TRUE(state.FromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(m_transposer, state.clsid);
    EXPECT_EQ(kEffectOwnerTrack, state.nOwnerKind);
    EXPECT_EQ(1, state.nOwnerIndex);
    EXPECT_EQ(0, state.nChainIndex);

    // The same place restored in a new window of the kind: a foreign class id closes it.
    GUID kind;
    CEffectPropsViewFactory::GetInstance()->GetGUID(kind);
    // Only the class id is changed and the place stays valid, so the mismatch alone is what makes
    // the window close.
    state.clsid = kFakePlugInClassId;
    const auto foreign = state.ToBytes();
    auto* pRestored =
        dynamic_cast<CEffectPropsView*>(CEffectPropsViewFactory::GetInstance()->OpenView(m_pDoc, &kFloatingFrameKind));
    ASSERT_NE(nullptr, pRestored);
    // The file reads straight from the foreign buffer, which must therefore outlive it.
    CMemFile foreignFile(const_cast<BYTE*>(foreign.data()), static_cast<UINT>(foreign.size()));
    pRestored->LoadViewData(&foreignFile, kind, static_cast<DWORD>(foreign.size()), FALSE);
    PumpUiEvents();
    // The first view is still open on the transposer, so exactly one view may be left.
    int nViews = 0;
    for (CBaseAppView* pAppView : GetAppViews())
        nViews += dynamic_cast<CEffectPropsView*>(pAppView) ? 1 : 0;
    EXPECT_EQ(1, nViews);
}

TEST_F(EffectPropsViewOnTrackTest, AProjectSavedWithAnOpenViewReopensIt)
{
    ASSERT_NE(nullptr, OpenOnTrack());
    const std::string strPath = GetConfigFolder() + "/effect-view.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    // Closing ends the document and its effects, so m_pDoc is taken anew from the opened file and
    // the reopened view is searched for among the program's views; the old identity pointer means
    // nothing now.
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    CEffectPropsView* pReopened = nullptr;
    for (CBaseAppView* pAppView : GetAppViews()) {
        if (auto* pView = dynamic_cast<CEffectPropsView*>(pAppView))
            pReopened = pView;
    }
    ASSERT_NE(nullptr, pReopened);
    EXPECT_EQ(m_pDoc, pReopened->GetDocument());
    CString strTitle;
    pReopened->GetParentFrame()->GetWindowText(strTitle);
    // Only the start is compared, because the document's name follows.
    EXPECT_EQ(0, strTitle.Find("Test transposer [Трек 2]"));
}

// The transposer's semitones are whole numbers; a plug-in of the test bundle has an on/off and a
// listed control besides.
TEST_F(EffectPropsViewOnTrackTest, WholeNumberOnOffAndListedControlsShowAsSuch)
{
    // The changed values leave the project to close unsaved.
    m_closeBoxes.AddAnswer(IDNO);
    CEffectPropsView* pTransposer = OpenOnTrack();
    ASSERT_NE(nullptr, pTransposer);
    CParamPropPage* pAmountPage = Page(pTransposer, pTransposer->GetCurrentPage());
    ASSERT_EQ(1, pAmountPage->GetRowCount());
    auto* pAmount = dynamic_cast<CSliderCtrl*>(pAmountPage->GetPageWindow()->GetDlgItem(kFirstParamControlId));
    ASSERT_NE(nullptr, pAmount);
    EXPECT_EQ(48, pAmount->GetRangeMax());   // one position per semitone from -24 to 24
    EXPECT_STREQ("12", pAmountPage->GetRowValueText(0).c_str());

    const CFxInfo modes = FxRecord(Lv2ClassId("urn:tonvale:lv2:test:modes"), "Test modes");
    ASSERT_EQ(S_OK, m_pChain->Insert(1, &modes));
    CEffectPropsView* pView = OpenOnTrack(1);
    ASSERT_NE(nullptr, pView);
    CParamPropPage* pPage = Page(pView, pView->GetCurrentPage());
    ASSERT_EQ(3, pPage->GetRowCount());
    CWnd* pPageWnd = pPage->GetPageWindow();
    auto* pSteps = dynamic_cast<CSliderCtrl*>(pPageWnd->GetDlgItem(kFirstParamControlId));
    ASSERT_NE(nullptr, pSteps);
    // Positions 0 to 24 stand for -12 to 12, so moving to 13 below gives 1.
    EXPECT_EQ(24, pSteps->GetRangeMax());
    EXPECT_STREQ("0", pPage->GetRowValueText(0).c_str());
    auto* pLatch = dynamic_cast<CButton*>(pPageWnd->GetDlgItem(kFirstParamControlId + 1));
    ASSERT_NE(nullptr, pLatch);
    EXPECT_EQ(BST_UNCHECKED, pLatch->GetCheck());
    auto* pMode = dynamic_cast<CComboBox*>(pPageWnd->GetDlgItem(kFirstParamControlId + 2));
    ASSERT_NE(nullptr, pMode);
    std::vector<std::string> names;
    for (int i = 0; i < pMode->GetCount(); ++i) {
        CString strName;
        pMode->GetLBText(i, strName);
        names.emplace_back(strName.c_str());
    }
    EXPECT_EQ((std::vector<std::string>{"Up", "Down", "Both"}), names);
    EXPECT_STREQ("Up", pPage->GetRowValueText(2).c_str());

    MoveFirstSlider(pView, 13);
    // Checks and selections made by code send nothing to the parent, so the notification that a
    // click would cause is sent after each.
    pLatch->SetCheck(BST_CHECKED);
    pPageWnd->SendMessage(WM_COMMAND, MAKEWPARAM(kFirstParamControlId + 1, BN_CLICKED),
                          reinterpret_cast<LPARAM>(pLatch->m_hWnd));
    pMode->SetCurSel(2);
    pPageWnd->SendMessage(WM_COMMAND, MAKEWPARAM(kFirstParamControlId + 2, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(pMode->m_hWnd));
    EXPECT_STREQ("1", pPage->GetRowValueText(0).c_str());
    EXPECT_STREQ("Both", pPage->GetRowValueText(2).c_str());
    IUnknown* pUnknown = nullptr;
    ASSERT_TRUE(m_pChain->GetUnknown(1, &pUnknown));
    IMediaParams* pParams = nullptr;
    ASSERT_EQ(S_OK, pUnknown->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pParams)));
    pUnknown->Release();
    std::vector<MP_DATA> values(3);
    for (DWORD i = 0; i < 3; ++i)
        pParams->GetParam(i, &values[i]);
    // The third value is 3 although the chosen entry has index 2: the list gives the plug-in the
    // entry's own value and not its position.
    EXPECT_EQ((std::vector<MP_DATA>{1.0f, 1.0f, 3.0f}), values);
    // A value from elsewhere (automation, a saved state) is held to what the control takes.
    pParams->SetParam(0, 2.6f);
    // The 2.6 set before rounds to the whole number 3. The mode also goes from 2.2 to 3 and not to
    // 2, so it is drawn to a listed value and not rounded.
    pParams->SetParam(2, 2.2f);
    pParams->GetParam(0, &values[0]);
    pParams->GetParam(2, &values[2]);
    EXPECT_EQ(3.0f, values[0]);
    EXPECT_EQ(3.0f, values[2]);
    pParams->Release();
}

TEST_F(EffectPropsViewOnTrackTest, TheTitleSaysArmedWhileAParameterIsArmedForRecording)
{
    CEffectPropsView* pView = OpenOnTrack();
    ASSERT_NE(nullptr, pView);
    CFxInfo info;
    ASSERT_TRUE(m_pChain->GetInfo(0, &info));
    const CPlugInEntry entry{kTrackOwnerClass, 1, info.clsid, info.instanceId, "Test transposer 1"};
    const std::vector<CPlugInPick> picks{{kPlugInParamKind, 0, info.instanceId, true, false, RGB(200, 0, 0), "Shift"}};
    // Applying the pick connects the transposer's parameter 0 on track 1 to automation, which
    // gives FindParams below something to find.
    ASSERT_TRUE(ApplyPlugInPicks(m_pDoc, m_pDoc->GetSeq()->GetTrack(1), entry, picks, false));
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(m_pDoc->GetSeq()->GetAudDocument());
    ASSERT_NE(nullptr, pAutomation);
    IEnumAutomationParams* pEnum = nullptr;
    int nFound = 0;
    ASSERT_EQ(S_OK, pAutomation->FindParams(GUID_NULL, kTrackOwnerClass, 1, GUID_NULL, ParamConnectionIds::kPlugInCategory,
                                            info.clsid, kPlugInParamKind, 0, 0, &pEnum, &nFound));
    IAutomationParam* pParam = nullptr;
    ASSERT_EQ(S_OK, pEnum->Next(1, &pParam, nullptr));
    IAutomationParamLinks* pLinks = nullptr;
    ASSERT_EQ(S_OK, pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)));
    const CString strDoc = m_pDoc->GetTitle();
    // Armed comes first, so the second pass also proves that the mark goes away again.
    for (BOOL bArmed : {TRUE, FALSE}) {
        SCOPED_TRACE(bArmed);
        pLinks->SetRecordArm(bArmed);
        m_pDoc->UpdateAllViews(nullptr, 6);
        EXPECT_STREQ(("Test transposer [Трек 2]" + CString(bArmed ? " [Armed] - " : " - ") + strDoc).c_str(),
                     Title(pView).c_str());
    }
    pLinks->Release();
    pParam->Release();
    pEnum->Release();
    pAutomation->Release();
}

}   // namespace
