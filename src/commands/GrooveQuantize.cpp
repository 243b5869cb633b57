/*
 * Pulls selected events toward the points of a groove pattern, in time, duration and velocity. The
 * pattern comes from a groove file when a name is kept in the shared options, otherwise from the
 * notes on the clipboard, and ObtainPattern must have stored it before DoIt runs. DoIt turns the
 * options into a window, a mode and a tick range, and Visit then asks GrooveLookup for the nearest
 * point to each event and applies the three strengths. Both the interactive and the script entry
 * drop the pattern when the run ends.
 */
#include "commands/GrooveQuantize.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "commands/CommandOptions.h"
#include "commands/GrooveFiles.h"
#include "commands/MessageBoxes.h"
#include "commands/PasteEngine.h"
#include "commands/Quantize.h"
#include "commands/SharedHelpers.h"
#include "commands/resources.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "fileio/ByteOrder.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/CException.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantArchive.h"
#include "shell/SeqClipboard.h"
#include "uikit/PropertyArchive.h"

namespace {

constexpr LONGLONG kLatestTick = 2147483647;
constexpr LONG kLoadResolution = 960;
constexpr int kMaxLegacyName = 259;

// Many of the calls here take int ticks; clamping to this range first lets a 64-bit result be cast
// without loss.
LONGLONG ClampTicks(LONGLONG nTicks)
{
    return std::clamp<LONGLONG>(nTicks, 0, kLatestTick);
}

bool HasDuration(const CEvent& event)
{
    return event.GetKind() == CEvent::Note || event.GetKind() == CEvent::Hairpin;
}

// One point of a pattern laid out from a cycle start: point k (1..n-1) of the cycle lies after
// the first k intervals and carries step k-1's duration and step k's velocity.
struct CGroovePoint
{
    LONGLONG nCycleStart;
    int k;
    LONGLONG nTime;
};

// Steps through a pattern's points as it repeats without end. It keeps a reference to the
// pattern's steps, so the pattern must outlive it, and it needs at least two steps. Intervals 0,
// 500, 460 and 2880 put points at 0, 500 and 960, and the next one at 3840; the last interval only
// closes the cycle and adds no point of its own.
class CGrooveWalk
{
public:
    CGrooveWalk(const GroovePattern& pattern, LONGLONG nCycleLength)
        : m_steps(pattern.steps), m_nLength(nCycleLength)
    {
    }

    CGroovePoint First(LONGLONG nCycleStart) const { return {nCycleStart, 1, nCycleStart + m_steps[0].nInterval}; }
    CGroovePoint LastBefore(LONGLONG nCycleStart) const
    {
        const int n = static_cast<int>(m_steps.size());
        // The last point lies one closing interval before the cycle start, so no walk through the
        // previous cycle is needed. Its time can be negative for the first cycle.
        return {nCycleStart - m_nLength, n - 1, nCycleStart - m_steps[n - 1].nInterval};
    }
    CGroovePoint Following(const CGroovePoint& point) const
    {
        // point.k is both the number of the current point and the index of the interval that leads
        // away from it. Past the last point the walk goes on from the next cycle start.
        if (point.k + 1 < static_cast<int>(m_steps.size()))
            return {point.nCycleStart, point.k + 1, point.nTime + m_steps[point.k].nInterval};
        return First(point.nCycleStart + m_nLength);
    }
    LONG Duration(const CGroovePoint& point) const { return m_steps[point.k - 1].nDuration; }
    BYTE Velocity(const CGroovePoint& point) const { return m_steps[point.k].nVelocity; }

private:
    const std::vector<GrooveStep>& m_steps;
    LONGLONG m_nLength;
};

// The tick at which the cycle holding nTime begins: the measure boundary of a whole number of
// cycles of nMeasures measures.
LONGLONG CycleStart(CSeq* pSeq, LONGLONG nTime, int nMeasures)
{
    const CMeterMap& meters = *pSeq->GetMeterMap();
    int nMeasure = 1;
    int nBeat = 1;
    int nTick = 0;
    meters.TicksToMbt(static_cast<int>(ClampTicks(nTime)), nMeasure, nBeat, nTick);
    // Measures count from 1, so they are shifted to 0 for the division and back. Measure 6 in
    // cycles of 4 gives 5 / 4 * 4 + 1 = 5. nMeasures must be at least 1.
    return meters.MbtToTicks((nMeasure - 1) / nMeasures * nMeasures + 1, 1, 0);
}

// The events of the clipboard stream as (ticks from the stream start, event) in stream order.
std::vector<std::pair<LONGLONG, CEvent>> EventsFromStart(CStream* pStream)
{
    const LONGLONG nStart = pStream->GetStart().GetRoundedTicks();
    std::vector<std::pair<LONGLONG, CEvent>> events;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent event;
        pStream->GetEventAbs(event, i);
        // Event time and stream start are each rounded to ticks before subtracting, so equal times
        // stay equal for the caller's duplicate test.
        events.emplace_back(RoundUTicksToTicks(event.GetTimeUTicks()) - nStart, event);
    }
    return events;
}

LONGLONG StreamLength(CStream* pStream)
{
    CXTime end(pStream->GetTimeBase(), 0);
    pStream->GetEventsEndTime(end, FALSE);
    return end.GetRoundedTicks() - pStream->GetStart().GetRoundedTicks();
}

// Reads a four-byte length and that many bytes, moving p past them, and returns the length or -1.
// The length is checked against both the limit and the bytes left before any text is copied. An
// empty name is valid and returns 0, so callers test for a negative result.
int ReadLegacyName(const BYTE*& p, const BYTE* pEnd, CString& strName)
{
    if (pEnd - p < 4)
        return -1;
    const DWORD nCount = static_cast<DWORD>(LoadLittleEndian(p, 4));
    p += 4;
    if (nCount > kMaxLegacyName || static_cast<DWORD>(pEnd - p) < nCount)
        return -1;
    strName = CString(std::string(reinterpret_cast<const char*>(p), nCount).c_str());
    p += nCount;
    return static_cast<int>(nCount);
}

} // namespace

void CGrooveQuantizeOptions::Reset()
{
    *this = CGrooveQuantizeOptions();
}

// The order matters: ConvertLegacyPreset fills the first ten by index from numeric entries and
// sets the two names at the end separately.
std::array<CProperty*, 12> CGrooveQuantizeOptions::InBindingOrder()
{
    return {&resolution, &sensitivity, &timeStrength, &durationStrength, &velocityStrength, &outsideMode,
            &fileIndex,  &patternIndex, &everyKind,   &reserved,         &fileName,         &patternName};
}

CGrooveQuantizeOptions& GetGrooveQuantizeOptions()
{
    // One instance serves the whole program, so values set by a script call or a preset conversion
    // are still there for the next command.
    static CGrooveQuantizeOptions s_options;
    return s_options;
}

GUID GetGrooveQuantizePresetKey()
{
    return {0x1EAD77C0, 0xFCEC, 0x11CF, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};
}

// Replaces nTime by the nearest groove point and, where asked, gives that point's duration and
// velocity. On FALSE nothing is written, so a caller that fills the variables with the event's own
// values beforehand keeps them.
BOOL GrooveLookup(CSeq* pSeq, const GroovePattern& pattern, LONGLONG& nTime, LONGLONG* pDuration, int* pVelocity)
{
    const int n = static_cast<int>(pattern.steps.size());
    LONGLONG nLength = 0;
    for (const GrooveStep& step : pattern.steps)
        nLength += step.nInterval;
    // Fewer than two steps give no point in a cycle, and a cycle without length none to reach.
    if (!pSeq || n < 2 || nLength <= 0)
        return FALSE;
    const LONG nDenominator = pattern.nDenominator != 0 ? pattern.nDenominator : 4;
    // The pattern's length in whole measures, at least one: 8/4 gives 2, while 3/4 divides to 0
    // and becomes 1.
    const int nMeasures = std::max<LONG>(pattern.nNumerator / nDenominator, 1);
    const LONGLONG nCycleStart = CycleStart(pSeq, nTime, nMeasures);
    const CGrooveWalk walk(pattern, nLength);
    CGroovePoint prev = walk.LastBefore(nCycleStart);
    CGroovePoint next = walk.First(nCycleStart);
    // Single intervals may be 0, but the cycle length is positive, so the walk is bound to pass
    // nTime. Afterwards prev and next enclose it, or next lies exactly on it.
    while (nTime > next.nTime) {
        prev = next;
        next = walk.Following(next);
    }
    // The strict comparison sends a tie to the later point: between points at 480 and 960, tick
    // 720 goes to 960.
    const bool bPrev = std::llabs(prev.nTime - nTime) < std::llabs(next.nTime - nTime);
    const CGroovePoint& target = bPrev ? prev : next;
    nTime = ClampTicks(target.nTime);
    if (pDuration) {
        LONGLONG nDuration = walk.Duration(target);
        // A step without a duration of its own gets one from the gap between the target and the
        // point after it.
        if (nDuration == 0)
            nDuration = bPrev ? next.nTime - prev.nTime : walk.Following(next).nTime - next.nTime - 1;
        *pDuration = ClampTicks(nDuration);
    }
    if (pVelocity) {
        // With velocity offsets the sum wraps at 256, so large step values act as reductions: 100
        // + 246 = 346 becomes 90. Without them the step's velocity replaces the caller's, and 0
        // stands for none.
        const int nPoint = walk.Velocity(target);
        *pVelocity = (pattern.dwFlags & kGrooveVelocityOffsets) ? (*pVelocity + nPoint) % 256 : nPoint;
    }
    return TRUE;
}

CStream* FindClipboardGrooveStream()
{
    CSeq* pClipSeq = GetSeqClipboard().m_pSeq;
    if (!pClipSeq)
        return nullptr;
    // The first stream holding at least one note is used, in track order and then stream order;
    // later ones play no part.
    for (CTrack* pTrack : GetClipboardTracks(pClipSeq)) {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pStream = streams.GetAt(i);
            for (int j = 0; j < pStream->GetEventCount(); ++j) {
                if (pStream->GetChild(j)->GetKind() == CEvent::Note)
                    return pStream;
            }
        }
    }
    return nullptr;
}

bool HasClipboardGroove()
{
    CStream* pStream = GetSeqClipboard().CanPaste() ? FindClipboardGrooveStream() : nullptr;
    return pStream && StreamLength(pStream) > 0;
}

std::unique_ptr<GroovePattern> BuildClipboardGroove(LONG nResolution, const char* pszName)
{
    CStream* pStream = FindClipboardGrooveStream();
    if (!pStream)
        return nullptr;
    // Zero or a negative resolution becomes 1 tick, since it divides the length here and the whole
    // note below.
    const LONG nR = nResolution > 0 ? nResolution : 1;
    const LONGLONG nLen = std::max<LONGLONG>(StreamLength(pStream), 0);
    // Rounds the length up to whole units of nR: 3700 ticks at 480 give 8 units, or 3840. The
    // pattern then becomes 8/8, because 3840 / 480 is also 8.
    const LONGLONG nPatternLength = nR * ((nLen + nR - 1) / nR);

    // Points: the distinct event times; each step runs from the previous point to its own.
    std::vector<GrooveStep> steps;
    std::vector<LONGLONG> points;
    // Points into the events vector, which stays unchanged to the end of the function. The loop
    // must therefore bind its elements by reference; a copy would be gone after each pass.
    const CEvent* pPrevious = nullptr;
    const auto events = EventsFromStart(pStream);
    for (const auto& [nTime, event] : events) {
        const bool bNote = event.GetKind() == CEvent::Note;
        // Events at the same tick share one point. The first duration above zero found among their
        // notes is kept, and pPrevious stays at the first event of the group.
        if (!points.empty() && nTime == points.back()) {
            if (bNote && steps.back().nDuration == 0)
                steps.back().nDuration = event.GetDuration();
            continue;
        }
        GrooveStep step;
        step.nInterval = static_cast<LONG>(nTime - (points.empty() ? 0 : points.back()));
        step.nDuration = bNote ? event.GetDuration() : 0;
        // A step holds the velocity of the event before it, because CGrooveWalk reads point k's
        // velocity from step k while its time and duration come from step k - 1.
        step.nVelocity = pPrevious && pPrevious->GetKind() == CEvent::Note ? static_cast<BYTE>(pPrevious->GetVelocity()) : 0;
        steps.push_back(step);
        points.push_back(nTime);
        pPrevious = &event;
    }
    if (points.empty())
        return nullptr;
    // The closing step fills the cycle up to its rounded length and carries the last event's
    // velocity, which would otherwise have no step to sit in. For events at 0, 500 and 960 in a
    // length of 3840 its interval is 2880.
    if (points.back() < nPatternLength) {
        GrooveStep closing;
        closing.nInterval = static_cast<LONG>(nPatternLength - points.back());
        closing.nVelocity = pPrevious->GetKind() == CEvent::Note ? static_cast<BYTE>(pPrevious->GetVelocity()) : 0;
        steps.push_back(closing);
    }
    auto pPattern = NewGroovePattern(kLoadResolution, static_cast<LONG>(nPatternLength / nR), 3840 / nR, 0, pszName,
                                     nullptr);
    if (!pPattern) {
        SetGrooveFileError(kGrooveErrorMemory);
        return nullptr;
    }
    pPattern->steps = std::move(steps);
    return pPattern;
}

bool CCmdGrooveQuantize::ObtainPattern()
{
    // A kept name takes precedence, and a failed load does not fall back to the clipboard. The
    // clipboard serves only when both kept names are empty.
    CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
    if (!o.strKeptFile.IsEmpty() || !o.strKeptPattern.IsEmpty())
        m_pPattern = LoadGroovePatternByName(BuildGroovePath(o.strKeptFile), o.strKeptPattern, kLoadResolution);
    else if (HasClipboardGroove())
        m_pPattern = BuildClipboardGroove(o.resolution.Get(), nullptr);
    else
        m_pPattern.reset();
    return m_pPattern != nullptr;
}

BOOL CCmdGrooveQuantize::RunWithOptions(CSelection* pSelection)
{
    IEditTransport* pTransport = GetEditTransport();
    // Auditioning is possible only while the transport is not playing; a missing transport counts
    // as not playing.
    m_bCanAudition = !(pTransport && pTransport->IsPlaying());
    m_pPattern.reset();
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    // The pattern is fetched only after the options are confirmed, because ObtainPattern reads the
    // names and the resolution from them.
    if (!ObtainPattern()) {
        AfxMessageBox(IDS_COMMAND_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION, kHelpMessageDefault);
        return FALSE;
    }
    const BOOL bDone = Execute(pSelection);
    m_pPattern.reset();
    return bDone;
}

CZelValue CCmdGrooveQuantize::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
    // The count includes the command word itself, so 8, 10 and 11 words carry 7, 9 and 10
    // arguments, matching the lists below.
    switch (nWords) {
    case 8:
        ReadZelArguments(nWords, ppWords, pScope,
                         {&o.resolution, &o.sensitivity, &o.timeStrength, &o.durationStrength, &o.velocityStrength,
                          &o.outsideMode, &o.fileName});
        // The pattern is named by the one text a short call gives.
        o.strKeptPattern = o.fileName.Get();
        break;
    case 10:
    case 11:
        if (nWords == 10) {
            ReadZelArguments(nWords, ppWords, pScope,
                             {&o.resolution, &o.sensitivity, &o.timeStrength, &o.durationStrength,
                              &o.velocityStrength, &o.outsideMode, &o.fileName, &o.patternName, &o.everyKind});
        } else {
            ReadZelArguments(nWords, ppWords, pScope,
                             {&o.resolution, &o.sensitivity, &o.timeStrength, &o.durationStrength,
                              &o.velocityStrength, &o.outsideMode, &o.fileName, &o.patternName, &o.everyKind,
                              &o.reserved});
        }
        o.strKeptPattern = o.patternName.Get();
        break;
    default:
        ThrowZelArgCountError(ppWords && nWords > 0 ? ppWords[0] : "");
        break;
    }
    // The message appears only when a named pattern could not be had. With no name and no usable
    // clipboard groove the script call ends without one and still returns the default result.
    const bool bNamed = !o.strKeptFile.IsEmpty() || !o.strKeptPattern.IsEmpty();
    if (ObtainPattern())
        Execute(pSelection);
    else if (bNamed)
        AfxMessageBox(IDS_COMMAND_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION, kHelpMessageDefault);
    m_pPattern.reset();
    return ScriptDefaultResult();
}

BOOL CCmdGrooveQuantize::ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    if (!pBytes || nLength < kLegacyEntriesBytes)
        return FALSE;
    const BYTE* p = pBytes + kLegacyEntriesBytes;
    const BYTE* pEnd = pBytes + nLength;
    CString strFile;
    CString strPattern;
    // Both names are read before any option is touched, so a record that is cut short leaves the
    // shared options as they were.
    if (ReadLegacyName(p, pEnd, strFile) < 0 || ReadLegacyName(p, pEnd, strPattern) < 0)
        return FALSE;
    CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
    const std::array<CProperty*, 12> values = o.InBindingOrder();
    for (int i = 0; i < 10; ++i) {
        VARIANT var;
        var.vt = VT_I4;
        var.lVal = LegacyPresetValue(pBytes, i);
        values[i]->SetValue(var);
    }
    o.fileName.Set(strFile);
    o.patternName.Set(strPattern);
    // Without a stream the options have already taken the preset's values, but the result is FALSE
    // because nothing was stored.
    if (!pStream)
        return FALSE;
    // Presets made from legacy records hold the reserved flag as false.
    CPropBool notReserved(FALSE);
    // Same sequence as InBindingOrder, except that the fixed false value takes the place of the
    // reserved option.
    const std::vector<CProperty*> stored = {&o.resolution, &o.sensitivity,  &o.timeStrength, &o.durationStrength,
                                            &o.velocityStrength, &o.outsideMode, &o.fileIndex, &o.patternIndex,
                                            &o.everyKind, &notReserved, &o.fileName, &o.patternName};
    return WritePresetOptions(pStream, stored);
}

BOOL CCmdGrooveQuantize::DoIt(CSelection* pWorking)
{
    CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
    if (!m_pPattern)
        return FALSE;
    const int nMode = o.outsideMode.Get();
    // Any mode outside the known range is treated as leaving far events alone.
    m_nMode = nMode >= kGrooveOutsideKeep && nMode <= kGrooveOutsideScale ? nMode : kGrooveOutsideKeep;
    // With all three strengths at 0 nothing could change, so the command succeeds without visiting
    // a stream.
    if (o.timeStrength.Get() == 0 && o.durationStrength.Get() == 0 && o.velocityStrength.Get() == 0)
        return TRUE;
    const int nResolution = EffectiveQuantizeResolution(o.resolution.Get());
    // The farthest an event may lie from its point and still count as inside: resolution 480 and
    // sensitivity 50 give 240 * 50 / 100 = 120 ticks. Visit reads this together with the mode and
    // the tick range set here.
    m_nWindow = static_cast<LONGLONG>(nResolution / 2) * o.sensitivity.Get() / 100;
    CXTime from;
    CXTime thru;
    pWorking->GetFrom(from);
    pWorking->GetThru(thru);
    m_nFrom = from.GetRoundedTicks();
    m_nThru = thru.GetRoundedTicks();
    return pWorking->ForEachStream(this, FALSE, 3);
}

int CCmdGrooveQuantize::Visit(CSelection* pSelection, CStream* pStream)
{
    if (pStream->IsLoopEnabled())
        return kVisitNext;
    CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
    CSeq* pSeq = pSelection->GetSeq();
    const int nResolution = EffectiveQuantizeResolution(o.resolution.Get());
    const bool bAudio = pStream->GetKind() == CStream::kClassAudio;
    bool bWritten = false;
    // Changed events are written back at their own index and sorted only after the loop. Sorting
    // earlier could move events across i, so that some were handled twice and others missed.
    for (int i = pStream->FindEventAtTick(static_cast<int>(m_nFrom), TRUE); i >= 0 && i < pStream->GetEventCount();
         ++i) {
        CEvent event;
        pStream->GetEventAbs(event, i);
        const LONGLONG nTick = RoundUTicksToTicks(event.GetTimeUTicks());
        if (nTick > m_nThru)
            break;
        if (!pSelection->IsEventSelectedInRange(pStream, i, nullptr, nullptr) ||
            (!o.everyKind.Get() && !IsNoteLyricOrAudio(event)))
            continue;
        const int nKind = event.GetKind();
        const bool bIsAudio = nKind == CEvent::Audio;
        const LONGLONG d = HasDuration(event) ? event.GetDuration() : 0;
        LONGLONG nCurrent = nTick;
        // Audio is aligned by its anchor, not by the start of the event, so distance and movement
        // are both measured from the anchor time.
        if (bIsAudio) {
            CXTime anchor(pStream->GetTimeBase(), 0);
            pStream->GetAnchorTime(anchor);
            nCurrent = anchor.GetRoundedTicks();
        }
        LONGLONG p = nCurrent;
        LONGLONG D = HasDuration(event) ? event.GetDuration() : 0;
        int V = nKind == CEvent::Note ? (event.GetVelocity() & 0x7F) : bIsAudio ? event.GetVelocity() : 0;
        // The result can be ignored: p, D and V start as the event's own values and stay so when
        // the lookup fails.
        GrooveLookup(pSeq, *m_pPattern, p, &D, &V);
        if (o.durationStrength.Get() != 0 && HasDuration(event) && d > 0 &&
            (!(m_pPattern->dwFlags & kGrooveDurations) || D == 0)) {
            // Without a usable duration in the pattern, the event's end is moved to its own groove
            // point and the length follows from both. A note at 10 lasting 470 between points at 0
            // and 480 gets 480. An end that lands on or before the new start leaves D alone.
            LONGLONG e = nTick + d;
            GrooveLookup(pSeq, *m_pPattern, e, nullptr, nullptr);
            if (p < e)
                D = ClampTicks(e - p);
        }
        // Keep skips the event altogether, including duration and velocity. Grid replaces the
        // targets by those of the regular grid. Any other mode passes through, so a far event is
        // still drawn to its groove point.
        if (std::llabs(p - nCurrent) > m_nWindow) {
            if (m_nMode == kGrooveOutsideKeep)
                continue;
            if (m_nMode == kGrooveOutsideGrid) {
                int nGrid = static_cast<int>(ClampTicks(nCurrent));
                int nNext = nGrid;
                QuantizeTickTime(pSeq, nGrid, nResolution, o.durationStrength.Get(), 50, o.sensitivity.Get(), 0, &nNext);
                p = nGrid;
                D = ClampTicks(static_cast<LONGLONG>(nNext) - p);
                if (o.durationStrength.Get() != 0 && HasDuration(event) && d > 0) {
                    int nEnd = static_cast<int>(ClampTicks(nTick + d));
                    const int nOldEnd = nEnd;
                    QuantizeTickTime(pSeq, nEnd, nResolution, o.durationStrength.Get(), 50, o.sensitivity.Get(), 0,
                                     nullptr);
                    // An end that did not move, or that fell on the new start, keeps the duration
                    // taken from the grid, which avoids a length of zero here.
                    if (nEnd != nOldEnd && nEnd != p)
                        D = ClampTicks(nEnd - p);
                }
                // Zero means no velocity target, so the velocity test further down leaves the
                // note's own value.
                V = 0;
            }
        }
        if (o.timeStrength.Get() != 0) {
            const LONGLONG nNew = ClampTicks(MoveTowardPercent(nCurrent, p, o.timeStrength.Get()));
            // The anchor belongs to the stream, so it is set there directly and the event copy is
            // not written back.
            if (bIsAudio)
                pStream->SetAnchorTime(CXTime(pStream->GetTimeBase(), static_cast<int>(nNew)));
            else
                event.SetTimeFromTickValue(static_cast<int>(nNew));
        }
        // D is 0 when there is no target length; skipping it keeps a note from shrinking toward
        // nothing.
        if (o.durationStrength.Get() != 0 && HasDuration(event) && d > 0 && D != 0)
            event.SetDuration(static_cast<int>(ClampTicks(MoveTowardPercent(d, D, o.durationStrength.Get()))));
        const int nVelocity = event.GetVelocity();
        if (o.velocityStrength.Get() != 0 && nKind == CEvent::Note && nVelocity > 0 && V != 0)
            event.SetVelocity(static_cast<int>(std::clamp<LONGLONG>(MoveTowardPercent(nVelocity, V, o.velocityStrength.Get()), 0, 127)));
        if (!bAudio && !bIsAudio) {
            pStream->SetEventAt(i, event);
            bWritten = true;
        }
    }
    // New times may have broken the stream's time order, which the early exit on m_nThru above
    // relies on.
    if (bWritten)
        pStream->SortEvents();
    return kVisitNext;
}
