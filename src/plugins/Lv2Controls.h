#pragma once
// The control input values of one LV2 instance, one float per port (the instance's control
// ports are wired to them), their saved form for IPersistStream (a u32 count, then for each
// control input its port index (u32) and value (f32), little-endian) and their description as
// parameters for IMediaParamInfo and IMediaParams (parameter i is the i-th control input).
// Atom ports that carry no MIDI (a plug-in's control input from its window and the notify
// output to it) get buffers here too, so that every port but audio and MIDI is wired to this
// object: before each run an input holds the sequence of the messages its window sent since
// the run before (none: an empty sequence) and an output the room it asked for
// (rsz:minimumSize); what a plug-in writes there waits for its window, as hosts relay the atom
// event transfer protocol.
// Thread: the owner's; the values may be read, and the atom buffers made ready, by the thread
// that runs the instance; the window's messages come and go on the window's thread. The relay's
// mutex guards the messages on their way, held for a copy of them, and the running thread only
// tries it, so that a run never waits for the window.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <lv2/atom/atom.h>

#include "platform/base/MediaParams.h"
#include "platform/base/Persist.h"
#include "plugins/Lv2World.h"

// An atom (its header and body) for or from an atom port of a plug-in: a message between the
// plug-in and its window.
struct CLv2AtomMessage
{
    unsigned nPort = 0;
    std::vector<uint8_t> atom;
};

class CLv2Controls
{
public:
    // The most bytes of messages that wait each way; what does not fit is dropped.
    static constexpr size_t kRelayBytes = 64 * 1024;

    // Each control input at its default value.
    CLv2Controls(CLv2World& world, const LilvPlugin* pPlugin, const std::vector<CLv2World::PortRole>& roles);

    unsigned GetPortCount() const { return static_cast<unsigned>(m_values.size()); }
    float* Port(unsigned nPort) { return &m_values[nPort]; }
    // What port nPort is connected to: its atom buffer, else its value.
    void* Buffer(unsigned nPort);
    // Before the runs of one block (each instance of a dual-mono plug-in hears the same
    // messages): takes the window's messages that wait, unless the window's thread holds them
    // (they then wait for the next block). Never waits; allocates nothing.
    void TakeWindowMessages();
    // Gives the atom inputs the messages taken and the atom outputs their room again, before a
    // run. Allocates nothing.
    void PrepareAtomPorts();
    // After a run: keeps the events the plug-in wrote to its atom outputs for its window, as far
    // as kRelayBytes hold. Never waits; allocates nothing.
    void KeepPlugInMessages();
    // The window's message (atom:eventTransfer) for atom input nPort; false, nothing kept, when
    // nPort is no atom input or the message does not fit.
    bool PostWindowMessage(unsigned nPort, const LV2_Atom& atom);
    // What the plug-in wrote to its atom outputs since the last call, in order.
    std::vector<CLv2AtomMessage> TakePlugInMessages();

    // The parameter control input nPort is; -1 for any other port.
    int ParamOfPort(unsigned nPort) const;

    bool IsDirty() const { return m_bDirty; }
    HRESULT Save(IStream* pStm, BOOL fClearDirty);
    // E_FAIL, nothing changed, for a short record or a port that is no control input.
    HRESULT Load(IStream* pStm);
    ULONG GetSizeMax() const { return static_cast<ULONG>(4 + 8 * m_inputs.size()); }

    HRESULT GetParamCount(DWORD* pdwParams) const;
    HRESULT GetParamInfo(DWORD dwParamIndex, MP_PARAMINFO* pInfo) const;
    HRESULT GetParam(DWORD dwParamIndex, MP_DATA* pValue) const;
    // The value held within the control's range, and for a whole-number, on/off or enumerated
    // control made the nearest value it takes; marks the values changed.
    HRESULT SetParam(DWORD dwParamIndex, MP_DATA value);
    // The named values of an enumerated control (its scale points), for IParamValueNames.
    HRESULT GetValueNameCount(DWORD dwParamIndex, ULONG* pnNames) const;
    HRESULT GetValueName(DWORD dwParamIndex, ULONG nName, MP_DATA* pValue, WCHAR* pszName) const;

private:
    bool IsControlInput(unsigned nPort) const;
    // The value of the kind parameter dwParamIndex is nearest to value, within its range.
    MP_DATA NearestAllowed(DWORD dwParamIndex, MP_DATA value) const;

    std::vector<float> m_values;     // one per port
    std::vector<unsigned> m_inputs;  // the control inputs' port indexes
    std::vector<MP_PARAMINFO> m_params;   // their descriptions, in the same order
    std::vector<std::vector<CLv2World::ValueName>> m_valueNames;   // theirs, for enumerations
    bool m_bDirty = false;
    struct CAtomBuffer
    {
        unsigned nPort;
        bool bInput;
        std::vector<uint64_t> words;   // 8-byte aligned, as atoms are
    };
    std::vector<CAtomBuffer> m_atoms;
    LV2_URID m_uSequence = 0;
    LV2_URID m_uChunk = 0;
    // Messages on their way, each a CMessageHead and the atom, padded to 8 bytes.
    struct CMessageHead
    {
        uint32_t nPort;
        uint32_t cbAtom;
    };
    // Appends a message to messages when it fits in their capacity; false otherwise.
    static bool AppendMessage(std::vector<uint8_t>& messages, unsigned nPort, const LV2_Atom& atom);
    struct CRelay
    {
        std::mutex mutex;                  // guards the two below
        std::vector<uint8_t> toPlugIn;     // sent by the window, not yet taken by a run
        std::vector<uint8_t> fromPlugIn;   // written by the plug-in, not yet taken by the window
    };
    std::unique_ptr<CRelay> m_pRelay = std::make_unique<CRelay>();   // stays put when this moves
    std::vector<uint8_t> m_taken;        // the running thread's: the block's messages for the plug-in
};
