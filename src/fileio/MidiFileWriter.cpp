#include "fileio/MidiFileWriter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fileio/ByteOrder.h"
#include "fileio/MidiFileOptions.h"
#include "fileio/MidiText.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/PatchMessages.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/SysxBank.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/MidiBytes.h"

namespace {

struct CResetMessage
{
    const char* pszName;
    std::vector<BYTE> bytes;
};

const CResetMessage kResetMessages[] = {
    {"Turn General MIDI System On", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
    {"GS Reset", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
    {"XG Reset", {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}},
    {"System Mode Set", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7}},
};

ISmfAutomationRender* g_pAutomationRender = nullptr;

bool IsResetBank(const CSysxBank* pBank)
{
    return pBank && RecognizeResetSysx(const_cast<CSysxBank&>(*pBank), FALSE) >= 0;
}

// Calls fn(pEvent, nTime) for each event of the track's streams that lies inside its stream's
// clip window, nTime being the stream's start plus the event's time, stream by stream in event
// order; fn returns false to go on with the next stream.
template <typename Fn>
void ForEachClippedEvent(CTrack* pTrack, Fn fn)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        const LONGLONG nStart = pStream->GetStart().GetTicks();
        const LONGLONG nClipStart = pStream->GetClipStart().GetTicks();
        const LONGLONG nClipEnd = pStream->GetClipEnd().GetTicks();
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            const CEvent* pEvent = pStream->GetChild(i);
            const LONGLONG nTime = nStart + pEvent->GetTimeUTicks();
            if (nTime >= nClipStart && nTime < nClipEnd && !fn(pEvent, nTime))
                break;
        }
    }
}

// How the writer takes each event of a stream whose bank selects were folded into patches.
enum class EFoldedWrite : BYTE
{
    Whole,         // as it stands
    LeftOut,       // a later patch event writes it again
    ProgramOnly,   // a patch event whose bank program an earlier patch event writes
};

// The bank-select messages of the stream that a later patch event took in: the patch writes
// them again just before its program change, so they are left out where they stand. A patch
// event taken in as the bank program of a later one may carry a bank select of its own: it is
// then written where it stands, and the later one writes only its program change, so that
// neither bank select is lost.
std::vector<EFoldedWrite> FindFoldedBankSelects(CStream* pStream)
{
    const int nCount = pStream->GetEventCount();
    std::vector<EFoldedWrite> writes(static_cast<size_t>(nCount), EFoldedWrite::Whole);
    const LONGLONG nStart = pStream->GetStart().GetTicks();
    const LONGLONG nClipStart = pStream->GetClipStart().GetTicks();
    const LONGLONG nClipEnd = pStream->GetClipEnd().GetTicks();
    for (int i = 0; i < nCount; ++i) {
        const CEvent* pEvent = pStream->GetChild(i);
        if (pEvent->GetKind() != CEvent::Patch || pEvent->GetBank() == kPatchNoBank)
            continue;
        CEvent patch(*pEvent);
        patch.SetTimeUTicks(nStart + pEvent->GetTimeUTicks());
        const CBankSelectFold fold = FindBankSelectFold(patch, pStream, i);
        // Only the messages that give the patch the bank it has.
        if (fold.nMethod != pEvent->GetBankSelMethod() || fold.nBank != pEvent->GetBank())
            continue;
        for (int k = 0; k < fold.nAbsorbed; ++k) {
            const int nAbsorbed = fold.absorbed[k].nIndex;
            const CEvent* pAbsorbed = pStream->GetChild(nAbsorbed);
            const LONGLONG nTime = nStart + pAbsorbed->GetTimeUTicks();
            const bool bWritten = nTime >= nClipStart && nTime < nClipEnd;
            if (pAbsorbed->GetKind() == CEvent::Patch && pAbsorbed->GetBank() != kPatchNoBank && bWritten)
                writes[static_cast<size_t>(i)] = EFoldedWrite::ProgramOnly;
            else
                writes[static_cast<size_t>(nAbsorbed)] = EFoldedWrite::LeftOut;
        }
    }
    return writes;
}

// A tick and a rank to break ties in one number, so that ordering by both is one comparison:
// the tick made to order as unsigned.
ULONGLONG TickKey(int nTick, DWORD nRank)
{
    return static_cast<ULONGLONG>(static_cast<DWORD>(nTick) ^ 0x80000000u) << 32 | nRank;
}

int KeyTick(ULONGLONG nKey)
{
    return static_cast<int>(static_cast<DWORD>(nKey >> 32) ^ 0x80000000u);
}

DWORD KeyRank(ULONGLONG nKey)
{
    return static_cast<DWORD>(nKey);
}

// A channel message as one number, never negative: from the lowest byte its status, its data
// bytes and its length.
int PackMessage(int nStatus, int nData1, int nData2 = -1)
{
    const int nData = (nData1 & 0x7F) | (nData2 >= 0 ? (nData2 & 0x7F) << 8 : 0);
    return (nStatus & 0xFF) | nData << 8 | (nData2 >= 0 ? 3 : 2) << 24;
}

// The event's one channel message, packed; -1 for an event written otherwise (several
// messages, a text, system exclusive, a patch without a program change).
int PackChannelEvent(const CEvent& event)
{
    const int nChannel = event.GetChannel();
    switch (event.GetKind()) {
    case CEvent::Note:
        return PackMessage(kMidiNoteOn | nChannel, event.GetKey(), event.GetVelocity());
    case CEvent::KeyAft:
        return PackMessage(kMidiKeyAftertouch | nChannel, event.GetKey(), event.GetPressure());
    case CEvent::Control:
        return PackMessage(kMidiController | nChannel, event.GetControlNum(), event.GetControlValue());
    case CEvent::Patch:
        return event.GetPatch() != kPatchNoProgram ? PackMessage(kMidiProgram | nChannel, event.GetPatch()) : -1;
    case CEvent::ChanAft:
        return PackMessage(kMidiChannelAftertouch | nChannel, event.GetPressure());
    case CEvent::Wheel:
        return PackMessage(kMidiWheel | nChannel, event.GetWheelValue() & 0x7F, event.GetWheelValue() >> 7);
    default:
        return -1;
    }
}

// What a track chunk writes at a tick (960 per quarter note): a channel message, or an event
// kept whole.
struct CExportItem
{
    // Within a tick a chunk writes the note-offs in the order their notes begin (their rank is
    // the note's tick, never negative), then the events, then the lyrics. A note of no length
    // ends right after its note-on, where its note-off's rank keeps it ahead of the events.
    static constexpr DWORD kEventRank = 0x80000000u;
    static constexpr DWORD kLyricRank = kEventRank + 1;

    int nTick;
    DWORD nRank;
    int nWhat;      // a packed channel message; negative: ~ the index of a kept event

    bool IsMessage() const { return nWhat >= 0; }
    size_t KeptIndex() const { return static_cast<size_t>(~nWhat); }
    ULONGLONG Key() const { return TickKey(nTick, nRank); }
};

// What one track chunk writes, in its order. Most events are one channel message, which the
// item holds: the writer reads the items straight through, and a format-0 save holds twelve
// bytes per event of all tracks rather than their records.
struct CExportItems
{
    std::vector<CExportItem> items;
    std::vector<CEvent> kept;       // the events that are more than one channel message

    void Clear()
    {
        items.clear();
        kept.clear();
    }
};

// What sorting an export needs for a while: kept from one export to the next, so that each
// reuses the memory the one before warmed.
struct CExportSortScratch
{
    std::vector<LONGLONG> times;    // per event, its time
    std::vector<int> order;         // the events' indexes in time order
    // The sounding notes' ends, the earliest on top: TickKey(the note-off's tick, its note's
    // place in the items), as the notes' places go in time order.
    std::vector<ULONGLONG> sounding;
    std::vector<CExportItem> lyrics;   // those of the last tick, which wait for its events
};

// The events of one track chunk as they should sound, in ticks at 960 per quarter note. They
// are collected in any order and sorted once, stably, so that events of equal time keep the
// order in which they were added.
struct CExportTrack
{
    int nPort = -1;                 // -1: no port meta
    CString strName;
    std::vector<CEvent> events;

    void Reset()
    {
        nPort = -1;
        strName.Empty();
        events.clear();
    }
    void Add(const CEvent& event, int nTick)
    {
        events.push_back(event);
        events.back().SetTimeFromTickValue(nTick);
    }
    // Sorts indexes rather than the records: copying an event copies its payload. Each event
    // is then taken once, in time order, into the items, with the note-offs among them.
    void Sort(CExportSortScratch& scratch, CExportItems& out) const
    {
        std::vector<LONGLONG>& times = scratch.times;
        std::vector<int>& order = scratch.order;
        times.clear();
        times.reserve(events.size());
        size_t nNotes = 0;
        for (const CEvent& event : events) {
            times.push_back(event.GetTimeUTicks());
            nNotes += event.GetKind() == CEvent::Note;
        }
        order.resize(events.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        const auto earlier = [&times](int a, int b) { return times[a] < times[b]; };
        if (!std::is_sorted(order.begin(), order.end(), earlier))
            std::stable_sort(order.begin(), order.end(), earlier);
        out.Clear();
        out.items.reserve(events.size() + nNotes);
        for (int i : order)
            Take(events[i], RoundUTicksToTicks(times[i]), scratch, out);
        TakeLyrics(scratch.lyrics, out);
        EndNotesUpTo(INT_MAX, scratch.sounding, out);
    }

private:
    // Puts the next event in time order among the items, after what ends by its tick and the
    // lyrics of an earlier tick; a lyric waits for the other events of its tick, a note's end
    // goes among the sounding notes. A note-off never goes before its note: a negative length
    // ends the note where it begins, which writes the same bytes, as no time goes back in the
    // file.
    static void Take(const CEvent& event, int nTick, CExportSortScratch& scratch, CExportItems& out)
    {
        if (!scratch.lyrics.empty() && scratch.lyrics.front().nTick < nTick)
            TakeLyrics(scratch.lyrics, out);
        EndNotesUpTo(nTick, scratch.sounding, out);
        const int nKind = event.GetKind();
        if (nKind == CEvent::Lyric) {
            scratch.lyrics.push_back({nTick, CExportItem::kLyricRank, Keep(event, out)});
            return;
        }
        const int nMessage = PackChannelEvent(event);
        out.items.push_back({nTick, CExportItem::kEventRank, nMessage >= 0 ? nMessage : Keep(event, out)});
        if (nKind != CEvent::Note)
            return;
        const LONGLONG nEnd = std::clamp<LONGLONG>(static_cast<LONGLONG>(nTick) + event.GetDuration(), nTick, INT_MAX);
        if (nEnd == nTick) {
            out.items.push_back({nTick, static_cast<DWORD>(nTick), NoteOff(nMessage)});
            return;
        }
        scratch.sounding.push_back(TickKey(static_cast<int>(nEnd), static_cast<DWORD>(out.items.size() - 1)));
        std::push_heap(scratch.sounding.begin(), scratch.sounding.end(), std::greater<>());
    }
    // The note-on's message with velocity 0.
    static int NoteOff(int nNoteOn) { return nNoteOn & ~0xFF0000; }
    static int Keep(const CEvent& event, CExportItems& out)
    {
        out.kept.push_back(event);
        return ~static_cast<int>(out.kept.size() - 1);
    }
    static void TakeLyrics(std::vector<CExportItem>& lyrics, CExportItems& out)
    {
        out.items.insert(out.items.end(), lyrics.begin(), lyrics.end());
        lyrics.clear();
    }
    static void EndNotesUpTo(int nTick, std::vector<ULONGLONG>& sounding, CExportItems& out)
    {
        while (!sounding.empty() && KeyTick(sounding.front()) <= nTick) {
            std::pop_heap(sounding.begin(), sounding.end(), std::greater<>());
            const CExportItem& note = out.items[KeyRank(sounding.back())];
            out.items.push_back({KeyTick(sounding.back()), static_cast<DWORD>(note.nTick), NoteOff(note.nWhat)});
            sounding.pop_back();
        }
    }
};

// Walks the items of several exports in order. Items of equal key go export by export, and
// within one in its order: the order one stable sort of all the exports' items in turn would
// give, without gathering them (a note-off of no length keeps its place after its note-on,
// which no item of a later export comes between).
class CExportMerge
{
public:
    explicit CExportMerge(std::span<const CExportItems> exports) : m_exports(exports), m_next(exports.size(), 0)
    {
        m_waiting.reserve(exports.size());
        for (size_t x = 0; x < exports.size(); ++x) {
            if (!exports[x].items.empty())
                m_waiting.push_back(Head(x));
        }
        std::make_heap(m_waiting.begin(), m_waiting.end(), std::greater<>());
        TakeEarliestWaiting();
    }
    bool Done() const { return m_current.second == kNoExport; }
    int Tick() const { return KeyTick(m_current.first); }
    const CExportItem& Item() const { return Items(Export())[m_next[Export()]]; }
    // The event a kept item refers to.
    const CEvent& Kept(const CExportItem& item) const { return m_exports[Export()].kept[item.KeptIndex()]; }
    // In line: the writer advances the walk for every item it writes.
    [[gnu::always_inline]] void Advance()
    {
        const size_t x = Export();
        if (++m_next[x] == Items(x).size()) {
            TakeEarliestWaiting();
            return;
        }
        m_current = Head(x);
        // A lone export was made just before its walk and is still in the cache.
        if (m_waiting.empty())
            return;
        // Every export is walked at once, more runs through memory than the processor
        // follows on its own. Near its end an export asks for its last item again, which
        // costs less than a test.
        __builtin_prefetch(&Items(x)[std::min(m_next[x] + kItemsAhead, Items(x).size() - 1)]);
        // Tracks play in runs (a chord, its controllers): the heap is only touched when
        // another export's item comes first.
        if (m_waiting.front() < m_current)
            SwapWithEarliestWaiting();
    }

private:
    using CHead = std::pair<ULONGLONG, size_t>;     // an item's key, its export
    static constexpr size_t kNoExport = SIZE_MAX;
    static constexpr size_t kItemsAhead = 32;

    size_t Export() const { return m_current.second; }
    const std::vector<CExportItem>& Items(size_t x) const { return m_exports[x].items; }
    CHead Head(size_t x) const { return {Items(x)[m_next[x]].Key(), x}; }
    // Out of line, so that a walk within one export stays a few instructions per item. The
    // item the earliest waiting one replaces sinks from the top of the heap to its place: half
    // the comparisons of a pop and a push.
    [[gnu::noinline]] void SwapWithEarliestWaiting()
    {
        std::swap(m_current, m_waiting.front());
        const CHead sinking = m_waiting.front();
        const size_t nCount = m_waiting.size();
        size_t node = 0;
        for (size_t child = 1; child < nCount; child = 2 * node + 1) {
            if (child + 1 < nCount && m_waiting[child + 1] < m_waiting[child])
                ++child;
            if (!(m_waiting[child] < sinking))
                break;
            m_waiting[node] = m_waiting[child];
            node = child;
        }
        m_waiting[node] = sinking;
    }
    [[gnu::noinline]] void TakeEarliestWaiting()
    {
        if (m_waiting.empty()) {
            m_current = {0, kNoExport};
            return;
        }
        std::pop_heap(m_waiting.begin(), m_waiting.end(), std::greater<>());
        m_current = m_waiting.back();
        m_waiting.pop_back();
    }

    std::span<const CExportItems> m_exports;
    std::vector<size_t> m_next;    // per export, the place of its next item
    CHead m_current{0, kNoExport}; // the walk's next item
    std::vector<CHead> m_waiting;  // a min-heap of the other exports' next items
};

class CAutomationSink final : public ISmfEventSink
{
public:
    explicit CAutomationSink(CExportTrack& track) : m_track(track) {}
    BOOL AddEvent(const CEvent& event) override
    {
        m_track.Add(event, std::max(0, event.GetTickTime()));
        return TRUE;
    }

private:
    CExportTrack& m_track;
};

class CSmfWriter
{
public:
    explicit CSmfWriter(CSeq* pSeq) : m_pSeq(pSeq), m_opt(GetSmfOptions())
    {
        m_nDivision = pSeq->GetTimeServer() ? pSeq->GetTimeServer()->GetResolution() : 960;
    }

    // Builds the whole file in memory; 0 when the export ran out of memory.
    BOOL Build(int nFormat, std::vector<BYTE>& out);

private:
    // Byte output.
    void Byte(int b) { m_pOut->push_back(static_cast<BYTE>(b)); }
    void BE16(int n)
    {
        Byte(n >> 8);
        Byte(n);
    }
    void BE32(DWORD n)
    {
        BE16(static_cast<int>(n >> 16));
        BE16(static_cast<int>(n & 0xFFFF));
    }
    void VarLen(ULONGLONG n);
    void Bytes(const void* p, size_t n)
    {
        const BYTE* pb = static_cast<const BYTE*>(p);
        m_pOut->insert(m_pOut->end(), pb, pb + n);
    }

    // Timing: every delta is taken from the last written event and is never negative.
    // To the nearest file tick, as the reader converts, so that a time survives both ways.
    ULONGLONG TicksToFileTicks(int nTick) const
    {
        return (static_cast<ULONGLONG>(std::max(nTick, 0)) * m_nDivision + 480) / 960;
    }
    void Delta(int nTick)
    {
        const ULONGLONG nFile = std::max(TicksToFileTicks(nTick), m_nLastFileTick);
        VarLen(nFile - m_nLastFileTick);
        m_nLastFileTick = nFile;
    }
    void DeltaFileTicks(ULONGLONG nDelta)
    {
        VarLen(nDelta);
        m_nLastFileTick += nDelta;
    }
    void MetaBody(int nType, const void* pData, size_t nLength);
    void Meta(int nTick, int nType, const void* pData, size_t nLength)
    {
        Delta(nTick);
        MetaBody(nType, pData, nLength);
    }
    void TextMeta(int nTick, int nType, const std::string& text)
    {
        Meta(nTick, nType, text.data(), text.size());
    }
    // Nothing for an empty name.
    void TrackNameMeta(int nTick, const CString& strName);
    // 0, nothing written, while port meta events are off.
    BOOL PortMeta(int nTick, int nPort);
    BOOL PortMetaOneTickLater(int nPort);
    // nMessage packed by PackMessage.
    void ChannelMsg(int nTick, int nMessage);
    void SysxMessages(int nTick, const BYTE* pData, size_t nLength);
    // Data that is not whole F0 ... F7 messages goes out unchanged as one escape (F7) event.
    void SysxData(int nTick, const BYTE* pData, size_t nLength);
    void SysxBankEvent(int nTick, int nBank);
    void LyricMeta(int nTick, const char* pszText);

    // Export.
    BOOL FindResetShift(int& nShift, int& nMeasures);
    int FindFirstNoteTick(CTrack* pTrack);
    // The velocity change that the clip's velocity-offset envelope (null: none) gives a note at
    // the song time nUTicks.
    static int ClipVelocityChange(CStream* pEnvelope, LONGLONG nUTicks);
    BOOL AddTrackEvents(CExportTrack& out, CTrack* pTrack, BOOL bAllTracks, BOOL bReset, int nShift);
    void AddTrackSetup(CExportTrack& out, CTrack* pTrack, BOOL bReset);
    BOOL AddTrackAutomation(CExportTrack& out, CTrack* pTrack, int nShift);
    static void AddPatchAsMessages(CExportTrack& out, const CEvent& patch, int nTick);

    // The conductor chunk (null pTrack) merges the conductor data with the items of all
    // exports (none in format 1); a track chunk writes its track's one export.
    void WriteTrackChunk(const CExportTrack* pTrack, std::span<const CExportItems> exports);
    void WriteConductorHead();
    // An event that is more than one channel message.
    void WriteKeptEvent(const CEvent& event, int nTick);

    CSeq* m_pSeq;
    const CSmfOptions& m_opt;
    int m_nDivision = 960;
    std::vector<BYTE>* m_pOut = nullptr;
    ULONGLONG m_nLastFileTick = 0;
    int m_nRunningStatus = 0;
    BOOL m_bReset = FALSE;
    int m_nShift = 0;
    int m_nShiftMeasures = 0;
};

// Puts the variable-length number (at most four bytes) at p; returns its length.
size_t PutVarLen(BYTE* p, ULONGLONG n)
{
    n = std::min<ULONGLONG>(n, 0x0FFFFFFF);
    BYTE reversed[4];
    size_t nLength = 0;
    reversed[nLength++] = static_cast<BYTE>(n & 0x7F);
    while ((n >>= 7) != 0)
        reversed[nLength++] = static_cast<BYTE>(0x80 | (n & 0x7F));
    for (size_t i = 0; i < nLength; ++i)
        p[i] = reversed[nLength - 1 - i];
    return nLength;
}

void CSmfWriter::VarLen(ULONGLONG n)
{
    BYTE buf[4];
    Bytes(buf, PutVarLen(buf, n));
}

void CSmfWriter::MetaBody(int nType, const void* pData, size_t nLength)
{
    Byte(0xFF);
    Byte(nType);
    VarLen(nLength);
    Bytes(pData, nLength);
    m_nRunningStatus = 0;
}

void CSmfWriter::TrackNameMeta(int nTick, const CString& strName)
{
    if (!strName.IsEmpty())
        TextMeta(nTick, 0x03, TextToFile(strName.str()));
}

BOOL CSmfWriter::PortMeta(int nTick, int nPort)
{
    if (!m_opt.bUseCableMetaEvents)
        return FALSE;
    const BYTE port = static_cast<BYTE>(nPort);
    Meta(nTick, 0x21, &port, 1);
    return TRUE;
}

BOOL CSmfWriter::PortMetaOneTickLater(int nPort)
{
    if (!m_opt.bUseCableMetaEvents)
        return FALSE;
    // The tick counts in the running time: the following deltas start from it.
    DeltaFileTicks(1);
    const BYTE port = static_cast<BYTE>(nPort);
    MetaBody(0x21, &port, 1);
    return TRUE;
}

void CSmfWriter::ChannelMsg(int nTick, int nMessage)
{
    // Gathered first: most messages are the file's bulk, and one append is cheaper than five.
    BYTE buf[8];
    const ULONGLONG nFile = std::max(TicksToFileTicks(nTick), m_nLastFileTick);
    size_t n = PutVarLen(buf, nFile - m_nLastFileTick);
    m_nLastFileTick = nFile;
    const int nStatus = nMessage & 0xFF;
    if (nStatus != m_nRunningStatus) {
        buf[n++] = static_cast<BYTE>(nStatus);
        m_nRunningStatus = nStatus;
    }
    buf[n++] = static_cast<BYTE>(nMessage >> 8);
    if (nMessage >> 24 == 3)
        buf[n++] = static_cast<BYTE>(nMessage >> 16);
    Bytes(buf, n);
}

void CSmfWriter::SysxMessages(int nTick, const BYTE* pData, size_t nLength)
{
    bool bFirst = true;
    for (size_t i = 0; i < nLength; ++i) {
        if (pData[i] != 0xF0)
            continue;
        const BYTE* pEnd = static_cast<const BYTE*>(std::memchr(pData + i + 1, 0xF7, nLength - i - 1));
        if (!pEnd)
            break;
        const size_t nBody = static_cast<size_t>(pEnd - (pData + i));   // after F0, F7 included
        if (bFirst)
            Delta(nTick);
        else
            VarLen(0);
        bFirst = false;
        Byte(0xF0);
        VarLen(nBody);
        Bytes(pData + i + 1, nBody);
        m_nRunningStatus = 0;
        i += nBody;
    }
}

void CSmfWriter::SysxData(int nTick, const BYTE* pData, size_t nLength)
{
    if (nLength >= 2 && pData[0] == 0xF0 && pData[nLength - 1] == 0xF7) {
        SysxMessages(nTick, pData, nLength);
        return;
    }
    Delta(nTick);
    Byte(0xF7);
    VarLen(nLength);
    Bytes(pData, nLength);
    m_nRunningStatus = 0;
}

void CSmfWriter::SysxBankEvent(int nTick, int nBank)
{
    if (nBank < 0 || nBank > kMaxSysxBank)
        return;
    CSysxBank* pBank = nullptr;
    if (!m_pSeq->GetSysxBanks().Lookup(nBank, &pBank) || !pBank)
        return;
    PortMeta(nTick, pBank->GetPort());
    if (pBank->GetData())
        SysxMessages(nTick, pBank->GetData(), pBank->GetSize());
    if (pBank->GetPort() > 0)
        PortMetaOneTickLater(0);
}

void CSmfWriter::LyricMeta(int nTick, const char* pszText)
{
    const std::string text = TextToFile(pszText);
    if (!m_opt.bHalbrekStyleLyrics) {
        TextMeta(nTick, 0x05, text);
        return;
    }
    const std::vector<std::string> parts = LyricToFile(text);
    TextMeta(nTick, 0x05, parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        VarLen(0);
        MetaBody(0x05, parts[i].data(), parts[i].size());
    }
}

BOOL CSmfWriter::FindResetShift(int& nShift, int& nMeasures)
{
    nShift = 0;
    nMeasures = 0;
    if (!m_opt.bGeneralMidiSmfs)
        return FALSE;
    CDict<int, CSysxBank*>& banks = m_pSeq->GetSysxBanks();
    bool bAnyReset = false;
    BOOL bReset = FALSE;
    for (int i = 0; i < banks.GetCount(); ++i) {
        CSysxBank* pBank = banks.GetAt(i);
        if (IsResetBank(pBank)) {
            bAnyReset = true;
            if (pBank->GetAutoSend())
                bReset = TRUE;
        }
    }
    if (!bAnyReset)
        return FALSE;
    int nEarliest = INT_MAX;
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CTrack* pTrack = tracks.GetAt(t);
        const int nOffset = pTrack->GetProps().GetTimeOffset();
        ForEachClippedEvent(pTrack, [&](const CEvent* pEvent, LONGLONG nTime) {
            const int nTick = RoundUTicksToTicks(nTime) + nOffset;
            const int nKind = pEvent->GetKind();
            if (nKind == CEvent::Note || nKind == CEvent::KeyAft || nKind == CEvent::ChanAft ||
                nKind == CEvent::Wheel) {
                if (nTick < nEarliest) {
                    nEarliest = nTick;
                    return false;
                }
            } else if (nKind == CEvent::SysxBank && nTick == 0) {
                CSysxBank* pBank = nullptr;
                if (banks.Lookup(pEvent->GetSysxBank(), &pBank) && IsResetBank(pBank))
                    bReset = TRUE;
            }
            return true;
        });
    }
    if (!bReset || nEarliest == INT_MAX)
        return bReset;
    CMeterMap* pMeters = m_pSeq->GetMeterMap();
    const int nMeasureStart = pMeters->MbtToTicks(pMeters->MeasureAtTick(std::max(nEarliest, 0)), 1, 0);
    const CMeterEntry& first = pMeters->GetEntry(0);
    while (nMeasureStart + nShift < 4 * first.nTicksPerBeat) {
        nShift += first.nTicksPerMeasure;
        ++nMeasures;
    }
    return bReset;
}

int CSmfWriter::ClipVelocityChange(CStream* pEnvelope, LONGLONG nUTicks)
{
    if (!pEnvelope)
        return 0;
    CXTime time(pEnvelope->GetTimeBase(), 0);
    time.SetUTicks(nUTicks);
    LONGLONG rtTime = time.GetRefTime();
    double dValue = 0.0;
    if (FAILED(pEnvelope->GetEnvelopeValueAt(&rtTime, &dValue)))
        return 0;
    // The envelope's 0..1 spans a change of -126..126, 0.5 none.
    return static_cast<int>((dValue - 0.5) * 2 * 126 + 0.5);
}

int CSmfWriter::FindFirstNoteTick(CTrack* pTrack)
{
    int nFirst = INT_MAX;
    ForEachClippedEvent(pTrack, [&](const CEvent* pEvent, LONGLONG nTime) {
        if (pEvent->GetKind() != CEvent::Note)
            return true;
        nFirst = std::min(nFirst, RoundUTicksToTicks(nTime));
        return false;
    });
    return nFirst;
}

void CSmfWriter::AddPatchAsMessages(CExportTrack& out, const CEvent& patch, int nTick)
{
    // The bank messages go one or two ticks before the program change.
    CEvent parts[3];
    const int nCount = ExpandPatchEvent(patch, parts);
    for (int i = 0; i < nCount; ++i)
        out.Add(parts[i], std::max(0, nTick - (nCount - 1 - i)));
}

void CSmfWriter::AddTrackSetup(CExportTrack& out, CTrack* pTrack, BOOL bReset)
{
    CTrackProps& props = pTrack->GetProps();
    const int nChannel = props.GetChannel();
    if (nChannel < 0 || nChannel > 15)
        return;
    // With a reset the setup follows it, at beat 2 of measure 1, five ticks per channel.
    const int nResetTick = bReset ? m_pSeq->GetMeterMap()->MbtToTicks(1, 2, nChannel * 5) : 0;
    if (props.GetPatch() >= 0) {
        CEvent patch;
        const int nBank = props.GetBank() < 0 ? kPatchNoBank : props.GetBank();
        patch.InitChannelEvent(CEvent::Patch, nBank, props.GetPatch());
        patch.SetBankSelMethod(props.GetBankSelMethod());
        patch.SetChannel(nChannel);
        CEvent parts[3];
        const int nCount = ExpandPatchEvent(patch, parts);
        const int nStep = !bReset && FindFirstNoteTick(pTrack) > 2 ? 1 : 0;
        for (int i = 0; i < nCount; ++i) {
            int nTick = i * nStep;
            if (bReset) {
                const bool bLsb = parts[i].GetKind() == CEvent::Control && parts[i].GetControlNum() == 32;
                const bool bMsb = parts[i].GetKind() == CEvent::Control && parts[i].GetControlNum() == 0;
                nTick = nResetTick + (bMsb ? 0 : bLsb ? 1 : 2);
            }
            out.Add(parts[i], nTick);
        }
    }
    const int nLevelTick = bReset ? nResetTick + 3 : 0;
    const auto addController = [&](int nNumber, int nValue) {
        if (nValue < 0)
            return;
        CEvent event;
        event.InitChannelEvent(CEvent::Control, nNumber, nValue);
        event.SetChannel(nChannel);
        out.Add(event, nLevelTick);
    };
    if (props.IsVolumeGiven())
        addController(7, static_cast<int>(props.GetVolume() * 127 + 0.5));
    if (props.IsPanGiven())
        addController(10, static_cast<int>(props.GetPan() * 127 + 0.501));
}

BOOL CSmfWriter::AddTrackAutomation(CExportTrack& out, CTrack* pTrack, int nShift)
{
    if (!g_pAutomationRender)
        return TRUE;
    CAutomationSink sink(out);
    return g_pAutomationRender->RenderTrack(m_pSeq, pTrack, nShift, &sink);
}

BOOL CSmfWriter::AddTrackEvents(CExportTrack& out, CTrack* pTrack, BOOL bAllTracks, BOOL bReset, int nShift)
{
    CTrackProps& props = pTrack->GetProps();
    out.strName = pTrack->GetName();
    if (props.GetPort() < 0 && !pTrack->IsMidiSide())
        return TRUE;
    out.nPort = props.GetPort();
    const int nChannel = props.GetChannel();
    if (bAllTracks || (nChannel >= 0 && nChannel <= 15)) {
        AddTrackSetup(out, pTrack, bReset);
        if (!AddTrackAutomation(out, pTrack, nShift))
            return FALSE;
    }
    const int nTimeOffset = props.GetTimeOffset();
    const int nKeyOffset = props.GetKeyOffset();
    const int nVelocityOffset = props.GetVelocityOffset();
    const int nFirstNote = FindFirstNoteTick(pTrack);
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    // Growing the vector copies every event and its payload: an export reused for track after
    // track grows at least twofold, never by one track's events at a time.
    size_t nTotal = out.events.size();
    for (int s = 0; s < streams.GetCount(); ++s)
        nTotal += static_cast<size_t>(streams.GetAt(s)->GetEventCount()) + 2;
    if (nTotal > out.events.capacity())
        out.events.reserve(std::max(nTotal, 2 * out.events.capacity()));
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        const int nClass = pStream->GetKind();
        if (nClass == CStream::kClassAudio || nClass == CStream::kClassShape)
            continue;
        const LONGLONG nStart = pStream->GetStart().GetTicks();
        const LONGLONG nClipStart = pStream->GetClipStart().GetTicks();
        const LONGLONG nClipEnd = pStream->GetClipEnd().GetTicks();
        bool bSeenNote = false;
        CStream* pVelocityEnvelope = pStream->FindLinkedEnvelopeStream();
        const int nCount = pStream->GetEventCount();
        const std::vector<EFoldedWrite> writes = FindFoldedBankSelects(pStream);
        for (int i = 0; i < nCount; ++i) {
            const CEvent* pSource = pStream->GetChild(i);
            const LONGLONG nTime = nStart + pSource->GetTimeUTicks();
            const EFoldedWrite write = writes[static_cast<size_t>(i)];
            if (nTime < nClipStart || nTime >= nClipEnd || write == EFoldedWrite::LeftOut)
                continue;
            const int nKind = pSource->GetKind();
            const int nSourceTick = RoundUTicksToTicks(nTime);
            if (nKind == CEvent::Patch) {
                CEvent patch(*pSource);
                if (nChannel >= 0 && nChannel <= 15)
                    patch.SetChannel(nChannel);
                if (write == EFoldedWrite::ProgramOnly)
                    patch.SetBank(kPatchNoBank);
                LONGLONG nTick = nSourceTick;
                if (bSeenNote || nSourceTick > nFirstNote)
                    nTick += nShift;
                nTick = std::clamp<LONGLONG>(nTick + nTimeOffset, 0, INT_MAX);
                AddPatchAsMessages(out, patch, static_cast<int>(nTick));
                continue;
            }
            out.events.push_back(*pSource);
            CEvent& event = out.events.back();
            if (event.IsChannelEvent() && nChannel >= 0 && nChannel <= 15)
                event.SetChannel(nChannel);
            if (nKind == CEvent::Note) {
                if (nKeyOffset != 0) {
                    int nKey = event.GetKey() + nKeyOffset;
                    if (nKey < 0)
                        nKey = (nKey + 132) % 12;
                    else if (nKey > 127)
                        nKey = nKey % 12 + 108;
                    event.SetKey(nKey);
                }
                const int nChange = nVelocityOffset + ClipVelocityChange(pVelocityEnvelope, nTime);
                if (nChange != 0)
                    event.SetVelocity(std::clamp(event.GetVelocity() + nChange, 1, 127));
                bSeenNote = true;
            } else if (nKind == CEvent::Lyric && nSourceTick >= nFirstNote) {
                bSeenNote = true;
            }
            LONGLONG nTick = nSourceTick;
            if (bSeenNote || nSourceTick > nFirstNote)
                nTick += nShift;
            nTick = std::clamp<LONGLONG>(nTick + nTimeOffset, 0, INT_MAX);
            event.SetTimeFromTickValue(static_cast<int>(nTick));
        }
    }
    return TRUE;
}

void CSmfWriter::WriteConductorHead()
{
    TrackNameMeta(0, m_pSeq->GetInfoText(CSeq::Title));
    if (!m_pSeq->GetInfoText(CSeq::Subtitle).IsEmpty())
        TrackNameMeta(0, m_pSeq->GetInfoText(CSeq::Subtitle));
    const auto textIfAny = [&](int nType, CSeq::EInfoText which) {
        if (!m_pSeq->GetInfoText(which).IsEmpty())
            TextMeta(0, nType, TextToFile(m_pSeq->GetInfoText(which).str()));
    };
    textIfAny(0x02, CSeq::Copyright);
    textIfAny(0x01, CSeq::Author);
    textIfAny(0x01, CSeq::Instructions);
    // The notes are kept in the OEM code page, as the reader takes them.
    std::string notes = Utf8ToOem(m_pSeq->GetInfoText(CSeq::Notes).str());
    if (!notes.empty() && notes[0] == '@')
        notes.erase(0, 1);
    size_t nPos = 0;
    while (nPos < notes.size()) {
        const size_t nBreak = notes.find_first_of("\r\n", nPos);
        const size_t nEnd = nBreak == std::string::npos ? notes.size() : nBreak;
        if (nEnd > nPos)
            TextMeta(0, 0x01, notes.substr(nPos, std::min<size_t>(nEnd - nPos, 254)) + "\n");
        nPos = notes.find_first_not_of("\r\n", nEnd);
        if (nPos == std::string::npos)
            break;
    }
    CTempoMap* pTempo = m_pSeq->GetTempoMap();
    if (int nFrames = pTempo->GetSmpteOffset(); nFrames != 0) {
        static const int kWholeRates[4] = {24, 25, 30, 30};
        const int nFormat = std::clamp(pTempo->GetSmpteFormat(), 0, 3);
        if (nFormat == CTempoMap::kSmpte30Drop)
            nFrames = DropFrameRealToNominal(nFrames);
        const int nRate = kWholeRates[nFormat];
        const BYTE body[5] = {static_cast<BYTE>(((nFrames / (nRate * 3600)) % 24) | pTempo->GetMtcRateBits()),
                              static_cast<BYTE>(nFrames / (nRate * 60) % 60),
                              static_cast<BYTE>(nFrames / nRate % 60), static_cast<BYTE>(nFrames % nRate), 0};
        Meta(0, 0x54, body, 5);
    }
    if (m_pSeq->GetMarkForMediaPlayer()) {
        const BYTE mark[3] = {0x00, 0x00, 0x41};
        Meta(0, 0x7F, mark, 3);
    }
    CDict<int, CSysxBank*>& banks = m_pSeq->GetSysxBanks();
    BOOL bPortWritten = FALSE;
    int nLastPort = INT_MIN;
    for (int i = 0; i < banks.GetCount(); ++i) {
        CSysxBank* pBank = banks.GetAt(i);
        if (!pBank->GetAutoSend())
            continue;
        if (pBank->GetPort() != nLastPort) {
            bPortWritten |= PortMeta(0, pBank->GetPort());
            nLastPort = pBank->GetPort();
        }
        if (pBank->GetData())
            SysxMessages(0, pBank->GetData(), pBank->GetSize());
    }
    if (bPortWritten && nLastPort > 0)
        PortMetaOneTickLater(0);
}

void CSmfWriter::WriteKeptEvent(const CEvent& event, int nTick)
{
    switch (event.GetKind()) {
    case CEvent::Rpn:
    case CEvent::Nrpn: {
        const bool bRpn = event.GetKind() == CEvent::Rpn;
        const int nNumber = event.GetControlNum();
        const int nValue = event.GetControlValue();
        const int nStatus = kMidiController | event.GetChannel();
        ChannelMsg(nTick - 3, PackMessage(nStatus, bRpn ? kCtrlRpnMsb : kCtrlNrpnMsb, nNumber / 128));
        ChannelMsg(nTick - 2, PackMessage(nStatus, bRpn ? kCtrlRpnLsb : kCtrlNrpnLsb, nNumber % 128));
        ChannelMsg(nTick - 1, PackMessage(nStatus, kCtrlDataEntryMsb, nValue / 128));
        ChannelMsg(nTick, PackMessage(nStatus, kCtrlDataEntryLsb, nValue % 128));
        break;
    }
    case CEvent::Text:
        TextMeta(nTick, 0x01, TextToFile(event.GetText()));
        break;
    case CEvent::SysxBank:
        SysxBankEvent(nTick, event.GetSysxBank());
        break;
    case CEvent::SysxData:
        if (event.GetSysxBytes())
            SysxData(nTick, event.GetSysxBytes(), static_cast<size_t>(event.GetSysxLength()));
        break;
    default:
        break;
    }
}

void CSmfWriter::WriteTrackChunk(const CExportTrack* pTrack, std::span<const CExportItems> exports)
{
    std::vector<BYTE>& out = *m_pOut;
    Bytes("MTrk", 4);
    const size_t nLengthAt = out.size();
    BE32(0);
    m_nLastFileTick = 0;
    m_nRunningStatus = 0;
    const bool bConductor = !pTrack;
    if (bConductor) {
        WriteConductorHead();
    } else {
        if (pTrack->nPort >= 0)
            PortMeta(0, pTrack->nPort);
        TrackNameMeta(0, pTrack->strName);
    }

    CMeterMap* pMeters = m_pSeq->GetMeterMap();
    CTempoMap* pTempo = m_pSeq->GetTempoMap();
    CMarkerList* pMarkers = m_pSeq->GetMarkerList();
    const int nMeters = bConductor ? pMeters->GetCount() : 0;
    const int nTempos = bConductor ? pTempo->GetCount() : 0;
    const int nMarkers = bConductor && pMarkers ? pMarkers->GetCount() : 0;
    int iMeter = 0, iTempo = 0, iMarker = 0;
    const auto shifted = [&](int nTick) {
        return static_cast<int>(std::min<LONGLONG>(static_cast<LONGLONG>(nTick) + m_nShift, INT_MAX));
    };
    const auto meterTick = [&](int i) { return i == 0 ? 0 : shifted(pMeters->GetStartTick(i)); };
    const auto tempoTick = [&](int i) { return i == 0 ? 0 : shifted(pTempo->GetEntry(i).nTick); };
    const auto markerTick = [&](int i) {
        // To the nearest tick: a marker fixed in real time comes back a fraction of a tick away.
        const LONGLONG nUTicks = pMarkers->GetMarkerUTicks(pMarkers->GetMarker(i));
        return shifted(std::max(0, RoundUTicksToTicks(nUTicks)));
    };
    // The conductor's next entry, kept until it is written: the smallest tick wins, equal ticks
    // go meter, tempo, marker; -1 when none is left.
    int nEntry = -1;
    int nEntryTick = 0;
    const auto findEntry = [&] {
        nEntry = -1;
        const auto offer = [&](int nSource, bool bHas, int nTick) {
            if (bHas && (nEntry < 0 || nTick < nEntryTick)) {
                nEntry = nSource;
                nEntryTick = nTick;
            }
        };
        offer(0, iMeter < nMeters, iMeter < nMeters ? meterTick(iMeter) : 0);
        offer(1, iTempo < nTempos, iTempo < nTempos ? tempoTick(iTempo) : 0);
        offer(2, iMarker < nMarkers, iMarker < nMarkers ? markerTick(iMarker) : 0);
    };
    findEntry();
    CExportMerge walk(exports);
    int nLastNumerator = -1, nLastPower = -1, nLastKey = INT_MIN;
    for (;;) {
        // The conductor's entries go before the tracks' items of their tick.
        if (nEntry >= 0 && (walk.Done() || nEntryTick <= walk.Tick())) {
            switch (nEntry) {
            case 0: {
                const CMeterEntry& entry = pMeters->GetEntry(iMeter);
                if (iMeter == 0 || entry.nNumerator != nLastNumerator || entry.nDenomPower != nLastPower) {
                    const BYTE body[4] = {static_cast<BYTE>(entry.nNumerator), static_cast<BYTE>(entry.nDenomPower),
                                          static_cast<BYTE>(96 >> entry.nDenomPower), 8};
                    Meta(nEntryTick, 0x58, body, 4);
                    nLastNumerator = entry.nNumerator;
                    nLastPower = entry.nDenomPower;
                }
                if (iMeter == 0 || entry.nKey != nLastKey) {
                    const BYTE body[2] = {static_cast<BYTE>(entry.nKey), 0};
                    Meta(nEntryTick, 0x59, body, 2);
                    nLastKey = entry.nKey;
                }
                ++iMeter;
                break;
            }
            case 1: {
                const LONGLONG nMicro = CTempoMap::MicrosecondsPerQuarter(pTempo->GetEntry(iTempo).nTempo);
                const BYTE body[3] = {static_cast<BYTE>(nMicro >> 16), static_cast<BYTE>(nMicro >> 8),
                                      static_cast<BYTE>(nMicro)};
                Meta(nEntryTick, 0x51, body, 3);
                ++iTempo;
                break;
            }
            default: {
                const CMarkerList::Marker& marker = pMarkers->GetMarker(iMarker);
                TextMeta(nEntryTick, marker.nTimeKind != CMarkerList::kTimeMusical ? 0x07 : 0x06,
                         TextToFile(marker.strName.str()));
                ++iMarker;
                break;
            }
            }
            findEntry();
            continue;
        }
        if (walk.Done())
            break;
        const CExportItem& item = walk.Item();
        if (item.IsMessage())
            ChannelMsg(item.nTick, item.nWhat);
        else if (item.nRank == CExportItem::kLyricRank)
            LyricMeta(item.nTick, walk.Kept(item).GetText());
        else
            WriteKeptEvent(walk.Kept(item), item.nTick);
        walk.Advance();
    }
    VarLen(0);
    MetaBody(0x2F, nullptr, 0);
    const DWORD dwLength = static_cast<DWORD>(out.size() - nLengthAt - 4);
    for (int i = 0; i < 4; ++i)
        out[nLengthAt + i] = static_cast<BYTE>(dwLength >> (24 - 8 * i));
}

BOOL CSmfWriter::Build(int nFormat, std::vector<BYTE>& out)
{
    m_pOut = &out;
    // The bus pane's pseudo-track is the program's own, no track of the song: as a chunk it
    // would come back as one more, empty track.
    std::vector<CTrack*> tracks;
    CDict<int, CTrack*>& dict = m_pSeq->GetTrackDict();
    for (int t = 0; t < dict.GetCount(); ++t) {
        if (!dict.GetAt(t)->IsBusTrack())
            tracks.push_back(dict.GetAt(t));
    }
    // Room for the usual few bytes per event, so that the file is not copied as it grows.
    size_t nEvents = 0;
    for (CTrack* pTrack : tracks)
        nEvents += static_cast<size_t>(pTrack->GetEventCount());
    out.reserve(out.size() + 256 + nEvents * 8);
    Bytes("MThd", 4);
    BE32(6);
    BE16(nFormat);
    BE16(nFormat == 0 ? 1 : static_cast<int>(std::min<size_t>(tracks.size() + 1, 0xFFFF)));
    BE16(m_nDivision);
    m_bReset = FindResetShift(m_nShift, m_nShiftMeasures);
    // One export is made and sorted at a time, while its events are in the cache: format 0
    // keeps only the items of each, and merges them as the chunk is written.
    CExportTrack track;
    CExportSortScratch scratch;
    if (nFormat == 0) {
        std::vector<CExportItems> exports(tracks.size());
        for (size_t t = 0; t < tracks.size(); ++t) {
            track.Reset();
            if (!AddTrackEvents(track, tracks[t], FALSE, m_bReset, m_nShift))
                return FALSE;
            track.Sort(scratch, exports[t]);
        }
        WriteTrackChunk(nullptr, exports);
        return TRUE;
    }
    WriteTrackChunk(nullptr, {});
    CExportItems items;
    for (CTrack* pTrack : tracks) {
        track.Reset();
        if (!AddTrackEvents(track, pTrack, TRUE, m_bReset, m_nShift))
            return FALSE;
        track.Sort(scratch, items);
        WriteTrackChunk(&track, {&items, 1});
    }
    return TRUE;
}

BOOL BuildSmf(CSeq* pSeq, int nFormat, std::vector<BYTE>& out, int* pStatus)
{
    try {
        CSmfWriter writer(pSeq);
        if (!writer.Build(nFormat, out)) {
            *pStatus = kWfOutOfMemory;
            return FALSE;
        }
    } catch (const std::bad_alloc&) {
        *pStatus = kWfOutOfMemory;
        return FALSE;
    }
    *pStatus = kWfOk;
    return TRUE;
}

void WriteSmf(CFile& file, CSeq* pSeq, int nFormat, int* pStatus)
{
    std::vector<BYTE> data;
    if (BuildSmf(pSeq, nFormat, data, pStatus))
        file.Write(data.data(), static_cast<UINT>(data.size()));
}

} // namespace

int RecognizeResetSysx(CSysxBank& bank, BOOL bName)
{
    const BYTE* pData = bank.GetData();
    for (int i = 0; i < 4; ++i) {
        const std::vector<BYTE>& bytes = kResetMessages[i].bytes;
        if (pData && bank.GetSize() == bytes.size() && std::memcmp(pData, bytes.data(), bytes.size()) == 0) {
            if (bName)
                bank.SetName(kResetMessages[i].pszName);
            return i;
        }
    }
    return -1;
}

void SetSmfAutomationRender(ISmfAutomationRender* pRender)
{
    g_pAutomationRender = pRender;
}

void WriteSmf0(CFile& file, CSeq* pSeq, int* pStatus)
{
    WriteSmf(file, pSeq, 0, pStatus);
}

void WriteSmf1(CFile& file, CSeq* pSeq, int* pStatus)
{
    WriteSmf(file, pSeq, 1, pStatus);
}

void WriteRmid(CFile& file, CSeq* pSeq, int nFormat, int* pStatus)
{
    if (nFormat != 0 && nFormat != 1) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    std::vector<BYTE> data = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    if (!BuildSmf(pSeq, nFormat, data, pStatus))
        return;
    const DWORD dwData = static_cast<DWORD>(data.size() - 20);
    if (dwData & 1)
        data.push_back(0);
    StoreLittleEndian(&data[16], dwData, 4);
    StoreLittleEndian(&data[4], data.size() - 8, 4);
    file.Write(data.data(), static_cast<UINT>(data.size()));
}
