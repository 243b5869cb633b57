#pragma once
// The virtual driver's ports, always present: output ports that record what is sent to them
// with its time, and input ports that tests (or other code of the program) feed.
// Thread: any thread; m_mutex guards the records and the open and started flags, and is never
// held while input goes to the sink.
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/seqdriver/MidiBackend.h"

struct CVirtualMidiMessage
{
    LONGLONG llTime = 0;      // when it was sent, driver clock microseconds
    LONGLONG llDue = 0;       // when it was due
    std::vector<BYTE> bytes;
};

class CVirtualMidi : public CMidiBackend
{
public:
    // Each output keeps its newest kMaxRecorded messages.
    static constexpr std::size_t kMaxRecorded = 1u << 20;

    // outputIds and inputIds give the devices' ids by index; a device past their end has none.
    CVirtualMidi(int nOutputs, int nInputs, IMidiInputSink& sink,
                 std::vector<CMidiDeviceIds> outputIds = {}, std::vector<CMidiDeviceIds> inputIds = {});

    int GetOutputCount() const override;
    std::string GetOutputName(int nOutput) const override;
    WORD GetOutputTechnology(int nOutput) const override;
    CMidiDeviceIds GetOutputIds(int nOutput) const override;
    bool OpenOutput(int nOutput) override;
    void CloseOutput(int nOutput) override;
    bool Send(int nOutput, const BYTE* pData, std::size_t nLength, LONGLONG llDue,
              LONGLONG llNow) override;
    int GetInputCount() const override;
    std::string GetInputName(int nInput) const override;
    CMidiDeviceIds GetInputIds(int nInput) const override;
    bool OpenInput(int nInput) override;
    void CloseInput(int nInput) override;
    bool StartInput(int nInput) override;
    void StopInput(int nInput) override;

    // What output nOutput has sent so far, oldest first.
    std::vector<CVirtualMidiMessage> GetSent(int nOutput) const;
    void ClearSent(int nOutput);
    // Delivers bytes to the driver as received on input nInput at llTime; false (and nothing
    // delivered) while that input is not started.
    bool Inject(int nInput, const std::vector<BYTE>& bytes, LONGLONG llTime);

    // Told of every message open output nOutput sends, after it is recorded: a device simulated
    // on that output (a test's hardware mixer) hears what the program sends; each output has its
    // own, so devices on different outputs live side by side. It runs on the sending thread,
    // which may hold the driver's lock, so it must not call the driver (queue the bytes and
    // answer from another thread). Null removes it.
    using COutputObserver = std::function<void(const std::vector<BYTE>& bytes)>;
    void SetOutputObserver(int nOutput, COutputObserver observer);

private:
    struct COutput
    {
        bool bOpen = false;
        std::deque<CVirtualMidiMessage> sent;
        COutputObserver observer;
    };
    struct CInput { bool bOpen = false; bool bStarted = false; };

    IMidiInputSink& m_sink;
    const std::vector<CMidiDeviceIds> m_outputIds;
    const std::vector<CMidiDeviceIds> m_inputIds;
    mutable std::mutex m_mutex;
    std::vector<COutput> m_outputs;   // guarded by m_mutex
    std::vector<CInput> m_inputs;     // guarded by m_mutex
};
