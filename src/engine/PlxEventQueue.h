#pragma once
// The plug-in side of the MIDI-effect event queue: the 17-byte event record that host and
// plug-ins exchange, the queue's interfaces and the buffer factory that holds the payloads of
// system-exclusive, text and lyric records. Operations are declared in the order of their slots.
// Thread: one thread at a time per queue or factory; reference counts may move on any thread.

#include "platform/base/Unknown.h"

// Plug-in event types (a record's type field).
enum : DWORD
{
    kPlxNote = 0,
    kPlxKeyAftertouch = 1,
    kPlxController = 2,
    kPlxPatch = 3,
    kPlxChannelAftertouch = 4,
    kPlxWheel = 5,
    kPlxRpn = 6,
    kPlxNrpn = 7,
    kPlxSysx = 8,
    kPlxText = 9,
    kPlxLyric = 10,
    kPlxTrackMute = 11,   // written to the play buffer as a plug-in play entry
};

// Bit of a track-mute record's set and clear masks that means "muted".
inline constexpr BYTE kPlxMuteBit = 2;

// One event as plug-ins see it: 17 packed little-endian bytes. Offsets: 0 time (signed ticks,
// 960 per quarter), 4 port (track mute: set mask), 5 channel (track mute: clear mask), 6 type,
// 10..16 the type's data. The fields are read and written byte by byte, so the layout holds
// on any host.
struct PlxEventRecord
{
    BYTE bytes[17];

    LONG Int32(int nOffset) const
    {
        DWORD dw = 0;
        for (int i = 3; i >= 0; --i)
            dw = (dw << 8) | bytes[nOffset + i];
        return static_cast<LONG>(dw);
    }
    short Int16(int nOffset) const
    {
        return static_cast<short>(bytes[nOffset] | (bytes[nOffset + 1] << 8));
    }
    void SetInt32(int nOffset, LONG nValue)
    {
        for (int i = 0; i < 4; ++i)
            bytes[nOffset + i] = static_cast<BYTE>(static_cast<DWORD>(nValue) >> (8 * i));
    }
    void SetInt16(int nOffset, int nValue)
    {
        bytes[nOffset] = static_cast<BYTE>(nValue);
        bytes[nOffset + 1] = static_cast<BYTE>(nValue >> 8);
    }

    LONG Time() const { return Int32(0); }
    DWORD Type() const { return static_cast<DWORD>(Int32(6)); }
};
static_assert(sizeof(PlxEventRecord) == 17);

// A payload buffer: an index into one factory's table of blocks, never an address. 0 is never
// a valid handle.
using PlxBufferHandle = DWORD;

struct IPlxBufferFactory;
inline constexpr IID IID_IPlxBufferFactory = {0xC779B641, 0xEDE2, 0x11D2,
                                              {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
template <> inline constexpr IID IidOf<IPlxBufferFactory> = IID_IPlxBufferFactory;

struct IPlxBufferFactory : IUnknown
{
    // Resize with no source.
    virtual HRESULT Create(unsigned cbSize, PlxBufferHandle* phOut) = 0;
    // A new buffer of cbSize bytes holding the start of hSource's data when hSource is a buffer
    // of this factory (the source stays). E_POINTER for null phOut, E_OUTOFMEMORY.
    virtual HRESULT Resize(PlxBufferHandle hSource, unsigned cbSize, PlxBufferHandle* phOut) = 0;
    // E_POINTER for null ppData; E_INVALIDARG unless h is a live buffer of this factory.
    // pcbSize may be null.
    virtual HRESULT GetPointer(PlxBufferHandle h, void** ppData, unsigned* pcbSize) = 0;

protected:
    ~IPlxBufferFactory() = default;
};

struct IPlxEventQueue;
inline constexpr IID IID_IPlxEventQueue = {0xFF76F7C2, 0xF166, 0x11D1,
                                           {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
template <> inline constexpr IID IidOf<IPlxEventQueue> = IID_IPlxEventQueue;

struct IPlxEventQueue : IUnknown
{
    // Inserts a copy after every record of its time. E_POINTER for null, E_INVALIDARG for a
    // record that does not hold a valid event, E_OUTOFMEMORY; the queue is unchanged on error.
    virtual HRESULT Add(const PlxEventRecord* pEvent) = 0;
    virtual HRESULT GetCount(int* pnCount) = 0;
    // E_POINTER for null pOut (before the index is looked at), E_INVALIDARG outside the queue.
    virtual HRESULT GetAt(int nIndex, PlxEventRecord* pOut) = 0;

protected:
    ~IPlxEventQueue() = default;
};

struct IPlxEventQueue2;
inline constexpr IID IID_IPlxEventQueue2 = {0xC51273A1, 0xF0EA, 0x11D2,
                                            {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
template <> inline constexpr IID IidOf<IPlxEventQueue2> = IID_IPlxEventQueue2;

struct IPlxEventQueue2 : IPlxEventQueue
{
    // The queue's factory with a reference added for the caller.
    virtual HRESULT GetBufferFactory(IPlxBufferFactory** ppFactory) = 0;

protected:
    ~IPlxEventQueue2() = default;
};
