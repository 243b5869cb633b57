#pragma once
// The memory the engine and the driver share, byte for byte as both sides lay it out
// (little-endian, packed): the timing block, the two play buffers and the input ring. Each side
// maps a block by its handle (ISeqCore::MapHandle), so the pointer fields of the timing block
// are not used.
// Thread: words that one side writes while the other reads go through SharedLoad and
// SharedStore (acquire and release): the ready flags, the buffer being played, the stop word,
// the driver position and the two ring indices. The driver places every block so that these
// words are aligned to their size.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/base/Types.h"

#pragma pack(push, 1)
struct PlayEntry
{
    LONG nTick;
    DWORD dwMessage;   // type in bits 28-31, data below
    DWORD hDevice;
    DWORD dwExtra;     // note duration in ticks; RPN/NRPN value
    WORD wTrack;
};

struct PlayBufferHeader
{
    LONG nStartTick;
    LONG nEndTick;            // exclusive
    WORD wFirstAfterLocate;
    WORD wAfterWrap;
    WORD wCutAtLoopEnd;
    WORD wReady;              // engine sets 1 when filled; the driver 0 when played
    WORD wReserved;
    WORD wCount;
};

constexpr int kPlayBufferMaxEntries = 3584;

struct PlayBuffer
{
    PlayBufferHeader header;
    PlayEntry entries[kPlayBufferMaxEntries];
};

struct TimingBlock
{
    DWORD hBufferA;
    DWORD hBufferB;
    DWORD dwUnusedPointerA;
    DWORD dwUnusedPointerB;
    WORD wPlaying;            // 0 none, 1 buffer A, other buffer B
    WORD wStop;               // nonzero: the engine's service refuses
    WORD wUnused;
    LONG nPosition;           // driver position in ticks
};

constexpr int kInputRingEntries = 4096;

struct InputRingEntry
{
    DWORD dwTime;      // tick
    DWORD dwMessage;   // type in bits 28-31: 1 loop pass, 2 system exclusive, else short message
};

struct InputRing
{
    InputRingEntry entries[kInputRingEntries];
    WORD wWrite;       // advanced by the driver
    WORD wRead;        // advanced by the engine
};
#pragma pack(pop)

static_assert(sizeof(PlayEntry) == 18);
static_assert(sizeof(PlayBufferHeader) == 20);
static_assert(sizeof(PlayBuffer) == 64532);
static_assert(sizeof(TimingBlock) == 26);
static_assert(sizeof(InputRing) == 32772);
static_assert(offsetof(TimingBlock, nPosition) == 22);

// Message types of play entries and ring entries (bits 28-31).
constexpr DWORD kPlayShortMsg = 1;
constexpr DWORD kPlayRpn = 2;
constexpr DWORD kPlayNrpn = 3;
constexpr DWORD kPlayTempo = 4;
constexpr DWORD kPlayMeter = 5;
constexpr DWORD kPlayPluginEvent = 7;
constexpr DWORD kRingLoopPass = 1;
constexpr DWORD kRingSysx = 2;

inline DWORD MessageType(DWORD dwMessage) { return dwMessage >> 28; }

// Reads or writes the shared word at byte offset nOffset of a block with acquire or release
// order. T is WORD, LONG or DWORD; the word must be aligned to sizeof(T).
template <class T>
T SharedLoad(const void* pBlock, std::size_t nOffset)
{
    T* p = reinterpret_cast<T*>(static_cast<BYTE*>(const_cast<void*>(pBlock)) + nOffset);
    return std::atomic_ref<T>(*p).load(std::memory_order_acquire);
}

template <class T>
void SharedStore(void* pBlock, std::size_t nOffset, T value)
{
    T* p = reinterpret_cast<T*>(static_cast<BYTE*>(pBlock) + nOffset);
    std::atomic_ref<T>(*p).store(value, std::memory_order_release);
}

constexpr std::size_t kReadyOffset = offsetof(PlayBufferHeader, wReady);
constexpr std::size_t kPlayingOffset = offsetof(TimingBlock, wPlaying);
constexpr std::size_t kStopOffset = offsetof(TimingBlock, wStop);
constexpr std::size_t kPositionOffset = offsetof(TimingBlock, nPosition);
constexpr std::size_t kRingWriteOffset = offsetof(InputRing, wWrite);
constexpr std::size_t kRingReadOffset = offsetof(InputRing, wRead);
