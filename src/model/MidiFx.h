#pragma once
// What the model and the engine ask of the plug-in hosting for MIDI effects and soft synths:
// the MIDI-effect insert of a MIDI track (an IFxInsert with its plug-in chain, kept by the
// sequence per track number), the host context a sequence hands to MIDI-effect plug-ins and
// soft synths, and the soft synth's interface (the context, live messages and its own names,
// declared in the order of their slots). The plug-in hosting implements them and installs the
// factories below. Without factories a song has no host context and no MIDI-effect inserts
// (asking for one to be made answers "none"); everything else works.
// Thread: user-interface thread; reference counts are interlocked.
#include "platform/base/Unknown.h"

class CSeq;
struct IFxInsert;
struct IPlxDataQueue;

// One list of names a soft synth gives for numbers of one kind (not the instrument definitions'
// IPlxNameList that the MIDI-effect host context hands out). Every operation answers S_OK
// on success; texts are terminated within cchBuffer characters.
struct IPlxSynthNameList : IUnknown
{
    virtual HRESULT GetTitle(char* pszBuffer, int cchBuffer) = 0;
    virtual HRESULT GetCount(int* pnCount) = 0;
    // Starts a walk over the entries; the first Next after it gets *pnPos == -1.
    virtual HRESULT Reset() = 0;
    // The entry after *pnPos, whose position it stores there; a failure ends the walk.
    virtual HRESULT Next(int* pnPos, int* pnNumber, char* pszBuffer, int cchBuffer) = 0;
    virtual HRESULT GetName(int nNumber, char* pszBuffer, int cchBuffer) = 0;

protected:
    ~IPlxSynthNameList() = default;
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
    virtual HRESULT GetPatchNames(int nBank, IPlxSynthNameList** ppNames) = 0;
    virtual HRESULT GetNoteNames(int nBank, int nPatch, IPlxSynthNameList** ppNames) = 0;
    virtual HRESULT GetControllerNames(IPlxSynthNameList** ppNames) = 0;
    virtual HRESULT GetRpnNames(IPlxSynthNameList** ppNames) = 0;
    virtual HRESULT GetNrpnNames(IPlxSynthNameList** ppNames) = 0;

protected:
    ~IPlxSoftSynth() = default;
};

class CMidiFxFactory
{
public:
    // A new insert with an empty chain for pSeq, one reference, the caller's.
    using CreateInsertFn = HRESULT (*)(CSeq* pSeq, IFxInsert** ppInsert);
    // The host context of pSeq, one reference, the caller's.
    using CreateContextFn = HRESULT (*)(CSeq* pSeq, IUnknown** ppContext);

    // Null functions remove the factories.
    static void Install(CreateInsertFn pfnInsert, CreateContextFn pfnContext);
    static bool IsInstalled();
    // E_NOTIMPL, *pp null, without a factory.
    static HRESULT CreateInsert(CSeq* pSeq, IFxInsert** ppInsert);
    static HRESULT CreateContext(CSeq* pSeq, IUnknown** ppContext);
};
