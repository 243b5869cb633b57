/*
 * Checks how a marker list orders, finds, names, cuts, pastes and copies its markers, and how
 * pitch markers answer from such a list. MakeMarker has the list turn a tick into the marker's own
 * time unit, and Contents turns a whole list back into ticks through the server it was created on.
 * Some tests make a second list on a server with another tempo, where markers kept in real time
 * land on other ticks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/MarkerList.h"
#include "model/PitchMarkers.h"
#include "model/tests/TestServer.h"
#include "model/tests/TestTicks.h"

namespace {

CMarkerList::Marker MakeMarker(const CMarkerList& list, const char* pszName, int nTicks,
                               int nKind = CMarkerList::kTimeMusical, int nPitch = -1)
{
    CMarkerList::Marker marker;
    marker.strName = pszName;
    marker.nTimeKind = nKind;
    marker.nPitch = nPitch;
    // The time kind has to be set by now, because the list stores the time in that unit: tick 1920
    // becomes 30 for a marker in frames at tempo 12000.
    list.SetMarkerTime(marker, nTicks * kTick);
    return marker;
}

// "name@tick" of every marker in list order.
std::vector<std::string> Contents(const CMarkerList& list)
{
    std::vector<std::string> contents;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CMarkerList::Marker& marker = list.GetMarker(i);
        contents.push_back(marker.strName.str() + "@" +
                           std::to_string(list.GetMarkerUTicks(marker) / kTick));
    }
    return contents;
}

class MarkerListTest : public testing::Test
{
protected:
    void Add(const char* pszName, int nTicks, int nKind = CMarkerList::kTimeMusical, int nPitch = -1)
    {
        ASSERT_TRUE(m_list.AddMarker(MakeMarker(m_list, pszName, nTicks, nKind, nPitch)));
    }

    // Declared before the list that is created on it, so the server is destroyed after the list.
    CTestServer m_server;
    std::unique_ptr<CMarkerList> m_pList = CMarkerList::Create(m_server.Get());
    CMarkerList& m_list = *m_pList;
};

TEST_F(MarkerListTest, MarkersAtEqualTimesKeepTheirOrderOfAddition)
{
    Add("B", 960);
    Add("A", 0);
    Add("C", 960);
    Add("D", 480);
    Add("E", 960);
    EXPECT_EQ((std::vector<std::string>{"A@0", "D@480", "B@960", "C@960", "E@960"}), Contents(m_list));
}

TEST_F(MarkerListTest, SortingKeepsTheOrderOfEqualTimes)
{
    // Makes four blank markers to be overwritten in place. FALSE leaves them unsorted, so the
    // times stand as 960, 0, 960, 480 until the last call sorts with TRUE.
    ASSERT_TRUE(m_list.SetCount(4));
    m_list.SetMarker(0, MakeMarker(m_list, "X", 960), FALSE);
    m_list.SetMarker(1, MakeMarker(m_list, "Y", 0), FALSE);
    m_list.SetMarker(2, MakeMarker(m_list, "Z", 960), FALSE);
    m_list.SetMarker(3, MakeMarker(m_list, "W", 480), TRUE);
    EXPECT_EQ((std::vector<std::string>{"Y@0", "W@480", "X@960", "Z@960"}), Contents(m_list));
}

TEST_F(MarkerListTest, IndexAtTimeIsTheLastMarkerAtOrBefore)
{
    // An empty list answers 0, not -1, so a caller must check the count before using the index.
    EXPECT_EQ(0, m_list.IndexAtTime(500));
    for (int nTicks : {100, 200, 200, 300})
        Add("m", nTicks);
    struct CCase { int nTicks; int nIndex; };
    // Tick 50 lies before the first marker and still gives 0. Tick 200 gives 2, the later of the
    // two markers there.
    const CCase kCases[] = {{50, 0}, {100, 0}, {199, 0}, {200, 2}, {250, 2}, {300, 3}, {1000, 3}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTicks);
        EXPECT_EQ(c.nIndex, m_list.IndexAtTime(c.nTicks * kTick));
    }
}

TEST_F(MarkerListTest, FindingAMarkerLooksAtEveryMarkerOfItsTime)
{
    Add("A", 100);
    Add("B", 200);
    Add("C", 200);
    Add("D", 200, CMarkerList::kTimeMusical, 3);
    EXPECT_EQ(1, m_list.FindMarker(MakeMarker(m_list, "B", 200)));
    EXPECT_EQ(2, m_list.FindMarker(MakeMarker(m_list, "C", 200)));
    EXPECT_EQ(3, m_list.FindMarker(MakeMarker(m_list, "D", 200, CMarkerList::kTimeMusical, 3)));
    EXPECT_EQ(-1, m_list.FindMarker(MakeMarker(m_list, "D", 200)));   // the pitch differs
    EXPECT_EQ(-1, m_list.FindMarker(MakeMarker(m_list, "b", 200)));   // names are case-sensitive
    EXPECT_EQ(-1, m_list.FindMarker(MakeMarker(m_list, "A", 50)));
    EXPECT_EQ(0, m_list.FindMarker(MakeMarker(m_list, "A", 100)));
}

// A marker kept in frames or samples stays at its real time when the tempo changes; a musical
// one stays at its tick.
TEST_F(MarkerListTest, RealTimeMarkersKeepTheirPlaceInSeconds)
{
    m_server.SetTempos({{0, 12000}});
    Add("beat", 1920);
    Add("frame", 1920, CMarkerList::kTimeFrames);
    Add("sample", 1920, CMarkerList::kTimeSamples);
    EXPECT_EQ(30U, m_list.GetMarker(1).dwTimeLow);
    EXPECT_EQ(44100U, m_list.GetMarker(2).dwTimeLow);

    // Half the tempo makes a tick last twice as long: the stored frame 30 and sample 44100 now
    // fall on tick 960, while the musical marker moves from sample 44100 to 88200.
    m_server.SetTempos({{0, 6000}});
    EXPECT_EQ((std::vector<std::string>{"beat@1920", "frame@960", "sample@960"}), Contents(m_list));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i == 0 ? 88200 : 44100, m_list.GetMarkerSamples(m_list.GetMarker(i))) << i;

    CMarkerList::Marker early = MakeMarker(m_list, "early", 0, CMarkerList::kTimeFrames);
    // Both halves together hold -30 as a 64-bit number. Thirty frames are 960 ticks at the present
    // tempo, hence -960.
    early.dwTimeLow = static_cast<DWORD>(-30);
    early.dwTimeHigh = 0xFFFFFFFF;
    EXPECT_EQ(-960 * kTick, m_list.GetMarkerUTicks(early));
    m_list.SetMarkerTime(early, -1920 * kTick);
    EXPECT_EQ(0xFFFFFFFFU, early.dwTimeHigh);   // the negative frame count, sign-extended
}

TEST_F(MarkerListTest, DefaultNamesCountWithinALetterPerPass)
{
    CString name;
    std::vector<std::string> names;
    auto make = [&] { names.push_back(m_list.MakeDefaultName(&name)->str()); };
    make();
    make();
    m_list.NextNameLetter();
    make();
    m_list.NextNameLetter();
    m_list.NextNameLetter();   // no name made since: the letter stays
    make();
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "B1", "C1"}), names);

    EXPECT_EQ(nullptr, m_list.MakeDefaultName(nullptr));
    // The last letter used was C, so 23 passes lead to Z. Each pass makes a name, because the
    // letter would not move without one. After Z the letters begin again at A.
    for (int i = 0; i < 23; ++i) {
        m_list.NextNameLetter();
        m_list.MakeDefaultName(&name);
    }
    EXPECT_EQ("Z1", name.str());
    m_list.NextNameLetter();
    EXPECT_EQ("A1", m_list.MakeDefaultName(&name)->str());
}

TEST_F(MarkerListTest, PitchNames)
{
    struct CCase { int nPitch; const char* pszName; };
    // Pitches count half steps up from A, so 3 is C. Outside 0 to 11, as with -1 for no pitch, the
    // name is empty.
    const CCase kCases[] = {{0, "A"}, {1, "A#"}, {3, "C"}, {11, "G#"}, {-1, ""}, {12, ""}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nPitch);
        CMarkerList::Marker marker;
        marker.nPitch = c.nPitch;
        EXPECT_STREQ(c.pszName, CMarkerList::GetPitchName(marker));
    }
}

TEST_F(MarkerListTest, CutThenPasteMovesMarkersWithTheMusic)
{
    Add("A", 0);
    Add("B", 960);
    Add("C", 1920);
    Add("D", 3840);
    std::unique_ptr<CMarkerList> pClip = CMarkerList::Create(m_server.Get());
    BOOL bChanged = FALSE;
    // TRUE closes the gap: 1920 ticks are cut, so D moves from 3840 to 1920. The clip counts from
    // the start of the cut, so B at 960 becomes 0 and C at 1920 becomes 960.
    ASSERT_TRUE(m_list.CutRange(pClip.get(), 960 * kTick, 2880 * kTick, TRUE, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ((std::vector<std::string>{"A@0", "D@1920"}), Contents(m_list));
    EXPECT_EQ((std::vector<std::string>{"B@0", "C@960"}), Contents(*pClip));

    // Two copies of 1920 ticks each are inserted, so D moves on by 3840 to 5760. The clip stays as
    // it was and serves for the next paste.
    ASSERT_TRUE(m_list.PasteRange(*pClip, 1920 * kTick, 2, 1920 * kTick, TRUE));
    EXPECT_EQ((std::vector<std::string>{"A@0", "B@1920", "C@2880", "B@3840", "C@4800", "D@5760"}),
              Contents(m_list));

    // FALSE pastes over what is there, so D stays at 5760. The old markers at 2880, 3840 and 4800
    // give way to the clip's two, including the one at the very end of the 1920-tick span.
    ASSERT_TRUE(m_list.PasteRange(*pClip, 2880 * kTick, 1, 1920 * kTick, FALSE));
    EXPECT_EQ((std::vector<std::string>{"A@0", "B@1920", "B@2880", "C@3840", "D@5760"}), Contents(m_list));
}

TEST_F(MarkerListTest, CuttingKeepsTheFirstMarkerAndCopiesTheOneInEffect)
{
    Add("A", 0);
    Add("B", 960);
    std::unique_ptr<CMarkerList> pClip = CMarkerList::Create(m_server.Get());
    BOOL bChanged = FALSE;
    ASSERT_TRUE(m_list.CutRange(pClip.get(), 0, 1000 * kTick, FALSE, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ((std::vector<std::string>{"A@0"}), Contents(m_list));
    EXPECT_EQ((std::vector<std::string>{"A@0", "B@960"}), Contents(*pClip));

    Add("B", 960);
    pClip->RemoveAll();
    // No marker lies at 480, so A is copied to the start of the clip while it also stays in the
    // list. B at 960 becomes 480. The change flag is optional.
    ASSERT_TRUE(m_list.CutRange(pClip.get(), 480 * kTick, 1000 * kTick, FALSE, nullptr));
    EXPECT_EQ((std::vector<std::string>{"A@0"}), Contents(m_list));
    EXPECT_EQ((std::vector<std::string>{"A@0", "B@480"}), Contents(*pClip));   // A was in effect at 480
}

TEST_F(MarkerListTest, CopyingARangeRetimesFromItsStart)
{
    Add("A", 0);
    Add("B", 960);
    Add("C", 1920);
    std::unique_ptr<CMarkerList> pDest = CMarkerList::Create(m_server.Get());
    CMarkerList& dest = *pDest;
    BOOL bChanged = FALSE;
    ASSERT_TRUE(m_list.CopyRangeTo(dest, 960 * kTick, 1920 * kTick, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ((std::vector<std::string>{"B@0"}), Contents(dest));
    bChanged = FALSE;
    // C is in effect at 2000, but a copy, unlike a cut, does not count it: with no marker inside
    // the range no change is reported.
    ASSERT_TRUE(m_list.CopyRangeTo(dest, 2000 * kTick, 3000 * kTick, &bChanged));
    EXPECT_FALSE(bChanged);
    EXPECT_EQ(3, m_list.GetCount());
}

TEST_F(MarkerListTest, MarkerKeyPitchComesFromTheFirstKeySignature)
{
    EXPECT_EQ(3, m_list.GetMarkerKeyPitch());
    struct CCase { int nKey; int nPitch; };
    // The pitch is the key plus 3, wrapped into 0 to 11: 2 gives 5, and -4 gives -1, which becomes
    // 11.
    const CCase kCases[] = {{2, 5}, {-4, 11}, {-3, 0}, {7, 10}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nKey);
        CMeterEntry entry = m_server.Meter().GetEntry(0);
        entry.nKey = c.nKey;
        ASSERT_TRUE(m_server.Meter().SetEntry(0, entry, TRUE));
        EXPECT_EQ(c.nPitch, CMarkerList::Create(m_server.Get())->GetMarkerKeyPitch());
    }
}

TEST_F(MarkerListTest, DuplicateSwapAndCompare)
{
    m_server.SetTempos({{0, 12000}});
    Add("A", 0, CMarkerList::kTimeMusical, 2);
    Add("B", 1920, CMarkerList::kTimeFrames);
    m_list.SetMarkerKeyPitch(7);
    CString name;
    m_list.MakeDefaultName(&name);
    m_list.NextNameLetter();

    CTestServer slower;
    slower.SetTempos({{0, 6000}});
    // B's frame count is copied as stored, so on the slower server it lands on tick 960 instead of
    // 1920. The lists still count as equal, because IsDifferent does not go by ticks. The key
    // pitch goes along, but naming starts afresh at A1.
    std::unique_ptr<CMarkerList> pCopy = m_list.Duplicate(slower.Get());
    ASSERT_TRUE(pCopy);
    EXPECT_FALSE(m_list.IsDifferent(*pCopy));
    EXPECT_EQ(7, pCopy->GetMarkerKeyPitch());
    EXPECT_EQ("A1", pCopy->MakeDefaultName(&name)->str());
    EXPECT_EQ((std::vector<std::string>{"A@0", "B@960"}), Contents(*pCopy));   // frames at its tempo

    CMarkerList::Marker renamed = pCopy->GetMarker(0);
    renamed.strName = "a";
    pCopy->SetMarker(0, renamed, FALSE);
    EXPECT_TRUE(m_list.IsDifferent(*pCopy));

    std::unique_ptr<CMarkerList> pEmpty = CMarkerList::Create(slower.Get());
    // Markers, key pitch and naming state change places, but pEmpty keeps its server: B still
    // reads as tick 960, and the next name there is B1.
    m_list.Swap(*pEmpty);
    EXPECT_EQ(0, m_list.GetCount());
    EXPECT_EQ((std::vector<std::string>{"A@0", "B@960"}), Contents(*pEmpty));
    EXPECT_EQ(7, pEmpty->GetMarkerKeyPitch());
    EXPECT_EQ("B1", pEmpty->MakeDefaultName(&name)->str());
    EXPECT_TRUE(m_list.IsDifferent(*pEmpty));
}

TEST_F(MarkerListTest, CountsAndRemoval)
{
    ASSERT_TRUE(m_list.SetCount(2));
    EXPECT_EQ(CMarkerList::Marker{}, m_list.GetMarker(1));
    EXPECT_EQ(-1, m_list.GetMarker(1).nPitch);
    EXPECT_TRUE(m_list.RemoveMarker(0));
    EXPECT_FALSE(m_list.RemoveMarker(1));
    EXPECT_EQ(1, m_list.GetCount());
    ASSERT_TRUE(m_list.SetCount(0));
    EXPECT_EQ(0, m_list.GetCount());
}

TEST_F(MarkerListTest, PitchMarkersGiveThePitchInEffectAtASample)
{
    Add("key", 0);
    CMarkerList::Marker marker = MakeMarker(m_list, "up", 0, CMarkerList::kTimeSamples, 5);
    marker.dwTimeLow = 1000;
    ASSERT_TRUE(m_list.AddMarker(marker));
    marker = MakeMarker(m_list, "plain", 0, CMarkerList::kTimeSamples);
    marker.dwTimeLow = 2000;
    ASSERT_TRUE(m_list.AddMarker(marker));

    IPitchMarkers* pPitchMarkers = nullptr;
    ASSERT_EQ(S_OK, CPitchMarkers::Create(&pPitchMarkers, &m_list));
    struct CCase { LONGLONG nSample; int nPitch; };
    // A pitch applies from the sample after its marker, so 1000 still gives the list's key pitch
    // 3, and 1001 gives 5. The marker at 2000 has no pitch and leaves 5 in force.
    const CCase kCases[] = {{500, 3}, {1000, 3}, {1001, 5}, {1500, 5}, {3000, 5}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nSample);
        int nPitch = -2;
        EXPECT_EQ(S_OK, pPitchMarkers->GetPitchAt(c.nSample, &nPitch));
        EXPECT_EQ(c.nPitch, nPitch);
    }
    EXPECT_EQ(E_POINTER, pPitchMarkers->GetPitchAt(0, nullptr));

    void* pObject = nullptr;
    // A successful query adds a reference, which the first Release gives back. The failed one adds
    // none, so the last Release reaches 0.
    EXPECT_EQ(S_OK, pPitchMarkers->QueryInterface(IID_IPitchMarkers, &pObject));
    EXPECT_EQ(static_cast<void*>(pPitchMarkers), pObject);
    pPitchMarkers->Release();
    EXPECT_EQ(E_NOINTERFACE, pPitchMarkers->QueryInterface(IID_ITimeServer, &pObject));
    EXPECT_EQ(0U, pPitchMarkers->Release());
}

}   // namespace
