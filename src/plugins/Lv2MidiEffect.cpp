/*
 * Runs windows of host event records through an LV2 plug-in and turns what it answers back into
 * records. OnEvents translates the records with PlxRecordToMidi, sorts the messages by tick, hands
 * them to Run, and rebuilds records from the answer with MessagesToRecords; OnInput takes the
 * shorter path for live messages, with a one-frame run and no records. Run writes the input atom
 * sequence, wires both MIDI buffers, runs the instance and reads the output sequence. Both entry
 * points hold m_runLock throughout, because they share the instance, its controls and the two atom
 * buffers. Create builds and activates the instance before either can be called.
 */
#include "plugins/Lv2MidiEffect.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include "engine/MidiDataQueue.h"
#include "model/PatchMessages.h"
#include "model/ShortMsg.h"
#include "plugins/Lv2ClassId.h"

namespace {

using Message = CLv2MidiEffect::Message;

// The output buffer never falls below this, so a plug-in that makes many events out of little or
// no input still has room to write them.
constexpr size_t kMinAtomBytes = 64 * 1024;

// A negative nData2 makes a two-byte message, as program changes and channel aftertouch need. Data
// bytes are cut to 7 bits, so a stray high bit can't be read as a status byte.
void AddShort(std::vector<Message>& out, LONG lTick, int nStatus, int nData1, int nData2 = -1)
{
    Message m{lTick, {static_cast<BYTE>(nStatus), static_cast<BYTE>(nData1 & 0x7F)}};
    if (nData2 >= 0)
        m.bytes.push_back(static_cast<BYTE>(nData2 & 0x7F));
    out.push_back(std::move(m));
}

// Fills the fields shared by the records built here: tick at byte 0, port at 4, channel at 5, type
// at 6. The rest stays zero, so each caller sets only what its type needs from byte 10 on.
PlxEventRecord BlankRecord(LONG lTick, BYTE bPort, int nChannel, DWORD dwType)
{
    PlxEventRecord r{};
    r.SetInt32(0, lTick);
    r.bytes[4] = bPort;
    r.bytes[5] = static_cast<BYTE>(nChannel);
    r.SetInt32(6, static_cast<LONG>(dwType));
    return r;
}

// The plug-in's messages as records in tick order; note-ons are paired with the first note-off
// of their key, and a note left open ends at lEnd.
std::vector<PlxEventRecord> MessagesToRecords(const std::vector<Message>& messages, BYTE bPort, LONG lEnd,
                                              IPlxBufferFactory* pFactory)
{
    std::vector<PlxEventRecord> records;
    // One queue of open notes per channel and key: channel 2, key 60 is slot 2 * 128 + 60 = 316.
    // The queues hold indexes rather than pointers, because records may move as it grows.
    std::vector<std::deque<size_t>> open(16 * 128);
    for (const Message& m : messages) {
        if (m.bytes.empty())
            continue;
        const BYTE bStatus = m.bytes[0];
        const int ch = MidiChannelOf(bStatus);
        const int d1 = m.bytes.size() > 1 ? m.bytes[1] & 0x7F : 0;
        const int d2 = m.bytes.size() > 2 ? m.bytes[2] & 0x7F : 0;
        switch (MidiKindOf(bStatus)) {
        case kMidiNoteOn:
            // The record is added at the note-on, with its length still zero, so records keep the
            // tick order of the messages. The length is filled in when the note-off arrives or,
            // failing that, after the loop.
            if (d2 > 0) {
                PlxEventRecord r = BlankRecord(m.lTick, bPort, ch, kPlxNote);
                r.bytes[10] = static_cast<BYTE>(d1);
                r.bytes[11] = static_cast<BYTE>(d2);
                r.bytes[12] = 64;
                open[ch * 128 + d1].push_back(records.size());
                records.push_back(r);
                break;
            }
            [[fallthrough]];   // velocity 0 ends a note
        case kMidiNoteOff: {
            std::deque<size_t>& notes = open[ch * 128 + d1];
            // A note-off without an open note-on has no record to end and is dropped.
            if (notes.empty())
                break;
            // This reference holds only while nothing is added to records, which is the case up to
            // the break.
            PlxEventRecord& r = records[notes.front()];
            notes.pop_front();
            // The length is the distance between the two messages: on at 100 and off at 580 gives
            // 480.
            r.SetInt32(13, m.lTick - r.Time());
            // Only a real note-off carries a release velocity; a note-on with velocity 0 gets the
            // middle value 64.
            r.bytes[12] = static_cast<BYTE>(MidiKindOf(bStatus) == kMidiNoteOff ? d2 : 64);
            break;
        }
        case kMidiKeyAftertouch:
        case kMidiController: {
            PlxEventRecord r = BlankRecord(m.lTick, bPort, ch, MidiKindOf(bStatus) == kMidiKeyAftertouch ? kPlxKeyAftertouch : kPlxController);
            r.bytes[10] = static_cast<BYTE>(d1);
            r.bytes[11] = static_cast<BYTE>(d2);
            records.push_back(r);
            break;
        }
        case kMidiProgram: {
            PlxEventRecord r = BlankRecord(m.lTick, bPort, ch, kPlxPatch);
            r.bytes[10] = static_cast<BYTE>(d1);
            // The message gives a program number alone, so this field is set to -1 rather than
            // left at zero, which would read as a value of its own.
            r.SetInt16(12, -1);
            records.push_back(r);
            break;
        }
        case kMidiChannelAftertouch: {
            PlxEventRecord r = BlankRecord(m.lTick, bPort, ch, kPlxChannelAftertouch);
            // The single data byte goes to byte 11, not 10, matching where PlxRecordToMidi reads
            // it.
            r.bytes[11] = static_cast<BYTE>(d1);
            records.push_back(r);
            break;
        }
        case kMidiWheel: {
            PlxEventRecord r = BlankRecord(m.lTick, bPort, ch, kPlxWheel);
            // Joins two 7-bit halves, low one first, and centres the result on zero: bytes 0 and
            // 64 give 8192 - 8192 = 0, and 127 and 127 give 8191.
            r.SetInt16(10, (d1 | (d2 << 7)) - 8192);
            records.push_back(r);
            break;
        }
        default:
            // System-exclusive bytes don't fit in a record, so they go into a buffer of the output
            // queue's factory and the record carries the handle. Without a factory the message is
            // dropped, as are other system messages.
            if (bStatus == kMidiSystem && pFactory) {
                PlxBufferHandle h = 0;
                void* pData = nullptr;
                if (FAILED(pFactory->Create(static_cast<unsigned>(m.bytes.size()), &h))
                    || FAILED(pFactory->GetPointer(h, &pData, nullptr)))
                    break;
                std::memcpy(pData, m.bytes.data(), m.bytes.size());
                PlxEventRecord r = BlankRecord(m.lTick, bPort, 0, kPlxSysx);
                r.SetInt32(10, static_cast<LONG>(h));
                records.push_back(r);
            }
            break;
        }
    }
    // Notes still open end at lEnd. The length is held at zero or more, since a plug-in may stamp
    // a note-on later than lEnd.
    for (const auto& notes : open)
        for (size_t i : notes)
            records[i].SetInt32(13, std::max<LONG>(0, lEnd - records[i].Time()));
    return records;
}

} // namespace

// Appends to out without sorting: a note's off may lie far behind the start of the next record, so
// the caller must sort before a run. Messages of one record at the same tick are added in the
// order they must be sent.
bool PlxRecordToMidi(const PlxEventRecord& r, IPlxBufferFactory* pFactory, std::vector<Message>& out)
{
    const LONG t = r.Time();
    const int ch = MidiChannelOf(r.bytes[5]);
    switch (r.Type()) {
    case kPlxNote: {
        AddShort(out, t, kMidiNoteOn | ch, r.bytes[10], r.bytes[11]);
        // A negative length counts as zero, so the note-off never comes before its note-on. A note
        // at 100 with length 480 ends at 580.
        AddShort(out, t + std::max<LONG>(0, r.Int32(13)), kMidiNoteOff | ch, r.bytes[10], r.bytes[12]);
        return true;
    }
    case kPlxKeyAftertouch: AddShort(out, t, kMidiKeyAftertouch | ch, r.bytes[10], r.bytes[11]); return true;
    case kPlxController: AddShort(out, t, kMidiController | ch, r.bytes[10], r.bytes[11]); return true;
    case kPlxChannelAftertouch: AddShort(out, t, kMidiChannelAftertouch | ch, r.bytes[11]); return true;
    case kPlxWheel: {
        // Undoes the centring of MessagesToRecords: -8192 becomes 0 (bytes 0 and 0), and 0 becomes
        // 8192 (bytes 0 and 64).
        const int v = r.Int16(10) + 8192;
        AddShort(out, t, kMidiWheel | ch, v & 0x7F, v >> 7);
        return true;
    }
    case kPlxPatch: {
        DWORD messages[3];
        // One patch record may become up to three messages, all at the same tick.
        const int nCount = ExpandPatchShortMsgs(static_cast<WORD>(r.Int16(12)), r.bytes[11], r.bytes[10], ch, messages);
        for (int i = 0; i < nCount; ++i) {
            const int nStatus = ShortMsgStatus(messages[i]);
            // A program change has one data byte; passing a second would make it a three-byte
            // message.
            if (MidiKindOf(nStatus) == kMidiProgram)
                AddShort(out, t, nStatus, ShortMsgData1(messages[i]));
            else
                AddShort(out, t, nStatus, ShortMsgData1(messages[i]), ShortMsgData2(messages[i]));
        }
        return true;
    }
    case kPlxRpn:
    case kPlxNrpn:
        // A parameter change goes out as a run of controllers at one tick. They mean something
        // only in this order, which the stable sort in OnEvents keeps.
        for (const CMidiControl& control :
             ParameterNumberControls(r.Type() == kPlxRpn, static_cast<WORD>(r.Int16(10)), static_cast<WORD>(r.Int16(12))))
            AddShort(out, t, kMidiController | ch, control.nNumber, control.nValue);
        return true;
    case kPlxSysx: {
        void* pData = nullptr;
        unsigned cb = 0;
        if (FAILED(pFactory->GetPointer(static_cast<PlxBufferHandle>(r.Int32(10)), &pData, &cb)))
            return true;   // nothing to send; the record is not passed by either
        const BYTE* p = static_cast<const BYTE*>(pData);
        // The bytes are copied, so the message no longer depends on the factory's buffer.
        out.push_back({t, std::vector<BYTE>(p, p + cb)});
        return true;
    }
    // Tells OnEvents to pass the record on itself.
    default: return false;
    }
}

// Checks the ports before anything is instantiated, so a plug-in of another kind is turned away
// without its code being started.
HRESULT CLv2MidiEffect::Create(CLv2World& world, const std::string& strUri, IPlxEventFilter** ppEffect)
{
    if (!ppEffect)
        return E_POINTER;
    *ppEffect = nullptr;
    const LilvPlugin* pPlugin = world.FindPlugin(strUri);
    if (!pPlugin)
        return REGDB_E_CLASSNOTREG;
    const std::vector<CLv2World::PortRole> roles = world.GetPortRoles(pPlugin);
    if (CLv2World::KindOf(roles) != CLv2World::Kind::MidiEffect)
        return E_NOINTERFACE;
    CLv2Controls controls(world, pPlugin, roles);
    unsigned nMidiIn = 0;
    unsigned nMidiOut = 0;
    bool bTakesTime = false;
    // Notes the port numbers Run has to wire, and whether the input port accepts time positions,
    // which decides if ForgePosition writes anything.
    for (unsigned i = 0; i < roles.size(); ++i) {
        if (roles[i] == CLv2World::PortRole::MidiIn) {
            nMidiIn = i;
            bTakesTime = world.TakesTimePosition(pPlugin, i);
        }
        else if (roles[i] == CLv2World::PortRole::MidiOut)
            nMidiOut = i;
    }
    LilvInstance* pInstance = world.Instantiate(pPlugin, kSampleRate);
    if (!pInstance)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* pEffect = new (std::nothrow)
        CLv2MidiEffect(world, pPlugin, Lv2ClassId(strUri), pInstance, nMidiIn, nMidiOut, bTakesTime, std::move(controls));
    // No effect exists yet to own the instance, so it is freed here.
    if (!pEffect) {
        lilv_instance_free(pInstance);
        return E_OUTOFMEMORY;
    }
    *ppEffect = pEffect;
    return S_OK;
}

CLv2MidiEffect::CLv2MidiEffect(CLv2World& world, const LilvPlugin* pPlugin, const CLSID& clsid,
                               LilvInstance* pInstance, unsigned nMidiIn, unsigned nMidiOut, bool bTakesTime,
                               CLv2Controls controls)
    : m_world(world),
      m_pPlugin(pPlugin),
      m_pInstance(pInstance),
      m_nMidiIn(nMidiIn),
      m_nMidiOut(nMidiOut),
      m_bTakesTime(bTakesTime),
      m_clsid(clsid),
      m_controls(std::move(controls)),
      m_uMidiEvent(world.Map(LV2_MIDI__MidiEvent)),
      m_uSequence(world.Map(LV2_ATOM__Sequence)),
      m_uChunk(world.Map(LV2_ATOM__Chunk)),
      m_uPosition(world.Map(LV2_TIME__Position)),
      m_uFrame(world.Map(LV2_TIME__frame)),
      m_uSpeed(world.Map(LV2_TIME__speed)),
      m_uBar(world.Map(LV2_TIME__bar)),
      m_uBarBeat(world.Map(LV2_TIME__barBeat)),
      m_uBeatUnit(world.Map(LV2_TIME__beatUnit)),
      m_uBeatsPerBar(world.Map(LV2_TIME__beatsPerBar)),
      m_uBeatsPerMinute(world.Map(LV2_TIME__beatsPerMinute))
{
    // These ports are wired once, to buffers owned by m_controls. The two MIDI ports are left to
    // Run, whose buffers can move when they grow.
    for (unsigned i = 0; i < m_controls.GetPortCount(); ++i)
        if (i != m_nMidiIn && i != m_nMidiOut)
            lilv_instance_connect_port(m_pInstance, i, m_controls.Buffer(i));
    // LV2 requires activation before the first run; the destructor pairs it with a deactivation
    // before the instance is freed.
    lilv_instance_activate(m_pInstance);
}

CLv2MidiEffect::~CLv2MidiEffect()
{
    lilv_instance_deactivate(m_pInstance);
    lilv_instance_free(m_pInstance);
}

// Takes both maps or neither, since a position needs tempo and meter together. A context without
// them is no error: the effect still runs, only without positions.
HRESULT CLv2MidiEffect::Connect(IUnknown* pContext)
{
    m_pTempo = nullptr;
    m_pMeters = nullptr;
    IPlxTempoMap* pTempo = nullptr;
    IPlxMeterMap* pMeters = nullptr;
    if (pContext && SUCCEEDED(pContext->QueryInterface(IID_IPlxTempoMap, reinterpret_cast<void**>(&pTempo)))
        && SUCCEEDED(pContext->QueryInterface(IID_IPlxMeterMap, reinterpret_cast<void**>(&pMeters)))) {
        m_pTempo = pTempo;
        m_pMeters = pMeters;
    }
    // Gives back the references from QueryInterface, including a tempo map that was found when the
    // meter map was not.
    if (pTempo)
        pTempo->Release();
    if (pMeters)
        pMeters->Release();
    return S_OK;
}

HRESULT CLv2MidiEffect::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = m_clsid;
    return S_OK;
}

HRESULT CLv2MidiEffect::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    pcbSize->QuadPart = m_controls.GetSizeMax();
    return S_OK;
}

HRESULT CLv2MidiEffect::Disconnect()
{
    m_pTempo = nullptr;
    m_pMeters = nullptr;
    return S_OK;
}

// Adds one time:Position event at frame 0 of the open sequence. Run calls it before writing any
// message, because the events of a sequence must be in time order.
void CLv2MidiEffect::ForgePosition(LV2_Atom_Forge* pForge, LONG lTick)
{
    if (!m_bTakesTime || !m_pTempo || !m_pMeters)
        return;
    LONG nTempoTick = 0;
    // The starting values amount to 120 beats per minute in 4/4, at bar 1, beat 1.
    LONG nTempo = 12000;
    m_pTempo->GetTempoAt(m_pTempo->GetTempoIndexAt(lTick), &nTempoTick, &nTempo);
    LONG nMeterTick = 0;
    LONG nNumerator = 4;
    LONG nPower = 2;
    m_pMeters->GetMeterAt(m_pMeters->GetMeterIndexAtTick(lTick), &nMeterTick, &nNumerator, &nPower);
    LONG nMeasure = 1;
    LONG nBeat = 1;
    LONG nTicks = 0;
    m_pMeters->TicksToMbt(lTick, &nMeasure, &nBeat, &nTicks);
    // The meter's lower number is held as a power of two, and a whole note is 3840 ticks. Power 2
    // is a quarter, 3840 / 4 = 960 ticks; power 3 is an eighth, 480. The clamp keeps the shift in
    // range.
    const double dTicksPerBeat = 3840.0 / static_cast<double>(1L << std::clamp<LONG>(nPower, 0, 11));
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time(pForge, 0);
    lv2_atom_forge_object(pForge, &frame, 0, m_uPosition);
    lv2_atom_forge_key(pForge, m_uFrame);
    lv2_atom_forge_long(pForge, lTick);   // one frame per tick
    lv2_atom_forge_key(pForge, m_uSpeed);
    lv2_atom_forge_float(pForge, 1.0f);
    lv2_atom_forge_key(pForge, m_uBar);
    // The host counts measures and beats from 1, LV2 from 0.
    lv2_atom_forge_long(pForge, nMeasure - 1);
    lv2_atom_forge_key(pForge, m_uBarBeat);
    // Beat 3 plus 480 ticks, at 960 ticks per beat, gives 2 + 0.5 = 2.5.
    lv2_atom_forge_float(pForge, static_cast<float>(nBeat - 1 + nTicks / dTicksPerBeat));
    lv2_atom_forge_key(pForge, m_uBeatUnit);
    lv2_atom_forge_int(pForge, 1 << std::clamp<LONG>(nPower, 0, 11));
    lv2_atom_forge_key(pForge, m_uBeatsPerBar);
    lv2_atom_forge_float(pForge, static_cast<float>(nNumerator));
    lv2_atom_forge_key(pForge, m_uBeatsPerMinute);
    // The map keeps the tempo in hundredths: 12000 becomes 120.0.
    lv2_atom_forge_float(pForge, static_cast<float>(nTempo) / 100.0f);
    lv2_atom_forge_pop(pForge, &frame);
}

// Start, loop and stop neither run nor reset the plug-in and add no events, so its inner state
// carries over from one window to the next.
HRESULT CLv2MidiEffect::OnStart(LONG, IPlxEventQueue*)
{
    return S_OK;
}

HRESULT CLv2MidiEffect::OnLoop(LONG, LONG, IPlxEventQueue*)
{
    return S_OK;
}

HRESULT CLv2MidiEffect::OnStop(LONG, IPlxEventQueue*)
{
    return S_OK;
}

// The caller must hold m_runLock, as the buffers and the instance are reused from run to run.
std::vector<Message> CLv2MidiEffect::Run(LONG lFrom, LONG nFrames, const std::vector<Message>& in, bool bPosition)
{
    size_t cbIn = sizeof(LV2_Atom_Sequence) + 512;   // room for a time position
    // Each event takes a 16-byte header and its body padded to 8 bytes, so a three-byte message
    // needs 24. Ten of them come to 16 + 512 + 240 = 768 bytes.
    for (const Message& m : in)
        cbIn += sizeof(LV2_Atom_Event) + lv2_atom_pad_size(static_cast<uint32_t>(m.bytes.size()));
    const size_t cbOut = std::max(kMinAtomBytes, 2 * cbIn);
    // The buffers only grow, so once they are big enough further runs don't allocate them anew.
    // Sizes are counted in 8-byte words and rounded up.
    if (m_inBuffer.size() * 8 < cbIn)
        m_inBuffer.resize((cbIn + 7) / 8);
    if (m_outBuffer.size() * 8 < cbOut)
        m_outBuffer.resize((cbOut + 7) / 8);

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, m_world.GetUridMap());
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(m_inBuffer.data()), m_inBuffer.size() * 8);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_sequence_head(&forge, &frame, 0);
    if (bPosition)
        ForgePosition(&forge, lFrom);
    for (const Message& m : in) {
        // Frames count from the start of the run: tick 1000 in a run from 960 goes in at frame 40.
        lv2_atom_forge_frame_time(&forge, m.lTick - lFrom);
        lv2_atom_forge_atom(&forge, static_cast<uint32_t>(m.bytes.size()), m_uMidiEvent);
        lv2_atom_forge_write(&forge, m.bytes.data(), static_cast<uint32_t>(m.bytes.size()));
    }
    lv2_atom_forge_pop(&forge, &frame);

    // An output sequence starts as an empty chunk of the room the plug-in may fill.
    auto* pOut = reinterpret_cast<LV2_Atom_Sequence*>(m_outBuffer.data());
    pOut->atom.type = m_uChunk;
    // The size leaves out the atom's own header: a 65536-byte buffer offers 65528.
    pOut->atom.size = static_cast<uint32_t>(m_outBuffer.size() * 8 - sizeof(LV2_Atom));
    // Wired anew for every run and after the resizing above, which may have moved the buffers.
    lilv_instance_connect_port(m_pInstance, m_nMidiIn, m_inBuffer.data());
    lilv_instance_connect_port(m_pInstance, m_nMidiOut, m_outBuffer.data());
    // Messages from the plug-in's window must be taken in before the run to reach it, and its
    // answers kept right after, before the next run reuses the ports.
    m_controls.TakeWindowMessages();
    m_controls.PrepareAtomPorts();
    lilv_instance_run(m_pInstance, static_cast<uint32_t>(nFrames));
    m_controls.KeepPlugInMessages();

    std::vector<Message> out;
    // A plug-in that wrote no sequence leaves the chunk type in place; reading on would take
    // leftover bytes for events.
    if (pOut->atom.type != m_uSequence)
        return out;
    LV2_ATOM_SEQUENCE_FOREACH(pOut, pEvent)
    {
        if (pEvent->body.type != m_uMidiEvent)
            continue;
        const auto* p = reinterpret_cast<const BYTE*>(pEvent + 1);
        // The body follows the event header directly, and the frame becomes a tick again: frame 40
        // in a run from 960 is tick 1000.
        out.push_back({lFrom + static_cast<LONG>(pEvent->time.frames), std::vector<BYTE>(p, p + pEvent->body.size)});
    }
    return out;
}

HRESULT CLv2MidiEffect::OnEvents(LONG lFrom, LONG lThru, IPlxEventQueue* pInput, IPlxEventQueue* pOutput)
{
    if (!pInput || !pOutput)
        return E_POINTER;
    const std::lock_guard<std::mutex> lock(m_runLock);
    if (lThru < lFrom)
        return S_OK;
    // Both stay null when a queue lacks IPlxEventQueue2; only system-exclusive data needs them.
    IPlxBufferFactory* pInFactory = nullptr;
    IPlxBufferFactory* pOutFactory = nullptr;
    IPlxEventQueue2* pQueue2 = nullptr;
    if (SUCCEEDED(pInput->QueryInterface(IID_IPlxEventQueue2, reinterpret_cast<void**>(&pQueue2)))) {
        pQueue2->GetBufferFactory(&pInFactory);
        pQueue2->Release();
    }
    if (SUCCEEDED(pOutput->QueryInterface(IID_IPlxEventQueue2, reinterpret_cast<void**>(&pQueue2)))) {
        pQueue2->GetBufferFactory(&pOutFactory);
        pQueue2->Release();
    }
    HRESULT hr = S_OK;
    // Running out of memory is caught here so that the factories are still released below and no
    // exception crosses the COM boundary.
    try {
        std::vector<Message> in;
        int nCount = 0;
        pInput->GetCount(&nCount);
        for (int i = 0; i < nCount; ++i) {
            PlxEventRecord r;
            // Both ends of the window belong to it.
            if (FAILED(pInput->GetAt(i, &r)) || r.Time() < lFrom || r.Time() > lThru)
                continue;
            // MIDI messages carry no port, so all records made from the plug-in's answer get the
            // port of the last input record. It is a member so that a window without input can
            // still use the earlier one.
            m_bPort = r.bytes[4];
            if (!PlxRecordToMidi(r, pInFactory, in))
                pOutput->Add(&r);   // not MIDI: passes by the plug-in
        }
        // Sorting keeps the order of arrival within a tick, so a note's on goes before its off.
        std::stable_sort(in.begin(), in.end(), [](const Message& a, const Message& b) { return a.lTick < b.lTick; });
        // The run stretches to the last note-off: with a window of 0 to 959, a note at 900 of
        // length 200 ends at 1100, so lEnd is 1100 and the run has 1101 frames.
        const LONG lEnd = std::max(lThru, in.empty() ? lThru : in.back().lTick);
        const std::vector<Message> out = Run(lFrom, lEnd - lFrom + 1, in, true);
        for (const PlxEventRecord& r : MessagesToRecords(out, m_bPort, lEnd, pOutFactory))
            pOutput->Add(&r);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (pInFactory)
        pInFactory->Release();
    if (pOutFactory)
        pOutFactory->Release();
    return hr;
}

// Live input has no place on the timeline, so the run starts at tick 0 without a time position,
// and whatever the plug-in answers is stamped with the time of the first item.
HRESULT CLv2MidiEffect::OnInput(IPlxDataQueue* pInput, IPlxDataQueue* pOutput)
{
    if (!pInput || !pOutput)
        return E_POINTER;
    const std::lock_guard<std::mutex> lock(m_runLock);
    try {
        // Live messages all go in at the first frame of a one-frame run.
        std::vector<Message> in;
        int nCount = 0;
        pInput->GetCount(&nCount);
        LONG lTime = 0;
        for (int i = 0; i < nCount; ++i) {
            MidiDataItem item;
            if (FAILED(pInput->GetAt(i, &item)))
                continue;
            lTime = i == 0 ? item.lTime : lTime;
            const BYTE bStatus = static_cast<BYTE>(item.dwMsg);
            // Program change and channel aftertouch have one data byte, other channel messages
            // two.
            const int nLength = bStatus >= kMidiProgram && bStatus < kMidiWheel ? 2 : 3;
            // The status sits in the lowest byte of dwMsg: 0x403C90 becomes 90 3C 40.
            in.push_back({0, {bStatus, static_cast<BYTE>(item.dwMsg >> 8), static_cast<BYTE>(item.dwMsg >> 16)}});
            in.back().bytes.resize(static_cast<size_t>(nLength));
        }
        for (const Message& m : Run(0, 1, in, false)) {
            if (m.bytes.empty() || m.bytes[0] < kMidiNoteOff || m.bytes[0] >= kMidiSystem)
                continue;   // a data queue holds channel messages only
            MidiDataItem item{lTime, static_cast<DWORD>(m.bytes[0])};
            // Packs the bytes back the same way, at most three, with data bytes cut to 7 bits.
            for (size_t i = 1; i < std::min<size_t>(3, m.bytes.size()); ++i)
                item.dwMsg |= static_cast<DWORD>(m.bytes[i] & 0x7F) << (8 * i);
            pOutput->Add(&item);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
