// The selection-wide switches of the Track menu and the script's solo and arm of the selection.
#include <gtest/gtest.h>

#include "TrackCommandsFixture.h"
#include "commands/TrackSwitches.h"

namespace {

BOOL IsMuted(CTrack* pTrack)
{
    return (pTrack->GetProps().GetFlags() & CTrackProps::kMute) != 0;
}

}  // namespace

// A mixed selection is muted whole first; the next use unmutes every track. The current track
// counts with the selected ones.
TEST_F(TrackCommandsTest, MuteSwitchesTheSelectionAsOne)
{
    CTrack* pThird = CTrack::Create(m_pSeq, 2, 0);
    Select({0, 1});
    m_doc.m_nCurrentItem = 2;
    m_pAudio->SetMute(TRUE);
    EXPECT_FALSE(AreSelectedTracksMuted(&m_doc));
    m_doc.TakeCodes();
    ToggleMuteOfSelectedTracks(&m_doc);
    EXPECT_TRUE(IsMuted(m_pMidi) && IsMuted(m_pAudio) && IsMuted(pThird));
    EXPECT_TRUE(AreSelectedTracksMuted(&m_doc));
    EXPECT_EQ(std::vector<int>{CBaseDocument::kHintTrackProps}, m_doc.TakeCodes());
    ToggleMuteOfSelectedTracks(&m_doc);
    EXPECT_FALSE(IsMuted(m_pMidi) || IsMuted(m_pAudio) || IsMuted(pThird));
    EXPECT_FALSE(IsMuted(m_pBus));
}

// Each switch sets and reads its own flag; archive tells the views track by track; automation
// arm leaves the bus pseudo-track out.
TEST_F(TrackCommandsTest, EachSwitchHasItsFlag)
{
    const struct
    {
        ETrackSwitch which;
        BOOL (*get)(CTrack*);
    } kCases[] = {
        {ETrackSwitch::kArchive, [](CTrack* p) { return p->GetProps().IsArchived(); }},
        {ETrackSwitch::kSolo, [](CTrack* p) { return p->GetProps().IsSolo(); }},
        {ETrackSwitch::kRecordArm, [](CTrack* p) { return p->GetProps().GetRecordArm(); }},
        {ETrackSwitch::kAutomationArm, [](CTrack* p) { return p->GetProps().IsAutomationArmed(); }},
    };
    Select({0, CTrack::kBusTrackNumber});
    m_doc.m_nCurrentItem = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.which));
        m_doc.TakeCodes();
        ToggleSelectedTracks(&m_doc, c.which);
        EXPECT_TRUE(c.get(m_pMidi));
        EXPECT_FALSE(c.get(m_pAudio));
        EXPECT_EQ(c.which != ETrackSwitch::kAutomationArm, c.get(m_pBus) != FALSE);
        EXPECT_TRUE(AreSelectedTracksSet(&m_doc, c.which));
        if (c.which == ETrackSwitch::kArchive) {
            EXPECT_EQ(2u, m_doc.m_hints.size());
        }
        ToggleSelectedTracks(&m_doc, c.which);
        EXPECT_FALSE(c.get(m_pMidi));
    }
}

// Disabled with nothing to count and while recording; archive and the arms also while playing.
TEST_F(TrackCommandsTest, SwitchesAreDisabledWithoutTracksOrWhileRecording)
{
    m_doc.GetSelection()->Clear();
    m_doc.m_nCurrentItem = 7;
    for (ETrackSwitch which : {ETrackSwitch::kMute, ETrackSwitch::kArchive, ETrackSwitch::kSolo,
                               ETrackSwitch::kRecordArm, ETrackSwitch::kAutomationArm}) {
        SCOPED_TRACE(static_cast<int>(which));
        m_doc.m_nCurrentItem = 7;
        EXPECT_FALSE(CanToggleSelectedTracks(&m_doc, which));
        EXPECT_FALSE(AreSelectedTracksSet(&m_doc, which));
        m_doc.m_nCurrentItem = 0;
        EXPECT_TRUE(CanToggleSelectedTracks(&m_doc, which));
        m_transport.m_bPlaying = true;
        EXPECT_EQ(which == ETrackSwitch::kMute || which == ETrackSwitch::kSolo,
                  CanToggleSelectedTracks(&m_doc, which) != FALSE);
        m_transport.m_bPlaying = false;
        m_transport.m_bRecording = true;
        EXPECT_FALSE(CanToggleSelectedTracks(&m_doc, which));
        m_transport.m_bRecording = false;
    }
}

// The script's solo of the selection: -1 switches each track, 0 sets, other values clear; with
// no selection nothing changes, and the views are redrawn only after a change.
TEST_F(TrackCommandsTest, ScriptSoloAndArmOfTheSelection)
{
    Select({0, 1});
    m_pAudio->GetProps().SetSolo(TRUE);
    EXPECT_TRUE(SetSoloOfSelectedTracks(&m_doc, -1));
    EXPECT_TRUE(m_pMidi->GetProps().IsSolo());
    EXPECT_FALSE(m_pAudio->GetProps().IsSolo());
    EXPECT_TRUE(SetSoloOfSelectedTracks(&m_doc, 0));
    EXPECT_TRUE(m_pAudio->GetProps().IsSolo());
    m_doc.TakeCodes();
    EXPECT_FALSE(SetSoloOfSelectedTracks(&m_doc, 0));
    EXPECT_TRUE(m_doc.TakeCodes().empty());
    EXPECT_TRUE(SetArmOfSelectedTracks(&m_doc, 0));
    EXPECT_TRUE(m_pMidi->GetProps().GetRecordArm());
    EXPECT_TRUE(SetArmOfSelectedTracks(&m_doc, 3));
    EXPECT_FALSE(m_pMidi->GetProps().GetRecordArm());
    m_doc.GetSelection()->Clear();
    m_doc.m_nCurrentItem = 0;
    EXPECT_FALSE(SetArmOfSelectedTracks(&m_doc, 0));
    EXPECT_FALSE(m_pMidi->GetProps().GetRecordArm());
}
