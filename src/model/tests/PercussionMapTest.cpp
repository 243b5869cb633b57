/*
 * Checks the percussion map: binding keys to staff positions, looking them up both ways, and its
 * packed and preset forms. Many tests compare packed bytes, since these show the default, the
 * count and the bindings in one value. The damaged forms check what a loader keeps or refuses, and
 * the last test runs stored inputs through the fuzzing entry point.
 */
#include "model/PercussionMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/tests/PercussionMapFuzzInput.h"
#include "platform/base/Stream.h"
#include "platform/testing/Corpus.h"

namespace {

using MapPtr = std::unique_ptr<CPercussionMap, void (*)(CPercussionMap*)>;

// Maps from Clone and CreateDefaultPercussionMap are freed through DeletePercussionMap, so the
// deleter travels with the pointer.
MapPtr Own(CPercussionMap* pMap)
{
    return MapPtr(pMap, DeletePercussionMap);
}

// The buffer must have its full size before Pack writes into it.
std::vector<BYTE> Packed(const CPercussionMap& map)
{
    std::vector<BYTE> bytes(map.GetPackedSize());
    map.Pack(bytes.data());
    return bytes;
}

// The map bytes of the five-line staff's factory preset, after its 32-bit length.
const std::vector<BYTE> kStaffPreset = {
    0x3A, 0x3C, 0x02, 0x00, 0x00, 0x15, 0x00, 0x23, 0x40, 0x00, 0x00, 0x00, 0x24, 0x41, 0x00, 0x00,
    0x00, 0x26, 0x48, 0x00, 0x00, 0x00, 0x28, 0x48, 0x00, 0x00, 0x00, 0x29, 0x43, 0x00, 0x00, 0x00,
    0x2A, 0x4F, 0x01, 0x00, 0x00, 0x2B, 0x45, 0x00, 0x00, 0x00, 0x2C, 0x3E, 0x01, 0x00, 0x00, 0x2D,
    0x47, 0x00, 0x00, 0x00, 0x2E, 0x4F, 0x01, 0x00, 0x01, 0x2F, 0x4A, 0x00, 0x00, 0x00, 0x30, 0x4C,
    0x00, 0x00, 0x00, 0x31, 0x51, 0x01, 0x00, 0x00, 0x32, 0x4D, 0x00, 0x00, 0x00, 0x33, 0x4D, 0x01,
    0x00, 0x00, 0x34, 0x56, 0x01, 0x00, 0x00, 0x35, 0x4A, 0x01, 0x00, 0x00, 0x37, 0x54, 0x01, 0x00,
    0x00, 0x38, 0x4C, 0x02, 0x00, 0x00, 0x39, 0x53, 0x01, 0x00, 0x00, 0x3B, 0x4A, 0x01, 0x00, 0x00,
};

}   // namespace

TEST(PercussionMap, PacksInKeyOrderAndReadsItBack)
{
    CPercussionMap map;
    map.SetDefault(40, 62, CPercussionMap::kHeadSquare, CPercussionMap::kArticPlus, TRUE);
    // Keys are bound as 42, 36, 38 on purpose: the packed form must come out sorted by key, not in
    // the order of binding.
    ASSERT_TRUE(map.Bind(42, 79, CPercussionMap::kHeadX, CPercussionMap::kArticArc, TRUE));
    ASSERT_TRUE(map.Bind(36, 65, CPercussionMap::kHeadStandard, CPercussionMap::kArticNone, FALSE));
    ASSERT_TRUE(map.Bind(38, 65, CPercussionMap::kHeadDiamond, CPercussionMap::kArticCircle, FALSE));
    // Keys and pitches end at 127. A refused binding leaves no trace, as the packed count of 3
    // shows.
    EXPECT_FALSE(map.Bind(128, 60, 0, 0, FALSE));
    EXPECT_FALSE(map.Bind(60, 128, 0, 0, FALSE));

    const std::vector<BYTE> bytes = Packed(map);
    // Five bytes describe the default (key, pitch, head, articulation, circle), two hold the count
    // with the low byte first, and each binding takes five more in the same order as the default.
    EXPECT_EQ((std::vector<BYTE>{40, 62, 3, 2, 1, 3, 0, 36, 65, 0, 0, 0, 38, 65, 4, 1, 0, 42, 79, 1, 3, 1}),
              bytes);

    MapPtr pCopy = Own(map.Clone());
    CPercussionMap read;
    ASSERT_TRUE(read.Unpack(bytes.data(), static_cast<int>(bytes.size())));
    // The clone and the unpacked map must agree with the original in bytes and in lookups.
    for (const CPercussionMap* p : {pCopy.get(), &read}) {
        EXPECT_EQ(bytes, Packed(*p));
        int nHead = -1, nArtic = -1;
        BOOL bCircle = FALSE;
        EXPECT_EQ(79, p->LookupKey(42, &nHead, &nArtic, &bCircle));
        EXPECT_EQ(CPercussionMap::kHeadX, nHead);
        EXPECT_EQ(CPercussionMap::kArticArc, nArtic);
        EXPECT_TRUE(bCircle);
        // Keys 36 and 38 share pitch 65.
        EXPECT_EQ(2, p->GetKeyCountAt(65));
        EXPECT_EQ(40, p->GetDefaultKey());
    }
}

// Rebinding a key takes it off its old position; positions without keys stand for the default.
TEST(PercussionMap, BindingABoundKeyMovesIt)
{
    CPercussionMap map;
    ASSERT_TRUE(map.Bind(38, 72, CPercussionMap::kHeadStandard, 0, FALSE));
    ASSERT_TRUE(map.Bind(40, 72, CPercussionMap::kHeadStandard, 0, FALSE));
    // Key 38 leaves position 72 for 74, so 72 keeps one key, 40, and the total stays at 2.
    ASSERT_TRUE(map.Bind(38, 74, CPercussionMap::kHeadX, 0, FALSE));

    EXPECT_EQ(1, map.GetKeyCountAt(72));
    EXPECT_EQ(40, map.LookupPitch(72, 0, nullptr, nullptr, nullptr));
    int nHead = -1;
    EXPECT_EQ(38, map.LookupPitch(74, 0, &nHead, nullptr, nullptr));
    EXPECT_EQ(CPercussionMap::kHeadX, nHead);
    EXPECT_EQ(2, map.GetBindingCount());

    ASSERT_TRUE(map.Unbind(38));
    EXPECT_FALSE(map.Unbind(38));
    // An empty position is not in use, yet it still counts one key and looks up as the default key
    // 58, so the two calls answer different questions.
    EXPECT_FALSE(map.IsPitchUsed(74));
    EXPECT_EQ(1, map.GetKeyCountAt(74));
    EXPECT_EQ(58, map.LookupPitch(74, 0, &nHead, nullptr, nullptr));
    EXPECT_EQ(CPercussionMap::kHeadTriangle, nHead);
    // Index 1 lies past the single key on 72, which also gives the default key.
    EXPECT_EQ(58, map.LookupPitch(72, 1, nullptr, nullptr, nullptr));
    // A key without a binding lands on the default pitch, 60.
    EXPECT_EQ(60, map.LookupKey(41, &nHead, nullptr, nullptr));

    // The newest key of a position comes first.
    ASSERT_TRUE(map.Bind(50, 72, 0, 0, FALSE));
    EXPECT_EQ(50, map.LookupPitch(72, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(40, map.LookupPitch(72, 1, nullptr, nullptr, nullptr));
    // Clear drops the bindings but keeps the default key.
    map.Clear();
    EXPECT_EQ(0, map.GetBindingCount());
    EXPECT_FALSE(map.IsKeyBound(40));
    EXPECT_EQ(58, map.GetDefaultKey());
}

// Each form is copied to a buffer of exactly its size, so a read past it is caught by the
// address sanitizer.
TEST(PercussionMap, DamagedFormsFailWithTheBindingsBeforeTheFault)
{
    // A count too large for the block binds nothing: 3 bindings need 15 bytes after the header and
    // 10 are there. A bad key is found only on reaching it, so the binding before key 200 stays
    // and the one after it is not read.
    const struct
    {
        const char* szName;
        std::vector<BYTE> bytes;
        int nBound;
    } cases[] = {
        {"header cut", {58, 0, 0}, 0},
        {"count beyond the block", {58, 60, 2, 0, 0, 3, 0, 36, 64, 0, 0, 0, 38, 65, 0, 0, 0}, 0},
        {"count of 65535 in a header", {58, 60, 2, 0, 0, 0xFF, 0xFF}, 0},
        {"second key 200", {58, 60, 2, 0, 0, 3, 0, 36, 64, 0, 0, 0, 200, 65, 0, 0, 0, 42, 79, 1, 0, 0}, 1},
        {"pitch 128", {58, 60, 2, 0, 0, 1, 0, 36, 128, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        CPercussionMap map;
        // This earlier binding must be gone even when the load fails, so a damaged form does not
        // mix with old contents.
        map.Bind(1, 1, 0, 0, FALSE);
        auto pExact = std::make_unique<BYTE[]>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), pExact.get());
        EXPECT_FALSE(map.Unpack(pExact.get(), static_cast<int>(c.bytes.size())));
        EXPECT_EQ(c.nBound, map.GetBindingCount());
        EXPECT_FALSE(map.IsKeyBound(1));
    }
}

TEST(PercussionMap, TheDefaultMapsMatchTheFactoryPreset)
{
    // The argument is the number of staff lines.
    MapPtr pStaff = Own(CreateDefaultPercussionMap(5));
    ASSERT_NE(nullptr, pStaff);
    EXPECT_EQ(kStaffPreset, Packed(*pStaff));
    CPercussionMap read;
    ASSERT_TRUE(read.Unpack(kStaffPreset.data(), static_cast<int>(kStaffPreset.size())));
    EXPECT_EQ(kStaffPreset, Packed(read));
    BOOL bCircle = FALSE;
    EXPECT_EQ(79, read.LookupKey(46, nullptr, nullptr, &bCircle));
    EXPECT_TRUE(bCircle);

    MapPtr pLine = Own(CreateDefaultPercussionMap(1));
    ASSERT_NE(nullptr, pLine);
    // The one-line map is just a header: default key 58 on pitch 64 and a count of 0.
    EXPECT_EQ((std::vector<BYTE>{58, 64, 0, 0, 0, 0, 0}), Packed(*pLine));
}

TEST(PercussionMap, PresetsRoundTripAndRefuseCountsBeyondTheStream)
{
    MapPtr pStaff = Own(CreateDefaultPercussionMap(5));
    ASSERT_NE(nullptr, pStaff);
    IStream* pStm = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStm));
    ASSERT_EQ(S_OK, SavePercussionMapPreset(pStm, *pStaff));
    STATSTG stat{};
    pStm->Stat(&stat, STATFLAG_NONAME);
    // A 4-byte length followed by the 112 bytes of the map.
    EXPECT_EQ(116u, stat.cbSize.QuadPart);
    // Saving leaves the stream at its end, so it must be rewound before loading.
    pStm->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    CPercussionMap read;
    EXPECT_EQ(S_OK, LoadPercussionMapPreset(pStm, &read));
    EXPECT_EQ(kStaffPreset, Packed(read));
    pStm->Release();

    // The length is checked against what the stream holds: 8 is claimed where 7 bytes follow, and
    // 0x7FFFFFFF must fail just the same. In the last case the length is right, 7 + 5 = 12, but
    // key 200 is refused.
    const struct
    {
        const char* szName;
        std::vector<BYTE> bytes;
    } damaged[] = {
        {"count cut", {112, 0}},
        {"count one beyond", {8, 0, 0, 0, 58, 60, 2, 0, 0, 0, 0}},
        {"count of 2 GB", {0xFF, 0xFF, 0xFF, 0x7F, 58, 60, 2, 0, 0, 0, 0}},
        {"refused binding", {12, 0, 0, 0, 58, 60, 2, 0, 0, 1, 0, 200, 60, 0, 0, 0}},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.szName);
        ASSERT_EQ(S_OK, CreateStreamOnMemory(c.bytes.data(), c.bytes.size(), &pStm));
        EXPECT_EQ(E_FAIL, LoadPercussionMapPreset(pStm, &read));
        pStm->Release();
    }
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(PercussionMap, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/model/tests/percussion-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunPercussionMapFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // With no files found the loop would pass without testing anything.
    EXPECT_FALSE(files.empty());
}
