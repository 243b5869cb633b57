#pragma once
// A parameter of the audio document's automation document: one automatable value of a track
// (mute, volume, pan, key and velocity offsets, a MIDI controller) normalised to 0..1, with
// its automation state. The audio engine owns the objects; the model reads and writes them.
// Thread: user-interface thread for edits; the engine reads values from its own threads.
#include "platform/base/Unknown.h"

struct IAutomationParam;
inline constexpr IID IID_IAutomationParam = {0x13AB26FC, 0xF6AC, 0x4D71,
                                             {0x82, 0xB8, 0x72, 0x9B, 0x9B, 0x1C, 0xFF, 0xFF}};
template <> inline constexpr IID IidOf<IAutomationParam> = IID_IAutomationParam;

struct IAutomationParam : IUnknown
{
    // Bracket a change made by the user, so that automation recording sees one edit.
    virtual HRESULT BeginEdit() = 0;
    virtual HRESULT EndEdit() = 0;
    // nFlag is -1 while the transport plays and 0 otherwise.
    virtual HRESULT SetValue(LONG nFlag, double dValue) = 0;
    virtual HRESULT GetValue(double* pValue) = 0;
    // The value at rtTime (100-nanosecond units from the song's start).
    virtual HRESULT GetValueAt(LONGLONG rtTime, double* pValue) = 0;
    virtual HRESULT GetState(LONG* pnState) = 0;
    virtual HRESULT SetState(LONG nState) = 0;

protected:
    ~IAutomationParam() = default;
};
