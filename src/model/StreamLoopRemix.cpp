/*
 * Keeps the loop settings of one stream and carries them into its clip and audio events. Enabling
 * first makes the events unshared, then sets flags, beats and tempo, and last fits the window,
 * writes the settings into the events and derives transients and marker spacing. Disabling resets
 * the settings and measures the window afresh from the events. A stretched loop takes its length
 * from its beats, a plain loop from its samples times the uticks per sample read back from event
 * 0, so that figure is current only after ApplyToAudioEvents.
 */
#include "model/StreamLoopRemix.h"

#include <cmath>

#include "foundation/SaturatingCast.h"
#include "model/Clip.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeForm.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFilterGraph.h"

namespace {

// 960 ticks per quarter x 65536 uticks per tick / 60 seconds: the uticks one beat per minute
// covers in a second.
constexpr double kUTicksPerSecondPerBPM = 1048576.0;
// Limit in semitones, up or down, for both the semitone and the cents reading of the pitch ratio.
constexpr int kMaxTranspose = 24;

}  // namespace

CStreamLoopRemix::CStreamLoopRemix(CStream* pOwner) : m_pOwner(pOwner)
{
    m_markers.SetOwner(pOwner, this);
}

void CStreamLoopRemix::SetOwner(CStream* pOwner)
{
    m_pOwner = pOwner;
    m_markers.SetOwner(pOwner, this);
}

void CStreamLoopRemix::SetStretched(BOOL bStretched)
{
    m_bStretched = bStretched ? TRUE : FALSE;
}

void CStreamLoopRemix::SetLoop(BOOL bLoop)
{
    // Reduced to TRUE or FALSE first, so that another nonzero value does not look like a change
    // below.
    bLoop = bLoop ? TRUE : FALSE;
    if (bLoop == m_bLoop)
        return;
    if (IClip* pClip = m_pOwner->GetClip()) {
        pClip->SetLoop(bLoop);
        // GetClip hands out a reference, which is given back here.
        pClip->Release();
    }
    m_bLoop = bLoop;
}

CStreamLoopRemix& CStreamLoopRemix::CopyFrom(const CStreamLoopRemix& other, CStream* pNewOwner)
{
    // The owner changes first because SetLoop passes the flag to the owner's clip, which must be
    // the new stream's. Only settings are copied; nothing is written into the audio events here.
    m_pOwner = pNewOwner;
    SetStretched(other.m_bStretched);
    SetLoop(other.m_bLoop);
    m_bTransposable = other.m_bTransposable;
    m_nSpare[0] = other.m_nSpare[0];
    m_nSpare[1] = other.m_nSpare[1];
    m_nBeats = other.m_nBeats;
    m_dOrigBPM = other.m_dOrigBPM;
    m_nRefPitch = other.m_nRefPitch;
    m_dPitchRatio = other.m_dPitchRatio;
    m_nSliceDivision = other.m_nSliceDivision;
    m_nSensitivity = other.m_nSensitivity;
    m_transients = other.m_transients;
    m_markers.CopyFrom(other.m_markers, pNewOwner, this);
    return *this;
}

int CStreamLoopRemix::GetSampleRate() const
{
    CSeq* pSeq = m_pOwner->GetSeq();
    return pSeq ? pSeq->GetSampleRate() : CAudDocument::kDefaultSampleRate;
}

void CStreamLoopRemix::RefreshFilterGraph()
{
    CSeq* pSeq = m_pOwner->GetSeq();
    CAudDocument* pDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (pDoc && SUCCEEDED(pDoc->GetFilterGraph(&pGraph))) {
        pGraph->Refresh();
        pGraph->Release();
    }
}

// Both enabling methods call this before they change any setting, so a failure leaves the loop
// state as it was.
BOOL CStreamLoopRemix::PrepareEvents()
{
    // The loop settings go into the audio events, which linked clips would otherwise share.
    if (!m_pOwner->MakeEventsUnique())
        return FALSE;
    if (m_pOwner->HasMultipleRegions())
        m_pOwner->FlattenAudioRegions();
    return TRUE;
}

void CStreamLoopRemix::FinishEnable(const CXTime& length)
{
    const CXTime start = m_pOwner->GetStart();
    CXTime offset = m_pOwner->GetOffset();
    offset.ConvertToMusical(&start);
    m_pOwner->SetOffset(offset);
    m_pOwner->SetLength(length);
    m_pOwner->SyncFadesFromClip(true);
    // Must precede the marker spacing, which reads the uticks per sample back from event 0.
    ApplyToAudioEvents();
    BuildTransientList();
    // Uticks per sample times samples per second gives uticks per second, so markers stay at least
    // a fifteenth of a second apart. At 120 beats per minute that is 125829120 / 15 = 8388608
    // uticks.
    m_markers.SetMinSpacing(SaturatingCast<LONG>(GetUTicksPerSample() * GetSampleRate() * (1.0 / 15.0)));
    RefreshFilterGraph();
}

void CStreamLoopRemix::FinishDisable()
{
    MergeSlices();
    SetStretched(FALSE);
    SetLoop(FALSE);
    m_bTransposable = FALSE;
    m_nRefPitch = 0;
    m_dPitchRatio = 1.0;
    ITimeConvert* pConverter = m_pOwner->GetTimeBase();
    const CXTime start = m_pOwner->GetStart();
    CXTime offset(pConverter, 0);
    offset.ConvertToAbsolute(&start);
    m_pOwner->SetOffset(offset);
    // The window now runs from the start to the end of the events, in absolute form and with no
    // offset.
    CXTime end(pConverter, 0);
    m_pOwner->GetEventsEndTime(end, FALSE);
    CXTime length = CXTime::Subtract(end, start);
    length.ConvertToAbsolute(&start);
    m_pOwner->SetLength(length);
    m_pOwner->SyncFadesFromClip(true);
    ApplyToAudioEvents();
    RefreshFilterGraph();
}

BOOL CStreamLoopRemix::EnableStretch(DWORD nBeats)
{
    if (m_bStretched)
        return TRUE;
    if (!IsBeatsAllowed(nBeats) || !PrepareEvents())
        return FALSE;
    // The flag and the beats must be set before the source length is measured: without them
    // CountFirstLoopEvents counts all audio events instead of the first pass.
    SetStretched(TRUE);
    SetLoop(TRUE);
    m_nBeats = nBeats;
    m_bTransposable = FALSE;
    m_dPitchRatio = 1.0;
    m_nRefPitch = 0;
    // Audio without samples has no tempo of its own: the last one stays.
    const LONGLONG nSamples = GetSourceLengthUTicks(TRUE);
    // 8 beats over 176400 samples at 44100 Hz last 4 seconds, which gives 8 / (4 / 60) = 120 beats
    // per minute.
    if (nSamples > 0)
        m_dOrigBPM = nBeats / ((static_cast<double>(nSamples) / GetSampleRate()) / 60.0);
    FinishEnable(UTicksTime(m_pOwner->GetTimeBase(), GetLoopLength()));
    return TRUE;
}

BOOL CStreamLoopRemix::EnableLoop(double dTempo)
{
    if (m_bStretched)
        return TRUE;
    if (!PrepareEvents())
        return FALSE;
    SetStretched(FALSE);
    SetLoop(TRUE);
    // Zero beats marks a loop without a beat count: its tempo is the caller's and its length comes
    // from the samples.
    m_nBeats = 0;
    m_dOrigBPM = dTempo;
    m_bTransposable = FALSE;
    m_dPitchRatio = 1.0;
    m_nRefPitch = 0;
    const CXTime start = m_pOwner->GetStart();
    CXTime end(m_pOwner->GetTimeBase(), 0);
    m_pOwner->GetEventsEndTime(end, FALSE);
    CXTime length = CXTime::Subtract(end, start);
    length.ConvertToMusical(&start);
    FinishEnable(length);
    return TRUE;
}

BOOL CStreamLoopRemix::DisableStretch()
{
    if (!m_bStretched)
        return TRUE;
    ITimeConvert* pConverter = m_pOwner->GetTimeBase();
    m_pOwner->SetOffset(CXTime(pConverter, 0));
    // Cut to one pass while the loop is still stretched, because UpdateLoopRepetitions does
    // nothing afterwards. FinishDisable measures up to the end of the events, so remaining copies
    // would lengthen the window.
    m_pOwner->SetLength(UTicksTime(pConverter, GetLoopLength()));
    m_pOwner->SetStart(m_pOwner->GetClipStart());
    FinishDisable();
    return TRUE;
}

BOOL CStreamLoopRemix::DisableLoop()
{
    if (!m_bLoop)
        return TRUE;
    // The start moves first, since FinishDisable clears the offset and measures the length from
    // the start.
    m_pOwner->SetStart(m_pOwner->GetClipStart());
    FinishDisable();
    return TRUE;
}

BOOL CStreamLoopRemix::SetBeats(DWORD nBeats, double dTempo)
{
    if (!IsBeatsAllowed(nBeats))
        return FALSE;
    const CXTime length = m_pOwner->GetLength();
    // One loop of the old length, set before the beats change, so that copies spaced by the old
    // length are given up. In a 16-beat window, going from 4 to 8 beats turns four passes into
    // two.
    m_pOwner->SetLength(UTicksTime(m_pOwner->GetTimeBase(), GetLoopLength()));
    MergeSlices();
    m_dOrigBPM = dTempo;
    m_nBeats = nBeats;
    ApplyToAudioEvents();
    m_markers.RebuildSlices();
    // Back to the old window, which repeats the loop of the new length as often as it needs.
    m_pOwner->SetLength(length);
    return TRUE;
}

BOOL CStreamLoopRemix::SetOrigBPM(double dTempo)
{
    const double dOld = m_dOrigBPM;
    MergeSlices();
    m_dOrigBPM = dTempo;
    ApplyToAudioEvents();
    m_markers.RebuildSlices();
    // An old tempo of zero gives no ratio, so the window stays as it is.
    if (dOld != 0.0) {
        // The audio now covers r times its old musical length; the window scales with it and
        // keeps its start where it was.
        const double r = dTempo / dOld;
        ITimeConvert* pConverter = m_pOwner->GetTimeBase();
        const CXTime start = m_pOwner->GetStart();
        const CXTime clipStart = m_pOwner->GetClipStart();
        const LONGLONG nOffset = m_pOwner->GetOffset().GetTicks(&start);
        const LONGLONG nLength = m_pOwner->GetLength().GetTicks(&clipStart);
        const LONGLONG nNewOffset = static_cast<LONGLONG>(static_cast<double>(nOffset) * r);
        const LONGLONG nNewLength = static_cast<LONGLONG>(static_cast<double>(nLength) * r);
        // Going from 100 to 120 gives r = 1.2: an offset of 1000 becomes 1200 and a length of 4000
        // becomes 4800, while the start moves back by 200, so start plus offset is unchanged.
        m_pOwner->SetStart(UTicksTime(pConverter, start.GetTicks() - (nNewOffset - nOffset)));
        m_pOwner->SetOffset(UTicksTime(pConverter, nNewOffset));
        m_pOwner->SetLength(UTicksTime(pConverter, nNewLength));
    }
    return TRUE;
}

BOOL CStreamLoopRemix::ApplyToAudioEvents()
{
    // The settings are written into the events in place: songs that only share them (undo,
    // clipboard) keep theirs.
    if (!m_pOwner->DetachForeignSharers())
        return FALSE;
    // At 120 beats per minute and 48000 Hz this is 120 * 1048576 / 48000 = 2621.44 uticks per
    // sample.
    const double dUTicksPerSample = m_dOrigBPM * kUTicksPerSecondPerBPM / GetSampleRate();
    const int nCount = m_pOwner->GetAudioEventCount();
    for (int i = 0; i < nCount; ++i) {
        CAudEvent* pAudio = m_pOwner->GetChild(i)->GetAudEvent();
        if (!pAudio)
            continue;
        // Takes the loop flag, not the stretched one, so a loop without beats is marked
        // stretchable too.
        pAudio->SetStretchable(m_bLoop);
        pAudio->SetTransposable(m_bTransposable);
        pAudio->SetBeats(static_cast<int>(m_nBeats));
        pAudio->SetRefPitch(m_nRefPitch);
        pAudio->SetOrigBPM(m_dOrigBPM);
        pAudio->SetFinePitch(m_dPitchRatio);
        pAudio->SetUTicksPerSample(dUTicksPerSample);
        // A loop plays from memory.
        if (i == 0 && (pAudio->IsLoadedToMem() != FALSE) != (m_bLoop != FALSE)) {
            if (m_bLoop)
                pAudio->LoadToMem();
            else
                pAudio->UnloadFromMem();
        }
    }
    return TRUE;
}

void CStreamLoopRemix::BuildTransientList()
{
    // Only event 0 is analysed. The list stays empty when there is no event, no audio or no
    // result.
    m_transients.clear();
    if (m_pOwner->GetEventCount() == 0)
        return;
    const CAudEvent* pAudio = m_pOwner->GetChild(0)->GetAudEvent();
    std::vector<LONGLONG> positions;
    std::vector<float> strengths;
    if (!pAudio || !pAudio->BuildTransientList(positions, strengths))
        return;
    for (std::size_t i = 0; i < positions.size() && i < strengths.size(); ++i)
        m_transients.push_back({static_cast<LONG>(positions[i]), strengths[i]});
}

int CStreamLoopRemix::GetTransposeSemitones() const
{
    // Written as a negated test so that NaN is caught along with zero and negative ratios, which
    // have no logarithm to use.
    if (!(m_dPitchRatio > 0.0) || !std::isfinite(m_dPitchRatio))
        return 0;
    // A ratio of 1.25 gives x = 3.863, which rounds to 4 semitones.
    const double x = 12.0 * std::log(m_dPitchRatio) / std::log(2.0);
    const double s = std::floor(x + 0.5);
    if (s < -kMaxTranspose)
        return -kMaxTranspose;
    if (s > kMaxTranspose)
        return kMaxTranspose;
    return static_cast<int>(s);
}

double CStreamLoopRemix::GetTransposeCents() const
{
    if (!(m_dPitchRatio > 0.0) || !std::isfinite(m_dPitchRatio))
        return 0.0;
    const double x = 12.0 * std::log(m_dPitchRatio) / std::log(2.0);
    const double s = std::floor(x + 0.5);
    // Outside the range the semitones stay at the limit and the cents at the matching end of their
    // own range.
    if (s < -kMaxTranspose)
        return -50.0;
    if (s > kMaxTranspose)
        return 50.0;
    // What is left after the nearest semitone, rounded to hundredths of a cent: for a ratio of
    // 1.25, 3.86314 - 4 gives -13.69.
    return std::floor((x - s) * 10000.0 + 0.5) * 0.01;
}

int CStreamLoopRemix::CountFirstLoopEvents(BOOL bFirstPass) const
{
    const int nAudio = m_pOwner->GetAudioEventCount();
    if (nAudio == 0 || !bFirstPass || !m_bStretched || m_nBeats == 0)
        return nAudio;
    const LONGLONG nLoop = GetLoopLength();
    LONGLONG nFirst = 0;
    m_pOwner->GetEventAbsUTicks(0, &nFirst);
    int i = 0;
    for (; i < nAudio; ++i) {
        LONGLONG nTime = 0;
        m_pOwner->GetEventAbsUTicks(i, &nTime);
        // Relies on later passes following the first in the buffer. Time counts from event 0, and
        // an event exactly one loop length after it already belongs to the second pass.
        if (nTime - nFirst >= nLoop)
            break;
    }
    return i;
}

// Adds up durations in samples, so gaps between events do not count; ComputeLoopSpan and
// GetLoopLength multiply by the uticks per sample to get uticks.
LONGLONG CStreamLoopRemix::GetSourceLengthUTicks(BOOL bFirstPass) const
{
    LONGLONG nSamples = 0;
    const int nCount = CountFirstLoopEvents(bFirstPass);
    for (int i = 0; i < nCount; ++i) {
        if (const CAudEvent* pAudio = m_pOwner->GetChild(i)->GetAudEvent())
            nSamples += pAudio->GetDuration();
    }
    return nSamples;
}

// Reads what event 0 holds instead of deriving it from m_dOrigBPM. Zero means no event or no
// audio, and makes the length of a plain loop zero.
double CStreamLoopRemix::GetUTicksPerSample() const
{
    if (m_pOwner->GetEventCount() == 0)
        return 0.0;
    const CAudEvent* pAudio = m_pOwner->GetChild(0)->GetAudEvent();
    return pAudio ? pAudio->GetUTicksPerSample() : 0.0;
}

LONGLONG CStreamLoopRemix::GetLoopLength() const
{
    if (m_bStretched)
        return static_cast<LONGLONG>(m_nBeats) * static_cast<LONGLONG>(kUTicksPerQuarter);
    if (m_bLoop)
        return static_cast<LONGLONG>(static_cast<double>(GetSourceLengthUTicks(FALSE)) * GetUTicksPerSample());
    return 0;
}
