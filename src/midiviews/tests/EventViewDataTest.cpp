// The event list's stored view data: 48 + 4n bytes or nothing.
#include <gtest/gtest.h>

#include <numeric>

#include "midiviews/EventViewData.h"
#include "midiviews/tests/ViewDataFuzzInput.h"
#include "platform/testing/Corpus.h"

TEST(EventViewData, RoundTripsAndRefusesWrongLengths)
{
    CEventViewData data;
    std::iota(data.placement.begin(), data.placement.end(), BYTE{1});
    data.tracks = {0, 7, 300};
    const std::vector<BYTE> bytes = FormatEventViewData(data);
    ASSERT_EQ(48U + 4 * 3, bytes.size());
    EXPECT_EQ(3, bytes[44]);
    EXPECT_EQ(44, bytes[56]);   // track 300, low byte first
    EXPECT_EQ(1, bytes[57]);

    CEventViewData read;
    ASSERT_TRUE(ParseEventViewData(bytes.data(), bytes.size(), read));
    EXPECT_EQ(data.placement, read.placement);
    EXPECT_EQ(data.tracks, read.tracks);

    const size_t kWrongLengths[] = {0, 44, 47, bytes.size() - 4, bytes.size() - 1, bytes.size() + 1, bytes.size() + 4};
    for (const size_t cb : kWrongLengths) {
        std::vector<BYTE> wrong = bytes;
        wrong.resize(cb);
        CEventViewData kept;
        kept.tracks = {5};
        EXPECT_FALSE(ParseEventViewData(wrong.data(), wrong.size(), kept)) << cb;
        EXPECT_EQ(std::vector<int>{5}, kept.tracks);
    }
    // A count that a short record cannot hold.
    std::vector<BYTE> huge(48, 0);
    huge[47] = 0xFF;
    EXPECT_FALSE(ParseEventViewData(huge.data(), huge.size(), read));
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(ViewDataFuzzCorpus, ReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/midiviews/tests/view-data-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunViewDataFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    EXPECT_FALSE(files.empty());
}
