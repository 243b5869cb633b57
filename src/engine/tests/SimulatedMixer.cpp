/*
 * Plays the part of a mixer at the far end of a virtual MIDI driver. An observer on the output
 * queues what the program sends, and a worker thread takes the messages one by one, applies
 * requests to a description of the mixer and injects the replies into the input. Tests can prepare
 * refusals or silence per command, let the mixer change by itself, and read back what it received.
 * One mutex guards the queue, the description, the prepared answers and the logs, and it is
 * released before a reply is sent. WaitIdle lets a test wait until the queue has been worked off.
 */
#include "engine/tests/SimulatedMixer.h"

#include "engine/QrvxMixerLink.h"
#include "platform/base/Clock.h"
#include "platform/hwmixer/QrvxMixerState.h"
#include "platform/seqdriver/VirtualMidi.h"

using namespace QrvxProtocol;

// m_defaults copies the description before it is moved into m_description, which relies on
// m_defaults being declared first in the class. kReset later restores this copy.
CSimulatedMixer::CSimulatedMixer(CVirtualMidi& driver, int nOutput, int nInput, CDescription description, BYTE nUnit)
    : m_driver(driver), m_nOutput(nOutput), m_nInput(nInput), m_nUnit(nUnit), m_defaults(description),
      m_description(std::move(description))
{
    m_worker = std::thread([this] { Run(); });
    // The observer only stores the bytes, so the sender is not held up and replies come from the
    // worker thread, not from inside the send call.
    m_driver.SetOutputObserver(m_nOutput, [this](const std::vector<BYTE>& bytes) {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(bytes);
        m_wake.notify_all();
    });
}

// The order matters: the observer goes first so that nothing more is queued, then the worker is
// stopped and joined, and only then is the clock reset, when the worker can no longer move it.
// Messages still queued are dropped.
CSimulatedMixer::~CSimulatedMixer()
{
    m_driver.SetOutputObserver(m_nOutput, nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_wake.notify_all();
    }
    m_worker.join();
    if (m_bMovedClock)
        ResetClockForTesting();
}

// Replaces what was prepared for this command. A positive nTimes is used up one request at a time,
// a negative one lasts until replaced, and 0 brings back normal answers.
void CSimulatedMixer::SetAnswer(BYTE nCommand, EAnswer answer, HRESULT hrRefusal, int nTimes)
{
    std::lock_guard lock(m_mutex);
    m_answers[nCommand] = {answer, hrRefusal, nTimes};
}

void CSimulatedMixer::SetExclusiveClocks(bool bOn)
{
    std::lock_guard lock(m_mutex);
    m_bExclusiveClocks = bOn;
}

// Takes the mutex itself, so a caller must have released it. The value is stored before the
// message goes out, so a reader reacting to the message already finds it in the description.
void CSimulatedMixer::ChangeByItself(const CAddress& address, float fValue)
{
    CMessage change;
    change.nCommand = kChange;
    change.address = address;
    change.fValue = fValue;
    {
        std::lock_guard lock(m_mutex);
        ApplyValue(m_description, address, fValue);
    }
    Reply(change);
}

// Sends nothing and returns false while metering is switched off in the description.
bool CSimulatedMixer::ReportLevels(const CAddress& strip, const std::vector<float>& levels)
{
    CMessage report;
    report.nCommand = kLevels;
    report.address = strip;
    report.levels = levels;
    {
        std::lock_guard lock(m_mutex);
        if (!m_description.nMetering)
            return false;
    }
    Reply(report);
    return true;
}

CDescription CSimulatedMixer::GetDescription() const
{
    std::lock_guard lock(m_mutex);
    return m_description;
}

std::vector<CMessage> CSimulatedMixer::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<std::vector<BYTE>> CSimulatedMixer::ReceivedShort() const
{
    std::lock_guard lock(m_mutex);
    return m_receivedShort;
}

int CSimulatedMixer::CountReceived(BYTE nCommand) const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const CMessage& m : m_received)
        n += m.nCommand == nCommand ? 1 : 0;
    return n;
}

void CSimulatedMixer::ClearReceived()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
    m_receivedShort.clear();
}

// An empty queue is not enough: Run removes a message before handling it, so without m_bBusy this
// could return before the last reply was sent.
void CSimulatedMixer::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_queue.empty() && !m_bBusy; });
}

void CSimulatedMixer::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
        if (m_bStop)
            return;
        std::vector<BYTE> bytes = std::move(m_queue.front());
        m_queue.pop_front();
        // Set under the same lock that removed the message, so WaitIdle cannot see an empty queue
        // and an idle worker in between. The lock is then released because Handle takes it again.
        m_bBusy = true;
        lock.unlock();
        Handle(bytes);
        lock.lock();
        m_bBusy = false;
        m_wake.notify_all();
    }
}

void CSimulatedMixer::Reply(CMessage message)
{
    message.nUnit = m_nUnit;
    m_driver.Inject(m_nInput, Build(message), 0);
}

// The request's sequence number is copied into the answer, which ties the two together.
void CSimulatedMixer::AckOrRefuse(const CMessage& request, bool bDone, HRESULT hrFailure)
{
    CMessage answer;
    answer.nSeq = request.nSeq;
    answer.nCommand = bDone ? QrvxProtocol::kAck : QrvxProtocol::kRefuse;
    answer.dwCode = static_cast<DWORD>(hrFailure);
    Reply(answer);
}

void CSimulatedMixer::Handle(const std::vector<BYTE>& bytes)
{
    const std::optional<CMessage> message = Read(bytes.data(), bytes.size());
    std::unique_lock lock(m_mutex);
    if (!message) {
        // A channel message starts with its status byte; pieces of a system-exclusive message
        // (which a thru path can hand on in parts) are none.
        if (!bytes.empty() && bytes[0] >= 0x80 && bytes[0] < 0xF0)
            m_receivedShort.push_back(bytes);
        return;
    }
    // Only requests count: a thru or echo setting left on can send the mixer's own messages back.
    const bool bRequest = message->nCommand == kIdentityRequest || message->nCommand == kDescribeRequest ||
                          message->nCommand == kSet || message->nCommand == kInsert ||
                          message->nCommand == kRemove || message->nCommand == kReset;
    if (!bRequest || (message->nUnit != m_nUnit && message->nUnit != kAnyUnit))
        return;
    // Logged before the prepared answer is looked up, so requests that are refused or left
    // unanswered still count as received.
    m_received.push_back(*message);
    std::pair<EAnswer, HRESULT> answer{kAnswer, S_OK};
    if (auto it = m_answers.find(message->nCommand); it != m_answers.end() && it->second.nTimes != 0) {
        answer = {it->second.answer, it->second.hrRefusal};
        if (it->second.nTimes > 0)
            --it->second.nTimes;
    }
    // The request is not applied. Moving the clock one millisecond past the answer timeout lets
    // the waiting side time out without really waiting.
    if (answer.first == kSilent) {
        m_bMovedClock = true;
        SetTickCountForTesting(GetTickCount() + kQrvxAnswerTimeoutMs + 1);
        return;
    }
    const bool bRefuse = answer.first == kRefuse;
    CMessage reply;
    switch (message->nCommand) {
    case kIdentityRequest:
        reply.nCommand = kIdentityReply;
        break;
    case kDescribeRequest:
        reply.nCommand = kDescription;
        reply.description = m_description;
        break;
    case kSet: {
        // Works on a copy, so a value that cannot be applied leaves the real description
        // untouched.
        CDescription changed = m_description;
        const bool bDone = !bRefuse && ApplyValue(changed, message->address, message->fValue);
        // The first successful change to an unmodified mixer is followed by a dirty report.
        // Setting the dirty or metering parameter itself does not cause one.
        const bool bDirtied = bDone && message->address.nParam != kParamDirty &&
                              message->address.nParam != kParamMetering && !m_description.nDirty;
        // With exclusive clocks, switching one on turns off the others: if 0 and 2 are active and
        // 1 is set, both are collected here.
        std::vector<int> switchedOff;
        if (bDone && m_bExclusiveClocks && message->address.nTarget == kTargetClock &&
            message->address.nParam == kParamClockActive && message->fValue != 0.0f)
            for (std::size_t i = 0; i < changed.clocks.size(); ++i)
                if (static_cast<int>(i) != message->address.nIndex && changed.clocks[i].nActive)
                    switchedOff.push_back(static_cast<int>(i));
        if (bDone)
            m_description = changed;
        // Released first because ChangeByItself locks the mutex itself. The clock and dirty
        // changes then go out before the acknowledgement.
        lock.unlock();
        for (int nClock : switchedOff)
            ChangeByItself({kTargetClock, nClock, 0, 0, kParamClockActive}, 0);
        if (bDirtied)
            ChangeByItself({kTargetSystem, 0, 0, 0, kParamDirty}, 1);
        AckOrRefuse(*message, bDone, bRefuse ? answer.second : E_INVALIDARG);
        return;
    }
    case kInsert:
    case kRemove: {
        // A prepared refusal skips the change altogether, so the description stays as it was.
        const bool bDone = !bRefuse && (message->nCommand == kInsert
                                            ? ApplyInsert(m_description, message->address, message->insert)
                                            : ApplyRemove(m_description, message->address, message->nCount));
        lock.unlock();
        AckOrRefuse(*message, bDone, bRefuse ? answer.second : E_INVALIDARG);
        return;
    }
    case kReset:
        if (!bRefuse)
            m_description = m_defaults;
        lock.unlock();
        AckOrRefuse(*message, !bRefuse, answer.second);
        return;
    default:
        return;
    }
    lock.unlock();
    // A prepared refusal of an identity or describe request shows as no reply at all, unlike the
    // explicit refusal the changing requests get; the clock is not moved either.
    if (bRefuse)
        return;
    Reply(reply);
}
