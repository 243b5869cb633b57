#pragma once
// What an envelope connection passes on to the stream it belongs to. The audio engine talks to
// the connection (play back values, report segments, record values, punch in and out); the
// connection forwards those calls to its descendent, the envelope stream, through this
// interface. The slot order and argument lists are fixed by the connection's side; the slots
// the stream does not use answer 0 (or E_NOTIMPL) and do nothing.
// Thread: called from the engine's threads; the connection serialises the calls it forwards
// under its own lock, so at most one runs at a time.
#include <cstdint>

#include "platform/base/MediaParams.h"   // MP_ENVELOPE_SEGMENT
#include "platform/base/Types.h"

class CPCEDescendent
{
public:
    virtual HRESULT OnEnvelopeRestart(DWORD dwArg) = 0;
    virtual HRESULT OnEnvelopeSlot2(intptr_t nArg) = 0;
    virtual HRESULT RecordEnvelopeValue(double dValue) = 0;
    virtual HRESULT OnEnvelopeFlush() = 0;
    virtual HRESULT OnEnvelopeSlot5(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e,
                                    intptr_t f) = 0;
    virtual HRESULT OnEnvelopeSlot6(intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    // *pTime in: the time asked for; out: the time from which *pValue holds. 0 inside or
    // between nodes, 1 when no node starts before the time (or it lies past the last one),
    // 2 for an empty envelope; E_POINTER for a null argument.
    virtual HRESULT GetEnvelopeValueAt(LONGLONG* pTime, double* pValue) = 0;
    virtual HRESULT OnEnvelopeSlot8() = 0;
    // Appends the segments of [rtStart, rtEnd) to *ppSegments, which holds nExisting records
    // and room for *pCount; a larger array is made with the task allocator when needed (the
    // old one freed with it). *pCount becomes the number of records held.
    virtual HRESULT GetEnvelopeSegments(LONGLONG rtStart, LONGLONG rtEnd, int* pCount,
                                        MP_ENVELOPE_SEGMENT** ppSegments, int nExisting) = 0;
    virtual HRESULT OnEnvelopeSlot10(intptr_t nArg) = 0;
    virtual HRESULT OnEnvelopeSlot11(intptr_t nArg) = 0;
    virtual HRESULT BeginEnvelopeRecording() = 0;
    virtual HRESULT PunchInEnvelope(LONGLONG rtTime, DWORD dwFlags) = 0;
    virtual HRESULT PunchOutEnvelope(LONGLONG rtTime, DWORD dwFlags) = 0;
    virtual HRESULT EndEnvelopeRecording() = 0;
    virtual HRESULT OnEnvelopeSlot16(intptr_t a, intptr_t b) = 0;
    virtual HRESULT OnEnvelopeSlot17(intptr_t a, intptr_t b) = 0;
    // Counts the changes of the envelope (its nodes, its clip window, the stream it belongs
    // to), so that whoever keeps a copy of its segments knows when to take them again. A
    // descendent that never changes keeps 0.
    virtual unsigned GetEnvelopeEditCount() const { return 0; }

protected:
    ~CPCEDescendent() = default;
};
