#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "editing/TrkEvtSelection.h"
#include "model/Clip.h"
#include "model/MeterMap.h"
#include "model/StreamLoopRemix.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "trackview/ui/ClipsPainter.h"
#include "trackview/ui/tests/ClipsProject.h"
#include "uikit/ui/BaseApp.h"

using namespace clips_test;

namespace {

constexpr int kWindowBackgroundEntry = 0;
constexpr int kWindowTextEntry = 1;
constexpr int kAudioClipEntry = 17;
constexpr int kMarkersEntry = 18;
constexpr COLORREF kPaintBlack = RGB(0, 0, 0);
constexpr COLORREF kPaintWhite = RGB(255, 255, 255);

// With the system's colours, as the program resolves them: the window background is white.
class ClipsPaint : public ClipsView
{
protected:
    void SetUp() override
    {
        SetSystemColorSource(&GetSysColor);
        ClipsView::SetUp();
    }
    void TearDown() override
    {
        ClipsView::TearDown();
        SetSystemColorSource(nullptr);
    }
};

CEvent NoteEvent(int nTicks, int nKey, int nDuration)
{
    CEvent note;
    note.SetKind(CEvent::Note, nTicks);
    note.SetKey(nKey);
    note.SetDuration(nDuration);
    return note;
}

CEvent ChannelEvent(int nKind, int nTicks, int a, int b)
{
    CEvent event;
    event.SetKind(nKind, nTicks);
    event.InitChannelEvent(nKind, a, b);
    event.SetTimeFromTickValue(nTicks);
    return event;
}

CEvent ValueEvent(int nKind, int nTicks, int nValue)
{
    CEvent event;
    event.SetKind(nKind, nTicks);
    event.InitValueEvent(nKind, nValue);
    event.SetTimeFromTickValue(nTicks);
    return event;
}

// A clips project with a song made in the test: MIDI and audio clips on tracks shown in rows
// 0, 1 and 2 (tracks of the same numbers).
class CPaintProject : public CClipsProject
{
public:
    using CClipsProject::CClipsProject;

    CSeq* Seq() { return m_doc.m_pSeq; }
    CTrack* Track(int nNumber, int nPort = 0)
    {
        CTrack* pTrack = Seq()->GetTrack(nNumber);
        return pTrack ? pTrack : CTrack::Create(Seq(), nNumber, nPort);
    }
    CXTime Ticks(int nTicks) { return CXTime(Seq()->GetTimeServer(), nTicks); }
    // A clip of track nTrack from nStart ticks, nLength ticks long, holding the events (times
    // in ticks from the clip's start).
    CStream* Clip(int nTrack, int nStart, int nLength, std::initializer_list<CEvent> events, int nPort = 0)
    {
        CStream* pStream = CStream::Create(Track(nTrack, nPort), 0, TRUE);
        IClip* pClip = nullptr;
        EXPECT_EQ(S_OK, CreateClip(&pClip));
        pStream->SetClip(pClip);
        pClip->Release();
        pStream->SetStart(Ticks(nStart));
        for (const CEvent& event : events)
            EXPECT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
        pStream->SetOffset(Ticks(0));
        pStream->SetLength(Ticks(nLength));
        return pStream;
    }
    // An audio clip on an audio track from nStart ticks, nLength ticks long, holding one
    // audio event of the frames (interleaved for two channels) at the clip's start.
    CStream* AudioClip(int nTrack, int nStart, int nLength, std::vector<float> frames, int nChannels = 1)
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = nChannels;
        pSource->nSampleRate = 44100;
        pSource->samples = std::move(frames);
        const LONGLONG nFrames = pSource->GetFrameCount();
        std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pAudio(CAudEvent::Create(), &CAudEvent::Destroy);
        pAudio->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, nChannels});
        CEvent audio;
        audio.InitAudio(pAudio.get());
        audio.SetTimeFromTickValue(0);
        return Clip(nTrack, nStart, nLength, {audio}, -1);
    }
    CTrkEvtSelection* Selection() { return dynamic_cast<CTrkEvtSelection*>(m_doc.GetCommandSelection()); }
    void SelectRange(int nFrom, int nThru)
    {
        Selection()->SetRange(Ticks(nFrom), Ticks(nThru), FALSE);
    }
    void Repaint()
    {
        m_pPane->Invalidate(FALSE);
        m_pPane->UpdateWindow();
    }
    CRect ClipRect(CStream* pStream)
    {
        return CRect(m_pPane->GetClipRect(m_pPane->TrackNumberToRow(pStream->GetTrack()->GetNumber()), pStream));
    }
    int X(int nTicks) { return m_pPane->PixelOf(CXTime::TicksToUTicks(nTicks)); }
    // The rows of a column from y0 up to y1 (not included) that have the colour.
    std::vector<int> RowsOf(int x, int y0, int y1, COLORREF cr)
    {
        std::vector<int> rows;
        for (int y = y0; y < y1; ++y)
            if (Pixel(x, y) == cr)
                rows.push_back(y);
        return rows;
    }
};

COLORREF Washed(COLORREF cr)
{
    const auto mix = [](int c) { return static_cast<BYTE>((c * (255 - 30) + 127) / 255); };
    return RGB(mix(GetRValue(cr)), mix(GetGValue(cr)), mix(GetBValue(cr)));
}

} // namespace

// A MIDI clip takes its track's colour when it has none of its own, with its events in window
// text; wholly selected, it is inverted (window text behind the events in the clip's colour)
// inside a white frame.
TEST_F(ClipsPaint, ClipColoursFollowTheTrackAndTheSelection)
{
    CPaintProject project;
    CStream* pClip = project.Clip(1, 3840, 3840, {NoteEvent(960, 60, 1920)});
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    ASSERT_GT(rc.Width(), 40);
    const int xNote = project.X(3840 + 1920);
    const int yNote = rc.bottom - 2 - 60 * (rc.Height() - 4 + 1) / 128;
    EXPECT_EQ(GetTrackColor(1), project.Pixel(rc.right - 4, rc.top + 3));
    EXPECT_EQ(GetAppColor(kWindowTextEntry), project.Pixel(xNote, yNote));
    EXPECT_EQ(kPaintBlack, project.Pixel(rc.left, rc.top + 5));

    CTrkEvtSelection* pSelection = project.Selection();
    pSelection->SelectTrack(1, TRUE);
    ASSERT_TRUE(pSelection->SelectWholeStream(pClip));
    project.SelectRange(3840, 7680);
    ASSERT_TRUE(pSelection->IsStreamInRange(pClip, TRUE));
    project.Repaint();
    EXPECT_EQ(GetAppColor(kWindowTextEntry), project.Pixel(rc.right - 4, rc.top + 3));
    EXPECT_EQ(GetTrackColor(1), project.Pixel(xNote, yNote));
    EXPECT_EQ(kPaintWhite, project.Pixel(rc.left, rc.top + 5));
    EXPECT_EQ(kPaintWhite, project.Pixel(rc.right - 1, rc.top + 5));
}

// The dotted centre line between clips: 2 x 2 dots in the markers colour at measure middles,
// starting on even song pixels; inside the selection on a selected track 1 pixel wide and
// black. None within 192 ticks of a clip.
TEST_F(ClipsPaint, CentreDotsStandAtMeasureMiddles)
{
    CPaintProject project;
    project.Clip(0, 960, 960, {NoteEvent(0, 60, 10)});
    project.Clip(0, 4 * 3840, 960, {NoteEvent(0, 60, 10)});
    project.Repaint();
    const CRect rcRow(project.m_pPane->GetRowRect(0));
    const int yMiddle = (rcRow.top + rcRow.bottom) / 2;
    const COLORREF crBack = GetAppColor(kBackgroundEntry);
    for (int nMeasure = 1; nMeasure < 4; ++nMeasure) {
        SCOPED_TRACE(nMeasure);
        const LONGLONG nMiddle = CXTime::TicksToUTicks(nMeasure * 3840 + 1920);
        int x = project.m_pPane->PixelOf(nMiddle);
        if (project.m_pRuler->TimeToPixel64(nMiddle) & 1)
            ++x;
        EXPECT_EQ((std::vector<int>{yMiddle - 1, yMiddle}), project.RowsOf(x, rcRow.top, rcRow.bottom,
                                                                           GetAppColor(kMarkersEntry)));
        EXPECT_EQ(GetAppColor(kMarkersEntry), project.Pixel(x + 1, yMiddle));
        EXPECT_EQ(crBack, project.Pixel(x + 2, yMiddle));
        EXPECT_EQ(crBack, project.Pixel(x - 1, yMiddle));
    }
    // Measure 1's middle lies inside the first clip's span: no dot before the first clip.
    EXPECT_TRUE(project.RowsOf(project.X(1920 + 960 + 10), rcRow.top, rcRow.bottom, GetAppColor(kMarkersEntry))
                    .empty());

    project.Selection()->SelectTrack(0, TRUE);
    project.SelectRange(3840, 2 * 3840 + 100);
    project.Repaint();
    int x = project.X(3840 + 1920);
    if (project.m_pRuler->TimeToPixel64(CXTime::TicksToUTicks(3840 + 1920)) & 1)
        ++x;
    EXPECT_EQ(kPaintBlack, project.Pixel(x, yMiddle));
    EXPECT_EQ(kPaintBlack, project.Pixel(x, yMiddle - 1));
    EXPECT_NE(GetAppColor(kMarkersEntry), project.Pixel(x + 1, yMiddle));
}

// A clip sharing its events with another clip of the song is marked: a dotted frame and a
// corner triangle of 4, 3, 2 and 1 pixels in the inverse of its background.
TEST_F(ClipsPaint, LinkedClipsCarryTheCornerTriangle)
{
    CPaintProject project;
    CStream* pClip = project.Clip(0, 3840, 3840, {NoteEvent(0, 10, 10)});
    CStream* pPlain = project.Clip(2, 3840, 3840, {NoteEvent(0, 10, 10)});
    ASSERT_NE(nullptr, pClip->Duplicate(project.Track(1), CStream::kDupLinked, nullptr));
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    const COLORREF crMark = GetTrackColor(0) ^ 0xFFFFFF;
    for (int nLine = 0; nLine < 4; ++nLine) {
        SCOPED_TRACE(nLine);
        for (int x = rc.left + 2; x < rc.left + 7; ++x)
            EXPECT_EQ(x < rc.left + 6 - nLine, project.Pixel(x, rc.top + 2 + nLine) == crMark) << x;
    }
    const CRect rcPlain = project.ClipRect(pPlain);
    EXPECT_EQ(GetTrackColor(2), project.Pixel(rcPlain.left + 2, rcPlain.top + 2));
}

// A clip that follows the project tempo shows its transposition after its name.
TEST_F(ClipsPaint, StretchedClipsAreLabelledWithTheirTransposition)
{
    CPaintProject project;
    CStream* pClip = project.AudioClip(0, 3840, 3840, std::vector<float>(4410, 0.0f));
    pClip->SetName("Loop");
    EXPECT_STREQ("Loop", ClipLabel(pClip));
    CStreamLoopRemix* pRemix = pClip->EnsureLoopRemix();
    pRemix->m_bStretched = TRUE;
    EXPECT_STREQ("Loop", ClipLabel(pClip));
    pRemix->m_dPitchRatio = std::pow(2.0, 3.0 / 12.0);
    EXPECT_STREQ("Loop (+3)", ClipLabel(pClip));
    pRemix->m_dPitchRatio = std::pow(2.0, -5.0 / 12.0);
    EXPECT_STREQ("Loop (-5)", ClipLabel(pClip));
    pRemix->m_bStretched = FALSE;
    EXPECT_STREQ("Loop", ClipLabel(pClip));

    // The name lies over the contents, in their colour, right of the clip's left edge.
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    int nInk = 0;
    for (int x = rc.left + 5; x < rc.left + 40; ++x)
        for (int y = rc.top + 2; y < rc.top + 2 + g_nFontLineHeight && y < rc.bottom - 1; ++y)
            nInk += project.Pixel(x, y) == GetTrackColor(0);
    EXPECT_GT(nInk, 10);
}

// Looping clips have notches in the background colour at every loop length; a cropped clip
// shows the left crop mark.
TEST_F(ClipsPaint, LoopNotchesAndCropMarks)
{
    CPaintProject project;
    CStream* pLoop = project.Clip(0, 1920, 4 * 1920, {NoteEvent(0, 10, 10)});
    CStreamLoopRemix* pRemix = pLoop->EnsureLoopRemix();
    pRemix->m_bLoop = TRUE;
    pRemix->m_bStretched = TRUE;
    pRemix->m_nBeats = 2;   // a loop of 1920 ticks
    CStream* pCropped = project.Clip(1, 1920, 3840, {NoteEvent(0, 10, 10)});
    pCropped->SetOffset(project.Ticks(960));
    pCropped->SetLength(project.Ticks(2880));
    CStream* pWhole = project.Clip(2, 1920, 3840, {NoteEvent(0, 10, 10)});
    project.Repaint();
    const COLORREF crBack = GetAppColor(kBackgroundEntry);
    const CRect rcLoop = project.ClipRect(pLoop);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int x = project.X(1920 + i * 1920);
        EXPECT_EQ(crBack, project.Pixel(x, rcLoop.top + 1));
        EXPECT_EQ(crBack, project.Pixel(x, rcLoop.bottom - 2));
        EXPECT_EQ(GetTrackColor(0), project.Pixel(x, rcLoop.top + 8));
        EXPECT_EQ(GetTrackColor(0), project.Pixel(x + 6, rcLoop.top + 1));
    }
    const CRect rcCropped = project.ClipRect(pCropped);
    EXPECT_EQ(project.X(2880), rcCropped.left);
    EXPECT_EQ(crBack, project.Pixel(rcCropped.left + 1, rcCropped.bottom - 2));
    const CRect rcWhole = project.ClipRect(pWhole);
    EXPECT_EQ(GetTrackColor(2), project.Pixel(rcWhole.left + 1, rcWhole.bottom - 2));
}

// Under a fade's wash the clip is darker by the alpha-30 blend of black; the fade line runs
// across it.
TEST_F(ClipsPaint, FadesAreWashedAndLined)
{
    CPaintProject project;
    CStream* pClip = project.AudioClip(0, 3840, 7680, std::vector<float>(176400, 0.0f));
    ASSERT_EQ(S_OK, ClipPtr{pClip->GetClip()}->SetFades(88200, 0));
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    const COLORREF crBody = GetAppColor(kAudioClipEntry);
    EXPECT_EQ(crBody, project.Pixel(rc.right - 10, rc.top + 3));
    const int xFadeEnd = project.m_pPane->SamplesToPixel(project.Ticks(3840).GetSamples(nullptr, 0) + 88200);
    ASSERT_GT(xFadeEnd - rc.left, 20);
    // Above the fade line near its end, below it near its start.
    EXPECT_EQ(Washed(crBody), project.Pixel(rc.left + 6, rc.top + 3));
    EXPECT_EQ(Washed(crBody), project.Pixel(xFadeEnd - 3, rc.bottom - 4));
    EXPECT_EQ(crBody, project.Pixel(xFadeEnd + 3, rc.top + 3));
    int nLine = 0;
    for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
        nLine += project.Pixel((rc.left + xFadeEnd) / 2, y) == GetAppColor(kWindowTextEntry);
    EXPECT_GE(nLine, 1);
}

// Two overlapping audio clips, the first fading out and the second in, show both contents
// and both fade lines in the overlap.
TEST_F(ClipsPaint, CrossfadeShowsBothClips)
{
    CPaintProject project;
    // The first clip is loud in its second half, which the second clip overlaps; the second
    // is silent.
    std::vector<float> loud(176400, 0.0f);
    for (std::size_t i = 88200; i < loud.size(); ++i)
        loud[i] = (i / 50) % 2 ? 0.9f : -0.9f;
    CStream* pFirst = project.AudioClip(0, 3840, 7680, loud);
    CStream* pSecond = project.AudioClip(0, 7680, 7680, std::vector<float>(176400, 0.0f));
    ASSERT_EQ(S_OK, ClipPtr{pFirst->GetClip()}->SetFades(0, 88200));
    ASSERT_EQ(S_OK, ClipPtr{pSecond->GetClip()}->SetFades(88200, 0));
    project.Repaint();
    const CRect rcFirst = project.ClipRect(pFirst);
    const CRect rcSecond = project.ClipRect(pSecond);
    ASSERT_GT(rcFirst.right - rcSecond.left, 40);
    const int x = rcSecond.left + (rcFirst.right - rcSecond.left) / 4;
    // The overlap lies under both washes.
    const COLORREF crWave = Washed(Washed(GetTrackColor(0)));
    const COLORREF crLine = GetAppColor(kWindowTextEntry);
    // The first clip's loud waveform reaches near the top inside the second clip.
    EXPECT_FALSE(project.RowsOf(x, rcSecond.top + 1, rcSecond.top + 6, crWave).empty());
    // Both fade lines: the first's falling from the top, the second's rising from the bottom.
    const std::vector<int> lines = project.RowsOf(x, rcSecond.top + 1, rcSecond.bottom - 1, crLine);
    ASSERT_EQ(2u, lines.size());
    EXPECT_LT(lines[0], (rcSecond.top + rcSecond.bottom) / 2);
    EXPECT_GT(lines[1], (rcSecond.top + rcSecond.bottom) / 2);
}

// The MIDI preview's bars by event kind: from the value's height down to the inner bottom, a
// wheel from its centre, sustain and other switches a quarter-height tick.
TEST_F(ClipsPaint, MidiBarsByEventKind)
{
    CPaintProject project(0, {30, 60, 30});
    struct CCase
    {
        const char* szName;
        CEvent event;
        int nTopFromInnerBottom;   // -1: the whole inner height
    };
    const auto h = [&](CStream* pStream) {
        const CRect rc = project.ClipRect(pStream);
        return rc.Height() - 4 + 1;
    };
    CStream* pProbe = project.Clip(1, 0, 100, {NoteEvent(0, 10, 10)});
    const int nInner = h(pProbe);
    CStream::Delete(pProbe);
    const CCase kCases[] = {
        {"a wheel at the centre", ValueEvent(CEvent::Wheel, 0, 8192), nInner / 2},
        {"a wheel at the top", ValueEvent(CEvent::Wheel, 0, 16383), -1},
        {"sustain is a quarter tick", ChannelEvent(CEvent::Control, 0, 64, 127), nInner / 4},
        {"a controller shows its value", ChannelEvent(CEvent::Control, 0, 7, 64), 64 * nInner / 128},
        {"channel aftertouch", ValueEvent(CEvent::ChanAft, 0, 32), 32 * nInner / 128},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CEvent event = c.event;
        event.SetTimeFromTickValue(960);
        CStream* pClip = project.Clip(1, 3840, 3840, {event});
        project.Repaint();
        const CRect rc = project.ClipRect(pClip);
        const int nInnerBottom = rc.bottom - 2;
        const int x = project.X(3840 + 960);
        const std::vector<int> rows = project.RowsOf(x, rc.top + 2, rc.bottom - 2, GetAppColor(kWindowTextEntry));
        if (c.nTopFromInnerBottom < 0) {
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rc.top + 2, rows.front());
        } else if (c.nTopFromInnerBottom > 0) {
            ASSERT_FALSE(rows.empty());
            EXPECT_NEAR(nInnerBottom - c.nTopFromInnerBottom, rows.front(), 1);
            EXPECT_EQ(nInnerBottom - 1, rows.back());
        }
        CStream::Delete(pClip);
    }
}

namespace {

// A sine of 441 Hz at the amplitude over [nFrom, nTo) frames, silence elsewhere; every pixel
// inside a burst covers whole periods at the pane's zoom.
std::vector<float> SineBursts(std::size_t nFrames, std::initializer_list<std::pair<std::size_t, std::size_t>> bursts,
                              float fAmplitude)
{
    std::vector<float> samples(nFrames, 0.0f);
    for (const auto& [nFrom, nTo] : bursts)
        for (std::size_t i = nFrom; i < nTo && i < nFrames; ++i)
            samples[i] = fAmplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 441.0 * i / 44100.0));
    return samples;
}

// The topmost and bottommost pixel of the colour in a column between y0 and y1; {-1, -1}
// when none has it.
std::pair<int, int> ColumnSpan(CPaintProject& project, int x, int y0, int y1, COLORREF cr)
{
    const std::vector<int> rows = project.RowsOf(x, y0, y1, cr);
    return rows.empty() ? std::make_pair(-1, -1) : std::make_pair(rows.front(), rows.back());
}

} // namespace

// A mono waveform's columns against the samples: flat on the centre line in the silence,
// spanning the burst's lowest to highest sample inside the bursts, from the pictures.
TEST_F(ClipsPaint, MonoWaveformFollowsTheSamples)
{
    CPaintProject project(0, {30, 80, 30});
    const double dSpp = project.m_pRuler->GetSamplesPerPixel(0);
    ASSERT_GT(dSpp, 100.0);
    // Bursts at 1 to 2 seconds and 3 to 3.5 seconds of 4 seconds.
    const std::vector<float> samples = SineBursts(176400, {{44100, 88200}, {132300, 154350}}, 0.5f);
    CStream* pClip = project.AudioClip(1, 1920, 7680, samples);
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    const int t = rc.top + 1;
    const int b = rc.bottom - 1;
    const int e = b - t - 2;
    const int c = t + e / 2;
    const int xStart = project.X(1920);
    const COLORREF crWave = GetTrackColor(1);
    int nChecked = 0;
    for (int x = xStart + 2; x < rc.right - 2; ++x) {
        // The frames this column covers, from the clip's start.
        const auto nFirst = static_cast<std::size_t>(std::floor((x - xStart) * dSpp));
        const auto nLast = std::min(samples.size(), static_cast<std::size_t>(std::floor((x - xStart + 1) * dSpp)));
        float fLow = 1.0f;
        float fHigh = -1.0f;
        for (std::size_t i = nFirst; i < nLast; ++i) {
            fLow = std::min(fLow, samples[i]);
            fHigh = std::max(fHigh, samples[i]);
        }
        // Columns at a burst's edge join their neighbours by slanted lines: not checked.
        const auto bursting = [&](int dx) {
            const auto n = static_cast<std::size_t>(std::floor((x - xStart + dx) * dSpp + dSpp / 2));
            return n < samples.size() && std::fabs(samples[n]) + std::fabs(samples[std::min(n + 25, n)]) > 0.0f;
        };
        if (bursting(-1) != bursting(0) || bursting(1) != bursting(0))
            continue;
        SCOPED_TRACE(x);
        ++nChecked;
        const std::pair<int, int> span = ColumnSpan(project, x, t, b, crWave);
        if (fHigh - fLow < 0.01f) {
            // Silence lies on the centre line.
            EXPECT_EQ(c, span.first);
            EXPECT_EQ(c, span.second);
            continue;
        }
        EXPECT_NEAR(c - fHigh * e / 2, span.first, 1.0);
        EXPECT_NEAR(c - fLow * e / 2, span.second, 1.0);
    }
    EXPECT_GT(nChecked, rc.Width() * 3 / 4);
}

// A stereo clip shows two waveforms, each on its own centre line in half the height.
TEST_F(ClipsPaint, StereoClipsShowTwoWaveforms)
{
    CPaintProject project(0, {30, 80, 30});
    // The left channel sounds in the first half, the right one in the second.
    const std::vector<float> left = SineBursts(176400, {{0, 88200}}, 0.8f);
    const std::vector<float> right = SineBursts(176400, {{88200, 176400}}, 0.8f);
    std::vector<float> frames;
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames.push_back(left[i]);
        frames.push_back(right[i]);
    }
    CStream* pClip = project.AudioClip(1, 1920, 7680, frames, 2);
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    const int t = rc.top + 1;
    const int b = rc.bottom - 1;
    const int nHalf = (b - t - 2) / 2;
    const int yLeft = t + nHalf / 2;
    const int yRight = b - nHalf / 2;
    const COLORREF crWave = GetTrackColor(1);
    const int xFirstHalf = project.X(1920 + 1920);
    const int xSecondHalf = project.X(1920 + 3 * 1920);
    const std::pair<int, int> leftSpan = ColumnSpan(project, xFirstHalf, t, (t + b) / 2, crWave);
    EXPECT_NEAR(yLeft - 0.8 * nHalf / 2, leftSpan.first, 1.0);
    EXPECT_NEAR(yLeft + 0.8 * nHalf / 2, leftSpan.second, 1.0);
    const std::pair<int, int> rightSpan = ColumnSpan(project, xSecondHalf, (t + b) / 2, b, crWave);
    EXPECT_NEAR(yRight - 0.8 * nHalf / 2, rightSpan.first, 1.0);
    EXPECT_NEAR(yRight + 0.8 * nHalf / 2, rightSpan.second, 1.0);
    // The silent channel lies on its own centre line.
    EXPECT_EQ(std::make_pair(yRight, yRight), ColumnSpan(project, xFirstHalf, (t + b) / 2, b, crWave));
    EXPECT_EQ(std::make_pair(yLeft, yLeft), ColumnSpan(project, xSecondHalf, t, (t + b) / 2, crWave));
}

// Zoomed in past one sample per pixel the samples are drawn as steps, each sample's level held
// over its pixels.
TEST_F(ClipsPaint, ZoomedInSamplesAreSteps)
{
    CPaintProject project(0, {30, 80, 30});
    // Four samples per pixel... the other way round: four pixels per sample.
    project.m_pRuler->SetZoom(project.m_pRuler->GetZoom() * project.m_pRuler->GetSamplesPerPixel(0) * 4.0f);
    ASSERT_NEAR(0.25, project.m_pRuler->GetSamplesPerPixel(0), 0.01);
    const int nStart = project.m_pPane->UTicksToTicks(project.m_pPane->TimeAtX(40));
    // Levels rising by a tenth from -0.4, sample by sample.
    std::vector<float> samples;
    for (int i = 0; i < 400; ++i)
        samples.push_back(-0.4f + 0.1f * static_cast<float>(i % 9));
    CStream* pClip = project.AudioClip(1, nStart, 3840, samples);
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    const int t = rc.top + 1;
    const int e = rc.bottom - 1 - t - 2;
    const int c = t + e / 2;
    const COLORREF crWave = GetTrackColor(1);
    const int xStart = project.X(nStart);
    for (int i = 2; i < 20; ++i) {
        SCOPED_TRACE(i);
        const int y = c - static_cast<int>(std::floor(samples[i] * e / 2.0));
        // The middle of the sample's pixels lies on its level, and nowhere else in the column.
        const int x = xStart + 4 * i + 2;
        const std::pair<int, int> span = ColumnSpan(project, x, t, rc.bottom - 1, crWave);
        EXPECT_NEAR(y, span.first, 1);
        EXPECT_NEAR(y, span.second, 1);
    }
}

// A picture the engine is still making shows as the dithered band; once it is ready the row
// alone is drawn again, with the waveform. With "DrawPlayingAudio" off nothing is fetched
// while the transport plays: the band shows and the row waits for the end of playback.
TEST_F(ClipsPaint, PicturesNotReadyShowThePlaceholder)
{
    CTestClock clock;
    CPaintProject project(0, {30, 80, 30});
    const std::size_t nFrames = static_cast<std::size_t>(CAudPictureCache::kBackgroundFrames) * 3;
    CStream* pClip = project.AudioClip(1, 1920, 3840 * 40, SineBursts(nFrames, {{0, nFrames}}, 0.8f));
    CClipsView* pPane = project.m_pPane;
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    const int x = project.X(1920 + 3840);
    const COLORREF crWave = GetTrackColor(1);
    const COLORREF crBand = GetAppColor(kAudioClipEntry);
    const auto isBand = [&] {
        // The dither alternates the band's colours along the middle row.
        const int y = (rc.top + rc.bottom) / 2;
        return project.Pixel(x, y) != project.Pixel(x + 2, y) &&
               (project.Pixel(x, y) == crWave || project.Pixel(x, y) == crBand);
    };
    const auto isWave = [&] {
        const std::pair<int, int> span = ColumnSpan(project, x, rc.top + 1, rc.bottom - 1, crWave);
        return span.second - span.first > rc.Height() / 2;
    };
    CWavePictureWaitList& list = pPane->GetPictureWaitList();
    ASSERT_TRUE(list.IsWaiting(1));
    EXPECT_TRUE(isBand());
    EXPECT_FALSE(isWave());
    EXPECT_FALSE(list.IsWaiting(0));
    // The engine works without waiting on anything of ours.
    while (list.IsWaiting(1)) {
        clock.Advance(CWavePictureWaitList::kPeriodMs);
        std::this_thread::yield();
    }
    EXPECT_EQ(CRect(pPane->GetRowRect(1)), project.Pending());
    pPane->UpdateWindow();
    EXPECT_FALSE(isBand());
    EXPECT_TRUE(isWave());

    CRecordingTransport transport;
    transport.m_bPlaying = true;
    SetEditTransport(&transport);
    pPane->GetSettings().bDrawPlayingAudio = FALSE;
    project.Repaint();
    EXPECT_TRUE(isBand());
    EXPECT_FALSE(isWave());
    EXPECT_TRUE(list.IsWaiting(1));
    clock.Advance(1000);
    EXPECT_TRUE(project.Pending().IsRectEmpty());
    transport.m_bPlaying = false;
    clock.Advance(CWavePictureWaitList::kPeriodMs);
    EXPECT_EQ(CRect(pPane->GetRowRect(1)), project.Pending());
    pPane->UpdateWindow();
    EXPECT_TRUE(isWave());
    pPane->GetSettings().bDrawPlayingAudio = TRUE;
}

// A note whose start and end share a pixel is 1 pixel wide; a cropped clip shows no bars of
// events in its hidden parts, even where a note's tail reaches into the shown part; a stream
// that starts with an envelope node draws no contents.
TEST_F(ClipsPaint, MidiPreviewEdgeCases)
{
    CPaintProject project(0, {60, 60, 60});
    CStream* pShort = project.Clip(0, 3840, 3840, {NoteEvent(960, 64, 1)});
    CStream* pCropped = project.Clip(1, 3840, 3840, {NoteEvent(0, 100, 1920), NoteEvent(2880, 40, 10)});
    pCropped->SetOffset(project.Ticks(960));
    pCropped->SetLength(project.Ticks(2880));
    CStream* pWhole = project.Clip(2, 3840, 3840, {NoteEvent(0, 100, 1920), NoteEvent(2880, 40, 10)});
    project.Repaint();
    const COLORREF crBar = GetAppColor(kWindowTextEntry);
    const auto noteY = [&](CStream* pStream, int nKey) {
        const CRect rc = project.ClipRect(pStream);
        return rc.bottom - 2 - nKey * (rc.Height() - 4 + 1) / 128;
    };
    const int x = project.X(3840 + 960);
    EXPECT_EQ(crBar, project.Pixel(x, noteY(pShort, 64)));
    EXPECT_EQ(GetTrackColor(0), project.Pixel(x + 1, noteY(pShort, 64)));
    EXPECT_EQ(GetTrackColor(0), project.Pixel(x - 1, noteY(pShort, 64)));

    const int xTail = project.X(3840 + 1500);
    EXPECT_EQ(crBar, project.Pixel(xTail, noteY(pWhole, 100)));
    EXPECT_EQ(GetTrackColor(1), project.Pixel(xTail, noteY(pCropped, 100)));
    EXPECT_EQ(crBar, project.Pixel(project.X(3840 + 2880), noteY(pCropped, 40)));

    CEvent node;
    node.SetKind(CEvent::Shape, 0);
    CStream* pEnvelope = project.Clip(0, 9 * 3840, 3840, {node, NoteEvent(960, 64, 960)});
    project.Repaint();
    EXPECT_NE(crBar, project.Pixel(project.X(9 * 3840 + 1200), noteY(pEnvelope, 64)));
}

// On a selected track the selection's time range is dotted where no clip lies; over a clip it
// is shaded only where the clip is not both wholly and exactly selected, and only inside the
// range.
TEST_F(ClipsPaint, SelectionShadesGapsAndPartlySelectedClips)
{
    CPaintProject project(0, {30, 40, 30});
    CStream* pWhole = project.Clip(1, 3840, 3840, {NoteEvent(0, 0, 10)});
    CStream* pPart = project.Clip(1, 4 * 3840, 2 * 3840, {NoteEvent(0, 0, 10), NoteEvent(5000, 0, 10)});
    CTrkEvtSelection* pSelection = project.Selection();
    pSelection->SelectTrack(1, TRUE);
    ASSERT_TRUE(pSelection->SelectWholeStream(pWhole));
    ASSERT_TRUE(pSelection->SelectWholeStream(pPart));
    project.SelectRange(0, 5 * 3840);
    ASSERT_TRUE(pSelection->IsStreamInRange(pWhole, TRUE));
    ASSERT_TRUE(pSelection->IsStreamRangeSelection(pWhole));
    ASSERT_FALSE(pSelection->IsStreamInRange(pPart, TRUE));
    project.Repaint();
    const CRect rcRow(project.m_pPane->GetRowRect(1));
    const auto blackPixels = [&](int nFromTicks, int nToTicks) {
        int n = 0;
        for (int x = project.X(nFromTicks) + 3; x < project.X(nToTicks) - 3; ++x)
            for (int y = rcRow.top + 4; y < rcRow.top + 14; ++y)
                n += project.Pixel(x, y) == kPaintBlack;
        return n;
    };
    EXPECT_GT(blackPixels(200, 3840), 20) << "the gap before the first clip";
    // The wholly and exactly selected clip is inverted, without shading.
    const int nArea = (project.X(7680) - project.X(3840) - 6) * 10;
    EXPECT_EQ(nArea, blackPixels(3840, 7680));
    EXPECT_GT(blackPixels(7680, 4 * 3840), 20) << "the gap between the clips";
    EXPECT_GT(blackPixels(4 * 3840, 5 * 3840), 10) << "the selected part of the second clip";
    EXPECT_EQ(0, blackPixels(5 * 3840, 6 * 3840)) << "the second clip past the range";
    EXPECT_EQ(0, blackPixels(6 * 3840, 8 * 3840)) << "past the range";
}

namespace {

// The first and last column between x0 and x1 whose waveform rises above the centre line by
// more than a quarter of the inner height; {-1, -1} when none does.
std::pair<int, int> LoudColumns(CPaintProject& project, CStream* pClip, int x0, int x1)
{
    const CRect rc = project.ClipRect(pClip);
    const int t = rc.top + 1;
    const int e = rc.bottom - 1 - t - 2;
    const int c = t + e / 2;
    int nFirst = -1;
    int nLast = -1;
    for (int x = x0; x < x1; ++x) {
        const std::pair<int, int> span = ColumnSpan(project, x, t, rc.bottom - 1, GetTrackColor(1));
        if (span.first >= 0 && span.first < c - e / 4) {
            if (nFirst < 0)
                nFirst = x;
            nLast = x;
        }
    }
    return {nFirst, nLast};
}

} // namespace

// A clip that follows the project tempo draws its audio over the loop's length: a second of
// audio stretched to four quarter notes covers two seconds of the song at 120 BPM.
TEST_F(ClipsPaint, StretchedAudioCoversTheLoopLength)
{
    CPaintProject project(0, {30, 80, 30});
    project.m_pRuler->SetZoom(project.m_pRuler->GetZoom() * 4.0f);
    // Loud in the source's second half.
    CStream* pClip = project.AudioClip(1, 1920, 3840, SineBursts(44100, {{22050, 44100}}, 0.8f));
    CStreamLoopRemix* pRemix = pClip->EnsureLoopRemix();
    pRemix->m_bStretched = TRUE;
    pRemix->m_bLoop = TRUE;
    pRemix->m_nBeats = 4;
    pClip->GetChild(0)->GetAudEvent()->SetUTicksPerSample(4.0 * 960 * 65536 / 44100);
    project.Repaint();
    const std::pair<int, int> loud = LoudColumns(project, pClip, project.X(1920), project.X(1920 + 3840) + 4);
    EXPECT_NEAR(project.X(1920 + 1920), loud.first, 1);
    EXPECT_NEAR(project.X(1920 + 3840) - 1, loud.second, 1);
}

// Across a tempo change each part of the audio is drawn at its own tempo's zoom: the audio
// fills the pixels of its whole length, and a burst lies where its samples fall in the song.
TEST_F(ClipsPaint, WaveformsAreCutAtTempoChanges)
{
    CPaintProject project(0, {30, 80, 30});
    CTempoEntry slower;
    slower.nTempo = 6000;
    slower.nTick = 3840;
    ASSERT_TRUE(project.Seq()->GetTempoMap()->AddTempo(nullptr, slower, nullptr));
    project.m_pRuler->RebuildSamplesPerPixel();
    // Two seconds at 120 BPM, then four at 60 BPM; loud from the fifth second to the sixth.
    CStream* pClip = project.AudioClip(1, 0, 3 * 3840, SineBursts(6 * 44100, {{4 * 44100, 5 * 44100}}, 0.8f));
    project.Repaint();
    const std::pair<int, int> loud = LoudColumns(project, pClip, project.X(0) + 1, project.X(3 * 3840));
    EXPECT_NEAR(project.m_pPane->SamplesToPixel(4 * 44100), loud.first, 1);
    EXPECT_NEAR(project.m_pPane->SamplesToPixel(5 * 44100) - 1, loud.second, 1);
}

// The MIDI preview reads back "TrackViewScanBack" quarter notes before the left edge: a long
// note that starts within them shows its tail; with a shorter scan back it does not.
TEST_F(ClipsPaint, MidiPreviewReadsBackTheScanBack)
{
    CPaintProject project(0, {30, 60, 30});
    // A note from quarter note 100 of the clip, 200 quarter notes long, and a later one.
    CStream* pClip = project.Clip(1, 0, 400 * 960, {NoteEvent(100 * 960, 64, 200 * 960), NoteEvent(300 * 960, 20, 10)});
    CClipsView* pPane = project.m_pPane;
    pPane->SetTimeOrigin(CXTime::TicksToUTicks(200 * 960));
    const CRect rc = project.ClipRect(pClip);
    const int y = rc.bottom - 2 - 64 * (rc.Height() - 4 + 1) / 128;
    struct CCase
    {
        int nScanBack;
        bool bTail;
    };
    for (const CCase c : {CCase{128, true}, CCase{64, false}}) {
        SCOPED_TRACE(c.nScanBack);
        pPane->GetSettings().nScanBack = c.nScanBack;
        project.Repaint();
        EXPECT_EQ(c.bTail, project.Pixel(20, y) == GetAppColor(kWindowTextEntry));
    }
    pPane->GetSettings().nScanBack = 128;
}

// Overlapping clips are painted in the track's order, the pane's top clip last of all.
TEST_F(ClipsPaint, TheTopClipIsPaintedOverTheOthers)
{
    CPaintProject project;
    CStream* pFirst = project.Clip(1, 3840, 3 * 3840, {NoteEvent(0, 0, 10)});
    CStream* pSecond = project.Clip(1, 2 * 3840, 3 * 3840, {NoteEvent(0, 0, 10)});
    pFirst->SetClipColor(RGB(200, 0, 0));
    pSecond->SetClipColor(RGB(0, 0, 200));
    const int x = project.X(3 * 3840);
    const int y = project.ClipRect(pFirst).top + 6;
    project.Repaint();
    EXPECT_EQ(RGB(0, 0, 200), project.Pixel(x, y));
    project.m_pPane->SetTopClip(pFirst);
    project.Repaint();
    EXPECT_EQ(RGB(200, 0, 0), project.Pixel(x, y));
    project.m_pPane->SetTopClip(nullptr);
}

// In rows lower than a line of text a clip's name stays inside the clip.
TEST_F(ClipsPaint, NamesStayInsideLowClips)
{
    CPaintProject project(0, {10, 30, 30});
    CStream* pClip = project.Clip(0, 3840, 3 * 3840, {NoteEvent(0, 0, 1)});
    pClip->SetName("WWWWWWWW");
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    ASSERT_LT(rc.Height(), g_nFontLineHeight);
    const CRect rcNextRow(project.m_pPane->GetRowRect(1));
    for (int x = rc.left; x < rc.left + 40; ++x)
        for (int y = rc.bottom + 1; y < rcNextRow.bottom; ++y)
            EXPECT_EQ(GetAppColor(kBackgroundEntry), project.Pixel(x, y)) << x << "," << y;
}

// Crop marks reach below their clip's rectangle, but not into the next row.
TEST_F(ClipsPaint, CropMarksStayInTheirRow)
{
    CPaintProject project;
    CStream* pClip = project.Clip(0, 3840, 3 * 3840, {NoteEvent(0, 10, 10), NoteEvent(4 * 3840, 10, 10)});
    pClip->SetOffset(project.Ticks(960));
    pClip->SetLength(project.Ticks(3840));
    project.Repaint();
    const CRect rc = project.ClipRect(pClip);
    const int yNext = project.m_pPane->GetRowRect(1).top;
    for (int x = rc.left - 2; x < rc.right + 4; ++x)
        EXPECT_EQ(GetAppColor(kBackgroundEntry), project.Pixel(x, yNext)) << x;
    // The marks themselves show in the row.
    EXPECT_EQ(GetAppColor(kBackgroundEntry), project.Pixel(rc.left + 1, rc.bottom - 2));
    EXPECT_NE(GetTrackColor(0), project.Pixel(rc.right - 2, rc.bottom - 2));
    EXPECT_EQ(GetTrackColor(0), project.Pixel(rc.right - 2, rc.top + 4));
}
