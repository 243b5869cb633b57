// The effects bins of two track strips over chains of test effects (an audio and a MIDI kind,
// whose state is their bytes, registered as classes), driven by real mouse and keys: drags that copy or move between the
// bins through the window layer's drag and drop, drops refused by kind or by data that names no
// live chain, the keys with the quick-delete question, the bypass lamp, and the context menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/ui/QuickDeleteDlg.h"
#include "commands/ui/resources.h"
#include "editing/EditGuard.h"
#include "editing/tests/UndoDataFakes.h"
#include "engine/PlxMidiEffect.h"
#include "fileio/tests/TestEffects.h"
#include "model/Track.h"
#include "platform/base/Com.h"
#include "platform/base/Global.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FormatMimeData.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "plugins/PlugInManagers.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVFXChainControl.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/tests/StripControlsTestPane.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/tests/EffectBinTesting.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/RulerTestHost.h"

using namespace ruler_test;

// What the test's envelope-capable effect answers besides being an audio effect.
struct IBinTestEnvelopes : IUnknown
{
};
// Sits outside the unnamed namespace because a specialization has to be declared in a namespace
// that encloses its primary template.
template <>
inline constexpr IID IidOf<IBinTestEnvelopes> = {0x6D6CBB61, 0xA223, 0x44AA,
                                                  {0x84, 0x2F, 0xA2, 0xF0, 0x67, 0x50, 0xBE, 0x6E}};

namespace {

// These ids are the keys that tie three things together: the class registrations in SetUp, the
// plug-in manager entries and the effects the tests put in chains. Two equal ids would make tests
// that tell effects apart by clsid pass for the wrong effect.
constexpr CLSID kBinAudioFx = {0x2B7F0001, 0x51C3, 0x4D1E, {0x90, 0x11, 0x4A, 0x27, 0x3C, 0x10, 0x00, 0x01}};
constexpr CLSID kBinMidiFx = {0x2B7F0002, 0x51C3, 0x4D1E, {0x90, 0x11, 0x4A, 0x27, 0x3C, 0x10, 0x00, 0x02}};
constexpr CLSID kBinEnvelopeFx = {0x2B7F0003, 0x51C3, 0x4D1E, {0x90, 0x11, 0x4A, 0x27, 0x3C, 0x10, 0x00, 0x03}};
// SetUp registers no class under this id, so a chain asked to insert it has nothing to create. The
// refusal test depends on that.
constexpr CLSID kBinMissingFx = {0x2B7F0004, 0x51C3, 0x4D1E, {0x90, 0x11, 0x4A, 0x27, 0x3C, 0x10, 0x00, 0x04}};
// Registered, but no plug-in manager lists it.
constexpr CLSID kBinUnlistedFx = {0x2B7F0005, 0x51C3, 0x4D1E, {0x90, 0x11, 0x4A, 0x27, 0x3C, 0x10, 0x00, 0x05}};
// The tests address strips 0 and 1 directly, and SetUp sizes the host and the pane with a literal
// 2 * kBinStripHeight, so a change here needs those places changed as well.
constexpr int kBinStrips = 2;
constexpr int kBinPaneWidth = 400;
// Tall enough for a strip's rows of controls down to the bin above its meter.
constexpr int kBinStripHeight = 130;

class CBinAudioEffect final : public CStateEffectOf<IBaseFilter>
{
};
// The extra interface is the one difference from CBinAudioEffect; the context menu test expects
// the envelope command for this class and not for the plain one.
class CBinEnvelopeEffect final : public CStateEffectOf<IBaseFilter, IBinTestEnvelopes>
{
};
class CBinMidiEffect final : public CQuietMidiEffect<CStateEffectOf<IPlxEventFilter>>
{
};

// How often a strip was asked to show its selected effect.
struct CShownCount
{
    int m_nShown = 0;
};

// The base class varies with the track's kind, so the counter lives in a base that is not a
// template: Shown() can then reach it with a dynamic_cast across to CShownCount without knowing
// which TKind the strip was built on.
template <class TKind>
class CBinTestStrip final : public TKind, public CShownCount
{
public:
    using TKind::TKind;
    // Counts the request and reports success without opening a window. A test that wants the real
    // behaviour calls CTVTrackStrip::ShowSelectedEffect with the qualified name, which goes round
    // this override.
    BOOL ShowSelectedEffect() override
    {
        ++m_nShown;
        return 1;
    }
};

// Stacks two track strips.
class CBinTestPane final : public CTVBaseView
{
public:
    // Strip i stands for track i, so the tracks must already be in the sequence when this runs;
    // SetUp creates them before the pane.
    void CreateStrips(CMemFile*) override
    {
        for (int i = 0; i < kBinStrips; ++i) {
            CTVTrackStrip* pStrip = NewStripOfTrackKind<CBinTestStrip>(this, i);
            pStrip->CreateStrip();
            AddStrip(i, pStrip);
        }
    }
    // Ignores its arguments and gives strip i the band starting at i * kBinStripHeight: strip 0
    // covers y 0 to 130, strip 1 covers 130 to 260.
    void RecalcStripLayout(bool, int, bool) override
    {
        for (int i = 0; i < GetStripCount(false); ++i) {
            GetStrip(i, false)->MoveWindow(0, i * kBinStripHeight, kBinPaneWidth, kBinStripHeight, TRUE);
            GetStrip(i, false)->ShowWindow(SW_SHOW);
        }
    }
    void ApplySizeToSelected(int, int, CTVStripBase*) override {}
    void ScrollToRow(int) override {}
    void LoadPaneState(CFile*, int) override {}
    void SavePaneState(CFile*) override {}
    void UpdateMeterRefresh(bool) override {}
};

// Logs the hints the other views of the document hear.
class CHintLogView final : public CView
{
public:
    std::vector<int> m_hints;

protected:
    void OnDraw(CDC*) override {}
    // The bins' hints: effects changed and outputs changed.
    void OnUpdate(CView*, LPARAM lHint, CObject*) override
    {
        // Other hints are dropped so that tests can compare the whole log, order included, with an
        // exact list such as {22, 7}.
        if (lHint == 22 || lHint == 7)
            m_hints.push_back(static_cast<int>(lHint));
    }
};

// The drop the test's drag loop makes: onto which strip, where, with Ctrl or not.
struct CPlannedDrop
{
    // While this is null the drag loop drops nowhere and answers DROPEFFECT_NONE; Drag() fills it
    // in.
    CWnd* pTarget = nullptr;
    QPoint point;
    bool bCtrl = false;
    int nDrags = 0;
};

class TVFXChainControl : public ::testing::Test
{
protected:
    // The order counts: resources and colours come before windows, classes and plug-ins before
    // chains, and tracks before the strips that show them. The drag hook goes in last, when the
    // pane it drops on exists.
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitResources();
        RegisterUikitUiResources();
        RegisterTrackViewUiResources();
        RegisterCommandUiResources();
        InstallStripControlDrawing();
        CopyDefaultColors(1u << 24);
        LoadColorTable();
        Register<CBinAudioEffect>(kBinAudioFx);
        Register<CBinMidiEffect>(kBinMidiFx);
        Register<CBinEnvelopeEffect>(kBinEnvelopeFx);
        // Registered so that a chain can create it, but without a matching AddPlugIn call; the tip
        // test uses it as an effect with no entry to describe it.
        Register<CBinAudioEffect>(kBinUnlistedFx);
        // The order of the two audio plug-ins matters: the menu test chooses id 0xDE01 and expects
        // the second one, Test Sweep. The texts matter too, since the tip test needs one entry
        // whose name and description differ and one where they are the same.
        AddPlugIn<CAudioPlugIn>(CAudioPlugInManager::GetInstance(), kBinAudioFx, "Test Gain", "Gain");
        AddPlugIn<CAudioPlugIn>(CAudioPlugInManager::GetInstance(), kBinEnvelopeFx, "Test Sweep", "Test Sweep");
        AddPlugIn<CMidiPlugIn>(CMidiPlugInManager::GetInstance(), kBinMidiFx, "Test Echo", "Echo");
        for (int i = 0; i < kBinStrips; ++i)
            CTrack::Create(m_doc.m_pSeq, i, -1);
        ASSERT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(20, 20, 20 + kBinPaneWidth, 40 + 2 * kBinStripHeight),
                                  nullptr, 0));
        // Hands the document to the pane at creation, so that the pane and the bins work on the
        // same m_doc that m_log listens to.
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        m_pPane = new CBinTestPane;
        ASSERT_TRUE(m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kBinPaneWidth, 2 * kBinStripHeight), &m_host, 1,
                                    &context));
        // The log view gets no window; being attached to the document is enough for it to hear
        // updates. TearDown detaches it again before the fixture's members are destroyed.
        m_doc.AddView(&m_log);
        m_pPane->RebuildStrips();
        // Sizes first, then the windows' places, then the controls: the click points used by the
        // tests are read from the bin's layout, so that has to be worked out from the final size.
        for (int i = 0; i < kBinStrips; ++i)
            Strip(i)->SetSize(kBinPaneWidth, kBinStripHeight);
        m_pPane->RecalcStripLayout(false, 0, false);
        for (int i = 0; i < kBinStrips; ++i)
            Strip(i)->ArrangeControls();
        // Takes the place of the interactive drag loop, so a press that starts a drag comes
        // straight back with the result of the planned drop. The lambda holds this, which is why
        // TearDown must clear the hook.
        SetDragLoopHook([this](QMimeData* pData, DROPEFFECT) { return DropPlanned(pData); });
        PumpUiEvents();
    }
    // Undoes what outlives a test, such as hooks, class registrations and plug-in lists. The
    // windows are destroyed before the inserts are released, so no bin is left bound to a chain
    // whose insert has gone. Clearing the transport here also covers a test that an ASSERT ended
    // early while its local transport was still installed.
    void TearDown() override
    {
        SetDragLoopHook(nullptr);
        SetEditTransport(nullptr);
        CMidiFxFactory::Install(nullptr, nullptr);
        m_host.DestroyWindow();
        PumpUiEvents();
        m_doc.RemoveView(&m_log);
        for (DWORD nCookie : m_cookies)
            CoRevokeClassObject(nCookie);
        CAudioPlugInManager::GetInstance()->RemoveAll();
        CMidiPlugInManager::GetInstance()->RemoveAll();
        for (IFxInsert* pInsert : m_inserts)
            pInsert->Release();
    }

    // Registration takes its own reference to the factory, so the one from new is given up here.
    // The cookie is the handle TearDown needs to revoke the class; without it the class would stay
    // registered for the next test.
    template <class T>
    void Register(const CLSID& clsid)
    {
        auto* pFactory = new CClassFactory<T>;
        DWORD nCookie = 0;
        ASSERT_EQ(S_OK, CoRegisterClassObject(clsid, pFactory, CLSCTX_INPROC_SERVER, 0, &nCookie));
        pFactory->Release();
        m_cookies.push_back(nCookie);
    }
    // Passes ownership of the plug-in to the manager. The managers are shared by the whole
    // process, so TearDown empties them; otherwise each further test would list the same plug-ins
    // again and shift the menu ids.
    template <class TPlugIn>
    static void AddPlugIn(CPlugInManager* pManager, const CLSID& clsid, const char* pszName, const char* pszDescription)
    {
        auto pPlugIn = std::make_unique<TPlugIn>(clsid, IID_IUnknown, pszName, pszDescription, "", -1);
        pPlugIn->m_bRealTime = true;
        pManager->Add(std::move(pPlugIn));
    }

    // Binds strip i's bin to a new chain of the given kind holding the effects.
    IFxChain* BindChain(int i, int nKind, std::vector<CFxInfo> effects)
    {
        // The insert's first reference belongs to m_inserts and is released in TearDown. The
        // returned chain is borrowed from it, so callers don't release it, and a chain replaced by
        // a second BindChain call on the same strip stays valid until the test ends.
        auto* pInsert = new CAudFxInsert;
        m_inserts.push_back(pInsert);
        IFxChain* pChain = pInsert->GetChain();
        for (const CFxInfo& info : effects)
            EXPECT_EQ(S_OK, pChain->Insert(pChain->GetCount(), &info));
        // Binds the bin directly, bypassing whatever chain the track itself has, and arranges the
        // controls again so that BoxPoint and LampPoint answer for the new effects.
        Bin(i)->SetChain(pChain, nKind, true);
        Strip(i)->ArrangeControls();
        return pChain;
    }

    // The downcast holds because CreateStrips adds nothing but strips made as CTVTrackStrip.
    CTVTrackStrip* Strip(int i) { return static_cast<CTVTrackStrip*>(m_pPane->GetStrip(i, true)); }
    int Shown(int i) { return dynamic_cast<CShownCount*>(Strip(i))->m_nShown; }
    CTVFXChainControl* Bin(int i) { return Strip(i)->GetEffectsBin(); }
    QWidget* Widget(int i) { return Strip(i)->GetSafeWidget(); }
    // Inside effect nIndex's box of strip i, right of its lamp.
    QPoint BoxPoint(int i, int nIndex)
    {
        // The 20 pixels step over the lamp at the box's left: a press on the lamp switches the
        // bypass and neither selects nor drags.
        const RECT box = Bin(i)->GetLayout().GetBox(nIndex);
        return QPoint(box.left + 20, (box.top + box.bottom) / 2);
    }
    QPoint LampPoint(int i, int nIndex)
    {
        const RECT lamp = Bin(i)->GetLayout().GetLamp(nIndex);
        return QPoint((lamp.left + lamp.right) / 2, (lamp.top + lamp.bottom) / 2);
    }
    // Pressing on effect nIndex of strip i starts a drag that the loop drops on strip nTarget at
    // its effect nAt's box (past the last box when nAt is -1).
    void Drag(int i, int nIndex, int nTarget, int nAt, bool bCtrl)
    {
        // For nAt -1 the point lies two box widths right of box 0's point, which is past the last
        // box for the two-effect chain the tests use it on.
        QPoint drop = nAt >= 0 ? BoxPoint(nTarget, nAt) : BoxPoint(nTarget, 0) + QPoint(2 * Bin(nTarget)->GetLayout().nBoxWidth, 0);
        // An empty chain has no last box to go past, so the drop is aimed at the place where its
        // first box would be.
        if (nAt < 0 && Bin(nTarget)->GetChain()->GetCount() == 0)
            drop = BoxPoint(nTarget, 0);
        // The plan must be set before the press, because the drag loop runs inside the press and
        // reads m_drop there. This also puts the drag count back to 0 for the check at the end.
        m_drop = {Strip(nTarget), drop, bCtrl, 0};
        const Qt::KeyboardModifiers modifiers = bCtrl ? Qt::ControlModifier : Qt::NoModifier;
        QTest::mousePress(Widget(i), Qt::LeftButton, modifiers, BoxPoint(i, nIndex));
        QTest::mouseRelease(Widget(i), Qt::LeftButton, modifiers, BoxPoint(i, nIndex));
        PumpUiEvents();
        // Checks that the press really started one drag. A refused drop counts as well, so a test
        // that expects no change can't pass merely because nothing was dragged.
        EXPECT_EQ(1, m_drop.nDrags);
    }
    // Drags the data over the planned strip and drops it at the planned point; the effect the
    // drop chose.
    DROPEFFECT DropPlanned(QMimeData* pData)
    {
        // Counted before the target is looked at, so even a drag with no planned drop leaves a
        // trace; the lamp test relies on this when it expects 0.
        ++m_drop.nDrags;
        if (!m_drop.pTarget)
            return DROPEFFECT_NONE;
        return DropByEvents(m_drop.pTarget->GetSafeWidget(), m_drop.point, pData, m_drop.bCtrl);
    }
    COLORREF Pixel(int i, QPoint pt)
    {
        // The qualified call uses the plain CWnd invalidation, and UpdateWindow paints at once, so
        // the pixel read next shows the current state. The mask drops the top byte, leaving a
        // value that compares with RGB(): pure green is 0x00FF00.
        Strip(i)->CWnd::Invalidate(FALSE);
        Strip(i)->UpdateWindow();
        CClientDC dc(Strip(i));
        return dc.GetPixel(pt.x(), pt.y()) & 0xFFFFFF;
    }
    void Key(int i, Qt::Key key)
    {
        QTest::keyClick(Widget(i), key);
        PumpUiEvents();
    }
    // Gives strip i's bin the focus by a click on its label, which opens the chain list of a
    // chain with effects; the list is closed unchosen.
    void FocusBin(int i)
    {
        // The list is a popup with its own event loop, so its answer has to be arranged before the
        // click; 0 closes it with nothing chosen. With an empty chain no list opens, and an
        // arranged answer would be left waiting for some later menu.
        CShownMenu shown;
        if (Bin(i)->GetChain()->GetCount() > 0)
            RecordMenuAndChoose(&shown, 0);
        const RECT& rcLabel = Bin(i)->GetLayout().rcLabel;
        QTest::mouseClick(Widget(i), Qt::LeftButton, Qt::NoModifier,
                          QPoint((rcLabel.left + rcLabel.right) / 2, rcLabel.bottom - 3));
        PumpUiEvents();
        ASSERT_EQ(Bin(i), Strip(i)->GetFocusControl());
    }

    // Members are destroyed in reverse order, so the host window and the log view go before the
    // document, and the application object goes last.
    CWinApp m_app;
    CRulerTestDoc m_doc;
    CHintLogView m_log;
    CWnd m_host;
    CBinTestPane* m_pPane = nullptr;   // deleted with its window
    std::vector<DWORD> m_cookies;
    std::vector<IFxInsert*> m_inserts;
    CPlannedDrop m_drop;
};

}  // namespace

TEST_F(TVFXChainControl, CtrlHeldAtThePressCopiesIntoTheOtherBinWithANewInstanceAndTheSettings)
{
    IFxChain* pSource = BindChain(0, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "Gain A")});
    IFxChain* pTarget = BindChain(1, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "Gain B")});
    SetStateOf(pSource, 0, "level 0.5");
    // The drop lands on box 0 of the target, so the copy goes in front of Gain B: the target's
    // count goes from 1 to 2, and the copy is read back at index 0.
    Drag(0, 0, 1, 0, true);
    ASSERT_EQ(2, pTarget->GetCount());
    EXPECT_EQ(1, pSource->GetCount());
    CFxInfo copy;
    ASSERT_TRUE(pTarget->GetInfo(0, &copy));
    EXPECT_EQ(std::string("Gain A"), std::string(GetFxInfoName(copy).c_str()));
    // A copy gets an instance id of its own, unlike an effect inserted from the menu, which the
    // menu test expects to keep GUID_NULL.
    EXPECT_NE(GUID_NULL, copy.instanceId);
    EXPECT_EQ("level 0.5", StateOf(pTarget, 0));
    EXPECT_EQ(0, Bin(1)->GetSelection());
    EXPECT_EQ(1, Shown(1));
    // The source keeps its effect and its selection.
    EXPECT_EQ(0, Bin(0)->GetSelection());
}

TEST_F(TVFXChainControl, ACopyWhoseSettingsDoNotCarryLeavesTheTargetChainAsItWas)
{
    IFxChain* pSource = BindChain(0, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "Gain A")});
    IFxChain* pTarget = BindChain(1, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "Gain B")});
    // A state the copy cannot load, set past Load, which refuses it.
    IUnknown* pEffect = nullptr;
    // GetUnknown and QueryInterface each hand over a reference, hence the two releases below
    // before the drag.
    ASSERT_TRUE(pSource->GetUnknown(0, &pEffect));
    IPersistStream* pPersist = nullptr;
    ASSERT_EQ(S_OK, pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist)));
    // The cast is valid because BindChain filled this chain with kBinAudioFx, the id SetUp
    // registers for CBinAudioEffect.
    static_cast<CBinAudioEffect*>(pPersist)->m_state = "bad";
    pPersist->Release();
    pEffect->Release();

    Drag(0, 0, 1, 0, true);
    // The count alone would also be 1 if the failed copy had replaced the target's effect, so the
    // name is checked too. No effect window is asked for either.
    ASSERT_EQ(1, pTarget->GetCount());
    CFxInfo info;
    ASSERT_TRUE(pTarget->GetInfo(0, &info));
    EXPECT_EQ(std::string("Gain B"), std::string(GetFxInfoName(info).c_str()));
    EXPECT_EQ(0, Shown(1));
}

TEST_F(TVFXChainControl, APlainDragMovesTheEffectAndTheSourceLetsGoOfItsSelection)
{
    IFxChain* pSource = BindChain(0, CTVFXChainControl::kAudio,
                                  {BinInfo(kBinAudioFx, "One"), BinInfo(kBinAudioFx, "Two")});
    IFxChain* pTarget = BindChain(1, CTVFXChainControl::kAudio, {});
    SetStateOf(pSource, 1, "moved");
    // Forgets hints from the setup, so the comparison at the end covers the drag alone.
    m_log.m_hints.clear();
    Drag(0, 1, 1, -1, false);
    ASSERT_EQ(1, pTarget->GetCount());
    EXPECT_EQ(1, pSource->GetCount());
    EXPECT_EQ("moved", StateOf(pTarget, 0));
    // Effect 1 was selected by the press and then left, and the selection does not pass to the
    // remaining effect. Deleting differs: there the neighbour is selected.
    EXPECT_EQ(-1, Bin(0)->GetSelection());
    EXPECT_EQ(0, Bin(1)->GetSelection()) << "the moved effect is selected where it landed";
    // An empty bin has -1 as its first shown effect, so 0 shows that the row has started with the
    // moved one.
    EXPECT_EQ(0, Bin(1)->GetFirstShown());
    // Both bins tell the other views: effects changed, then the outputs.
    EXPECT_EQ((std::vector<int>{22, 7, 22, 7}), m_log.m_hints);
}

TEST_F(TVFXChainControl, ADropOnItsOwnBoxChangesNothing)
{
    IFxChain* pChain = BindChain(0, CTVFXChainControl::kAudio,
                                 {BinInfo(kBinAudioFx, "One"), BinInfo(kBinAudioFx, "Two")});
    SetStateOf(pChain, 0, "first");
    Drag(0, 0, 0, 0, false);
    EXPECT_EQ(2, pChain->GetCount());
    EXPECT_EQ("first", StateOf(pChain, 0));
    EXPECT_EQ(0, Bin(0)->GetSelection());
    // Past the last box of its own bin it moves to the end.
    Drag(0, 0, 0, -1, false);
    // The chain was One, Two and is now Two, One; the state set on One is therefore found at index
    // 1.
    EXPECT_EQ("first", StateOf(pChain, 1));
    EXPECT_EQ(-1, Bin(0)->GetSelection());
}

TEST_F(TVFXChainControl, AudioAndMidiEffectsDropOnlyOnBinsOfTheirKind)
{
    struct CKindCase
    {
        const char* szName;
        int nSourceKind;
        CLSID clsid;
        int nTargetKind;
    };
    const CKindCase kCases[] = {
        {"audio over a MIDI bin", CTVFXChainControl::kAudio, kBinAudioFx, CTVFXChainControl::kMidi},
        {"MIDI over an audio bin", CTVFXChainControl::kMidi, kBinMidiFx, CTVFXChainControl::kAudio},
    };
    for (const CKindCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Each case binds new chains to both strips, so nothing carries over from the case before.
        IFxChain* pSource = BindChain(0, c.nSourceKind, {BinInfo(c.clsid, "Fx")});
        IFxChain* pTarget = BindChain(1, c.nTargetKind, {});
        // Without Ctrl the drag would move and with it copy; the kind must stop both, and the
        // source keeps the selection the press gave it.
        for (bool bCtrl : {false, true}) {
            Drag(0, 0, 1, -1, bCtrl);
            EXPECT_EQ(1, pSource->GetCount());
            EXPECT_EQ(0, pTarget->GetCount());
            EXPECT_EQ(0, Bin(0)->GetSelection());
        }
    }
}

TEST_F(TVFXChainControl, DropDataThatNamesNoLiveChainIsRefused)
{
    IFxChain* pSource = BindChain(0, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "One")});
    BindChain(1, CTVFXChainControl::kAudio, {});
    const auto cf = static_cast<CLIPFORMAT>(CTVFXChainControl::GetDragFormat());
    // Builds drag data by hand in the bin's own format: an effect index, an id that stands for the
    // chain, and the effect's info. The memory is movable, so it has to be locked for the copy and
    // unlocked before it is handed over; the block is not freed here once the source has it.
    const auto offer = [&](COleDataSource& source, int nIndex, DWORD nId) {
        const auto block = FxDragBlock::Write(nIndex, nId, BinInfo(kBinAudioFx, "One"));
        HGLOBAL hBlock = GlobalAlloc(GHND, block.size());
        std::memcpy(GlobalLock(hBlock), block.data(), block.size());
        GlobalUnlock(hBlock);
        source.CacheGlobalData(cf, hBlock);
    };
    const RECT& rc = Bin(1)->GetRect();
    const int x = rc.left + 60;
    const int y = (rc.top + rc.bottom) / 2;
    {
        // A live chain at a live index is taken: the reader itself works.
        COleDataSource source;
        // The block carries an id and not a pointer to the chain. AddLocalObject issues that id,
        // and the bin has to look it up again, which lets it notice a chain that is no longer on
        // offer.
        offer(source, 0, static_cast<DWORD>(source.AddLocalObject<IFxChain>(pSource)));
        std::unique_ptr<CFormatMimeData> pData(source.CreateMimeData());
        COleDataObject data(pData.get());
        EXPECT_TRUE(Bin(1)->CanAcceptData(x, y, &data));
        EXPECT_TRUE(Bin(1)->CanDropAt(x, y, &data));
        // The same good data is refused 5 pixels right of the bin, so the position is checked as
        // well as the data.
        EXPECT_FALSE(Bin(1)->CanDropAt(rc.right + 5, y, &data));
    }
    struct CDataCase
    {
        const char* szName;
        int nIndex;
        bool bLive;
        DWORD nMadeUpId;
    };
    // Each row breaks one thing. The first has a real id but index 1 in a chain of one effect,
    // where 0 is the last valid index. The second has a good index with an id nobody issued. The
    // third, with neither bLive nor a made-up id, gets a real id whose drag is then finished.
    const CDataCase kCases[] = {
        {"an index past the chain", 1, true, 0},
        {"an id made up by the test", 0, false, 0x4711},
        {"a finished drag's data", 0, false, 0},
    };
    for (const CDataCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        COleDataSource source;
        DWORD nId = c.nMadeUpId;
        // True for rows one and three: both need an id that was really issued, and row three lets
        // it expire further down.
        if (c.bLive || nId == 0)
            nId = static_cast<DWORD>(source.AddLocalObject<IFxChain>(pSource));
        offer(source, c.nIndex, nId);
        std::unique_ptr<CFormatMimeData> pData(source.CreateMimeData());
        // The mime data was created above and still holds the block, so the bin sees well-formed
        // data whose id has ended. No drop is planned in this test, so the loop answers
        // DROPEFFECT_NONE.
        if (!c.bLive && c.nMadeUpId == 0)
            source.DoDragDrop(DROPEFFECT_MOVE);   // the test's loop drops nowhere; the ids end with the drag
        COleDataObject data(pData.get());
        EXPECT_FALSE(Bin(1)->CanAcceptData(x, y, &data));
        // OnDrop is called even though CanAcceptData said no: it has to refuse by itself, leaving
        // both chains as they were.
        EXPECT_FALSE(Bin(1)->OnDrop(x, y, &data, DROPEFFECT_MOVE));
        EXPECT_EQ(1, pSource->GetCount());
        EXPECT_EQ(0, Bin(1)->GetChain()->GetCount());
    }
}

TEST_F(TVFXChainControl, ArrowKeysMoveTheSelectionAndEnterThenOpensTheChainList)
{
    BindChain(0, CTVFXChainControl::kAudio,
              {BinInfo(kBinAudioFx, "One"), BinInfo(kBinAudioFx, "Two"), BinInfo(kBinAudioFx, "Three"),
               BinInfo(kBinAudioFx, "Four"), BinInfo(kBinAudioFx, "Five"), BinInfo(kBinAudioFx, "Six")});
    FocusBin(0);
    // The row has to be too short for all six effects, or the scrolling checked below would never
    // happen.
    ASSERT_LT(Bin(0)->GetLayout().nShown, 6);
    EXPECT_EQ(-1, Bin(0)->GetSelection());
    // Right through the chain: the row follows, and the right arrow goes off at the end.
    for (int i = 0; i < 6; ++i)
        Key(0, Qt::Key_Right);
    // Six presses from -1 pass through 0 to 5. The row then ends with the last effect: if four
    // boxes fit, the first shown is 6 - 4 = 2.
    EXPECT_EQ(5, Bin(0)->GetSelection());
    EXPECT_EQ(6 - Bin(0)->GetLayout().nShown, Bin(0)->GetFirstShown());
    EXPECT_FALSE(Bin(0)->GetLayout().bRightArrow);
    EXPECT_TRUE(Bin(0)->GetLayout().bLeftArrow);
    for (int i = 0; i < 5; ++i)
        Key(0, Qt::Key_Left);
    EXPECT_EQ(0, Bin(0)->GetSelection());
    EXPECT_EQ(0, Bin(0)->GetFirstShown());
    // Previous from the first effect leaves none; Enter then opens the chain list.
    Key(0, Qt::Key_Left);
    EXPECT_EQ(-1, Bin(0)->GetSelection());
    CShownMenu shown;
    // The list's ids are the effect's index plus one, since 0 means nothing chosen: id 3 selects
    // index 2. Choosing there also asks for the effect's window, which is the first count in
    // Shown(0).
    RecordMenuAndChoose(&shown, 3);
    Key(0, Qt::Key_Return);
    EXPECT_EQ((std::vector<UINT>{1, 2, 3, 4, 5, 6}), shown.enabled);
    EXPECT_EQ(2, Bin(0)->GetSelection());
    EXPECT_EQ(1, Shown(0));
    // With a selection Enter opens the effect.
    Key(0, Qt::Key_Return);
    EXPECT_EQ(2, Shown(0));
}

TEST_F(TVFXChainControl, RightInAnEmptyBinSelectsNothingAndInsertOpensTheContextMenu)
{
    BindChain(0, CTVFXChainControl::kAudio, {});
    FocusBin(0);
    Key(0, Qt::Key_Right);
    EXPECT_EQ(-1, Bin(0)->GetSelection());
    // Right went on to the strip's next control; the bin takes the focus back.
    FocusBin(0);
    CShownMenu shown;
    // Records which commands are enabled and closes the menu without choosing one.
    RecordMenuAndChoose(&shown, 0);
    Key(0, Qt::Key_Insert);
    // Nothing to delete or give envelopes; the plug-ins are offered.
    EXPECT_EQ((std::vector<UINT>{0xDE00, 0xDE01}), shown.enabled);
}

TEST_F(TVFXChainControl, DeleteAsksWhenTheSongHasASelectionAndKeepsTheAnswersForTheRun)
{
    IFxChain* pChain = BindChain(0, CTVFXChainControl::kAudio,
                                 {BinInfo(kBinAudioFx, "One"), BinInfo(kBinAudioFx, "Two")});
    // Without a song selection the effect goes at once and the key is handled.
    QTest::mouseClick(Widget(0), Qt::LeftButton, Qt::NoModifier, BoxPoint(0, 1));
    PumpUiEvents();
    ASSERT_EQ(1, Bin(0)->GetSelection());
    // The key handler is called directly because its answer matters: TRUE means the key is used
    // up, FALSE that Delete goes on to the song's selection.
    EXPECT_TRUE(Strip(0)->OnStripKeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(1, pChain->GetCount());
    // Effect 1 of two is gone, so the selection falls back to the one before it, which gives the
    // next Delete something to act on.
    EXPECT_EQ(0, Bin(0)->GetSelection());

    // With a song selection as well as a selected effect, Delete could mean either, and that is
    // when the question is asked.
    m_doc.GetCommandSelection()->SelectTrack(1, TRUE);
    // The ticks are kept for the whole run and not per dialog, so the test states the value it
    // starts from, and its last step puts it back.
    ASSERT_TRUE(CQuickDeleteDlg::IsEffectRemembered());
    // "Текущий эффект" unticked: the effect stays and the Delete goes on to the selection.
    bool bBothTicked = false;
    // The question is modal and the key call does not return until it is closed, so the steps have
    // to be queued before the key is sent. The result is copied into a local because the dialog is
    // gone by the time it is checked.
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Удалить");
        ASSERT_NE(nullptr, pDlg);
        bBothTicked = pDlg->IsDlgButtonChecked(IDC_QUICK_DELETE_SELECTION) == BST_CHECKED &&
                      pDlg->IsDlgButtonChecked(IDC_QUICK_DELETE_EFFECT) == BST_CHECKED;
        Click(pDlg->GetDlgItem(IDC_QUICK_DELETE_EFFECT));
        Click(pDlg->GetDlgItem(IDOK));
    }});
    EXPECT_FALSE(Strip(0)->OnStripKeyDown(VK_DELETE, 1, 0));
    EXPECT_TRUE(bBothTicked);
    EXPECT_EQ(1, pChain->GetCount());
    EXPECT_FALSE(CQuickDeleteDlg::IsEffectRemembered());
    // The next Delete shows the box as left; Cancel ends the key with nothing deleted.
    bool bEffectTicked = true;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Удалить");
        ASSERT_NE(nullptr, pDlg);
        bEffectTicked = pDlg->IsDlgButtonChecked(IDC_QUICK_DELETE_EFFECT) == BST_CHECKED;
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    // Cancel counts as handled, so the song's selection is not deleted either; this differs from
    // unticking the effect, where the key goes on.
    EXPECT_TRUE(Strip(0)->OnStripKeyDown(VK_DELETE, 1, 0));
    EXPECT_FALSE(bEffectTicked);
    EXPECT_EQ(1, pChain->GetCount());
    // Both ticked again: the effect goes and the Delete goes on.
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Удалить");
        ASSERT_NE(nullptr, pDlg);
        Click(pDlg->GetDlgItem(IDC_QUICK_DELETE_EFFECT));
        Click(pDlg->GetDlgItem(IDOK));
    }});
    // The click turned the unticked box on again, so both deletions were agreed to: the effect is
    // removed here and FALSE passes the key on for the selection.
    EXPECT_FALSE(Strip(0)->OnStripKeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(0, pChain->GetCount());
    EXPECT_TRUE(CQuickDeleteDlg::IsEffectRemembered());
}

TEST_F(TVFXChainControl, WhileRecordingDeleteBeepsAndIsNotHandled)
{
    IFxChain* pChain = BindChain(0, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "One")});
    QTest::mouseClick(Widget(0), Qt::LeftButton, Qt::NoModifier, BoxPoint(0, 0));
    PumpUiEvents();
    CRecordingTransport transport;
    transport.m_bRecording = true;
    SetEditTransport(&transport);
    // The beep counter runs on through the process, so the check is for one more than before and
    // not for a fixed number.
    const int nBeeps = GetMessageBeepCount();
    EXPECT_FALSE(Strip(0)->OnStripKeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ(1, pChain->GetCount());
    // The transport is a local object and must be unhooked before it goes out of scope.
    SetEditTransport(nullptr);
}

namespace {

// What the installed property-window hooks were asked.
CBaseDocument* g_pBinPropsDoc = nullptr;
// The hooks are lambdas without captures, so they report through globals; the list of closed
// effects is cleared in the test before it is used.
CString g_strBinPropsName;
int g_nBinPropsOwner = -1;
std::vector<IUnknown*> g_binPropsClosed;

}  // namespace

TEST_F(TVFXChainControl, TheStripOpensTheSelectedEffectsWindowAndRemovingAnEffectClosesIt)
{
    IFxChain* pChain = BindChain(0, CTVFXChainControl::kAudio,
                                 {BinInfo(kBinAudioFx, "One"), BinInfo(kBinAudioFx, "Two")});
    // The opening hook receives a reference to the effect and has to release it. The closing hook
    // keeps the bare pointer, which is used for comparison alone.
    SetPlugInPropsHooks(
        [](CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind) -> BOOL {
            g_pBinPropsDoc = pDoc;
            g_strBinPropsName = info.szName;
            g_nBinPropsOwner = nOwnerKind;
            pEffect->Release();
            return TRUE;
        },
        [](IUnknown* pEffect) { g_binPropsClosed.push_back(pEffect); });
    g_binPropsClosed.clear();
    // The qualified call reaches the real method past the counting override. With nothing selected
    // it has no window to open and answers FALSE.
    EXPECT_FALSE(Strip(0)->CTVTrackStrip::ShowSelectedEffect());
    QTest::mouseClick(Widget(0), Qt::LeftButton, Qt::NoModifier, BoxPoint(0, 1));
    PumpUiEvents();
    ASSERT_EQ(1, Bin(0)->GetSelection());
    EXPECT_TRUE(Strip(0)->CTVTrackStrip::ShowSelectedEffect());
    EXPECT_EQ(&m_doc, g_pBinPropsDoc);
    EXPECT_STREQ("Two", g_strBinPropsName.c_str());
    EXPECT_EQ(kEffectOwnerTrack, g_nBinPropsOwner);

    IUnknown* pTwo = nullptr;
    ASSERT_TRUE(pChain->GetUnknown(1, &pTwo));
    // COM guarantees one fixed pointer per object when IID_IUnknown is asked for, so this is the
    // value to compare with what the closing hook got. Holding the references across the delete
    // keeps the object alive, so its address can't be reused meanwhile.
    IUnknown* pIdentity = nullptr;
    ASSERT_EQ(S_OK, pTwo->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity)));
    EXPECT_TRUE(Strip(0)->OnStripKeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(1, pChain->GetCount());
    ASSERT_EQ(1u, g_binPropsClosed.size());
    EXPECT_EQ(pIdentity, g_binPropsClosed[0]);
    pIdentity->Release();
    pTwo->Release();
    // The hooks are shared by the process and would otherwise still be called in later tests.
    SetPlugInPropsHooks(nullptr, nullptr);
}

TEST_F(TVFXChainControl, TheBypassLampIsGreenWhileTheEffectSoundsAndOnlyInAudioBins)
{
    IFxChain* pAudio = BindChain(0, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "One")});
    BindChain(1, CTVFXChainControl::kMidi, {BinInfo(kBinMidiFx, "Echo")});
    // A new effect is not bypassed, so its lamp is lit at once. The MIDI bin is probed at the same
    // spot of its box and must not show that green.
    EXPECT_EQ(RGB(0, 255, 0), Pixel(0, LampPoint(0, 0)));
    EXPECT_NE(RGB(0, 255, 0), Pixel(1, LampPoint(1, 0)));
    QTest::mouseClick(Widget(0), Qt::LeftButton, Qt::NoModifier, LampPoint(0, 0));
    PumpUiEvents();
    // The press on the lamp must not count as the start of a drag, although it falls inside the
    // effect's box.
    EXPECT_EQ(0, m_drop.nDrags);
    EXPECT_TRUE(pAudio->IsBypassed(0));
    EXPECT_NE(RGB(0, 255, 0), Pixel(0, LampPoint(0, 0)));
    QTest::mouseClick(Widget(0), Qt::LeftButton, Qt::NoModifier, LampPoint(0, 0));
    PumpUiEvents();
    EXPECT_FALSE(pAudio->IsBypassed(0));
    EXPECT_EQ(RGB(0, 255, 0), Pixel(0, LampPoint(0, 0)));
}

TEST_F(TVFXChainControl, TheContextMenuOffersDeleteAndEnvelopesOnlyWhereTheyApply)
{
    BindChain(0, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "Gain"), BinInfo(kBinEnvelopeFx, "Sweep")});
    struct CMenuCase
    {
        const char* szName;
        QPoint point;
        bool bDelete;
        bool bEnvelope;
    };
    const RECT& rc = Bin(0)->GetRect();
    // The points are worked out once for all rows, which is sound because each click in the loop
    // closes the menu without choosing and so leaves the boxes where they are.
    const CMenuCase kCases[] = {
        {"on the label", QPoint(rc.left + 5, (rc.top + rc.bottom) / 2), false, false},
        {"on a plain effect", BoxPoint(0, 0), true, false},
        {"on an effect with envelopes", BoxPoint(0, 1), true, true},
    };
    for (const CMenuCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CShownMenu shown;
        RecordMenuAndChoose(&shown, 0);
        QTest::mouseClick(Widget(0), Qt::RightButton, Qt::NoModifier, c.point);
        PumpUiEvents();
        const auto enabled = [&shown](UINT nId) {
            return std::find(shown.enabled.begin(), shown.enabled.end(), nId) != shown.enabled.end();
        };
        EXPECT_EQ(c.bDelete, enabled(ID_FX_BIN_DELETE));
        EXPECT_EQ(c.bEnvelope, enabled(ID_FX_BIN_PARAM_ENVELOPE));
        // Plug-ins can be inserted wherever the click lands, so the first of them is enabled in
        // every row.
        EXPECT_TRUE(enabled(0xDE00));
    }
    // The picker over an effect without a parameter description shows nothing and changes nothing.
    CShownMenu picked;
    RecordMenuAndChoose(&picked, ID_FX_BIN_PARAM_ENVELOPE);
    QTest::mouseClick(Widget(0), Qt::RightButton, Qt::NoModifier, BoxPoint(0, 1));
    PumpUiEvents();
    EXPECT_EQ(2, Bin(0)->GetChain()->GetCount());
    // Delete from the menu removes the effect under the click.
    CShownMenu shown;
    RecordMenuAndChoose(&shown, ID_FX_BIN_DELETE);
    QTest::mouseClick(Widget(0), Qt::RightButton, Qt::NoModifier, BoxPoint(0, 0));
    PumpUiEvents();
    ASSERT_EQ(1, Bin(0)->GetChain()->GetCount());
    CFxInfo info;
    Bin(0)->GetChain()->GetInfo(0, &info);
    // Gain was at index 0 under the click, so the effect left over must be the envelope one; its
    // class id tells the two apart.
    EXPECT_EQ(kBinEnvelopeFx, info.clsid);
}

// The selection stays on the effect it was on when an effect before it goes.
TEST_F(TVFXChainControl, DeletingAnEarlierEffectKeepsTheSelectedOneSelected)
{
    IFxChain* pChain = BindChain(0, CTVFXChainControl::kAudio,
                                 {BinInfo(kBinAudioFx, "One"), BinInfo(kBinAudioFx, "Two"), BinInfo(kBinAudioFx, "Three")});
    SetStateOf(pChain, 1, "selected");
    // BoxPoint gives a point worth clicking only for an effect that is in the visible part of the
    // row.
    ASSERT_TRUE(Bin(0)->GetLayout().IsShown(1));
    QTest::mouseClick(Widget(0), Qt::LeftButton, Qt::NoModifier, BoxPoint(0, 1));
    PumpUiEvents();
    ASSERT_EQ(1, Bin(0)->GetSelection());
    CShownMenu shown;
    RecordMenuAndChoose(&shown, ID_FX_BIN_DELETE);
    QTest::mouseClick(Widget(0), Qt::RightButton, Qt::NoModifier, BoxPoint(0, 0));
    PumpUiEvents();
    ASSERT_EQ(2, pChain->GetCount());
    // One, Two, Three becomes Two, Three, so the selected effect has moved from index 1 to 0. The
    // state read next proves it is the same effect and not just a selection that landed on 0.
    ASSERT_EQ(0, Bin(0)->GetSelection());
    EXPECT_EQ("selected", StateOf(pChain, 0));
}

TEST_F(TVFXChainControl, APlugInChosenFromTheMenuIsInsertedAtThePointAndSelected)
{
    IFxChain* pChain = BindChain(0, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "Gain")});
    m_log.m_hints.clear();
    // Cleared so that a modified document at the end can be put down to the insertion.
    m_doc.SetModifiedFlag(FALSE);
    // The plug-in list is a submenu: the keys open it and choose there.
    QTimer::singleShot(0, [] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        for (QAction* pAction : pMenu->actions())
            if (pAction->menu()) {
                pMenu->setActiveAction(pAction);
                QTest::keyClick(pMenu, Qt::Key_Right);
                break;
            }
        // A second timer, so that the submenu opened by the right arrow key is the active popup
        // when this runs.
        QTimer::singleShot(0, [pMenu] {
            auto* pSub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (pSub && pSub != pMenu)
                for (QAction* pAction : pSub->actions())
                    if (pAction->data().toUInt() == 0xDE01) {
                        pSub->setActiveAction(pAction);
                        QTest::keyClick(pSub, Qt::Key_Return);
                        return;
                    }
            // Reached when the submenu or its entry is not found. Closing the menu ends its event
            // loop, so the test fails on the counts below and does not hang.
            pMenu->close();
        });
    });
    QTest::mouseClick(Widget(0), Qt::RightButton, Qt::NoModifier, BoxPoint(0, 0));
    PumpUiEvents();
    ASSERT_EQ(2, pChain->GetCount());
    CFxInfo info;
    // The right click was on box 0, so the new effect takes index 0 and Gain moves to 1. Its name
    // is the plug-in's listed one.
    pChain->GetInfo(0, &info);
    EXPECT_EQ(kBinEnvelopeFx, info.clsid);
    EXPECT_EQ(std::string("Test Sweep"), std::string(GetFxInfoName(info).c_str()));
    EXPECT_EQ(GUID_NULL, info.instanceId);
    EXPECT_EQ(0, Bin(0)->GetSelection());
    EXPECT_EQ(1, Shown(0));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ((std::vector<int>{22, 7}), m_log.m_hints);
}

TEST_F(TVFXChainControl, AChainThatRefusesAnEffectIsToldAndLeavesNoSelection)
{
    IFxChain* pChain = BindChain(0, CTVFXChainControl::kAudio, {BinInfo(kBinAudioFx, "Gain")});
    // Has to exist before the insertion, as it answers the message box that would otherwise wait
    // for a user.
    CMessageBoxScript script;
    EXPECT_FALSE(Bin(0)->InsertEffect(BinInfo(kBinMissingFx, "Gone"), {0, 0}));
    EXPECT_EQ(1, pChain->GetCount());
    EXPECT_EQ(-1, Bin(0)->GetSelection());
    const std::vector<CMessageBoxCall> calls = script.GetCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("Could not patch effect.", calls.back().strText);
}

TEST_F(TVFXChainControl, AStripShowsItsTracksChainAndBindsItAgainWhenEffectsChange)
{
    // Supplies the inserts for MIDI tracks; TearDown uninstalls the factory again.
    CMidiFxFactory::Install(MakeMidiInsert, nullptr);
    // A MIDI track's chain is made for it and shown as MIDI effects.
    m_doc.m_pSeq->GetTrack(0)->GetProps().SetPort(0);
    // Sends the strip the effects-changed hint by hand, which makes it fetch the track's chain
    // again and bind its bin to that.
    Strip(0)->OnUpdateHint(22);
    IFxChain* pChain = Bin(0)->GetChain();
    ASSERT_NE(nullptr, pChain);
    EXPECT_EQ(CTVFXChainControl::kMidi, Bin(0)->GetKind());
    EXPECT_EQ(-1, Bin(0)->GetFirstShown());
    const CFxInfo info = BinInfo(kBinMidiFx, "Echo");
    // Goes straight into the chain behind the bin's back, so the row is not expected to show the
    // effect until the hint is sent again.
    ASSERT_EQ(S_OK, pChain->Insert(0, &info));
    Strip(0)->OnUpdateHint(22);
    EXPECT_EQ(0, Bin(0)->GetFirstShown());
    EXPECT_TRUE(Bin(0)->GetLayout().IsShown(0));
}

TEST_F(TVFXChainControl, TheTipNamesTheEffectUnderThePointer)
{
    BindChain(0, CTVFXChainControl::kAudio,
              {BinInfo(kBinAudioFx, "Gain"), BinInfo(kBinEnvelopeFx, "Sweep"), BinInfo(kBinUnlistedFx, "Odd")});
    // GetToolTipText takes no point, so the mouse cursor itself is moved, in screen coordinates,
    // before the text is asked for.
    const auto tipAt = [&](QPoint pt) {
        POINT screen{pt.x(), pt.y()};
        Strip(0)->ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        CString strTip;
        Bin(0)->GetToolTipText(&strTip);
        return std::string(strTip.c_str());
    };
    const RECT& rc = Bin(0)->GetRect();
    // The tip joins the plug-in manager's name, Test Gain, and its description, Gain; the name
    // stored in the chain is not what it shows.
    EXPECT_EQ("Test Gain Gain", tipAt(BoxPoint(0, 0)));
    // Name and description alike: once.
    EXPECT_EQ("Test Sweep", tipAt(BoxPoint(0, 1)));
    // An effect no manager lists has no tip.
    ASSERT_TRUE(Bin(0)->GetLayout().IsShown(2));
    EXPECT_EQ("", tipAt(BoxPoint(0, 2)));
    EXPECT_EQ("Нажмите правую кнопку, чтобы применить эффект", tipAt(QPoint(rc.left + 5, rc.top + 5)));
}
