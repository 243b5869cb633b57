/*
 * Works out the controller state a song has reached at a given tick and queues it there.
 * ChaseControllers walks the streams, ChaseKey turns an event worth chasing into a numeric slot
 * key, and RememberChaseEvent keeps the latest event per key in an ordered map local to the call.
 * The map is drained in key order, so the key layouts decide the output order. Only the free list
 * behind Item outlives a call.
 */
#include "engine/ChaseControllers.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <new>

#include "engine/Instrument.h"
#include "engine/TrackQueues.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// One remembered slot: a deep copy of the latest event met for it, its tick and its track.
// Items come from a free list carved in blocks of 64 that are never given back, so that a
// chase costs no heap allocation per slot once the list has grown.
struct Item
{
    Item(const CEvent& e, int nTick, CTrack* pTrack) : event(e), nTick(nTick), pTrack(pTrack) {}

    static void* operator new(std::size_t nSize);
    static void operator delete(void* p, std::size_t nSize);

    CEvent event;
    int nTick;
    CTrack* pTrack;
};

// A slot is either free and holds the link, or in use and holds an Item. Constructing the Item
// overwrites the link, so the link must be read before the slot is handed out.
union FreeSlot
{
    FreeSlot* pNext;
    alignas(Item) unsigned char storage[sizeof(Item)];
};

// The pool serves every renderer, which chase on the user-interface and the play thread.
std::mutex g_freeItemsLock;
FreeSlot* g_pFreeItems = nullptr;
constexpr int kItemsPerBlock = 64;

void* Item::operator new(std::size_t nSize)
{
    // Pool slots fit one Item, so another size goes to the global heap; operator delete makes the
    // same test and must stay in step.
    if (nSize != sizeof(Item))
        return ::operator new(nSize);
    const std::lock_guard<std::mutex> lock(g_freeItemsLock);
    if (!g_pFreeItems) {
        // An empty list gets a whole block, linked from slot 0 through slot 63, whose null link
        // ends the list.
        FreeSlot* pBlock = static_cast<FreeSlot*>(::operator new(sizeof(FreeSlot) * kItemsPerBlock));
        for (int i = 0; i < kItemsPerBlock - 1; ++i)
            pBlock[i].pNext = &pBlock[i + 1];
        pBlock[kItemsPerBlock - 1].pNext = nullptr;
        g_pFreeItems = pBlock;
    }
    FreeSlot* pSlot = g_pFreeItems;
    g_pFreeItems = pSlot->pNext;
    return pSlot;
}

void Item::operator delete(void* p, std::size_t nSize)
{
    if (!p)
        return;
    if (nSize != sizeof(Item)) {
        ::operator delete(p);
        return;
    }
    FreeSlot* pSlot = static_cast<FreeSlot*>(p);
    const std::lock_guard<std::mutex> lock(g_freeItemsLock);
    pSlot->pNext = g_pFreeItems;
    g_pFreeItems = pSlot;
}

using CChaseDict = std::map<unsigned long, Item*>;

// Keeps the later of the stored and the offered event. The comparison is strict, so at equal ticks
// the first one offered stays: within a stream, walked backwards, that is the event standing last.
void RememberChaseEvent(CChaseDict& dict, unsigned long nKey, const CEvent& event, int nTick, CTrack* pTrack)
{
    const auto it = dict.find(nKey);
    if (it == dict.end()) {
        dict.emplace(nKey, new Item(event, nTick, pTrack));
        return;
    }
    Item* pItem = it->second;
    if (pItem->nTick < nTick) {
        pItem->event = event;
        pItem->nTick = nTick;
        pItem->pTrack = pTrack;
    }
}

// One byte each for kind, number, port and channel, with the kind on top so that it sorts first.
// Controller 7 on port 2, channel 3 gives 0x30070203.
unsigned long SlotKey(unsigned long nKind, unsigned long nNumber, unsigned long nPort, unsigned long nChannel)
{
    return (nKind << 24) | ((nNumber & 0xFF) << 16) | ((nPort & 0xFF) << 8) | (nChannel & 0xFF);
}

// Parameter numbers need 14 bits, so the channel shrinks to 4. The kind lands in the top four
// bits, which sorts these keys after those of SlotKey: kind 0x5, number 1, port 2, channel 3 gives
// 0x50001023.
unsigned long ParameterKey(unsigned long nKind, unsigned long nNumber, unsigned long nPort, unsigned long nChannel)
{
    return ((((nKind << 16) | (nNumber & 0x3FFF)) << 8 | (nPort & 0xFF)) << 4) | (nChannel & 0x0F);
}

// The slot of event on the track's port and channel; false for events that are not chased.
bool ChaseKey(const CEvent& event, int nPort, int nChannel, unsigned long& nKey)
{
    switch (event.GetKind()) {
    case CEvent::Patch: nKey = SlotKey(0x10, 0, nPort, nChannel); return true;
    case CEvent::Wheel: nKey = SlotKey(0x20, 0, nPort, nChannel); return true;
    case CEvent::Control:
        // Channel mode messages (120..127) would reset or silence the device.
        if (event.GetControlNum() > 119)
            return false;
        nKey = SlotKey(0x30, event.GetControlNum(), nPort, nChannel);
        return true;
    case CEvent::Note: {
        IInstrument* pInstrument = GetPortInstrument(nPort, nChannel);
        if (!pInstrument || !pInstrument->UsesNotesAsControllers())
            return false;
        nKey = SlotKey(0x40, event.GetKey(), nPort, nChannel);
        return true;
    }
    case CEvent::Rpn: nKey = ParameterKey(0x5, event.GetControlNum(), nPort, nChannel); return true;
    case CEvent::Nrpn: nKey = ParameterKey(0x6, event.GetControlNum(), nPort, nChannel); return true;
    default: return false;
    }
}

// A track the user muted, or one silenced by another track's solo, chases nothing.
bool IsMutedForChase(CTrackProps& props)
{
    return (props.GetFlags() & (CTrackProps::kMute | CTrackProps::kSoloMuted)) != 0;
}

} // namespace

void ChaseControllers(int nChaseTick, const CPlayStreamList& streams, CTrackQueues& queues)
{
    CChaseDict dict;
    for (const CPlayStream& play : streams) {
        CStream* pStream = play.pStream;
        CTrack* pTrack = pStream->GetTrack();
        CTrackProps& props = pTrack->GetProps();
        if (GetPlayStreamStart(pStream) > nChaseTick)
            break;
        const int nCount = pStream->GetEventCount();
        const int nPort = props.GetPort();
        if (nPort < 0 || nCount == 0 || pStream->GetKind() != CStream::kClassMidi)
            continue;
        const auto tickAt = [&](int nIndex) {
            LONGLONG nAbs = 0;
            pStream->GetEventAbsUTicks(nIndex, &nAbs);
            return RoundUTicksToTicks(nAbs);
        };
        int nIndex = play.nCursor;
        if (nIndex >= nCount)
            nIndex = nCount - 1;
        while (nIndex > 0 && tickAt(nIndex) > nChaseTick)
            --nIndex;
        const bool bMuted = IsMutedForChase(props);
        for (; nIndex >= 0; --nIndex) {
            LONGLONG nAbs = 0;
            const CEvent* pEvent = pStream->GetEventAbsUTicks(nIndex, &nAbs);
            const int nTick = RoundUTicksToTicks(nAbs);
            // The search above stops at index 0 even when that event is too late, so the tick is
            // tested again here.
            if (nTick > nChaseTick || bMuted)
                continue;
            const int nChannel = props.GetChannel() != -1 ? props.GetChannel() : pEvent->GetChannel();
            unsigned long nKey = 0;
            if (pEvent->IsChannelEvent() && ChaseKey(*pEvent, nPort, nChannel, nKey))
                RememberChaseEvent(dict, nKey, *pEvent, nTick, pTrack);
        }
        // The track's own patch is offered at tick 0, so it fills an empty slot but yields to a
        // patch event already found at tick 0 or later. Muted tracks offer it too, since bMuted
        // only affects the event loop.
        if (props.GetPatch() != -1) {
            const int nChannel = props.GetChannel() != -1 ? props.GetChannel() : 0;
            CEvent patch;
            patch.InitChannelEvent(CEvent::Patch, props.GetBank(), props.GetPatch());
            patch.SetBankSelMethod(props.GetBankSelMethod());
            patch.SetChannel(nChannel);
            RememberChaseEvent(dict, SlotKey(0x10, 0, nPort, nChannel), patch, 0, pTrack);
        }
    }
    for (auto& [nKey, pItem] : dict) {
        // Each event goes out at the chase tick, whatever tick it was found at.
        queues.AppendTrackEvent(pItem->pTrack, nChaseTick, pItem->event);
        delete pItem;
    }
}
