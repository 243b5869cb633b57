/*
 * Presents the ports of other ALSA sequencer clients as numbered MIDI outputs and inputs. Create
 * opens the sequencer, lists the ports once and then starts the input thread; the lists keep their
 * size and order afterwards, so an index stays valid for the object's life. Opening a device
 * creates a port of our own and connects it to the remote one, and nOwnPort is at least 0 while
 * that holds. Send writes straight to such a port, while InputLoop, on its own thread, matches
 * arriving events to started inputs and passes them to the sink.
 */
#include "platform/seqdriver/AlsaMidi.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <set>

#include "platform/base/ProgramLog.h"
#include "platform/seqdriver/SeqClock.h"

namespace
{
// Called by the ALSA library with a printf-style message. The text is cut to the buffer, and the
// error's description is added only when nError is not 0.
void LogAlsaError(const char* pszFile, int nLine, const char* pszFunction, int nError, const char* pszFormat, ...)
{
    if (!IsProgramLogOn())
        return;
    char szText[512];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    ProgramLog("ALSA: %s:%d (%s): %s%s%s", pszFile, nLine, pszFunction, szText, nError ? ": " : "",
               nError ? snd_strerror(nError) : "");
}
}

void RouteAlsaMessagesToLog()
{
    // The handler belongs to the library, not to one sequencer handle, so it covers ALSA messages
    // from the whole process.
    snd_lib_error_set_handler(&LogAlsaError);
}

// Cuts each name to nMax bytes and numbers repeats, keeping the order so that result i belongs to
// names[i]. With nMax 8, "Keyboard A" and "Keyboard B" both cut to "Keyboard", so the second
// becomes "Keybo #2". nMax must be at least the length of the tail.
std::vector<std::string> MakeDeviceNames(const std::vector<std::string>& names, std::size_t nMax)
{
    std::vector<std::string> result;
    std::set<std::string> taken;
    for (const std::string& strName : names) {
        std::string strCut = strName.substr(0, nMax);
        for (int n = 2; taken.count(strCut); ++n) {
            const std::string strTail = " #" + std::to_string(n);
            // Starts again from the full name each time, so " #3" replaces " #2" and is not added
            // after it.
            strCut = strName.substr(0, nMax - strTail.size()) + strTail;
        }
        taken.insert(strCut);
        result.push_back(strCut);
    }
    return result;
}

std::string ProgramName()
{
    return program_invocation_short_name;
}

std::unique_ptr<CAlsaMidi> CAlsaMidi::Create(const char* pszDevice, IMidiInputSink& sink,
                                             const CSeqClock& clock)
{
    snd_seq_t* pSeq = nullptr;
    // A machine without a sequencer is normal (the other devices remain), so ALSA's own
    // complaint about it goes to the log, not the terminal.
    RouteAlsaMessagesToLog();
    const int nResult = snd_seq_open(&pSeq, pszDevice, SND_SEQ_OPEN_DUPLEX, 0);
    if (nResult < 0)
        return nullptr;
    std::unique_ptr<CAlsaMidi> pAlsa(new CAlsaMidi(pSeq, sink, clock));
    // The lists must be complete before the thread starts, because InputLoop walks m_inputs
    // without a lock.
    pAlsa->Enumerate();
    pAlsa->m_inputThread = std::thread(&CAlsaMidi::InputLoop, pAlsa.get());
    return pAlsa;
}

CAlsaMidi::CAlsaMidi(snd_seq_t* pSeq, IMidiInputSink& sink, const CSeqClock& clock)
    : m_pSeq(pSeq), m_sink(sink), m_clock(clock)
{
    snd_seq_set_client_name(m_pSeq, ProgramName().c_str());
    m_nClient = snd_seq_client_id(m_pSeq);
    snd_midi_event_new(256, &m_pEncoder);
    // Polled by InputLoop beside the sequencer, so that the destructor can end a wait that has no
    // timeout.
    m_nWakeFd = eventfd(0, EFD_NONBLOCK);
}

CAlsaMidi::~CAlsaMidi()
{
    // The flag is set before the wake-up, so the woken thread finds it. The thread must be joined
    // before anything is closed, as it uses both the sequencer and m_nWakeFd.
    m_bStop = true;
    // An eventfd takes writes of an eight-byte integer.
    const uint64_t one = 1;
    (void)!write(m_nWakeFd, &one, sizeof one);
    if (m_inputThread.joinable())
        m_inputThread.join();
    close(m_nWakeFd);
    snd_midi_event_free(m_pEncoder);
    snd_seq_close(m_pSeq);
}

void CAlsaMidi::Enumerate()
{
    std::vector<std::string> outNames, inNames;
    snd_seq_client_info_t* pClient;
    snd_seq_port_info_t* pPort;
    snd_seq_client_info_alloca(&pClient);
    snd_seq_port_info_alloca(&pPort);
    // Starting at -1 makes the first query return the lowest client. Each query moves the info
    // object on to the next one, and the port loop works the same way.
    snd_seq_client_info_set_client(pClient, -1);
    while (snd_seq_query_next_client(m_pSeq, pClient) >= 0) {
        const int nClient = snd_seq_client_info_get_client(pClient);
        // Leaves out the system client's own ports and those of this object.
        if (nClient == SND_SEQ_CLIENT_SYSTEM || nClient == m_nClient)
            continue;
        const std::string strClient = snd_seq_client_info_get_name(pClient);
        snd_seq_port_info_set_client(pPort, nClient);
        snd_seq_port_info_set_port(pPort, -1);
        while (snd_seq_query_next_port(m_pSeq, pPort) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(pPort);
            if (caps & SND_SEQ_PORT_CAP_NO_EXPORT)
                continue;
            // For a client "Synth", a port "Synth 1" keeps its name, while a port "Main" becomes
            // "Synth: Main".
            std::string strPort = snd_seq_port_info_get_name(pPort);
            // Most clients repeat their own name in their ports' names.
            const std::string strName =
                strPort.rfind(strClient, 0) == 0 ? strPort : strClient + ": " + strPort;
            // Adds to a port list and its name list together, so equal indices match when the
            // names are assigned below. A port that works both ways gets a separate CPort in each
            // list, and so is opened separately for each direction.
            auto add = [&](std::vector<std::unique_ptr<CPort>>& ports,
                           std::vector<std::string>& names) {
                auto p = std::make_unique<CPort>();
                p->nClient = nClient;
                p->nPort = snd_seq_port_info_get_port(pPort);
                ports.push_back(std::move(p));
                names.push_back(strName);
            };
            const unsigned kWrite = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            const unsigned kRead = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            // Both bits are needed, since OpenOutput reaches the port through a subscription.
            if ((caps & kWrite) == kWrite)
                add(m_outputs, outNames);
            if ((caps & kRead) == kRead)
                add(m_inputs, inNames);
        }
    }
    // Names are made unique within each direction only, so an output and an input may have the
    // same name.
    outNames = MakeDeviceNames(outNames);
    inNames = MakeDeviceNames(inNames);
    for (std::size_t i = 0; i < m_outputs.size(); ++i)
        m_outputs[i]->strName = outNames[i];
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        m_inputs[i]->strName = inNames[i];
}

int CAlsaMidi::GetOutputCount() const
{
    return static_cast<int>(m_outputs.size());
}

std::string CAlsaMidi::GetOutputName(int nOutput) const
{
    return m_outputs[nOutput]->strName;
}

WORD CAlsaMidi::GetOutputTechnology(int) const
{
    return kTechMidiPort;
}

bool CAlsaMidi::OpenOutput(int nOutput)
{
    // The index is not checked here; it must be below GetOutputCount().
    CPort& port = *m_outputs[nOutput];
    // Opens are not counted, so a single CloseOutput closes the device however often it was
    // opened.
    if (port.nOwnPort >= 0)
        return true;
    // Our port is readable because the remote port receives from it; OpenInput asks for the
    // reverse.
    const int nOwn = snd_seq_create_simple_port(
        m_pSeq, ("Out: " + port.strName).c_str(), SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (nOwn < 0)
        return false;
    if (snd_seq_connect_to(m_pSeq, nOwn, port.nClient, port.nPort) < 0) {
        // Without this, each failed attempt would leave a port behind. nOwnPort stays negative, so
        // a later open tries again.
        snd_seq_delete_simple_port(m_pSeq, nOwn);
        return false;
    }
    port.nOwnPort = nOwn;
    return true;
}

void CAlsaMidi::CloseOutput(int nOutput)
{
    CPort& port = *m_outputs[nOutput];
    if (port.nOwnPort < 0)
        return;
    snd_seq_delete_simple_port(m_pSeq, port.nOwnPort);
    port.nOwnPort = -1;
}

// The two time arguments are not used: the data goes out at once. pData should hold one whole
// message, or a piece of a system exclusive one.
bool CAlsaMidi::Send(int nOutput, const BYTE* pData, std::size_t nLength, LONGLONG, LONGLONG)
{
    const int nOwn = m_outputs[nOutput]->nOwnPort;
    if (nOwn < 0 || nLength == 0)
        return false;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    // A first byte below 0x80 is a data byte, not a status byte, so it can only continue an
    // earlier system exclusive message.
    if (pData[0] == 0xF0 || pData[0] < 0x80) {
        // System exclusive, or a later piece of it, goes out as it is.
        snd_seq_ev_set_sysex(&ev, nLength, const_cast<BYTE*>(pData));
    } else {
        // The encoder serves every output, so bytes or a running status left from an earlier call
        // must not leak into this message.
        snd_midi_event_reset_encode(m_pEncoder);
        // A message that lacks bytes, such as a note-on without its velocity, completes no event
        // and leaves the type at NONE.
        if (snd_midi_event_encode(m_pEncoder, pData, static_cast<long>(nLength), &ev) <= 0 ||
            ev.type == SND_SEQ_EVENT_NONE)
            return false;
    }
    snd_seq_ev_set_source(&ev, nOwn);
    // Addressed to the subscribers of our port, which is how the event reaches the device
    // OpenOutput connected. Direct delivery then bypasses the sequencer's queues.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    return snd_seq_event_output_direct(m_pSeq, &ev) >= 0;
}

int CAlsaMidi::GetInputCount() const
{
    return static_cast<int>(m_inputs.size());
}

std::string CAlsaMidi::GetInputName(int nInput) const
{
    return m_inputs[nInput]->strName;
}

bool CAlsaMidi::OpenInput(int nInput)
{
    CPort& port = *m_inputs[nInput];
    if (port.nOwnPort >= 0)
        return true;
    const int nOwn = snd_seq_create_simple_port(
        m_pSeq, ("In: " + port.strName).c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (nOwn < 0)
        return false;
    if (snd_seq_connect_from(m_pSeq, nOwn, port.nClient, port.nPort) < 0) {
        snd_seq_delete_simple_port(m_pSeq, nOwn);
        return false;
    }
    port.nOwnPort = nOwn;
    return true;
}

void CAlsaMidi::CloseInput(int nInput)
{
    CPort& port = *m_inputs[nInput];
    // Cleared even when the port is not open, so a reopened input stays silent until StartInput.
    port.bStarted = false;
    if (port.nOwnPort < 0)
        return;
    snd_seq_delete_simple_port(m_pSeq, port.nOwnPort);
    port.nOwnPort = -1;
}

bool CAlsaMidi::StartInput(int nInput)
{
    CPort& port = *m_inputs[nInput];
    if (port.nOwnPort < 0)
        return false;
    // The connection exists from OpenInput on; this flag only lets InputLoop pass events on
    // instead of dropping them.
    port.bStarted = true;
    return true;
}

void CAlsaMidi::StopInput(int nInput)
{
    m_inputs[nInput]->bStarted = false;
}

void CAlsaMidi::InputLoop()
{
    // A decoder of this thread's own, apart from the m_pEncoder that Send uses.
    snd_midi_event_t* pDecoder = nullptr;
    if (snd_midi_event_new(256, &pDecoder) < 0)
        return;
    snd_midi_event_no_status(pDecoder, 1);   // every message with its own status byte
    const int nSeqFds = snd_seq_poll_descriptors_count(m_pSeq, POLLIN);
    // The extra last slot is for the wake-up descriptor.
    std::vector<pollfd> fds(nSeqFds + 1);
    snd_seq_poll_descriptors(m_pSeq, fds.data(), nSeqFds, POLLIN);
    fds[nSeqFds] = {m_nWakeFd, POLLIN, 0};
    BYTE buffer[256];
    while (!m_bStop) {
        // A signal may interrupt the wait; the loop then goes on and simply finds nothing pending.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        snd_seq_event_t* pEvent = nullptr;
        // Checking for pending events first keeps the read from blocking, which would hold up the
        // stop. All waiting events are drained, because those already fetched into the library's
        // buffer would not wake poll again.
        while (!m_bStop && snd_seq_event_input_pending(m_pSeq, 1) > 0 &&
               snd_seq_event_input(m_pSeq, &pEvent) >= 0 && pEvent) {
            // The time is when the event is read here, by the shared clock, not a stamp carried by
            // the event.
            const LONGLONG llTime = m_clock.Now();
            int nInput = -1;
            for (std::size_t i = 0; i < m_inputs.size(); ++i)
                if (m_inputs[i]->nOwnPort == pEvent->dest.port && m_inputs[i]->bStarted)
                    nInput = static_cast<int>(i);
            // Drops events for inputs that are open but not started.
            if (nInput < 0)
                continue;
            if (pEvent->type == SND_SEQ_EVENT_SYSEX) {
                // The bytes lie in the library's input buffer, so the sink must copy whatever it
                // keeps beyond the call.
                m_sink.OnMidiInput(this, nInput, static_cast<const BYTE*>(pEvent->data.ext.ptr),
                                   pEvent->data.ext.len, llTime);
                continue;
            }
            snd_midi_event_reset_decode(pDecoder);
            const long n = snd_midi_event_decode(pDecoder, buffer, sizeof buffer, pEvent);
            // Events with no MIDI form, such as subscription notices, decode to an error and are
            // skipped.
            if (n > 0)
                m_sink.OnMidiInput(this, nInput, buffer, static_cast<std::size_t>(n), llTime);
        }
    }
    snd_midi_event_free(pDecoder);
}
