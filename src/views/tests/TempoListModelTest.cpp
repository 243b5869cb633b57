/*
 * Checks two helpers of the tempo list against a song with a known tempo map: the tick range that
 * a run of rows covers, and the text of one row. The fixture builds a new song for each test and
 * destroys it afterwards, so no test sees another's map. The expected numbers follow from the five
 * ticks and tempos the constructor adds.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/Seq.h"
#include "model/TempoMap.h"
#include "views/TempoListModel.h"

namespace {

// Five entries: 0, 960, 1920, 3840, 7680.
class TempoListModelTest : public ::testing::Test
{
protected:
    TempoListModelTest() : m_pSeq(CSeq::Create())
    {
        int nTempo = 9000;
        for (int nTick : {0, 960, 1920, 3840, 7680}) {
            CTempoEntry entry;
            entry.nTick = nTick;
            // The sum is made before it is stored, so the entries get 10000, 11000, 12000, 13000
            // and 14000.
            entry.nTempo = nTempo += 1000;
            m_pSeq->GetTempoMap()->AddTempo(nullptr, entry, nullptr);
        }
    }
    ~TempoListModelTest() override { CSeq::Destroy(m_pSeq); }
    CSeq* m_pSeq;
};

TEST_F(TempoListModelTest, RowsStandForTimeRanges)
{
    const CTempoMap& map = *m_pSeq->GetTempoMap();
    ASSERT_EQ(5, map.GetCount());
    struct Case { int nFirst; int nLast; int nLastEvent; int nFrom; int nThru; };
    const Case cases[] = {
        {0, 2, 0, 0, 3839},          // rows 0 and 2: up to the tick before entry 3
        {1, 1, 0, 960, 1919},
        {4, 4, 0, 7680, 7681},       // the final entry alone: one past its tick
        {4, 4, 20000, 7680, 20001},  // or one past the song's last event when later
        {3, 4, 100, 3840, 7681},
    };
    for (const Case& c : cases) {
        int nFrom = -1, nThru = -1;
        // -1 says that no entry follows the last row. For rows 3 to 4 the range then ends at 7680
        // + 1 = 7681, as event 100 is earlier.
        const int nNext = c.nLast + 1 < map.GetCount() ? map.GetEntry(c.nLast + 1).nTick : -1;
        ChangeRowsRange(map.GetEntry(c.nFirst).nTick, map.GetEntry(c.nLast).nTick, nNext, c.nLastEvent, nFrom, nThru);
        EXPECT_EQ(c.nFrom, nFrom) << c.nFirst << ".." << c.nLast;
        EXPECT_EQ(c.nThru, nThru) << c.nFirst << ".." << c.nLast;
    }
}

TEST_F(TempoListModelTest, RowTextIsTimeTabTempo)
{
    const std::string text = TempoListRowText(m_pSeq->GetTempoMap()->GetEntry(2), m_pSeq).c_str();
    const size_t nTab = text.find('\t');
    ASSERT_NE(std::string::npos, nTab);
    EXPECT_FALSE(text.substr(0, nTab).empty());
    // Entry 2 holds 12000, a tempo in hundredths.
    EXPECT_EQ("120.00", text.substr(nTab + 1));
}

}  // namespace
