// The crop tool's drag values of an audio clip: each mode's start and window for a pointer
// time, the clamps at the window's edges and the values of the press given back unchanged.
#include "trackview/CropDrag.h"

#include <gtest/gtest.h>

#include <vector>

#include "SongFixture.h"
#include "model/Clip.h"

namespace {

constexpr LONG kRate = 44100;

class CropDrag : public ::testing::Test
{
protected:
    CXTime Samples(LONGLONG nSamples) const
    {
        CXTime time(song.Conv(), 0);
        time.SetSamples(nSamples, 0);
        return time;
    }
    LONGLONG UTicksAt(LONGLONG nSamples) const { return Samples(nSamples).GetTicks(); }
    // Four seconds of audio from second 1, its window the first two seconds of it.
    CStream* Clip()
    {
        CStream* pStream = song.SampleClip(0, kRate, std::vector<float>(4 * kRate, 0.25f));
        pStream->SetOffset(Samples(0));
        pStream->SetLength(Samples(2 * kRate));
        return pStream;
    }
    struct CShown
    {
        LONG nStart, nClipStart, nClipEnd;
    };
    static CShown Shown(const CCropDrag::CValues& values)
    {
        const CXTime clipStart = CXTime::Add(values.start, values.offset);
        return {values.start.GetSamples(nullptr, 0), clipStart.GetSamples(nullptr, 0),
                CXTime::Add(clipStart, values.length).GetSamples(nullptr, 0)};
    }

    CSong song;
};

} // namespace

TEST_F(CropDrag, EachModePlacesTheStartAndTheWindow)
{
    struct CCase
    {
        const char* pszWhat;
        CCropDrag::EMode nMode;
        LONGLONG nPointer;   // samples
        CShown shown;
    };
    const CCase kCases[] = {
        {"crop start in", CCropDrag::kCropStart, kRate + 11025, {kRate, kRate + 11025, 3 * kRate}},
        {"crop start past the end", CCropDrag::kCropStart, 4 * kRate, {kRate, 3 * kRate, 3 * kRate}},
        {"crop end out", CCropDrag::kCropEnd, 3 * kRate + 11025, {kRate, kRate, 3 * kRate + 11025}},
        {"crop end before the start", CCropDrag::kCropEnd, 0, {kRate, kRate, kRate}},
        {"move start with the contents", CCropDrag::kMoveStart, kRate + 11025,
         {kRate + 11025, kRate + 11025, 3 * kRate}},
        {"move start past the end", CCropDrag::kMoveStart, 5 * kRate, {3 * kRate, 3 * kRate, 3 * kRate}},
        {"move end with the contents", CCropDrag::kMoveEnd, 3 * kRate + 11025,
         {kRate + 11025, kRate, 3 * kRate + 11025}},
        {"move end before the start", CCropDrag::kMoveEnd, kRate / 2, {-kRate, kRate, kRate}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CStream* pClip = Clip();
        CCropDrag drag;
        drag.Begin(pClip, c.nMode, false);
        const CShown shown = Shown(drag.DragEdgeTo(UTicksAt(c.nPointer)));
        EXPECT_NEAR(c.shown.nStart, shown.nStart, 1);
        EXPECT_NEAR(c.shown.nClipStart, shown.nClipStart, 1);
        EXPECT_NEAR(c.shown.nClipEnd, shown.nClipEnd, 1);
        // Back at the grabbed edge the values are the clip's own, bit for bit.
        const CCropDrag::CValues back = drag.DragEdgeTo(drag.GetGrabbedEdge());
        EXPECT_EQ(pClip->GetStart().GetRawValue(), back.start.GetRawValue());
        EXPECT_EQ(pClip->GetOffset().GetRawValue(), back.offset.GetRawValue());
        EXPECT_EQ(pClip->GetLength().GetRawValue(), back.length.GetRawValue());
    }
}

// A slip, and a move of the end with the contents, keep the window start where it was while
// the contents move under it: the clip value follows the contents.
TEST_F(CropDrag, ContentsMovesUnderTheWindowMoveTheAnchor)
{
    struct CCase
    {
        const char* pszWhat;
        CCropDrag::EMode nMode;
        LONG nClipEnd;   // samples
    };
    const CCase kCases[] = {
        {"slip", CCropDrag::kSlip, 3 * kRate},
        {"move end with the contents", CCropDrag::kMoveEnd, 3 * kRate + 11025},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CStream* pClip = Clip();
        ClipPtr{pClip->GetClip()}->SetAnchorOffset(kRate);
        CCropDrag drag;
        drag.Begin(pClip, c.nMode, false);
        const CCropDrag::CValues values = c.nMode == CCropDrag::kSlip ? drag.SlipBy(UTicksAt(11025))
                                                                       : drag.DragEdgeTo(UTicksAt(3 * kRate + 11025));
        const CShown shown = Shown(values);
        EXPECT_NEAR(kRate + 11025, shown.nStart, 1);
        EXPECT_NEAR(kRate, shown.nClipStart, 1);
        EXPECT_NEAR(c.nClipEnd, shown.nClipEnd, 1);
        EXPECT_NEAR(kRate + 11025, values.nClipValue, 1);
    }
}
