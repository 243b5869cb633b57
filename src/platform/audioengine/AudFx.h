#pragma once
// The effect objects of the audio engine as the song model reaches them: an insert (the
// effects of one track) and its plug-in chain. The engine's own inserts serve audio tracks;
// MIDI tracks get inserts from the plug-in hosting, which implements the same interfaces.
// Thread: document thread. Reference counted.
#include "platform/base/Unknown.h"

struct IFxChain;
inline constexpr IID IID_IFxChain = {0x806331CA, 0x75DA, 0x49CF,
                                     {0x91, 0xF9, 0xEC, 0x0C, 0x1D, 0x9F, 0x8B, 0x85}};
template <> inline constexpr IID IidOf<IFxChain> = IID_IFxChain;

struct IFxChain : IUnknown
{
    // The track the chain serves has a new number.
    virtual HRESULT OnTrackNumberChanged(int nTrack) = 0;

protected:
    ~IFxChain() = default;
};

struct IFxInsert;
inline constexpr IID IID_IFxInsert = {0xD4D71560, 0xFBD2, 0x43A3,
                                      {0x89, 0x83, 0x94, 0x69, 0x35, 0xC0, 0x22, 0x54}};
template <> inline constexpr IID IidOf<IFxInsert> = IID_IFxInsert;

struct IFxInsert : IUnknown
{
    // The insert's chain without a reference added; null when it has none.
    virtual IFxChain* GetChain() = 0;

protected:
    ~IFxInsert() = default;
};
