#pragma once
// The control input values of one LV2 instance, one float per port (the instance's control
// ports are wired to them), their saved form for IPersistStream (a u32 count, then for each
// control input its port index (u32) and value (f32), little-endian) and their description as
// parameters for IMediaParamInfo and IMediaParams (parameter i is the i-th control input).
// Atom ports that carry no MIDI (a plug-in's control input from its window and the notify
// output to it) get buffers here too, so that every port but audio and MIDI is wired to this
// object: before each run an input holds an empty sequence and an output the room it asked
// for (rsz:minimumSize); what a plug-in writes there is not read.
// Thread: the owner's; the values may be read, and the atom buffers made ready, by the thread
// that runs the instance.
#include <cstdint>
#include <vector>

#include "platform/base/MediaParams.h"
#include "platform/base/Persist.h"
#include "plugins/Lv2World.h"

class CLv2Controls
{
public:
    // Each control input at its default value.
    CLv2Controls(CLv2World& world, const LilvPlugin* pPlugin, const std::vector<CLv2World::PortRole>& roles);

    unsigned GetPortCount() const { return static_cast<unsigned>(m_values.size()); }
    float* Port(unsigned nPort) { return &m_values[nPort]; }
    // What port nPort is connected to: its atom buffer, else its value.
    void* Buffer(unsigned nPort);
    // Empties the atom inputs and gives the atom outputs their room again, before a run.
    // Allocates nothing.
    void PrepareAtomPorts();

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
    // The value held within the control's range; marks the values changed.
    HRESULT SetParam(DWORD dwParamIndex, MP_DATA value);

private:
    bool IsControlInput(unsigned nPort) const;

    std::vector<float> m_values;     // one per port
    std::vector<unsigned> m_inputs;  // the control inputs' port indexes
    std::vector<MP_PARAMINFO> m_params;   // their descriptions, in the same order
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
};
