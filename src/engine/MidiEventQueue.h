#pragma once
// The time-ordered queue of plug-in events that stands between a track's streams and the play
// buffers: rendering feeds a track's events into its input queue, MIDI effects read one queue
// and fill another, soft synths take a window of it, and the play-buffer writer takes the due
// events from the front of the output queue. Items of equal time keep their order of arrival.
// Removing from the front only moves a start index, so a queue that is drained as it is
// written costs no copying; the room is kept for the next window and grows in whole steps of
// 128, by half again when it grows.
// Plug-ins see the same queue through IPlxEventQueue2 as 17-byte records; payloads reach them
// as buffers of the queue's factory, made when a record is first read.
// Thread: one thread at a time (the one that renders play buffers, or a command's thread);
// the reference count is atomic.
// Ownership: born with one reference. The host may also hold a queue by value or in a
// unique_ptr; plug-ins then balance their references within the call that handed it to them.
// System-exclusive bytes and texts are shared, read-only, between the copies of an event.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PlxBufferFactory.h"

class CEvent;

struct CPlxEvent
{
    LONG lTime = 0;          // ticks
    BYTE bPort = 0;          // a track mute's set mask
    BYTE bChannel = 0;       // a track mute's clear mask
    DWORD dwType = kPlxNote;
    BYTE bData1 = 0;         // key, controller number, patch, pressure
    BYTE bData2 = 0;         // velocity, value, pressure; a patch's bank-select method
    BYTE bData3 = 64;        // a note's release velocity
    WORD wValue1 = 0;        // a patch's bank (0xFFFF none); RPN/NRPN parameter number
    short nValue2 = 0;       // signed wheel value (-8192..8191); RPN/NRPN 14-bit value
    DWORD dwDuration = 0;    // note duration in ticks; a track mute's track number
    std::shared_ptr<const std::vector<BYTE>> pSysx;   // system exclusive only
    std::shared_ptr<const std::u16string> pText;      // text and lyric only, no terminator
    PlxBufferHandle hBuffer = 0;   // the payload's last buffer in the queue's factory, if any
};

class CMidiEventQueue : public CUnknownImpl<IPlxEventQueue2>
{
public:
    // Capacity is counted in records, always a multiple of this many.
    static constexpr int kGrowStep = 128;
    static constexpr int kMaxCount = 0x7FFFFF7F;

    // Shares pFactory (adding a reference) or, without one, makes a factory of its own.
    explicit CMidiEventQueue(CIPlxBufferFactory* pFactory = nullptr);
    ~CMidiEventQueue() override;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    HRESULT Add(const PlxEventRecord* pEvent) override;
    HRESULT GetCount(int* pnCount) override;
    HRESULT GetAt(int nIndex, PlxEventRecord* pOut) override;
    HRESULT GetBufferFactory(IPlxBufferFactory** ppFactory) override;

    // Appends a copy of event at its tick with port nPort: S_OK; S_FALSE, nothing added, for a
    // kind no plug-in event carries (MCI commands, audio, chords, shapes ...); E_OUTOFMEMORY,
    // nothing added.
    HRESULT AppendEvent(const CEvent& event, int nPort);
    // Inserts after every item of its time, unchecked. S_OK or E_OUTOFMEMORY (nothing added).
    HRESULT Add(const CPlxEvent& item);
    // A track-mute item (muting or unmuting track nTrack) at lTick. S_OK or E_OUTOFMEMORY.
    HRESULT AddTrackMuteEvent(bool bMute, LONG lTick, int nTrack);
    // Item nIndex as a sequencer event; a track mute gives kind None with the time only.
    void ToSeqEvent(CEvent& out, int nIndex) const;
    // The factory as the host's own class: queues made with it keep handles valid between them.
    CIPlxBufferFactory* GetHostFactory() const { return m_pFactory; }

    int GetCount() const { return static_cast<int>(m_items.size() - m_nFront); }
    int GetCapacity() const { return static_cast<int>(m_items.capacity() - m_nFront); }
    bool IsEmpty() const { return GetCount() == 0; }
    // nIndex 0..count-1, counted from the front.
    const CPlxEvent& GetAt(int nIndex) const { return m_items[m_nFront + nIndex]; }
    // Item nIndex for the host to change in place; unchecked: 0 <= nIndex < count. A change of
    // its time is the caller's to keep in order.
    CPlxEvent* GetEntry(int nIndex) { return &m_items[m_nFront + static_cast<size_t>(nIndex)]; }
    // Writes nCount copies of the record at nIndex (0..count), moving the items from there up;
    // the host places them, so their times are not checked against their neighbours'. False,
    // nothing changed, when the queue cannot grow or the record breaks the plug-in rules (its
    // payload must be a live buffer of this queue's factory).
    bool InsertAt(int nIndex, const PlxEventRecord* pRecord, int nCount);
    // Removes nCount items from nIndex on (up to the end when fewer follow); the rest keep their
    // order. Removing from the front costs no copying.
    void RemoveRange(int nIndex, int nCount);
    // Removes every item for which pred answers true; the others keep their order.
    void RemoveIf(const std::function<bool(const CPlxEvent&)>& pred);
    // Empties the queue; the room stays.
    void RemoveAll();
    // Exchanges the items; each queue keeps its factory.
    void Swap(CMidiEventQueue& other);

private:
    // Room for nMore more items in steps of kGrowStep; false, nothing changed, when it fails.
    bool Reserve(int nMore);
    // The buffer holding item's payload in this queue's factory, made when it has none.
    HRESULT PayloadBuffer(CPlxEvent& item);
    // Record to item; E_INVALIDARG for a record that fails the plug-in rules.
    HRESULT ItemFromRecord(const PlxEventRecord& record, CPlxEvent& item);

    std::vector<CPlxEvent> m_items;
    size_t m_nFront = 0;   // items before it are removed
    CIPlxBufferFactory* m_pFactory;   // one reference
};
