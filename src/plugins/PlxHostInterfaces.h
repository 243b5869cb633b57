#pragma once
// The interfaces a MIDI-effect plug-in reaches through its host context: the meter and key
// maps of the song, the instrument definitions' name lists, the selection an off-line command
// runs on, periodic input pulses, and documents into which it loads MIDI files of its own.
// (The tempo map's interface, IPlxTempoMap, sits with the time server in model/TimeServer.h.)
// Operations are declared in the order of their slots. Texts are UTF-8 unless said otherwise.
// Thread: whichever thread calls the plug-in; nothing locks; reference counts are atomic.
#include "platform/base/Unknown.h"

struct IPlxEventQueue;
struct IPlxTempoMap;
struct IStream;

#define ZK_PLX_IID(name, l, w1, w2, b0, b1, b2, b3, b4, b5, b6, b7)                                          \
    struct name;                                                                                             \
    inline constexpr IID IID_##name = {l, w1, w2, {b0, b1, b2, b3, b4, b5, b6, b7}};                          \
    template <> inline constexpr IID IidOf<name> = IID_##name;

ZK_PLX_IID(IPlxMeterMap, 0xFF76F7C4, 0xF166, 0x11D1, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF)
ZK_PLX_IID(IPlxKeySigMap, 0xA489E601, 0x0247, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0B, 0x97)
ZK_PLX_IID(IPlxInstruments, 0x6BFCA001, 0x043D, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF)
ZK_PLX_IID(IPlxSelection, 0x838C6961, 0x0C50, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF)
ZK_PLX_IID(IPlxInputPulse, 0xF5C46121, 0x3C4A, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF)
ZK_PLX_IID(IPlxDocumentFactory, 0xF228EE01, 0xDE34, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF)
ZK_PLX_IID(IPlxNameList, 0x857F3281, 0x02A9, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0B, 0x97)
ZK_PLX_IID(IPlxNameListSet, 0x24385AC1, 0x02A8, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0B, 0x97)
ZK_PLX_IID(IPlxDocument, 0x089058C1, 0xEEB3, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF)
ZK_PLX_IID(IPlxMarkerMap, 0x1DA99B21, 0xE091, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0B, 0x97)
#undef ZK_PLX_IID

// Results with E_POINTER name a null output; where an index is checked too, it is checked first.
struct IPlxMeterMap : IUnknown
{
    virtual HRESULT TicksToMbt(LONG nTick, LONG* pnMeasure, LONG* pnBeat, LONG* pnTicks) = 0;
    virtual LONG MbtToTicks(LONG nMeasure, LONG nBeat, LONG nTicks) = 0;
    virtual int GetMeterIndexAtTick(LONG nTick) = 0;
    virtual int GetMeterCount() = 0;
    // The denominator as a power of two of the note value (2 a quarter).
    virtual HRESULT GetMeterAt(int nIndex, LONG* pnTick, LONG* pnNumerator, LONG* pnDenominator) = 0;

protected:
    ~IPlxMeterMap() = default;
};

// Key signatures live in the meter entries: one key per meter entry.
struct IPlxKeySigMap : IUnknown
{
    virtual int GetKeyIndexAtTick(LONG nTick) = 0;
    virtual int GetKeyCount() = 0;
    // The key: sharps positive, flats negative.
    virtual HRESULT GetKeyAt(int nIndex, LONG* pnTick, LONG* pnKey) = 0;

protected:
    ~IPlxKeySigMap() = default;
};

struct IPlxNameList : IUnknown
{
    // Copies at most cchBuffer bytes of the title; the last byte is always a terminator.
    // E_INVALIDARG, nothing written, for a size below 1.
    virtual HRESULT GetTitle(char* pszBuffer, int cchBuffer) = 0;
    // The size of the list's value range (128 for 0..127).
    virtual HRESULT GetCount(int* pnCount) = 0;
    // The name of nValue as GetTitle copies it; E_INVALIDARG outside the range.
    virtual HRESULT GetName(int nValue, char* pszBuffer, int cchBuffer) = 0;

protected:
    ~IPlxNameList() = default;
};

struct IPlxNameListSet : IUnknown
{
    virtual HRESULT GetCount(int* pnCount) = 0;
    // A list with one reference for the caller.
    virtual HRESULT GetAt(int nIndex, IPlxNameList** ppList) = 0;

protected:
    ~IPlxNameListSet() = default;
};

// Each hands out a new set with one reference for the caller.
struct IPlxInstruments : IUnknown
{
    virtual HRESULT GetPatchNameLists(IPlxNameListSet** ppSet) = 0;
    virtual HRESULT GetNoteNameLists(IPlxNameListSet** ppSet) = 0;
    virtual HRESULT GetControllerNameLists(IPlxNameListSet** ppSet) = 0;

protected:
    ~IPlxInstruments() = default;
};

// What an off-line command runs on: the selected span and the starts and latest end of the
// selected events, in ticks.
struct IPlxSelection : IUnknown
{
    virtual LONG GetFromTick() = 0;
    virtual LONG GetThruTick() = 0;
    virtual LONG GetFirstStartTick() = 0;
    virtual LONG GetLastStartTick() = 0;
    virtual LONG GetLastEndTick() = 0;

protected:
    ~IPlxSelection() = default;
};

// While pulses are begun and not ended, the MIDI-input thread sends empty input to the echo
// effects every interval.
struct IPlxInputPulse : IUnknown
{
    virtual HRESULT GetPulseInterval(LONG* pnMilliseconds) = 0;
    virtual HRESULT BeginPulse() = 0;
    virtual HRESULT EndPulse() = 0;

protected:
    ~IPlxInputPulse() = default;
};

struct IPlxMarkerMap : IUnknown
{
    // The last marker at or before the tick; 0 before the first.
    virtual int GetMarkerIndexAtTick(LONG nTick) = 0;
    virtual int GetMarkerCount() = 0;
    // The time by its kind (0 ticks, 1 SMPTE frames, 2 ticks) and the name in UTF-16 in task
    // memory that the caller frees.
    virtual HRESULT GetMarkerAt(int nIndex, LONG* pnTime, LONG* pnTimeKind, WCHAR** ppszName) = 0;

protected:
    ~IPlxMarkerMap() = default;
};

// A song of the plug-in's own, independent of the user's.
struct IPlxDocument : IUnknown
{
    // A Standard MIDI File of format 0 or 1; STG_E_WRITEFAULT for anything else or when it
    // cannot be read.
    virtual HRESULT Load(IStream* pStream) = 0;
    // A new queue with the track's events, one reference for the caller.
    virtual HRESULT GetTrackEvents(int nTrack, IPlxEventQueue** ppQueue) = 0;
    virtual HRESULT GetTempoMap(IPlxTempoMap** ppMap) = 0;
    virtual HRESULT GetMeterMap(IPlxMeterMap** ppMap) = 0;
    virtual HRESULT GetMarkerMap(IPlxMarkerMap** ppMap) = 0;

protected:
    ~IPlxDocument() = default;
};

struct IPlxDocumentFactory : IUnknown
{
    // CLASS_E_NOAGGREGATION with an outer object; otherwise a new document asked for riid.
    virtual HRESULT CreateDocument(IUnknown* pOuter, REFIID riid, void** ppv) = 0;
    // Reserved: E_NOTIMPL.
    virtual HRESULT CreateDocumentReserved(IUnknown* pOuter, void** ppv) = 0;

protected:
    ~IPlxDocumentFactory() = default;
};

constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001D);
