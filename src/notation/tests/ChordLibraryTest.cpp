// The chord library: chord-name order, the same-grid rule, saving into lists, groups, import
// merging and the file written whole with a damaged one kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/ChordLibrary.h"
#include "platform/base/AtomicFile.h"

namespace {

// A chord with a six-string grid: frets and fingers from the lowest string.
CEvent MakeChord(const char* pszName, std::vector<int> frets, std::vector<int> fingers)
{
    CEvent chord;
    // The chord starts at tick 480, not 0, so the tick 0 read back after a merge shows that
    // MergeChord sets the time itself.
    chord.SetKind(CEvent::Chord, 480);
    chord.SetText(pszName);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns a CEvent.
    EXPECT_TRUE(chord.SetChordStringCount(static_cast<int>(frets.size())));
    // Both vectors are indexed up to the size of frets, so fingers needs at least as many entries.
    for (size_t i = 0; i < frets.size(); ++i) {
        chord.SetChordFret(static_cast<int>(i), frets[i]);
        chord.SetChordFinger(static_cast<int>(i), fingers[i]);
    }
    return chord;
}

// Open and unplayed strings both have fret 0 and differ only in the finger: 0 is open, -1
// unplayed. Here the lowest string is unplayed and the fourth and sixth are open.
const std::vector<int> kCMajorFrets = {0, 3, 2, 0, 1, 0};
const std::vector<int> kCMajorFingers = {-1, 3, 2, 0, 1, 0};

std::vector<std::string> ChordNamesOf(CStream* pList)
{
    std::vector<std::string> names;
    for (int i = 0; i < pList->GetEventCount(); ++i)
        names.push_back(pList->GetChild(i)->GetText());
    return names;
}

// Gives each test a fresh directory with no library file in it, so Load starts from nothing unless
// the test writes a file first.
class ChordLibrary : public testing::Test
{
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/chordlibXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(szTemplate));
        m_strDir = szTemplate;
        m_strPath = m_strDir + "/CHORDS.LIW";
    }
    void TearDown() override { std::system(("rm -rf " + m_strDir).c_str()); }

    std::string m_strDir;
    std::string m_strPath;
};

}  // namespace

TEST(ChordNames, CollateFlatsBeforeAndSharpsAfterTheirNaturals)
{
    // The pairs add up to the order Cb, C, Cm, C#, D: an accidental is weighed before the rest of
    // the name, so Cm comes before C#. Plain byte order would put C# before Cm, and C before Cb.
    const struct
    {
        const char* a;
        const char* b;
    } kOrdered[] = {{"Cb", "C"}, {"C", "C#"}, {"Cb", "C#"}, {"C#", "D"}, {"Bb7", "B7"}, {"C", "Cm"}, {"Cm", "C#"}};
    for (const auto& c : kOrdered) {
        EXPECT_LT(CompareChordNames(c.a, c.b), 0) << c.a << " " << c.b;
        EXPECT_GT(CompareChordNames(c.b, c.a), 0) << c.b << " " << c.a;
    }
    EXPECT_EQ(0, CompareChordNames("G7", "G7"));
}

TEST(ChordNames, GridsDifferingOnlyInFrettingFingersAreTheSame)
{
    const CEvent c = MakeChord("C", kCMajorFrets, kCMajorFingers);
    // Fingers 3, 2 and 1 become 4, 3 and 2 on the same frets, while the -1 and 0 entries stay.
    EXPECT_TRUE(HaveSameChordGrid(c, MakeChord("C", kCMajorFrets, {-1, 4, 3, 0, 2, 0})));
    EXPECT_FALSE(HaveSameChordGrid(c, MakeChord("C", kCMajorFrets, {0, 3, 2, 0, 1, 0}))) << "open against unplayed";
    EXPECT_FALSE(HaveSameChordGrid(c, MakeChord("C", {0, 3, 2, 0, 1, 3}, {-1, 3, 2, 0, 1, 4})));
    EXPECT_FALSE(HaveSameChordGrid(c, MakeChord("C", {0, 3, 2, 0}, {-1, 3, 2, 0})));
}

TEST_F(ChordLibrary, SavingReplacesTheSameGridAndAddsAnotherAfterItsNamesakes)
{
    CChordLibrary library;
    ASSERT_TRUE(library.Load(m_strPath)) << "no file: an empty library";
    const int nGroup = library.AddGroup("Guitar");
    ASSERT_EQ(0, nGroup);
    CStream* pList = library.GetChordList(nGroup);
    ASSERT_NE(nullptr, pList);
    for (const char* pszName : {"C#", "Cb", "D"})
        ASSERT_TRUE(CChordLibrary::MergeChord(pList, MakeChord(pszName, kCMajorFrets, kCMajorFingers)));
    // Added last, C still lands between Cb and C#, so the place comes from the name and not from
    // the order of adding.
    ASSERT_TRUE(CChordLibrary::MergeChord(pList, MakeChord("C", kCMajorFrets, kCMajorFingers)));
    EXPECT_EQ((std::vector<std::string>{"Cb", "C", "C#", "D"}), ChordNamesOf(pList));
    EXPECT_EQ(0, pList->GetChild(1)->GetTickTime());

    // Only fretting fingers differ from the stored C, so it is overwritten: the count stays 4 and
    // the second string's finger goes from 3 to 4.
    ASSERT_TRUE(CChordLibrary::MergeChord(pList, MakeChord("C", kCMajorFrets, {-1, 4, 3, 0, 2, 0})));
    EXPECT_EQ(4, pList->GetEventCount()) << "the same grid replaced";
    EXPECT_EQ(4, pList->GetChild(1)->GetChordFinger(1));

    ASSERT_TRUE(CChordLibrary::MergeChord(pList, MakeChord("C", {3, 3, 5, 5, 5, 3}, {1, 1, 3, 3, 3, 1})));
    EXPECT_EQ((std::vector<std::string>{"Cb", "C", "C", "C#", "D"}), ChordNamesOf(pList));
    EXPECT_EQ(3, pList->GetChild(2)->GetChordFret(0)) << "the new grid after the first C";
}

TEST_F(ChordLibrary, ANewGroupAddsOneTrackToTheSavedFile)
{
    {
        CChordLibrary library;
        ASSERT_TRUE(library.Load(m_strPath));
        ASSERT_EQ(0, library.AddGroup("Guitar"));
        ASSERT_TRUE(CChordLibrary::MergeChord(library.GetChordList(0), MakeChord("C", kCMajorFrets, kCMajorFingers)));
        ASSERT_TRUE(library.Save());
    }
    CChordLibrary library;
    ASSERT_TRUE(library.Load(m_strPath));
    EXPECT_EQ(0, library.FindGroup("guitar"));
    EXPECT_EQ(-1, library.FindGroup("Ukulele"));
    ASSERT_EQ(1, library.AddGroup("Ukulele"));
    ASSERT_TRUE(library.Save());

    CChordLibrary reread;
    ASSERT_TRUE(reread.Load(m_strPath));
    // Tracks 0 and 1 are the two groups; a missing track 2 shows that the second save did not
    // write the old group again.
    EXPECT_NE(nullptr, reread.GetSeq()->GetTrack(1));
    EXPECT_EQ(nullptr, reread.GetSeq()->GetTrack(2));
    ASSERT_NE(nullptr, reread.GetChordList(0));
    ASSERT_EQ(1, reread.GetChordList(0)->GetEventCount());
    EXPECT_TRUE(HaveSameChordGrid(*reread.GetChordList(0)->GetChild(0), MakeChord("C", kCMajorFrets, kCMajorFingers)));
}

TEST_F(ChordLibrary, ImportMergesIntoTheGroupNamedAlikeIgnoringCaseAndCanBeCancelled)
{
    CChordLibrary library;
    ASSERT_TRUE(library.Load(m_strPath));
    ASSERT_EQ(0, library.AddGroup("Guitar"));
    ASSERT_TRUE(CChordLibrary::MergeChord(library.GetChordList(0), MakeChord("C", kCMajorFrets, kCMajorFingers)));

    CChordLibrary other;
    ASSERT_EQ(0, other.AddGroup("GUITAR"));
    ASSERT_EQ(1, other.AddGroup("Banjo"));
    // This C has the same frets as the library's and differs only in fretting fingers, so it
    // replaces that one: the group ends with three chords, not four.
    for (const char* pszName : {"A", "C", "G"})
        ASSERT_TRUE(CChordLibrary::MergeChord(other.GetChordList(0), MakeChord(pszName, kCMajorFrets, {-1, 4, 3, 0, 2, 0})));
    ASSERT_TRUE(CChordLibrary::MergeChord(other.GetChordList(1), MakeChord("D", kCMajorFrets, kCMajorFingers)));

    std::vector<int> reports;
    // The callback runs once a chord with the running count, and the total covers both groups:
    // three chords and one make 4. Returning true lets the import go on.
    EXPECT_EQ(CChordLibrary::EResult::kOk, library.Import(*other.GetSeq(), [&](int nDone, int nTotal) {
        reports.push_back(nDone);
        EXPECT_EQ(4, nTotal);
        return true;
    }));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), reports);
    EXPECT_EQ((std::vector<std::string>{"A", "C", "G"}), ChordNamesOf(library.GetChordList(0)));
    EXPECT_EQ(1, library.FindGroup("banjo"));
    EXPECT_EQ((std::vector<std::string>{"D"}), ChordNamesOf(library.GetChordList(1)));

    CChordLibrary cancelled;
    // The callback turns false at the second chord, which ends the import with kCancelled.
    EXPECT_EQ(CChordLibrary::EResult::kCancelled,
              cancelled.Import(*other.GetSeq(), [](int nDone, int) { return nDone < 2; }));
}

TEST_F(ChordLibrary, ADamagedFileIsKeptAndAnUnwritableFolderFailsTheSave)
{
    ASSERT_TRUE(WriteFileAtomically(m_strPath, "not a work file at all"));
    {
        CChordLibrary library;
        // Load succeeds even on content that is no library and leaves an empty one, so the new
        // group gets index 0.
        ASSERT_TRUE(library.Load(m_strPath));
        ASSERT_EQ(0, library.AddGroup("Guitar"));
        ASSERT_TRUE(library.Save());
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(m_strPath + ".damaged", bytes));
    EXPECT_EQ("not a work file at all", bytes);
    CChordLibrary reread;
    ASSERT_TRUE(reread.Load(m_strPath));
    EXPECT_EQ(0, reread.FindGroup("Guitar"));

    // A folder that cannot take the file (a plain file stands in its place, which binds the
    // superuser too).
    const std::string strFolder = m_strDir + "/config";
    ASSERT_EQ(0, mkdir(strFolder.c_str(), 0700));
    CChordLibrary library;
    // Loaded while the folder exists but is empty; the rmdir that follows succeeds only on an
    // empty folder, so Load must not have created anything in it.
    ASSERT_TRUE(library.Load(strFolder + "/CHORDS.LIW"));
    ASSERT_EQ(0, rmdir(strFolder.c_str()));
    ASSERT_TRUE(WriteFileAtomically(strFolder, "a file"));
    ASSERT_EQ(0, library.AddGroup("Banjo"));
    EXPECT_FALSE(library.Save());
    EXPECT_EQ(0, library.FindGroup("Banjo")) << "the change stays in memory";
}
