// The audio and MIDI track strips in the program's track view, over a song of one audio track
// (0) and one MIDI track (1): the controls each layout tab shows and their order, the volume and
// pan steps, the meters, the hints, the old send values of an older song, the audio strip's
// record and the record meter that arming switches to.
#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "automation/StripLayoutMgr.h"
#include "commands/ui/resources.h"
#include "editing/UndoList.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "engine/Transport.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "model/Stream.h"
#include "platform/audioengine/ParamConnection.h"
#include "foundation/ScheduleThread.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/ui/CDC.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/StripState.h"
#include "trackview/TrackStripsRecord.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/TVComboControl.h"
#include "trackview/ui/TVFXChainControl.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TVMidiSettingsControls.h"
#include "trackview/ui/TVMidiTrackStrip.h"
#include "trackview/ui/TVStripHeaderControls.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/resources.h"
#include "trackview/ui/tests/TrackViewTestProgram.h"
#include "uikit/ui/TVButtonControls.h"
#include "uikit/ui/TVMSRButtons.h"

namespace {

// These are track numbers, not positions on screen: the same value goes to GetTrack, FindStrip and
// SetCurrentItem, and the meter slots are matched against it by id.
constexpr int kAudio = 0;
constexpr int kMidi = 1;
// The height stays the same when a test narrows a strip, so what disappears there is due to the
// width alone.
constexpr int kTallStrip = 320;

// One running program and its document serve the whole suite, while SetUp makes the song afresh
// for each test. A test that changes a document-wide setting SetUp doesn't reset has to put it
// back itself.
class TrackStripKinds : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_program.Start(); }
    static void TearDownTestSuite() { s_program.Stop(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_program.IsStarted());
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pFrame = FindTestTrackViewFrame();
        ASSERT_NE(nullptr, m_pFrame);
        // Restored before it is sized, so the fixed rectangle applies to a normal window and not
        // to a maximised or minimised one.
        m_pFrame->MDIRestore();
        m_pFrame->MoveWindow(CRect(0, 0, 1000, 700));
        // The cast gives null if the pane is of another kind, which the assertion turns into a
        // failed setup.
        m_pPane = dynamic_cast<CTrackView*>(m_pFrame->GetPane(1, 0));
        ASSERT_NE(nullptr, m_pPane);
        // The pane borrows the fixture's own schedule object, which dies with the fixture, so
        // TearDown has to take it away again. Tests that need a refresh call OnScheduleTimer
        // themselves.
        m_pPane->SetScheduleThread(&m_schedule);
        // The automation test expects exactly one undo step, counted from an empty list.
        m_pDoc->GetUndoList().Clear();
        CSeq* pSeq = m_pDoc->GetSeq();
        // The version text lives in the shared document, so this also undoes the "9.0" and "10.0"
        // that the older-song test sets.
        pSeq->SetVersionText(0, "not available");
        // Removes whatever tracks the previous test or the program's start left, trying numbers 0
        // to 2046; a number without a track gives null and is skipped.
        for (int n = 0; n < 2047; ++n)
            if (CTrack* pTrack = pSeq->GetTrack(n))
                CTrack::Delete(pTrack);
        CTrack::Create(pSeq, kAudio, -1)->SetName("Audio");
        CTrack::Create(pSeq, kMidi, 0)->SetName("Midi");
        ASSERT_TRUE(m_pDoc->CreateBusTrack());
        m_pDoc->RebuildTrackDict();
        m_pDoc->SetCurrentItem(kAudio, FALSE);
        // The tab is chosen before the strips are made, so they start in the layout that shows
        // every control.
        SetTab(kLayoutAll);
        Rebuild();
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so each pointer may still be
    // null here.
    void TearDown() override
    {
        if (m_pPane) {
            // Refreshing stops first, then the schedule object is detached, so nothing in the pane
            // still points to m_schedule when the fixture is destroyed.
            m_pPane->StopRefresh();
            m_pPane->SetScheduleThread(nullptr);
        }
        if (m_pFrame)
            SetTab(kLayoutAll);
        if (m_pDoc)
            m_pDoc->SetModifiedFlag(FALSE);
    }
    // The strips made again from the song, each tall enough for all its controls.
    void Rebuild()
    {
        // An empty file with length 0 hands the pane no saved strip records, so the strips get
        // their state from the tracks. Strip and control pointers fetched before a rebuild must
        // not be used after it; call Audio() or Midi() again.
        CMemFile none;
        m_pPane->LoadStripData(&none, 0);
        m_pPane->InitStrips();
        for (int i = 0; i < m_pPane->GetStripCount(true); ++i)
            m_pPane->GetStrip(i, true)->SetSize(600, kTallStrip);
        // The layout is computed after all strips have their new size, and the events are pumped
        // so that geometry and visibility are settled before a test reads them.
        m_pPane->RecalcStripLayout(true, 0, false);
        PumpUiEvents();
    }
    // A layout chosen on the frame's tabs, as a click on a tab tells the frame.
    void SetTab(int nTab)
    {
        // Selecting a tab from code sends no TCN_SELCHANGE, so the notification is built by hand
        // below, with the tab control's handle and id for the frame to recognise the sender.
        // Without it the strips would keep their old layout.
        m_pFrame->GetLayoutTabs().SetCurSel(nTab);
        NMHDR header{};
        header.hwndFrom = m_pFrame->GetLayoutTabs().GetSafeHwnd();
        header.idFrom = static_cast<UINT_PTR>(m_pFrame->GetLayoutTabs().GetDlgCtrlID());
        header.code = TCN_SELCHANGE;
        m_pFrame->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        PumpUiEvents();
    }
    // Looked up anew on each call, so the result is right after a rebuild too. It is null if the
    // track has no strip or its strip is of the other kind.
    CTVAudioTrackStrip* Audio() const { return dynamic_cast<CTVAudioTrackStrip*>(m_pPane->FindStrip(kAudio)); }
    CTVMidiTrackStrip* Midi() const { return dynamic_cast<CTVMidiTrackStrip*>(m_pPane->FindStrip(kMidi)); }
    CTrack* Track(int n) const { return m_pDoc->GetSeq()->GetTrack(n); }
    // The names of the strip's shown body controls, in reading order.
    static std::vector<std::string> ShownBody(const CTVTrackStrip* pStrip, const std::map<const CTVControl*, std::string>& names)
    {
        // The order comes from the layout manager, not from the map. A control missing from the
        // map is left out silently, so a new body control has to be added to the name lists before
        // these tests notice it.
        std::vector<std::string> shown;
        for (const CTVControl* pControl : pStrip->GetLayoutManager().GetLaidOutControls())
            if (pControl->IsVisible() && names.count(pControl))
                shown.push_back(names.at(pControl));
        return shown;
    }
    // The keys are control addresses, so the map holds only for the strip that exists now and is
    // built again for each comparison.
    std::map<const CTVControl*, std::string> AudioNames() const
    {
        CTVAudioTrackStrip* p = Audio();
        std::map<const CTVControl*, std::string> names = {
            {p->GetVolumeControl(), "volume"}, {p->GetPanControl(), "pan"}, {p->GetTrimControl(), "trim"},
            {p->GetInputControl(), "input"}, {p->GetOutputControl(), "output"}, {p->GetEffectsBin(), "bin"},
            {p->GetPhaseButton(), "phase"}, {p->GetInterleaveButton(), "interleave"}};
        static const char* const kAux[] = {"enable", "level", "send pan", "pre/post"};
        // The send controls lie in one flat list, four per aux bus in the order of kAux. Index 5,
        // for example, is 5 % 4 = 1, the level of the second bus.
        for (size_t n = 0; n < p->GetAuxControls().size(); ++n)
            names[p->GetAuxControls()[n]] = kAux[n % 4];
        return names;
    }
    std::vector<std::string> AuxNames() const
    {
        // The expected list follows the number of aux buses in the running program: two buses give
        // eight names.
        std::vector<std::string> aux;
        for (int i = 0; i < CAudChannels::GetAuxBusCount(); ++i)
            aux.insert(aux.end(), {"enable", "level", "send pan", "pre/post"});
        return aux;
    }
    std::map<const CTVControl*, std::string> MidiNames() const
    {
        // The control that GetTrimControl returns is listed as "velocity" on this strip, while the
        // audio strip lists its own as "trim".
        CTVMidiTrackStrip* p = Midi();
        return {{p->GetVolumeControl(), "volume"}, {p->GetPanControl(), "pan"},
                {p->GetTrimControl(), "velocity"}, {p->GetChorusControl(), "chorus"},
                {p->GetReverbControl(), "reverb"}, {p->GetKeyControl(), "key"},
                {p->GetTimeControl(), "time"}, {p->GetChannelControl(), "channel"},
                {p->GetBankControl(), "bank"}, {p->GetPatchControl(), "patch"},
                {p->GetInputControl(), "input"}, {p->GetOutputControl(), "output"},
                {p->GetEffectsBin(), "bin"}};
    }

    static inline CTrackViewTestProgram s_program;
    CScheduleThread m_schedule;
    CZentrickDoc* m_pDoc = nullptr;
    CTrackViewFrame* m_pFrame = nullptr;
    CTrackView* m_pPane = nullptr;
};

}  // namespace

TEST_F(TrackStripKinds, EachLayoutTabShowsItsControlsInOrder)
{
    ASSERT_NE(nullptr, Audio());
    ASSERT_NE(nullptr, Midi());
    using V = std::vector<std::string>;
    // The send controls sit between the bin and the phase button, and their number varies, so the
    // list is put together in three pieces.
    V audioAll = {"volume", "pan", "trim", "input", "output", "bin"};
    const V aux = AuxNames();
    audioAll.insert(audioAll.end(), aux.begin(), aux.end());
    audioAll.insert(audioAll.end(), {"phase", "interleave"});
    V audioFx = {"bin"};
    audioFx.insert(audioFx.end(), aux.begin(), aux.end());
    // Each row holds a tab and the exact order expected on both strips. The order belongs to the
    // tab: the MIDI strip has patch before bank under kLayoutAll but bank before patch under
    // kLayoutIo.
    const struct
    {
        int nTab;
        V audio;
        V midi;
    } cases[] = {
        {kLayoutAll, audioAll,
         {"channel", "patch", "bank", "volume", "pan", "velocity", "key", "time", "bin", "chorus", "reverb", "input",
          "output"}},
        {kLayoutMix, {"volume", "pan", "trim", "phase", "interleave"}, {"volume", "pan", "velocity", "key", "time"}},
        {kLayoutFx, audioFx, {"bin", "chorus", "reverb"}},
        {kLayoutIo, {"input", "output"}, {"input", "output", "channel", "bank", "patch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nTab);
        // Only the tab changes here, with no rebuild between rows, so each row also checks the
        // switch from the layout before it.
        SetTab(c.nTab);
        EXPECT_EQ(c.audio, ShownBody(Audio(), AudioNames()));
        EXPECT_EQ(c.midi, ShownBody(Midi(), MidiNames()));
        // The header keeps its name and buttons in every layout.
        EXPECT_TRUE(Audio()->GetNameControl()->IsVisible());
        EXPECT_TRUE(Midi()->GetMuteButton()->IsVisible());
    }
}

TEST_F(TrackStripKinds, MakingTheStripsPutsVolumeAndPanOnTheStepsWithoutMarkingTheProject)
{
    for (int n : {kAudio, kMidi}) {
        // On a scale of 127 steps, 0.8 is 101.6 and goes to step 102, so the value becomes
        // 102/127, about 0.803. A pan of 0.5 would be 63.5, between two steps, yet it is expected
        // to stay exactly 0.5.
        Track(n)->GetProps().SetVolume(0.8);
        Track(n)->GetProps().SetPan(0.5);
    }
    // Cleared after the values are set, so a flag found set later can only come from making the
    // strips.
    m_pDoc->SetModifiedFlag(FALSE);
    Rebuild();
    for (int n : {kAudio, kMidi}) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(102.0 / 127.0, Track(n)->GetProps().GetVolume());
        EXPECT_DOUBLE_EQ(0.5, Track(n)->GetProps().GetPan());
    }
    EXPECT_FALSE(m_pDoc->IsModified());
    // Made again, nothing changes.
    Rebuild();
    // 102/127 already lies on a step, so a second pass must give the same number and not drift.
    EXPECT_DOUBLE_EQ(102.0 / 127.0, Track(kAudio)->GetProps().GetVolume());
    EXPECT_DOUBLE_EQ(0.5, Track(kMidi)->GetProps().GetPan());
    EXPECT_FALSE(m_pDoc->IsModified());
    // The bound sliders show the track's values.
    EXPECT_NEAR(102.0 / 127.0, Audio()->GetVolumeControl()->GetValue(), 1e-6);
    EXPECT_EQ(CTVAudioTrackStrip::kVolumeIdentity, Audio()->GetVolumeControl()->GetIdentity());
    EXPECT_EQ(CTVAudioTrackStrip::kVolumeIdentity, Midi()->GetVolumeControl()->GetIdentity());
    // On the MIDI strip the volume control's parameter index is a controller number; on the audio
    // strip it is the output bus, as the hints test checks.
    EXPECT_EQ(CTVMidiTrackStrip::kVolumeController, Midi()->GetVolumeControl()->GetParamIndex());
}

TEST_F(TrackStripKinds, TheMidiStripNeverMetersAndANarrowStripHidesItsName)
{
    m_pPane->SetMeterStyle(3);
    // Set on the pane, which passes it to its strips; the audio strip takes it and the MIDI strip
    // must not.
    m_pPane->SetMeterRange(42);
    EXPECT_EQ(42, Audio()->GetMeterRange());
    EXPECT_NE(42, Midi()->GetMeterRange());
    EXPECT_EQ(nullptr, Midi()->GetMeter()->GetSafeHwnd());
    RECT rc;
    Midi()->GetMeterRect(&rc);
    // A rectangle counts as empty if either its width or its height is zero or negative.
    EXPECT_TRUE(rc.right <= rc.left || rc.bottom <= rc.top);
    EXPECT_EQ(0, Midi()->GetMeterHeight());
    Audio()->GetMeterRect(&rc);
    EXPECT_LT(rc.top, rc.bottom);
    // Wide: the name at x = 48, the header movable by dragging.
    EXPECT_TRUE(Audio()->GetNameControl()->IsVisible());
    EXPECT_EQ(CTVTrackStrip::kNameLeft, Audio()->GetNameControl()->GetRect().left);
    EXPECT_TRUE(Audio()->IsHeaderDragEnabled());
    // Too narrow for the name: none, and the buttons reach left of x = 48.
    Audio()->SetSize(CTVTrackStrip::kNameLeft + 70, kTallStrip);
    PumpUiEvents();
    EXPECT_FALSE(Audio()->GetNameControl()->IsVisible());
    // With no name to make room for, the buttons may move into the space where the name would
    // start.
    EXPECT_LE(Audio()->GetMuteButton()->GetRect().left, CTVTrackStrip::kNameLeft);
    EXPECT_FALSE(Audio()->IsHeaderDragEnabled());
    // The point lies in the header's height, but with dragging off it must report the body zone.
    EXPECT_EQ(CTVStripBase::kZoneBody, Audio()->HitTest(40, 8));
}

TEST_F(TrackStripKinds, HintsRetargetRebindAndSwitchTheMeters)
{
    CTVAudioTrackStrip* pAudio = Audio();
    EXPECT_TRUE(pAudio->HasMeterSource());
    // The two graph hints work as a pair: the first makes the strip let go of its meter source
    // before the graph changes, the second makes it connect again.
    m_pDoc->NotifyViews(nullptr, CTVBaseView::kHintGraphRebuilding, nullptr);
    EXPECT_FALSE(pAudio->HasMeterSource());
    m_pDoc->NotifyViews(nullptr, CTVBaseView::kHintGraphRebuilt, nullptr);
    EXPECT_TRUE(pAudio->HasMeterSource());
    // The output moves to another bus: the bus-dependent controls follow.
    const int nBus = pAudio->GetOutputBus();
    EXPECT_EQ(nBus, pAudio->GetVolumeControl()->GetParamIndex());
    // std::max treats a negative bus as 0, so the port is never above -2: bus -1 or 0 gives -2,
    // bus 1 gives -3.
    Track(kAudio)->GetProps().SetPort(-2 - std::max(nBus, 0));
    // The hint's object argument carries the track number itself, cast to a pointer. It points to
    // no object and must not be dereferenced.
    m_pDoc->NotifyViews(nullptr, 7, reinterpret_cast<CObject*>(static_cast<intptr_t>(kAudio)));
    // Compared with the bus the strip reports now, not with a fixed number, because the controls
    // have to agree with the strip whatever bus the port led to.
    EXPECT_EQ(pAudio->GetOutputBus(), pAudio->GetVolumeControl()->GetParamIndex());
    EXPECT_EQ(pAudio->GetOutputBus(), pAudio->GetPanControl()->GetParamIndex());
    // Hint 22: the bin shows the track's chain again.
    pAudio->GetEffectsBin()->SetChain(nullptr, CTVFXChainControl::kAudio, true);
    m_pDoc->NotifyViews(nullptr, 22, nullptr);
    // The chain was set to null just before, so a chain found here can only have come from the
    // hint.
    EXPECT_NE(nullptr, pAudio->GetEffectsBin()->GetChain());
}

TEST_F(TrackStripKinds, ArmingSwitchesToTheRecordMeterAndCountsOncePerChange)
{
    CTVAudioTrackStrip* pAudio = Audio();
    Track(kAudio)->GetProps().SetAudioInput(0);
    // Read back after being set, because the expected record source depends on whether the track
    // really holds an input.
    const bool bHasInput = Track(kAudio)->GetProps().GetAudioInput() >= 0;
    // The count belongs to the pane, so the test compares against its starting value and not
    // against zero.
    const int nBefore = m_pPane->GetRecordMeteringCount();
    CTVControl* pArm = pAudio->GetArmButton();
    const RECT& rc = pArm->GetRect();
    // The centre is in the strip's own coordinates, and the same point is clicked twice: once to
    // arm, once to disarm.
    const QPoint centre((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    QTest::mouseClick(pAudio->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, centre);
    PumpUiEvents();
    ASSERT_TRUE(pAudio->IsRecordArmed());
    EXPECT_TRUE(pAudio->IsRecordMeterRegistered());
    EXPECT_EQ(nBefore + 1, m_pPane->GetRecordMeteringCount());
    EXPECT_EQ(bHasInput, pAudio->HasRecordMeterSource());
    // Arming again by the track's flag changes no count.
    pAudio->SetRecordArmed(1, false);
    EXPECT_EQ(nBefore + 1, m_pPane->GetRecordMeteringCount());
    QTest::mouseClick(pAudio->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, centre);
    PumpUiEvents();
    EXPECT_FALSE(pAudio->IsRecordArmed());
    EXPECT_FALSE(pAudio->HasRecordMeterSource());
    EXPECT_EQ(nBefore, m_pPane->GetRecordMeteringCount());
    // Disarming must give the playback source back, not just drop the record one.
    EXPECT_TRUE(pAudio->HasMeterSource());
    // A track without an input gets no record connection even armed.
    Track(kAudio)->GetProps().SetAudioInput(-1);
    pAudio->SetRecordArmed(1, true);
    EXPECT_FALSE(pAudio->HasRecordMeterSource());
    // The count follows the armed state, not the connection, so an armed strip without an input
    // still adds one.
    EXPECT_EQ(nBefore + 1, m_pPane->GetRecordMeteringCount());
    pAudio->SetRecordArmed(0, true);
    EXPECT_EQ(nBefore, m_pPane->GetRecordMeteringCount());
}

TEST_F(TrackStripKinds, AnOlderSongTakesTheOldSendValues)
{
    // Without an aux bus there would be no send controls to look at.
    ASSERT_GT(CAudChannels::GetAuxBusCount(), 0);
    CSeq* pSeq = m_pDoc->GetSeq();
    CString strVersion;
    // As plain text "10.0" sorts before "9.0", so the strips have to compare versions as numbers
    // for the second half of this test to pass.
    pSeq->SetVersionText(0, "9.0");
    pSeq->CopyNameString(strVersion);
    EXPECT_STREQ("9.0", strVersion);
    // The old values run to 127: level 127 stands for a gain of 1.0, shown at that gain's fader
    // position, and pan 64 becomes exactly 0.5, not 64/127.
    Track(kAudio)->GetProps().SetSendLevel(0, 127);
    Track(kAudio)->GetProps().SetSendPan(0, 64);
    Rebuild();
    const std::vector<CTVControl*>& aux = Audio()->GetAuxControls();
    // One whole group of four, so the indices 1 (level) and 2 (send pan) used below exist.
    ASSERT_GE(aux.size(), 4u);
    ASSERT_NE(nullptr, aux[1]);
    EXPECT_NEAR(GainToFaderPosition(1.0f), aux[1]->GetValue(), 1e-6);
    EXPECT_DOUBLE_EQ(0.5, aux[2]->GetValue());
    // A later song keeps what its parameters hold.
    aux[1]->SetValue(0.25, kFromUser);
    pSeq->SetVersionText(0, "10.0");
    Rebuild();
    // Fetched through Audio() again, because the aux reference above belongs to the strip from
    // before the rebuild.
    EXPECT_NEAR(0.25, Audio()->GetAuxControls()[1]->GetValue(), 1e-6);
}

TEST_F(TrackStripKinds, TheAudioStripsRecordComesBeforeTheBaseRecordAndLoadsBack)
{
    CTVAudioTrackStrip* pAudio = Audio();
    pAudio->SetRecordMeterRange(42);
    pAudio->SetRecordMeterMode(1);
    pAudio->SetRecordMeterStyle(2);
    pAudio->SetRecordMeterShown(false, false);
    CMemFile file;
    pAudio->SaveState(&file);
    // The audio strip's own record takes the first 44 bytes: a 16-byte GUID, two 4-byte fields and
    // 20 bytes of data. The file must be longer, since the base record follows.
    ASSERT_GT(file.GetLength(), 44u);
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Saving leaves the position at the end, so reading has to start from the beginning again.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(kAudioStripStateGuid, GuidFromBytes(bytes.data()));
    EXPECT_EQ(3, bytes[16]);
    // The byte at offset 20 gives the size of the data after the 24-byte head: 24 + 20 = 44, where
    // the base record's GUID is expected.
    EXPECT_EQ(20, bytes[20]);
    EXPECT_EQ(kStripStateGuid, GuidFromBytes(bytes.data() + 44));
    // Back into a strip with other settings.
    pAudio->SetRecordMeterRange(60);
    pAudio->SetRecordMeterShown(true, false);
    file.SeekToBegin();
    EXPECT_TRUE(pAudio->LoadState(&file));
    // Both records must be read to the last byte, or whatever the caller reads next from the same
    // file would start in the wrong place.
    EXPECT_EQ(file.GetLength(), file.GetPosition());
    EXPECT_EQ(42, pAudio->GetRecordMeterRange());
    EXPECT_EQ(1, pAudio->GetRecordMeterMode());
    EXPECT_EQ(2, pAudio->GetRecordMeterStyle());
    EXPECT_FALSE(pAudio->IsRecordMeterShown());
    // The base record alone (a foreign GUID to the audio reader) is read as the base record.
    CMemFile base;
    base.Write(bytes.data() + 44, static_cast<UINT>(bytes.size() - 44));
    base.SeekToBegin();
    EXPECT_TRUE(pAudio->LoadState(&base));
    EXPECT_EQ(base.GetLength(), base.GetPosition());
    // The base record holds no record meter settings, so the range keeps the 42 from the load
    // before.
    EXPECT_EQ(42, pAudio->GetRecordMeterRange());
}

TEST_F(TrackStripKinds, AnArmedStripShowsItsInputOnAScaleToppedJustBelowZero)
{
    CTVAudioTrackStrip* pAudio = Audio();
    ASSERT_GT(CAudChannels::GetInputCount(), 0);
    Track(kAudio)->GetProps().SetAudioInput(0);
    ASSERT_EQ(0, Track(kAudio)->GetProps().GetAudioInput());
    m_pPane->UpdateMetering(true);
    pAudio->SetRecordArmed(1, true);
    ASSERT_TRUE(pAudio->HasRecordMeterSource());
    // The engine's input publishes a sine block at half scale (-6 dBFS) on the track's input tap.
    std::vector<float> sine(64);
    // A period is 16 samples, so the block holds four whole cycles. The phase of a quarter turn
    // puts a crest on sample 0, which makes the peak exactly 0.5, or 20 * log10(0.5) = -6.02 dB.
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * static_cast<double>(i) / 16.0 + 3.14159265358979 / 2));
    CAudBlockLevels levels;
    levels.Measure(sine.data(), 1, static_cast<int>(sine.size()));
    bool bPublished = false;
    // A track can have slots on more than one tap, so both the id and the tap are checked. The
    // slot exists only while something listens, which is why the strip is armed first.
    for (const auto& pSlot : CAudMeters::GetActive(m_pDoc->GetSeq()->GetAudDocument()))
        if (pSlot->GetId() == kAudio && pSlot->GetTap() == kTapTrackInput) {
            pSlot->Publish(levels);
            bPublished = true;
        }
    ASSERT_TRUE(bPublished);
    // Stands in for one tick of the refresh, which brings the published level into the meter.
    m_pPane->OnScheduleTimer(1);
    PumpUiEvents();
    CMeterCtrl* pMeter = pAudio->GetMeter();
    ASSERT_NE(nullptr, pMeter->GetSafeHwnd());
    EXPECT_NEAR(-6.0, pMeter->GetLevel(0), 0.1);
    // The lit bar ends where -6 dB lies on a scale whose top is -0.01 dB.
    pMeter->Invalidate(FALSE);
    // Paints at once, so the pixels read below show the new level.
    pMeter->UpdateWindow();
    const CRect& rcBar = pMeter->GetBarRect(0);
    CClientDC dc(pMeter);
    const int y = (rcBar.top + rcBar.bottom) / 2;
    int xLitEnd = rcBar.left;
    for (int x = rcBar.left; x < rcBar.right; ++x) {
        // The mask drops the high byte, leaving only the colour to compare.
        const COLORREF cr = dc.GetPixel(x, y) & 0xFFFFFF;
        // Either lit colour counts, and the scan goes on past dark gaps between segments, so
        // xLitEnd ends just after the last lit pixel. With nothing lit it stays at the bar's left
        // edge.
        if (cr == RGB(80, 240, 90) || cr == RGB(255, 102, 102))
            xLitEnd = x + 1;
    }
    // The bar lights in whole segments of a few pixels.
    const float fFraction = (-6.0f + pMeter->GetRangeDB()) / (-0.01f + pMeter->GetRangeDB());
    // With a range of 42 dB, for example, the fraction is 36 / 41.99, about 0.857 of the bar's
    // width.
    EXPECT_NEAR(rcBar.left + fFraction * rcBar.Width(), xLitEnd, 3.0);
    EXPECT_NEAR(pMeter->LevelToPixel(-6.0f), xLitEnd, 3.0);
    // Disarmed: the playback meter again, cleared.
    pAudio->SetRecordArmed(0, true);
    EXPECT_FALSE(pAudio->HasRecordMeterSource());
    // Back at the floor, so the input's -6 dB doesn't linger on the playback meter.
    EXPECT_EQ(pMeter->GetFloor(), pMeter->GetLevel(0));
}

// The engine publishes input levels on its own thread while the strip switches its meter's
// source back and forth and the pane's refresh reads it (a ThreadSanitizer build checks this).
TEST_F(TrackStripKinds, ArmingAndDisarmingWhileLevelsArriveAndTheRefreshRunsIsClean)
{
    CTVAudioTrackStrip* pAudio = Audio();
    ASSERT_GT(CAudChannels::GetInputCount(), 0);
    Track(kAudio)->GetProps().SetAudioInput(0);
    const int nBefore = m_pPane->GetRecordMeteringCount();
    m_pPane->UpdateMetering(true);
    const CAudDocument* pAudDoc = m_pDoc->GetSeq()->GetAudDocument();
    std::atomic<bool> bStop{false};
    std::atomic<int> nPublished{0};
    // The thread uses this function's locals by reference, so it must be joined before they go.
    // Keep fatal assertions out of the stretch up to join(): they return early, and destroying a
    // joinable std::thread ends the program.
    std::thread engine([&] {
        const float block[] = {0.5f, -0.5f, 0.25f, -0.25f};
        CAudBlockLevels levels;
        levels.Measure(block, 1, 4);
        while (!bStop.load()) {
            // Asked for again on each round because arming and disarming change which slots are
            // active. Only the id is checked, so playback and input taps both get levels.
            for (const auto& pSlot : CAudMeters::GetActive(pAudDoc))
                if (pSlot->GetId() == kAudio) {
                    pSlot->Publish(levels);
                    nPublished.fetch_add(1);
                }
            std::this_thread::yield();
        }
    });
    // Even rounds arm and odd rounds disarm. The last round is 39, so the strip ends disarmed and
    // the count must be back where it began.
    for (int i = 0; i < 40; ++i) {
        pAudio->SetRecordArmed(i % 2 == 0 ? 1 : 0, true);
        m_pPane->OnScheduleTimer(1);
        PumpUiEvents();
    }
    bStop.store(true);
    engine.join();
    EXPECT_FALSE(pAudio->IsRecordArmed());
    EXPECT_FALSE(pAudio->HasRecordMeterSource());
    EXPECT_TRUE(pAudio->HasMeterSource());
    EXPECT_EQ(nBefore, m_pPane->GetRecordMeteringCount());
}

// Record Automation with the song's parameters armed: the audio strip's volume fader dragged
// while the song plays, then Stop, leaves one undo step, "Automation Record", that takes the
// written envelope back.
TEST_F(TrackStripKinds, AFaderDraggedWhileAutomationRecordsIsOneAutomationRecordStep)
{
    // Arming applies to the whole document, which later tests share, so it is switched off again
    // at the end.
    ASSERT_EQ(S_OK, m_pDoc->SetAllAutomationArm(TRUE));
    CMainFrame* pMain = s_program.pStarted->app.GetMainFrame();
    const int nStreams = Track(kAudio)->GetStreamArray().GetCount();
    pMain->SendMessage(WM_COMMAND, ID_TRANSPORT_RECORD_AUTOMATION, 0);
    ASSERT_TRUE(s_program.pStarted->app.m_bPlaying);
    ASSERT_TRUE(CTransport::IsAutomationRecording());
    CTVControl* pFader = Audio()->GetVolumeControl();
    const double dBefore = pFader->GetValue();
    const RECT& rc = pFader->GetRect();
    const QPoint press((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    QWidget* pWidget = Audio()->GetSafeWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, press);
    PumpUiEvents();
    // The fader is horizontal: 60 pixels to the left lowers the value. Events are pumped after the
    // press, the move and the release so that each is handled while the song plays.
    QTest::mouseMove(pWidget, press - QPoint(60, 0));
    PumpUiEvents();
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, press - QPoint(60, 0));
    PumpUiEvents();
    EXPECT_LT(pFader->GetValue(), dBefore);
    // The undo step is looked for only after Stop, when the recording is finished and its changes
    // stand as one step.
    pMain->SendMessage(WM_COMMAND, ID_TRANSPORT_STOP, 0);
    ASSERT_FALSE(s_program.pStarted->app.m_bPlaying);
    PumpUiEvents();
    CUndoList& undo = m_pDoc->GetUndoList();
    ASSERT_EQ(1, undo.GetCount());
    EXPECT_STREQ("Automation Record", undo.GetUndoText().c_str());
    // The volume's envelope holds what the drag wrote.
    int nVolumeNodes = 0;
    CWArray<CStream*>& streams = Track(kAudio)->GetStreamArray();
    // A track can hold several streams, so only events of streams whose connection names the audio
    // volume parameter are counted. Streams without a connection are skipped.
    for (int i = 0; i < streams.GetCount(); ++i) {
        IParamConnection* pConnection = streams.GetAt(i)->GetParamConnection();
        GUID id{};
        int nNumber = 0;
        if (pConnection && SUCCEEDED(pConnection->GetParamId(&id, &nNumber)) && id == PARAMKIND_AudioVolume)
            nVolumeNodes += streams.GetAt(i)->GetEventCount();
        // Each pointer obtained in the loop is released once, whether or not it was the volume.
        if (pConnection)
            pConnection->Release();
    }
    EXPECT_GT(nVolumeNodes, 0);
    ASSERT_TRUE(undo.Undo());
    // Undo must also remove any stream the recording added, not just empty it.
    EXPECT_EQ(nStreams, Track(kAudio)->GetStreamArray().GetCount());
    ASSERT_EQ(S_OK, m_pDoc->SetAllAutomationArm(FALSE));
}
