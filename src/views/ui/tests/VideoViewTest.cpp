// The video view over a test video on the project's video track: pictures at the now time,
// frame stepping from the keyboard, the stretch modes, the time band, the saved view data and
// the properties sheet.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "foundation/ResString.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/audioengine/tests/TestVideo.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/VideoRendererWnd.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/DisplayModes.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ViewTestWorld.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CommonDialogScript.h"
#include "uikit/PropTime.h"
#include "views/ui/VideoPropPages.h"
#include "views/ui/VideoView.h"
#include "views/ui/resources.h"

namespace {

// In units of 100 ns: 10000000 a second divided by 25 frames. The 50 frames of the test clip thus
// last 20000000, the trim-out the properties tests expect of an untouched clip.
constexpr LONGLONG kFrameTime = 400000;   // 25 frames a second

std::string TestFile(const char* pszName)
{
    // Without the variable the clip goes to the system's temporary folder.
    const char* pszFolder = std::getenv("TONVALE_CONFIG_DIR");
    return (std::filesystem::path(pszFolder ? pszFolder : std::filesystem::temp_directory_path()) / pszName).string();
}

// Gives a test a running document whose video track already holds one clip of 50 frames at
// 320x240. A test then opens the view, moves the now time or sends input, and compares the frame
// the renderer shows with the now time of the sequence.
class VideoViewTest : public ::testing::Test, protected CViewTestWorld
{
protected:
    void SetUp() override
    {
        RegisterUiResources();
        RegisterUikitUiResources();
        RegisterViewsUiResources();
        // A failed ASSERT here leaves SetUp, and gtest then skips the test body but still runs
        // TearDown, so Stop is called even after a start that failed halfway.
        ASSERT_TRUE(Start());
        m_registry.Add(ID_VIEW_VIDEO, &GetVideoViewFactory());
        ASSERT_TRUE(SetViewFactoryRegistry(&m_registry));
        InstallVideoRenderer();
        m_path = TestFile("clip.mkv");
        ASSERT_TRUE(MakeTestVideo(m_path, 320, 240, 25, 50));
        ASSERT_EQ(S_OK, Track()->AddClip(m_path.c_str(), nullptr, TRUE));
    }
    void TearDown() override
    {
        // The flag is global and one test sets it before opening its view. Left set, it would
        // change the time mode in which the views of later tests in the same process start.
        g_bDisplayTimeSmpte = FALSE;
        Stop();
    }

    CVideoTrack* Track() const { return m_pDoc->m_pSeq->GetAudDocument()->GetVideoTrack(); }
    CVideoPlayer* Player() const { return m_pDoc->m_pSeq->GetAudDocument()->GetVideoPlayer(); }
    CTempoMap* Tempo() const { return m_pDoc->m_pSeq->GetTempoMap(); }
    CVideoView* OpenView()
    {
        // The cast yields null when no view opened or when it is of another class, so callers
        // assert the result before using it. The events are pumped first so that work the opening
        // queued is done when a test starts to look.
        auto* pView = dynamic_cast<CVideoView*>(OpenDocumentView(m_pDoc, ID_VIEW_VIDEO, TRUE));
        PumpUiEvents();
        return pView;
    }
    // The frame the renderer's picture shows.
    static int Shown(CVideoView* pView)
    {
        // Without a renderer or a picture the answer is -1, which matches no frame number, so a
        // missing picture fails the comparison instead of passing for frame 0.
        auto* pRenderer = dynamic_cast<CVideoRendererWnd*>(pView->GetVideoWindow());
        if (!pRenderer || pRenderer->GetPicture().empty())
            return -1;
        // One element from the middle of the picture's data is enough to tell the frame number.
        return TestVideoFrameOf(pRenderer->GetPicture()[pRenderer->GetPicture().size() / 2]);
    }
    // The now time moves to frame n and the views hear of it.
    void MoveNowToFrame(int nFrame)
    {
        // kFrameTime is 64 bits wide, so the product is too. Frame 7 becomes time 2800000 before
        // it is turned into ticks.
        const int nTick = Tempo()->RefTimeToTicks(nFrame * kFrameTime);
        // The sequence is moved before the views are told, so a view that asks for the now time
        // during the update finds the new one. The hint's pointer carries the tick number itself,
        // not the address of an object, and goes through intptr_t to reach pointer width.
        m_pDoc->m_pSeq->SetNowTicks(nTick);
        m_pDoc->UpdateAllViews(nullptr, kVideoHintNow, reinterpret_cast<CObject*>(static_cast<intptr_t>(nTick)));
    }
    void Key(CVideoView* pView, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(pView->GetSafeWidget(), key, modifiers);
        PumpUiEvents();
    }
    int NowFrame() const
    {
        // The division drops the remainder, so a time from 1200000 up to 1599999 counts as frame
        // 3. A now time that is not exactly on a frame's start still names the frame it lies in.
        return static_cast<int>(Tempo()->TicksToRefTime(m_pDoc->m_pSeq->GetNowTicks()) / kFrameTime);
    }

    std::string m_path;
};

}   // namespace

TEST(VideoStretch, SizesOfEachModeInTheirAreas)
{
    // The mode, the video's own size vw by vh, the area w by h it has to fit, and the expected
    // result W by H.
    struct CCase { int nMode, vw, vh, w, h, W, H; };
    // Integral takes whole multiples or whole fractions: 700x500 holds the video twice but not
    // three times, while 100x50 needs a fifth, 64x48, because a quarter would be 60 high. Aspect
    // is bound by the tighter side: at height 200 the width is 200 * 320 / 240, cut down to 266.
    // Window takes the area itself with a negative side raised to 0, and native ignores the area.
    const CCase cases[] = {
        {kStretchIntegral, 320, 240, 700, 500, 640, 480},
        {kStretchIntegral, 320, 240, 200, 200, 160, 120},
        {kStretchIntegral, 320, 240, 0, 500, 0, 0},
        {kStretchIntegral, 320, 240, 100, 50, 64, 48},
        {kStretchAspect, 320, 240, 400, 200, 266, 200},
        {kStretchAspect, 320, 240, 400, 600, 400, 300},
        {kStretchWindow, 320, 240, 400, -5, 400, 0},
        {kStretchNative, 320, 240, 10, 10, 320, 240},
    };
    for (const CCase& c : cases) {
        // No case expects -1, so a result the function forgot to write shows up as a failure.
        int W = -1;
        int H = -1;
        ASSERT_TRUE(VideoStretchSize(c.nMode, c.vw, c.vh, c.w, c.h, W, H));
        EXPECT_EQ(c.W, W) << c.nMode << " " << c.w << "x" << c.h;
        EXPECT_EQ(c.H, H) << c.nMode << " " << c.w << "x" << c.h;
    }
    int W = 0;
    int H = 0;
    // Full screen is not sized from an area, so the function reports that it has no answer.
    EXPECT_FALSE(VideoStretchSize(kStretchFullScreen, 320, 240, 700, 500, W, H));
}

TEST(VideoViewRecord, RoundTripsAndRefusesShortOrOverlongRecords)
{
    CVideoViewRecord record;
    // Filled with a value other than zero, so that placement bytes lost on the way differ from a
    // record's blank ones.
    record.placement.assign(44, 7);
    record.nTimeMode = kVideoTimeFrames;
    record.nStretch = kStretchAspect;
    record.nBackground = 1;
    record.nActivePage = 1;
    record.nFontSize = 42;
    record.crFont = 0x00FF00;
    record.strFace = "Arial";
    const std::vector<BYTE> bytes = record.ToBytes();
    // The fixed part takes 80 bytes, and the face name follows with its closing zero: five letters
    // and one make 6, the length stored at byte 76.
    ASSERT_EQ(80u + 6u, bytes.size());
    EXPECT_EQ(6, bytes[76]);
    CVideoViewRecord back;
    ASSERT_TRUE(back.FromBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
    // Comparing the bytes written again covers the stored fields in one go, without comparing the
    // members one by one.
    EXPECT_EQ(record.ToBytes(), back.ToBytes());
    // One byte less than the fixed part, so the record is refused before a face name comes into
    // it.
    EXPECT_FALSE(back.FromBytes(bytes.data(), 79));
    EXPECT_FALSE(back.FromBytes(bytes.data(), 85));   // the face's length runs past the record
}

TEST_F(VideoViewTest, ShowsTheFrameOfTheNowTimeAndStepsWithTheKeys)
{
    CVideoView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(pView, FindVideoView(m_pDoc));
    ASSERT_TRUE(pView->IsAttached());
    // The first frame, one in between and the last of the 50.
    for (const int nFrame : {0, 7, 49}) {
        MoveNowToFrame(nFrame);
        EXPECT_EQ(nFrame, Shown(pView));
    }
    MoveNowToFrame(0);
    // The plain arrow moves one frame. With Ctrl, and with the brackets below, the step is five: 3
    // to 8, on to 13, and two steps back to 3. Picture and now time are both checked because a key
    // has to move the two together.
    for (int i = 0; i < 3; ++i)
        Key(pView, Qt::Key_Right);
    EXPECT_EQ(3, Shown(pView));
    EXPECT_EQ(3, NowFrame());
    Key(pView, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(8, Shown(pView));
    EXPECT_EQ(8, NowFrame());
    QTest::keyClicks(pView->GetSafeWidget(), "]");
    PumpUiEvents();
    EXPECT_EQ(13, Shown(pView));
    QTest::keyClicks(pView->GetSafeWidget(), "[[");
    PumpUiEvents();
    EXPECT_EQ(3, Shown(pView));
    // A step back from the very start has nowhere to go: the now time stays at tick 0 instead of
    // becoming negative.
    MoveNowToFrame(0);
    Key(pView, Qt::Key_Left);
    EXPECT_EQ(0, Shown(pView));
    EXPECT_EQ(0, m_pDoc->m_pSeq->GetNowTicks());
}

TEST_F(VideoViewTest, StretchModesSizeTheRendererAndFullScreenEndsWithEscape)
{
    CVideoView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    long nWidth = 0;
    long nHeight = 0;
    // Before a stretch command is given, the renderer has the size of the video itself.
    pView->GetVideoWindow()->get_Width(&nWidth);
    pView->GetVideoWindow()->get_Height(&nHeight);
    EXPECT_EQ(320, nWidth);
    EXPECT_EQ(240, nHeight);
    // Chosen before full screen so that Escape has a known mode to go back to, which is checked at
    // the end.
    ASSERT_TRUE(pView->RunCommand(ID_VIDEO_STRETCH_INTEGRAL));
    EXPECT_EQ(kStretchIntegral, pView->GetStretchMode());
    ASSERT_TRUE(pView->RunCommand(ID_VIDEO_FULL_SCREEN));
    EXPECT_EQ(kStretchFullScreen, pView->GetStretchMode());
    auto* pRenderer = dynamic_cast<CVideoRendererWnd*>(pView->GetVideoWindow());
    ASSERT_NE(nullptr, pRenderer);
    EXPECT_TRUE(pRenderer->IsFullScreen());
    // Starts as TRUE, so the FALSE expected below must come from the view, which turns the
    // properties command off during full screen.
    BOOL bEnabled = TRUE;
    BOOL bChecked = FALSE;
    pView->GetCommandState(ID_VIDEO_PROPERTIES, bEnabled, bChecked);
    EXPECT_FALSE(bEnabled);
    // Sent straight to the view and handled before the call returns, so no events need pumping
    // before the checks.
    pView->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(kStretchIntegral, pView->GetStretchMode());
    EXPECT_FALSE(pRenderer->IsFullScreen());
}

TEST_F(VideoViewTest, TheTimeBandStartsAsTheProgramShowsTimesAndClicksCycleIt)
{
    // Must be set before the view opens, since the view takes its first time mode from it.
    g_bDisplayTimeSmpte = TRUE;
    CVideoView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(kVideoTimeSmpte, pView->GetTimeMode());
    const int nBand = pView->GetBandHeight();
    ASSERT_GT(nBand, 0);
    // Three pixels below the band, on the picture: such a click must leave the mode as it is.
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, nBand + 3));
    EXPECT_EQ(kVideoTimeSmpte, pView->GetTimeMode());
    // Starting from SMPTE, three clicks go through frames and measures and come back to SMPTE,
    // which shows that the cycle closes and leaves out the mode without a band.
    for (const int nMode : {kVideoTimeFrames, kVideoTimeMbt, kVideoTimeSmpte}) {
        pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
        EXPECT_EQ(nMode, pView->GetTimeMode());
    }
    CRect frameBefore;
    pView->GetMDIChildFrame()->GetWindowRect(&frameBefore);
    ASSERT_TRUE(pView->RunCommand(ID_VIDEO_TIME_NONE));
    EXPECT_EQ(0, pView->GetBandHeight());
    CRect frameAfter;
    pView->GetMDIChildFrame()->GetWindowRect(&frameAfter);
    // The frame gives up exactly the height of the band that went away, so the picture neither
    // grows nor gets an empty strip.
    EXPECT_EQ(frameBefore.Height() - nBand, frameAfter.Height());
}

TEST_F(VideoViewTest, TheContextMenusCommandsRunWhenSentToTheViewOrAlongItsFramesRoute)
{
    CVideoView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    // The same kind of command takes two ways: here directly to the view, below to its parent
    // frame, which has to pass it on to the view.
    pView->SendMessage(WM_COMMAND, ID_VIDEO_BACK_WHITE, 0);
    EXPECT_EQ(1, pView->GetBackground());
    pView->GetParentFrame()->SendMessage(WM_COMMAND, ID_VIDEO_TIME_FRAMES, 0);
    EXPECT_EQ(kVideoTimeFrames, pView->GetTimeMode());
}

TEST_F(VideoViewTest, ViewDataRoundTripsThroughTheView)
{
    CVideoView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    pView->RunCommand(ID_VIDEO_TIME_FRAMES);
    pView->RunCommand(ID_VIDEO_STRETCH_ASPECT);
    pView->RunCommand(ID_VIDEO_BACK_WHITE);
    CMemFile file;
    ASSERT_TRUE(pView->SaveViewData(&file));
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Saving leaves the position at the end of the file, and a read from there would get nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_EQ(80u + 6u, bytes.size());   // "Arial" and its zero
    // Stored low byte first: 64 and 1 give 64 + 256 = 320, the width of the test video.
    EXPECT_EQ(320, bytes[60] | (bytes[61] << 8));

    CloseAll();
    CVideoView* pAgain = OpenView();
    ASSERT_NE(nullptr, pAgain);
    // These three differ from the saved choices, so a load that changed nothing would fail the
    // checks below.
    pAgain->RunCommand(ID_VIDEO_TIME_MBT);
    pAgain->RunCommand(ID_VIDEO_STRETCH_NATIVE);
    pAgain->RunCommand(ID_VIDEO_BACK_BLACK);
    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_TRUE(pAgain->LoadViewData(&in, GUID_NULL, static_cast<DWORD>(bytes.size()), FALSE));
    EXPECT_EQ(kVideoTimeFrames, pAgain->GetTimeMode());
    EXPECT_EQ(kStretchAspect, pAgain->GetStretchMode());
    EXPECT_EQ(1, pAgain->GetBackground());
    // One byte short of the fixed part of 80, so the load has to fail.
    CMemFile shortFile(bytes.data(), 79);
    EXPECT_FALSE(pAgain->LoadViewData(&shortFile, GUID_NULL, 79, FALSE));
}

TEST_F(VideoViewTest, TheViewReopensFromTheProjectsWindowRecords)
{
    CVideoView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    pView->RunCommand(ID_VIDEO_TIME_FRAMES);
    CMemFile file;
    ASSERT_TRUE(WriteWindowRecords(m_pDoc, &file));
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    CloseAll();
    // With the old view shown to be gone, the one found later can only have come from the window
    // records.
    ASSERT_EQ(nullptr, FindVideoView(m_pDoc));
    ASSERT_TRUE(ReadRecord(bytes));
    PumpUiEvents();
    CVideoView* pReopened = FindVideoView(m_pDoc);
    ASSERT_NE(nullptr, pReopened);
    EXPECT_EQ(kVideoTimeFrames, pReopened->GetTimeMode());
    // The time mode alone would not show that the reopened view is joined to the video again.
    EXPECT_TRUE(pReopened->IsAttached());
}

TEST_F(VideoViewTest, TheChosenFontSizesTheBand)
{
    CVideoView* pView = OpenView();
    ASSERT_NE(nullptr, pView);
    const int nBand = pView->GetBandHeight();
    // Answers the font dialog in place of a user, so it has to exist before the command runs. The
    // count of titles shows that exactly one dialog was opened.
    CCommonDialogScript script;
    // 60 points, twice the size a view starts with.
    script.AddFontAnswer({IDOK, "DejaVu Sans", 60, RGB(0, 255, 0)});
    ASSERT_TRUE(pView->RunCommand(ID_VIDEO_FONT));
    EXPECT_EQ(1u, script.GetTitles().size());
    // The font doubles, but the band's height need not double exactly, so growth by more than half
    // is enough.
    EXPECT_GT(pView->GetBandHeight(), nBand * 3 / 2);
    CMemFile file;
    ASSERT_TRUE(pView->SaveViewData(&file));
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // Eleven characters of the face name and its zero follow the 80 fixed bytes. That zero also
    // lets the text be compared in place from byte 80.
    ASSERT_EQ(80u + 12u, bytes.size());
    EXPECT_EQ(60, bytes[68]);
    // A COLORREF keeps red in its lowest byte, so pure green is stored as 0, 255, 0 from byte 72.
    EXPECT_EQ(RGB(0, 255, 0), static_cast<COLORREF>(bytes[72] | (bytes[73] << 8) | (bytes[74] << 16)));
    EXPECT_STREQ("DejaVu Sans", reinterpret_cast<const char*>(bytes.data() + 80));
}

TEST(VideoLength, HundredthsAlwaysShowTwoDigits)
{
    // 30500000 is 3 seconds with 500000 left over, which is 5 hundredths. Without the leading zero
    // it would read 3.5, a different length.
    EXPECT_STREQ("61 Фреймы (3.05 Секунды)",
                 FormatVideoLength("%ld Фреймы (%ld.%02d Секунды)", 61, 30500000).c_str());
    EXPECT_STREQ("50 Фреймы (2.00 Секунды)",
                 FormatVideoLength("%ld Фреймы (%ld.%02d Секунды)", 50, 20000000).c_str());
}

namespace {

// The properties sheet over the view's active clip, driven by steps inside its loop.
class VideoPropertiesTest : public VideoViewTest
{
protected:
    void SetUp() override
    {
        // The base class puts the clip on the track first, so the view opens over a track that
        // already has its clip.
        VideoViewTest::SetUp();
        m_pView = OpenView();
        ASSERT_NE(nullptr, m_pView);
    }
    static CPropertySheet* Sheet()
    {
        // The sheet is made inside EditVideoProperties, so a step has no pointer to it and climbs
        // from the window with the focus through its parents. The result is null while the focus
        // lies outside a sheet.
        for (CWnd* pWnd = CWnd::GetFocus(); pWnd; pWnd = pWnd->GetParent()) {
            if (auto* pSheet = dynamic_cast<CPropertySheet*>(pWnd))
                return pSheet;
        }
        return nullptr;
    }
    CString Frames(int nFrames) const
    {
        CString text;
        // Formatting through the property classes gives the text in the notation of this sequence,
        // so tests can state plain numbers and still type what a user would see.
        CPropFrames(nFrames, 0, INT_MAX).Format(text, m_pDoc->m_pSeq);
        return text;
    }
    CString Ticks(int nTicks) const
    {
        CString text;
        CPropTime(nTicks, 0, INT_MAX).Format(text, m_pDoc->m_pSeq);
        return text;
    }
    // A step that types into the settings page and presses OK.
    std::function<void()> TypeAndOk(int nStartTicks, int nTrimIn, int nTrimOut)
    {
        // The numbers are captured by value because the step runs later, inside the sheet's loop,
        // when this function has long returned.
        return [=, this] {
            CPropertySheet* pSheet = Sheet();
            ASSERT_NE(nullptr, pSheet);
            CPropertyPage* pPage = pSheet->GetPage(0);
            pPage->SetDlgItemText(IDC_VIDEO_START, Ticks(nStartTicks));
            pPage->SetDlgItemText(IDC_VIDEO_TRIM_IN, Frames(nTrimIn));
            pPage->SetDlgItemText(IDC_VIDEO_TRIM_OUT, Frames(nTrimOut));
            // The same message a click on the OK button sends, so the sheet goes through its
            // normal checks and may refuse the values.
            pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
    }
    static std::function<void()> PressCancel()
    {
        // Ends a sheet that is still open. A test whose last values are refused, or which only
        // reads the pages, needs this step to leave the sheet's loop.
        return [] {
            CPropertySheet* pSheet = Sheet();
            ASSERT_NE(nullptr, pSheet);
            pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
    }
    CVideoClip* Clip() const { return Track()->GetClip(0); }
    // Converted by the tempo map rather than by kFrameTime, in the same frame units the trim
    // fields are typed in.
    int FullFrames() const { return Tempo()->RefTimeToFrames(Clip()->GetDuration(TRUE)); }
    void ExpectClip(LONGLONG nPosition, LONGLONG nIn, LONGLONG nOut) const
    {
        LONGLONG nTrimIn = 0;
        LONGLONG nTrimOut = 0;
        Clip()->GetTrim(nTrimIn, nTrimOut);
        EXPECT_EQ(nPosition, Clip()->GetPosition());
        EXPECT_EQ(nIn, nTrimIn);
        EXPECT_EQ(nOut, nTrimOut);
    }

    CVideoView* m_pView = nullptr;
};

}   // namespace

TEST_F(VideoPropertiesTest, EqualTrimsAreRefusedAndTheSheetOpensAgain)
{
    // Takes the place of the warning box and answers it with OK, so the refused values do not stop
    // the test.
    CMessageBoxScript boxes({IDOK});
    // Trim-in and trim-out are both 10, so the first OK brings the warning and the sheet opens
    // again. The second step cancels that sheet, hence the FALSE and the untouched clip.
    RunStepsInLoop({TypeAndOk(0, 10, 10), PressCancel()});
    EXPECT_FALSE(m_pView->EditVideoProperties());
    const auto calls = boxes.GetCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(IDS_VIDEO_TRIM_ORDER, calls[0].nIDPrompt);
    EXPECT_STREQ("Trim-in must be less than Trim-out to be valid", LoadResString(nullptr, calls[0].nIDPrompt));
    ExpectClip(0, 0, 20000000);
}

TEST_F(VideoPropertiesTest, UnchangedValuesLeaveTheEngineAlone)
{
    // Exactly what the clip has already. OK then counts as no change: the result is FALSE and the
    // document stays unmodified.
    RunStepsInLoop({TypeAndOk(0, 0, FullFrames())});
    EXPECT_FALSE(m_pView->EditVideoProperties());
    ExpectClip(0, 0, 20000000);
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(VideoPropertiesTest, ATrimOutAtTheFullLengthSetsTheExactDuration)
{
    // Cut to one second first, so that typing the full length is a real change.
    ASSERT_EQ(S_OK, Clip()->SetTrim(0, 10000000));
    const int nStart = Tempo()->RefTimeToTicks(10000000);
    RunStepsInLoop({TypeAndOk(nStart, 3, FullFrames())});
    EXPECT_TRUE(m_pView->EditVideoProperties());
    // The start was typed in ticks, so the expected position is the ticks turned back into time,
    // which may differ a little from 10000000. The trim-out must be the clip's duration itself,
    // not a frame count converted back and rounded.
    ExpectClip(Tempo()->TicksToRefTime(nStart), Tempo()->FramesToRefTime(3), Clip()->GetDuration(TRUE));
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_TRUE(m_pView->IsAttached());
}

TEST_F(VideoPropertiesTest, TheInformationPageShowsTheClipsData)
{
    CString strLength;
    CString strSize;
    CString strFps;
    // The page is turned in one step and read in the next, while its controls still exist.
    // Capturing by reference works because the steps run inside EditVideoProperties, during which
    // these strings are alive.
    RunStepsInLoop({[&] {
                        CPropertySheet* pSheet = Sheet();
                        ASSERT_NE(nullptr, pSheet);
                        pSheet->SetActivePage(1);
                    },
                    [&] {
                        CPropertySheet* pSheet = Sheet();
                        ASSERT_NE(nullptr, pSheet);
                        CPropertyPage* pInfo = pSheet->GetPage(1);
                        strLength = ItemText(pInfo, IDC_VIDEO_LENGTH);
                        strSize = ItemText(pInfo, IDC_VIDEO_NATIVE_SIZE);
                        strFps = ItemText(pInfo, IDC_VIDEO_FPS);
                    },
                    PressCancel()});
    EXPECT_FALSE(m_pView->EditVideoProperties());
    EXPECT_STREQ("50 Фреймы (2.00 Секунды)", strLength.c_str());
    EXPECT_STREQ("320x240", strSize.c_str());
    EXPECT_STREQ("25.000", strFps.c_str());
    // The view remembers the page that was last shown even though the sheet was cancelled.
    EXPECT_EQ(1, m_pView->GetActivePage());
}

TEST_F(VideoPropertiesTest, TheLengthLineOfAThreeSecondClipShowsItsHundredths)
{
    // 61 frames at 20 a second: 3.05 seconds.
    const std::string path = TestFile("three.mkv");
    ASSERT_TRUE(MakeTestVideo(path, 160, 120, 20, 61));
    // The first clip has to go, because the new one must become clip 0, the one the helpers look
    // at.
    ASSERT_EQ(S_OK, Track()->RemoveClip(0));
    ASSERT_EQ(S_OK, Track()->AddClip(path.c_str(), nullptr, TRUE));
    CString strLength;
    RunStepsInLoop({[] { Sheet()->SetActivePage(1); },
                    [&] { strLength = ItemText(Sheet()->GetPage(1), IDC_VIDEO_LENGTH); }, PressCancel()});
    EXPECT_FALSE(m_pView->EditVideoProperties());
    EXPECT_STREQ("61 Фреймы (3.05 Секунды)", strLength.c_str());
}

TEST_F(VideoPropertiesTest, AClipTheEngineRefusesGoesBackUnmodified)
{
    // The file is gone when the engine opens the changed clip again.
    const int nStart = Tempo()->RefTimeToTicks(10000000);
    // The file is removed before OK is pressed. The call still returns TRUE, so the result alone
    // does not tell that the change held; the old position and trims and the unmodified document
    // show that it was taken back.
    RunStepsInLoop({[this] { std::filesystem::remove(m_path); }, TypeAndOk(nStart, 2, 20)});
    EXPECT_TRUE(m_pView->EditVideoProperties());
    ExpectClip(0, 0, 20000000);
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(VideoPropertiesTest, TrimsTheClipCannotTakeMoveItBack)
{
    // The file became shorter (20 frames) while the sheet was open.
    const int nStart = Tempo()->RefTimeToTicks(10000000);
    // FullFrames is worked out while this list is built, before a step has run, so the trim-out
    // still comes from the 50-frame video. By the time it is typed, the clip has been opened again
    // with 20 frames and cannot take it.
    RunStepsInLoop({[this] {
                        ASSERT_TRUE(MakeTestVideo(m_path, 320, 240, 25, 20));
                        ASSERT_EQ(S_OK, Clip()->OpenVideo());
                    },
                    TypeAndOk(nStart, 2, FullFrames() - 1)});
    // Unlike the case of the missing file, refused trims make the call return FALSE. The start,
    // which was typed as one second, must be back at 0 as well.
    EXPECT_FALSE(m_pView->EditVideoProperties());
    EXPECT_EQ(0, Clip()->GetPosition());
    EXPECT_FALSE(m_pDoc->IsModified());
}
