/*
 * Renders a song offline through a changed copy of it. RunMixdown saves the transport state,
 * PrepareMixCopy clones the song and strips from the clone what the options leave out,
 * EnableOutputs names the files to render into, and after the render Execute leads to DoIt, which
 * turns the results into clips or exported files. Parameters and render flags changed on the way
 * are recorded first, since they outlive the copy. EndMix undoes all of this and is called on the
 * failure exits of RunMixdown, at the end of both DoIt methods and from the destructor.
 */
#include "commands/AudMixdown.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "audio/AudioEngineErrors.h"
#include "audio/EncodedAudioExport.h"
#include "audio/resources.h"
#include "commands/CommandOptions.h"
#include "commands/resources.h"
#include "editing/Selection.h"
#include "engine/EngineThreads.h"
#include "engine/MixdownSynthPump.h"
#include "engine/Transport.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/MessageBox.h"
#include "platform/base/TaskMem.h"
#include "platform/audioengine/VideoDecoder.h"

namespace {

// EnableOutputs appends this to the names of temporary files and CCmdAudBounceToFile::DoIt cuts it
// off again by its length, so both must use the same constant.
constexpr const char* kTempWaveSuffix = ".TMP.WAV";
// The volume of a track a bounce makes, and a track's or bus's default level.
constexpr double kBounceVolume = 101.0 / 127.0;
// The centre on the MIDI scale of 0..127; the engine's own pan and the pan parameters use 0.5 for
// it.
constexpr int kCentrePan = 64;
// The engine statuses ReportAudioEngineError explains.
constexpr int kFirstReportedStatus = 7;
constexpr int kLastReportedStatus = 18;

void WarnMixdown(const CString& strText)
{
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, 0);
}

// Statuses 7 to 18 get the engine's own explanation; anything else, including a preparation that
// failed without setting a status, gets the general file message.
void ReportPrepareFailure()
{
    const int nStatus = AudGetLastError();
    if (nStatus >= kFirstReportedStatus && nStatus <= kLastReportedStatus) {
        ReportAudioEngineError();
        AudClearLastError();
    } else {
        WarnMixdown(LoadResString(nullptr, IDS_MIXDOWN_FILE_ERROR));
    }
}

// The message has two lines: that the mixdown was aborted, then the reason. A full disk, known
// from the error detail, takes precedence over the text for nResult.
void ReportRenderFailure(int nResult)
{
    CString strText = LoadResString(nullptr, IDS_MIXDOWN_ABORTED);
    strText += "\n";
    int nDetail = 0;
    AudGetLastError(&nDetail);
    strText += nDetail == AUD_ERR_DETAIL_DISK_FULL ? CString(LoadResString(nullptr, IDS_AUDIO_DISK_FULL))
                                                   : AudGetDXErrorText(static_cast<HRESULT>(nResult), 80);
    WarnMixdown(strText);
    AudClearLastError();
}

// A null chain is allowed and does nothing.
void BypassChain(IFxChain* pChain)
{
    for (int i = 0; pChain && i < pChain->GetCount(); ++i)
        pChain->SetBypassed(i, TRUE);
}

// The parameters of a bus's level (volume or pan), each with a reference for the caller.
std::vector<IAutomationParam*> FindBusParams(CAudDocument* pAudio, int nBus, const GUID& paramId)
{
    std::vector<IAutomationParam*> params;
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pAudio);
    if (!pAutomation)
        return params;
    IEnumAutomationParams* pEnum = nullptr;
    int nCount = 0;
    if (pAutomation->FindParams(GUID_NULL, kMainBusOwnerClass, nBus, GUID_NULL, GUID_NULL, GUID_NULL, paramId, -1, 0,
                                &pEnum, &nCount) == S_OK &&
        pEnum) {
        IAutomationParam* pParam = nullptr;
        while (pEnum->Next(1, &pParam, nullptr) == S_OK && pParam)
            params.push_back(pParam);
        pEnum->Release();
    }
    pAutomation->Release();
    return params;
}

bool IsSelectedBus(const CMixdownOptions& options, int nBus)
{
    // The order of the sources does not matter here, but it does elsewhere: the first one decides
    // the common output and the bus of the result track.
    return std::find(options.sources.begin(), options.sources.end(), nBus) != options.sources.end();
}

// The folder part of a path, with its separator; empty when the path has none.
CString FolderOf(const CString& strPath)
{
    // Both kinds of separator may occur in one path, and the last of either counts; ReverseFind
    // gives -1 for one that is absent.
    const int nSeparator = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    return nSeparator < 0 ? CString() : strPath.Left(nSeparator + 1);
}

// The name after the last separator or drive colon.
CString NameOf(const char* pszPath)
{
    const CString strPath = pszPath;
    // "C:take.wav" gives "take.wav"; with no separator at all the -1 becomes 0 and the whole name
    // stays.
    const int nSeparator = std::max({strPath.ReverseFind('/'), strPath.ReverseFind('\\'), strPath.ReverseFind(':')});
    return strPath.Mid(nSeparator + 1);
}

BOOL EncodeTo(int nFileType, const char* pszWave, const char* pszOutput, const WAVEFORMATEX* pFormat, const CSeq* pSong)
{
    // Whatever is neither RealAudio nor Windows Media is encoded as MP3, so the caller must sort
    // out plain wave exports beforehand.
    switch (nFileType) {
    case kExportRealAudio:
        return ExportRealAudio(pszWave, pszOutput, pFormat, pSong);
    case kExportWindowsMedia:
        return ExportWindowsMedia(pszWave, pszOutput, pFormat, pSong);
    default:
        return ExportMp3(pszWave, pszOutput, pFormat, pSong);
    }
}

} // namespace

// A command destroyed before its DoIt ran still gives up the outputs, the copy and the saved
// parameters here.
CCmdAudMixdown::~CCmdAudMixdown()
{
    EndMix();
}

BOOL CCmdAudMixdown::RunMixdown(CSelection* pWorking)
{
    // The state is saved before anything that can fail, because EndMix relies on it in every
    // failure path below.
    m_pPlayDocBefore = CAudTransport::m_pPlayDoc;
    m_nPositionBefore = CAudTransport::GetPosition();
    // Played MIDI and the engine's loop stay out of the render; both come back with EndMix.
    m_bMidiInputBefore = IsMidiInputEnabled() != 0;
    SetMidiInputEnabled(FALSE);
    m_bLoopBefore = CAudTransport::m_bLoopEnabled != 0;
    m_nLoopFromBefore = CAudTransport::m_lLoopFrom;
    m_nLoopThruBefore = CAudTransport::m_lLoopThru;
    if (m_bLoopBefore)
        CAudTransport::DisableLoopPlay();
    // ReportPrepareFailure reads the last engine status, so one left from earlier work must not be
    // taken for the cause.
    AudClearLastError();
    if (!PrepareMixCopy(pWorking)) {
        ReportPrepareFailure();
        EndMix();
        return FALSE;
    }
    // PrepareMixCopy has made the copy the play document, so the position is set only now; EndMix
    // puts the old one back.
    CAudTransport::SetPosition(m_nStartSample);
    SetRenderFlags(m_pCopy->GetAudDocument());
    // The result outlives the block below, while the pump ends with it, before EndMix can destroy
    // the copy that the pump plays.
    int nResult = 0;
    {
        // The soft synths play the copy, which holds what the options leave in.
        CMixdownSynthPump pump(CTransport::GetSoftSynthPump(), m_pCopy);
        nResult = CAudChannels::DoOfflineMixdown(m_nEndSample, pump.Get(), CMixdownSynthPump::kLeadTime, 0);
    }
    if (nResult != 0) {
        // A negative result is a failure and gets a message; a positive one ends the run without
        // any.
        if (nResult < 0)
            ReportRenderFailure(nResult);
        EndMix();
        return FALSE;
    }
    // The outputs stay enabled up to this point because Prepare counts them and DoIt fetches their
    // results.
    return Execute(pWorking);
}

// May return FALSE half way: whatever was set up by then is held in members, and the caller must
// run EndMix to undo it. The steps follow one order: range, copy, removal of what the options
// exclude, wave format, play document, outputs.
BOOL CCmdAudMixdown::PrepareMixCopy(CSelection* pWorking)
{
    CSeq* pSource = pWorking->GetSeq();
    if (!pSource || !pSource->GetAudDocument() || m_options.sources.empty())
        return FALSE;
    // The range in samples; a selection without length mixes the whole song.
    CXTime from;
    CXTime thru;
    pWorking->GetFrom(from);
    pWorking->GetThru(thru);
    m_nStartSample = from.GetSamples(nullptr, 0);
    m_nEndSample = thru.GetSamples(nullptr, 0);
    const bool bRange = m_nEndSample > m_nStartSample;
    if (!bRange) {
        m_nStartSample = 0;
        m_nEndSample = CXTime(pSource->GetTimeBase(), pSource->GetEndTicks(TRUE)).GetSamples(nullptr, 0);
        // Audio may ring on past the last event of the song, so the later of the two ends counts:
        // a song ending at sample 400000 with audio up to 450000 is rendered to 450000.
        m_nEndSample = std::max(m_nEndSample, pSource->GetAudDocument()->CalcDuration());
    }
    if (m_nEndSample <= m_nStartSample)
        return FALSE;

    m_pCopy = pSource->Clone();
    if (!m_pCopy)
        return FALSE;
    CAudDocument* pAudio = m_pCopy->GetAudDocument();
    if (!pAudio)
        return FALSE;
    // This comes before the changes to tracks and buses, while the copy's clips still pair up with
    // the source's by track number and index.
    if (bRange && !KeepSelectedStreams(pWorking))
        return FALSE;
    CDict<int, CTrack*>& tracks = m_pCopy->GetTrackDict();
    // The tracks keep their own levels only when both options are on.
    const bool bTrackLevels = m_options.bTrackAutomation && m_options.bAutomation200;
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        if (!bTrackLevels && pTrack->GetProps().GetPort() < 0 && !pTrack->GetProps().IsArchived())
            SetDefaultTrackLevels(pTrack);
        if (!m_options.bMuteSolo) {
            pTrack->SetMute(FALSE);
            pTrack->GetProps().SetSolo(FALSE);
        }
        // The trim and send steps below pass over archived tracks; with bArchive off the flag is
        // gone by then and no track is passed over.
        if (!m_options.bArchive)
            pTrack->GetProps().SetArchived(FALSE);
        if (!m_options.bTrackEffects && pTrack->GetProps().GetPort() < 0)
            pAudio->DestroyFxInsert(pTrack->GetNumber());
        CAudTrack* pAudTrack = pTrack->GetAudTrack();
        if (!m_options.bTrims && pAudTrack && !pTrack->GetProps().IsArchived())
            pAudTrack->SetTrimDB(0.0);
        if (!m_options.bReturns && pAudTrack && !pTrack->GetProps().IsArchived())
            for (int nSend = 0; nSend < CTrackProps::kSendCount; ++nSend)
                pTrack->GetProps().SetAuxSendEnabled(nSend, FALSE);
    }
    if (!m_options.bMainAutomation)
        SetDefaultBusLevels(pAudio);
    if (!m_options.bReturns)
        for (int nLoop = 0; nLoop < pAudio->GetFxLoopCount(); ++nLoop)
            if (IFxLoop* pLoop = pAudio->GetFxLoop(nLoop); pLoop && (pLoop->GetFlags() & IFxLoop::kHasChain))
                BypassChain(pLoop->GetChain());
    if (!m_options.bTopEffects)
        for (int nMaster = 0; nMaster < pAudio->GetFxMasterCount(); ++nMaster)
            if (IFxMaster* pMaster = pAudio->GetFxMaster(nMaster))
                BypassChain(pMaster->GetChain());

    // A depth of zero or less stands for the song's own.
    const int nBits = m_options.nBitDepth > 0 ? m_options.nBitDepth : m_pCopy->GetBitDepth();
    const WORD nChannels = m_options.nChannelLayout == kExportMono ? 1 : 2;
    // Whole bytes per sample, rounded up: 20 bits take (20 + 7) / 8 = 3 bytes, so a stereo frame
    // takes 6, and at 44100 frames per second that makes 264600 bytes.
    const WORD nAlign = static_cast<WORD>((nBits + 7) / 8 * nChannels);
    const DWORD nRate = static_cast<DWORD>(m_pCopy->GetSampleRate());
    m_format = {1, nChannels, nRate, nAlign * nRate, nAlign, static_cast<WORD>(nBits), 0};

    CAudTransport::SetPlayDocument(pAudio, TRUE);
    if (!EnableOutputs())
        return FALSE;
    // The outputs were given the two-channel format together with the split flag. From here on
    // m_format describes one of the two mono files, as the encoders need it: at 16 bits and 44100,
    // the frame goes from 4 bytes to 2 and the rate from 176400 to 88200.
    if (m_options.nChannelLayout == kExportLeftRight) {
        m_format.nChannels = 1;
        m_format.nBlockAlign /= 2;
        m_format.nAvgBytesPerSec /= 2;
    }
    return TRUE;
}

// Empties what is not selected instead of removing clips, so that the copy's stream indexes go on
// matching the source's. Selection is asked of the source's objects, since the selection knows
// nothing of the copy.
BOOL CCmdAudMixdown::KeepSelectedStreams(CSelection* pWorking)
{
    CSeq* pSource = pWorking->GetSeq();
    // For another kind of selection this is null, and selected clips then keep all their events.
    auto* pTracks = dynamic_cast<CTrkEvtSelection*>(pWorking);
    CDict<int, CTrack*>& tracks = m_pCopy->GetTrackDict();
    bool bAnySelected = false;
    for (int i = 0; i < tracks.GetCount() && !bAnySelected; ++i)
        bAnySelected = pWorking->IsTrackSelected(tracks.GetAt(i)->GetNumber(), FALSE) != 0;
    // A range without selected tracks mixes every track over the range.
    if (!bAnySelected)
        return TRUE;
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pCopyTrack = tracks.GetAt(i);
        CTrack* pSourceTrack = pSource->GetTrack(pCopyTrack->GetNumber());
        CWArray<CStream*>& copies = pCopyTrack->GetStreamArray();
        for (int nStream = copies.GetCount() - 1; nStream >= 0; --nStream) {
            CStream* pCopy = copies.GetAt(nStream);
            // A copied clip without a counterpart in the source counts as not selected and is
            // emptied.
            CStream* pSourceStream = pSourceTrack && nStream < pSourceTrack->GetStreamArray().GetCount()
                                         ? pSourceTrack->GetStreamArray().GetAt(nStream)
                                         : nullptr;
            const bool bSelected = pSourceStream && pWorking->IsStreamSelected(pSourceStream);
            if (bSelected && pTracks && pTracks->IsStreamInRange(pSourceStream, TRUE))
                continue;
            // The copy may share its events with the source: it gets its own before they go.
            if (!pCopy->MakeEventsUnique())
                return FALSE;
            if (!bSelected) {
                if (FAILED(pCopy->RemoveAllEvents()))
                    return FALSE;
                continue;
            }
            // A clip selected in part, or reaching out of the range: only its selected events
            // are mixed; the render's window cuts those reaching out of the range.
            for (int nEvent = pCopy->GetEventCount() - 1; nEvent >= 0 && pTracks; --nEvent) {
                // The index is used for both clips. Going down from the end, a removal shifts only
                // the copy's events already dealt with, and the lower ones still match the source.
                if (!pTracks->IsEventSelected(pSourceStream, nEvent) && !pCopy->RemoveEvents(nEvent, 1))
                    return FALSE;
            }
        }
    }
    return TRUE;
}

// Chooses the outputs, then gives each its file or pair of files. With bEachSourceSeparate,
// m_outputs holds bus numbers; otherwise it holds one hardware output number. DoIt and EndMix tell
// the two apart by m_bEachSource.
BOOL CCmdAudMixdown::EnableOutputs()
{
    CAudDocument* pAudio = m_pCopy->GetAudDocument();
    const BOOL bSplit = m_options.nChannelLayout == kExportLeftRight;
    m_bEachSource = m_options.bEachSourceSeparate != 0;
    if (m_bEachSource) {
        for (int nBus = 0; nBus < pAudio->GetVirtualBusCount(); ++nBus) {
            if (!IsSelectedBus(m_options, nBus))
                continue;
            // The first bus that cannot be enabled ends the list; those before it are still
            // rendered, and an empty list fails below.
            if (!CAudChannels::EnableOfflineMixdown(nBus, TRUE, TRUE))
                break;
            // Noted before the format is set, so that EndMix switches the output off again if that
            // step fails.
            m_outputs.push_back(nBus);
            if (!CAudChannels::SetOfflineMixdownFormat(&m_format, bSplit))
                return FALSE;
        }
    } else {
        // Every selected bus goes to the first one's hardware output, the others nowhere.
        const int nOutput = std::max(0, pAudio->GetVirtualBusHardwareDest(m_options.sources.front()));
        // With sources 2 and 0, and bus 2 going to output 1, buses 0 and 2 both go to output 1 and
        // the rest to -1. This changes the copy's routing, so nothing has to be put back.
        for (int nBus = 0; nBus < pAudio->GetVirtualBusCount(); ++nBus)
            pAudio->SetVirtualBusHardwareDest(nBus, IsSelectedBus(m_options, nBus) ? nOutput : -1);
        if (!CAudChannels::EnableOfflineMixdown(nOutput, TRUE, FALSE))
            return FALSE;
        m_outputs.push_back(nOutput);
        if (!CAudChannels::SetOfflineMixdownFormat(&m_format, bSplit))
            return FALSE;
    }
    if (m_outputs.empty())
        return FALSE;

    // Encoded exports render into the wave-file folder first.
    CString strBase = m_options.strFileName;
    const bool bEncoded = m_options.nFileType != kExportWave;
    if (bEncoded) {
        char szFolder[1024] = {};
        if (!CAudFileSys::GetWaveFileDir(szFolder, sizeof(szFolder)))
            return FALSE;
        // Only the name of the export is kept; its folder comes back in CCmdAudBounceToFile::DoIt,
        // when the encoded file is written.
        strBase = CString(szFolder) + "/" + NameOf(m_options.strFileName);
    }
    for (int nOutput : m_outputs) {
        // In a common mix nOutput is a hardware output and not a bus, so the name is built with
        // bus 0.
        const int nBus = m_bEachSource ? nOutput : 0;
        CString strFirst =
            BuildExportFileName(strBase, m_pCopy, m_options, nBus, bSplit ? kExportLeftSide : kExportBothSides);
        CString strSecond = bSplit ? BuildExportFileName(strBase, m_pCopy, m_options, nBus, kExportRightSide) : CString();
        if (bEncoded) {
            strFirst += kTempWaveSuffix;
            if (bSplit)
                strSecond += kTempWaveSuffix;
        }
        if (!CAudChannels::SetOfflineMixdownFiles(nOutput, strFirst.c_str(), bSplit ? strSecond.c_str() : nullptr))
            return FALSE;
    }
    return TRUE;
}

// Takes m_options as they stand. They must hold at least one source, or the preparation fails.
BOOL CCmdAudMixdown::RunWithoutDialog(CSelection* pWorking)
{
    return RunMixdown(pWorking);
}

// Has to follow the options dialog, which can still change either of the two settings.
void CCmdAudMixdown::ClearTrimsWithoutClipAutomation()
{
    if (!m_options.bClipAutomation)
        m_options.bTrims = 0;
}

// Puts the rendered events on consecutive tracks from nFirstTrack on, each in a new clip. The
// first failure ends the loop, but EndMix still runs.
BOOL CCmdAudMixdown::DoIt(CSelection* pWorking)
{
    CSeq* pSeq = pWorking->GetSeq();
    int nNext = m_options.nFirstTrack;
    BOOL bDone = TRUE;
    m_resultClips.clear();
    for (int nOutput : m_outputs) {
        CAudEvent* results[2] = {nullptr, nullptr};
        if (!CAudChannels::GetOfflineMixdownEvents(nOutput, &results[0], &results[1])) {
            WarnMixdown(LoadResString(nullptr, IDS_MIXDOWN_FILE_ERROR));
            bDone = FALSE;
            break;
        }
        // For a common mix the output number says nothing about a bus, so the first selected one
        // stands for the result.
        const int nBus = m_bEachSource ? nOutput : m_options.sources.front();
        for (int nSide = 0; nSide < 2; ++nSide) {
            CAudEvent* pResult = results[nSide];
            if (!pResult)
                continue;
            // When the left side has failed, the right side skips this block but still reaches the
            // Destroy below, since both events belong to this method.
            if (bDone && pResult->GetDuration() > 0) {
                // Two results are a left and a right file, panned hard to 0 and 127; a single one
                // goes to the centre, 64.
                const int nPan = results[1] ? (nSide == 0 ? 0 : 127) : 64;
                bDone = AddResultClip(pSeq, nNext, nBus, nPan, pResult);
                if (!bDone)
                    WarnMixdown(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY));
                // Counted up only for results that hold audio, so an empty one leaves no gap in
                // the track numbers.
                ++nNext;
            }
            CAudEvent::Destroy(pResult);
        }
        if (!bDone)
            break;
    }
    EndMix();
    return bDone;
}

// Duplicates for undo the existing tracks that DoIt may write to: three outputs split into left
// and right can reach six tracks from nFirstTrack on. Numbers without a track are skipped, because
// AddResultClip creates those and registers them itself.
BOOL CCmdAudMixdown::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    CSeq* pSeq = pSelection->GetSeq();
    const int nSides = m_options.nChannelLayout == kExportLeftRight ? 2 : 1;
    const int nResults = static_cast<int>(m_outputs.size()) * nSides;
    for (int nTrack = m_options.nFirstTrack; nTrack < m_options.nFirstTrack + nResults; ++nTrack) {
        CTrack* pDuplicate = nullptr;
        if (pSeq->GetTrack(nTrack) && !pUndoData->DuplicateTrack(nTrack, &pDuplicate))
            return FALSE;
    }
    return TRUE;
}

BOOL CCmdAudMixdown::AddResultClip(CSeq* pSeq, int nTrack, int nBus, int nPan, const CAudEvent* pResult)
{
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    if (!pTrack) {
        // The bus is passed as a negative number, -1 - nBus: bus 0 gives -1 and bus 2 gives -3.
        pTrack = CTrack::Create(pSeq, nTrack, -1 - nBus);
        if (!pTrack)
            return FALSE;
        AddCreatedTrack(pTrack);
        // Level and pan are set on a newly created track only; an existing one keeps its own.
        pTrack->GetProps().SetVolume(kBounceVolume);
        pTrack->SetPanMidi(nPan);
    }
    CStream* pClip = CStream::Create(pTrack, 0, TRUE);
    if (!pClip)
        return FALSE;
    AddCreatedStream(pClip);
    m_resultClips.push_back(pClip);
    CEvent audio;
    audio.InitAudio(pResult);
    if (!pClip->InsertEventAt(0, audio))
        return FALSE;
    // The event lies at 0 within its clip, so the clip's start alone puts the audio back where the
    // render began.
    CXTime start(pSeq->GetTimeBase(), 0);
    start.SetSamples(m_nStartSample, 0);
    return SUCCEEDED(pClip->SetStart(start));
}

// The parameters are saved before SetVolume and SetPanMidi, which could otherwise overwrite the
// values that RestoreShared is to put back.
void CCmdAudMixdown::SetDefaultTrackLevels(CTrack* pTrack)
{
    SaveSharedLevel(pTrack->GetAudioVolumeParam());
    SaveSharedLevel(pTrack->GetAudioPanParam());
    pTrack->GetProps().SetVolume(kBounceVolume);
    pTrack->SetPanMidi(kCentrePan);
    // Without parameters the engine track's own levels play: the copy's own.
    if (CAudTrack* pAudTrack = pTrack->GetAudTrack()) {
        pAudTrack->SetVolume(FaderPosToGain(static_cast<float>(kBounceVolume)));
        pAudTrack->SetPan(0.5);
    }
}

void CCmdAudMixdown::SetDefaultBusLevels(CAudDocument* pAudio)
{
    for (int nBus = 0; nBus < pAudio->GetVirtualBusCount(); ++nBus) {
        // The engine takes a gain here, so the fader position 101/127, about 0.795, is converted;
        // the volume parameter below takes the position itself.
        pAudio->SetVirtualBusVolume(nBus, FaderPosToGain(static_cast<float>(kBounceVolume)));
        pAudio->SetVirtualBusPan(nBus, 0.5);
        for (const auto& [paramId, dValue] : {std::pair(PARAMKIND_AudioVolume, kBounceVolume), std::pair(PARAMKIND_AudioPan, 0.5)}) {
            for (IAutomationParam* pParam : FindBusParams(pAudio, nBus, paramId)) {
                // The reference from FindBusParams passes to m_sharedLevels with this call, so it
                // is not released here.
                SaveSharedLevel(pParam);
                pParam->SetValue(0, dValue);
            }
        }
    }
}

// Takes over the caller's reference, which RestoreShared releases after putting the value and
// state back. A null parameter is ignored, so callers need not test for it.
void CCmdAudMixdown::SaveSharedLevel(IAutomationParam* pParam)
{
    if (!pParam)
        return;
    SSharedLevel saved;
    saved.pParam = pParam;
    // A parameter without a readable value is marked, and later gets back its state alone.
    saved.bHadValue = pParam->GetValue(&saved.dValue) == S_OK;
    pParam->GetState(&saved.nState);
    m_sharedLevels.push_back(saved);
}

// Tells the automation which kinds of envelopes to play during the render. A document without the
// render interface is rendered with its automation as it is.
void CCmdAudMixdown::SetRenderFlags(CAudDocument* pAudio)
{
    IAutomationDoc* pAutomation = nullptr;
    if (FAILED(pAudio->GetAutomationDocument(&pAutomation)) || !pAutomation)
        return;
    if (SUCCEEDED(pAutomation->QueryInterface(IID_IAutomationRender, reinterpret_cast<void**>(&m_pRender))) &&
        SUCCEEDED(m_pRender->GetFlags(&m_nRenderFlagsBefore))) {
        // Built up from zero, so flags outside these six are off during the render as well, until
        // RestoreShared writes the old set back.
        LONG nFlags = 0;
        nFlags |= m_options.bTrackAutomation ? IAutomationRender::kTracks : 0;
        nFlags |= m_options.bClipAutomation ? IAutomationRender::kClips : 0;
        nFlags |= m_options.bAdditional ? IAutomationRender::kOther : 0;
        nFlags |= m_options.bMainAutomation ? IAutomationRender::kBuses : 0;
        nFlags |= m_options.bEffectAutomation ? IAutomationRender::kEffects : 0;
        nFlags |= m_options.bAutomation200 ? IAutomationRender::kFlag200 : 0;
        m_pRender->SetFlags(nFlags);
    } else if (m_pRender) {
        // The interface is there but its flags could not be read. Dropping the pointer keeps
        // RestoreShared from writing back a value that was never fetched.
        m_pRender->Release();
        m_pRender = nullptr;
    }
    pAutomation->Release();
}

void CCmdAudMixdown::RestoreShared()
{
    if (m_pRender) {
        m_pRender->SetFlags(m_nRenderFlagsBefore);
        m_pRender->Release();
        m_pRender = nullptr;
    }
    // Backwards: a parameter saved twice gets its first state back last.
    for (auto it = m_sharedLevels.rbegin(); it != m_sharedLevels.rend(); ++it) {
        if (it->bHadValue)
            it->pParam->SetValue(0, it->dValue);
        // The state is written after the value, so that it holds whatever SetValue may do to it.
        it->pParam->SetState(it->nState);
        it->pParam->Release();
    }
    m_sharedLevels.clear();
}

// May be called more than once: each part clears its own mark, so a second call, such as the
// destructor's after DoIt, finds nothing left to undo.
void CCmdAudMixdown::EndMix()
{
    for (int nOutput : m_outputs)
        CAudChannels::EnableOfflineMixdown(nOutput, FALSE, m_bEachSource);
    m_outputs.clear();
    // The parameters are put back and released while the copy still exists.
    RestoreShared();
    if (m_pCopy) {
        // The transport has to leave the copy's document before the copy is destroyed.
        CAudTransport::SetPlayDocument(m_pPlayDocBefore, TRUE);
        CAudTransport::SetPosition(m_nPositionBefore);
        CSeq::Destroy(m_pCopy);
        m_pCopy = nullptr;
    }
    // Looping and MIDI input come back only if they were on before the run; the exchange clears
    // the mark at the same time.
    if (std::exchange(m_bLoopBefore, false))
        CAudTransport::EnableLoopPlay(m_nLoopFromBefore, m_nLoopThruBefore);
    if (std::exchange(m_bMidiInputBefore, false))
        SetMidiInputEnabled(TRUE);
}

// Starts from the default options and switches off nearly everything that would colour the sound,
// so the result is close to the bare clips. What is not named here keeps its default, and the
// depth of -1 makes PrepareMixCopy take the song's.
CCmdAudBounceToClip::CCmdAudBounceToClip()
{
    m_options = CMixdownOptions{};
    m_options.bMuteSolo = 0;
    m_options.bTrackAutomation = 0;
    m_options.bAdditional = 0;
    m_options.bEffectAutomation = 0;
    m_options.bMainAutomation = 0;
    m_options.bTrackEffects = 0;
    m_options.bReturns = 0;
    m_options.bTopEffects = 0;
    m_options.bTrims = 0;
    m_options.bArchive = 0;
    m_options.nBitDepth = -1;
}

CString CCmdAudBounceToClip::GetName()
{
    return LoadResString(nullptr, IDS_MIXDOWN_NAME);
}

CCmdAudBounceToTrack::CCmdAudBounceToTrack()
{
    // A mark for "not chosen yet", which RunWithOptions replaces by the song's depth before the
    // dialog opens.
    m_options.nBitDepth = -1;
}

CString CCmdAudBounceToTrack::GetName()
{
    return LoadResString(nullptr, IDS_MIXDOWN_NAME);
}

BOOL CCmdAudBounceToTrack::RunWithOptions(CSelection* pSelection)
{
    CSeq* pSeq = pSelection ? pSelection->GetSeq() : nullptr;
    if (!pSeq)
        return FALSE;
    if (m_options.nBitDepth < 0)
        m_options.nBitDepth = pSeq->GetBitDepth();
    // The sources are chosen anew each time; if the dialog leaves the list empty, PrepareMixCopy
    // refuses to run.
    m_options.sources.clear();
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    ClearTrimsWithoutClipAutomation();
    return RunMixdown(pSelection);
}

BOOL CCmdAudBounceToFile::RunWithOptions(CSelection* pSelection)
{
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    ClearTrimsWithoutClipAutomation();
    return RunMixdown(pSelection);
}

// Goes straight to DoIt without Prepare: an export writes files and adds nothing to the song that
// could be undone.
BOOL CCmdAudBounceToFile::Execute(CSelection* pSelection)
{
    return DoIt(pSelection);
}

// A plain wave export is finished once rendered, so only its name is picked up; other types are
// encoded from the temporary files. One failed encoding makes the result FALSE but does not keep
// the remaining files from being encoded.
BOOL CCmdAudBounceToFile::DoIt(CSelection* pWorking)
{
    const CString strFolder = FolderOf(m_options.strFileName);
    BOOL bDone = TRUE;
    for (int nOutput : GetMixOutputs()) {
        LPSTR pszLeft = nullptr;
        LPSTR pszRight = nullptr;
        if (!CAudChannels::GetOfflineMixdownFiles(nOutput, &pszLeft, &pszRight)) {
            WarnMixdown(LoadResString(nullptr, IDS_MIXDOWN_FILE_ERROR));
            bDone = FALSE;
            break;
        }
        if (m_options.nFileType == kExportWave) {
            // An export started without a name takes that of the first file rendered.
            if (m_options.strFileName.IsEmpty())
                m_options.strFileName = pszLeft;
        } else {
            WAVEFORMATEX format{};
            const CAudWaveFormat& result = GetResultFormat();
            format.wFormatTag = result.wFormatTag;
            format.nChannels = result.nChannels;
            format.nSamplesPerSec = result.nSamplesPerSec;
            format.nAvgBytesPerSec = result.nAvgBytesPerSec;
            format.nBlockAlign = result.nBlockAlign;
            format.wBitsPerSample = result.wBitsPerSample;
            for (LPSTR pszWave : {pszLeft, pszRight}) {
                if (!pszWave)
                    continue;
                CString strName = NameOf(pszWave);
                // "Song.TMP.WAV" loses its last 8 characters and becomes "Song".
                strName = strName.Left(strName.GetLength() - static_cast<int>(std::strlen(kTempWaveSuffix)));
                const CString strOutput = strFolder + strName;
                if (!EncodeTo(m_options.nFileType, pszWave, strOutput, &format, pWorking->GetSeq()))
                    bDone = FALSE;
                // The temporary file goes whether or not the encoding succeeded.
                DeleteFileOrFolder(pszWave);
            }
        }
        // The two names were allocated for the caller; CoTaskMemFree accepts the null that stands
        // for an absent right side.
        CoTaskMemFree(pszLeft);
        CoTaskMemFree(pszRight);
    }
    // Must wait until the loop is over, because it empties the list of outputs being walked.
    EndMix();
    return bDone;
}
