#pragma once
// The engine's effect factory: new FX loops and FX masters, for a new document's own and for a
// document that lacks the one a song names (the caller hands them to the document with
// CAudDocument::SetFxLoop or SetFxMaster, or lets them go).
// Thread: document thread. The factory is one object for the process, reference counted like
// any other; each new loop or master has one reference, the caller's.
#include "platform/base/Unknown.h"

struct CFxInfo;
struct IFxLoop;
struct IFxMaster;

struct IFxFactory;
inline constexpr IID IID_IFxFactory = {0x7A0E5D43, 0x2C6B, 0x4F0E,
                                       {0x9B, 0x41, 0x3D, 0x52, 0x8E, 0x11, 0x64, 0x07}};
template <> inline constexpr IID IidOf<IFxFactory> = IID_IFxFactory;

struct IFxFactory : IUnknown
{
    // A loop with an output bus and an empty chain; E_OUTOFMEMORY, *ppLoop null, when none
    // can be made.
    virtual HRESULT CreateFxLoop(IFxLoop** ppLoop) = 0;
    // A master with an empty chain; as CreateFxLoop.
    virtual HRESULT CreateFxMaster(IFxMaster** ppMaster) = 0;
    // The option value the application sets at start-up; kept for the process, 0 until set.
    virtual void SetOptionValue(int nValue) = 0;
    virtual int GetOptionValue() = 0;
    // The aux buses (FX loops) of the audio configuration.
    virtual int GetAuxBusCount() = 0;
    // The effects the engine offers of its own to put in a chain, and the record of effect
    // nIndex (cleared first; FALSE for an index out of range). The engine offers none: effects
    // come from the plug-in hosting, which registers their classes.
    virtual int GetFxCount() = 0;
    virtual BOOL GetFxInfo(int nIndex, CFxInfo* pInfo) = 0;

protected:
    ~IFxFactory() = default;
};

// *ppFactory gets the factory with a reference the caller releases; FALSE, *ppFactory null,
// when it is not available.
BOOL AudGetFxFactory(IFxFactory** ppFactory);
