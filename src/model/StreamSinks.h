#pragma once
// The two observer interfaces of a stream. Selections, views and watchers keep indices into a
// stream's events; a stream tells them of every change after its event buffer and its own
// caches have changed, so an observer always sees the new state. Events are told by index,
// relative to the stream. While a stream notifies one of its sets, that set refuses advising
// and unadvising: an observer that wants to leave does so after the call returns.
// Thread: user-interface thread, called synchronously from inside the edit.
class CStream;

struct IStreamAdviseSink
{
    // The stream is about to be deleted; its events are still there.
    virtual void OnStreamDeleted(CStream* pStream) = 0;

protected:
    ~IStreamAdviseSink() = default;
};

struct IStreamEventsAdviseSink
{
    virtual void OnEventsInserted(CStream* pStream, int nIndex, int nCount) = 0;
    virtual void OnEventsRemoved(CStream* pStream, int nIndex, int nCount) = 0;
    virtual void OnEventMoved(CStream* pStream, int nFrom, int nTo) = 0;

protected:
    ~IStreamEventsAdviseSink() = default;
};
