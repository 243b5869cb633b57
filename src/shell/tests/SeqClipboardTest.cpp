#include <gtest/gtest.h>

#include "fileio/tests/SeqPtr.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "shell/SeqClipboard.h"

TEST(SeqClipboard, ARangeWithinOneMeasureSpansThatMeasureAndTheNext)
{
    SeqPtr pSource(CSeq::Create());
    CSeqClipboard clipboard;
    ASSERT_TRUE(clipboard.BeginCopy(pSource.get()));
    ASSERT_NE(nullptr, clipboard.m_pSeq);
    EXPECT_NE(pSource->GetTimeServer(), clipboard.m_pSeq->GetTimeServer()) << "a time server of its own";
    EXPECT_EQ(pSource.get(), clipboard.m_pSourceSeq);

    // 4/4 at 960 ticks per quarter: a measure is 3840 ticks.
    struct CCase { int nFrom; int nThru; int nFirst; int nLast; };
    const CCase kCases[] = {{100, 200, 1, 2}, {0, 3840 * 2 + 5, 1, 3}, {3840, 3840, 2, 3}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nFrom);
        const CXTime from(clipboard.m_pSeq->GetTimeServer(), c.nFrom);
        const CXTime thru(clipboard.m_pSeq->GetTimeServer(), c.nThru);
        clipboard.SetRange(&from, &thru);
        EXPECT_EQ(c.nFrom, clipboard.m_pFrom->GetRoundedTicks());
        EXPECT_EQ(c.nThru, clipboard.m_pThru->GetRoundedTicks());
        EXPECT_EQ(c.nFirst, clipboard.m_nFirstMeasure);
        EXPECT_EQ(c.nLast, clipboard.m_nLastMeasure);
    }
    // A reversed or missing range changes nothing.
    const CXTime later(clipboard.m_pSeq->GetTimeServer(), 9000);
    const CXTime earlier(clipboard.m_pSeq->GetTimeServer(), 10);
    clipboard.SetRange(&later, &earlier);
    clipboard.SetRange(nullptr, &later);
    EXPECT_EQ(3840, clipboard.m_pFrom->GetRoundedTicks());

    clipboard.Release();
    EXPECT_EQ(nullptr, clipboard.m_pSeq);
    EXPECT_EQ(nullptr, clipboard.m_pFrom);
    EXPECT_EQ(0, clipboard.m_nFirstMeasure);
    EXPECT_FALSE(clipboard.BeginCopy(nullptr)) << "nothing to copy from";
}
