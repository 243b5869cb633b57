// The envelope picker's flow over a plug-in's parameters in a song with the automation
// subsystem, the picker answered on an offscreen window as the user does: envelopes made,
// coloured and deleted as undo steps, and an envelope moved to another of the plug-in's
// parameters.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EnvelopeChecks.h"
#include "PickerSteps.h"
#include "FakeDocument.h"
#include "automation/EnvelopeManager.h"
#include "automation/resources.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/ProbeConnection.h"
#include "automation/ui/AutomationDialogsUi.h"
#include "automation/ui/resources.h"
#include "editing/EditingDialogs.h"
#include "editing/EnvelopeAssignment.h"
#include "editing/EnvelopeCreation.h"
#include "editing/InsertTrackMidiConnection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoStreamActions.h"
#include "model/Stream.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// The three ids share their first field and differ in the rest, so passing one where another
// belongs makes a lookup miss. Both parameters use kGainParam and are told apart by their number
// alone, 0 or 1.
const GUID kGainClass = {0x6A11, 1, 2, {3}};
const GUID kGainInstance = {0x6A11, 4, 5, {6}};
const GUID kGainParam = {0x6A11, 7, 8, {9}};

// The plug-in names its two parameters.
struct CGainInfo final : IPlugInParamInfo
{
    int GetParamCount() override { return 2; }
    BOOL GetParamLabel(int nParam, CString& strLabel) override
    {
        // Any number but 0 gets "Trim", but from 2 up the result is false, so the text counts just
        // for the two parameters GetParamCount reports.
        strLabel = nParam == 0 ? "Level" : "Trim";
        return nParam < 2;
    }
};
// It sits at namespace scope because the track hook in SetUp captures nothing and still has to
// hand it out.
const std::shared_ptr<IPlugInParamInfo> g_pGainInfo = std::make_shared<CGainInfo>();

// Gives each test one track with the "Gain" plug-in and a connected probe for each of its two
// parameters. The dialogs and hooks set up here are global to the process, so TearDown has to take
// them back or the next test would inherit them.
class EnvelopePickerFlow : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterAutomationUiResources();
        RegisterAutomationResources();
        RegisterUndoActionResources();
        RegisterEditingDialogResources();
        CBaseApp::CreateFonts(8, 0, 700);
        InstallUndoAutomation();
        SetAutomationDialogs(GetAutomationDialogWindows());
        // The track argument is ignored: whatever track is asked about reports this one plug-in
        // instance.
        SetTrackPlugInsHook([](CTrack*, std::vector<CTrackPlugIn>& plugIns) {
            plugIns.push_back({kGainClass, kGainInstance, "Gain", g_pGainInfo});
        });
        // The name is filled in for an unknown class too; the result says whether the class was
        // the gain's.
        SetPlugInLookupHook([](REFGUID classId, CString& strName) {
            strName = "Gain";
            return classId == kGainClass;
        });
        m_pTrack = CTrack::Create(m_song.pSeq, 0);
        // A negative port marks the track as an audio one, the same reading HasAudioPort makes in
        // ApplyEffects.cpp.
        m_pTrack->GetProps().SetPort(-1);
        // The two targets differ only in nParam. The probes move into m_probes so that they stay
        // connected after SetUp returns, for as long as the test runs.
        for (int nParam : {0, 1}) {
            ProbePtr p(CProbeConnection::Make(m_song.pDoc));
            ASSERT_TRUE(p);
            ASSERT_TRUE(SUCCEEDED(p->Target(ParamConnectionIds::kOwnKind, EnvelopeTargets::kTrack, 0,
                                            EnvelopeParams::kPlugInCategory, kGainClass, kGainParam, nParam,
                                            kGainInstance)));
            ASSERT_TRUE(SUCCEEDED(p->Connect()));
            m_probes.push_back(std::move(p));
        }
    }
    // The globals are cleared first and the event loop runs last, so whatever the closed dialogs
    // left posted is handled inside this test.
    void TearDown() override
    {
        SetPlugInLookupHook(nullptr);
        SetTrackPlugInsHook(nullptr);
        SetAutomationDialogs(nullptr);
        RemoveUndoAutomation();
        PumpUiEvents();
    }

    // Builds the track's menu and gives the gain's entry.
    CPlugInEntry GainEntry()
    {
        CEnvelopeMenus menus;
        // The menu has to be built first: the loop below asks the manager about the ids this call
        // put into menus.create.
        EXPECT_EQ(S_OK, m_manager.BuildTrackMenu(m_pTrack, false, GUID_NULL, CEnvelopeManager::kFirstMenuId, menus));
        CPlugInEntry entry{};
        // Not each item need be a plug-in entry, so the first id the manager can fill an entry for
        // is taken.
        for (const CEnvelopeMenuItem& item : menus.create)
            if (m_manager.GetEnvelopeInfo(item.nId, entry))
                return entry;
        // ADD_FAILURE marks the test as failed without stopping it, so the caller still gets an
        // entry, an empty one.
        ADD_FAILURE() << "no plug-in entry";
        return entry;
    }

    // An envelope of the gain's parameter nParam, made as the create menu makes one.
    CStream* MakeEnvelope(int nParam)
    {
        CEnvelopeInfo choice;
        choice.targetType = EnvelopeTargets::kTrack;
        choice.nTargetIndex = 0;
        choice.targetInstance = kGainInstance;
        choice.category = EnvelopeParams::kPlugInCategory;
        choice.classId = kGainClass;
        choice.paramId = kGainParam;
        choice.nParamNumber = nParam;
        // The composite collects what CreateEnvelope does, and adding it to the undo list makes
        // the creation a single step. It is added only when a stream came back.
        auto* pComposite = new CUndoComposite(18314);
        CStream* pStream = CreateEnvelope(&m_doc, m_pTrack, choice, pComposite, false);
        EXPECT_TRUE(pStream && m_doc.m_undoList.Add(pComposite));
        return pStream;
    }

    // Searches by parameter id, number and plug-in instance together; the tests take null to mean
    // that the parameter has no envelope.
    CStream* EnvelopeOf(int nParam) { return FindEnvelopeStream(m_pTrack, kGainParam, nParam, &kGainInstance); }

    // Names the step that the next Undo would take back, or gives an empty string when there is
    // none. After an Undo it therefore names the step before.
    CString LastStepName()
    {
        int nIndex = -1;
        return m_doc.m_undoList.GetUndoIndex(&nIndex) ? m_doc.m_undoList.GetAt(nIndex)->GetName() : CString();
    }

    // The focus is on a control of the open dialog, so its parent is the dialog. Call it only from
    // a step running in the dialog's loop, as it uses the focus window without a null check.
    static CWnd* Shown() { return CWnd::GetFocus()->GetParent(); }


    // m_song must stay declared before m_doc and m_manager: members are initialised in order of
    // declaration, and both take its pSeq.
    CAutomationSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    CEnvelopeManager m_manager{m_song.pSeq};
    CTrack* m_pTrack = nullptr;
    std::vector<ProbePtr> m_probes;
};

}   // namespace

// Unchecking the parameter that has an envelope deletes it in one "Delete Envelope" step, and
// undo brings it back bound to its parameter; checking the other makes its envelope in the
// colour chosen for it.
TEST_F(EnvelopePickerFlow, UncheckingDeletesCheckingCreatesInTheChosenColour)
{
    CStream* pLevel = MakeEnvelope(0);
    ASSERT_TRUE(pLevel);
    const CPlugInEntry entry = GainEntry();
    EXPECT_STREQ("Gain 1", entry.strText.c_str());
    // One scripted answer for the colour dialog: OK with RGB(1, 2, 3). The later check for 0
    // answers left proves that the colour button really asked.
    CCommonDialogScript script({{IDOK, {}, 0, RGB(1, 2, 3)}});
    // The steps are queued before PickPlugInEnvelopes is called, since that call does not return
    // until the dialog closes.
    RunStepsInLoop({[&] {
        CWnd* pDlg = Shown();
        CString strTitle;
        pDlg->GetWindowText(strTitle);
        EXPECT_STREQ("Gain 1", strTitle.c_str());
        auto* pList = static_cast<CCheckListBox*>(pDlg->GetDlgItem(IDC_PICKER_LIST));
        EXPECT_EQ(2, pList->GetCount());
        CString strRow;
        pList->GetText(0, strRow);
        EXPECT_STREQ("Gain:1 Level", strRow.c_str());
        EXPECT_EQ(BST_CHECKED, pList->GetCheck(0));
        EXPECT_EQ(BST_UNCHECKED, pList->GetCheck(1));
        // Row 0 starts checked and row 1 unchecked, so the two box clicks swap them. The third
        // click lands on the text of row 1, which selects it without changing its check, so the
        // colour goes to that row.
        ClickPickerRow(pDlg, 0, true);
        ClickPickerRow(pDlg, 1, true);
        ClickPickerRow(pDlg, 1, false);
        Click(pDlg->GetDlgItem(IDC_PICKER_COLOR));
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_TRUE(PickPlugInEnvelopes(&m_doc, m_manager, entry, m_pTrack, false));
    EXPECT_EQ(0u, script.GetAnswersLeft());
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pLevel));
    CStream* pTrim = EnvelopeOf(1);
    ASSERT_TRUE(pTrim);
    EXPECT_EQ(RGB(1, 2, 3), pTrim->GetClipColor());
    EXPECT_TRUE(pTrim->GetEnvelopeShown());
    EXPECT_EQ(1, pTrim->GetEventCount());
    EXPECT_STREQ("Create Envelope", LastStepName().c_str());

    // Two steps were made, the deletion first and the creation on top. The first Undo removes the
    // Trim envelope and leaves "Delete Envelope" as the next step; the second brings back the very
    // same Level stream.
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pTrim));
    EXPECT_STREQ("Delete Envelope", LastStepName().c_str());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pLevel));
    EXPECT_EQ(pLevel, EnvelopeOf(0));
    EXPECT_TRUE(IsEnvelopeConnected(pLevel));
}

// Cancel changes nothing; without a picker or a track nothing is asked.
TEST_F(EnvelopePickerFlow, CancelAndMissingPartsChangeNothing)
{
    CStream* pLevel = MakeEnvelope(0);
    ASSERT_TRUE(pLevel);
    const CPlugInEntry entry = GainEntry();
    // Counted after MakeEnvelope, whose own step is thus part of the base.
    const int nSteps = m_doc.m_undoList.GetCount();
    RunStepsInLoop({[&] {
        CWnd* pDlg = Shown();
        // Both checks are changed before Cancel, so there is a pending deletion and a pending
        // creation to throw away.
        ClickPickerRow(pDlg, 0, true);
        ClickPickerRow(pDlg, 1, true);
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(PickPlugInEnvelopes(&m_doc, m_manager, entry, m_pTrack, false));
    // No steps are queued for this call or the last one: a dialog that opened here would have
    // nobody to close it.
    EXPECT_FALSE(PickPlugInEnvelopes(&m_doc, m_manager, entry, nullptr, false));
    SetAutomationDialogs(nullptr);
    EXPECT_FALSE(PickPlugInEnvelopes(&m_doc, m_manager, entry, m_pTrack, false));
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pLevel));
    EXPECT_EQ(nullptr, EnvelopeOf(1));
    EXPECT_EQ(nSteps, m_doc.m_undoList.GetCount());
}

// The parameter choice lists the plug-in's parameters, the one with an envelope marked; the
// envelope's own parameter changes nothing, the other moves the envelope there as one
// "Assign Envelope" step that undo takes back.
TEST_F(EnvelopePickerFlow, ReassigningMovesTheEnvelopeToTheChosenParameter)
{
    CStream* pLevel = MakeEnvelope(0);
    ASSERT_TRUE(pLevel);
    const CPlugInEntry entry = GainEntry();
    const int nSteps = m_doc.m_undoList.GetCount();
    // Row 0 is the parameter the envelope already has, so that pass returns false and adds no
    // step. The second pass therefore meets the same labels, and the two passes together add one
    // step.
    for (const int nRow : {0, 1}) {
        SCOPED_TRACE(nRow);
        RunStepsInLoop({[&] {
            CWnd* pDlg = Shown();
            EXPECT_STREQ("Reassign: Gain:1 Level", ItemText(pDlg, IDC_REASSIGN_FROM).c_str());
            EXPECT_STREQ("To: Gain 1 Parameter...", ItemText(pDlg, IDC_REASSIGN_TO).c_str());
            auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_REASSIGN_LIST));
            CString strRow;
            pList->GetText(0, strRow);
            EXPECT_STREQ("Gain:1 Level *", strRow.c_str());
            ClickListRow(pList, nRow);
            Click(pDlg->GetDlgItem(IDOK));
        }});
        EXPECT_EQ(nRow == 1, ReassignPlugInParam(&m_doc, m_manager, entry, pLevel));
    }
    EXPECT_EQ(nSteps + 1, m_doc.m_undoList.GetCount());
    EXPECT_STREQ("Assign Envelope", LastStepName().c_str());
    // The move puts another stream in place of pLevel instead of changing it, so parameter 1 is
    // looked up afresh. Undo puts the old object back, which is why the pointers can be compared.
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pLevel));
    CStream* pTrim = EnvelopeOf(1);
    ASSERT_TRUE(pTrim);
    EXPECT_TRUE(IsEnvelopeConnected(pTrim));
    EXPECT_EQ(nullptr, EnvelopeOf(0));
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pLevel));
    EXPECT_EQ(pLevel, EnvelopeOf(0));
    EXPECT_EQ(nullptr, EnvelopeOf(1));
}
