// Envelopes over the clips pane's rows, checked by their pixels: node handles, linear
// segments, holds and upside-down pan envelopes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "automation/EnvelopeInfo.h"
#include "foundation/ParamFormat.h"
#include "model/ShapeEvent.h"
#include "model/Track.h"
#include "model/tests/FakeParamConnection.h"
#include "trackview/ui/EnvelopePainter.h"
#include "trackview/ui/tests/ClipsProject.h"
#include "uikit/ColorMath.h"

using namespace clips_test;

namespace {

constexpr COLORREF kEnvelopeColor = RGB(200, 40, 40);

// A pan envelope of track 0.
HRESULT MakePanConnection(CStream*, IParamConnection** ppConnection)
{
    auto* pConnection = new CBindingConnection;
    pConnection->type = kTrackOwnerClass;
    pConnection->param = PARAMKIND_AudioPan;
    *ppConnection = pConnection;
    return S_OK;
}

CEvent PanNode(CStream* pStream, int nTick, int nLength, double dFrom, double dTo)
{
    CShapeEvent node(pStream->GetTimeBase());
    node.m_start = CXTime(pStream->GetTimeBase(), nTick);
    node.m_duration = CXTime(pStream->GetTimeBase(), nLength);
    node.m_dStartValue = dFrom;
    node.m_dEndValue = dTo;
    node.m_nShape = nLength > 0 ? kShapeLinear : kShapeJump;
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
        CStream::SetEnvelopeConnectionFactory(nullptr);
        ClipsView::TearDown();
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
