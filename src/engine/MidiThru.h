#pragma once
// MIDI thru: the driver echoes what comes in on the MIDI inputs to one output device,
// re-channelled and transposed. CMidiThru works on the thru record a sequence keeps (mode,
// port, channel, key offset, velocity offset, excluded controller channel) and hands the
// settings to the driver. Only the play sequence's settings are in force; the transport applies
// them when a sequence becomes the play sequence, the port layer when the outputs change.
// The local-on port is one setting for the whole program ("LocalOnPort" in the engine INI,
// -1 none): the output whose device handle goes to the driver along with the thru settings.
// Thread: user-interface thread.
#include "platform/base/Types.h"

struct MidiThruInfo;

class CMidiThru
{
public:
    enum Mode
    {
        Off = 0,
        Manual = 1,
        FollowTrack = 2,   // the document passes the current track's output settings
    };

    // Works on record, which stays the caller's (a sequence's thru record). The first
    // construction in a run reads "LocalOnPort".
    explicit CMidiThru(MidiThruInfo& record);

    // The driver's result of the thru operation; 1 (an error) without a driver. The echo
    // device is the hardware output of the port when the port is a hardware port, else none
    // (soft synths and buses have no echo device).
    DWORD Apply();

    int GetMode() const;
    // Each stores the value and, when bApply is non-zero, applies.
    void SetMode(int nMode, BOOL bApply);
    void SetPort(int nPort, BOOL bApply);
    void SetChannel(int nChannel, BOOL bApply);
    void SetKeyOffset(int nOffset, BOOL bApply);
    void SetVelocityOffset(int nOffset, BOOL bApply);
    // Stores the program-wide local-on port, applies when asked, then writes "LocalOnPort".
    void SetLocalOnPort(int nPort, BOOL bApply);
    static int GetLocalOnPort();
    // The excluded controller channel last handed to the driver (-1 none). The MIDI-input
    // thread reads it: controllers on that channel are not recorded.
    static int GetExcludedChannel();

private:
    void Set(int nField, int nValue, BOOL bApply);

    MidiThruInfo& m_record;
};
