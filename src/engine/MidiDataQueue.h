#pragma once
// The time-ordered queue of short MIDI messages that the engine hands to MIDI-effect plug-ins
// and soft synths (IPlxDataQueue), and that the input and echo paths fill. Items of equal time
// keep their order of arrival. The engine empties and refills one queue rather than making one
// per message, so the item array grows in steps of 128 and keeps its room.
// Thread: one thread at a time; only the reference count is atomic.
// Ownership: born with one reference held by its creator; the last Release deletes it.
#include "platform/base/Unknown.h"

// A time (in the producer's unit, compared as signed) and a packed short message
// (model/ShortMsg.h); byte 3 of the message is not examined.
struct MidiDataItem
{
    LONG lTime;
    DWORD dwMsg;
};

struct IPlxDataQueue;
inline constexpr IID IID_IPlxDataQueue = {0x7A37A621, 0x1B1B, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
template <> inline constexpr bool kIidDeclared<IPlxDataQueue> = true;
template <> inline constexpr IID IidOf<IPlxDataQueue> = IID_IPlxDataQueue;

struct IPlxDataQueue : IUnknown
{
    // Inserts a copy of *pItem after every item of its time. E_POINTER for null, E_INVALIDARG
    // when the message is not a status byte followed by two data bytes, E_OUTOFMEMORY when
    // the queue cannot grow; the queue is unchanged on any error.
    virtual HRESULT Add(MidiDataItem* pItem) = 0;
    virtual HRESULT GetCount(int* pnCount) = 0;
    // E_INVALIDARG for an index outside the queue, E_POINTER for null.
    virtual HRESULT GetAt(int nIndex, MidiDataItem* pItem) = 0;

protected:
    ~IPlxDataQueue() = default;
};

class CMidiDataQueue : public CUnknownImpl<IPlxDataQueue>
{
public:
    CMidiDataQueue() = default;

    HRESULT Add(MidiDataItem* pItem) override;
    HRESULT GetCount(int* pnCount) override;
    HRESULT GetAt(int nIndex, MidiDataItem* pItem) override;

    // Empties the queue for reuse; the room stays.
    void RemoveAll() { m_nCount = 0; }

private:
    ~CMidiDataQueue() override;

    // Index past every item whose time is at most lTime.
    int UpperBound(LONG lTime) const;
    // Index of the first item whose time is not below lTime.
    int LowerBound(LONG lTime) const;
    // false, nothing changed, for a negative or too large count or when memory fails.
    bool SetCount(int nCount);

    MidiDataItem* m_pItems = nullptr;   // owned, malloc'd, m_nCapacity items
    int m_nCount = 0;
    int m_nCapacity = 0;
};

// A status byte (bit 7 set) followed by two data bytes (bit 7 clear).
bool IsValidMidiData(DWORD dwMsg);
