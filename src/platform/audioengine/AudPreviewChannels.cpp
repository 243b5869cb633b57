/*
 * Keeps the channels in one static store, keyed by graph pointer and then by channel number, under
 * a single mutex. The control calls find a channel and change it under the lock, and MixInto takes
 * the same lock, so a block's mix sees a change whole or not at all. A channel's events form one
 * time line, which its position runs through and wraps around. The graph pointer is a key and is
 * not dereferenced: without CloseAll, a new graph at the same address would inherit the old
 * channels.
 */
#include "platform/audioengine/AudPreviewChannels.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudMixer.h"

namespace {

struct CPreviewEventDeleter
{
    void operator()(CAudEvent* pEvent) const { CAudEvent::Destroy(pEvent); }
};

// A channel sounds only while it runs, has no holds and has a pass longer than 0 frames.
struct CPreviewChannel
{
    DWORD dwBus = 0;
    std::vector<std::unique_ptr<CAudEvent, CPreviewEventDeleter>> events;
    // Holds nest: two calls of Hold need two of Release.
    int nHolds = 0;
    bool bRunning = false;
    // Must stay below the pass length, hence the return to 0 when the events are replaced.
    LONGLONG nPosition = 0;   // frames into the pass

    // The frames of one pass: the events' loop length when they have one, else their durations
    // laid end to end.
    LONGLONG GetLength() const
    {
        LONGLONG nLength = 0;
        LONGLONG nLoop = 0;
        for (const auto& pEvent : events) {
            nLength += pEvent->GetDuration();
            nLoop = std::max(nLoop, pEvent->GetLoopLength());
        }
        // The longest loop length wins. Durations of 1000 and 500 with a loop length of 2000 give
        // a pass of 2000 whose last 500 frames are silent; a loop length of 1200 cuts the second
        // event after 200 frames.
        return nLoop > 0 ? nLoop : nLength;
    }
};

struct CPreviewStore
{
    std::mutex mutex;
    std::map<const IAudFilterGraph*, std::map<int, CPreviewChannel>> channels;   // guarded by mutex
    int nLastNumber = 0;                                                // guarded by mutex
};

CPreviewStore& Store()
{
    static CPreviewStore s_store;
    return s_store;
}

// Caller holds the store's lock.
CPreviewChannel* FindLocked(const IAudFilterGraph* pGraph, int nChannel)
{
    auto doc = Store().channels.find(pGraph);
    if (doc == Store().channels.end())
        return nullptr;
    auto channel = doc->second.find(nChannel);
    // The pointer is good only under the lock, since closing the channel erases what it points to.
    return channel == doc->second.end() ? nullptr : &channel->second;
}

// Adds frames from nPosition on of the events laid end to end, nFrames of them, to pStereo.
void AddFrames(const CPreviewChannel& channel, LONGLONG nPosition, int nFrames, float* pStereo)
{
    LONGLONG nStart = 0;
    for (const auto& pEvent : channel.events) {
        const LONGLONG nEnd = nStart + pEvent->GetDuration();
        // The overlap of event and block on the pass's time line. With events of 1000 and 500
        // frames, position 900 and 300 frames, the first event gives its last 100 frames, and the
        // second its first 200 from output frame 100 on.
        const LONGLONG nFrom = std::max(nStart, nPosition);
        const LONGLONG nTo = std::min(nEnd, nPosition + nFrames);
        if (nFrom < nTo)
            AudAddEventFrames(*pEvent, nFrom - nStart, static_cast<int>(nTo - nFrom), 2,
                              pStereo + 2 * (nFrom - nPosition));
        nStart = nEnd;
    }
}

// Runs fn under the store's lock, so fn must not call this class's methods: the mutex is not
// recursive. For an unknown channel fn does not run, and results the caller preset stay as they
// are.
template <typename Fn> HRESULT WithChannel(const IAudFilterGraph* pGraph, int nChannel, Fn fn)
{
    std::lock_guard lock(Store().mutex);
    CPreviewChannel* pChannel = FindLocked(pGraph, nChannel);
    if (!pChannel)
        return E_INVALIDARG;
    fn(*pChannel);
    return S_OK;
}

} // namespace

HRESULT CAudPreviewChannels::Open(const IAudFilterGraph* pGraph, DWORD dwBus, int* pnChannel)
{
    if (!pGraph || !pnChannel)
        return E_POINTER;
    std::lock_guard lock(Store().mutex);
    // Numbers run -1, -2 and so on across all graphs and are not reused after a close, so a stale
    // number finds no channel.
    const int nChannel = --Store().nLastNumber;
    Store().channels[pGraph][nChannel].dwBus = dwBus;
    *pnChannel = nChannel;
    return S_OK;
}

HRESULT CAudPreviewChannels::Close(const IAudFilterGraph* pGraph, int nChannel)
{
    std::lock_guard lock(Store().mutex);
    auto doc = Store().channels.find(pGraph);
    if (doc == Store().channels.end() || doc->second.erase(nChannel) == 0)
        return E_INVALIDARG;
    if (doc->second.empty())
        Store().channels.erase(doc);
    return S_OK;
}

void CAudPreviewChannels::CloseAll(const IAudFilterGraph* pGraph)
{
    std::lock_guard lock(Store().mutex);
    Store().channels.erase(pGraph);
}

HRESULT CAudPreviewChannels::Hold(const IAudFilterGraph* pGraph, int nChannel)
{
    return WithChannel(pGraph, nChannel, [](CPreviewChannel& channel) { ++channel.nHolds; });
}

HRESULT CAudPreviewChannels::Release(const IAudFilterGraph* pGraph, int nChannel)
{
    // Stops at 0, as a negative count would swallow the next Hold.
    return WithChannel(pGraph, nChannel, [](CPreviewChannel& channel) { channel.nHolds = std::max(0, channel.nHolds - 1); });
}

HRESULT CAudPreviewChannels::SetEvents(const IAudFilterGraph* pGraph, int nChannel, CAudEvent** ppEvents, int nCount)
{
    std::vector<std::unique_ptr<CAudEvent, CPreviewEventDeleter>> events;
    for (int i = 0; ppEvents && i < nCount; ++i)
        if (ppEvents[i])
            events.emplace_back(ppEvents[i]);
    return WithChannel(pGraph, nChannel, [&](CPreviewChannel& channel) {
        // The swap leaves the old events in the local list, which frees them after the lock is
        // released, so the mixer does not wait for that. Running state and holds stay as they
        // were.
        channel.events.swap(events);
        channel.nPosition = 0;
    });
}

HRESULT CAudPreviewChannels::Start(const IAudFilterGraph* pGraph, int nChannel)
{
    return WithChannel(pGraph, nChannel, [](CPreviewChannel& channel) {
        // Starting a running channel rewinds it.
        channel.bRunning = true;
        channel.nPosition = 0;
    });
}

HRESULT CAudPreviewChannels::Stop(const IAudFilterGraph* pGraph, int nChannel)
{
    return WithChannel(pGraph, nChannel, [](CPreviewChannel& channel) { channel.bRunning = false; });
}

HRESULT CAudPreviewChannels::IsIdle(const IAudFilterGraph* pGraph, int nChannel)
{
    bool bRunning = false;
    // Tells only whether the channel was started: a held or empty one still counts as playing.
    const HRESULT hr = WithChannel(pGraph, nChannel, [&](CPreviewChannel& channel) { bRunning = channel.bRunning; });
    if (FAILED(hr))
        return hr;
    return bRunning ? S_FALSE : S_OK;
}

int CAudPreviewChannels::GetEventCount(const IAudFilterGraph* pGraph, int nChannel)
{
    int nCount = -1;
    WithChannel(pGraph, nChannel, [&](CPreviewChannel& channel) { nCount = static_cast<int>(channel.events.size()); });
    return nCount;
}

LONGLONG CAudPreviewChannels::GetPassLength(const IAudFilterGraph* pGraph, int nChannel)
{
    LONGLONG nLength = -1;
    WithChannel(pGraph, nChannel, [&](CPreviewChannel& channel) { nLength = channel.GetLength(); });
    return nLength;
}

// Each call moves the channels on, so a bus must be mixed once per block.
void CAudPreviewChannels::MixInto(const IAudFilterGraph* pGraph, DWORD dwBus, float* pStereo, int nFrames)
{
    std::lock_guard lock(Store().mutex);
    auto doc = Store().channels.find(pGraph);
    if (doc == Store().channels.end())
        return;
    for (auto& [nNumber, channel] : doc->second) {
        const LONGLONG nLength = channel.GetLength();
        // A skipped channel keeps its position, so a held one goes on from where it stood. The
        // length test also keeps the modulo below from dividing by zero.
        if (!channel.bRunning || channel.nHolds > 0 || channel.dwBus != dwBus || nLength <= 0)
            continue;
        // The events play over and over: a block that reaches their end goes on from the start.
        int nDone = 0;
        while (nDone < nFrames) {
            // With a pass of 1000, position 900 and a block of 256, the first run is 100 frames
            // and wraps to 0; the second is 156 and leaves the position at 156.
            const int nRun = static_cast<int>(std::min<LONGLONG>(nFrames - nDone, nLength - channel.nPosition));
            AddFrames(channel, channel.nPosition, nRun, pStereo + 2 * nDone);
            nDone += nRun;
            channel.nPosition = (channel.nPosition + nRun) % nLength;
        }
    }
}
