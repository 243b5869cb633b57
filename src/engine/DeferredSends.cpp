/*
 * Keeps one process-wide list of timed sends and runs each in two steps: an entry is moved out
 * under the lock, then executed without it. Both schedule functions fill a CDeferredSend and pass
 * it to InsertDeferred, which alone keeps the list sorted. The run functions take from the front,
 * and Execute picks the event or plug-in path from the entry's type.
 */
#include "engine/DeferredSends.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "engine/SysxBank.h"
#include "model/Seq.h"
#include "model/TrackEngineLink.h"
#include "platform/base/Mci.h"

namespace {

// mutex guards entries; held for one insertion or removal, never while an entry runs (a bank
// send blocks for its pacing).
struct CDeferredQueue
{
    std::mutex mutex;
    std::deque<CDeferredSend> entries;   // in time order
};

CDeferredQueue& Queue()
{
    static CDeferredQueue queue;
    return queue;
}

// The entry is moved out whole, so the caller owns it and its buffer reference after the lock is
// gone; an empty queue gives nullopt, which ends the callers' loops.
std::optional<CDeferredSend> TakeFirst()
{
    std::lock_guard lock(Queue().mutex);
    if (Queue().entries.empty())
        return std::nullopt;
    CDeferredSend entry = std::move(Queue().entries.front());
    Queue().entries.pop_front();
    return entry;
}

void RunEvent(const CEvent& event)
{
    switch (event.GetKind()) {
    case CEvent::MciCmd:
        mciSendStringA(event.GetText(), nullptr, 0, nullptr);
        break;
    case CEvent::SysxBank: {
        CSeq* pPlay = GetEnginePlaySequence();
        CSysxBank* pBank = nullptr;
        if (pPlay && pPlay->GetSysxBanks().Lookup(event.GetSysxBank(), &pBank) && pBank)
            SendSysxBank(*pBank);
        break;
    }
    default:
        break;
    }
}

void RunPluginData(const CDeferredSend& entry)
{
    if (!GetEnginePlaySequence() || entry.nPort < 0)
        return;
    CMidiOutDev* pDev = GetHardwareOutPort(entry.nPort);
    // The length is checked against the buffer because SendSysx gets a bare pointer and would
    // otherwise read past its end.
    if (!pDev || !entry.pBuffer || entry.pBuffer->size() < entry.dwLength)
        return;
    pDev->SendSysx(entry.pBuffer->data(), entry.dwLength);
}

void Execute(const CDeferredSend& entry)
{
    if (entry.nType == CDeferredSend::kEvent)
        RunEvent(entry.event);
    else
        RunPluginData(entry);
}

}   // namespace

void ScheduleDeferredEvent(LONG nTick, const CEvent& event)
{
    CDeferredSend entry;
    entry.nTime = nTick;
    entry.nType = CDeferredSend::kEvent;
    entry.event = event;
    InsertDeferred(std::move(entry));
}

void ScheduleDeferredSysx(LONG nTick, int nPort, CSysxBuffer pBuffer, DWORD dwLength)
{
    CDeferredSend entry;
    entry.nTime = nTick;
    entry.nType = CDeferredSend::kPluginData;
    entry.nPort = nPort;
    entry.pBuffer = std::move(pBuffer);
    entry.dwLength = dwLength;
    InsertDeferred(std::move(entry));
}

void InsertDeferred(CDeferredSend entry)
{
    std::lock_guard lock(Queue().mutex);
    std::deque<CDeferredSend>& entries = Queue().entries;
    // upper_bound finds the first entry later than the new one: with times 10, 20, 20, 30 a new 20
    // goes in just before the 30. lower_bound would put it ahead of the other two and reverse
    // their order.
    const auto it = std::upper_bound(entries.begin(), entries.end(), entry.nTime,
                                     [](LONG nTime, const CDeferredSend& e) { return nTime < e.nTime; });
    entries.insert(it, std::move(entry));
}

void RemoveFirstDeferred()
{
    TakeFirst();
}

void RunFirstDeferred()
{
    if (std::optional<CDeferredSend> entry = TakeFirst())
        Execute(*entry);
}

void RunDueDeferred(LONG nNow)
{
    for (;;) {
        std::optional<CDeferredSend> entry;
        {
            // The due test and the removal share one lock, so no earlier entry can slip in between
            // them. With entries at 100, 240 and 241 and nNow at 240, the first two run and the
            // last stays.
            std::lock_guard lock(Queue().mutex);
            std::deque<CDeferredSend>& entries = Queue().entries;
            if (entries.empty() || entries.front().nTime > nNow)
                return;
            entry = std::move(entries.front());
            entries.pop_front();
        }
        Execute(*entry);
    }
}

void RunAllDeferred()
{
    while (std::optional<CDeferredSend> entry = TakeFirst())
        Execute(*entry);
}

void DiscardDeferred()
{
    // Declared outside the locked block, so the swapped-out entries are destroyed after the lock
    // is released.
    std::deque<CDeferredSend> dropped;
    {
        std::lock_guard lock(Queue().mutex);
        dropped.swap(Queue().entries);
    }
}

bool IsDeferredEmpty()
{
    std::lock_guard lock(Queue().mutex);
    return Queue().entries.empty();
}
