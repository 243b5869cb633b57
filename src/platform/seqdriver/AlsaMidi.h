#pragma once
// The ALSA sequencer's ports as devices. One sequencer client, named after the program, makes a
// port of its own for every device it opens ("Out: <device>" sends to an output device, "In:
// <device>" receives from an input device); other programs see these ports and can connect to
// them (aconnect). Every port of another client that can be written is an output device, every
// one that can be read an input device, listed when the client starts.
// Thread: the driver calls it under its lock; received events are read on the back end's own
// input thread and handed to the sink with the time they arrived.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/seqdriver/MidiBackend.h"

class CSeqClock;
struct _snd_seq;
struct snd_midi_event;

// Device names as the port tables keep them: at most nMax characters, and no two alike within
// them (a name cut short or met twice ends in " #2", " #3" ...).
std::vector<std::string> MakeDeviceNames(const std::vector<std::string>& names,
                                         std::size_t nMax = 31);

// The name of the program, for the sequencer client.
std::string ProgramName();

// Everything the ALSA library says (it writes to the terminal on its own otherwise) goes to
// the program's log from now on, for every user of the library in the process.
void RouteAlsaMessagesToLog();

class CAlsaMidi : public CMidiBackend
{
public:
    // Null when the sequencer cannot be opened (no /dev/snd/seq, as on machines without
    // sound). pszDevice is the ALSA sequencer name, "default" normally.
    static std::unique_ptr<CAlsaMidi> Create(const char* pszDevice, IMidiInputSink& sink,
                                             const CSeqClock& clock);
    ~CAlsaMidi() override;

    int GetOutputCount() const override;
    std::string GetOutputName(int nOutput) const override;
    WORD GetOutputTechnology(int nOutput) const override;
    bool OpenOutput(int nOutput) override;
    void CloseOutput(int nOutput) override;
    bool Send(int nOutput, const BYTE* pData, std::size_t nLength, LONGLONG llDue,
              LONGLONG llNow) override;
    int GetInputCount() const override;
    std::string GetInputName(int nInput) const override;
    bool OpenInput(int nInput) override;
    void CloseInput(int nInput) override;
    bool StartInput(int nInput) override;
    void StopInput(int nInput) override;

private:
    struct CPort
    {
        std::string strName;
        int nClient = 0;
        int nPort = 0;
        std::atomic<int> nOwnPort{-1};  // our port while the device is open
        std::atomic<bool> bStarted{false};
    };

    CAlsaMidi(_snd_seq* pSeq, IMidiInputSink& sink, const CSeqClock& clock);
    void Enumerate();
    void InputLoop();

    _snd_seq* m_pSeq;
    IMidiInputSink& m_sink;
    const CSeqClock& m_clock;
    int m_nClient = -1;
    snd_midi_event* m_pEncoder = nullptr;
    std::vector<std::unique_ptr<CPort>> m_outputs;
    std::vector<std::unique_ptr<CPort>> m_inputs;
    int m_nWakeFd = -1;                  // an eventfd that ends the input thread
    std::atomic<bool> m_bStop{false};
    std::thread m_inputThread;
};
