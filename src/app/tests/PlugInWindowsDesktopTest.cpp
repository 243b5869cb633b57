// Plug-ins' own windows in the running program on a real X server: the X11 interface of our
// test gain (tests/lv2ui) and an installed x42 plug-in's open inside the effect property view of
// a track's effect, at the size they ask for; values set from the program reach the interface,
// its writes and touches move the song's parameter (recorded as automation while the transport
// records with touch), and closing the view, deleting the effect or closing the project ends it.
// The plug-in dialog offers both faces and remembers the one chosen, and an audio-effect
// command's dialog stands on the screen in front of the main window. A plug-in whose interface
// cannot be shown or fails opens on its parameter page, which says why.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/DesktopSuiteProgram.h"
#include "app/tests/ProgramDesktop.h"
#include "commands/ApplyEffects.h"
#include "commands/PlugInCommands.h"
#include "editing/UndoList.h"
#include "engine/EngineStartup.h"
#include "engine/Transport.h"
#include "engine/tests/SteppedClockEngine.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/base/MediaParams.h"
#include "platform/base/MessageBox.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/tests/DialogSteps.h"
#include "plugins/EffectOwner.h"
#include "plugins/Lv2AudioEffect.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2MidiEffect.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/Lv2World.h"
#include "plugins/PlugInWindowChoice.h"
#include "plugins/tests/Lv2TestSupport.h"
#include "plugins/ui/EffectPropsView.h"
#include "plugins/ui/Lv2UiPropPage.h"
#include "plugins/ui/ParamPropPage.h"
#include "plugins/ui/PlugInCommandRows.h"
#include "plugins/ui/PlugInDlg.h"
#include "plugins/ui/resources.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/resources.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/EffectPropsHooks.h"

namespace {

constexpr unsigned kGainPort = 4;
constexpr unsigned kLevelPort = 5;   // the output control that gives the gain back
constexpr int kUiWidth = 321;   // what the test interface asks for
constexpr int kUiHeight = 123;

QString HexId(unsigned long nWindow)
{
    return QStringLiteral("0x") + QString::number(static_cast<qulonglong>(nWindow), 16);
}

class PlugInWindowsDesktop : public CDesktopSuiteProgramTest
{
protected:
    void SetUp() override
    {
        CDesktopSuiteProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Our bundle and the system's plug-ins (x42's, installed by scripts/setup).
        setenv("LV2_PATH", (TestLv2UiPath() + ":/usr/lib/lv2").c_str(), 1);
        m_world.LoadSystemPlugins();
        m_scan = std::make_unique<CLv2PlugInScan>(m_world);
        m_scan->Register();
        m_pTrack = CTrack::Create(m_pSeq, 1, -1);   // an audio track
        ASSERT_NE(nullptr, m_pTrack);
        m_pTrack->GetProps().SetInterleave(1);
        m_pDoc->RebuildTrackDict();
        ASSERT_TRUE(m_record.IsLoaded());
        m_record.Reset();
    }
    void TearDown() override
    {
        if (m_pTrack) {
            if (IFxChain* pChain = GetTrackEffects(m_pTrack))
                while (pChain->GetCount() > 0) {
                    ClosePlugInPropsOf(pChain, 0);
                    pChain->Remove(0);
                }
            PumpUiEvents();
            CTrack::Delete(m_pTrack);
            m_pDoc->RebuildTrackDict();
            m_pDoc->SetModifiedFlag(FALSE);
        }
        PumpUiEvents();
    }

    // The effect's identity in the chain; its reference is given back at once (the chain keeps one).
    static IUnknown* EffectAt(IFxChain* pChain, int nIndex)
    {
        IUnknown* pUnknown = nullptr;
        if (!pChain->GetUnknown(nIndex, &pUnknown))
            return nullptr;
        IUnknown* pIdentity = nullptr;
        pUnknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity));
        pUnknown->Release();
        pIdentity->Release();
        return pIdentity;
    }
    static void ClosePlugInPropsOf(IFxChain* pChain, int nIndex)
    {
        if (IUnknown* pEffect = EffectAt(pChain, nIndex))
            CEffectPropsViewFactory::ClosePlugInProps(pEffect);
    }
    // The view of the effect first in the track's chain, opened as the strips and bins open it.
    CEffectPropsView* Open(const char* pszUri)
    {
        IFxChain* pChain = InsertTrackLv2Effect(m_pTrack, pszUri);
        if (!pChain || !ShowPlugInProps(m_pDoc, pChain, 0, kEffectOwnerTrack))
            return nullptr;
        PumpUiEvents();
        m_pChain = pChain;
        return CEffectPropsView::Find(EffectAt(pChain, 0));
    }
    float Gain()
    {
        IMediaParams* pParams = nullptr;
        EffectAt(m_pChain, 0)->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pParams));
        MP_DATA value = -1;
        pParams->GetParam(0, &value);
        pParams->Release();
        return value;
    }
    void SetGain(float fValue)
    {
        IMediaParams* pParams = nullptr;
        EffectAt(m_pChain, 0)->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pParams));
        pParams->SetParam(0, fValue);
        pParams->Release();
    }

    // The song's automation parameter of the gain of the effect first in the track's chain.
    CAudAutomationParam* GainParam()
    {
        CFxInfo info;
        CEffectOwner owner;
        IUnknown* pEffect = EffectAt(m_pChain, 0);
        if (!m_pChain->GetInfo(0, &info) || !FindEffectOwner(m_pSeq, pEffect, kEffectOwnerTrack, owner))
            return nullptr;
        IAutomationParam* pParam = FindEffectParam(m_pSeq, pEffect, owner, info, 0);
        if (pParam)
            pParam->Release();   // the song keeps it
        return CAudAutomationParam::From(pParam);
    }

    // A new audio effect of the plug-in, one reference for the caller; null when it cannot be made.
    IUnknown* NewAudioEffect(const char* pszUri)
    {
        IUnknown* pEffect = nullptr;
        return SUCCEEDED(CreateLv2RunnerObject<CLv2AudioEffect>(m_world, pszUri, CLv2World::Kind::AudioEffect,
                                                                IID_IUnknown, reinterpret_cast<void**>(&pEffect)))
                   ? pEffect
                   : nullptr;
    }
    // The plug-in dialog on pEffect, modal, while look runs inside it; then it is cancelled.
    INT_PTR RunPlugInDlg(const CLSID& clsid, IUnknown* pEffect, const char* pszName,
                         const std::function<void(CPlugInDlg&)>& look)
    {
        CPlugInDlg dlg(m_pDoc, &clsid, pEffect, pszName, nullptr);
        RunStepsInLoop({[&] { look(dlg); }, [&] {
                            if (dlg.m_hWnd)
                                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
                        }});
        return dlg.DoModal();
    }
    // The plug-in dialog on a new effect of the gain whose interface opens a window of its own
    // (the face shown first), while look runs inside it.
    void RunOwnWindowGainDlg(const std::function<void(CPlugInDlg&)>& look)
    {
        constexpr const char* pszUri = "urn:tonvale:lv2:test:own-ui-gain";
        const CLSID clsid = Lv2ClassId(pszUri);
        IUnknown* pEffect = NewAudioEffect(pszUri);
        ASSERT_NE(nullptr, pEffect);
        RememberOwnWindow(clsid, true);
        RunPlugInDlg(clsid, pEffect, "Test own window gain", look);
        pEffect->Release();
    }
    // The song played on by nMs on the stepped driver, the transport's now time with it.
    void PlayOn(int nMs)
    {
        AdvanceDriverAndPlayThread(*s_pCore, GetPumpEvent(), nMs);
        s_pStarted->app.ServiceTransport();
    }
    // The nodes of the track's envelope streams that drive pParam.
    int EnvelopeNodesOf(IAutomationParam* pParam)
    {
        int nNodes = 0;
        CWArray<CStream*>& streams = m_pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            if (!streams.GetAt(i)->HasParamConnection())
                continue;
            IParamConnection* pConnection = streams.GetAt(i)->GetParamConnection();
            IAutomationParam* pBound = nullptr;
            if (pConnection->GetParam(&pBound) == S_OK && pBound) {
                if (pBound == pParam)
                    nNodes += streams.GetAt(i)->GetEventCount();
                pBound->Release();
            }
            pConnection->Release();
        }
        return nNodes;
    }

    CLv2World m_world;
    std::unique_ptr<CLv2PlugInScan> m_scan;
    CTrack* m_pTrack = nullptr;
    IFxChain* m_pChain = nullptr;
    CTestUiRecord m_record;
};

} // namespace

// The interface opens inside the view as an X11 child of the page's window, of the size it
// asked; the gain set from the program reaches it; its write sets the effect's gain and marks
// the project changed; closing the view ends the interface.
TEST_F(PlugInWindowsDesktop, TheOwnWindowLivesInTheEffectPropertyView)
{
    CEffectPropsView* pView = Open("urn:tonvale:lv2:test:ui-gain");
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(2, pView->GetPageCount());   // the own window first, then the parameter page
    auto* pPage = dynamic_cast<CLv2UiPropPage*>(pView->GetPage(0));
    ASSERT_NE(nullptr, pPage);
    ASSERT_TRUE(pPage->IsUiOpen()) << static_cast<const char*>(pPage->GetReason());
    EXPECT_EQ(1, m_record.Instances());

    const QString page = HexId(static_cast<unsigned long>(pPage->GetPageWindow()->GetSafeWidget()->winId()));
    const QString ui = HexId(m_record.Window());
    EXPECT_TRUE(WaitOnDesktop([&] {
        return RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), page}).contains(ui);
    }));
    const QRect rcUi = InsideRectOf(ui);
    EXPECT_EQ(kUiWidth, rcUi.width());
    EXPECT_EQ(kUiHeight, rcUi.height());
    const QSize pageSize = pPage->GetPageWindow()->GetSafeWidget()->size();
    EXPECT_GE(pageSize.width(), kUiWidth);
    EXPECT_GE(pageSize.height(), kUiHeight);

    // The program's value reaches the interface at its update rate, and so does what the
    // plug-in reports on its output control once a block ran.
    SetGain(1.5f);
    EXPECT_TRUE(WaitOnDesktop([&] { return m_record.LastValue(kGainPort) == 1.5f; }));
    IFxBlockProcess* pBlocks = nullptr;
    ASSERT_EQ(S_OK, EffectAt(m_pChain, 0)->QueryInterface(IID_IFxBlockProcess, reinterpret_cast<void**>(&pBlocks)));
    std::vector<float> block(2 * 64, 0.1f);
    EXPECT_EQ(S_OK, pBlocks->Process(block.data(), 64, 48000));
    pBlocks->Release();
    EXPECT_TRUE(WaitOnDesktop([&] { return m_record.LastValue(kLevelPort) == 1.5f; }));

    // The interface's write sets the effect's parameter and marks the project changed; as a
    // move of the program's own controls, it is no undo step.
    m_pDoc->SetModifiedFlag(FALSE);
    m_pDoc->GetUndoList().Clear();
    m_record.RequestWrite(kGainPort, 0.25f);
    EXPECT_TRUE(WaitOnDesktop([&] { return Gain() == 0.25f; }));
    EXPECT_TRUE(WaitOnDesktop([&] { return m_pDoc->IsModified() != FALSE; }));
    EXPECT_EQ(0, m_pDoc->GetUndoList().GetCount());
    // It went through the song's parameter, as the console's controls go (normalised 0..1).
    CAudAutomationParam* pParam = GainParam();
    ASSERT_NE(nullptr, pParam);
    EXPECT_DOUBLE_EQ(0.125, pParam->Value());

    pView->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();
    EXPECT_EQ(0, m_record.Instances());
    EXPECT_EQ(nullptr, CEffectPropsView::Find(EffectAt(m_pChain, 0)));
}

// A plug-in that talks with its window over atom ports, as x42's equaliser draws its spectrum:
// the window's message reaches the plug-in at its next run, and what the plug-in answers on its
// notify output (our test plug-in echoes what it is sent) reaches the window, each once.
TEST_F(PlugInWindowsDesktop, AtomMessagesGoBetweenThePlugInAndItsWindow)
{
    constexpr int kControlPort = 0;
    CEffectPropsView* pView = Open("urn:tonvale:lv2:test:ui-echo");
    ASSERT_NE(nullptr, pView);
    auto* pPage = dynamic_cast<CLv2UiPropPage*>(pView->GetPage(0));
    ASSERT_NE(nullptr, pPage);
    ASSERT_TRUE(pPage->IsUiOpen()) << static_cast<const char*>(pPage->GetReason());
    IFxBlockProcess* pBlocks = nullptr;
    ASSERT_EQ(S_OK, EffectAt(m_pChain, 0)->QueryInterface(IID_IFxBlockProcess, reinterpret_cast<void**>(&pBlocks)));
    for (int nNumber : {42, 43}) {
        SCOPED_TRACE(nNumber);
        m_record.RequestSend(kControlPort, nNumber);
        ASSERT_TRUE(WaitOnDesktop([&] { return m_record.RequestsDone(); }));
        // The mix runs the plug-in a block.
        std::vector<float> block(2 * 64, 0.1f);
        EXPECT_EQ(S_OK, pBlocks->Process(block.data(), 64, 48000));
        EXPECT_TRUE(WaitOnDesktop([&] { return m_record.LastAtom() == nNumber; }));
        EXPECT_EQ(nNumber - 41, m_record.AtomCount());
    }
    pBlocks->Release();
    pView->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();
}

// An installed plug-in's own X11 window opens inside the view: a child of the page's window that
// fills the page it asked for. x42's compressor, and its equaliser and limiter, which talk with
// their windows through atom ports.
TEST_F(PlugInWindowsDesktop, AnInstalledPlugInsOwnWindowOpensInTheView)
{
    for (const char* pszUri : {"http://gareus.org/oss/lv2/darc#stereo", "http://gareus.org/oss/lv2/fil4#stereo",
                               "http://gareus.org/oss/lv2/dpl#stereo"}) {
        SCOPED_TRACE(pszUri);
        if (!m_world.FindPlugin(pszUri))
            GTEST_SKIP() << "x42-plugins is not installed (scripts/setup installs it)";
        CEffectPropsView* pView = Open(pszUri);
        ASSERT_NE(nullptr, pView);
        auto* pPage = dynamic_cast<CLv2UiPropPage*>(pView->GetPage(0));
        ASSERT_NE(nullptr, pPage);
        ASSERT_TRUE(pPage->IsUiOpen()) << static_cast<const char*>(pPage->GetReason());
        const QString page = HexId(static_cast<unsigned long>(pPage->GetPageWindow()->GetSafeWidget()->winId()));
        const QString ui = HexId(pPage->GetUiWindow());
        EXPECT_TRUE(WaitOnDesktop([&] {
            return RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), page}).contains(ui);
        }));
        const QRect rcUi = InsideRectOf(ui);
        EXPECT_GT(rcUi.width(), 0);
        EXPECT_GT(rcUi.height(), 0);
        // The view's window holds the whole interface.
        QWidget* pPageWidget = pPage->GetPageWindow()->GetSafeWidget();
        EXPECT_TRUE(WaitOnDesktop([&] {
            const QPoint corner = pPageWidget->mapTo(pPageWidget->window(), QPoint(rcUi.width(), rcUi.height()));
            return corner.x() <= pPageWidget->window()->width() && corner.y() <= pPageWidget->window()->height();
        }));
        pView->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
        PumpUiEvents();
    }
}

// A touch of the interface holds the song's parameter as a touch of the console's controls
// does (a control gesture: envelope playback leaves it alone, recording writes it while armed),
// until the interface lets go; closing the view lets go of a parameter still held.
TEST_F(PlugInWindowsDesktop, TheInterfacesTouchIsAControlGesture)
{
    CEffectPropsView* pView = Open("urn:tonvale:lv2:test:ui-gain");
    ASSERT_NE(nullptr, pView);
    CAudAutomationParam* pParam = GainParam();
    ASSERT_NE(nullptr, pParam);
    ASSERT_FALSE(pParam->IsHeld());

    m_record.RequestTouch(kGainPort, true);
    EXPECT_TRUE(WaitOnDesktop([&] { return pParam->IsHeld(); }));
    m_record.RequestWrite(kGainPort, 0.5f);
    EXPECT_TRUE(WaitOnDesktop([&] { return Gain() == 0.5f; }));
    EXPECT_TRUE(pParam->IsHeld());
    m_record.RequestTouch(kGainPort, false);
    EXPECT_TRUE(WaitOnDesktop([&] { return m_record.RequestsDone() && !pParam->IsHeld(); }));

    m_record.RequestTouch(kGainPort, true);
    EXPECT_TRUE(WaitOnDesktop([&] { return pParam->IsHeld(); }));
    pView->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();
    EXPECT_FALSE(pParam->IsHeld());
}

// Record Automation with the effect's gain armed (touch mode): the interface touches the gain,
// writes to it and lets go while the song plays; Stop leaves one undo step, "Automation
// Record", whose envelope holds the gesture, and which undo takes back.
TEST_F(PlugInWindowsDesktop, AWriteFromTheInterfaceIsRecordedAsAutomation)
{
    ASSERT_NE(nullptr, Open("urn:tonvale:lv2:test:ui-gain"));
    CAudAutomationParam* pParam = GainParam();
    ASSERT_NE(nullptr, pParam);
    ASSERT_EQ(S_OK, m_pDoc->SetAutomationRecordMode(0));   // touch
    IAutomationParamLinks* pLinks = nullptr;
    ASSERT_EQ(S_OK, pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)));
    pLinks->SetRecordArm(TRUE);
    m_pDoc->GetUndoList().Clear();
    const int nStreams = m_pTrack->GetStreamArray().GetCount();
    ASSERT_EQ(0, EnvelopeNodesOf(pParam));

    // The empty song looped over ten beats, so that it plays on as long as the test needs.
    const LoopInfo before = *m_pSeq->GetLoopRecord();
    LoopInfo loop;
    loop.bStopAtEnd = loop.bContinuous = 1;
    loop.nEnd = CXTime::TicksToUTicks(9600);
    m_pSeq->SetLoopInfo(loop);
    Command(ID_TRANSPORT_RECORD_AUTOMATION);
    ASSERT_TRUE(s_pStarted->app.m_bPlaying);
    ASSERT_TRUE(CTransport::IsAutomationRecording());
    PlayOn(100);
    m_record.RequestTouch(kGainPort, true);
    m_record.RequestWrite(kGainPort, 0.25f);
    EXPECT_TRUE(WaitOnDesktop([&] { return m_record.RequestsDone() && pParam->IsHeld(); }));
    EXPECT_EQ(0.25f, Gain());
    // The song plays on while the interface holds the gain, then it lets go.
    PlayOn(200);
    m_record.RequestTouch(kGainPort, false);
    EXPECT_TRUE(WaitOnDesktop([&] { return m_record.RequestsDone() && !pParam->IsHeld(); }));
    PlayOn(100);
    EXPECT_TRUE(s_pStarted->app.m_bPlaying);
    Command(ID_TRANSPORT_STOP);
    PumpUiEvents();
    EXPECT_FALSE(s_pStarted->app.m_bPlaying);
    m_pSeq->SetLoopInfo(before);

    CUndoList& undo = m_pDoc->GetUndoList();
    ASSERT_EQ(1, undo.GetCount());
    EXPECT_STREQ("Automation Record", undo.GetAt(0)->GetName().c_str());
    EXPECT_GT(EnvelopeNodesOf(pParam), 0);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(nStreams, m_pTrack->GetStreamArray().GetCount());
    EXPECT_EQ(0, EnvelopeNodesOf(pParam));
    pLinks->SetRecordArm(FALSE);
    pLinks->Release();
    undo.Clear();
}

// An interface that fails to start: the user hears it once by name, the page says why, and the
// parameter page opens first from then on.
TEST_F(PlugInWindowsDesktop, AFailingInterfaceIsReportedOnceAndLeavesTheParameterPage)
{
    CMessageBoxScript boxes;
    CEffectPropsView* pView = Open("urn:tonvale:lv2:test:broken-ui-gain");
    ASSERT_NE(nullptr, pView);
    auto* pPage = dynamic_cast<CLv2UiPropPage*>(pView->GetPage(0));
    ASSERT_NE(nullptr, pPage);
    EXPECT_FALSE(pPage->IsUiOpen());
    EXPECT_FALSE(pPage->GetReason().IsEmpty());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find("Test broken UI gain"));
    pView->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();

    ASSERT_TRUE(ShowPlugInProps(m_pDoc, m_pChain, 0, kEffectOwnerTrack));
    PumpUiEvents();
    pView = CEffectPropsView::Find(EffectAt(m_pChain, 0));
    ASSERT_NE(nullptr, pView);
    EXPECT_NE(nullptr, dynamic_cast<CParamPropPage*>(pView->GetPage(0)));
    EXPECT_NE(nullptr, dynamic_cast<CLv2UiPropPage*>(pView->GetPage(1)));
    EXPECT_EQ(1u, boxes.GetCalls().size());
}

// The plug-in dialog offers both faces as tabs; the one the user looked at last opens first
// next time (the settings store remembers it per plug-in class), and closing the dialog ends
// the interface.
TEST_F(PlugInWindowsDesktop, ThePlugInDialogRemembersTheFaceChosen)
{
    constexpr const char* pszUri = "urn:tonvale:lv2:test:ui-gain";
    const CLSID clsid = Lv2ClassId(pszUri);
    IUnknown* pEffect = NewAudioEffect(pszUri);
    ASSERT_NE(nullptr, pEffect);
    const auto run = [&](const std::function<void(CPlugInDlg&)>& look) {
        return RunPlugInDlg(clsid, pEffect, "Test UI gain", look);
    };
    const auto choose = [](CPlugInDlg& dlg, int nTab) {
        auto* pTabs = static_cast<CTabCtrl*>(dlg.GetDlgItem(IDC_PLUGIN_TABS));
        pTabs->SetCurSel(nTab);
        NMHDR header{pTabs->m_hWnd, static_cast<UINT_PTR>(IDC_PLUGIN_TABS), TCN_SELCHANGE};
        dlg.SendMessage(WM_NOTIFY, IDC_PLUGIN_TABS, reinterpret_cast<LPARAM>(&header));
    };

    run([&](CPlugInDlg& dlg) {
        auto* pPage = dynamic_cast<CLv2UiPropPage*>(dlg.GetPage(0));
        ASSERT_NE(nullptr, pPage);
        EXPECT_TRUE(pPage->IsUiOpen()) << static_cast<const char*>(pPage->GetReason());
        EXPECT_EQ(1, m_record.Instances());
        choose(dlg, 1);   // the parameter page
        EXPECT_EQ(0, m_record.Instances());
    });
    EXPECT_FALSE(PrefersOwnWindow(clsid));
    run([&](CPlugInDlg& dlg) {
        EXPECT_NE(nullptr, dynamic_cast<CParamPropPage*>(dlg.GetPage(0)));
        choose(dlg, 1);   // the own window
        EXPECT_EQ(1, m_record.Instances());
    });
    EXPECT_TRUE(PrefersOwnWindow(clsid));
    EXPECT_EQ(0, m_record.Instances());
    pEffect->Release();
}

// An interface with a top-level window of its own (the show interface): the window is kept in
// front of the plug-in dialog (transient for it) and goes when the dialog closes.
TEST_F(PlugInWindowsDesktop, AnOwnTopLevelWindowIsKeptInFrontOfItsDialogAndClosedWithIt)
{
    QString own;
    RunOwnWindowGainDlg([&](CPlugInDlg& dlg) {
        auto* pPage = dynamic_cast<CLv2UiPropPage*>(dlg.GetPage(0));
        ASSERT_NE(nullptr, pPage);
        ASSERT_TRUE(pPage->IsUiOpen()) << static_cast<const char*>(pPage->GetReason());
        ASSERT_TRUE(WaitOnDesktop([&] { return m_record.OwnWindow() != 0; }));
        own = HexId(m_record.OwnWindow());
        const QString dialog = QString::number(static_cast<qulonglong>(dlg.GetSafeWidget()->window()->winId()));
        EXPECT_TRUE(WaitOnDesktop([&] { return TransientForOf(own) == dialog; }));
        // The window manager stacks it above the dialog.
        const QString ownId = QString::number(static_cast<qulonglong>(m_record.OwnWindow()));
        EXPECT_TRUE(WaitOnDesktop([&] {
            const QStringList order = StackingOrder();
            return order.indexOf(ownId) > order.indexOf(dialog);
        }));
    });
    EXPECT_EQ(0u, m_record.OwnWindow());
    EXPECT_EQ(0, m_record.Instances());
    EXPECT_FALSE(own.isEmpty());
    EXPECT_FALSE(RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}).contains(own));
}

// The plug-in's own window takes the focus from its dialog, so that the program is no longer in
// front, and the user comes back to the dialog and closes it: the project's view is the active
// one again, and the project the active document that the program's commands act on.
TEST_F(PlugInWindowsDesktop, TheProjectStaysActiveAfterThePlugInsWindowHadTheFocus)
{
    QWidget* pMain = m_pFrame->GetSafeWidget()->window();
    auto* pArea = pMain->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, pArea);
    QMdiSubWindow* pView = pArea->activeSubWindow();
    ASSERT_NE(nullptr, pView);
    const auto activate = [](unsigned long nWindow) {
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), HexId(nWindow)});
    };
    activate(static_cast<unsigned long>(pMain->winId()));
    ASSERT_TRUE(WaitOnDesktop([&] { return pMain->isActiveWindow(); }));

    RunOwnWindowGainDlg([&](CPlugInDlg& dlg) {
        ASSERT_TRUE(WaitOnDesktop([&] { return m_record.OwnWindow() != 0; }));
        activate(m_record.OwnWindow());
        ASSERT_TRUE(WaitOnDesktop([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
        activate(static_cast<unsigned long>(dlg.GetSafeWidget()->window()->winId()));
        ASSERT_TRUE(WaitOnDesktop([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    });
    EXPECT_TRUE(WaitOnDesktop([&] { return pMain->isActiveWindow(); }));
    EXPECT_EQ(pView, pArea->activeSubWindow());
    EXPECT_EQ(m_pDoc, GetActiveProjectDoc());
}

// The dialog of an audio-effect command, as the program opens it (with its Mixing tab), on an
// effect whose own window shows first, inside the dialog or beside it: the dialog stands on the
// screen, title bar included, is transient for the main window, and stays in front of it when
// the main window is clicked.
TEST_F(PlugInWindowsDesktop, TheCommandsPlugInDialogIsPlacedOnTheScreenAndOwned)
{
    const QString main = QString::number(static_cast<qulonglong>(m_pFrame->GetSafeWidget()->window()->winId()));
    for (const char* pszUri : {"urn:tonvale:lv2:test:ui-gain", "urn:tonvale:lv2:test:own-ui-gain"}) {
        SCOPED_TRACE(pszUri);
        const CLSID clsid = Lv2ClassId(pszUri);
        IUnknown* pEffect = NewAudioEffect(pszUri);
        ASSERT_NE(nullptr, pEffect);
        RememberOwnWindow(clsid, true);
        CPlugInMixing mixing;
        const CPlugInDialogRequest request{nullptr, m_pDoc, clsid, pEffect, "Gain command", &mixing};
        bool bLooked = false;
        RunStepsInLoop({[&] {
                            CWnd* pDialog = FindShownWindow("Gain command");
                            ASSERT_NE(nullptr, pDialog);
                            const QString dialog =
                                QString::number(static_cast<qulonglong>(pDialog->GetSafeWidget()->window()->winId()));
                            ASSERT_TRUE(WaitOnDesktop([&] { return StackingOrder().contains(dialog); }));
                            EXPECT_TRUE(WaitOnDesktop([&] { return TransientForOf(dialog) == main; }));
                            const QRect frame = FrameRectOf(dialog);
                            EXPECT_GE(frame.top(), 0) << "the title bar is on the screen";
                            EXPECT_GE(frame.left(), 0);
                            RunXTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), main});
                            EXPECT_TRUE(WaitOnDesktop([&] {
                                const QStringList order = StackingOrder();
                                return order.indexOf(dialog) > order.indexOf(main);
                            })) << "the dialog stays in front of the main window";
                            bLooked = true;
                        },
                        [] {
                            if (CWnd* pDialog = FindShownWindow("Gain command"))
                                pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
                        }});
        EXPECT_FALSE(RunPlugInDialog(request));
        EXPECT_TRUE(bLooked);
        pEffect->Release();
    }
}

// An LV2 MIDI effect offers its own window in the plug-in dialog as an audio effect does: the
// interface opens first, hears the effect's control value, and its write sets the parameter.
TEST_F(PlugInWindowsDesktop, AMidiEffectOffersItsOwnWindow)
{
    constexpr const char* pszUri = "urn:tonvale:lv2:test:ui-midi-through";
    constexpr unsigned kAmountPort = 2;
    const CLSID clsid = Lv2ClassId(pszUri);
    IPlxEventFilter* pFilter = nullptr;
    ASSERT_EQ(S_OK, CLv2MidiEffect::Create(m_world, pszUri, &pFilter));
    IMediaParams* pParams = nullptr;
    ASSERT_EQ(S_OK, pFilter->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pParams)));
    RememberOwnWindow(clsid, true);
    RunPlugInDlg(clsid, pFilter, "Test UI MIDI through", [&](CPlugInDlg& dlg) {
        auto* pPage = dynamic_cast<CLv2UiPropPage*>(dlg.GetPage(0));
        ASSERT_NE(nullptr, pPage);
        ASSERT_TRUE(pPage->IsUiOpen()) << static_cast<const char*>(pPage->GetReason());
        EXPECT_EQ(1, m_record.Instances());
        pParams->SetParam(0, 1.5f);
        EXPECT_TRUE(WaitOnDesktop([&] { return m_record.LastValue(kAmountPort) == 1.5f; }));
        m_record.RequestWrite(kAmountPort, 0.5f);
        EXPECT_TRUE(WaitOnDesktop([&] {
            MP_DATA value = -1;
            pParams->GetParam(0, &value);
            return value == 0.5f;
        }));
    });
    EXPECT_EQ(0, m_record.Instances());
    pParams->Release();
    pFilter->Release();
}

// Deleting the effect closes its view and ends the interface before the effect goes.
TEST_F(PlugInWindowsDesktop, DeletingTheEffectEndsItsOwnWindow)
{
    ASSERT_NE(nullptr, Open("urn:tonvale:lv2:test:ui-gain"));
    ASSERT_EQ(1, m_record.Instances());
    ClosePlugInPropsOf(m_pChain, 0);
    m_pChain->Remove(0);
    EXPECT_TRUE(WaitOnDesktop([&] { return m_record.Instances() == 0; }));
}

// An interface of a toolkit that cannot be embedded: the parameter page opens first and the
// interface's tab says why.
TEST_F(PlugInWindowsDesktop, AnInterfaceThatCannotBeShownLeavesTheParameterPage)
{
    CEffectPropsView* pView = Open("urn:tonvale:lv2:test:gtk-gain");
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(2, pView->GetPageCount());
    EXPECT_NE(nullptr, dynamic_cast<CParamPropPage*>(pView->GetPage(0)));
    auto* pPage = dynamic_cast<CLv2UiPropPage*>(pView->GetPage(1));
    ASSERT_NE(nullptr, pPage);
    pView->GetTabs().SetCurSel(1);
    NMHDR header{pView->GetTabs().GetSafeHwnd(), static_cast<UINT_PTR>(IDC_EFFECT_PROPS_TABS), TCN_SELCHANGE};
    pView->SendMessage(WM_NOTIFY, IDC_EFFECT_PROPS_TABS, reinterpret_cast<LPARAM>(&header));
    EXPECT_FALSE(pPage->IsUiOpen());
    EXPECT_NE(-1, pPage->GetReason().Find("GTK 2"));
    EXPECT_EQ(0, m_record.Instances());
}

// Closing the program's project closes its views and with them the interfaces, before the
// effects go.
TEST(PlugInWindowsProgram, ClosingTheProjectEndsItsOwnWindows)
{
    if (StartPrivateDesktop().isEmpty())
        GTEST_SKIP() << "no X server (Xvfb and openbox are installed by scripts/setup)";
    qputenv("QT_QPA_PLATFORM", "xcb");
    setenv("LV2_PATH", TestLv2UiPath().c_str(), 1);
    CTestUiRecord record;
    ASSERT_TRUE(record.IsLoaded());
    CLv2World world;
    world.LoadSystemPlugins();
    CLv2PlugInScan scan(world);
    scan.Register();
    {
        CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
        ASSERT_TRUE(program.IsStarted());
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, pDoc);
        CTrack* pTrack = CTrack::Create(pDoc->GetSeq(), 1, -1);
        ASSERT_NE(nullptr, pTrack);
        pTrack->GetProps().SetInterleave(1);
        pDoc->RebuildTrackDict();
        IFxChain* pChain = InsertTrackLv2Effect(pTrack, "urn:tonvale:lv2:test:ui-gain");
        ASSERT_NE(nullptr, pChain);
        ASSERT_TRUE(ShowPlugInProps(pDoc, pChain, 0, kEffectOwnerTrack));
        PumpUiEvents();
        ASSERT_EQ(1, record.Instances());
        EXPECT_EQ(0, program.Close());
        EXPECT_EQ(0, record.Instances());
    }
}
