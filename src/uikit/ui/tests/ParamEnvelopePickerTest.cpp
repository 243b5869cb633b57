// The parameter-envelope picker over the LV2 gain in a track's chain: the rows it lists, what
// OK writes back, and when nothing is shown.
#include "uikit/ui/ParamEnvelopePicker.h"

#include <gtest/gtest.h>

#include <vector>

#include "automation/AutomationDialogs.h"
#include "automation/EnvelopeInfo.h"
#include "automation/ParamLinks.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/ProbeConnection.h"
#include "editing/EnvelopeCreation.h"
#include "editing/InsertTrackMidiConnection.h"
#include "editing/UndoEventActions.h"
#include "editing/tests/FakeDocument.h"
#include "model/Stream.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/MessageBox.h"
#include "plugins/EffectAutomation.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace {

constexpr COLORREF kOldColor = RGB(10, 20, 30);
constexpr COLORREF kNewColor = RGB(200, 100, 50);

// Answers as told; on OK every row's check flips and takes the new colour.
class CScriptedPicker final : public IAutomationDialogs
{
public:
    int RunEnvelopePicker(EPickerMode mode, const CString& strTitle, std::vector<CPlugInPick>& picks) override
    {
        ++nShown;
        lastMode = mode;
        strLastTitle = strTitle;
        shown = picks;
        if (nAnswer == IDOK) {
            for (CPlugInPick& pick : picks) {
                pick.bArmed = !pick.bArmed;
                pick.color = kNewColor;
            }
        }
        return nAnswer;
    }
    int RunReassignParam(const CString&, const CString&, const std::vector<CString>&, int&) override
    {
        return IDCANCEL;
    }

    int nAnswer = IDOK;
    int nShown = 0;
    EPickerMode lastMode = kPickEnvelopes;
    CString strLastTitle;
    std::vector<CPlugInPick> shown;
};

class ParamEnvelopePicker : public testing::Test
{
protected:
    ParamEnvelopePicker()
    {
        m_world.LoadSystemPlugins();
        m_scan.Register();
        InstallUndoAutomation();
        RegisterUndoActionResources();
        SetAutomationDialogs(&m_picker);
        m_pTrack = CTrack::Create(m_song.pSeq, 1);
        m_pTrack->GetProps().SetPort(0);
        CFxInfo gain;
        gain.dwVersion = 2;
        gain.clsid = Lv2ClassId("urn:tonvale:lv2:test:gain");
        m_pChain = m_song.pSeq->GetAudDocument()->GetFxInsert(1, TRUE)->GetChain();
        EXPECT_EQ(S_OK, m_pChain->Insert(0, &gain));
        m_pChain->GetInfo(0, &m_info);
    }
    ~ParamEnvelopePicker() override
    {
        // The parameter and its own connection hold each other until the connection detaches.
        if (m_pOwn) {
            DetachFromParam(m_pOwn);
            m_pOwn->Release();
        }
        SetAutomationDialogs(nullptr);
        RemoveUndoAutomation();
    }

    // The gain parameter's own connection, as a strip of the chain's owner makes it.
    void ConnectGainParam(REFGUID ownerKind, int nOwner)
    {
        m_pOwn = CProbeConnection::Make(m_song.pDoc);
        ASSERT_NE(nullptr, m_pOwn);
        ASSERT_EQ(S_OK, m_pOwn->Target(ParamConnectionIds::kOwnKind, ownerKind, nOwner,
                                       ParamConnectionIds::kPlugInCategory, m_info.clsid, kPlugInParamKind, 0,
                                       m_info.instanceId));
        ASSERT_EQ(S_OK, m_pOwn->Connect());
    }
    // An envelope of the gain parameter on the track, in kOldColor.
    CStream* MakeGainEnvelope()
    {
        const CPlugInEntry entry{kTrackOwnerClass, 1, m_info.clsid, m_info.instanceId, "Test gain 1"};
        const std::vector<CPlugInPick> picks{{kPlugInParamKind, 0, m_info.instanceId, true, false, kOldColor, "Gain"}};
        EXPECT_TRUE(ApplyPlugInPicks(&m_doc, m_pTrack, entry, picks, false));
        return FindEnvelopeStream(m_pTrack, kPlugInParamKind, 0, &m_info.instanceId, &kTrackOwnerClass);
    }
    bool IsPlaybackEnabled()
    {
        IAutomationParamLinks* pLinks = m_pOwn->Links();
        const bool bOn = pLinks && pLinks->IsPlaybackEnabled() == S_OK;
        if (pLinks)
            pLinks->Release();
        return bOn;
    }
    bool HintSent(int nHint, intptr_t nObject) const
    {
        return std::find(m_doc.m_hints.begin(), m_doc.m_hints.end(), CHint(nHint, nObject)) != m_doc.m_hints.end();
    }

    CTestLv2Path m_path;
    CLv2World m_world;
    CLv2PlugInScan m_scan{m_world};
    CScriptedPicker m_picker;
    CAutomationSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    CTrack* m_pTrack = nullptr;
    IFxChain* m_pChain = nullptr;
    CFxInfo m_info;
    CProbeConnection* m_pOwn = nullptr;
};

TEST_F(ParamEnvelopePicker, ListsTheGainWithItsEnvelopeAndOkWritesItBack)
{
    ConnectGainParam(kTrackOwnerClass, 1);
    CStream* pStream = MakeGainEnvelope();
    ASSERT_NE(nullptr, pStream);
    ASSERT_TRUE(IsPlaybackEnabled());

    PickParamEnvelopes(&m_doc, kTrackOwnerClass, 1, m_pChain, 0);
    ASSERT_EQ(1, m_picker.nShown);
    EXPECT_EQ(IAutomationDialogs::kPickArmed, m_picker.lastMode);
    EXPECT_EQ(CString("Test gain"), m_picker.strLastTitle);
    ASSERT_EQ(1u, m_picker.shown.size());
    const CPlugInPick& row = m_picker.shown[0];
    EXPECT_EQ(CString("Gain"), row.strName);
    EXPECT_EQ(kPlugInParamKind, row.paramId);
    EXPECT_EQ(0, row.nParamNumber);
    EXPECT_TRUE(row.bEnvelopeWanted);
    EXPECT_TRUE(row.bArmed);   // envelope playback moves it
    EXPECT_EQ(kOldColor, row.color);

    EXPECT_EQ(kNewColor, pStream->GetClipColor());
    EXPECT_FALSE(IsPlaybackEnabled());
    EXPECT_TRUE(HintSent(CBaseDocument::kHintTrackProps, 1));
}

TEST_F(ParamEnvelopePicker, CancelChangesNothing)
{
    ConnectGainParam(kTrackOwnerClass, 1);
    CStream* pStream = MakeGainEnvelope();
    ASSERT_NE(nullptr, pStream);
    m_doc.m_hints.clear();
    m_picker.nAnswer = IDCANCEL;
    PickParamEnvelopes(&m_doc, kTrackOwnerClass, 1, m_pChain, 0);
    EXPECT_EQ(1, m_picker.nShown);
    EXPECT_EQ(kOldColor, pStream->GetClipColor());
    EXPECT_TRUE(IsPlaybackEnabled());
    EXPECT_TRUE(m_doc.m_hints.empty());
}

// A parameter without its own connection is not listed; a missing effect or a missing owner
// track shows nothing.
TEST_F(ParamEnvelopePicker, WhatIsListedAndWhenNothingIsShown)
{
    PickParamEnvelopes(&m_doc, kTrackOwnerClass, 1, m_pChain, 0);
    ASSERT_EQ(1, m_picker.nShown);
    EXPECT_TRUE(m_picker.shown.empty());
    EXPECT_TRUE(HintSent(CBaseDocument::kHintTrackProps, 1));

    PickParamEnvelopes(&m_doc, kTrackOwnerClass, 1, m_pChain, 1);   // no effect there
    EXPECT_EQ(1, m_picker.nShown);
    // A bus chain's parameter whose envelopes would belong to the bus pseudo-track, which the
    // song does not have.
    ConnectGainParam(kMainBusOwnerClass, 0);
    m_doc.m_hints.clear();
    PickParamEnvelopes(&m_doc, kMainBusOwnerClass, 0, m_pChain, 0);
    EXPECT_EQ(1, m_picker.nShown);
    EXPECT_TRUE(m_doc.m_hints.empty());
}

// As the program runs: an effect's parameters join the song's automation as it enters its
// chain, so the picker lists them with no strip having connected them; once the effect left
// the chain, nothing of it is listed.
TEST_F(ParamEnvelopePicker, ListsTheParametersOfAnEffectFromTheMomentItEntersItsChain)
{
    InstallEffectAutomation();
    CFxInfo gain = m_info;
    ASSERT_EQ(S_OK, m_pChain->Insert(1, &gain));
    AudSetFxAutomationFactory(nullptr);
    PickParamEnvelopes(&m_doc, kTrackOwnerClass, 1, m_pChain, 1);
    ASSERT_EQ(1, m_picker.nShown);
    ASSERT_EQ(1u, m_picker.shown.size());
    EXPECT_EQ(CString("Gain"), m_picker.shown[0].strName);
    EXPECT_TRUE(m_picker.shown[0].bArmed);
    EXPECT_FALSE(m_picker.shown[0].bEnvelopeWanted);

    ASSERT_TRUE(m_pChain->Move(1, m_pChain, 0));
    ASSERT_TRUE(m_pChain->Remove(0));
    PickParamEnvelopes(&m_doc, kTrackOwnerClass, 1, m_pChain, 0);
    ASSERT_EQ(2, m_picker.nShown);
    EXPECT_TRUE(m_picker.shown.empty());
}

} // namespace
