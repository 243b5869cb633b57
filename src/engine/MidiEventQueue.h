#pragma once
// The time-ordered queue of plug-in events that stands between a track's streams and the play
// buffers: rendering feeds a track's events into its input queue, MIDI effects read one queue
// and fill another, soft synths take a window of it, and the play-buffer writer takes the due
// events from the front of the output queue. Items of equal time keep their order of arrival.
// Removing from the front only moves a start index, so a queue that is drained as it is
// written costs no copying; the room is kept for the next window.
// Thread: one thread at a time (the one that renders play buffers).
// Ownership: system-exclusive bytes are shared, read-only, between the copies of an event.
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class CEvent;

// Plug-in event types.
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
    kPlxPassOn = 11,   // written to the play buffer as play-entry type 7
};

struct CPlxEvent
{
    LONG lTime = 0;          // ticks
    BYTE bPort = 0;
    BYTE bChannel = 0;
    DWORD dwType = kPlxNote;
    BYTE bData1 = 0;         // key, controller number, patch, pressure
    BYTE bData2 = 0;         // velocity, value, pressure; a patch's bank-select method
    WORD wValue1 = 0;        // a patch's bank (0xFFFF none); RPN/NRPN parameter number
    short nValue2 = 0;       // signed wheel value (-8192..8191); RPN/NRPN 14-bit value
    DWORD dwDuration = 0;    // note duration in ticks
    std::shared_ptr<const std::vector<BYTE>> pSysx;   // system exclusive only
};

class CMidiEventQueue
{
public:
    // Appends a copy of event at its tick with port nPort: S_OK; S_FALSE, nothing added, for a
    // kind no plug-in event carries (texts, audio, shapes ...); E_OUTOFMEMORY, nothing added.
    HRESULT AppendEvent(const CEvent& event, int nPort);
    // Inserts after every item of its time. S_OK or E_OUTOFMEMORY (nothing added).
    HRESULT Add(const CPlxEvent& item);

    int GetCount() const { return static_cast<int>(m_items.size() - m_nFront); }
    bool IsEmpty() const { return GetCount() == 0; }
    // nIndex 0..count-1, counted from the front.
    const CPlxEvent& GetAt(int nIndex) const { return m_items[m_nFront + nIndex]; }
    // Removes the first nCount items (all when nCount is larger).
    void RemoveFront(int nCount);
    // Removes every item for which pred answers true; the others keep their order.
    void RemoveIf(const std::function<bool(const CPlxEvent&)>& pred);
    // Empties the queue; the room stays.
    void RemoveAll();
    void Swap(CMidiEventQueue& other);

private:
    std::vector<CPlxEvent> m_items;
    size_t m_nFront = 0;   // items before it are removed
};
