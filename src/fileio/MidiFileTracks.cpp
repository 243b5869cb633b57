/*
 * Finishes what a track chunk left in its streams and turns it into playable tracks. Ending a
 * chunk closes the waiting notes, sets mute and channel, and in format 0 folds the leading patch
 * and bank messages into the track's settings. Placing a stream then moves its start to its first
 * event and makes the event times relative to it. A stream may be placed once only, so streams
 * placed early are recorded and the final pass over all the song's tracks skips them, or just
 * refreshes their clip range.
 */
#include "fileio/MidiFileReading.h"

#include <algorithm>
#include <string>

#include "fileio/MidiText.h"
#include "model/PatchMessages.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/CodePage.h"

// Deletes the stream when it is empty, so a caller must not use pStream afterwards unless it knew
// beforehand that there were events.
void CSmfReader::ApplyMuteRule(CTrack* pTrack, CStream* pStream)
{
    if (pStream->GetEventCount() > 0) {
        pTrack->SetMute(FALSE);
        return;
    }
    pTrack->SetMute(TRUE);
    DeleteStream(pStream);
}

void CSmfReader::EndTrack(CChunkState& c)
{
    // The batch has to be in the stream first, as the event counts and indexes used below see
    // stored events only.
    if (!Flush())
        return;
    const int nTick = FileTicksToTicks(c.nRunTime);
    if (m_nFormat != 0) {
        // The conductor chunk has index -1 and so shares track 0 with the chunk of index 0.
        CTrack* pTrack = FindOrCreateTrack(std::max(c.nIndex, 0), false);
        CStream* pStream = GetFirstStream(pTrack, false);
        if (!pStream)
            return;
        // A chunk outside format 0 keeps all its channels in one stream, so the notes still
        // waiting on any of the 16 are closed there, at the chunk's end time.
        for (int nChannel = 0; nChannel < 16; ++nChannel)
            ClosePendingNotes(pStream, nChannel, nTick);
        ApplyMuteRule(pTrack, pStream);
        // Only 0 to 15 names a single channel; 16 (none) and 17 (several) leave the track's
        // channel as it was.
        if (c.nChannels < kChannelsNone) {
            CTrackProps& props = pTrack->GetProps();
            const int nMethod = props.GetBankSelMethod();
            props.SetChannel(c.nChannels);
            // The channel brings the port's method; a patch read from the file keeps its own.
            if (props.GetPatch() != -1)
                props.SetInstrument(nMethod);
        }
        return;
    }
    for (int nChannel = 0; nChannel < 16; ++nChannel) {
        CTrack* pTrack = FindOrCreateTrack(nChannel, false);
        CStream* pStream = GetFirstStream(pTrack, false);
        if (!pStream)
            continue;
        ClosePendingNotes(pStream, nChannel, nTick);
        // Asked before the mute rule, which deletes an empty stream and leaves pStream dangling.
        const bool bEmpty = pStream->GetEventCount() == 0;
        ApplyMuteRule(pTrack, pStream);
        const int nMethod = pTrack->GetProps().GetBankSelMethod();
        pTrack->GetProps().SetChannel(nChannel);
        if (pTrack->GetProps().GetPatch() != -1)
            pTrack->GetProps().SetInstrument(nMethod);
        if (bEmpty)
            continue;
        // Folding comes after the channel is set, because setting the channel would replace the
        // bank select method that folding stores.
        FoldLeadingPatch(pTrack, pStream);
        // Folding may have taken the last event. The stream goes, but the track stays unmuted.
        if (pStream->GetEventCount() == 0)
            DeleteStream(pStream);
    }
}

// Looks only at the unbroken run of patch and bank events at the head of the stream, taking at
// most one of each sort: a patch of 100 or more, a patch below 100, controller 0 and controller
// 32. The first repeat or other event ends the run. Every index found stays valid until the
// removals at the end.
void CSmfReader::FoldLeadingPatch(CTrack* pTrack, CStream* pStream)
{
    int nBankPatch = -1, nPatch = -1, nMsb = -1, nLsb = -1;
    const int nCount = pStream->GetEventCount();
    for (int i = 0; i < nCount; ++i) {
        const CEvent* pEvent = pStream->GetChild(i);
        if (pEvent->GetKind() == CEvent::Patch && pEvent->GetPatch() != kPatchNoProgram) {
            int& slot = pEvent->GetPatch() >= 100 ? nBankPatch : nPatch;
            if (slot >= 0)
                break;
            slot = i;
        } else if (pEvent->GetKind() == CEvent::Control && pEvent->GetControlNum() == 0 && nMsb < 0) {
            nMsb = i;
        } else if (pEvent->GetKind() == CEvent::Control && pEvent->GetControlNum() == 32 && nLsb < 0) {
            nLsb = i;
        } else {
            break;
        }
    }
    CTrackProps& props = pTrack->GetProps();
    std::vector<int> removed;
    if (nPatch >= 0) {
        const CEvent* pPatch = pStream->GetChild(nPatch);
        props.SetPatch(pPatch->GetPatch());
        // A bank the patch event already took from its messages stays with it.
        if (pPatch->GetBank() != kPatchNoBank && nBankPatch < 0 && nMsb < 0) {
            props.SetInstrument(pPatch->GetBankSelMethod());
            props.SetBank(pPatch->GetBank());
        }
        removed.push_back(nPatch);
        // With two patches the one of 100 or more is the bank: 105 and 12 give patch 12, bank 5,
        // method 3. Without a patch below 100, 105 is itself the patch.
        if (nBankPatch >= 0) {
            props.SetInstrument(3);
            props.SetBank(pStream->GetChild(nBankPatch)->GetPatch() - 100);
            removed.push_back(nBankPatch);
        }
    } else if (nBankPatch >= 0) {
        props.SetPatch(pStream->GetChild(nBankPatch)->GetPatch());
        removed.push_back(nBankPatch);
    }
    // These come last and so override a bank set above. Controller 0 with value 1 and controller
    // 32 with value 2 give bank 1 * 128 + 2 = 130. Controller 32 alone sets nothing and stays in
    // the stream.
    if (nMsb >= 0 && nLsb >= 0) {
        props.SetInstrument(0);
        props.SetBank(pStream->GetChild(nMsb)->GetControlValue() * 128 + pStream->GetChild(nLsb)->GetControlValue());
        removed.push_back(nMsb);
        removed.push_back(nLsb);
    } else if (nMsb >= 0) {
        props.SetInstrument(1);
        props.SetBank(pStream->GetChild(nMsb)->GetControlValue());
        removed.push_back(nMsb);
    }
    // Highest index first, so that a removal does not shift the events still to be removed.
    std::sort(removed.rbegin(), removed.rend());
    for (int nIndex : removed)
        pStream->RemoveEvents(nIndex, 1);
}

// The text is expected in the OEM code page and is stored as UTF-8. With bOnlyWithoutBreak, a line
// break is put in only when the notes do not already end in one.
void CSmfReader::AppendNotes(const std::string& text, bool bOnlyWithoutBreak)
{
    CString strNotes = m_pSeq->GetInfoText(CSeq::Notes);
    if (!strNotes.IsEmpty()) {
        const char chLast = strNotes[strNotes.GetLength() - 1];
        if (!bOnlyWithoutBreak || (chLast != '\r' && chLast != '\n'))
            strNotes += "\r\n";
    }
    strNotes += OemToUtf8(NormalizeLineBreaks(text)).c_str();
    m_pSeq->SetInfoText(CSeq::Notes, strNotes);
}

// Must run before the streams are placed: placing gives every stream's first event time 0, which
// would make late texts look like leading ones.
void CSmfReader::MoveLeadingTexts(CChunkState& c)
{
    // Sorted by track number, so the notes get the texts in track order rather than in the order
    // the tracks first received events.
    std::vector<CTrack*> tracks = c.targets;
    std::sort(tracks.begin(), tracks.end(),
              [](CTrack* a, CTrack* b) { return a->GetNumber() < b->GetNumber(); });
    for (CTrack* pTrack : tracks) {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            for (int i = 0; i < pStream->GetEventCount();) {
                const CEvent* pEvent = pStream->GetChild(i);
                const int nTick = pEvent->GetTickTime();
                // Only events at tick 0 qualify, and none do when nEarliestTick is 0. A lyric also
                // needs nEarliestTick to lie more than a quarter note (960 ticks) in.
                if (nTick != 0 || nTick >= c.nEarliestTick)
                    break;
                const bool bText = pEvent->GetKind() == CEvent::Text ||
                                   (pEvent->GetKind() == CEvent::Lyric && 960 < c.nEarliestTick);
                if (!bText) {
                    ++i;
                    continue;
                }
                // AppendNotes converts from OEM, so the event's UTF-8 goes back to OEM first.
                // Removal brings the next event to index i, which is why i does not advance here.
                AppendNotes(Utf8ToOem(pEvent->GetText()), true);
                pStream->RemoveEvents(i, 1);
            }
        }
    }
}

void CSmfReader::PlaceStream(CStream* pStream, bool bMade)
{
    // Releases the storage held for the appends (and would restore time order, had the file
    // order broken it).
    pStream->EndBulkAppend();
    const int nCount = pStream->GetEventCount();
    if (nCount == 0)
        return;
    // The stream starts at its first event. The reader stores only plain events (no audio, no
    // envelope nodes), whose times are plain utick fields: they move in one pass over the
    // stream's records, which lie side by side.
    CEvent* pEvents = pStream->GetChild(0);
    // Taken before the loop, which rewrites this event's time to 0.
    const LONGLONG nFirst = pEvents[0].GetTimeUTicks();
    LONGLONG nEnd = 0;
    for (int i = 0; i < nCount; ++i) {
        CEvent& event = pEvents[i];
        const LONGLONG nTime = event.GetTimeUTicks() - nFirst;
        if (nFirst != 0)
            event.SetTimeUTicks(nTime);
        LONGLONG nEventEnd = nTime;
        if (event.GetKind() == CEvent::Note)
            nEventEnd += CXTime::TicksToUTicks(event.GetDuration());
        // The longest reach need not belong to the last event, as an earlier note may sound beyond
        // it.
        nEnd = std::max(nEnd, nEventEnd);
    }
    ITimeConvert* pBase = pStream->GetTimeBase();
    CXTime start(pBase, 0);
    start.SetUTicks(nFirst);
    CXTime length(pBase, 0);
    // One more than the last end, since a clip's end is exclusive: events without length at uticks
    // 100 and 500 become 0 and 400, with start 100 and length 401.
    length.SetUTicks(nEnd + 1);
    // A stream made here has offset 0 already, and its new length (never 0) brings the clip's
    // range up to date: setting the offset again would change nothing.
    if (bMade) {
        pStream->SetStartAndLength(start, length);
    } else {
        pStream->SetStart(start);
        pStream->SetOffset(CXTime(pBase, 0));
        pStream->SetLength(length);
    }
    pStream->MarkChanged();
}

void CSmfReader::PlaceFinishedTrack(int nTrack)
{
    // Nothing is created here: a track whose stream the mute rule deleted is passed over.
    CStream* pStream = GetFirstStream(FindOrCreateTrack(nTrack, false), false);
    // The chunk's stream is among the latest made; one found in the song is left to
    // TidyStreams.
    if (!pStream || std::find(m_madeStreams.rbegin(), m_madeStreams.rend(), pStream) == m_madeStreams.rend())
        return;
    if (!Flush())
        return;
    if (pStream == m_pBatchStream)
        m_pBatchStream = nullptr;
    if (pStream == m_pReserved)
        m_pReserved = nullptr;
    PlaceStream(pStream, true);
    // The count lets TidyStreams see whether the time map changed after this moment.
    m_placedStreams.push_back({pStream, m_nTimeMapEdits});
}

void CSmfReader::TidyStreams()
{
    // A chunk that failed part way leaves what it read.
    Flush();
    m_pBatchStream = nullptr;
    m_pReserved = nullptr;
    // Sorted to be looked up; a stream made below, for a track that lost its own, stays empty.
    std::vector<const CStream*> made = m_madeStreams;
    std::sort(made.begin(), made.end());
    std::vector<CPlacedStream> placed = m_placedStreams;
    std::sort(placed.begin(), placed.end(),
              [](const CPlacedStream& a, const CPlacedStream& b) { return a.pStream < b.pStream; });
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CTrack* pTrack = tracks.GetAt(t);
        // Creates a stream where a track has none; being empty, it is left unchanged by
        // PlaceStream.
        CStream* pStream = GetFirstStream(pTrack, true);
        if (!pStream)
            return;
        // Placing a stream again would find its first event at 0 and move its start back to 0, so
        // those already placed must be recognised.
        const auto found = std::lower_bound(
            placed.begin(), placed.end(), pStream,
            [](const CPlacedStream& entry, const CStream* pWanted) { return entry.pStream < pWanted; });
        if (found == placed.end() || found->pStream != pStream) {
            PlaceStream(pStream, std::binary_search(made.begin(), made.end(), pStream));
        } else if (found->nTimeMapEdits != m_nTimeMapEdits) {
            pStream->RefreshClipRange();
        }
    }
}
