// The strips' push buttons on a host strip of a song with an engine: what a press changes in the
// project, what recording stops, where a click must begin and end, the tips, and the shared
// pictures following the live buttons.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/tests/StripTestHost.h"
#include "editing/EditGuard.h"
#include "editing/tests/NullEditTransport.h"
#include "engine/SeqAudBridge.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/OffscreenDC.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/TVButtonControls.h"
#include "uikit/ui/resources.h"

namespace {

// Plays nothing; counts the edit pauses and answers whether it records.
class CPauseCountingTransport final : public CNullEditTransport
{
public:
    // Recording counts as playing too, so one flag switches both answers.
    bool IsPlaying() override { return bRecording; }
    bool IsRecording() override { return bRecording; }
    // The count is the test's evidence that a press went through the edit guard: a guarded write
    // begins a pause, and a refused press must not.
    void BeginEditPause() override { ++nPauses; }

    bool bRecording = false;
    int nPauses = 0;
};

class TVButtonControls : public testing::Test
{
protected:
    // The audio bridge goes in before the song is created, because the fixture needs the song to
    // have an audio document. Track 1 is used throughout: for the model track, for its engine
    // track and for the host's nObject, which tells the buttons which track they work on. The
    // three must agree.
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        InstallStripControlDrawing();
        InstallSeqAudBridge();
        SetEditTransport(&m_transport);
        m_pSeq = CSeq::Create();
        ASSERT_NE(nullptr, m_pSeq);
        m_pTrack = CTrack::Create(m_pSeq, 1, -1);
        ASSERT_NE(nullptr, m_pTrack);
        m_pAudTrack = m_pSeq->GetAudDocument()->GetTrack(1, TRUE);
        // The tests read the engine track directly, so it must be the very object the model track
        // writes to.
        ASSERT_EQ(m_pAudTrack, m_pTrack->GetAudTrack());
        m_host.SetSeq(m_pSeq);
        m_host.nObject = 1;
    }
    void TearDown() override
    {
        // The transport is a member of the fixture, so the global pointer to it is cleared before
        // the member dies.
        SetEditTransport(nullptr);
        CSeq::Destroy(m_pSeq);
        SetTVControlResourceHooks({});
    }
    // The text is copied into a std::string, so comparisons with literals compare characters, and
    // failures print the text.
    std::string Tip(const CTVControl& control)
    {
        CString str;
        control.GetToolTipText(&str);
        return str.c_str();
    }

    CWinApp m_app;
    CPauseCountingTransport m_transport;
    CTestStripHost m_host;
    CSeq* m_pSeq = nullptr;
    CTrack* m_pTrack = nullptr;
    CAudTrack* m_pAudTrack = nullptr;
};

}  // namespace

// Each case: the project's state before and after one press, with and without recording.
TEST_F(TVButtonControls, APressChangesTheProjectUnderTheEditGuardUnlessRecordingStopsIt)
{
    // Each case makes a new button and reads back, as a number, the one project value that its
    // press changes.
    struct CPressCase
    {
        const char* szName;
        bool bActsWhileRecording;
        std::function<std::unique_ptr<CTVButtonControl>(CTestStripHost*)> make;
        std::function<int()> read;
    };
    CAudDocument* pDoc = m_pSeq->GetAudDocument();
    CTrack* pTrack = m_pTrack;
    CAudTrack* pAudTrack = m_pAudTrack;
    // The last case works on bus 0, which must exist.
    ASSERT_GT(pDoc->GetVirtualBusCount(), 0);
    const CPressCase kCases[] = {
        {"aux enable", false, [](CTestStripHost* p) { return std::make_unique<CTVAuxEnableButton>(p, 1); },
         [pTrack] { return pTrack->GetProps().IsAuxSendEnabled(1) ? 1 : 0; }},
        {"aux pre/post", false, [](CTestStripHost* p) { return std::make_unique<CTVAuxPrePostButton>(p, 1); },
         [pTrack] { return pTrack->GetProps().IsPostFaderSend(1) ? 1 : 0; }},
        {"interleave", false, [](CTestStripHost* p) { return std::make_unique<CTVInterleaveButton>(p); },
         [pTrack] { return pTrack->GetProps().GetInterleave(); }},
        {"phase", true, [](CTestStripHost* p) { return std::make_unique<CTVPhaseButton>(p); },
         [pAudTrack] { return pAudTrack->GetPhase() ? 1 : 0; }},
        {"bus interleave", true, [](CTestStripHost* p) { return std::make_unique<CTVMainBusInterleaveCtrl>(p, 0); },
         [pDoc] { return pDoc->GetVirtualBusInterleave(0); }},
    };
    for (const CPressCase& c : kCases) {
        for (bool bRecording : {true, false}) {
            SCOPED_TRACE(std::string(c.szName) + (bRecording ? ", recording" : ", stopped"));
            std::unique_ptr<CTVButtonControl> pButton = c.make(&m_host);
            pButton->Refresh();
            m_transport.bRecording = bRecording;
            m_transport.nPauses = 0;
            // Earlier rounds leave their changes in the project, so the test compares the state
            // just before and just after the press and expects no fixed value.
            const int nBefore = c.read();
            pButton->Press();
            // For example, the interleave button while recording gives false || false, so nothing
            // may change; the phase button gives false || true and acts.
            const bool bActs = !bRecording || c.bActsWhileRecording;
            EXPECT_EQ(bActs, c.read() != nBefore);
            // A refused press must not even begin an edit pause, and one that acts must begin at
            // least one.
            EXPECT_EQ(bActs, m_transport.nPauses > 0);
            m_transport.bRecording = false;
        }
    }
}

TEST_F(TVButtonControls, TheInterleaveCyclesAndItsTipsFollowTheEngine)
{
    CTVInterleaveButton button(&m_host);
    button.SetValue(0.0, kFromParameter);
    // The automatic tip names what the engine plays at the moment, which is mono here; the manual
    // tips name the stored choice.
    ASSERT_EQ(1, m_pAudTrack->GetPlaybackInterleave());
    EXPECT_EQ("Моно (авто)", Tip(button));
    const char* const kTips[] = {"Моно (в ручную)", "Стерео (в ручнуб)", "Моно (авто)"};
    // The stored states run 0, 1, 2 and back to 0: automatic, manual mono, manual stereo. Three
    // presses come round to the start, so the last tip equals the first.
    const int kStates[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        button.Press();
        EXPECT_EQ(kStates[i], m_pTrack->GetProps().GetInterleave());
        EXPECT_EQ(kTips[i], Tip(button));
    }
    // One change is reported for each press. The SetValue call with kFromParameter and the reading
    // of tips add none.
    EXPECT_EQ(3, m_host.nModified);
}

TEST_F(TVButtonControls, TipsFollowTheValues)
{
    // Aux numbers count from zero in the code and from one in the texts, so index 2 appears as "A
    // 3" and "Aux 3".
    CTVAuxEnableButton enable(&m_host, 2);
    CTVAuxPrePostButton prePost(&m_host, 2);
    CTVPhaseButton phase(&m_host);
    CTVMainBusInterleaveCtrl bus(&m_host, 0);
    CString strLabel;
    enable.GetLabel(&strLabel);
    EXPECT_EQ("A 3", std::string(strLabel.c_str()));
    struct CTipCase
    {
        CTVControl* pControl;
        const char* szOff;
        const char* szOn;
    };
    // For the phase button 0 is the inverted state and 1 the normal one, so its off text is the
    // inverted one. For the bus 0 is mono and 1 stereo.
    const CTipCase kCases[] = {
        {&enable, "Aux 3 Disabled", "Aux 3 Enabled"},
        {&prePost, "Aux 3 Глушить До", "Aux 3 Глушить После"},
        {&phase, "Фаза: обратно", "Фаза: нормально"},
        {&bus, "Моно (в ручную)", "Стерео (в ручнуб)"},
    };
    for (const CTipCase& c : kCases) {
        SCOPED_TRACE(c.szOn);
        // The value is set without a press, so this checks how the tip follows the control's own
        // value, whatever the project held.
        c.pControl->SetValue(0.0, kFromParameter);
        EXPECT_EQ(c.szOff, Tip(*c.pControl));
        c.pControl->SetValue(1.0, kFromParameter);
        EXPECT_EQ(c.szOn, Tip(*c.pControl));
    }
}

// A release inside presses only when the press began inside too; Enter and F2 press as well.
TEST_F(TVButtonControls, OnlyAClickBegunAndEndedInsidePresses)
{
    CTVPhaseButton button(&m_host);
    const POINT origin{10, 10};
    button.MoveTo(&origin, false);
    button.SetSize(20, 12, false);
    const RECT& face = button.GetFaceRect();
    // The control covers (10, 10) to (30, 22), and the face is that rectangle less one pixel on
    // each side. The four numbers go into vectors because RECT has no comparison of its own.
    EXPECT_EQ((std::vector<LONG>{11, 11, 29, 21}), (std::vector<LONG>{face.left, face.top, face.right, face.bottom}));
    ASSERT_TRUE(m_pAudTrack->GetPhase());
    // The press at (5, 5) misses the button, so the release inside it must do nothing.
    button.OnButtonDown(0, 5, 5);
    button.OnButtonUp(0, 15, 15);
    EXPECT_TRUE(m_pAudTrack->GetPhase());
    // The reverse: begun inside, released at x = 40, beyond the right edge. The button must also
    // forget this press, so that the next click starts afresh.
    button.OnButtonDown(0, 12, 12);
    button.OnButtonUp(0, 40, 15);
    EXPECT_TRUE(m_pAudTrack->GetPhase());
    button.OnButtonDown(0, 12, 12);
    button.OnButtonUp(0, 15, 15);
    EXPECT_FALSE(m_pAudTrack->GetPhase());
    // Each key press toggles once: the click left the phase false, Enter (13) makes it true and F2
    // (113) false again.
    EXPECT_TRUE(button.OnKeyDown(13, 1, 0));
    EXPECT_TRUE(m_pAudTrack->GetPhase());
    EXPECT_TRUE(button.OnKeyDown(113, 1, 0));
    EXPECT_FALSE(m_pAudTrack->GetPhase());
}

TEST_F(TVButtonControls, SharedPicturesLiveWithTheirButtons)
{
    // The count is compared with its value at the start, so the test does not depend on there
    // being no other buttons.
    const int nButtons = CTVButtonControl::GetButtonCount();
    EXPECT_FALSE(CTVPhaseButton::HasSharedPictures());
    EXPECT_FALSE(CTVInterleaveButton::HasSharedPictures());
    auto pFirst = std::make_unique<CTVPhaseButton>(&m_host);
    auto pSecond = std::make_unique<CTVPhaseButton>(&m_host);
    // The bus control uses the interleave button's pictures, so creating it alone makes
    // CTVInterleaveButton report them.
    auto pBus = std::make_unique<CTVMainBusInterleaveCtrl>(&m_host, 0);
    EXPECT_EQ(nButtons + 3, CTVButtonControl::GetButtonCount());
    EXPECT_TRUE(CTVPhaseButton::HasSharedPictures());
    EXPECT_TRUE(CTVInterleaveButton::HasSharedPictures());
    pFirst.reset();
    EXPECT_TRUE(CTVPhaseButton::HasSharedPictures());
    // Each kind of picture goes with the last button using it: the phase pictures are freed here
    // while the interleave pictures stay for the bus control.
    pSecond.reset();
    EXPECT_FALSE(CTVPhaseButton::HasSharedPictures());
    EXPECT_TRUE(CTVInterleaveButton::HasSharedPictures());
    pBus.reset();
    EXPECT_FALSE(CTVInterleaveButton::HasSharedPictures());
    EXPECT_EQ(nButtons, CTVButtonControl::GetButtonCount());
}

// The phase sign turns red when inverted; the aux enable square turns green when enabled.
TEST_F(TVButtonControls, ThePicturesShowTheValues)
{
    // The background is white, so pixels of the exact red or green sought can come only from the
    // control.
    const auto countPixels = [](CTVControl& control, COLORREF cr) {
        COffscreenDC dc;
        EXPECT_TRUE(dc.PrepareBitmap(nullptr, 40, 30));
        dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
        control.Draw(&dc);
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                n += dc.GetPixel(x, y) == cr ? 1 : 0;
        return n;
    };
    const POINT origin{2, 2};
    CTVPhaseButton phase(&m_host);
    phase.MoveTo(&origin, false);
    phase.SetSize(14, 14, false);
    CTVAuxEnableButton enable(&m_host, 0);
    enable.MoveTo(&origin, false);
    enable.SetSize(30, 14, false);
    for (double dValue : {0.0, 1.0}) {
        SCOPED_TRACE(dValue);
        phase.SetValue(dValue, kFromParameter);
        // The phase is inverted at 0, so red is expected there and absent at 1; the enable square
        // is the other way round.
        EXPECT_EQ(dValue == 0.0, countPixels(phase, RGB(255, 0, 0)) > 0);
        enable.SetValue(dValue, kFromParameter);
        EXPECT_EQ(dValue == 1.0, countPixels(enable, RGB(0, 255, 0)) > 0);
        // The control was drawn inside countPixels after its value was set, and drawing must leave
        // it no longer dirty.
        EXPECT_FALSE(phase.IsDirty());
    }
}
