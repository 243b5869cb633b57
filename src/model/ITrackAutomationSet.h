#pragma once
// What the model asks of a track's automation set: the automation subsystem's connections of
// one track's parameters. The automation subsystem implements it and installs the factory
// below. Without a factory tracks go without a set (tests, and builds without automation);
// with one, a track that cannot get its set is not made.
// Thread: user-interface thread; the render operations run on the engine's play thread under
// the set's own lock.
#include <cstdint>

#include "platform/base/Types.h"

class CFile;
class CTrack;

struct ITrackAutomationSet
{
    // The track's output port changed: its MIDI automation follows the port.
    virtual void SetPort(int nPort) = 0;
    // Connections are active exactly while the track is not archived.
    virtual void SetArchived(int bArchived) = 0;

    // A new set for the same track holding copies of this set's connections; null on failure.
    virtual ITrackAutomationSet* Clone() = 0;
    // Unregisters and releases every connection and frees the set.
    virtual void Delete() = 0;
    // Replaces pDest's connections (but those it keeps by their own flag) by copies of this
    // set's.
    virtual HRESULT CopyTo(ITrackAutomationSet* pDest) = 0;
    // Renumbers the set to pTrack's number (a negative result is returned at once), then points
    // the set and its connections at pTrack.
    virtual HRESULT BindToTrack(CTrack* pTrack) = 0;
    // Re-targets every connection to track nTrack; E_FAIL when a connection refuses.
    virtual HRESULT Renumber(int nTrack) = 0;
    virtual void SetPlaybackEnabled(BOOL bEnabled) = 0;
    // The song's automation document was emptied under the set: while the set is active, every
    // connection that lost its parameter attaches again (finding or making the parameter), as
    // the connections of a set made after the emptying would. A set still unbuilt makes its
    // parameters after those of the sets reattached before it.
    virtual void Reattach() = 0;
    // Whether the set may stay unbuilt while its document is emptied and be reattached: it made
    // no parameter yet, and once built makes just those a reattaching would. A set that cannot
    // tell says no and is built before the emptying.
    virtual bool CanStayUnbuiltThroughEmptying() { return false; }
    // Finds the connection to parameter paramId, index nIndex, and switches its envelope on
    // when it has one; a negative result when there is no such connection.
    virtual HRESULT EnableConnectionEnvelope(REFGUID paramId, int nIndex) = 0;
    // Every connection whose envelope is off sends its current value again.
    virtual void ResendValues() = 0;
    // Add the track's automation (or its envelope shapes) between the two ticks to the queue
    // the caller names among the further values, which pass through unchanged.
    virtual HRESULT RenderAutomation(LONG nFromTick, LONG nToTick, intptr_t nArg1, intptr_t nArg2,
                                     intptr_t nArg3) = 0;
    virtual HRESULT RenderShapes(LONG nFromTick, LONG nToTick, intptr_t nArg1, intptr_t nArg2,
                                 intptr_t nArg3) = 0;

    // The set's stored form in the work file: the output connections, then the input
    // connections, each list a u32 count and the connections' records; built-in connections
    // are left out. A file exception passes through.
    virtual void Write(CFile* pFile, int* pStatus) = 0;
    // Replaces the set's stored connections by those read. bDropInputs drops the input list
    // (files of older releases). A short read sets *pStatus to 4, a connection that cannot be
    // made 0; what was read before stays.
    virtual void Read(CFile* pFile, int* pStatus, BOOL bDropInputs) = 0;

protected:
    ~ITrackAutomationSet() = default;
};

// Makes the set of pTrack, bound to the automation document of its sequence's audio document;
// null when it cannot.
using TrackAutomationSetFactory = ITrackAutomationSet* (*)(CTrack* pTrack);
// pfn null removes the factory.
void SetTrackAutomationSetFactory(TrackAutomationSetFactory pfn);
TrackAutomationSetFactory GetTrackAutomationSetFactory();
