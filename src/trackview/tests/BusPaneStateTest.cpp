// The bus pane's saved block without windows: fixtures built byte by byte, written and read back,
// the strip list applied to strips by key, a strip that cannot write, the other writer's block,
// and a table of damaged blocks read without over-read (also under AddressSanitizer); the drag
// arithmetic and the meter refresh rule of the bus pane.
#include "trackview/BusPaneState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/ByteOrder.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "platform/testing/Corpus.h"
#include "trackview/StripGeometry.h"
#include "trackview/StripState.h"
#include "trackview/tests/BusPaneStateFuzzInput.h"

namespace {

// Bytes appended one field at a time, as the block's layout gives them.
struct CBlockBytes
{
    std::vector<BYTE> v;
    // Each appender returns the object itself so that calls chain. A chain started on a temporary
    // must be copied into a value, because a reference to its result would dangle after the
    // statement.
    CBlockBytes& Guid(const GUID& guid)
    {
        BYTE tag[GUID_BYTES];
        GuidToBytes(guid, tag);
        v.insert(v.end(), tag, tag + GUID_BYTES);
        return *this;
    }
    CBlockBytes& Int(DWORD n)
    {
        BYTE field[4];
        StoreLittleEndian(field, n, 4);
        v.insert(v.end(), field, field + 4);
        return *this;
    }
    // The string brings no terminator along, so "abc" adds three bytes. A literal passed here ends
    // at its first zero byte.
    CBlockBytes& Raw(const std::string& s)
    {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // The argument must be another object, since a vector may not insert a range of its own
    // elements.
    CBlockBytes& Append(const CBlockBytes& other)
    {
        v.insert(v.end(), other.v.begin(), other.v.end());
        return *this;
    }
};

// One entry: key, the state's length and the state bytes.
CBlockBytes Entry(DWORD nKey, const std::string& state)
{
    // Entry(0x4100, "abc") makes 4 + 4 + 3 = 11 bytes, and an empty state leaves the 8 bytes of
    // key and length.
    return CBlockBytes().Int(nKey).Int(static_cast<DWORD>(state.size())).Raw(state);
}

// A block of version nVersion with the meters and, unless null, the strip list of these entries.
CBlockBytes Block(int nVersion, const CBusPaneMeters& m, const std::vector<CBlockBytes>* pEntries)
{
    // The version and the five meter fields take 24 bytes. The length in front of them is known
    // only once everything behind it is built, hence the separate buffer.
    CBlockBytes rest;
    rest.Int(nVersion).Int(m.bOn).Int(m.nMode).Int(m.nRange).Int(m.nLocation).Int(m.nStyle);
    if (pEntries) {
        CBlockBytes list;
        list.Int(static_cast<DWORD>(pEntries->size()));
        for (const CBlockBytes& entry : *pEntries)
            list.Append(entry);
        // The list's length counts the entry count as well: two entries of 10 bytes give 4 + 20 =
        // 24.
        rest.Int(static_cast<DWORD>(list.v.size())).Append(list);
    }
    // The block's length leaves out the GUID and itself, so a block without a list stores 24 and
    // is 44 bytes long.
    return CBlockBytes().Guid(kBusPaneGuid).Int(static_cast<DWORD>(rest.v.size())).Append(rest);
}

// Copies by length, so zero bytes inside a state survive. The bytes the block was parsed from must
// still exist.
std::string State(const CBusPaneEntry& entry)
{
    return std::string(reinterpret_cast<const char*>(entry.pState), entry.nStateBytes);
}

// The index of a key is the strip's position in the expected orders and states below.
const DWORD kFiveKeys[] = {0x4000, 0x4001, 0x4100, 0x4101, 0x4102};

// Applies entries to the five strips main 0, main 1, aux 0..2; states[i] gets what strip i read.
std::vector<int> ApplyToFive(const CBusPaneBlock& block, std::vector<std::string>& states)
{
    // Clearing first means an empty string stands for a strip that was handed nothing, or an empty
    // state.
    states.assign(5, "");
    return ApplyBusPaneEntries(
        block.GetEntries(), 5,
        [](DWORD nKey) {
            for (int i = 0; i < 5; ++i)
                if (kFiveKeys[i] == nKey)
                    return i;
            // Tells ApplyBusPaneEntries that no strip has this key, as with 0x4105 in the test of
            // incomplete lists.
            return -1;
        },
        [&states](int nPosition, const BYTE* p, UINT n) {
            states[static_cast<size_t>(nPosition)].assign(reinterpret_cast<const char*>(p), n);
        });
}

// Runs the real writer into memory and returns all its bytes; pList, when given, receives whether
// the strip list was written.
std::vector<BYTE> Written(const CBusPaneMeters& meters, const std::vector<CBusPaneStripWriter>& strips, BOOL* pList = nullptr)
{
    CMemFile file;
    const BOOL bList = WriteBusPaneBlock(&file, meters, strips);
    if (pList)
        *pList = bList;
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Writing left the position at the end, so the file is rewound before it is read back.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

CBusPaneStripWriter Writing(DWORD nKey, const std::string& state)
{
    // The state is captured by value because callers pass literals, whose temporary string is gone
    // before the writer runs.
    return {nKey, [state](CFile* pFile) {
                pFile->Write(state.data(), static_cast<UINT>(state.size()));
                return true;
            }};
}

}  // namespace

TEST(BusPaneState, BusKeysNameMainAndAuxBuses)
{
    // The index is added to a base of 0x4000 for main buses and 0x4100 for aux buses, so aux 2 is
    // 0x4102.
    EXPECT_EQ(0x4000u, BusKey::Make(false, 0));
    EXPECT_EQ(0x4003u, BusKey::Make(false, 3));
    EXPECT_EQ(0x4100u, BusKey::Make(true, 0));
    EXPECT_EQ(0x4102u, BusKey::Make(true, 2));
}

TEST(BusPaneState, TheWrittenBlockHasTheLayoutByteByByte)
{
    CBusPaneMeters meters;
    meters.bOn = 0;
    meters.nMode = 3;
    meters.nRange = 90;
    meters.nLocation = 4;
    meters.nStyle = 2;
    // The entries are not in key order and one state is empty: the writer has to keep the order it
    // is given and still write the 8-byte head of an empty entry.
    const std::vector<CBlockBytes> entries = {Entry(0x4100, "abc"), Entry(0x4000, "")};
    // Starts as the opposite of the expected result, so the check below proves that the writer's
    // answer arrived.
    BOOL bList = FALSE;
    const std::vector<BYTE> bytes = Written(meters, {Writing(0x4100, "abc"), Writing(0x4000, "")}, &bList);
    EXPECT_TRUE(bList);
    // Written as it stands: the promotion is the pane's, on its live value.
    EXPECT_EQ(Block(5, meters, &entries).v, bytes);
}

TEST(BusPaneState, WhatIsWrittenParsesBackAndOrdersTheStrips)
{
    CBusPaneMeters meters;
    meters.nRange = 24;
    meters.nLocation = 5;
    // The strips are written in the mixed order aux 1, main 0, aux 2, main 1, aux 0, so the saved
    // order differs from the positions.
    const std::vector<BYTE> bytes = Written(meters, {Writing(0x4101, "B"), Writing(0x4000, "M0"), Writing(0x4102, ""),
                                                     Writing(0x4001, "M1"), Writing(0x4100, "A0")});
    CBusPaneBlock block;
    ASSERT_TRUE(block.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(5, block.GetVersion());
    // This needs a mode that loading leaves alone; a mode of 3, for example, would come back as 1.
    EXPECT_EQ(meters, block.GetMeters());
    // An assertion, not an expectation, because the next check indexes the entries.
    ASSERT_EQ(5u, block.GetEntries().size());
    EXPECT_EQ("M0", State(block.GetEntries()[1]));
    std::vector<std::string> states;
    // Element i is the position of the strip saved in place i: the first key, 0x4101, is position
    // 3 and the second, 0x4000, is position 0. The states below are indexed by position instead,
    // so "B" stands at 3.
    EXPECT_EQ((std::vector<int>{3, 0, 4, 1, 2}), ApplyToFive(block, states));
    EXPECT_EQ((std::vector<std::string>{"M0", "M1", "A0", "B", ""}), states);
}

TEST(BusPaneState, RmsModesLoadAsPeak)
{
    // Modes 2 and 3 fall back to 1, modes 6 and 7 to 5, while 1 and 4 stay. The block is built by
    // hand, so the stored number reaches the parser as given.
    const struct { int nStored; int nLoaded; } kCases[] = {{1, 1}, {2, 1}, {3, 1}, {6, 5}, {7, 5}, {4, 4}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nStored);
        CBusPaneMeters meters;
        meters.nMode = c.nStored;
        const std::vector<BYTE> bytes = Block(5, meters, nullptr).v;
        CBusPaneBlock block;
        ASSERT_TRUE(block.Parse(bytes.data(), bytes.size()));
        EXPECT_EQ(c.nLoaded, block.GetMeters().nMode);
    }
}

TEST(BusPaneState, OlderAndIncompleteListsKeepTheDefaultOrder)
{
    CBusPaneMeters meters;
    meters.nRange = 12;
    const std::vector<CBlockBytes> all = {Entry(0x4001, "1"), Entry(0x4000, "0"), Entry(0x4100, "a"), Entry(0x4101, "b"),
                                     Entry(0x4102, "c")};
    // The unknown key comes second, after one strip has been read, which shows that applying stops
    // there and does not skip the entry.
    const std::vector<CBlockBytes> missingAux = {Entry(0x4001, "1"), Entry(0x4105, "gone"), Entry(0x4000, "0"),
                                            Entry(0x4100, "a"), Entry(0x4101, "b"), Entry(0x4102, "c")};
    // There are five entries for five strips, so the count alone would look right; main 0 is the
    // one left out.
    const std::vector<CBlockBytes> twice = {Entry(0x4001, "1"), Entry(0x4001, "1"), Entry(0x4100, "a"),
                                       Entry(0x4101, "b"), Entry(0x4102, "c")};
    struct CListCase
    {
        const char* pszName;
        CBlockBytes bytes;
        // Empty when the saved order is not to be used.
        std::vector<int> order;
        std::vector<std::string> states;
    };
    const CListCase kCases[] = {
        // Version 1 has no list: its meters, nothing else.
        {"version 1", Block(1, meters, &all), {}, {"", "", "", "", ""}},
        {"no list", Block(5, meters, nullptr), {}, {"", "", "", "", ""}},
        // The strips before the missing bus keep what they read; the rest their defaults.
        {"a missing aux bus", Block(5, meters, &missingAux), {}, {"", "1", "", "", ""}},
        // A strip named twice would push another out of the order.
        {"one strip twice", Block(5, meters, &twice), {}, {"", "1", "a", "b", "c"}},
        {"all five", Block(5, meters, &all), {1, 0, 2, 3, 4}, {"0", "1", "a", "b", "c"}},
    };
    for (const CListCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CBusPaneBlock block;
        ASSERT_TRUE(block.Parse(c.bytes.v.data(), c.bytes.v.size()));
        // The meters load in each of these cases, whatever becomes of the list.
        EXPECT_EQ(12, block.GetMeters().nRange);
        std::vector<std::string> states;
        EXPECT_EQ(c.order, ApplyToFive(block, states));
        EXPECT_EQ(c.states, states);
    }
}

TEST(BusPaneState, AStripThatCannotWriteDropsTheListAndKeepsTheMeters)
{
    CBusPaneMeters meters;
    meters.nStyle = 3;
    // Writes seven bytes before it reports failure, so the test also shows that a half-written
    // entry does not stay in the block.
    const CBusPaneStripWriter failing{0x4001, [](CFile* pFile) {
                                          pFile->Write("partial", 7);
                                          return false;
                                      }};
    BOOL bList = TRUE;
    // The failing strip stands between two good ones, and neither of their entries may remain.
    const std::vector<BYTE> bytes = Written(meters, {Writing(0x4000, "M0"), failing, Writing(0x4100, "A0")}, &bList);
    EXPECT_FALSE(bList);
    // The result must equal a block built without a list, with the block's length matching what is
    // left.
    EXPECT_EQ(Block(5, meters, nullptr).v, bytes);
    CBusPaneBlock block;
    ASSERT_TRUE(block.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(meters, block.GetMeters());
    EXPECT_TRUE(block.GetEntries().empty());
}

TEST(BusPaneState, LoadingKeepsOurBlockSkipsTheOtherWritersAndRefusesTheRest)
{
    CBusPaneMeters meters;
    const std::vector<CBlockBytes> entries = {Entry(0x4000, "xy")};
    const CBlockBytes ours = Block(5, meters, &entries);
    // The length of 8 in this block counts its own four bytes and the four behind it, so the skip
    // ends at 16 + 8 = 24, where our own length would not count itself.
    const CBlockBytes foreign = CBlockBytes().Guid(kForeignPaneGuid).Int(8).Raw("1234");
    const CBlockBytes trailing = CBlockBytes().Raw("TAIL");
    struct CLoadCase
    {
        const char* pszName;
        CBlockBytes bytes;
        CBusPaneBlock::ELoad expected;
        size_t nBlock;       // bytes kept
        size_t nPosition;    // where the file stands after
    };
    const size_t nOurs = ours.v.size();
    // Two bytes follow the GUID where the length needs four, so reading ends at 16 + 2 = 18.
    CBlockBytes cutLength = CBlockBytes().Guid(kBusPaneGuid).Raw("\x01\x02");
    CBlockBytes other = CBlockBytes().Guid(kStripStateGuid).Raw("whatever");
    // A taken block is kept with its GUID and length, so its size equals the file position after
    // it. For another tag only the 16 GUID bytes are consumed.
    const CLoadCase kCases[] = {
        {"ours, then more", CBlockBytes(ours).Append(trailing), CBusPaneBlock::kTaken, nOurs, nOurs},
        {"the other writer's", CBlockBytes(foreign).Append(trailing), CBusPaneBlock::kForeignSkipped, 0, 24},
        {"another tag", other, CBusPaneBlock::kRefused, 0, 16},
        {"fewer than 16 bytes", CBlockBytes().Raw("short"), CBusPaneBlock::kRefused, 0, 5},
        {"no room for the length", cutLength, CBusPaneBlock::kDropped, 0, 18},
    };
    for (const CLoadCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        std::vector<BYTE> bytes = c.bytes.v;
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        std::vector<BYTE> block;
        EXPECT_EQ(c.expected, CBusPaneBlock::ReadFromFile(&file, block));
        EXPECT_EQ(c.nBlock, block.size());
        EXPECT_EQ(c.nPosition, file.GetPosition());
        file.Detach();
    }
}

// Lengths that run past the data, or below what they must count, take nothing beyond the bytes
// there; the file is left at the data's end where a length cannot be trusted.
TEST(BusPaneState, DamagedLengthsReadNothingPastTheData)
{
    CBusPaneMeters meters;
    meters.nRange = 42;
    const std::vector<CBlockBytes> entries = {Entry(0x4000, "M0"), Entry(0x4100, "A0")};
    const std::vector<BYTE> good = Block(5, meters, &entries).v;
    // The GUID takes 16 bytes, the block's length 4 and the version with the meters 24, which
    // makes 44.
    const size_t nList = 44;            // the strip list's length field
    // Behind the list's length at 44 come the count at 48 and the first key at 52, so the first
    // state's length is at 56.
    const size_t nFirstEntryLength = 56;
    struct CDamage
    {
        const char* pszName;
        size_t nAt;
        DWORD nValue;
        // Loading and parsing are judged apart: loading can take a block whose inner lengths are
        // damaged, and parsing then decides what is usable.
        CBusPaneBlock::ELoad load;
        bool bParses;
        size_t nEntries;
    };
    // The undamaged block has 72 bytes and stores 72 - 20 = 52, so size - 19 = 53 is one more than
    // exists. A length of 8 fits the file and is taken, but cannot hold the 24 bytes of version
    // and meters. Damage inside the list costs only entries: a huge count still yields the two
    // that are there, and a bad first entry length yields none.
    const CDamage kCases[] = {
        {"block length past the end", 16, 0x7FFFFFF0, CBusPaneBlock::kDropped, false, 0},
        {"block length one too many", 16, static_cast<DWORD>(good.size() - 19), CBusPaneBlock::kDropped, false, 0},
        {"block length too short for the meters", 16, 8, CBusPaneBlock::kTaken, false, 0},
        {"list length past the block", nList, 0xFFFFFFFF, CBusPaneBlock::kTaken, true, 0},
        {"list length below its count", nList, 2, CBusPaneBlock::kTaken, true, 0},
        {"a count far above the entries", nList + 4, 0x7FFFFFFF, CBusPaneBlock::kTaken, true, 2},
        {"an entry length past the list", nFirstEntryLength, 0x10000, CBusPaneBlock::kTaken, true, 0},
        {"an entry length negative", nFirstEntryLength, 0xFFFFFFFE, CBusPaneBlock::kTaken, true, 0},
    };
    for (const CDamage& c : kCases) {
        SCOPED_TRACE(c.pszName);
        std::vector<BYTE> bytes = good;
        StoreLittleEndian(bytes.data() + c.nAt, c.nValue, 4);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        std::vector<BYTE> block;
        EXPECT_EQ(c.load, CBusPaneBlock::ReadFromFile(&file, block));
        EXPECT_LE(file.GetPosition(), bytes.size());
        file.Detach();
        // The parser is given the damaged bytes themselves, as a block kept from an older load
        // would be.
        CBusPaneBlock parsed;
        EXPECT_EQ(c.bParses, parsed.Parse(bytes.data(), bytes.size()) != FALSE);
        EXPECT_EQ(c.nEntries, parsed.GetEntries().size());
        // The range is checked only where parsing succeeds; there the meters must survive a
        // damaged list.
        if (c.bParses) {
            EXPECT_EQ(42, parsed.GetMeters().nRange);
        }
    }
    // Cut anywhere, the block is refused or parsed within what is left.
    for (size_t n = 0; n < good.size(); ++n) {
        // Each cut is refused, even at 44 bytes where the meters are complete, because the stored
        // length of 52 calls for 72 bytes in all. The empty cut passes a null pointer with size 0.
        std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        CBusPaneBlock parsed;
        EXPECT_FALSE(parsed.Parse(cut.empty() ? nullptr : cut.data(), cut.size())) << n;
    }
}

TEST(BusPaneState, ShownRowsCountFromTheFirstShownAndPastTheLast)
{
    const std::vector<int> heights = {20, 30, 40};
    // With all rows shown the borders lie at 20, 50 and 90. Below the last row counting goes on in
    // steps of 18, so 107 is still row 3 and 108 is row 4. A y above the pane gives the first row,
    // and starting at row 1 puts the first border at 30.
    const struct { int nFirst; int y; int nRow; } kCases[] = {
        {0, -5, 0}, {0, 0, 0}, {0, 19, 0}, {0, 20, 1}, {0, 49, 1}, {0, 50, 2}, {0, 89, 2},
        {0, 90, 3}, {0, 107, 3}, {0, 108, 4}, {1, 0, 1}, {1, 29, 1}, {1, 30, 2}, {2, 40, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nFirst << " " << c.y);
        EXPECT_EQ(c.nRow, ShownRowAtY(heights, c.nFirst, c.y));
    }
    // Without rows the steps of 18 begin at the top, so 10 is row 0 and 18 is row 1.
    EXPECT_EQ(0, ShownRowAtY({}, 0, 10));
    EXPECT_EQ(1, ShownRowAtY({}, 0, 18));
}

TEST(BusPaneState, TheDragStartsAtThreePixels)
{
    const POINT press{100, 50};
    // Two pixels on both axes at once are not enough, while three on a single axis are, to either
    // side.
    EXPECT_FALSE(IsPastStripDragThreshold(press, {102, 52}));
    EXPECT_FALSE(IsPastStripDragThreshold(press, {98, 48}));
    EXPECT_TRUE(IsPastStripDragThreshold(press, {103, 50}));
    EXPECT_TRUE(IsPastStripDragThreshold(press, {100, 47}));
}

TEST(BusPaneState, TheMeterRefreshRunsInExactlyItsCases)
{
    struct CRefreshCase
    {
        const char* pszName;
        CBusMeterSources sources;
        bool bRefresh;
    };
    // The flags are filled by position, so a member put into the middle of CBusMeterSources would
    // shift their meaning here while the table could still compile. The two soft synth cases
    // differ only in the last flag, which alone decides between them.
    const CRefreshCase kCases[] = {
        {"meters on over metered buses", {true, true, false, true, false, false, false}, true},
        {"meters off over metered buses", {false, true, false, true, false, false, false}, false},
        {"meters on, no metered buses", {true, true, false, false, false, false, false}, false},
        {"a soft synth while playing", {false, false, false, false, true, false, true}, true},
        {"a soft synth while stopped", {false, false, false, false, true, false, false}, false},
        {"the graph streams", {false, true, true, false, false, false, false}, true},
        {"a monitored input", {false, true, false, false, false, true, false}, true},
        {"a monitored input without audio", {false, false, false, false, false, true, false}, false},
        {"nothing", {true, true, false, false, false, false, false}, false},
    };
    for (const CRefreshCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.bRefresh, ShouldRefreshBusMeters(c.sources));
    }
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(BusPaneState, TheFuzzingCorpusReplaysClean)
{
    // The folder is given relative to the source root, and each file's name goes into the trace so
    // that a failure names its input.
    const std::vector<CCorpusFile> files = ReadCorpus("src/trackview/tests/bus-pane-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunBusPaneStateFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // Without this check a missing or empty corpus would pass, as the loop would have nothing to
    // run.
    EXPECT_FALSE(files.empty());
}
