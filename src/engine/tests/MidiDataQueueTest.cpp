/*
 * These tests pin down the queue's order, its refusals and its reference counting. The first two
 * hold the queue in a CQueue and read it back through Items, which uses only GetCount and GetAt.
 * The last handles a bare pointer, because it checks the count each Release returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/MidiDataQueue.h"
#include "model/ShortMsg.h"

namespace {

// Queues are released, never deleted.
struct CQueue
{
    // The new queue starts with one reference, which this object owns. Copying is deleted because
    // two owners would release it twice.
    CQueue() : p(new CMidiDataQueue) {}
    ~CQueue() { p->Release(); }
    CQueue(const CQueue&) = delete;
    CQueue& operator=(const CQueue&) = delete;
    CMidiDataQueue* operator->() const { return p; }
    CMidiDataQueue* p;
};

// Reading leaves the queue as it is, so a test can take the contents before and after a step and
// compare them.
std::vector<std::pair<LONG, DWORD>> Items(CMidiDataQueue* pQueue)
{
    int nCount = 0;
    EXPECT_EQ(S_OK, pQueue->GetCount(&nCount));
    std::vector<std::pair<LONG, DWORD>> items;
    for (int i = 0; i < nCount; ++i) {
        MidiDataItem item{};
        EXPECT_EQ(S_OK, pQueue->GetAt(i, &item));
        items.emplace_back(item.lTime, item.dwMsg);
    }
    return items;
}

// Items must come out in time order, items of one time in the order they were added. Enough
// items to grow the array several times, with signed times that arrive out of order.
TEST(MidiDataQueue, KeepsTimeOrderAndArrivalOrderWithinATime)
{
    CQueue queue;
    std::vector<std::pair<LONG, DWORD>> added;
    unsigned nSeed = 12345;
    for (int i = 0; i < 700; ++i) {
        // A fixed seed gives the same sequence in each run, and unsigned arithmetic may wrap.
        nSeed = nSeed * 1103515245 + 12345;
        // Times run from -20 to 20. With 700 items on 41 times, some time must occur at least 18
        // times, which puts arrival order to the test.
        const LONG lTime = static_cast<LONG>((nSeed >> 16) % 41) - 20;
        // The data bytes make each message unique: item 300 gets 44 and 2, with 6 in the top byte,
        // which must survive too.
        MidiDataItem item{lTime, PackShortMsg(0x90, i % 128, (i / 128) % 128) | static_cast<DWORD>(i % 7) << 24};
        ASSERT_EQ(S_OK, queue->Add(&item));
        added.emplace_back(item.lTime, item.dwMsg);
    }
    // The comparison looks at the time alone, and a stable sort keeps equal times in arrival
    // order, so this is the expected result.
    std::stable_sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(added, Items(queue.p));

    queue->RemoveAll();
    MidiDataItem late{5, PackShortMsg(0x80, 1, 0)};
    MidiDataItem early{-5, PackShortMsg(0x80, 2, 0)};
    ASSERT_EQ(S_OK, queue->Add(&late));
    ASSERT_EQ(S_OK, queue->Add(&early));
    EXPECT_EQ((std::vector<std::pair<LONG, DWORD>>{{-5, early.dwMsg}, {5, late.dwMsg}}), Items(queue.p));
}

TEST(MidiDataQueue, RefusesBadArgumentsAndStaysUnchanged)
{
    CQueue queue;
    MidiDataItem first{0, PackShortMsg(0xB0, 7, 100)};
    ASSERT_EQ(S_OK, queue->Add(&first));
    const auto before = Items(queue.p);

    struct CBad { const char* szName; DWORD dwMsg; };
    // Each case breaks one byte and keeps the others valid, so a refusal can only come from that
    // byte.
    for (const CBad& c : {CBad{"status without bit 7", PackShortMsg(0x40, 1, 1)},
                          CBad{"first data byte with bit 7", PackShortMsg(0x90, 0x80, 1)},
                          CBad{"second data byte with bit 7", PackShortMsg(0x90, 1, 0xFF)}}) {
        SCOPED_TRACE(c.szName);
        MidiDataItem item{0, c.dwMsg};
        EXPECT_EQ(E_INVALIDARG, queue->Add(&item));
    }
    EXPECT_EQ(E_POINTER, queue->Add(nullptr));
    EXPECT_EQ(E_POINTER, queue->GetCount(nullptr));
    MidiDataItem out{};
    // The queue holds one item, so 1 is the first index past the end.
    EXPECT_EQ(E_INVALIDARG, queue->GetAt(1, &out));
    EXPECT_EQ(E_INVALIDARG, queue->GetAt(-1, &out));
    EXPECT_EQ(E_POINTER, queue->GetAt(0, nullptr));
    EXPECT_EQ(before, Items(queue.p));
}

TEST(MidiDataQueue, AnswersItsTwoInterfacesWithAReference)
{
    CMidiDataQueue* pQueue = new CMidiDataQueue;
    void* pUnknown = nullptr;
    void* pData = nullptr;
    ASSERT_EQ(S_OK, pQueue->QueryInterface(IID_IUnknown, &pUnknown));
    ASSERT_EQ(S_OK, pQueue->QueryInterface(IID_IPlxDataQueue, &pData));
    EXPECT_EQ(static_cast<IPlxDataQueue*>(pQueue), pData);
    // Starts out non-null, so the check below proves that a refusal clears the pointer.
    void* pOther = &pOther;
    EXPECT_EQ(E_NOINTERFACE, pQueue->QueryInterface(IID{1, 2, 3, {}}, &pOther));
    EXPECT_EQ(nullptr, pOther);
    // One reference from new and two from the successful queries make three, and the refused query
    // adds none, so the releases answer 2, 1 and 0.
    EXPECT_EQ(2u, static_cast<IUnknown*>(pUnknown)->Release());
    EXPECT_EQ(1u, static_cast<IPlxDataQueue*>(pData)->Release());
    EXPECT_EQ(0u, pQueue->Release());
}

}   // namespace
