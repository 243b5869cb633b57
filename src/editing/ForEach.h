#pragma once
// The visitors through which commands reach what a selection holds: its tracks, its streams,
// its events and the tempo, meter and marker entries in its time range. A selection drives
// the walk and calls Visit once per item; the answer tells it how to go on.
// Thread: user-interface thread, called synchronously from the selection's drivers.
class CSelection;
class CStream;
class CTrack;

// Answers of Visit. Tempo, meter and marker walks know Next, Removed and Stop; the stream
// walk also Changed (as Removed); the event walk all five.
enum EVisitResult : int
{
    kVisitNext = 0,
    kVisitRemoved = 1,      // the visitor removed the item: the walk stays at its index
    kVisitStop = 2,         // the driver answers false
    kVisitSkipStream = 3,   // events: the rest of this stream is passed over
    kVisitChanged = 4,      // events: the item was changed or split; go on after it
};

struct IForEachTrack
{
    virtual int Visit(CSelection* pSelection, CTrack* pTrack) = 0;

protected:
    ~IForEachTrack() = default;
};

struct IForEachStream
{
    virtual int Visit(CSelection* pSelection, CStream* pStream) = 0;

protected:
    ~IForEachStream() = default;
};

struct IForEachEvent
{
    virtual int Visit(CSelection* pSelection, CStream* pStream, int nIndex) = 0;

protected:
    ~IForEachEvent() = default;
};

struct IForEachTempo
{
    virtual int Visit(CSelection* pSelection, int nIndex) = 0;

protected:
    ~IForEachTempo() = default;
};

struct IForEachMeter
{
    virtual int Visit(CSelection* pSelection, int nIndex) = 0;

protected:
    ~IForEachMeter() = default;
};

struct IForEachMarker
{
    virtual int Visit(CSelection* pSelection, int nIndex) = 0;

protected:
    ~IForEachMarker() = default;
};
