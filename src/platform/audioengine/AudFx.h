#pragma once
// The effect objects of an audio document: the chain of effects behind a track insert, an
// FX loop (aux bus) or an FX master (main bus). This build runs no effects: a chain holds
// none, and the objects keep only what their callers read back (flags, a stored value).
// The interfaces list their first operations in slot order; the effect chains of the plug-in
// host implement the same chain interface.
// Thread: document thread. Each object is reference counted, except a chain, which lives
// inside the object that holds it.
#include "platform/base/Unknown.h"

// An ordered chain of effects.
struct IFxChain
{
    virtual int GetCount() = 0;

protected:
    ~IFxChain() = default;
};

struct IFxInsert;
inline constexpr IID IID_IFxInsert = {0x5C8DC9C2, 0x4D21, 0x11D0,
                                      {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};
template <> inline constexpr IID IidOf<IFxInsert> = IID_IFxInsert;

// The effects inserted on one track.
struct IFxInsert : IUnknown
{
    // The chain, without a reference: it lives as long as the insert.
    virtual IFxChain* GetChain() = 0;

protected:
    ~IFxInsert() = default;
};

struct IFxLoop;
inline constexpr IID IID_IFxLoop = {0x7A0E5D41, 0x2C6B, 0x4F0E,
                                    {0x9B, 0x41, 0x3D, 0x52, 0x8E, 0x11, 0x64, 0x07}};
template <> inline constexpr IID IidOf<IFxLoop> = IID_IFxLoop;

// One effects loop (aux bus).
struct IFxLoop : IUnknown
{
    // Flag bits.
    static constexpr DWORD kHasOutputBus = 0x02;
    static constexpr DWORD kHasChain = 0x04;

    // The chain, without a reference. Callers use it only while kHasChain is set.
    virtual IFxChain* GetChain() = 0;
    virtual DWORD GetFlags() = 0;

protected:
    ~IFxLoop() = default;
};

struct IFxMaster;
inline constexpr IID IID_IFxMaster = {0x7A0E5D42, 0x2C6B, 0x4F0E,
                                      {0x9B, 0x41, 0x3D, 0x52, 0x8E, 0x11, 0x64, 0x07}};
template <> inline constexpr IID IidOf<IFxMaster> = IID_IFxMaster;

// The master effects of one main bus.
struct IFxMaster : IUnknown
{
    // The chain, without a reference.
    virtual IFxChain* GetChain() = 0;

protected:
    ~IFxMaster() = default;
};

// A chain that holds no effects.
class CAudFxChain final : public IFxChain
{
public:
    int GetCount() override { return 0; }
};

class CAudFxInsert final : public CUnknownImpl<IFxInsert>
{
public:
    // Born with one reference, the caller's.
    CAudFxInsert() = default;
    IFxChain* GetChain() override { return &m_chain; }

private:
    CAudFxChain m_chain;
};

class CAudFxLoop final : public CUnknownImpl<IFxLoop>
{
public:
    // Born with one reference, the caller's.
    explicit CAudFxLoop(DWORD dwFlags) : m_dwFlags(dwFlags) {}
    IFxChain* GetChain() override { return &m_chain; }
    DWORD GetFlags() override { return m_dwFlags; }

private:
    CAudFxChain m_chain;
    DWORD m_dwFlags;
};

class CAudFxMaster final : public CUnknownImpl<IFxMaster>
{
public:
    // Born with one reference, the caller's.
    CAudFxMaster() = default;
    IFxChain* GetChain() override { return &m_chain; }

private:
    CAudFxChain m_chain;
};
