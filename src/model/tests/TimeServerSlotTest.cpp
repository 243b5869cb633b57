#include "model/TimeServerSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "model/TempoMap.h"
#include "model/TimeServer.h"

// A reader holding the server keeps it after the slot moved on and its owner let it go.
TEST(TimeServerSlot, AHeldServerOutlivesItsReplacement)
{
    CTimeServerSlot slot;
    EXPECT_EQ(nullptr, static_cast<ITimeServer*>(slot.Hold()));
    ITimeServer* pFirst = NewTimeServer();
    slot = pFirst;
    CWComPtr<ITimeServer> held = slot.Hold();
    ITimeServer* pSecond = NewTimeServer();
    slot = pSecond;
    pFirst->Release();
    EXPECT_EQ(pSecond, slot.Get());
    EXPECT_EQ(pFirst, static_cast<ITimeServer*>(held));
    // The holder's is the only reference left.
    EXPECT_EQ(2u, held->AddRef());
    EXPECT_EQ(1u, held->Release());
    slot = nullptr;
    pSecond->Release();
}

// Another thread holds and reads whichever server is in force while this one publishes new
// servers and drops the old ones at once: every reader's server is whole (run it under a
// sanitizer to see no freed server read).
TEST(TimeServerSlot, ReadersHoldWhileServersAreReplaced)
{
    CTimeServerSlot slot;
    ITimeServer* pServer = NewTimeServer();
    slot = pServer;
    std::atomic<bool> bDone{false};
    std::atomic<int> nBadTempos{0};
    std::thread reader([&] {
        while (!bDone) {
            const CWComPtr<ITimeServer> held = slot.Hold();
            if (held->GetTempoMap()->GetEntry(0).nTempo != 10000)
                ++nBadTempos;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        ITimeServer* pNext = NewTimeServerForSeq(pServer);
        slot = pNext;
        pServer->Release();
        pServer = pNext;
    }
    bDone = true;
    reader.join();
    EXPECT_EQ(0, nBadTempos.load());
    slot = nullptr;
    pServer->Release();
}
