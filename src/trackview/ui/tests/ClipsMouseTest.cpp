// The clips pane's mouse editing driven by real mouse messages: clicks, the three lassos,
// selection rules, auto-scroll on the test clock, the zoom lasso, the tools' order, the mode
// commands, clip selection for other programs and the dump.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "editing/TrkEvtSelection.h"
#include "model/Event.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/Cursor.h"
#include "trackview/ui/ScrubTool.h"
#include "trackview/ui/tests/ClipsProject.h"

using namespace clips_test;

namespace {

// Clips A (row 0, 480..960 ticks), C (row 1, 1920..2880) and B (row 2, 3840..4800), each with a
// note, on a pane whose origin is time 0.
class CMouseProject : public CClipsProject
{
public:
    CMouseProject() : CClipsProject(0)
    {
        a = Clip(0, 480, 480);
        c = Clip(1, 1920, 960);
        b = Clip(2, 3840, 960);
        m_pPane->Invalidate();
        m_pPane->UpdateWindow();
    }
    CStream* Clip(int nTrack, int nStart, int nLength) { return AddNoteClip(nTrack, nStart, nLength); }
    int X(int nTicks) const { return m_pPane->PixelOf(nTicks * kTestUTick); }
    QWidget* Widget() const { return m_pPane->GetSafeWidget(); }
    CTrkEvtSelection* Selection() { return dynamic_cast<CTrkEvtSelection*>(m_doc.GetCommandSelection()); }
    std::string Selected()
    {
        std::string s;
        for (auto [pClip, name] : {std::pair{a, 'A'}, std::pair{c, 'C'}, std::pair{b, 'B'}})
            if (Selection()->IsStreamSelected(pClip))
                s += name;
        return s;
    }
    void Select(const std::string& clips)
    {
        Selection()->Clear();
        for (char ch : clips)
            Selection()->SelectWholeStream(ch == 'A' ? a : ch == 'B' ? b : c);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
    {
        QTest::mousePress(Widget(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(Widget(), to);
        QTest::mouseRelease(Widget(), Qt::LeftButton, modifiers, to);
        PumpUiEvents();
    }
    int NowTicks() { return m_doc.m_pSeq->GetNowTicks(); }

    CStream* a = nullptr;
    CStream* b = nullptr;
    CStream* c = nullptr;
};

// A tool that writes down every call it gets, and takes what it is told to.
class CRecordingTool : public CMouseTool
{
public:
    CRecordingTool(std::string* pLog, char name, bool bTakes) : m_pLog(pLog), m_name(name), m_bTakes(bTakes) {}
    BOOL OnKeyDown(CWnd*, UINT, UINT, UINT) override { return Note('k'); }
    BOOL OnLButtonDblClk(CWnd*, UINT, int, int) override { return Note('d'); }
    BOOL OnLButtonDown(CWnd*, UINT, int, int) override { return Note('p'); }
    BOOL OnLButtonUp(CWnd*, UINT, int, int) override { return Note('r'); }
    BOOL OnRButtonDown(CWnd*, UINT, int, int) override { return Note('R'); }
    BOOL OnMouseMove(CWnd*, UINT, int, int) override { return Note('m'); }
    void OnCancelMode(CWnd*) override { Note('c'); }
    void OnTimer(CWnd*, UINT_PTR nId) override { Note(static_cast<char>('0' + nId)); }

private:
    BOOL Note(char what)
    {
        *m_pLog += m_name;
        *m_pLog += what;
        *m_pLog += ' ';
        return m_bTakes;
    }
    std::string* m_pLog;
    char m_name;
    bool m_bTakes;
};

} // namespace

// Clicks and lassos as one table: what stays selected and where the now time goes.
TEST_F(ClipsView, ClicksAndLassosSelectByTheirRules)
{
    struct CCase
    {
        const char* pszWhat;
        const char* pszBefore;
        int nFromTicks, yFrom, nToTicks, yTo;   // x in ticks, plus pixels below
        int dxFrom, dxTo;
        Qt::KeyboardModifiers modifiers;
        const char* pszAfter;
        bool bNowMoves;
    };
    const CCase kCases[] = {
        {"click on empty space", "A", 1000, 75, 1000, 75, 0, 0, Qt::NoModifier, "", true},
        {"shift click keeps the selection", "A", 1000, 75, 1000, 75, 0, 0, Qt::ShiftModifier, "A", false},
        {"lasso with 4 pixels of slack each side", "", 1920, 15, 2880, 75, 4, -4, Qt::NoModifier, "C", false},
        {"clip 5 pixels outside the lasso", "", 1920, 15, 2880, 75, 5, -4, Qt::NoModifier, "", false},
        {"row 4 pixels outside", "", 1700, 34, 3000, 56, 0, 0, Qt::NoModifier, "C", false},
        {"row 5 pixels outside", "", 1700, 35, 3000, 56, 0, 0, Qt::NoModifier, "", false},
        {"ctrl lasso swaps", "A", 3300, 2, 0, 56, 0, 2, Qt::ControlModifier, "C", false},
        {"shift lasso adds", "A", 3300, 2, 0, 56, 0, 2, Qt::ShiftModifier, "AC", false},
        {"ctrl click deselects at the release", "AC", 700, 15, 700, 15, 0, 0, Qt::ControlModifier, "C", false},
        {"click on a selected clip leaves it alone", "AC", 700, 15, 700, 15, 0, 0, Qt::NoModifier, "A", true},
        {"ctrl press adds an unselected clip", "A", 2400, 45, 2400, 45, 0, 0, Qt::ControlModifier, "AC", false},
    };
    for (const CCase& test : kCases) {
        SCOPED_TRACE(test.pszWhat);
        CMouseProject project;
        project.Select(test.pszBefore);
        const int nNowBefore = project.NowTicks();
        const QPoint from(project.X(test.nFromTicks) + test.dxFrom, test.yFrom);
        const QPoint to(std::max(project.X(test.nToTicks) + test.dxTo, 0), test.yTo);
        project.Drag(from, to, test.modifiers);
        EXPECT_EQ(test.pszAfter, project.Selected());
        const int nNowAfter = test.bNowMoves ? RoundUTicksToTicks(project.m_pPane->TimeAtX(from.x())) : nNowBefore;
        EXPECT_EQ(nNowAfter, project.NowTicks());
        EXPECT_EQ(CClipsView::kButtonIdle, project.m_pPane->GetButtonState());
        EXPECT_EQ(nullptr, CWnd::GetCapture());
    }
}

// A lasso 3 pixels square is a click at the release point; a lasso with Alt selects the tracks
// of a time range; Alt with Shift left of the range's middle moves only its start, and with
// nothing selected selects the tracks from the first row to the pressed one.
TEST_F(ClipsView, AltLassoSelectsATimeRangeAndAltShiftExtendsIt)
{
    CMouseProject project;
    project.Select("A");
    project.Drag(QPoint(project.X(1000), 75), QPoint(project.X(1000) + 3, 78), Qt::NoModifier);
    EXPECT_EQ(RoundUTicksToTicks(project.m_pPane->TimeAtX(project.X(1000) + 3)), project.NowTicks());
    EXPECT_EQ("", project.Selected());

    project.Drag(QPoint(project.X(1000), 75), QPoint(project.X(3000), 45), Qt::AltModifier);
    CXTime from;
    CXTime thru;
    project.Selection()->GetFrom(from);
    project.Selection()->GetThru(thru);
    EXPECT_NEAR(project.X(1000), project.m_pPane->PixelOf(from.GetTicks()), 1);
    EXPECT_NEAR(project.X(3000), project.m_pPane->PixelOf(thru.GetTicks()), 1);
    EXPECT_FALSE(project.Selection()->IsTrackSelected(0, FALSE));
    EXPECT_TRUE(project.Selection()->IsTrackSelected(1, FALSE));
    EXPECT_TRUE(project.Selection()->IsTrackSelected(2, FALSE));

    const LONGLONG nThru = thru.GetTicks();
    const int xLeftOfMiddle = project.X(1500);
    QTest::mouseClick(project.Widget(), Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier, QPoint(xLeftOfMiddle, 75));
    PumpUiEvents();
    project.Selection()->GetFrom(from);
    project.Selection()->GetThru(thru);
    EXPECT_NEAR(xLeftOfMiddle, project.m_pPane->PixelOf(from.GetTicks()), 1);
    EXPECT_EQ(nThru, thru.GetTicks());

    // With nothing selected, the tracks from the first row to the pressed one.
    project.Select("");
    QTest::mouseClick(project.Widget(), Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier,
                      QPoint(project.X(1500), 45));
    PumpUiEvents();
    EXPECT_TRUE(project.Selection()->IsTrackSelected(0, FALSE));
    EXPECT_TRUE(project.Selection()->IsTrackSelected(1, FALSE));
    EXPECT_FALSE(project.Selection()->IsTrackSelected(2, FALSE));
}

// With the button held and the pointer left of the pane, the pane scrolls a line about every
// 100 ms of the test clock until its origin reaches time 0.
TEST_F(ClipsView, DraggingBeyondTheLeftEdgeScrollsOnTheClockUntilTimeZero)
{
    CTestClock clock;
    CClipsProject project(200000);
    CClipsView* pPane = project.m_pPane;
    ASSERT_GT(pPane->GetTimeOrigin(), 0);
    QWidget* pWidget = pPane->GetSafeWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    QTest::mouseMove(pWidget, QPoint(-30, 100));
    // The scroll timer reads the pointer's screen position, which a synthetic move leaves alone.
    POINT ptLeft{-30, 100};
    pPane->ClientToScreen(&ptLeft);
    ASSERT_TRUE(SetCursorPos(ptLeft.x, ptLeft.y));
    PumpUiEvents();
    LONGLONG nOrigin = pPane->GetTimeOrigin();
    int nScrolls = 0;
    for (int i = 0; i < 1000 && nOrigin > 0; ++i) {
        clock.Advance(99);
        PumpUiEvents();
        EXPECT_EQ(nOrigin, pPane->GetTimeOrigin());
        clock.Advance(1);
        PumpUiEvents();
        EXPECT_LT(pPane->GetTimeOrigin(), nOrigin);
        nOrigin = pPane->GetTimeOrigin();
        ++nScrolls;
    }
    EXPECT_EQ(0, nOrigin);
    EXPECT_GT(nScrolls, 1);
    clock.Advance(500);
    PumpUiEvents();
    EXPECT_EQ(0, pPane->GetTimeOrigin());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(-30, 100));
    PumpUiEvents();
}

// In the zoom lasso a click zooms the ruler in and an Alt-click out; a lasso whose mode one
// right click set to the tracks only leaves the time zoom alone, and a drawn lasso zooms the
// ruler to its times.
TEST_F(ClipsView, ZoomLassoZoomsByClickAndByArea)
{
    CMouseProject project;
    CClipsView* pPane = project.m_pPane;
    const float fZoom = project.m_pRuler->GetZoom();
    pPane->SetZoomLasso(true);
    project.Drag(QPoint(100, 15), QPoint(100, 15), Qt::NoModifier);
    EXPECT_GT(project.m_pRuler->GetZoom(), fZoom);
    pPane->SetZoomLasso(true);
    project.Drag(QPoint(100, 15), QPoint(100, 15), Qt::AltModifier);
    EXPECT_FLOAT_EQ(fZoom, project.m_pRuler->GetZoom());

    pPane->SetZoomLasso(true);
    QWidget* pWidget = project.Widget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    QTest::mouseMove(pWidget, QPoint(300, 45));
    pPane->SendMessage(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(300, 45));
    EXPECT_EQ(CClipsView::kLassoTracks, pPane->GetLassoMode());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(300, 45));
    PumpUiEvents();
    EXPECT_FLOAT_EQ(fZoom, project.m_pRuler->GetZoom());

    // Two more right clicks bring the mode round to both axes.
    pPane->SetZoomLasso(true);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    QTest::mouseMove(pWidget, QPoint(300, 45));
    for (int i = 0; i < 2; ++i)
        pPane->SendMessage(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(300, 45));
    EXPECT_EQ(CClipsView::kLassoBoth, pPane->GetLassoMode());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(300, 45));
    PumpUiEvents();
    EXPECT_GT(project.m_pRuler->GetZoom(), fZoom);
}

// Presses, moves, releases, keys, cancels and timers reach the tools in their order and stop at
// the first that takes them; a press with Alt that no tool took keeps the crop and fade tools
// out of the drag that follows.
TEST_F(ClipsView, ToolsGetTheInputInTheirOrder)
{
    struct CCase
    {
        const char* pszWhat;
        bool bTakes[4];   // scrub, envelope, crop, fade
        bool bAlt;
        const char* pszPress;
        const char* pszRelease;
        const char* pszKey;
    };
    const CCase kCases[] = {
        {"nobody takes", {false, false, false, false}, false, "Sp Ep Cp Fp ", "Er Cr Fr Sc Ec Fc Cc ", "Ek Ck Fk "},
        {"the envelope tool takes", {false, true, false, false}, false, "Sp Ep ", "Er ", "Ek Ck Fk "},
        {"the crop tool takes", {false, false, true, false}, false, "Sp Ep Cp ", "Er Cr ", "Ek Ck Fk "},
        {"alt leaves crop and fade out after the press", {false, false, false, false}, true, "Sp Ep Cp Fp ",
         "Sc Ec Fc Cc ", "Ek Ck Fk "},
    };
    for (const CCase& test : kCases) {
        SCOPED_TRACE(test.pszWhat);
        CMouseProject project;
        CClipsView* pPane = project.m_pPane;
        std::string log;
        const char names[] = {'S', 'E', 'C', 'F'};
        for (int i = 0; i < CClipsView::kToolSlotCount; ++i)
            pPane->SetTool(static_cast<CClipsView::EToolSlot>(i),
                           std::make_unique<CRecordingTool>(&log, names[i], test.bTakes[i]));
        pPane->GetTool(CClipsView::kToolScrub)->SetActive(true);
        const Qt::KeyboardModifiers modifiers = test.bAlt ? Qt::AltModifier : Qt::NoModifier;
        QTest::mousePress(project.Widget(), Qt::LeftButton, modifiers, QPoint(100, 75));
        EXPECT_EQ(test.pszPress, log);
        log.clear();
        // With Alt the lasso runs in alt mode: moves go to no tool; otherwise the active scrub
        // tool keeps every move while the transport stands. A captured release ends by
        // cancelling the tools.
        QTest::mouseMove(project.Widget(), QPoint(120, 75));
        EXPECT_EQ(test.bAlt ? "" : "Sm ", log);
        log.clear();
        QTest::mouseRelease(project.Widget(), Qt::LeftButton, modifiers, QPoint(120, 75));
        EXPECT_EQ(test.pszRelease, log);
        log.clear();
        pPane->SendMessage(WM_KEYDOWN, 'Q', 1);
        EXPECT_EQ(test.pszKey, log);
        log.clear();
        pPane->SetCapture();
        pPane->SendMessage(WM_CANCELMODE, 0, 0);
        EXPECT_EQ("Sc Ec Fc Cc ", log);
        log.clear();
        pPane->SendMessage(WM_TIMER, CClipsView::kTimerScrub, 0);
        pPane->GetTool(CClipsView::kToolEnvelope)->SetActive(true);
        pPane->SendMessage(WM_TIMER, CClipsView::kTimerTool, 0);
        EXPECT_EQ("S3 E1 ", log);
        PumpUiEvents();
    }
}

// The three mode commands: scrub and envelope exclude each other and select switches both off.
TEST_F(ClipsView, ModeCommandsSwitchScrubAndEnvelopeModes)
{
    CMouseProject project;
    CClipsView* pPane = project.m_pPane;
    std::string log;
    pPane->SetTool(CClipsView::kToolScrub, std::make_unique<CRecordingTool>(&log, 'S', false));
    pPane->SetTool(CClipsView::kToolEnvelope, std::make_unique<CRecordingTool>(&log, 'E', false));
    const auto run = [pPane](UINT nId) { pPane->SendMessage(WM_COMMAND, nId, 0); };
    run(ID_TV_SCRUB_TOOL);
    EXPECT_TRUE(pPane->IsScrubMode());
    run(ID_TV_ENVELOPE_TOOL);
    EXPECT_TRUE(pPane->IsEnvelopeMode());
    EXPECT_FALSE(pPane->IsScrubMode());
    run(ID_TV_SCRUB_TOOL);
    EXPECT_TRUE(pPane->IsScrubMode());
    EXPECT_FALSE(pPane->IsEnvelopeMode());
    run(ID_TV_SELECT_TOOL);
    EXPECT_FALSE(pPane->IsScrubMode());
    EXPECT_FALSE(pPane->IsEnvelopeMode());
    run(ID_TV_LASSO);
    EXPECT_TRUE(pPane->IsZoomLasso());
}

// Clip selection for other programs as a table, numbers out of range included.
TEST_F(ClipsView, SelectAndUnselectClipByNumbers)
{
    struct CCase
    {
        const char* pszBefore;
        bool bSelect;
        int nTrack, nClip;
        BOOL bFlag;
        BOOL bChanged;
        const char* pszAfter;
    };
    const CCase kCases[] = {
        {"", true, 1, 0, FALSE, TRUE, "C"},
        {"A", true, 1, 0, FALSE, TRUE, "AC"},
        {"A", true, 1, 0, TRUE, TRUE, "C"},
        {"C", true, 1, 0, FALSE, FALSE, "C"},
        {"A", true, 1, 1, FALSE, FALSE, "A"},
        {"A", true, 5, 0, FALSE, FALSE, "A"},
        {"A", true, -1, 0, TRUE, FALSE, "A"},
        {"AC", false, 1, 0, FALSE, TRUE, "A"},
        {"A", false, 1, 0, FALSE, FALSE, "A"},
        {"A", false, 9, 9, FALSE, FALSE, "A"},
        {"AC", false, -1, -1, TRUE, TRUE, ""},
        {"", false, -1, -1, TRUE, FALSE, ""},
    };
    for (const CCase& test : kCases) {
        CMouseProject project;
        project.Select(test.pszBefore);
        const BOOL bChanged = test.bSelect ? project.m_pPane->SelectClip(test.nTrack, test.nClip, test.bFlag)
                                           : project.m_pPane->UnselectClip(test.nTrack, test.nClip, test.bFlag);
        EXPECT_EQ(test.bChanged, bChanged) << test.pszBefore << " " << test.nTrack << "/" << test.nClip;
        EXPECT_EQ(test.pszAfter, project.Selected()) << test.pszBefore << " " << test.nTrack << "/" << test.nClip;
    }
}

// The dump of a song of tracks 0 and 2: a header and 2048 CR LF lines, only the first and the
// third listing clips; a clip without events is not listed.
TEST_F(ClipsView, DumpListsEveryTrackNumbersClipsWithEvents)
{
    CClipsProject project;
    CSeq* pSeq = project.m_doc.m_pSeq;
    for (int n = 0; n < 2048; ++n)
        if (CTrack* pTrack = pSeq->GetTrack(n))
            CTrack::Delete(pTrack);
    auto makeClip = [pSeq](int nTrack, int nStart, int nLength, bool bEvents) {
        CTrack* pTrack = pSeq->GetTrack(nTrack) ? pSeq->GetTrack(nTrack) : CTrack::Create(pSeq, nTrack, 0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(CXTime(pSeq->GetTimeServer(), nStart));
        if (bEvents) {
            EXPECT_TRUE(pStream->InsertEvent(0, TestNote(0)));
        }
        pStream->SetOffset(CXTime(pSeq->GetTimeServer(), 0));
        pStream->SetLength(CXTime(pSeq->GetTimeServer(), nLength));
        return pStream;
    };
    makeClip(0, 480, 960, true)->SetName("One");
    makeClip(2, 1920, 100, true)->SetName("Two");
    makeClip(2, 3000, 100, false)->SetName("Empty");
    CMemFile file;
    project.m_pPane->Dump(&file);
    const auto nSize = static_cast<std::size_t>(file.GetLength());
    std::string text(nSize, '\0');
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(nSize));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(std::string::npos, end);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(2049u, lines.size());
    EXPECT_EQ("Clips View Dump:", lines[0]);
    EXPECT_EQ("Track 1: One, 480, 1440; ", lines[1]);
    EXPECT_EQ("Track 2: ", lines[2]);
    EXPECT_EQ("Track 3: Two, 1920, 2020; ", lines[3]);
    EXPECT_EQ("Track 2048: ", lines[2048]);
}

namespace {

// The now-time hints the document sends.
class CNowHintLog : public CView
{
public:
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        if (lHint == CClipsView::kHintNowTime)
            ticks.push_back(static_cast<int>(reinterpret_cast<intptr_t>(pHint)));
    }
    std::vector<int> ticks;

protected:
    void OnDraw(CDC*) override {}
};

bool IsScrubSilent(CSeq* pSeq, int nTrack)
{
    return (pSeq->GetTrack(nTrack)->GetProps().GetFlags() & CTrackProps::kScrubMuted) != 0;
}

} // namespace

// Scrubbing in the pane: none while playing; only the track under the pointer is heard and
// moving to another row switches it; timer 3 sends the now time every 50 ms of the test clock;
// the release leaves the now time at the engine's position and clears every scrub flag, and so
// do a cancel and closing the pane.
TEST_F(ClipsView, ScrubToolScrubsTheTrackUnderThePointer)
{
    CTestClock clock;
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    CMouseProject project;
    CClipsView* pPane = project.m_pPane;
    CSeq* pSeq = project.m_doc.m_pSeq;
    CNowHintLog log;
    project.m_doc.AddView(&log);
    pPane->SendMessage(WM_COMMAND, ID_TV_SCRUB_TOOL, 0);
    ASSERT_TRUE(pPane->IsScrubMode());
    auto* pScrub = dynamic_cast<CScrubTool*>(pPane->GetTool(CClipsView::kToolScrub));
    ASSERT_NE(nullptr, pScrub);

    CRecordingTransport transport;
    transport.m_bPlaying = true;
    SetEditTransport(&transport);
    QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 45));
    EXPECT_FALSE(pScrub->IsScrubbing());
    EXPECT_FALSE(CAudTransport::IsScrubbing());
    QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 45));
    SetEditTransport(nullptr);

    QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 45));
    ASSERT_TRUE(pScrub->IsScrubbing());
    EXPECT_TRUE(CAudTransport::IsScrubbing());
    EXPECT_EQ(1, pScrub->GetScrubbedRow());
    EXPECT_EQ((std::vector<bool>{true, false, true}),
              (std::vector<bool>{IsScrubSilent(pSeq, 0), IsScrubSilent(pSeq, 1), IsScrubSilent(pSeq, 2)}));
    QTest::mouseMove(project.Widget(), QPoint(160, 75));
    EXPECT_EQ((std::vector<bool>{true, true, false}),
              (std::vector<bool>{IsScrubSilent(pSeq, 0), IsScrubSilent(pSeq, 1), IsScrubSilent(pSeq, 2)}));
    EXPECT_EQ(pPane->PixelToSamples(160), CAudTransport::GetPosition());

    log.ticks.clear();
    clock.Advance(49);
    EXPECT_TRUE(log.ticks.empty());
    clock.Advance(1);
    clock.Advance(50);
    const int nScrubTicks = RoundUTicksToTicks(pPane->SamplesToUTicks(pPane->PixelToSamples(160)));
    EXPECT_EQ((std::vector<int>{nScrubTicks, nScrubTicks}), log.ticks);

    QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 75));
    EXPECT_FALSE(pScrub->IsScrubbing());
    EXPECT_FALSE(CAudTransport::IsScrubbing());
    EXPECT_EQ(nScrubTicks, project.NowTicks());
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(IsScrubSilent(pSeq, n));

    QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    ASSERT_TRUE(pScrub->IsScrubbing());
    pPane->SendMessage(WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(pScrub->IsScrubbing());
    EXPECT_FALSE(CAudTransport::IsScrubbing());
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(IsScrubSilent(pSeq, n));
    QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    project.m_doc.RemoveView(&log);

    // A pane closed during a scrub ends it.
    {
        CMouseProject closing;
        closing.m_pPane->SendMessage(WM_COMMAND, ID_TV_SCRUB_TOOL, 0);
        QTest::mousePress(closing.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 45));
        ASSERT_TRUE(CAudTransport::IsScrubbing());
    }
    EXPECT_FALSE(CAudTransport::IsScrubbing());
    CAudStreamer::Get().SetDevice(nullptr);
}

// Scrubbing from the ruler hears every track the track pane shows and keeps the pointer within
// the ruler's band until the release.
TEST_F(ClipsView, ScrubbingFromTheRulerKeepsThePointerInItsBand)
{
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    CMouseProject project;
    CClipsView* pPane = project.m_pPane;
    pPane->SendMessage(WM_COMMAND, ID_TV_SCRUB_TOOL, 0);
    QWidget* pRuler = project.m_pRuler->GetSafeWidget();
    QTest::mousePress(pRuler, Qt::LeftButton, Qt::NoModifier, QPoint(120, 10));
    ASSERT_TRUE(CAudTransport::IsScrubbing());
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(IsScrubSilent(project.m_doc.m_pSeq, n));
    CRect rcRuler;
    project.m_pRuler->GetWindowRect(&rcRuler);
    CRect rcClip;
    GetClipCursor(&rcClip);
    EXPECT_EQ(rcRuler.top, rcClip.top);
    EXPECT_EQ(rcRuler.bottom, rcClip.bottom);
    EXPECT_EQ(0, rcClip.left);
    QTest::mouseMove(pRuler, QPoint(200, 10));
    EXPECT_EQ(pPane->PixelToSamples(200), CAudTransport::GetPosition());
    QTest::mouseRelease(pRuler, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_FALSE(CAudTransport::IsScrubbing());
    CRect rcFree;
    GetClipCursor(&rcFree);
    EXPECT_GT(rcFree.Height(), rcRuler.Height());

    // The mouse taken by another window (a dialog, another program) ends the scrub at once.
    QTest::mousePress(pRuler, Qt::LeftButton, Qt::NoModifier, QPoint(120, 10));
    ASSERT_TRUE(CAudTransport::IsScrubbing());
    pPane->SetCapture();
    EXPECT_FALSE(CAudTransport::IsScrubbing());
    GetClipCursor(&rcFree);
    EXPECT_GT(rcFree.Height(), rcRuler.Height());
    ReleaseCapture();
    CAudStreamer::Get().SetDevice(nullptr);
}
