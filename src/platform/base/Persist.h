#pragma once
// Objects that save their state into a stream and load it back (effects, property pages,
// documents), and the class id they report for it.
#include "platform/base/Unknown.h"

struct IStream;

struct IPersist;
inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
template <> inline constexpr IID IidOf<IPersist> = IID_IPersist;

struct IPersist : IUnknown
{
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};

struct IPersistStream;
inline constexpr IID IID_IPersistStream = {0x00000109, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
template <> inline constexpr IID IidOf<IPersistStream> = IID_IPersistStream;

struct IPersistStream : IPersist
{
    // S_OK when changed since the last save that cleared the flag, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    // Reads from the stream's current position.
    virtual HRESULT Load(IStream* pStm) = 0;
    // Writes at the stream's current position; clears the dirty flag when fClearDirty.
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    // The most bytes Save would write.
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;
};

struct IPersistStreamInit;
inline constexpr IID IID_IPersistStreamInit = {0x7FD52380, 0x4E07, 0x101B,
                                               {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
template <> inline constexpr IID IidOf<IPersistStreamInit> = IID_IPersistStreamInit;

// IPersistStream's operations in the same order, then InitNew: the state of a new object.
struct IPersistStreamInit : IPersist
{
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* pStm) = 0;
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;
    virtual HRESULT InitNew() = 0;
};
