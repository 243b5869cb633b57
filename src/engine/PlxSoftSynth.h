#pragma once
// What the engine calls on a soft synth, the plug-in object behind a soft-synth output: its
// soft-synth interface (the host context, live MIDI messages through a data queue, and the
// synth's own bank, patch, note, controller, RPN and NRPN names) and its track-state interface
// (a track's flags, volume, pan and offsets). The plug-in hosting implements them; the
// operations are declared in the order of their slots.
// Thread: the caller's; the objects count their references themselves.
#include "platform/base/Unknown.h"

struct IPlxDataQueue;

// One list of names a soft synth gives for numbers of one kind. Every operation answers S_OK
// on success; texts are terminated within cchBuffer characters.
struct IPlxNameList : IUnknown
{
    virtual HRESULT GetTitle(char* pszBuffer, int cchBuffer) = 0;
    virtual HRESULT GetCount(int* pnCount) = 0;
    // Starts a walk over the entries; the first Next after it gets *pnPos == -1.
    virtual HRESULT Reset() = 0;
    // The entry after *pnPos, whose position it stores there; a failure ends the walk.
    virtual HRESULT Next(int* pnPos, int* pnNumber, char* pszBuffer, int cchBuffer) = 0;
    virtual HRESULT GetName(int nNumber, char* pszBuffer, int cchBuffer) = 0;

protected:
    ~IPlxNameList() = default;
};

struct IPlxSoftSynth;
inline constexpr IID IID_IPlxSoftSynth = {0x5BBDF239, 0x3046, 0x4DAA,
                                          {0x8A, 0xDD, 0x3B, 0x93, 0x73, 0x54, 0x5B, 0x74}};
template <> inline constexpr IID IidOf<IPlxSoftSynth> = IID_IPlxSoftSynth;

// The queries answer S_OK for yes and success; any other result is no or failure.
struct IPlxSoftSynth : IUnknown
{
    // The synth keeps the reference the caller added to pContext.
    virtual HRESULT AttachContext(IUnknown* pContext) = 0;
    virtual HRESULT DetachContext() = 0;
    // The synth plays the queue's messages; lTime -1 means now. The queue stays the caller's.
    virtual HRESULT TakeLive(LONG lTime, IPlxDataQueue* pQueue) = 0;
    // The banks that have names of their own, in task memory the caller frees.
    virtual HRESULT GetBanks(int** ppBanks, int* pnCount) = 0;
    virtual HRESULT IsDrumPatch(int nBank, int nPatch) = 0;
    // Whether the note names of the bank and patch are pitch names.
    virtual HRESULT TestNoteNames(int nBank, int nPatch) = 0;
    // Each hands out a name list with one reference for the caller.
    virtual HRESULT GetPatchNames(int nBank, IPlxNameList** ppNames) = 0;
    virtual HRESULT GetNoteNames(int nBank, int nPatch, IPlxNameList** ppNames) = 0;
    virtual HRESULT GetControllerNames(IPlxNameList** ppNames) = 0;
    virtual HRESULT GetRpnNames(IPlxNameList** ppNames) = 0;
    virtual HRESULT GetNrpnNames(IPlxNameList** ppNames) = 0;

protected:
    ~IPlxSoftSynth() = default;
};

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
