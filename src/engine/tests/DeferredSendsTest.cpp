#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/DeferredSends.h"
#include "engine/SysxBank.h"
#include "engine/VirtualBus.h"
#include "engine/tests/SyncTestKit.h"
#include "model/Event.h"

namespace {

// A system-exclusive message that carries nId (0..16383).
CSysxBuffer Tagged(int nId)
{
    return std::make_shared<const std::vector<BYTE>>(
        std::vector<BYTE>{0xF0, 0x7D, BYTE(nId >> 7), BYTE(nId & 0x7F), 0xF7});
}

int TagOf(const std::vector<BYTE>& bytes)
{
    return bytes.size() == 5 ? bytes[2] << 7 | bytes[3] : -1;
}

CEvent BankEvent(int nBank)
{
    CEvent event;
    event.InitValueEvent(CEvent::SysxBank, nBank);
    return event;
}

class DeferredSends : public SyncWorld
{
protected:
    DeferredSends() { WriteOption("SysxSendDelayMsecs", 0); }
    ~DeferredSends() override { DiscardDeferred(); }

    std::vector<int> TagsSent(int nOutput)
    {
        std::vector<int> tags;
        for (const Bytes& bytes : Sent(nOutput))
            tags.push_back(TagOf(bytes));
        return tags;
    }
};

// Entries run by tick; entries of one tick in the order they were scheduled; only what is due.
TEST_F(DeferredSends, DueEntriesRunInTickOrderAndEqualTicksInScheduleOrder)
{
    OpenOutputs();
    struct CStep { LONG nNow; std::vector<int> ran; };
    const LONG kTicks[] = {30, 10, 20, 10, 0, 20};   // entry i carries tag i
    for (int i = 0; i < 6; ++i)
        ScheduleDeferredSysx(kTicks[i], 0, Tagged(i), 5);
    const CStep steps[] = {
        {-1, {}}, {0, {4}}, {10, {4, 1, 3}}, {19, {4, 1, 3}}, {25, {4, 1, 3, 2, 5}}, {30, {4, 1, 3, 2, 5, 0}},
    };
    for (const CStep& s : steps) {
        SCOPED_TRACE(s.nNow);
        RunDueDeferred(s.nNow);
        EXPECT_EQ(s.ran, TagsSent(0));
    }
    EXPECT_TRUE(IsDeferredEmpty());
}

// The queue grows past any fixed size: a dense tick loses nothing.
TEST_F(DeferredSends, AThousandSendsAtOneTickAllRunInOrder)
{
    OpenOutputs();
    constexpr int kCount = 1000;
    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i) {
        ScheduleDeferredSysx(480, 2, Tagged(i), 5);
        expected.push_back(i);
    }
    RunDueDeferred(479);
    EXPECT_TRUE(Sent(2).empty());
    RunDueDeferred(480);
    EXPECT_EQ(expected, TagsSent(2));
    EXPECT_TRUE(IsDeferredEmpty());
}

// What cannot be sent is dropped, and the entries behind it still run.
TEST_F(DeferredSends, PluginDataThatCannotBeSentIsDropped)
{
    OpenOutputs();
    struct CCase { const char* szName; bool bPlaySeq; int nPort; CSysxBuffer pBuffer; DWORD dwLength; };
    const CCase cases[] = {
        {"no play sequence", false, 0, Tagged(1), 5},
        {"no port", true, -1, Tagged(1), 5},
        {"no buffer", true, 0, nullptr, 5},
        {"buffer shorter than its length", true, 0, Tagged(1), 6},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_world.ClearSent();
        m_link.pPlaySeq = c.bPlaySeq ? m_pSeq : nullptr;
        ScheduleDeferredSysx(0, c.nPort, c.pBuffer, c.dwLength);
        m_link.pPlaySeq = m_pSeq;
        ScheduleDeferredSysx(0, 1, Tagged(2), 5);
        m_link.pPlaySeq = c.bPlaySeq ? m_pSeq : nullptr;
        RunFirstDeferred();
        m_link.pPlaySeq = m_pSeq;
        RunFirstDeferred();
        for (int i = 0; i < kOutputs; ++i)
            EXPECT_EQ(i == 1 ? std::vector<int>{2} : std::vector<int>{}, TagsSent(i)) << i;
        EXPECT_TRUE(IsDeferredEmpty());
    }
}

// Only the stored length goes out; a port past the table wraps as every port number does.
TEST_F(DeferredSends, PluginDataSendsItsLengthToItsPort)
{
    OpenOutputs();
    const CSysxBuffer pLong = std::make_shared<const std::vector<BYTE>>(std::vector<BYTE>{0xF0, 1, 0xF7, 0xF0, 2, 0xF7});
    ScheduleDeferredSysx(0, 4, pLong, 3);
    RunAllDeferred();
    EXPECT_EQ((Messages{{0xF0, 1, 0xF7}}), Sent(1));
}

// Bank events send the play sequence's bank of their number; MCI commands are consumed in turn.
TEST_F(DeferredSends, BankEventsSendThePlaySequencesBank)
{
    OpenOutputs();
    CSysxBank* pBank = CSysxBank::Create(m_pSeq, m_pSeq->GetSysxBanks(), 4);
    ASSERT_NE(nullptr, pBank);
    const BYTE bytes[] = {0xF0, 0x41, 0x10, 0xF7};
    ASSERT_TRUE(pBank->AppendData(bytes, sizeof(bytes)));
    pBank->SetPort(2);
    CEvent mci;
    mci.InitTextEvent(CEvent::MciCmd, "play cdaudio");

    ScheduleDeferredSysx(10, 2, Tagged(7), 5);
    ScheduleDeferredEvent(5, BankEvent(5));   // no such bank
    ScheduleDeferredEvent(10, mci);
    ScheduleDeferredEvent(10, BankEvent(4));
    RunAllDeferred();
    EXPECT_EQ((Messages{*Tagged(7), Bytes(bytes, bytes + 4)}), Sent(2));
    EXPECT_TRUE(IsDeferredEmpty());

    // A bank event queued without a play sequence to run in is dropped.
    m_world.ClearSent();
    ScheduleDeferredEvent(0, BankEvent(4));
    m_link.pPlaySeq = nullptr;
    RunAllDeferred();
    EXPECT_TRUE(Sent(2).empty());
}

TEST_F(DeferredSends, DiscardDropsEverythingUnrun)
{
    OpenOutputs();
    for (int i = 0; i < 3; ++i)
        ScheduleDeferredSysx(i, 0, Tagged(i), 5);
    ScheduleDeferredEvent(0, BankEvent(1));
    RemoveFirstDeferred();
    ScheduleDeferredSysx(-1, 0, Tagged(9), 5);   // before the first entry
    RunFirstDeferred();
    EXPECT_EQ(std::vector<int>{9}, TagsSent(0));
    DiscardDeferred();
    EXPECT_TRUE(IsDeferredEmpty());
    RunAllDeferred();
    EXPECT_EQ(std::vector<int>{9}, TagsSent(0));
}

// A bus's MCI command runs at once while stopped; while playing it waits for the idle check.
TEST_F(DeferredSends, BusMciCommandsWaitWhilePlaying)
{
    OpenOutputs();
    ASSERT_TRUE(HasVirtualBuses());
    CEvent mci;
    mci.InitTextEvent(CEvent::MciCmd, "play cdaudio");
    EXPECT_EQ(0, SendEventToPort(-1, 0, mci, 0, 0));
    EXPECT_TRUE(IsDeferredEmpty());

    m_link.bPlaying = true;
    EXPECT_EQ(0, SendEventToPort(-1, 0, mci, 0, 0));
    EXPECT_FALSE(IsDeferredEmpty());
    RunDueDeferred(960);
    EXPECT_TRUE(IsDeferredEmpty());
}

// Rendering schedules while the user-interface thread schedules too: nothing is lost and the
// queue stays in tick order.
TEST_F(DeferredSends, SchedulingFromTwoThreadsKeepsEveryEntryInTickOrder)
{
    OpenOutputs();
    constexpr int kPerThread = 300;
    auto schedule = [](int nFirstTag) {
        for (int i = 0; i < kPerThread; ++i)
            ScheduleDeferredSysx((i * 7) % 50, 0, Tagged(nFirstTag + i), 5);
    };
    std::thread other(schedule, 0);
    schedule(kPerThread);
    other.join();
    RunAllDeferred();
    const std::vector<int> tags = TagsSent(0);
    ASSERT_EQ(std::size_t{2 * kPerThread}, tags.size());
    for (std::size_t i = 1; i < tags.size(); ++i)
        EXPECT_LE((tags[i - 1] % kPerThread * 7) % 50, (tags[i] % kPerThread * 7) % 50) << i;
}

}   // namespace
