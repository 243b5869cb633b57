/*
 * Turns the events of a standard MIDI file chunk into song data: events in a track's stream, tempo
 * and meter entries, markers, info texts and system-exclusive banks. CChunkState carries what one
 * event leaves for the next, such as the run time, the running status and whether the chunk is
 * still in its setup, where first values become track settings. New events can wait in a batch
 * behind the stream, so counts and lookups go through CountOf and EventAt until Flush has stored
 * them. Sounding notes are remembered in m_pending by their index, so events in front of them must
 * not be removed before they end.
 */
#include "fileio/MidiFileReading.h"

#include <algorithm>
#include <string>

#include "fileio/MidiFileWriter.h"
#include "fileio/MidiText.h"
#include "model/MeterMap.h"
#include "model/PatchMessages.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/SysxBank.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/base/MidiBytes.h"

void CSmfReader::ReadSysxEscape(CChunkState& c)
{
    // An escape (F7 outside a message sent in parts) carries bytes to be sent as they are;
    // they are kept as a data event that the writer gives back as the same escape.
    const DWORD dwLen = ReadVarLen();
    // The length comes from the file, so it is checked against the data that is left before any
    // pointer to the body is used.
    if (!Ok() || !Need(dwLen))
        return;
    const BYTE* pBytes = At(m_nPos);
    m_nPos += dwLen;
    if (dwLen == 0)
        return;
    const int nTick = RunTimeTicks(c);
    // An escape names no channel; the channel nibble of the running status picks the track
    // instead.
    CEvent* pEvent = AppendNew(TargetStream(c, c.nRunningStatus & 0x0F));
    if (!pEvent)
        return;
    pEvent->InitSysxData(CEvent::SysxData, pBytes, static_cast<int>(dwLen));
    pEvent->SetTimeFromTickValue(nTick);
    // Music has begun for this chunk: volume, pan and program messages after this point become
    // events, no longer track settings.
    c.bSetup = false;
    c.nEarliestTick = std::min(c.nEarliestTick, nTick);
}

void CSmfReader::ReadMeta(CChunkState& c)
{
    const int nType = Byte();
    const DWORD dwLen = ReadVarLen();
    if (!Ok() || !Need(dwLen))
        return;
    const BYTE* pBody = At(m_nPos);
    // The whole body is passed over before the type is looked at, so an unknown, short or ignored
    // meta event still leaves the reader at the next event.
    m_nPos += dwLen;
    const bool bConductor = c.nIndex == -1;
    const int nTick = FileTicksToTicks(c.nRunTime);
    // Built with its length, as the text in the file has no terminating zero.
    const std::string raw(reinterpret_cast<const char*>(pBody), dwLen);
    switch (nType) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x07:
        // Plain text at the very start of any chunk is taken as a remark on the song and joins its
        // notes.
        if (nType == 0x01 && c.nRunTime == 0) {
            AppendNotes(raw, false);
        } else if (bConductor && (m_nFormat != 0 || nType == 0x06 || nType == 0x07)) {
            // The one chunk of a format-0 file is the conductor and the music at once: its markers
            // are the song's, its other texts go with the music, to the track of their channel.
            CReadMarker& marker = m_markers.emplace_back();
            marker.marker.strName = TextFromFile(raw);
            marker.bCuePoint = nType == 0x07;
            marker.nTick = nTick;
        } else {
            CEvent event;
            event.InitTextEvent(CEvent::Text, TextFromFile(raw).c_str());
            event.SetTimeFromTickValue(nTick);
            Append(TargetStream(c, c.nRunningStatus & 0x0F), event);
        }
        break;
    case 0x02: {
        CString strCopyright = m_pSeq->GetInfoText(CSeq::Copyright);
        if (!strCopyright.IsEmpty())
            strCopyright += ' ';
        strCopyright += TextFromFile(raw).c_str();
        m_pSeq->SetInfoText(CSeq::Copyright, strCopyright);
        m_pSeq->SetCopyrightFlag(TRUE);
        break;
    }
    case 0x03:
        if (bConductor) {
            // The conductor's names fill the title, then the subtitle if that is still empty, and
            // any further ones go to the notes.
            if (!m_bTitleTaken) {
                m_pSeq->SetInfoText(CSeq::Title, TextFromFile(raw).c_str());
                m_bTitleTaken = true;
            } else if (m_pSeq->GetInfoText(CSeq::Subtitle).IsEmpty()) {
                m_pSeq->SetInfoText(CSeq::Subtitle, TextFromFile(raw).c_str());
            } else {
                AppendNotes(raw, false);
            }
        } else if (CTrack* pTrack = TargetTrack(c, c.nRunningStatus & 0x0F)) {
            pTrack->SetName(TextFromFile(raw).c_str());
            if (CStream* pStream = GetFirstStream(pTrack, true))
                pStream->SetName(TextFromFile(raw).c_str());
        }
        break;
    case 0x05:
        ReadLyric(c, raw, nTick);
        break;
    case 0x20:
    case 0x21:
        if (dwLen >= 1) {
            c.nPrefix = pBody[0];
            // A port event sets the track's port just at time 0 of a format-1 file, where a chunk
            // stands for one track. The prefix is kept in any case, for the banks StoreSysx makes.
            if (nType == 0x21 && c.nRunTime == 0 && m_nFormat == 1)
                if (CTrack* pTrack = TargetTrack(c, c.nRunningStatus & 0x0F))
                    pTrack->SetPort(pBody[0]);
        }
        break;
    case 0x51:
        // Tempo changes count in whichever track they are: the song has one tempo map.
        if (dwLen >= 3) {
            // Three bytes, highest first, give microseconds per quarter note: 07 A1 20 is 500000,
            // or 120 beats a minute. Zero has no tempo and is skipped below.
            const DWORD dwMicro = static_cast<DWORD>(pBody[0]) << 16 | pBody[1] << 8 | pBody[2];
            if (dwMicro == 0)
                break;
            CTempoEntry entry;
            // The file's value is limited before it enters the map, so an extreme one becomes the
            // nearest bound and is not refused.
            entry.nTempo = std::clamp(TempoFromMicroseconds(dwMicro), 800, 25000);
            entry.nTick = nTick;
            if (!m_pSeq->GetTempoMap()->AddTempo(m_pSeq, entry, nullptr))
                Fail(kWfOutOfMemory);
            ++m_nTimeMapEdits;
        }
        break;
    case 0x54:
        if (bConductor && dwLen >= 4) {
            CTempoMap* pTempo = m_pSeq->GetTempoMap();
            // The first byte holds two things: bits 5 and 6 the frame rate and the low five bits
            // the hour. For example, 0x21 is rate 1, 25 frames a second, and hour 1.
            const int nFormat = (pBody[0] >> 5) & 3;
            pTempo->SetSmpteFormat(nFormat);
            static const int kWholeRates[4] = {24, 25, 30, 30};
            // Frames since midnight at the whole-number rate: one hour at 25 frames a second gives
            // 3600 * 25 = 90000. Drop-frame time skips some frame numbers, so its count is then
            // converted to the frames that really pass.
            const int nFrames = ((pBody[0] & 0x1F) * 3600 + pBody[1] * 60 + pBody[2]) * kWholeRates[nFormat] + pBody[3];
            pTempo->SetSmpteOffset(nFormat == CTempoMap::kSmpte30Drop ? DropFrameNominalToReal(nFrames) : nFrames);
            ++m_nTimeMapEdits;
        }
        break;
    case 0x58:
        if (bConductor && dwLen >= 2) {
            CMeterMap* pMeters = m_pSeq->GetMeterMap();
            // A meter that cannot be counted (numerator 0, power above 11) is ignored.
            if (pBody[0] == 0 || pBody[1] > 11)
                break;
            // Starts from the entry in force at this tick, so the key signature survives a change
            // of meter. The map works by measure, so the change goes to the measure that contains
            // the tick. The denominator comes as a power of two: 6/8 arrives as 6 and 3.
            CMeterEntry entry = pMeters->GetEntry(pMeters->IndexAtTick(nTick));
            entry.nMeasure = pMeters->MeasureAtTick(nTick);
            entry.nNumerator = pBody[0];
            entry.nDenomPower = pBody[1];
            if (!pMeters->AddMeter(entry))
                Fail(kWfOutOfMemory);
        }
        break;
    case 0x59:
        if (bConductor && dwLen >= 1) {
            CMeterMap* pMeters = m_pSeq->GetMeterMap();
            // The counterpart of the meter case: the meter in force is copied and only the key
            // replaced.
            CMeterEntry entry = pMeters->GetEntry(pMeters->IndexAtTick(nTick));
            entry.nMeasure = pMeters->MeasureAtTick(nTick);
            // The key is a signed count of sharps or flats, so the byte 0xFD must become -3, three
            // flats, and not 253.
            entry.nKey = static_cast<signed char>(pBody[0]);
            if (!pMeters->AddMeter(entry))
                Fail(kWfOutOfMemory);
        }
        break;
    case 0x7F:
        if (dwLen == 3 && pBody[0] == 0 && pBody[1] == 0 && pBody[2] == 0x41)
            m_pSeq->SetMarkForMediaPlayer(TRUE);
        break;
    default:
        break;
    }
}

void CSmfReader::ReadLyric(CChunkState& c, std::string text, int nTick)
{
    CTrack* pTrack = nullptr;
    // In a format-0 file one chunk holds all channels, so its lyrics go to the track the options
    // name. Otherwise they stay with the chunk's own track, and the conductor's -1 becomes track
    // 0.
    if (c.nIndex == -1 && m_nFormat == 0)
        pTrack = FindOrCreateTrack(m_opt.nLyricTrack, true);
    else
        pTrack = FindOrCreateTrack(std::max(c.nIndex, 0), true);
    CStream* pStream = GetFirstStream(pTrack, true);
    if (!pStream)
        return;
    // The track is entered among the chunk's targets once, even when many lyrics go to it.
    if (std::find(c.targets.begin(), c.targets.end(), pTrack) == c.targets.end())
        c.targets.push_back(pTrack);
    if (m_opt.bHalbrekStyleLyrics)
        text = LyricFromFile(text);
    // A line break that comes as a lyric of its own is added to the lyric before it, so "lo"
    // followed by "\r" becomes "lo\r". With no earlier lyric in this chunk it is dropped.
    if (text == "\r" || text == "\n") {
        if (c.pLyricStream && c.nLyricIndex >= 0 && c.nLyricIndex < CountOf(c.pLyricStream)) {
            CEvent* pPrevious = EventAt(c.pLyricStream, c.nLyricIndex);
            pPrevious->SetText((std::string(pPrevious->GetText()) + text).c_str());
        }
        return;
    }
    CEvent event;
    event.InitTextEvent(CEvent::Lyric, TextFromFile(text).c_str());
    event.SetTimeFromTickValue(nTick);
    // The place is remembered only when the lyric was really added. CountOf includes the batch, so
    // the last index is this lyric even before it is stored.
    if (Append(pStream, event)) {
        c.pLyricStream = pStream;
        c.nLyricIndex = CountOf(pStream) - 1;
    }
}

void CSmfReader::ReadChannelMessage(CChunkState& c, int nStatus, int nData1)
{
    const int nKind = MidiKindOf(nStatus);
    const int nChannel = MidiChannelOf(nStatus);
    // Program changes and channel aftertouch have a single data byte; reading a second one would
    // swallow the start of the next event.
    const bool bTwoBytes = nKind != kMidiProgram && nKind != kMidiChannelAftertouch;
    const int nData2 = bTwoBytes ? ReadDataByte() : 0;
    if (!Ok())
        return;
    CTrack* pTrack = TargetTrack(c, nChannel);
    // The last track's stream is kept in the chunk state, so a run of messages for one track looks
    // it up once.
    if (pTrack != c.pStreamTrack || !c.pStream) {
        c.pStream = GetFirstStream(pTrack, true);
        c.pStreamTrack = pTrack;
    }
    CStream* pStream = c.pStream;
    if (!pStream)
        return;
    const int nTick = RunTimeTicks(c);
    CEvent* pEvent = nullptr;
    switch (nKind) {
    case kMidiNoteOff:
    case kMidiNoteOn: {
        // A note-on with velocity 0 ends a note, as the MIDI standard has it.
        const bool bOff = nKind == kMidiNoteOff || nData2 == 0;
        if (bOff && m_pending.Has(nChannel, nData1)) {
            bool bStored = false;
            CEvent* pNote = EventAt(pStream, m_pending.Take(nChannel, nData1), &bStored);
            // The length is the distance between the two ticks: a note from 960 that ends at 1440
            // gets 480. It is held at 0 or above.
            pNote->SetDuration(std::max(0, nTick - pNote->GetTickTime()));
            // A note still in the batch is no event of the stream yet: nothing there changed.
            if (bStored)
                pStream->MarkChanged();
            return;
        }
        // A note-off without a sounding note has nothing to end: a note made of it would
        // sound as a note-on when played or written back.
        if (bOff)
            return;
        pEvent = AppendNew(pStream);
        if (!pEvent)
            return;
        // The channel's prepared note supplies the remaining fields; key, velocity and time are
        // set over it. The true duration follows when the note-off arrives or ClosePendingNotes
        // ends the note.
        pEvent->Assign(m_newNotes[static_cast<size_t>(nChannel)]);
        pEvent->SetKey(nData1);
        pEvent->SetVelocity(nData2);
        pEvent->SetTimeFromTickValue(nTick);
        // Taken after the append, so the last index is the new note's. Its end finds it again by
        // this index.
        m_pending.Add(nChannel, nData1, CountOf(pStream) - 1);
        c.nEarliestTick = std::min(c.nEarliestTick, nTick);
        c.bSetup = false;
        return;
    }
    case kMidiKeyAftertouch:
        if ((pEvent = AppendNew(pStream)))
            pEvent->InitChannelEvent(CEvent::KeyAft, nData1, nData2);
        break;
    case kMidiChannelAftertouch:
        if ((pEvent = AppendNew(pStream)))
            pEvent->InitValueEvent(CEvent::ChanAft, nData1);
        break;
    case kMidiWheel:
        // The wheel's 14 bits come low half first: 0x00 and 0x40 give 64 << 7 = 8192, the center.
        if ((pEvent = AppendNew(pStream)))
            pEvent->InitValueEvent(CEvent::Wheel, nData1 | nData2 << 7);
        break;
    case kMidiController:
        // Controllers and programs may change an earlier event or a track setting and store none
        // of their own, so their methods set channel and time themselves and the common ending
        // below is skipped.
        ReadController(c, pTrack, pStream, nChannel, nData1, nData2, nTick);
        return;
    case kMidiProgram:
        ReadPatch(c, pTrack, pStream, nChannel, nData1, nTick);
        return;
    default:
        return;
    }
    if (pEvent) {
        // Aftertouch and wheel leave bSetup as it is, so a volume that follows them can still
        // become a track setting.
        pEvent->SetChannel(nChannel);
        pEvent->SetTimeFromTickValue(nTick);
    }
}

void CSmfReader::ReadController(CChunkState& c, CTrack* pTrack, CStream* pStream, int nChannel,
                                int nNumber, int nValue, int nTick)
{
    // The first volume and pan of a track's setup are its settings, not events.
    CTrackProps& props = pTrack->GetProps();
    const bool bSetup = c.bSetup && m_bSetupToSettings;
    if (bSetup && nNumber == 7 && !props.IsVolumeGiven()) {
        // Turns 0 to 127 into 0.0 to 1.0, so 127 is full level. A second volume in the setup finds
        // the level given and goes on as an event.
        props.SetVolume(nValue / 127.0);
        props.SetVolumeParamState(CTrackProps::kLevelFixed);
        return;
    }
    if (bSetup && nNumber == 10 && !props.IsPanGiven()) {
        pTrack->SetPanMidi(nValue);
        props.SetPanParamState(CTrackProps::kLevelFixed);
        return;
    }
    // Stream starts stay at 0 while the file is read, so stored times are song times and the
    // translator can be shown the stored previous event as it is.
    const int nCount = CountOf(pStream);
    // A copy, so the translator can alter the previous event without touching the stored one; the
    // change is written back in case 2.
    CEvent previous;
    if (nCount > 0)
        previous.Assign(*EventAt(pStream, nCount - 1));
    CEvent event;
    switch (c.rpn.TranslateController(nTick, nChannel, nNumber, nValue, nCount > 0 ? &previous : nullptr, event)) {
    // 1 means the controller became an event of its own. 2 means the previous event took it in, as
    // when several controllers together make up one setting. Any other result stores nothing.
    case 1:
        Append(pStream, event);
        break;
    case 2:
        // If the batch still holds the last event, it can be overwritten in place. One the stream
        // already owns is exchanged through ReplaceEvent.
        if (nCount > pStream->GetEventCount())
            EventAt(pStream, nCount - 1)->Assign(previous);
        else if (!pStream->ReplaceEvent(nCount - 1, previous))
            Fail(kWfOutOfMemory);
        break;
    default:
        break;
    }
}

void CSmfReader::ReadPatch(CChunkState& c, CTrack* pTrack, CStream* pStream, int nChannel, int nPatch,
                           int nTick)
{
    CEvent patch;
    // Starts without a bank; InsertPatchWithBankSelect looks for one in the bank-select messages
    // that came before.
    patch.InitChannelEvent(CEvent::Patch, kPatchNoBank, nPatch);
    patch.SetChannel(nChannel);
    patch.SetTimeFromTickValue(nTick);
    // Removing absorbed messages would move the indexes of waiting notes.
    const BOOL bRemove = m_pending.GetCount() == 0;
    // The insertion works on the stream's own events and at their end, so the batch has to be
    // stored first; otherwise the patch would land in front of waiting events and miss their bank
    // selects.
    if (!Flush())
        return;
    if (!InsertPatchWithBankSelect(patch, pStream, pStream->GetEventCount(), bRemove)) {
        Fail(kWfOutOfMemory);
        return;
    }
    CTrackProps& props = pTrack->GetProps();
    // The chunk's first program in the setup becomes the track's instrument. After that the patch
    // is no longer -1, and further programs stay events.
    if (!c.bSetup || !m_bSetupToSettings || props.GetPatch() != -1)
        return;
    const int nLast = pStream->GetEventCount() - 1;
    const CEvent* pNew = pStream->GetChild(nLast);
    const int nBank = pNew->GetBank();
    props.SetInstrument(pNew->GetBankSelMethod());
    props.SetBank(nBank == kPatchNoBank ? -1 : nBank);
    props.SetPatch(pNew->GetPatch());
    // The settings now carry the patch, so its event is taken out again. While notes wait for
    // their ends it stays in the stream.
    if (bRemove)
        pStream->RemoveEvents(nLast, 1);
}

void CSmfReader::StoreSysx(CChunkState& c)
{
    if (!c.bSysxPending)
        return;
    // Cleared before the work, so a repeated call cannot store the same message twice.
    c.bSysxPending = false;
    // A message that no continuation packet ended is ended here: sent without its F7, it would
    // keep a receiver waiting and run into whatever is sent next.
    if (c.bSysxOpen) {
        c.sysx.push_back(0xF7);
        c.bSysxOpen = false;
    }
    // The time at which the message began, not the current run time, which later packets may have
    // moved on.
    const int nTick = FileTicksToTicks(c.nSysxStart);
    const bool bAtZeroInSetup = c.nSysxStart == 0 && c.bSetup;
    // Long data, several messages taken together, or the options call for a bank. With none of
    // these, 254 bytes become a plain data event and 255 a bank.
    const bool bBank = c.sysx.size() >= 255 || c.bSysxSeveral || m_opt.bAlwaysUseSysxBanks ||
                       (bAtZeroInSetup && m_opt.bUseSysxBanksInSetup);
    const int nChannel = c.nRunningStatus & 0x0F;
    // More messages than banks can number stay as plain data events.
    if (bBank && m_nNextBank <= kMaxSysxBank) {
        CSysxBank* pBank = CSysxBank::Create(m_pSeq, m_pSeq->GetSysxBanks(), m_nNextBank);
        if (!pBank || !pBank->AppendData(c.sysx.data(), static_cast<DWORD>(c.sysx.size()))) {
            Fail(kWfOutOfMemory);
            return;
        }
        ++m_nNextBank;
        // A recognized reset message marks the chunk as General MIDI, which widens what counts as
        // setup in the test below.
        if (m_opt.bGeneralMidiSmfs && RecognizeResetSysx(*pBank, FALSE) >= 0)
            c.bGeneralMidi = true;
        // 0xFF stands for no prefix; the bank then keeps the port it was created with.
        if (c.nPrefix != 0xFF)
            pBank->SetPort(c.nPrefix);
        // A bank at time 0 of the setup is sent automatically with the song and needs no event.
        // Later in the setup that holds just for a General MIDI chunk, and after the setup the
        // bank gets an event at its own time. Automatic sending leaves bSetup on, so the
        // controllers that follow can still become settings.
        if (!c.bSetup || (c.nSysxStart != 0 && !c.bGeneralMidi)) {
            CEvent event;
            event.InitValueEvent(CEvent::SysxBank, pBank->GetNumber());
            event.SetTimeFromTickValue(nTick);
            Append(TargetStream(c, nChannel), event);
            c.bSetup = false;
            c.nEarliestTick = std::min(c.nEarliestTick, nTick);
        } else {
            pBank->SetAutoSend(TRUE);
        }
        return;
    }
    CEvent event;
    event.InitSysxData(CEvent::SysxData, c.sysx.data(), static_cast<int>(c.sysx.size()));
    event.SetTimeFromTickValue(nTick);
    Append(TargetStream(c, nChannel), event);
    c.bSetup = false;
    c.nEarliestTick = std::min(c.nEarliestTick, nTick);
}

void CSmfReader::ClosePendingNotes(CStream* pStream, int nChannel, int nTick)
{
    // A track's end looks at every channel: the keys are read only while a note of the
    // channel still waits, and a stream whose notes all ended has nothing to mark.
    if (m_pending.GetCount(nChannel) == 0)
        return;
    for (int nKey = 0; nKey < 128 && m_pending.GetCount(nChannel) > 0; ++nKey) {
        // A key can have several notes waiting when it was struck again before its note-off, so
        // they are taken until none is left.
        while (m_pending.Has(nChannel, nKey)) {
            // The index is used on the stream directly, not through EventAt, so the batch must
            // have been flushed before this is called.
            CEvent* pNote = pStream->GetChild(m_pending.Take(nChannel, nKey));
            // Notes the file never ended last until nTick, and one that starts later than that
            // gets length 0.
            pNote->SetDuration(std::max(0, nTick - pNote->GetTickTime()));
        }
    }
    pStream->MarkChanged();
}
