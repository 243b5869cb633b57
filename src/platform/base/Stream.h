#pragma once
// Byte streams behind COM-style interfaces (objects save and load their state through them),
// and a stream over growable memory.
#include "platform/base/Global.h"
#include "platform/base/Unknown.h"

constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009);

// Origins of IStream::Seek.
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;

// What IStream::Stat reports. A name, when a stream has one, is task memory for the caller to
// free with CoTaskMemFree.
struct STATSTG
{
    LPOLESTR pwcsName = nullptr;
    DWORD type = 0;
    ULARGE_INTEGER cbSize;
};

struct ISequentialStream;
inline constexpr IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3A}};
template <> inline constexpr IID IidOf<ISequentialStream> = IID_ISequentialStream;

struct ISequentialStream : IUnknown
{
    // Reads up to cb bytes from the current position; fewer (possibly none) at the end of
    // the stream, still S_OK. pcbRead may be null.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    // pcbWritten may be null.
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream;
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
template <> inline constexpr IID IidOf<IStream> = IID_IStream;

struct IStream : ISequentialStream
{
    // A position before the start gives STG_E_INVALIDFUNCTION and leaves the position
    // unchanged; a position past the end is allowed (a later write fills the gap with zeros).
    // plibNewPosition may be null.
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    // Truncates or zero-extends; the position is unchanged.
    virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    // A second stream over the same bytes with its own position, starting at this one's.
    virtual HRESULT Clone(IStream** ppstm) = 0;
};
using LPSTREAM = IStream*;

// A new stream over memory that grows as it is written, holding a copy of cbInitial bytes
// from pInitial (none when pInitial is null and cbInitial 0), positioned at the start. The
// memory lives as long as the stream or its clones. *ppstm gets the one reference.
// Thread: the stream and its clones may be used from several threads; each call is atomic.
HRESULT CreateStreamOnMemory(const void* pInitial, SIZE_T cbInitial, IStream** ppstm);

// A stream over the global memory block hGlobal: its bytes are the block's, and writing past
// the end grows the block. With fDeleteOnRelease the block is freed when the stream and its
// clones are all released. With hGlobal null the stream makes a new empty block of its own,
// freed with it either way.
// Fails with E_INVALIDARG, *ppstm null, for a stale handle.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
