/*
 * Keeps every port in memory: a sent message is stored in its output's record and then handed to
 * that output's observer, and injected bytes go straight to the sink. An output has to be opened
 * before Send accepts anything, and an input has to be opened and then started before Inject
 * delivers. One mutex covers the records, flags and observers, and is released before the observer
 * or the sink is called.
 */
#include "platform/seqdriver/VirtualMidi.h"

#include <utility>

namespace
{
// An index outside the list, negative ones included, gives default ids: with two entries, 2 and -1
// both do.
CMidiDeviceIds IdsAt(const std::vector<CMidiDeviceIds>& ids, int n)
{
    return n >= 0 && n < static_cast<int>(ids.size()) ? ids[n] : CMidiDeviceIds();
}
}

CVirtualMidi::CVirtualMidi(int nOutputs, int nInputs, IMidiInputSink& sink,
                           std::vector<CMidiDeviceIds> outputIds, std::vector<CMidiDeviceIds> inputIds)
    : m_sink(sink), m_outputIds(std::move(outputIds)), m_inputIds(std::move(inputIds)),
      m_outputs(nOutputs), m_inputs(nInputs)
{
}

int CVirtualMidi::GetOutputCount() const
{
    // Needs no lock, since the vector keeps the size the constructor gave it.
    return static_cast<int>(m_outputs.size());
}

std::string CVirtualMidi::GetOutputName(int nOutput) const
{
    return "Virtual MIDI Out " + std::to_string(nOutput + 1);
}

WORD CVirtualMidi::GetOutputTechnology(int) const
{
    return kTechMidiPort;
}

CMidiDeviceIds CVirtualMidi::GetOutputIds(int nOutput) const
{
    return IdsAt(m_outputIds, nOutput);
}

bool CVirtualMidi::OpenOutput(int nOutput)
{
    std::lock_guard lock(m_mutex);
    m_outputs[nOutput].bOpen = true;
    return true;
}

void CVirtualMidi::CloseOutput(int nOutput)
{
    std::lock_guard lock(m_mutex);
    m_outputs[nOutput].bOpen = false;
}

bool CVirtualMidi::Send(int nOutput, const BYTE* pData, std::size_t nLength, LONGLONG llDue,
                        LONGLONG llNow)
{
    COutputObserver observer;
    // Copied before locking, so the observer gets bytes that a later ClearSent or a full record
    // cannot take away.
    std::vector<BYTE> bytes(pData, pData + nLength);
    {
        std::lock_guard lock(m_mutex);
        COutput& out = m_outputs[nOutput];
        if (!out.bOpen)
            return false;
        // At 1,048,576 messages the oldest goes first, so the record never grows past the limit.
        if (out.sent.size() == kMaxRecorded)
            out.sent.pop_front();
        out.sent.push_back({llNow, llDue, bytes});
        // The copy lets the observer run unlocked, where it may call GetSent without deadlock, and
        // survive being replaced meanwhile.
        observer = out.observer;
    }
    if (observer)
        observer(bytes);
    return true;
}

void CVirtualMidi::SetOutputObserver(int nOutput, COutputObserver observer)
{
    std::lock_guard lock(m_mutex);
    m_outputs[nOutput].observer = std::move(observer);
}

int CVirtualMidi::GetInputCount() const
{
    return static_cast<int>(m_inputs.size());
}

std::string CVirtualMidi::GetInputName(int nInput) const
{
    return "Virtual MIDI In " + std::to_string(nInput + 1);
}

CMidiDeviceIds CVirtualMidi::GetInputIds(int nInput) const
{
    return IdsAt(m_inputIds, nInput);
}

bool CVirtualMidi::OpenInput(int nInput)
{
    std::lock_guard lock(m_mutex);
    m_inputs[nInput].bOpen = true;
    return true;
}

void CVirtualMidi::CloseInput(int nInput)
{
    std::lock_guard lock(m_mutex);
    // Clears both flags, so a reopened input delivers nothing until StartInput is called again.
    m_inputs[nInput] = CInput();
}

bool CVirtualMidi::StartInput(int nInput)
{
    std::lock_guard lock(m_mutex);
    if (!m_inputs[nInput].bOpen)
        return false;
    m_inputs[nInput].bStarted = true;
    return true;
}

void CVirtualMidi::StopInput(int nInput)
{
    std::lock_guard lock(m_mutex);
    m_inputs[nInput].bStarted = false;
}

std::vector<CVirtualMidiMessage> CVirtualMidi::GetSent(int nOutput) const
{
    std::lock_guard lock(m_mutex);
    const auto& sent = m_outputs.at(nOutput).sent;
    return {sent.begin(), sent.end()};
}

void CVirtualMidi::ClearSent(int nOutput)
{
    std::lock_guard lock(m_mutex);
    m_outputs.at(nOutput).sent.clear();
}

bool CVirtualMidi::Inject(int nInput, const std::vector<BYTE>& bytes, LONGLONG llTime)
{
    {
        std::lock_guard lock(m_mutex);
        // The range test comes first because it guards the indexing after it.
        if (nInput < 0 || nInput >= static_cast<int>(m_inputs.size()) ||
            !m_inputs[nInput].bStarted)
            return false;
    }
    m_sink.OnMidiInput(this, nInput, bytes.data(), bytes.size(), llTime);
    return true;
}
