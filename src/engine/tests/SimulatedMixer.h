#pragma once
// A hardware mixer of the tests' own, on a pair of the virtual driver's ports: it hears what the
// program sends on one virtual output and answers on one virtual input, playing the mixer's side
// of the protocol (src/platform/hwmixer/README.md) over a description the test chooses. The test
// feeds it levels, makes it change values by itself, and makes any operation be refused or left
// unanswered; it records every message it received.
// Answers go out from the mixer's own thread (the driver calls its observer inside its lock), at
// once. A message left unanswered moves the test clock past the program's answer timeout, so the
// program's wait ends at once; the destructor puts the clock back.
// Thread: the test's thread and the mixer's worker; m_mutex guards everything below it.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hwmixer/QrvxProtocol.h"

class CVirtualMidi;

class CSimulatedMixer
{
public:
    enum EAnswer { kAnswer, kRefuse, kSilent };

    CSimulatedMixer(CVirtualMidi& driver, int nOutput, int nInput, QrvxProtocol::CDescription description,
                    BYTE nUnit = 1);
    ~CSimulatedMixer();
    CSimulatedMixer(const CSimulatedMixer&) = delete;
    CSimulatedMixer& operator=(const CSimulatedMixer&) = delete;

    // How the next nTimes commands of that kind (-1: all from now on) are answered; refusals
    // carry hrRefusal. Afterwards they are answered again.
    void SetAnswer(BYTE nCommand, EAnswer answer, HRESULT hrRefusal = static_cast<HRESULT>(0x80004005),
                   int nTimes = -1);

    // bOn: activating a clock source switches the other active ones off (a mixer that runs on
    // one clock at a time), told to the program as changes before the acknowledgement.
    void SetExclusiveClocks(bool bOn);

    // The mixer's own doings, sent to the program (and waited for until the program's input
    // thread could have taken them: Settle).
    void ChangeByItself(const QrvxProtocol::CAddress& address, float fValue);
    // A level report of a strip; sent only while metering is on (false otherwise).
    bool ReportLevels(const QrvxProtocol::CAddress& strip, const std::vector<float>& levels);

    QrvxProtocol::CDescription GetDescription() const;
    // The protocol messages received, and the other (short) messages as bytes.
    std::vector<QrvxProtocol::CMessage> Received() const;
    std::vector<std::vector<BYTE>> ReceivedShort() const;
    int CountReceived(BYTE nCommand) const;
    void ClearReceived();

    // Waits until every message sent so far was handled.
    void WaitIdle();

private:
    void Run();
    void Handle(const std::vector<BYTE>& bytes);
    void Reply(QrvxProtocol::CMessage message);
    void AckOrRefuse(const QrvxProtocol::CMessage& request, bool bDone, HRESULT hrFailure);

    CVirtualMidi& m_driver;
    const int m_nOutput;
    const int m_nInput;
    const BYTE m_nUnit;
    const QrvxProtocol::CDescription m_defaults;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<BYTE>> m_queue;
    bool m_bBusy = false;
    bool m_bStop = false;
    bool m_bMovedClock = false;
    QrvxProtocol::CDescription m_description;
    struct CAnswerRule
    {
        EAnswer answer = kAnswer;
        HRESULT hrRefusal = 0;
        int nTimes = -1;
    };
    std::map<BYTE, CAnswerRule> m_answers;
    bool m_bExclusiveClocks = false;
    std::vector<QrvxProtocol::CMessage> m_received;
    std::vector<std::vector<BYTE>> m_receivedShort;
    std::thread m_worker;
};
