#pragma once
// What the model asks of the plug-in hosting for MIDI effects: the MIDI-effect insert of a MIDI
// track (an IFxInsert with its plug-in chain, kept by the sequence per track number), the host
// context a sequence hands to MIDI-effect plug-ins and soft synths, and the soft-synth
// interface that takes that context. The plug-in hosting implements them and installs the
// factories below. Without factories a song has no host context and no MIDI-effect inserts
// (asking for one to be made answers "none"); everything else works.
// Thread: user-interface thread; reference counts are interlocked.
#include "platform/base/Unknown.h"

class CSeq;
struct IFxInsert;

struct IPlxSoftSynth;
inline constexpr IID IID_IPlxSoftSynth = {0x5BBDF239, 0x3046, 0x4DAA,
                                          {0x8A, 0xDD, 0x3B, 0x93, 0x73, 0x54, 0x5B, 0x74}};
template <> inline constexpr IID IidOf<IPlxSoftSynth> = IID_IPlxSoftSynth;

struct IPlxSoftSynth : IUnknown
{
    // The synth keeps the reference the caller added to pContext.
    virtual HRESULT AttachContext(IUnknown* pContext) = 0;
    // Drops the context the synth holds.
    virtual HRESULT DetachContext() = 0;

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
