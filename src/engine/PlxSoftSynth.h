#pragma once
// What the engine calls on a soft synth, the plug-in object behind a soft-synth output, beyond
// its soft-synth interface (model/MidiFx.h): its track-state interface (a track's flags,
// volume, pan and offsets). The plug-in hosting implements it; the operations are declared in
// the order of their slots.
// Thread: the caller's; the objects count their references themselves.
#include "model/MidiFx.h"
#include "platform/base/Unknown.h"

// One piece of a track's state for a soft synth. The kinds: 1 the flag bits to set (value 1)
// and to clear (value 2), 2 pan, 3 velocity offset, 4 volume, 5 key offset; kinds 2 to 5 carry
// the value's low byte in value 1 and 0 in value 2.
struct SoftSynthTrackState
{
    DWORD dwKind;
    DWORD dwTrack;   // the 16-bit track id, zero-extended
    BYTE bValue1;
    BYTE bValue2;
};

struct IPlxTrackState;
inline constexpr IID IID_IPlxTrackState = {0x753B2366, 0x6CD2, 0x4E61,
                                           {0x99, 0x9B, 0x91, 0x28, 0xFC, 0xDB, 0x7B, 0xCD}};
template <> inline constexpr IID IidOf<IPlxTrackState> = IID_IPlxTrackState;

struct IPlxTrackState : IUnknown
{
    virtual HRESULT SetTrackState(const SoftSynthTrackState* pState) = 0;

protected:
    ~IPlxTrackState() = default;
};

// Interface I of the synth object pSynth with a reference for the caller; null when pSynth is
// null or does not have it.
template <class I>
I* QuerySynthInterface(IUnknown* pSynth)
{
    void* pv = nullptr;
    if (!pSynth || pSynth->QueryInterface(IidOf<I>, &pv) != S_OK)
        return nullptr;
    return static_cast<I*>(pv);
}
