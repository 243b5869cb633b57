#pragma once
// A song of a MIDI-effect plug-in's own: it loads MIDI files into it and reads its tracks,
// tempos, meters and markers. The document's song starts empty with a copy of the play song's
// time service, so its maps are the user's until a file is loaded, and loading changes the
// document alone.
// Thread: whichever thread calls the plug-in; the reference count is atomic.
// Ownership: born with one reference; owns its song (none when the engine had no song), which
// its map objects point at without owning.
#include "plugins/PlxHostInterfaces.h"

class CSeq;

class CIPlxDocument final : public CUnknownImpl<IPlxDocument>
{
public:
    // A document whose song is made from pPlaySeq (null: the document holds no song).
    explicit CIPlxDocument(CSeq* pPlaySeq);

    HRESULT Load(IStream* pStream) override;
    HRESULT GetTrackEvents(int nTrack, IPlxEventQueue** ppQueue) override;
    HRESULT GetTempoMap(IPlxTempoMap** ppMap) override;
    HRESULT GetMeterMap(IPlxMeterMap** ppMap) override;
    HRESULT GetMarkerMap(IPlxMarkerMap** ppMap) override;

    CSeq* GetSeq() const { return m_pSeq; }

private:
    ~CIPlxDocument() override;

    CSeq* m_pSeq = nullptr;   // owned
};

class CIPlxDocMarkerMap final : public CUnknownImpl<IPlxMarkerMap>
{
public:
    explicit CIPlxDocMarkerMap(CSeq* pSeq) : m_pSeq(pSeq) {}

    int GetMarkerIndexAtTick(LONG nTick) override;
    int GetMarkerCount() override;
    // Kind 2 (markers kept in samples) gives the marker's tick, as plug-ins expect of it.
    HRESULT GetMarkerAt(int nIndex, LONG* pnTime, LONG* pnTimeKind, WCHAR** ppszName) override;

private:
    CSeq* m_pSeq;   // the document's
};
