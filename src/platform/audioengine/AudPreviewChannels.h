#pragma once
// The preview channels of the filter graphs: a view auditions a clip by opening a
// channel on a bus, handing it copies of the clip's audio events and starting it; while it
// runs the mixer adds the events, played end to end and over again (every loop length of the
// events when they carry one, CAudEvent::SetLoopLength), into that bus before the
// bus's effects and fader, beside whatever the song plays. A held channel is left out of the
// mix until released, so its events can be replaced while the engine runs.
// Thread: the user-interface thread opens, fills, starts and stops channels; the mixer reads
// them on the engine's thread. One lock guards every channel, held for one block's mix of one
// bus or one change, never across a wait.
// Ownership: a channel owns the events handed to it and frees them when they are replaced or
// the channel closes; channels end with their graph.
#include "platform/base/Types.h"

struct IAudFilterGraph;
class CAudEvent;

class CAudPreviewChannels
{
public:
    // A new channel on bus dwBus of pGraph: its number, below 0. E_POINTER without a graph or
    // an out pointer.
    static HRESULT Open(const IAudFilterGraph* pGraph, DWORD dwBus, int* pnChannel);
    // E_INVALIDARG for a channel pGraph does not have.
    static HRESULT Close(const IAudFilterGraph* pGraph, int nChannel);
    static void CloseAll(const IAudFilterGraph* pGraph);
    static HRESULT Hold(const IAudFilterGraph* pGraph, int nChannel);
    static HRESULT Release(const IAudFilterGraph* pGraph, int nChannel);
    // Takes ppEvents' nCount events whatever it answers (they are freed on failure), in place
    // of the channel's; the channel starts again from their beginning.
    static HRESULT SetEvents(const IAudFilterGraph* pGraph, int nChannel, CAudEvent** ppEvents, int nCount);
    static HRESULT Start(const IAudFilterGraph* pGraph, int nChannel);
    static HRESULT Stop(const IAudFilterGraph* pGraph, int nChannel);
    // S_OK while the channel does not play, S_FALSE while it does.
    static HRESULT IsIdle(const IAudFilterGraph* pGraph, int nChannel);
    // How many events the channel holds; -1 for a channel pGraph does not have.
    static int GetEventCount(const IAudFilterGraph* pGraph, int nChannel);
    // The frames of one pass through the events (their loop length, else their durations laid
    // end to end); -1 for a channel pGraph does not have.
    static LONGLONG GetPassLength(const IAudFilterGraph* pGraph, int nChannel);

    // The mixer's part, for a document on pGraph: adds nFrames stereo frames of every running,
    // unheld channel of bus dwBus to pStereo and moves those channels on.
    static void MixInto(const IAudFilterGraph* pGraph, DWORD dwBus, float* pStereo, int nFrames);
};
