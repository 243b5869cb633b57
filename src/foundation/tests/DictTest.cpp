/*
 * Checks the sorted dictionary in its pointer-sized form and in typed forms over integers, floats
 * and pointers. Entries can be reached by key or by index, and the indexes run in ascending key
 * order, which the order checks rely on. The tests cover keys already present, misses and bad
 * indexes, the signed order of keys, and a long random run held against std::map.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "foundation/Dict.h"

namespace {

// Walks the indexes, so the result shows the order in which the dictionary keeps its keys.
std::vector<intptr_t> Keys(const CPtrToPtrDict& dict)
{
    std::vector<intptr_t> keys;
    for (int i = 0; i < dict.GetCount(); ++i) {
        intptr_t key = 0;
        intptr_t value = 0;
        EXPECT_TRUE(dict.GetEntryAt(i, key, value));
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

TEST(PtrToPtrDict, InsertKeepsThePresentValueAndSetAtReplacesIt)
{
    CPtrToPtrDict dict;
    ASSERT_TRUE(dict.Insert(7, 70));
    EXPECT_FALSE(dict.Insert(7, 71));
    intptr_t value = 0;
    ASSERT_TRUE(dict.Lookup(7, &value));
    EXPECT_EQ(70, value);

    EXPECT_TRUE(dict.SetAt(7, 72));
    EXPECT_TRUE(dict.SetAt(3, 30));
    EXPECT_TRUE(dict.Lookup(7, &value));
    EXPECT_EQ(72, value);
    // With a null output pointer Lookup only tells whether the key is present.
    EXPECT_TRUE(dict.Lookup(3, nullptr));
    EXPECT_EQ(2, dict.GetCount());

    EXPECT_TRUE(dict.RemoveKey(7));
    EXPECT_FALSE(dict.RemoveKey(7));
    value = -1;
    EXPECT_FALSE(dict.Lookup(7, &value));
    EXPECT_EQ(-1, value);   // a miss leaves the output alone
}

TEST(PtrToPtrDict, EmptyAndOutOfRangeAnswers)
{
    CPtrToPtrDict dict;
    intptr_t value = 5;
    EXPECT_FALSE(dict.Lookup(1, &value));
    EXPECT_EQ(5, value);
    EXPECT_EQ(0, dict.LowerBound(1));
    EXPECT_EQ(0, dict.RemoveAll());
    for (intptr_t key : {10, 20, 30})
        ASSERT_TRUE(dict.Insert(key, key));
    // LowerBound gives the index of the first key not below the one asked for, or the count when
    // there is none: among 10, 20, 30, both 11 and 20 give 1, and 31 gives 3.
    EXPECT_EQ(3, dict.LowerBound(31));
    EXPECT_EQ(1, dict.LowerBound(11));
    EXPECT_EQ(1, dict.LowerBound(20));
    intptr_t key = 0;
    EXPECT_FALSE(dict.GetEntryAt(3, key, value));
    EXPECT_FALSE(dict.RemoveAt(3));
    EXPECT_TRUE(dict.RemoveAt(0));
    EXPECT_EQ((std::vector<intptr_t>{20, 30}), Keys(dict));
    // Two entries are left, yet the answer is 1: RemoveAll tells whether there was anything to
    // remove, not how much.
    EXPECT_EQ(1, dict.RemoveAll());
}

// Keys compare as signed pointer-sized numbers: values past 2^31 keep their place above the
// 32-bit range, negative ones (and pointers with the top bit set) come first.
TEST(PtrToPtrDict, KeysRunInSignedOrder)
{
    // With its top bit set this is a negative number, so it belongs after INTPTR_MIN and before
    // -3.
    const intptr_t kHighPointer = static_cast<intptr_t>(UINT64_C(0xFFFF800000001000));
    const std::vector<intptr_t> inserted = {
        INT64_C(0x100000000), -3, 5, INT64_C(0x80000000), INTPTR_MIN, INTPTR_MAX, kHighPointer, 0};
    CPtrToPtrDict dict;
    // Each value is made from its key, so an insertion that moved keys without their values would
    // show in the lookups below.
    for (intptr_t key : inserted)
        ASSERT_TRUE(dict.Insert(key, key / 2));
    EXPECT_EQ((std::vector<intptr_t>{INTPTR_MIN, kHighPointer, -3, 0, 5, INT64_C(0x80000000),
                                     INT64_C(0x100000000), INTPTR_MAX}),
              Keys(dict));
    for (intptr_t key : inserted) {
        intptr_t value = 0;
        EXPECT_TRUE(dict.Lookup(key, &value));
        EXPECT_EQ(key / 2, value);
    }
}

// Random inserts, replacements and removals against std::map: same pairs, same order.
TEST(PtrToPtrDict, AgreesWithAnOrderedMap)
{
    std::mt19937 random(1234);
    // 401 possible keys over 4000 steps repeat often, so the operations meet present keys as well
    // as absent ones.
    std::uniform_int_distribution<int> keyOf(-200, 200);
    std::uniform_int_distribution<int> opOf(0, 3);
    CPtrToPtrDict dict(8, 0);
    std::map<intptr_t, intptr_t> model;
    for (int step = 0; step < 4000; ++step) {
        // The factor 2^28 carries the keys past 32 bits, up to about 5.4e10. Cut to 32 bits, keys
        // 16 apart before the multiplication would collide.
        const intptr_t key = keyOf(random) * INT64_C(0x10000000);
        switch (opOf(random)) {
        // Like Insert, emplace leaves a present value alone, and its second member tells whether
        // the pair was new.
        case 0: EXPECT_EQ(model.emplace(key, step).second, dict.Insert(key, step) == TRUE); break;
        case 1: model[key] = step; EXPECT_TRUE(dict.SetAt(key, step)); break;
        case 2: EXPECT_EQ(model.erase(key) == 1, dict.RemoveKey(key) == TRUE); break;
        default: EXPECT_EQ(model.count(key) == 1, dict.Lookup(key, nullptr) == TRUE); break;
        }
    }
    ASSERT_EQ(static_cast<int>(model.size()), dict.GetCount());
    int i = 0;
    // The map is walked in ascending key order, so its i-th pair must be the dictionary's entry i.
    for (const auto& [key, value] : model) {
        intptr_t k = 0;
        intptr_t v = 0;
        ASSERT_TRUE(dict.GetEntryAt(i++, k, v));
        EXPECT_EQ(key, k);
        EXPECT_EQ(value, v);
    }
}

TEST(Dict, TypedDictionariesOverIntsAndPointers)
{
    // 32-bit keys keep the order they have as signed 32-bit numbers, whatever their type.
    CDict<DWORD, int> words;
    for (DWORD key : {1u, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu})
        ASSERT_TRUE(words.Insert(key, static_cast<int>(key & 0xFF)));
    std::vector<DWORD> order;
    for (int i = 0; i < words.GetCount(); ++i) {
        DWORD key = 0;
        int value = 0;
        ASSERT_TRUE(words.GetEntryAt(i, key, value));
        order.push_back(key);
    }
    // Read as signed numbers, 0x80000000 is the lowest value and 0xFFFFFFFF is -1, so both come
    // before 1.
    EXPECT_EQ((std::vector<DWORD>{0x80000000u, 0xFFFFFFFFu, 1u, 0x7FFFFFFFu}), order);

    CDict<int, float> gains;
    ASSERT_TRUE(gains.Insert(-5, 0.25f));
    ASSERT_TRUE(gains.Insert(2, 1.5f));
    float gain = 0;
    EXPECT_TRUE(gains.Lookup(-5, &gain));
    EXPECT_EQ(0.25f, gain);
    *gains.ElementAt(1) = 2.0f;
    // Key -5 sorts first, so index 1 is key 2. The write through ElementAt changed the stored
    // value itself.
    EXPECT_EQ(2.0f, gains.GetAt(1));

    int a = 0, b = 0;
    // Which of the two addresses sorts first is not known, so an index is used only once a single
    // entry is left.
    CDict<int*, int*> links;
    ASSERT_TRUE(links.Insert(&a, &b));
    ASSERT_TRUE(links.SetAt(&b, &a));
    int* pLinked = nullptr;
    EXPECT_TRUE(links.Lookup(&b, &pLinked));
    EXPECT_EQ(&a, pLinked);
    EXPECT_TRUE(links.RemoveKey(&a));
    // Seen as a collection the dictionary presents its values, not its keys: the entry left leads
    // from &b to &a, and index 0 gives &a.
    CTypedCollection<int*>& values = links;
    EXPECT_EQ(1, values.GetCount());
    EXPECT_EQ(&a, values.GetAt(0));
}
