#pragma once
// The filter graph of a sequence: the chain the engine renders the song's audio through, with
// the soft synths the song plays. A copy of a sequence shares its original's graph.
// Thread: document thread. Reference counted; the graph refers to its document without owning
// it (the document holds the graph).
#include "platform/base/Unknown.h"

class CAudDocument;
class CAudEvent;

struct IAudFilterGraph;
inline constexpr IID IID_IAudFilterGraph = {0xF3EE523E, 0x4C2B, 0x4107,
                                            {0x84, 0xA3, 0xF4, 0x78, 0xD5, 0x4A, 0xEC, 0x88}};
template <> inline constexpr IID IidOf<IAudFilterGraph> = IID_IAudFilterGraph;

struct IAudFilterGraph : IUnknown
{
    // The document the graph renders; null until one is handed over.
    virtual HRESULT SetDocument(CAudDocument* pDoc) = 0;
    virtual CAudDocument* GetDocument() = 0;
    // S_OK when the graph holds a source of sound of its own (a soft synth), S_FALSE when it
    // only carries the tracks' audio. This build has no soft synths: always S_FALSE.
    virtual HRESULT GetStatus() = 0;
    // Rebuilds the playback chain after the song changed how its audio plays (a clip became a
    // loop or stopped being one). This build has no chain of its own: always S_OK.
    virtual HRESULT Refresh() = 0;

    // Rebuilding the whole graph, which the user interface does when idle: settings that
    // change what the graph is made of ask for it; until then IsRebuildNeeded answers S_FALSE,
    // after it S_OK. Rebuild makes the graph anew for pDoc (E_POINTER for null) and leaves it
    // stopped; Restart runs it again and Stop halts it (the program gives the sound device
    // away). GetState answers S_OK while the graph runs, S_FALSE while it stands; a new graph
    // runs.
    virtual void RequestRebuild() = 0;
    virtual HRESULT IsRebuildNeeded() = 0;
    virtual HRESULT Rebuild(CAudDocument* pDoc) = 0;
    virtual HRESULT Restart() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState() = 0;

    // What the bus meters can show: S_OK while the graph runs and the transport streams its
    // document (nReserved is 0); while, besides, the document has buses whose meters read
    // the mix; while, besides, an armed track of it has an input the device captures (a live
    // input is monitored). S_FALSE otherwise.
    virtual HRESULT IsStreaming(int nReserved) = 0;
    virtual HRESULT HasMeteredBuses() = 0;
    virtual HRESULT IsMonitoringInput() = 0;
    // Clears what the graph's document left playing: its meters, the state of its effects
    // (tails, filter memories) and, while it plays, the mix queued ahead, which is mixed again
    // from the clock's position. E_UNEXPECTED without a document.
    virtual HRESULT Reset() = 0;

    // The graph's preview channels (AudPreviewChannels.h), mixed into the buses of the
    // documents it renders: a new channel on a bus answers its number (below 0); hold keeps it
    // out of the mix while its events change; SetPreviewEvents takes the events whatever it
    // answers; IsPreviewIdle answers S_OK while the channel does not play. E_INVALIDARG for a
    // channel the graph does not have.
    virtual HRESULT OpenPreviewChannel(DWORD dwBus, int* pnChannel) = 0;
    virtual HRESULT ClosePreviewChannel(int nChannel) = 0;
    virtual HRESULT HoldPreviewChannel(int nChannel) = 0;
    virtual HRESULT ReleasePreviewChannel(int nChannel) = 0;
    virtual HRESULT SetPreviewEvents(int nChannel, CAudEvent** ppEvents, int nCount) = 0;
    virtual HRESULT StartPreview(int nChannel) = 0;
    virtual HRESULT StopPreview(int nChannel) = 0;
    virtual HRESULT IsPreviewIdle(int nChannel) = 0;

protected:
    ~IAudFilterGraph() = default;
};

class CAudFilterGraphFactory
{
public:
    // *ppGraph gets a new empty graph with the caller's reference: S_OK, E_POINTER or
    // E_OUTOFMEMORY (with a null pointer).
    static HRESULT Create(IAudFilterGraph** ppGraph);
    // How many times any graph was asked to Refresh, for callers that check they asked.
    static LONG GetRefreshCount();
};
