// A project routes the plug-in command ids to the audio and MIDI managers: enabled by the
// selection, run as a command the undo list takes.
#include "plugins/ui/PlugInCommandRows.h"

#include <gtest/gtest.h>

#include <memory>

#include "commands/PlugInCommands.h"
#include "editing/Command.h"
#include "editing/Selection.h"
#include "engine/PlxMidiEffect.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/Paths.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/Lv2World.h"
#include "plugins/PlugInManagers.h"
#include "plugins/tests/Lv2TestSupport.h"
#include "plugins/ui/ParamPropPage.h"
#include "plugins/ui/resources.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/resources.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/resources.h"

namespace {

// A command that succeeds without touching the song, so that a test sees only the routing and the
// undo list.
class CDoneCommand final : public CCommand
{
public:
    UINT GetCommandId() override { return 0xDD00; }
    BOOL RunWithOptions(CSelection*) override
    {
        // Both the done state and the TRUE result report success; the test then expects one entry
        // in the undo list.
        m_nState = kDone;
        return TRUE;
    }
};

// Takes the place of a menu item in an update query and keeps the answer instead of drawing it.
class CEnableProbe final : public CCmdUI
{
public:
    void Enable(BOOL bOn) override { bEnabled = bOn != FALSE; }
    // Starts enabled, so false can only come from a handler that called Enable(FALSE).
    bool bEnabled = true;
};

// The fixture installs the command rows, lists one MIDI effect and makes a new project document.
// The plug-in managers and the command maker are shared by the whole process, so TearDown resets
// them for the next test.
class PlugInCommandRows : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUiResources();
        RegisterUikitUiResources();
        RegisterShellResources();
        RegisterShellUiResources();
        SetWorkFolder(GetConfigFolder().c_str());
        InstallPlugInCommands();
        InstallPlugInCommands();   // the rows go in once
        SetPlugInDialogRunner(&RunPlugInDialog);
        CMidiPlugIn::SetCommandMaker([](const CPlugIn&, UINT) -> CCommand* { return new CDoneCommand; });
        // The place in the manager's list decides the command id: this first MIDI entry answers to
        // 0xDD00, the next one to 0xDD01. Audio effects count from 0xDE00.
        CMidiPlugInManager::GetInstance()->Add(std::make_unique<CMidiPlugIn>(
            CLSID{0x6A000001, 0, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}}, IID_IPlxEventFilter, "Arpeggio", "", "", -1));
        m_pDoc = std::make_unique<CZentrickDoc>();
        // The unique_ptr owns the document, so the document must not delete itself when it closes.
        m_pDoc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_pDoc->OnNewDocument());
    }
    void TearDown() override
    {
        // The document goes first because its commands are routed to the managers that are shut
        // down below.
        m_pDoc.reset();
        CMidiPlugIn::SetCommandMaker(nullptr);
        CMidiPlugInManager::Shutdown();
        CAudioPlugInManager::Shutdown();
    }
    // Asks the document the way a menu does before it opens: an update query for one id, with the
    // probe to receive the answer.
    bool IsEnabled(UINT nId)
    {
        CEnableProbe probe;
        probe.m_nID = nId;
        m_pDoc->OnCmdMsg(nId, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.bEnabled;
    }

    std::unique_ptr<CZentrickDoc> m_pDoc;
};

TEST_F(PlugInCommandRows, AMidiEffectNeedsASelectedTrackAndRunsAsOneUndoStep)
{
    // Arpeggio is listed already, so only the missing selection can disable its row here.
    EXPECT_FALSE(IsEnabled(0xDD00));   // nothing selected
    CSelection* pSelection = m_pDoc->GetCommandSelection();
    ASSERT_NE(nullptr, pSelection);
    ASSERT_NE(nullptr, CTrack::Create(m_pDoc->GetSeq(), 0));
    pSelection->SelectTrack(0, TRUE);
    EXPECT_TRUE(IsEnabled(0xDD00));
    EXPECT_FALSE(IsEnabled(0xDD01));   // no plug-in owns it
    EXPECT_FALSE(IsEnabled(0xDE00));   // no audio effect is listed

    // Runs the command through the same routing as the query; the undo list then holds one step.
    m_pDoc->OnCmdMsg(0xDD00, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
    // No audio effect has this id, so running it must leave the undo list at one step.
    m_pDoc->OnCmdMsg(0xDE00, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
}

// From the project's menu command the transposer's dialog opens under the plug-in's label; its
// OK moves the selected notes an octave up (the plug-in's default) as one undo step, which undoes.
// The audio effects stay disabled over notes.
TEST_F(PlugInCommandRows, TheTransposerRunsFromTheMenuThroughItsDialog)
{
    // The path object is made before the world loads its plug-ins and, as locals are destroyed in
    // reverse order, outlives both the world and the scan.
    CTestLv2Path path;
    CLv2World world;
    world.LoadSystemPlugins();
    CLv2PlugInScan scan(world);
    scan.Register();
    RegisterPluginsUiResources();
    CParamPropPage::RegisterClasses();
    // Has to come after SetUp, since it replaces the maker set there; from here on the command
    // opens the plug-in's dialog.
    InstallPlugInCommandMakers();
    CMidiPlugInManager::GetInstance()->Add(std::make_unique<CMidiPlugIn>(
        Lv2ClassId("urn:tonvale:lv2:test:transposer"), IID_IPlxEventFilter, "Test transposer", "", "", -1));
    const UINT nTransposer = 0xDD01;   // after "Arpeggio"

    CSeq* pSeq = m_pDoc->GetSeq();
    CTrack* pTrack = CTrack::Create(pSeq, 0);
    ASSERT_NE(nullptr, pTrack);
    CStream* pClip = CStream::Create(pTrack, 0, TRUE);
    // Two notes at ticks 0 and 240, both inside the range 0 to 960 selected below. Each is
    // inserted at the end, which keeps the events in time order.
    for (const int nKey : {60, 64}) {
        CEvent note;
        note.SetKind(CEvent::Note, 0);
        note.SetKey(nKey);
        note.SetVelocity(90);
        note.SetDuration(100);
        note.SetTimeFromTickValue(nKey == 60 ? 0 : 240);
        ASSERT_TRUE(pClip->InsertEventAt(pClip->GetEventCount(), note));
    }
    CSelection* pSelection = m_pDoc->GetCommandSelection();
    pSelection->SelectTrack(0, TRUE);
    pSelection->SelectInTimeRange(CXTime(pSeq->GetTimeBase(), 0), CXTime(pSeq->GetTimeBase(), 960));
    ASSERT_TRUE(IsEnabled(nTransposer));
    // Notes alone leave the audio effects disabled.
    CAudioPlugInManager::GetInstance()->Add(std::make_unique<CAudioPlugIn>(
        Lv2ClassId("urn:tonvale:lv2:test:gain"), IID_IBaseFilter, "Test gain", "", "", -1));
    // An audio effect is listed now, unlike in the test above, so it is the selection of notes
    // that disables the row and not an empty list.
    EXPECT_FALSE(IsEnabled(0xDE00));

    bool bShown = false;
    // The step is queued before the command runs, because OnCmdMsg does not return until the modal
    // dialog closes. It finds the window by its caption and presses OK, which accepts the default
    // of one octave.
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Test transposer");
        bShown = pDlg != nullptr;
        if (pDlg)
            pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    }});
    m_pDoc->OnCmdMsg(nTransposer, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
    // Fetches the clip through the track at each call instead of using pClip, so it reads what the
    // track holds now, after the command and again after the undo.
    const auto keys = [&] {
        CStream* pNow = pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
        std::vector<int> found;
        for (int i = 0; i < pNow->GetEventCount(); ++i)
            found.push_back(pNow->GetChild(i)->GetKey());
        return found;
    };
    // An octave is 12 semitones: 60 becomes 72 and 64 becomes 76.
    EXPECT_EQ((std::vector<int>{72, 76}), keys());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ((std::vector<int>{60, 64}), keys());
}

} // namespace
