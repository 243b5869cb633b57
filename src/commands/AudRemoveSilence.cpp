/*
 * Turns the gate's transition points into edits of the selected audio events. Prepare looks for
 * clip automation that splitting would lose, and DoIt copies the options into members that the
 * later walks read. DoIt then walks the clips, the events and the clips again, with m_bSecondPass
 * telling the clip visitor which pass it is in. The event visitor gets points from FindTransitions
 * and hands them to Silence or Split. Clips to be deleted are collected in m_emptied and
 * m_automation and deleted after the walks, so no walk loses a clip under it.
 */
#include "commands/AudRemoveSilence.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioEngineErrors.h"
#include "audio/AudioProgress.h"
#include "commands/CommandOptions.h"
#include "commands/MessageBoxes.h"
#include "commands/ProcessingValues.h"
#include "commands/Quantize.h"
#include "commands/SharedHelpers.h"
#include "commands/resources.h"
#include "editing/ScriptLink.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "foundation/WArray.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/MessageBox.h"

namespace {

// {93CDCBC2-FBF9-11CF-953F-00AA00A76449}
constexpr GUID kRemoveSilencePresets = {0x93CDCBC2, 0xFBF9, 0x11CF, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};

bool IsLoopClip(const CStream* pStream)
{
    return pStream->IsLoopEnabled() || pStream->IsLoopStretched();
}

// The clip automation sharing pStream's clip.
std::vector<CStream*> ClipAutomationOf(CStream* pStream)
{
    // The linked streams can include pStream itself and clips of other kinds, so the loop keeps
    // just the shape clips that are not pStream.
    std::vector<CStream*> automation;
    CWArray<CStream*> linked;
    pStream->GetTrack()->GetLinkedStreams(pStream, linked);
    for (int i = 0; i < linked.GetCount(); ++i)
        if (linked.GetAt(i) != pStream && linked.GetAt(i)->IsKind(CStream::kClassShape))
            automation.push_back(linked.GetAt(i));
    return automation;
}

}   // namespace

CRemoveSilenceOptions& CCmdAudRemSilence::GetOptions()
{
    static CRemoveSilenceOptions s_options;
    return s_options;
}

void CCmdAudRemSilence::LoadStockGate(CRemoveSilenceOptions& options)
{
    const AudGateParams& stock = *AudGetStockGate(0);
    options.openLevel.Set(stock.nOpenDb);
    options.closeLevel.Set(stock.nCloseDb);
    options.attackMs.Set(stock.nAttackMs);
    options.holdMs.Set(stock.nHoldMs);
    options.releaseMs.Set(stock.nReleaseMs);
    options.lookAheadMs.Set(stock.nLookAheadMs);
}

GUID CCmdAudRemSilence::GetPresetCategory()
{
    return kRemoveSilencePresets;
}

BOOL CCmdAudRemSilence::RunWithOptions(CSelection* pSelection)
{
    // The flag is static, so later dialogs open with the values last used instead of the stock
    // gate.
    static bool s_bStockLoaded = false;
    if (!s_bStockLoaded) {
        LoadStockGate(GetOptions());
        s_bStockLoaded = true;
    }
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    return Execute(pSelection) ? TRUE : ReportAudioEngineError();
}

CZelValue CCmdAudRemSilence::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CRemoveSilenceOptions& o = GetOptions();
    // The order of this list is the order of the script's arguments; moving an entry changes what
    // existing scripts mean.
    ReadZelArguments(nWords, ppWords, pScope,
                     {&o.openLevel, &o.closeLevel, &o.attackMs, &o.holdMs, &o.releaseMs, &o.lookAheadMs, &o.splitClips});
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdAudRemSilence::ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    constexpr int kLegacyBytes = 140;
    if (!pBytes || nLength < kLegacyBytes)
        return FALSE;
    // A positive value is converted, for example 50 gives 20 x log10(0.5) = -6.02, stored as -6,
    // and 100 gives 0. Zero and negative values are taken as levels already and pass unchanged,
    // which also keeps log10 away from arguments it has no result for.
    const auto level = [](int nValue) {
        return nValue > 0 ? static_cast<int>(20.0 * std::log10(nValue / 100.0)) : nValue;
    };
    // The conversion goes through the shared options, so converting a preset also replaces the
    // values the next run starts with.
    CRemoveSilenceOptions& o = GetOptions();
    o.openLevel.Set(level(LegacyPresetValue(pBytes, 0)));
    o.closeLevel.Set(level(LegacyPresetValue(pBytes, 1)));
    o.attackMs.Set(LegacyPresetValue(pBytes, 2));
    o.holdMs.Set(LegacyPresetValue(pBytes, 3));
    o.releaseMs.Set(LegacyPresetValue(pBytes, 4));
    o.lookAheadMs.Set(LegacyPresetValue(pBytes, 5));
    o.splitClips.Set(LegacyPresetValue(pBytes, 6));
    return WritePresetOptions(pStream, {&o.openLevel, &o.closeLevel, &o.attackMs, &o.holdMs, &o.releaseMs,
                                        &o.lookAheadMs, &o.splitClips});
}

BOOL CCmdAudRemSilence::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    CCmdAudBase::Prepare(pSelection, pUndoData);
    // Cleared on every run, since the command may have found automation in an earlier one. Without
    // splitting the clips stay and so does their automation, so there is nothing to register.
    m_bClipAutomation = false;
    if (!GetOptions().splitClips.Get())
        return TRUE;
    // Registers the clip automation of each selected audio clip with the undo data.
    struct CAutomationFinder final : IForEachStream
    {
        int Visit(CSelection*, CStream* pStream) override
        {
            if (!pStream->IsKind(CStream::kClassAudio))
                return kVisitNext;
            for (CStream* pAutomation : ClipAutomationOf(pStream)) {
                bFound = true;
                CStream* pDuplicate = nullptr;
                // Without undo data the walk still sets bFound, which DoIt needs for its question.
                // A duplicate that fails stops the walk, and Prepare returns the walk's result.
                if (pUndoData && !pUndoData->DuplicateLinkedStreams(pAutomation, &pDuplicate))
                    return kVisitStop;
            }
            return kVisitNext;
        }
        CDuperSwapper* pUndoData = nullptr;
        bool bFound = false;
    } finder;
    finder.pUndoData = pUndoData;
    const BOOL bRegistered = pSelection->ForEachStream(&finder, TRUE, 0);
    m_bClipAutomation = finder.bFound;
    return bRegistered;
}

BOOL CCmdAudRemSilence::DoIt(CSelection* pWorking)
{
    const CRemoveSilenceOptions& o = GetOptions();
    m_gate = {LevelFromOldPercent(o.openLevel.Get()), LevelFromOldPercent(o.closeLevel.Get()), o.attackMs.Get(),
              o.holdMs.Get(), o.releaseMs.Get(), o.lookAheadMs.Get()};
    m_bSplit = o.splitClips.Get();
    m_emptied.clear();
    // Asked before the first walk, so answering no leaves the clips as they were.
    if (m_bSplit && m_bClipAutomation
        && MessageBoxYesNo(LoadResString(nullptr, IDS_REMOVE_SILENCE_AUTOMATION), MB_ICONQUESTION) != IDYES)
        return FALSE;
    CNestedAudProgressScope progress(pWorking, TRUE);
    m_automation.clear();
    m_bSecondPass = false;
    // The clip walk has to finish before the event walk starts: it detaches the clips from foreign
    // sharers before their audio is edited, and collects the automation while the old clips still
    // exist.
    BOOL bDone = pWorking->ForEachStream(this, FALSE, 2) && pWorking->ForEachEvent(this, FALSE, FALSE, 0);
    if (bDone) {
        // Sorting waits for a walk of its own, because reordering events during the event walk
        // would change the indexes it relies on.
        m_bSecondPass = true;
        bDone = pWorking->ForEachStream(this, FALSE, 0);
    }
    if (!bDone)
        return FALSE;
    // The selection no longer walks a clip that lost all its events: they go here.
    for (CStream* pStream : m_emptied)
        if (pStream->GetEventCount() == 0)
            DeleteStreamForUndo(this, pStream);
    if (m_bSplit && m_bClipAutomation)
        for (CStream* pAutomation : m_automation)
            DeleteStreamForUndo(this, pAutomation);
    return TRUE;
}

int CCmdAudRemSilence::Visit(CSelection*, CStream* pStream)
{
    if (!pStream->IsKind(CStream::kClassAudio))
        return kVisitNext;
    if (!m_bSecondPass) {
        if (!pStream->DetachForeignSharers())
            return kVisitStop;
        // Several selected clips can lead to the same automation clip. The search keeps one entry
        // for each, so DoIt does not delete a clip twice.
        if (m_bSplit)
            for (CStream* pAutomation : ClipAutomationOf(pStream))
                if (std::find(m_automation.begin(), m_automation.end(), pAutomation) == m_automation.end())
                    m_automation.push_back(pAutomation);
        return kVisitNext;
    }
    pStream->SortEvents();
    return kVisitNext;
}

BOOL CCmdAudRemSilence::FindTransitions(CAudEvent* pEvent, LONGLONG nStart, LONGLONG nFrom, LONGLONG nThru,
                                        std::vector<LONGLONG>& points)
{
    // A new gate for each event, so neither its state nor its points carry over from the event
    // before.
    CAudFxGate gate(m_nSampleRate, m_gate);
    if (!gate.Apply(pEvent, nStart, nFrom, nThru))
        return FALSE;
    points = gate.GetTransitionPoints();
    return TRUE;
}

int CCmdAudRemSilence::Visit(CSelection*, CStream* pStream, int nIndex)
{
    LONG nStartSample = 0;
    const CEvent* pEvent = pStream->GetEventTickSpan(nIndex, &nStartSample, nullptr);
    if (IsLoopClip(pStream) || pEvent->GetKind() != CEvent::Audio)
        return kVisitNext;
    CAudEvent* pAudio = pEvent->GetAudEvent();
    const LONGLONG nStart = nStartSample;
    // The part handled is the overlap of event and range. An event at 1000 to 5000 with a range of
    // 2000 to 4000 is gated over 2000 to 4000; one that merely touches the range has an empty
    // overlap and is skipped.
    const LONGLONG nEnd = nStart + pAudio->GetDuration();
    const LONGLONG nRangeStart = std::max<LONGLONG>(nStart, m_nFromSample);
    const LONGLONG nRangeEnd = std::min<LONGLONG>(nEnd, m_nThruSample);
    if (nRangeStart >= nRangeEnd)
        return kVisitNext;
    // The gate listens through the whole range, the last frames included: the gate's
    // look-ahead sees our silence after them.
    std::vector<LONGLONG> points;
    if (!FindTransitions(pAudio, nStart, nRangeStart, nRangeEnd, points))
        return kVisitStop;
    // No transitions means nothing to silence or cut, so the event stays in its clip even when
    // splitting.
    if (points.empty())
        return kVisitNext;
    if (!m_bSplit)
        return Silence(pAudio, nStart, nRangeEnd, points) ? kVisitNext : kVisitStop;
    // The event's sound now lives in the new clips; a clip left without events goes.
    if (!Split(pStream, nIndex, nStart, nEnd, nRangeStart, nRangeEnd, points) || !pStream->RemoveEvents(nIndex, 1))
        return kVisitStop;
    // Being listed does not condemn a clip: it may still hold events that were not split, so DoIt
    // deletes just those whose event count is zero.
    m_emptied.insert(pStream);
    return kVisitRemoved;
}

BOOL CCmdAudRemSilence::Silence(CAudEvent* pAudio, LONGLONG nStart, LONGLONG nRangeEnd,
                                const std::vector<LONGLONG>& points)
{
    const int nChannels = pAudio->GetInterleave();
    // Points come in pairs, a close and the next opening, counted from the event's start after
    // subtracting nStart. With nStart 1000, points 1500, 2000 and 4000 and a range end of 5000,
    // samples 500 to 1000 and 3000 to 4000 become silent.
    for (std::size_t k = 0; k < points.size(); k += 2) {
        // A gate still closed at the range's end is silent up to it.
        const LONGLONG nClose = std::max<LONGLONG>(0, points[k] - nStart);
        const LONGLONG nOpen = std::max<LONGLONG>(0, (k + 1 < points.size() ? points[k + 1] : nRangeEnd) - nStart);
        if (nOpen <= nClose)
            continue;
        // The silence put in is as long as the audio taken out, so the event keeps its length and
        // the offsets of later pairs stay right.
        if (!pAudio->Delete(nClose, nOpen - nClose) || !pAudio->InsertSilence(nClose, nOpen - nClose, nChannels, m_nSampleRate))
            return FALSE;
    }
    return TRUE;
}

BOOL CCmdAudRemSilence::AddClip(CStream* pStream, int nIndex, const CAudEvent* pAudio, LONGLONG nFrom, LONGLONG nTo,
                                LONGLONG nAt)
{
    CEvent piece;
    pStream->GetEventAbs(piece, nIndex);
    CAudEvent* pPiece = piece.GetAudEvent();
    pPiece->copyData(pAudio);
    // The tail goes first, while nTo still counts from the original start; cutting the head first
    // would shift it. With 1000 samples, nFrom 200 and nTo 500, the last 500 go, then the first
    // 200, and 300 remain.
    if (!pPiece->Delete(nTo, pPiece->GetDuration() - nTo) || !pPiece->Delete(0, nFrom))
        return FALSE;
    piece.SetTimeTicks(pStream->GetSeq()->GetTimeBase(), std::max<LONGLONG>(0, nAt));
    CStream* pClip = CStream::Create(pStream->GetTrack(), 1, TRUE);
    if (!pClip)
        return FALSE;
    // Recorded before the event goes in, so the base command knows of the new clip even if the
    // insertion fails.
    AddCreatedStream(pClip);
    return pClip->InsertEventAt(0, piece);
}

BOOL CCmdAudRemSilence::Split(CStream* pStream, int nIndex, LONGLONG nStart, LONGLONG nEnd, LONGLONG nRangeStart,
                              LONGLONG nRangeEnd, const std::vector<LONGLONG>& points)
{
    // The source event stays whole throughout, since AddClip trims a copy; the caller removes it
    // once all the pieces exist.
    const CAudEvent* pAudio = pStream->GetChild(nIndex)->GetAudEvent();
    if (nStart < nRangeStart && !AddClip(pStream, nIndex, pAudio, 0, nRangeStart - nStart, nStart))
        return FALSE;
    // Stretches of sound: from each opening (the range's start first) to the next close. Many
    // clips take a while, so their count shows.
    const bool bShowProgress = points.size() > 100;
    const auto closeProgress = [&] {
        if (bShowProgress)
            ReportAudioPercentDone(0, 0, "", FALSE);
    };
    LONGLONG t = nRangeStart;
    // The bound includes points.size() so that an even count gets a last pass for the sound after
    // the final opening. With a range of 1200 to 5000, points 1500 and 2000 give clips 1200 to
    // 1500 and 2000 to 5000. With a third point at 4000 the second clip ends there, and the break
    // below leaves out the quiet rest.
    for (std::size_t k = 0; k <= points.size(); k += 2) {
        if (bShowProgress)
            ReportAudioPercentDone(static_cast<long long>(k), static_cast<long long>(points.size()), "Splitting clips",
                                   FALSE);
        const LONGLONG nUntil = k < points.size() ? points[k] : nRangeEnd;
        // An empty stretch, as when the gate closes right at the range's start, makes no clip.
        if (t < nUntil && !AddClip(pStream, nIndex, pAudio, std::max<LONGLONG>(0, t - nStart), nUntil - nStart, std::max(t, nStart))) {
            closeProgress();
            return FALSE;
        }
        if (k + 1 >= points.size())
            break;
        t = points[k + 1];
    }
    closeProgress();
    if (nRangeEnd < nEnd && !AddClip(pStream, nIndex, pAudio, nRangeEnd - nStart, nEnd - nStart, nRangeEnd))
        return FALSE;
    return TRUE;
}
