#pragma once
// The preview channels of the documents' filter graphs: a view auditions a clip by opening a
// channel on a bus, handing it copies of the clip's audio events and starting it; while it
// runs the mixer adds the events, played end to end and over again, into that bus before the
// bus's effects and fader, beside whatever the song plays. A held channel is left out of the
// mix until released, so its events can be replaced while the engine runs.
// Thread: the user-interface thread opens, fills, starts and stops channels; the mixer reads
// them on the engine's thread. One lock guards every channel, held for one block's mix of one
// bus or one change, never across a wait.
// Ownership: a channel owns the events handed to it and frees them when they are replaced or
// the channel closes; channels end with their document's graph.
#include "platform/base/Types.h"

class CAudDocument;
class CAudEvent;

class CAudPreviewChannels
{
public:
    // A new channel on bus dwBus of pDoc: its number, below 0. E_POINTER without a document
    // or an out pointer.
    static HRESULT Open(CAudDocument* pDoc, DWORD dwBus, int* pnChannel);
    // E_INVALIDARG for a channel pDoc does not have.
    static HRESULT Close(CAudDocument* pDoc, int nChannel);
    static void CloseAll(CAudDocument* pDoc);
    static HRESULT Hold(CAudDocument* pDoc, int nChannel);
    static HRESULT Release(CAudDocument* pDoc, int nChannel);
    // Takes ppEvents' nCount events whatever it answers (they are freed on failure), in place
    // of the channel's; the channel starts again from their beginning.
    static HRESULT SetEvents(CAudDocument* pDoc, int nChannel, CAudEvent** ppEvents, int nCount);
    static HRESULT Start(CAudDocument* pDoc, int nChannel);
    static HRESULT Stop(CAudDocument* pDoc, int nChannel);
    // S_OK while the channel does not play, S_FALSE while it does.
    static HRESULT IsIdle(CAudDocument* pDoc, int nChannel);
    // How many events the channel holds; -1 for a channel pDoc does not have.
    static int GetEventCount(CAudDocument* pDoc, int nChannel);

    // The mixer's part: adds nFrames stereo frames of every running, unheld channel of bus
    // dwBus to pStereo and moves those channels on.
    static void MixInto(CAudDocument* pDoc, DWORD dwBus, float* pStereo, int nFrames);
};
