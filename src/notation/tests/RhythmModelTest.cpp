/*
 * Turns lists of notes into laid-out measures and compares them as text. Setup gives the slots
 * their meter, key and settings, then Lay adds the notes to a song and to the slots, finishes the
 * slots and joins their descriptions. The remaining tests look directly at the linked voices,
 * rests and marks, and make allocations fail to see that a pass cleans up after itself. Song,
 * document and layout live in the fixture, so a test that runs several cases must free the slots
 * between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PercussionMap.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/resources.h"
#include "notation/tests/NotationSong.h"

namespace {

struct CNoteIn
{
    int nTick;                // from the start of the first slot
    int nDuration;
    int nKey = 60;
    int nChannel = 0;
};

// These defaults are the test's own: filling is off here, while a document without stored settings
// has it on.
struct CSettingsIn
{
    bool bFill = false;
    bool bTrim = true;
    bool bChanSeparate = true;
};

class RhythmModel : public testing::Test
{
protected:
    // The comma expression registers the resources before the document is constructed; the
    // constructor's body would run too late for that.
    RhythmModel() : m_doc((RegisterNotationResources(), nullptr)), m_layout(m_doc) {}

    void Setup(int nNumerator, int nUnitsPerBeat, const CSettingsIn& settings, const std::vector<int>& keys = {},
               int nClef = 0)
    {
        m_layout.SetRowClef(0, nClef);
        m_song.pTrack->SetPercussionMap(nClef == 127 ? CreateDefaultPercussionMap(5) : nullptr);
        m_doc.m_bDurationFill = settings.bFill;
        m_doc.m_bDurationTrim = settings.bTrim;
        m_doc.m_bChanSeparateVoices = settings.bChanSeparate;
        for (int nSlot = 0; nSlot < kMeasureSlots; ++nSlot) {
            CMeasureSlot& slot = m_layout.GetSlot(nSlot);
            slot.nNumerator = static_cast<BYTE>(nNumerator);
            slot.nUnitsPerBeat = static_cast<BYTE>(nUnitsPerBeat);
            slot.nFlags = nNumerator % 3 == 0 ? CMeasureSlot::kCompound : 0;
            // Slot 1 takes the first key and slot 2 the second. Slot 0 shares the first key, and
            // slots beyond the list get 0.
            const size_t nKeyIndex = static_cast<size_t>(std::max(0, nSlot - 1));
            slot.rows[0].nKey = static_cast<signed char>(nKeyIndex < keys.size() ? keys[nKeyIndex] : 0);
            m_layout.ResetSlotRow(nSlot, 0, true);
        }
    }

    // Adds the notes from slot nFirstSlot on, finishes nSlots slots and describes them.
    std::string Lay(const std::vector<CNoteIn>& notes, int nSlots, int nFirstSlot = 1)
    {
        // Setup gives the slots one meter, so slot 1's length serves for the whole row. In 4/4 it
        // is 3840 ticks, and a note at 3800 is handed to the first slot even if rounding later
        // moves it on.
        const int nMeasure = m_layout.GetSlot(1).GetTicks();
        for (const CNoteIn& in : notes) {
            const int nIndex = m_song.AddNote(in.nTick, in.nDuration, in.nKey, 64, in.nChannel);
            const int nSlot = nFirstSlot + in.nTick / nMeasure;
            m_layout.AddEventToSlots(m_song.EventAt(nIndex), m_song.pTrack, m_song.pStream, nIndex, 0, nSlot,
                                     (nSlot - nFirstSlot) * nMeasure);
        }
        std::string text;
        for (int nSlot = nFirstSlot; nSlot < nFirstSlot + nSlots; ++nSlot) {
            // Finishing starts after the last note is in, because voices and rests depend on which
            // notes overlap.
            m_layout.FinishSlotRow(0, nSlot);
            text += (text.empty() ? "" : " || ") + DescribeRow(m_layout.GetSlot(nSlot), 0);
        }
        return text;
    }

    // Looks for pointers left in the slots; the heap's live count, checked beside it, finds blocks
    // that nothing points to.
    bool ModelIsEmpty() const
    {
        for (int nSlot = 0; nSlot < kMeasureSlots; ++nSlot) {
            for (int nRow = 0; nRow < kStaffRows; ++nRow) {
                if (m_layout.GetSlot(nSlot).pVoices[nRow] || m_layout.GetSlot(nSlot).pMarks[nRow])
                    return false;
            }
        }
        return true;
    }

    CNotationSong m_song;
    CStaffDoc m_doc;
    CStaffLayout m_layout;
};

struct CRhythmCase
{
    const char* szName;
    int nNumerator;
    int nUnitsPerBeat;
    CSettingsIn settings;
    std::vector<CNoteIn> notes;
    int nSlots;
    // A token is length:step, with r for a rest, + between chord notes and ~ on the side of a tie.
    // A single bar separates voices and a double bar slots. Step 35 is middle C, so key 64 is step
    // 37.
    const char* szExpected;
    // With keys -5 and 2, key 66 is written as G flat on step 39 and then as F sharp on step 38.
    std::vector<int> keys = {};
    int nFirstSlot = 1;
    int nClef = 0;
};

// A unit is 120 ticks and the default grid step 240. Three notes of 320 ticks fill a beat of 960
// and become a triplet, but two are rounded to the grid: 320 goes to 240 and 640 to 720, giving
// lengths 2 and 4. A start at 100 is under half a step, so it falls on 0. When trimming, a note
// entering at 1440 cuts the held one to 12 units, yet one entering at 960 gets its own voice.
const CRhythmCase kRhythmCases[] = {
    {"a note shorter than a step is one step", 4, 8, {}, {{0, 10}}, 1, "2:35 r6 r8 r16"},
    {"a start within half a step of the bar line snaps to it", 4, 8, {}, {{100, 960}}, 1, "8:35 r8 r16"},
    {"an end within half a step of the bar line fills the measure", 4, 8, {}, {{0, 3800}}, 1, "32:35"},
    {"a start within half a step of the next bar line moves there", 4, 8, {}, {{3800, 960}}, 2,
     "r32 || 8:35 r8 r16"},
    {"a note across the bar line is tied and respelled", 4, 8, {}, {{2880, 1920, 66}}, 2,
     "r24 8:39~ || ~8:38 r8 r16", {-5, 2}},
    {"nothing goes past slot 31", 4, 8, {}, {{0, 9600}}, 1, "32:35~", {}, 31},
    {"equal notes form a chord", 4, 8, {}, {{0, 960, 60}, {0, 960, 64}}, 1, "8:35+37 r8 r16"},
    {"overlapping unequal notes form a second voice", 4, 8, {}, {{0, 1920, 60}, {960, 960, 64}}, 1,
     "16:35 r16 | r8 8:37 r16"},
    {"trimming cuts a held note and follows it", 4, 8, {false, true, true}, {{0, 1920, 60}, {1440, 480, 64}}, 1,
     "12:35 4:37 r16"},
    {"without trimming the late note takes a voice", 4, 8, {false, false, true}, {{0, 1920, 60}, {1440, 480, 64}},
     1, "16:35 r16 | r8 r4 4:37 r16"},
    {"voices separated by channel, lower channel first", 4, 8, {false, true, true},
     {{0, 960, 64, 1}, {0, 960, 60, 0}}, 1, "8:35 r8 r16 | 8:37 r8 r16"},
    {"channels shared when not separated", 4, 8, {false, true, false}, {{0, 960, 64, 1}, {0, 960, 60, 0}}, 1,
     "8:35+37 r8 r16"},
    {"the lower notes go to the first voice", 4, 8, {false, true, false}, {{0, 1920, 72}, {960, 960, 60}}, 1,
     "r8 8:35 r16 | 16:42 r16"},
    {"an exchange ends where a note ends inside the other voice's rest", 4, 8, {false, true, false},
     {{0, 960, 72}, {480, 960, 60}}, 1, "r4 8:35 r4 r16 | 8:42 r8 r16"},
    {"three equal notes on the triplet grid", 4, 8, {}, {{0, 320}, {320, 320}, {640, 320}}, 1,
     "4/3:35 4/3:35 4/3:35 r8 r16"},
    {"two such notes are no triplet", 4, 8, {}, {{0, 320}, {320, 320}}, 1, "2:35 4:35 r2 r8 r16"},
    {"4/4 dotted quarter on beat 1", 4, 8, {}, {{0, 1440}}, 1, "12:35 r4 r16"},
    {"4/4 dotted quarter on beat 2", 4, 8, {}, {{960, 1440}}, 1, "r8 8:35~ ~4:35 r4 r8"},
    {"4/4 dotted half on beat 1", 4, 8, {}, {{0, 2880}}, 1, "24:35 r8"},
    {"4/4 dotted-quarter rest at the start", 4, 8, {}, {{1440, 2400}}, 1, "r8 r4 4:35~ ~16:35"},
    {"filling takes the note to the next beat", 4, 8, {true, true, true}, {{0, 1440}}, 1, "16:35 r16"},
    {"6/8 full measure", 6, 4, {}, {{0, 2880}}, 1, "24:35"},
    {"6/8 dotted quarter on beat 1", 6, 4, {}, {{0, 1440}}, 1, "12:35 r12"},
    {"6/8 dotted quarter on beat 2", 6, 4, {}, {{1440, 1440}}, 1, "r12 12:35"},
    {"a percussion row places keys by their binding", 4, 8, {}, {{0, 960, 42}, {0, 960, 36}}, 1,
     "8:38+46 r8 r16", {}, 1, 127},
    {"an empty 4/4 measure", 4, 8, {}, {}, 1, "r32"},
    {"an empty 3/4 measure", 3, 8, {}, {}, 1, "r24"},
};

}   // namespace

TEST_F(RhythmModel, EventsBecomeVoicesOfPrintableValues)
{
    for (const CRhythmCase& c : kRhythmCases) {
        SCOPED_TRACE(c.szName);
        Setup(c.nNumerator, c.nUnitsPerBeat, c.settings, c.keys, c.nClef);
        EXPECT_EQ(c.szExpected, Lay(c.notes, c.nSlots, c.nFirstSlot));
        m_layout.FreeAllSlots();
        EXPECT_EQ(0, m_layout.GetHeap().GetLiveCount());
    }
}

// A rest is drawn as the other voice's rest when they are equal, never over that voice's notes.
TEST_F(RhythmModel, EqualRestsOfNeighbouringVoicesAreShared)
{
    Setup(4, 8, {});
    ASSERT_EQ("16:35 r16 | r8 8:37 r16", Lay({{0, 1920, 60}, {960, 960, 64}}, 1));
    const CNotationVoice* pFirst = m_layout.GetSlot(1).pVoices[0];
    const CNotationVoice* pSecond = pFirst->pNext;
    // The last rest of the first voice points to the equal one of the second. The second voice's
    // opening rest lies against a sounding note, so it stays unshared.
    EXPECT_EQ(pSecond->pFirst->pNext->pNext, pFirst->pFirst->pNext->pSharedRest);
    EXPECT_EQ(nullptr, pSecond->pFirst->pSharedRest);
}

TEST_F(RhythmModel, MarksKeepTheirOrderOfPosition)
{
    Setup(4, 8, {});
    // The position doubles as the event index, which makes the resulting order readable; the
    // repeated 480 must be kept twice.
    for (int nPosition : {480, 0, 480, 240})
        m_layout.AddMark(0, 1, nPosition, m_song.pStream, nPosition);
    std::vector<int> order;
    for (const CStaffMark* pMark = m_layout.GetSlot(1).pMarks[0]; pMark; pMark = pMark->pNext)
        order.push_back(pMark->nEventIndex);
    EXPECT_EQ((std::vector<int>{0, 240, 480, 480}), order);
}

// Every allocation of a pass in turn fails: the pass reports the message and nothing is left.
TEST_F(RhythmModel, AnAllocationFailureReportsOutOfMemoryAndFreesTheModel)
{
    // The notes overlap, share a start and cross the bar line (640 + 4000 = 4640, past 3840), so
    // the failures strike in varied stages of the pass.
    const std::vector<CNoteIn> notes = {{0, 1920, 60}, {960, 960, 64}, {0, 320, 67}, {320, 320, 67}, {640, 4000, 67}};
    bool bSucceeded = false;
    for (int nFailAfter = 0; !bSucceeded && nFailAfter < 500; ++nFailAfter) {
        SCOPED_TRACE(nFailAfter);
        m_layout.GetHeap().FailAfter(nFailAfter);
        const UINT nResult = m_layout.BuildModel([&] {
            Setup(4, 8, {});
            Lay(notes, 2);
        });
        bSucceeded = nResult == 0;
        if (!bSucceeded) {
            EXPECT_EQ(IDS_STAFF_OUT_OF_MEMORY, nResult);
            EXPECT_TRUE(ModelIsEmpty());
            EXPECT_EQ(0, m_layout.GetHeap().GetLiveCount());
        }
    }
    // Proves that the loop ended with a complete pass and not at its bound of 500.
    EXPECT_TRUE(bSucceeded);
    m_layout.GetHeap().FailAfter(-1);
    m_layout.FreeAllSlots();
    EXPECT_EQ(0, m_layout.GetHeap().GetLiveCount());
}
