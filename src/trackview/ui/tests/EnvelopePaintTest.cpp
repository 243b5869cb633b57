// Envelopes over the clips pane's rows, checked by their pixels: node handles, linear
// segments, curves, holds, the current envelope's pen and upside-down pan envelopes; and the
// pane's shapes kept in step with streams that leave the song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "automation/EnvelopeInfo.h"
#include "foundation/ParamFormat.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoStreamActions.h"
#include "model/ShapeEvent.h"
#include "model/Track.h"
#include "model/tests/FakeParamConnection.h"
#include "trackview/ui/CoveredPixels.h"
#include "trackview/ui/EnvelopePainter.h"
#include "trackview/ui/tests/ClipsProject.h"
#include "uikit/ColorMath.h"

using namespace clips_test;

namespace {

constexpr COLORREF kEnvelopeColor = RGB(200, 40, 40);

// Envelopes made while set are volume envelopes of their stream's clip.
bool g_bClipVolume = false;
// The parameter of the track envelopes made now.
GUID g_trackParam = PARAMKIND_AudioPan;

// A track envelope of track 0 (pan unless the test says), or a clip's volume envelope.
HRESULT MakePanConnection(CStream* pStream, IParamConnection** ppConnection)
{
    auto* pConnection = new CBindingConnection;
    pConnection->type = g_bClipVolume ? kClipOwnerClass : kTrackOwnerClass;
    pConnection->param = g_bClipVolume ? PARAMKIND_AudioVolume : g_trackParam;
    if (g_bClipVolume)
        pConnection->instance = pStream->GetClipGuid();
    *ppConnection = pConnection;
    return S_OK;
}

CEvent PanNode(CStream* pStream, int nTick, int nLength, double dFrom, double dTo, int nShape = kShapeLinear)
{
    CShapeEvent node(pStream->GetTimeBase());
    node.m_start = CXTime(pStream->GetTimeBase(), nTick);
    node.m_duration = CXTime(pStream->GetTimeBase(), nLength);
    node.m_dStartValue = dFrom;
    node.m_dEndValue = dTo;
    node.m_nShape = nLength > 0 ? nShape : kShapeJump;
    CEvent event;
    event.InitShape(&node);
    return event;
}

class EnvelopePaint : public ClipsView
{
protected:
    void SetUp() override
    {
        ClipsView::SetUp();
        CStream::SetEnvelopeConnectionFactory(MakePanConnection);
    }
    void TearDown() override
    {
        g_bClipVolume = false;
        g_trackParam = PARAMKIND_AudioPan;
        CStream::SetEnvelopeConnectionFactory(nullptr);
        ClipsView::TearDown();
    }
    static CTrack* Track0(CClipsProject& project)
    {
        CSeq* pSeq = project.m_doc.m_pSeq;
        return pSeq->GetTrack(0) ? pSeq->GetTrack(0) : CTrack::Create(pSeq, 0, 0);
    }
    // A shown envelope of track 0 in kEnvelopeColor, without nodes.
    static CStream* AddEnvelope(CClipsProject& project)
    {
        CStream* pStream = CStream::Create(Track0(project), 0, TRUE);
        pStream->SetClipColor(kEnvelopeColor);
        return pStream;
    }
    static void Paint(CClipsProject& project)
    {
        project.m_pPane->Invalidate(FALSE);
        project.m_pPane->UpdateWindow();
    }
    // A volume envelope of the clip, without nodes; envelopes made after it are clip volumes too.
    static CStream* AddClipVolumeEnvelope(CStream* pClip)
    {
        g_bClipVolume = true;
        CStream* pStream = CStream::Create(pClip->GetTrack(), 0, TRUE);
        IClip* pShared = pClip->GetClip();
        pStream->SetClip(pShared);
        pShared->Release();
        pStream->SetOwnStart(pClip->GetStart());
        pStream->SetOffset(pClip->GetOffset());
        pStream->SetLength(pClip->GetLength());
        return pStream;
    }
    // Nodes 60 ticks apart from nFirstTick, several to a pixel column at the farthest zoom:
    // linear segments, jumps and curves, their values going up and down.
    static void AddCrowdedNodes(CStream* pStream, int nFirstTick, int nNodes)
    {
        static constexpr int kShapes[] = {kShapeLinear, kShapeJump, kShapeSlowCurve, kShapeJump, kShapeFastCurve};
        for (int i = 0; i < nNodes; ++i) {
            const int nShape = kShapes[i % 5];
            const int nLength = nShape == kShapeJump ? 0 : 20;
            ASSERT_TRUE(pStream->InsertEventAt(i, PanNode(pStream, nFirstTick + i * 60, nLength, (i % 7) / 7.0,
                                                          (i % 3) / 3.0, nShape)));
        }
    }
    // The pane painted anew, every pixel of it row by row.
    static std::vector<COLORREF> Picture(CClipsProject& project)
    {
        Paint(project);
        CClipsView& pane = *project.m_pPane;
        CRect rcClient;
        pane.GetClientRect(&rcClient);
        CClientDC dc(&pane);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < rcClient.bottom; ++y)
            for (int x = 0; x < rcClient.right; ++x)
                pixels.push_back(dc.GetPixel(x, y) & 0xFFFFFF);
        return pixels;
    }
    // The pane's picture as painted and as painted with every drawing step: the same pixels.
    static void ExpectEveryStepChangesNothing(CClipsProject& project)
    {
        const std::vector<COLORREF> fast = Picture(project);
        std::vector<COLORREF> every;
        {
            CEnvelopePainter::CDrawEveryStepForTest drawEvery;
            every = Picture(project);
        }
        EXPECT_GT(std::count(fast.begin(), fast.end(), kEnvelopeColor), 100);
        ASSERT_EQ(every.size(), fast.size());
        size_t nDiffering = 0;
        for (size_t i = 0; i < fast.size(); ++i)
            nDiffering += fast[i] != every[i];
        EXPECT_EQ(0u, nDiffering);
    }
    // The pixels of kEnvelopeColor in column x from y0 to y1, both included.
    static int CountInColumn(CClipsProject& project, int x, int y0, int y1)
    {
        int n = 0;
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            n += project.Pixel(x, y) == kEnvelopeColor;
        return n;
    }
};

}   // namespace

// A pan envelope of track 0: a linear segment from 0.2 to 0.8 over ticks 960 to 6720, a jump
// to 0.5 at 11520 and one to 1.0 at 15360, drawn upside down.
TEST_F(EnvelopePaint, NodesSegmentsAndHoldsOfAPanEnvelope)
{
    CClipsProject project;
    CSeq* pSeq = project.m_doc.m_pSeq;
    CTrack* pTrack = pSeq->GetTrack(0) ? pSeq->GetTrack(0) : CTrack::Create(pSeq, 0, 0);
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    ASSERT_TRUE(pStream->InsertEventAt(0, PanNode(pStream, 960, 5760, 0.2, 0.8)));
    ASSERT_TRUE(pStream->InsertEventAt(1, PanNode(pStream, 11520, 0, 0.5, 0.5)));
    ASSERT_TRUE(pStream->InsertEventAt(2, PanNode(pStream, 15360, 0, 1.0, 1.0)));
    pStream->SetClipColor(kEnvelopeColor);
    project.m_pPane->Invalidate(FALSE);
    project.m_pPane->UpdateWindow();

    CClipsView& pane = *project.m_pPane;
    CRect rc(pane.GetClipRect(0, pStream));
    rc.DeflateRect(0, 4);
    const int h = rc.Height();
    const auto yOf = [&](double dValue) { return rc.bottom - static_cast<int>(h * (1.0 - dValue)); };
    const auto xOf = [&](int nTicks) { return pane.PixelOf(CXTime::TicksToUTicks(nTicks)); };

    // The node handle at 11520: the envelope's colour inside, a light top and left edge, a
    // dark bottom edge.
    const int x = xOf(11520);
    const int y = yOf(0.5);
    ASSERT_GT(xOf(15360) - x, 20);
    EXPECT_EQ(kEnvelopeColor, project.Pixel(x - 1, y + 1));
    EXPECT_EQ(LightenColor(kEnvelopeColor, 0.2), project.Pixel(x - 3, y + 1));
    EXPECT_EQ(LightenColor(kEnvelopeColor, 0.2), project.Pixel(x - 1, y - 3));
    EXPECT_EQ(DarkenColor(kEnvelopeColor, 0.25), project.Pixel(x - 1, y + 3));

    // The linear segment's pixels lie on its straight line.
    const int xA = xOf(960);
    const int xB = xOf(6720);
    ASSERT_GT(xB - xA, 20);
    for (int xi = xA + 4; xi < xB - 4; xi += 3) {
        const double dLine = yOf(0.2) + (yOf(0.8) - yOf(0.2)) * double(xi - xA) / (xB - xA);
        bool bFound = false;
        for (int yi = static_cast<int>(dLine) - 1; yi <= static_cast<int>(dLine) + 1; ++yi)
            bFound = bFound || project.Pixel(xi, yi) == kEnvelopeColor;
        EXPECT_TRUE(bFound) << xi;
    }

    // Pan 1.0 is drawn at the bottom; after the last node the value holds to the right edge.
    EXPECT_EQ(yOf(1.0), rc.bottom);
    const int yLow = rc.bottom - static_cast<int>(h * 0.0);
    EXPECT_EQ(kEnvelopeColor, project.Pixel(xOf(15360) - 1, yLow - 1));
    CRect rcClient;
    pane.GetClientRect(&rcClient);
    int nDots = 0;
    for (int xi = xOf(15360) + 6; xi < rcClient.right; ++xi)
        nDots += project.Pixel(xi, yLow) == kEnvelopeColor;
    EXPECT_GT(nDots, (rcClient.right - xOf(15360) - 6) / 4);

    // A selected node's handle is white inside.
    CShapeCache* pShape = pane.GetShapes().FindShapeOfStream(pStream);
    ASSERT_NE(nullptr, pShape);
    for (CShapeCacheItem& item : pShape->Items())
        item.bSelected = item.nNodeIndex == 1;
    project.m_pPane->Invalidate(FALSE);
    project.m_pPane->UpdateWindow();
    EXPECT_EQ(RGB(255, 255, 255), project.Pixel(x - 1, y + 1));
    EXPECT_EQ(DarkenColor(kEnvelopeColor, 0.25), project.Pixel(x - 1, y + 3));
}

// A slow curve from 0.1 to 0.9 over ticks 960 to 8640 of a pan envelope: each column's pixel
// lies within one of the curve evaluated at that column's time, well off the straight line.
TEST_F(EnvelopePaint, ACurveFollowsItsShapeColumnByColumn)
{
    CClipsProject project;
    CStream* pStream = AddEnvelope(project);
    ASSERT_TRUE(pStream->InsertEventAt(0, PanNode(pStream, 960, 7680, 0.1, 0.9, kShapeSlowCurve)));
    Paint(project);

    CClipsView& pane = *project.m_pPane;
    CRect rc(pane.GetClipRect(0, pStream));
    rc.DeflateRect(0, 4);
    const auto xOf = [&](int nTicks) { return pane.PixelOf(CXTime::TicksToUTicks(nTicks)); };
    const auto seconds = [&](LONGLONG nUTicks) {
        CXTime t(pStream->GetTimeBase(), 0);
        t.SetUTicks(nUTicks);
        return t.GetAbsolute(nullptr);
    };
    const int xA = xOf(960);
    const int xB = xOf(8640);
    ASSERT_GT(xB - xA, 40);
    const double dStart = seconds(CXTime::TicksToUTicks(960));
    const double dLength = seconds(CXTime::TicksToUTicks(8640)) - dStart;
    int nOffLine = 0;
    for (int x = xA + 4; x < xB - 4; ++x) {
        double dValue = 0.0;
        ASSERT_TRUE(SUCCEEDED(
            EvaluateShapeSegment(&dValue, seconds(pane.TimeAtX(x)), kShapeSlowCurve, dStart, dLength, 0.1, 0.9)));
        // Pan is drawn upside down: the stored value is the distance from the top.
        const int y = rc.top + static_cast<int>(dValue * rc.Height() + 0.5);
        EXPECT_GT(CountInColumn(project, x, y - 1, y + 1), 0) << x;
        const double dLinear = 0.1 + 0.8 * (x - xA) / double(xB - xA);
        nOffLine += std::abs(dLinear - dValue) * rc.Height() > 3;
    }
    EXPECT_GT(nOffLine, (xB - xA) / 3);
}

// The envelope the envelope tool works on is drawn with a pen two pixels wide.
TEST_F(EnvelopePaint, TheCurrentEnvelopeIsDrawnTwoPixelsWide)
{
    CClipsProject project;
    CStream* pStream = AddEnvelope(project);
    ASSERT_TRUE(pStream->InsertEventAt(0, PanNode(pStream, 960, 7680, 0.5, 0.5)));
    Paint(project);
    CClipsView& pane = *project.m_pPane;
    const CRect rc(pane.GetClipRect(0, pStream));
    const int x = pane.PixelOf(CXTime::TicksToUTicks(4800));
    EXPECT_EQ(1, CountInColumn(project, x, rc.top, rc.bottom - 1));
    CShapeCache* pShape = pane.GetShapes().FindShapeOfStream(pStream);
    ASSERT_NE(nullptr, pShape);
    pShape->SetCurrent(true);
    Paint(project);
    EXPECT_EQ(2, CountInColumn(project, x, rc.top, rc.bottom - 1));
}

// A clip's volume envelope with jumps to 0.9 at the clip's start and to 0.3 at 5760: the hold
// line rises between the nodes, but no line joins the first node to the level before it (the
// current value 0.5) or the last hold to that level at the clip's end; the last value holds to
// the clip's end.
TEST_F(EnvelopePaint, AClipEnvelopeHoldsToTheClipEndWithoutLinesToItsEdges)
{
    CClipsProject project(0, {80, 30, 30});
    CStream* pClip = project.AddNoteClip(0, 1920, 7680);
    CStream* pStream = AddClipVolumeEnvelope(pClip);
    ASSERT_TRUE(pStream->InsertEventAt(0, PanNode(pStream, 1920, 0, 0.9, 0.9)));
    ASSERT_TRUE(pStream->InsertEventAt(1, PanNode(pStream, 5760, 0, 0.3, 0.3)));
    pStream->SetClipColor(kEnvelopeColor);
    Paint(project);

    CClipsView& pane = *project.m_pPane;
    CRect rc(pane.GetClipRect(0, pClip));
    rc.DeflateRect(0, 4);
    const auto yOf = [&](double d) { return rc.bottom - static_cast<int>(rc.Height() * d); };
    const auto xOf = [&](int nTicks) { return pane.PixelOf(CXTime::TicksToUTicks(nTicks)); };
    const int xStart = xOf(1920);
    const int xNode = xOf(5760);
    const int xEnd = xOf(9600);
    ASSERT_GT(xStart, 10);
    ASSERT_GT(yOf(0.5) - yOf(0.9), 10);

    // The rise between the nodes is there ...
    EXPECT_GT(CountInColumn(project, xNode, yOf(0.9) + 1, yOf(0.3) - 4), 2);
    // ... but none before the first node or at the end.
    for (int x = xStart - 1; x <= xStart; ++x)
        EXPECT_EQ(0, CountInColumn(project, x, yOf(0.9) + 4, yOf(0.5))) << x;
    for (int x = xEnd - 2; x <= xEnd; ++x)
        EXPECT_EQ(0, CountInColumn(project, x, yOf(0.5), yOf(0.3) - 1)) << x;
    // The hold after the last node runs to the clip's end, and not past it.
    int nDots = 0;
    for (int x = xNode + 6; x < xEnd; ++x)
        nDots += project.Pixel(x, yOf(0.3)) == kEnvelopeColor;
    EXPECT_GT(nDots, (xEnd - xNode - 6) / 4);
    EXPECT_GT(CountInColumn(project, xEnd - 3, yOf(0.3), yOf(0.3)) + CountInColumn(project, xEnd - 2, yOf(0.3), yOf(0.3)),
              0);
    for (int x = xEnd + 1; x < xEnd + 20; ++x)
        EXPECT_NE(kEnvelopeColor, project.Pixel(x, yOf(0.3))) << x;
}

// The selection's walk over its tracks marks the nodes of their cached shapes.
TEST_F(EnvelopePaint, InvalidatingTheSelectionMarksTheSelectedNodes)
{
    CClipsProject project;
    CStream* pStream = AddEnvelope(project);
    ASSERT_TRUE(pStream->InsertEventAt(0, PanNode(pStream, 960, 0, 0.2, 0.2)));
    ASSERT_TRUE(pStream->InsertEventAt(1, PanNode(pStream, 1920, 0, 0.4, 0.4)));
    Paint(project);
    CShapeCache* pShape = project.m_pPane->GetShapes().FindShapeOfStream(pStream);
    ASSERT_NE(nullptr, pShape);
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(project.m_doc.GetCommandSelection());
    ASSERT_NE(nullptr, pSelection);
    ASSERT_TRUE(pSelection->SelectEvent(pStream, 1));
    project.m_pPane->InvalidateSelectionOnRows();
    std::vector<bool> marks;
    for (const CShapeCacheItem& item : pShape->Items())
        marks.push_back(item.bSelected);
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true, false}));
    pSelection->Clear();
}

// However an envelope stream leaves the song, the pane forgets its shape before anything can
// read the stream again: the colours' refresh and the selection's marks then touch only the
// song's own streams.
TEST_F(EnvelopePaint, ShapesOfStreamsThatLeaveTheSongAreForgotten)
{
    enum EWay { kDestroyStep, kUndoneCreation, kSongReadAgain, kTrackRemoved };
    for (EWay nWay : {kDestroyStep, kUndoneCreation, kSongReadAgain, kTrackRemoved}) {
        CClipsProject project;
        // Of another parameter: shapes are told apart by their parameters.
        g_trackParam = PARAMKIND_AudioVolume;
        CStream* pKept = AddEnvelope(project);
        pKept->GetParamConnection()->Release();
        g_trackParam = PARAMKIND_AudioPan;
        ASSERT_TRUE(pKept->InsertEventAt(0, PanNode(pKept, 960, 0, 0.2, 0.2)));
        CStream* pGoing = AddEnvelope(project);
        ASSERT_TRUE(pGoing->InsertEventAt(0, PanNode(pGoing, 1920, 0, 0.6, 0.6)));
        Paint(project);
        CShapeCacheSet& shapes = project.m_pPane->GetShapes();
        ASSERT_EQ(2u, shapes.GetList(0).size()) << nWay;

        CUndoAction* pStep = nullptr;
        switch (nWay) {
        case kDestroyStep: {
            auto* pDestroy = new CDestroyStream(pGoing);
            ASSERT_TRUE(pDestroy->Perform(nullptr));
            pStep = pDestroy;
            break;
        }
        case kUndoneCreation: {
            auto* pCreate = new CCreateStream(pGoing);
            ASSERT_TRUE(pCreate->Perform(nullptr));
            ASSERT_TRUE(pCreate->Undo());
            pStep = pCreate;
            break;
        }
        case kSongReadAgain:
            CStream::Delete(pGoing);
            project.Hint(CBaseDocument::kHintTrackEvents, -1);
            break;
        case kTrackRemoved:
            CTrack::Delete(Track0(project));
            project.Hint(CBaseDocument::kHintTrackRemoved, 0);
            break;
        }
        delete pStep;   // a parked stream goes with its step
        for (const std::unique_ptr<CShapeCache>& pShape : shapes.GetList(0))
            EXPECT_EQ(pKept, pShape->GetStream()) << nWay;
        EXPECT_EQ(nWay == kTrackRemoved ? 0u : 1u, shapes.GetList(0).size()) << nWay;
        project.Hint(CBaseDocument::kHintRedraw, 0);
        project.m_doc.NotifySelectionChanged();
        Paint(project);
    }
}

// Drawing steps in drawing order, walked back from the last: a step shows when a pixel of it
// is taken by no later step; pixels outside the area are taken from the start. Handles are
// 7-pixel squares; dotted lines paint three pixels of every six, from their first.
TEST(CoveredPixels, AStepShowsWhenALaterStepLeavesOneOfItsPixels)
{
    struct SStep
    {
        enum EKind { kHandle, kColumn, kRow } kind;
        // A handle's x and y; a column's x, first y and end y; a row's y, first x and end x.
        int a = 0;
        int b = 0;
        int c = 0;
        bool bDotted = false;
    };
    struct SCase
    {
        const char* pszName;
        std::vector<SStep> steps;
        std::vector<bool> shows;
    };
    using S = SStep;
    const SCase cases[] = {
        {"the same square twice", {{S::kHandle, 10, 10}, {S::kHandle, 10, 10}}, {false, true}},
        {"two later squares spanning its rows",
         {{S::kHandle, 10, 10}, {S::kHandle, 10, 7}, {S::kHandle, 10, 13}},
         {false, true, true}},
        {"a row between the later squares left",
         {{S::kHandle, 10, 10}, {S::kHandle, 10, 6}, {S::kHandle, 10, 14}},
         {true, true, true}},
        {"one column to the right", {{S::kHandle, 10, 10}, {S::kHandle, 11, 10}}, {true, true}},
        {"an earlier square does not cover",
         {{S::kHandle, 10, 10}, {S::kHandle, 10, 20}, {S::kHandle, 10, 10}},
         {false, true, true}},
        {"the same square after one in another column",
         {{S::kHandle, 10, 10}, {S::kHandle, 11, 10}, {S::kHandle, 10, 10}},
         {false, true, true}},
        {"a run of the same square", {{S::kHandle, 5, 5}, {S::kHandle, 5, 5}, {S::kHandle, 5, 5}}, {false, false, true}},
        {"a square outside the area", {{S::kHandle, 60, 10}}, {false}},
        {"a square half outside the area", {{S::kHandle, 39, 10}}, {true}},
        {"a line under a later square", {{S::kColumn, 10, 8, 13}, {S::kHandle, 10, 10}}, {false, true}},
        {"a line whose last pixel is left out", {{S::kColumn, 10, 8, 14}, {S::kHandle, 10, 10}}, {false, true}},
        {"a line one pixel longer", {{S::kColumn, 10, 8, 15}, {S::kHandle, 10, 10}}, {true, true}},
        {"a line drawn upwards stops short of its end", {{S::kColumn, 10, 13, 6}, {S::kHandle, 10, 10}}, {false, true}},
        {"a line of no length", {{S::kRow, 10, 20, 20}}, {false}},
        {"a dotted line whose gap is left",
         {{S::kRow, 2, 0, 9, true}, {S::kRow, 2, 0, 3}, {S::kRow, 2, 6, 9}},
         {false, true, true}},
        {"a solid line over a dotted one's gap", {{S::kRow, 2, 0, 9}, {S::kRow, 2, 0, 9, true}}, {true, true}},
        {"a dotted line's next dots", {{S::kColumn, 3, 0, 13, true}, {S::kColumn, 3, 0, 12, true}}, {true, true}},
        {"dotted lines from the same pixel", {{S::kColumn, 3, 0, 12, true}, {S::kColumn, 3, 0, 13, true}}, {false, true}},
    };
    for (const SCase& c : cases) {
        CCoveredPixels covered;
        covered.Reset(CRect(0, 0, 40, 30));
        std::vector<bool> shows(c.steps.size());
        for (size_t n = c.steps.size(); n-- > 0;) {
            const SStep& step = c.steps[n];
            switch (step.kind) {
            case SStep::kHandle:
                shows[n] = covered.CoverRect(CRect(step.a - 3, step.b - 3, step.a + 4, step.b + 4));
                break;
            case SStep::kColumn: shows[n] = covered.CoverColumn(step.a, step.b, step.c, step.bDotted); break;
            case SStep::kRow: shows[n] = covered.CoverRow(step.a, step.b, step.c, step.bDotted); break;
            }
        }
        EXPECT_EQ(c.shows, shows) << c.pszName;
    }
}

// A crowded pan envelope at the farthest zoom (several nodes to a pixel column, jumps, linear
// segments and curves, some nodes selected) over a clip: the picture with covered steps left
// out is the picture with every step drawn, pixel for pixel.
TEST_F(EnvelopePaint, LeavingOutCoveredHandlesKeepsEveryPixel)
{
    CClipsProject project(0, {60, 30, 30});
    project.AddNoteClip(0, 0, 480 * 400);
    CStream* pStream = AddEnvelope(project);
    constexpr int kNodes = 3000;
    AddCrowdedNodes(pStream, 100, kNodes);
    project.m_pRuler->SetZoom(1.0f);
    Paint(project);
    CClipsView& pane = *project.m_pPane;
    CShapeCache* pShape = pane.GetShapes().FindShapeOfStream(pStream);
    ASSERT_NE(nullptr, pShape);
    for (CShapeCacheItem& item : pShape->Items())
        item.bSelected = item.nNodeIndex % 11 == 0;

    // The envelope is crowded: nodes lie closer than a handle's width.
    const int xFirst = pane.PixelOf(CXTime::TicksToUTicks(100));
    const int xLast = pane.PixelOf(CXTime::TicksToUTicks(100 + (kNodes - 1) * 60));
    ASSERT_GT(kNodes, 2 * (xLast - xFirst));
    ASSERT_GT(xLast - xFirst, 40);
    ExpectEveryStepChangesNothing(project);
}

// The same over crowded envelopes of the other kinds, with the pane scrolled in among their
// nodes: the current envelope, whose wide pen's lines are all drawn but whose handles and holds
// are left out when covered, and a clip's volume envelope whose last hold ends at the clip's end.
TEST_F(EnvelopePaint, LeavingOutCoveredStepsKeepsEveryPixelOfTheCurrentAndClipEnvelopes)
{
    CClipsProject project(0, {60, 40, 30});
    CStream* pCurrent = AddEnvelope(project);
    AddCrowdedNodes(pCurrent, 100, 4000);
    // Its connection made now, while the factory still makes track envelopes.
    pCurrent->GetParamConnection()->Release();
    CStream* pClip = project.AddNoteClip(0, 480 * 40, 480 * 300);
    CStream* pClipEnvelope = AddClipVolumeEnvelope(pClip);
    pClipEnvelope->SetClipColor(kEnvelopeColor);
    AddCrowdedNodes(pClipEnvelope, 480 * 40, 2000);
    project.m_pRuler->SetZoom(1.0f);
    project.m_pPane->SetTimeOrigin(CXTime::TicksToUTicks(480 * 30 + 17));
    Paint(project);
    CClipsView& pane = *project.m_pPane;
    for (CStream* pStream : {pCurrent, pClipEnvelope}) {
        CShapeCache* pShape = pane.GetShapes().FindShapeOfStream(pStream);
        ASSERT_NE(nullptr, pShape);
        for (CShapeCacheItem& item : pShape->Items())
            item.bSelected = item.nNodeIndex % 7 == 3;
        pShape->SetCurrent(pStream == pCurrent);
    }
    ExpectEveryStepChangesNothing(project);
}
