/*
 * Runs an LV2 plug-in over interleaved stereo in chunks of at most kChunk frames, splitting the
 * samples into channel buffers and joining the results again. Process starts the plug-in on first
 * use and restarts it when the rate changes; Start connects the ports before it activates, and
 * Stop deactivates before it frees. A plug-in with a MIDI input is an instrument and its sound is
 * added to the mix, while an effect's output replaces it. An effect with one input and one output
 * runs as two instances, one per channel.
 */
#include "plugins/Lv2AudioRunner.h"

#include <algorithm>
#include <cstring>

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

namespace {

// Stored as 8192 uint64_t elements, because LV2 atoms must be aligned to 8 bytes.
constexpr size_t kMidiBufferBytes = 64 * 1024;

} // namespace

CLv2AudioRunner::CLv2AudioRunner(CLv2World& world, const LilvPlugin* pPlugin,
                                 const std::vector<CLv2World::PortRole>& roles)
    : m_world(world), m_pPlugin(pPlugin), m_controls(world, pPlugin, roles),
      m_uMidiEvent(world.Map(LV2_MIDI__MidiEvent)), m_uSequence(world.Map(LV2_ATOM__Sequence)),
      m_buffers(4 * kChunk, 0.0f), m_midiBuffer(kMidiBufferBytes / sizeof(uint64_t), 0)
{
    int nIn = 0;
    int nOut = 0;
    // The place in roles is the plug-in's port number, which is what the connect calls later need.
    for (unsigned i = 0; i < roles.size(); ++i) {
        if (roles[i] == CLv2World::PortRole::AudioIn)
            m_inPorts[nIn++] = i;
        else if (roles[i] == CLv2World::PortRole::AudioOut)
            m_outPorts[nOut++] = i;
        else if (roles[i] == CLv2World::PortRole::MidiIn) {
            m_nMidiPort = i;
            m_bInstrument = true;
        }
    }
    m_bDualMono = !m_bInstrument && nIn == 1 && nOut == 1;
}

CLv2AudioRunner::~CLv2AudioRunner()
{
    Stop();
}

LilvInstance* CLv2AudioRunner::StartInstance(int nRate)
{
    LilvInstance* pInstance = m_world.Instantiate(m_pPlugin, nRate);
    // Connects each port to the buffer m_controls names for it; Start then connects the audio and
    // MIDI ports to the runner's own. Both instances of a dual-mono effect share these buffers, so
    // one control value moves both channels.
    if (pInstance)
        for (unsigned i = 0; i < m_controls.GetPortCount(); ++i)
            lilv_instance_connect_port(pInstance, i, m_controls.Buffer(i));
    return pInstance;
}

bool CLv2AudioRunner::Start(int nRate)
{
    Stop();
    m_pInstance = StartInstance(nRate);
    // Half a dual-mono pair is of no use: if the right instance fails, the left is freed too. It
    // needs no deactivating, as it was never activated.
    if (m_pInstance && m_bDualMono && !(m_pRightInstance = StartInstance(nRate))) {
        lilv_instance_free(m_pInstance);
        m_pInstance = nullptr;
    }
    if (!m_pInstance)
        return false;
    m_nRate = nRate;
    // m_buffers holds four runs of kChunk samples: in left, in right, out left, out right. Channel
    // 1 of a dual-mono effect thus joins port 0 of the right instance to the runs at kChunk and 3
    // * kChunk.
    for (unsigned c = 0; c < 2; ++c) {
        // A dual-mono effect's second channel is the right instance's only one.
        LilvInstance* pInstance = m_bDualMono && c == 1 ? m_pRightInstance : m_pInstance;
        const unsigned nPort = m_bDualMono ? 0 : c;
        if (!m_bInstrument)
            lilv_instance_connect_port(pInstance, m_inPorts[nPort], m_buffers.data() + c * kChunk);
        lilv_instance_connect_port(pInstance, m_outPorts[nPort], m_buffers.data() + (2 + c) * kChunk);
    }
    if (m_bInstrument) {
        size_t nNone = 0;
        FillMidi({}, &nNone, 0, 0, true);   // an empty sequence until the first block
        lilv_instance_connect_port(m_pInstance, m_nMidiPort, m_midiBuffer.data());
    }
    lilv_instance_activate(m_pInstance);
    if (m_pRightInstance)
        lilv_instance_activate(m_pRightInstance);
    return true;
}

void CLv2AudioRunner::Stop()
{
    for (LilvInstance** ppInstance : {&m_pInstance, &m_pRightInstance}) {
        if (!*ppInstance)
            continue;
        lilv_instance_deactivate(*ppInstance);
        lilv_instance_free(*ppInstance);
        *ppInstance = nullptr;
    }
    m_nRate = 0;
}

void CLv2AudioRunner::FillMidi(const std::vector<CLv2BlockMessage>& midi, size_t* pnNext, int nFrom, int nFrames,
                               bool bLast)
{
    auto* pSequence = reinterpret_cast<LV2_Atom_Sequence*>(m_midiBuffer.data());
    pSequence->atom.type = m_uSequence;
    // A size of just the body header means an empty sequence; each append enlarges it. Resetting
    // it here keeps one chunk's events from sounding again in the next.
    pSequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    pSequence->body.unit = 0;
    pSequence->body.pad = 0;
    const uint32_t nCapacity = static_cast<uint32_t>(kMidiBufferBytes - sizeof(LV2_Atom));
    // Messages must come in frame order, as the loop stops at the first one beyond this chunk. The
    // last chunk takes all that remain, late ones included.
    for (; *pnNext < midi.size() && (bLast || midi[*pnNext].nFrame < nFrom + nFrames); ++*pnNext) {
        const CLv2BlockMessage& message = midi[*pnNext];
        struct
        {
            LV2_Atom_Event event;
            BYTE bytes[3];
        } item = {};
        if (message.bytes.empty() || message.bytes.size() > sizeof(item.bytes))
            continue;   // system exclusive does not reach a synth's voices
        // Times count from the chunk's start: with nFrom 512 and nFrames 256, frame 700 becomes
        // 188, and a late 800 is held at 255. The inner max keeps the upper bound from going below
        // 0 when there are no frames.
        item.event.time.frames = std::clamp(message.nFrame - nFrom, 0, std::max(0, nFrames - 1));
        item.event.body.type = m_uMidiEvent;
        item.event.body.size = static_cast<uint32_t>(message.bytes.size());
        std::memcpy(item.bytes, message.bytes.data(), message.bytes.size());
        // When the sequence is full, *pnNext stays on this message, so the next chunk tries it
        // again, at its frame 0.
        if (!lv2_atom_sequence_append_event(pSequence, nCapacity, &item.event))
            break;
    }
}

HRESULT CLv2AudioRunner::Process(float* pStereo, int nFrames, int nRate, const std::vector<CLv2BlockMessage>& midi)
{
    if (!pStereo || nFrames < 0 || nRate <= 0)
        return E_INVALIDARG;
    // A failed start returns before pStereo is touched.
    if ((!m_pInstance || nRate != m_nRate) && !Start(nRate))
        return E_FAIL;
    float* pInLeft = m_buffers.data();
    float* pInRight = pInLeft + kChunk;
    const float* pOutLeft = pInRight + kChunk;
    const float* pOutRight = pOutLeft + kChunk;
    size_t nNextMessage = 0;
    for (int nDone = 0; nDone < nFrames;) {
        const int n = std::min(kChunk, nFrames - nDone);
        if (m_bInstrument)
            FillMidi(midi, &nNextMessage, nDone, n, nDone + n >= nFrames);
        float* p = pStereo + 2 * static_cast<size_t>(nDone);
        if (!m_bInstrument)
            for (int i = 0; i < n; ++i) {
                pInLeft[i] = p[2 * i];
                pInRight[i] = p[2 * i + 1];
            }
        m_controls.TakeWindowMessages();
        m_controls.PrepareAtomPorts();
        lilv_instance_run(m_pInstance, static_cast<uint32_t>(n));
        // A dual-mono plug-in tells its window once: what its left instance says.
        m_controls.KeepPlugInMessages();
        // The left run has already used the shared atom buffers, so they are prepared anew for the
        // right one.
        if (m_pRightInstance) {
            m_controls.PrepareAtomPorts();
            lilv_instance_run(m_pRightInstance, static_cast<uint32_t>(n));
        }
        for (int i = 0; i < n; ++i) {
            p[2 * i] = m_bInstrument ? p[2 * i] + pOutLeft[i] : pOutLeft[i];
            p[2 * i + 1] = m_bInstrument ? p[2 * i + 1] + pOutRight[i] : pOutRight[i];
        }
        nDone += n;
    }
    return S_OK;
}

HRESULT CLv2AudioRunner::Reset()
{
    // An instance forgets what it holds when it is activated again.
    if (!m_pInstance)
        return S_FALSE;
    // The right instance is null unless the effect is dual-mono.
    for (LilvInstance* pInstance : {m_pInstance, m_pRightInstance})
        if (pInstance) {
            lilv_instance_deactivate(pInstance);
            lilv_instance_activate(pInstance);
        }
    return S_OK;
}
