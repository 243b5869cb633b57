// Off-line mixdown (CAudChannels) and the render of one engine track into an event
// (CAudTrack::Mixdown). The mixdown mixes the play document block by block with CAudMixer,
// publishes each block's meter readings as it goes, and writes each enabled output with
// CAudWaveWriter; the result events are read back from the written files, so they hold what
// the files hold frame for frame.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudProgress.h"
#include "platform/audioengine/AudRender.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/TaskMem.h"

namespace {

// Frames mixed, metered and written per step. It bounds the mix buffer and sets how often progress
// is reported and a cancel noticed; CAudTrack::Mixdown renders in the same steps.
constexpr int kMixdownBlock = 4096;

// Lets unique_ptr give events back through CAudEvent::Destroy instead of delete, so every early
// return below still releases them.
struct CEventDestroyer
{
    void operator()(CAudEvent* p) const { CAudEvent::Destroy(p); }
};
using OwnedEvent = std::unique_ptr<CAudEvent, CEventDestroyer>;

// One enabled output. strFiles may be set anew after a mixdown, so strWritten keeps the names that
// the last one really wrote. Index 1 is filled only by a split mixdown.
struct CMixdownOutput
{
    std::string strFiles[2];            // as set; empty: none
    OwnedEvent results[2];              // of the last mixdown
    std::string strWritten[2];          // the files it wrote
};

// The settings and results that the CAudChannels calls share: enable outputs, set format and
// files, mix, then fetch events or file names. The results stay until the next mixdown starts or
// the output is disabled.
struct CMixdownState
{
    bool bEachSource = false;
    // Keyed by virtual bus when bEachSource is set, else by device output; the two numberings
    // never mix, because enabling in the other mode empties the map first.
    std::map<int, CMixdownOutput> outputs;
    // Stays false until a format has been accepted; DoOfflineMixdown refuses to run before that,
    // so the defaults below are not used by themselves.
    bool bFormat = false;
    int nChannels = 2;
    int nBits = 16;
    bool bSplit = false;

    // One state for the whole process, made on first use. Nothing here locks it, so the calls that
    // use it must not overlap.
    static CMixdownState& Get()
    {
        static CMixdownState state;
        return state;
    }
    // Files (and so result events) per output: two when split, else one.
    int GetSides() const { return bSplit ? 2 : 1; }
    // Channels of each side's file.
    int GetSideChannels() const { return bSplit ? 1 : nChannels; }
};

// Records the error for the engine's last-error query and hands hr back as an int, so that a
// caller can fail in a single return statement.
int Fail(HRESULT hr, int nStatus, const char* pszWhy)
{
    AudSetLastError(nStatus, 0, hr, pszWhy);
    return static_cast<int>(hr);
}

// An event of one region holding samples (nChannels interleaved) at nRate; null when empty.
OwnedEvent MakeResultEvent(std::vector<float> samples, int nChannels, int nRate)
{
    if (samples.empty())
        return nullptr;
    // The samples move into a new source that the store registers; the event's single region
    // refers to it by id and spans it from frame 0 to its end.
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = nChannels;
    pSource->nSampleRate = nRate;
    pSource->samples = std::move(samples);
    const LONGLONG nFrames = pSource->GetFrameCount();
    OwnedEvent pEvent(CAudEvent::Create());
    if (pEvent)
        pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, nChannels});
    return pEvent;
}

// The copy, with its terminator, is allocated by CoTaskMemAlloc, so the receiver frees it with
// CoTaskMemFree. An empty string gives null, as does a failed allocation.
LPSTR CopyToTaskMem(const std::string& str)
{
    if (str.empty())
        return nullptr;
    auto* psz = static_cast<LPSTR>(CoTaskMemAlloc(str.size() + 1));
    if (psz)
        std::memcpy(psz, str.c_str(), str.size() + 1);
    return psz;
}

} // namespace

BOOL CAudChannels::IsOfflineMixdownSupported()
{
    return TRUE;
}

BOOL CAudChannels::EnableOfflineMixdown(int nOutput, BOOL bEnable, BOOL bEachSource)
{
    CMixdownState& state = CMixdownState::Get();
    const CAudDocument* pDoc = CAudTransport::m_pPlayDoc;
    // The valid range depends on the mode: virtual buses need a play document, and without one the
    // count is 0 and every nOutput is refused.
    const int nCount = bEachSource ? (pDoc ? pDoc->GetVirtualBusCount() : 0) : GetOutputCount();
    if (nOutput < 0 || nOutput >= nCount)
        return FALSE;
    if (!bEnable) {
        // Disabling in the mode that is not current changes nothing yet still succeeds. In the
        // current mode it drops the output's files and results too.
        if (state.bEachSource == static_cast<bool>(bEachSource))
            state.outputs.erase(nOutput);
        return TRUE;
    }
    // Switching modes discards all outputs, since output 1 and bus 1 are different things under
    // the same key.
    if (state.bEachSource != static_cast<bool>(bEachSource))
        state.outputs.clear();
    state.bEachSource = bEachSource;
    // The subscript creates the entry if it is new; an output already enabled keeps its file names
    // and results.
    state.outputs[nOutput];
    return TRUE;
}

BOOL CAudChannels::SetOfflineMixdownFormat(const CAudWaveFormat* pFormat, BOOL bSplit)
{
    const CAudDocument* pDoc = CAudTransport::m_pPlayDoc;
    // The mix is written at the document's own rate with no conversion, so a format with another
    // rate is refused.
    if (!pFormat || !pDoc || static_cast<int>(pFormat->nSamplesPerSec) != pDoc->GetSampleRate())
        return FALSE;
    const bool bPcm = pFormat->wFormatTag == 1 && (pFormat->wBitsPerSample == 16 || pFormat->wBitsPerSample == 24);
    const bool bFloat = pFormat->wFormatTag == 3 && pFormat->wBitsPerSample == 32;
    // A split writes the left and right sides to two mono files, so it is accepted only with a
    // two-channel format.
    if (!(bPcm || bFloat) || pFormat->nChannels < 1 || pFormat->nChannels > 2 || (bSplit && pFormat->nChannels != 2))
        return FALSE;
    CMixdownState& state = CMixdownState::Get();
    state.bFormat = true;
    state.nChannels = pFormat->nChannels;
    state.nBits = pFormat->wBitsPerSample;
    state.bSplit = bSplit;
    return TRUE;
}

BOOL CAudChannels::SetOfflineMixdownFiles(int nOutput, LPCSTR pszFirst, LPCSTR pszSecond)
{
    CMixdownState& state = CMixdownState::Get();
    // Files can be set only for an output already enabled. Null stands for no file, and names are
    // not tried until the mixdown opens them.
    const auto it = state.outputs.find(nOutput);
    if (it == state.outputs.end())
        return FALSE;
    it->second.strFiles[0] = pszFirst ? pszFirst : "";
    it->second.strFiles[1] = pszSecond ? pszSecond : "";
    return TRUE;
}

// Mixes from the transport's position up to, but not including, nEnd. Returns 0 on success, else a
// failed HRESULT as an int.
int CAudChannels::DoOfflineMixdown(LONGLONG nEnd, IAudSynthPump* pPump, LONGLONG nLead, int)
{
    CMixdownState& state = CMixdownState::Get();
    CAudDocument* pDoc = CAudTransport::m_pPlayDoc;
    if (!pDoc || state.outputs.empty() || !state.bFormat)
        return Fail(E_UNEXPECTED, AUD_ERR_PROCESS, "Mixdown: no play document, output or format.");
    const LONGLONG nStart = CAudTransport::GetPosition();
    if (nEnd <= nStart)
        return Fail(E_INVALIDARG, AUD_ERR_PROCESS, "Mixdown: the end lies before the position.");
    const int nRate = pDoc->GetSampleRate();
    const int nSides = state.GetSides();
    const int nSideChannels = state.GetSideChannels();

    // Every file opens before anything is mixed; a failure removes those opened.
    struct CSink
    {
        int nOutput;
        int nSide;
        CAudWaveWriter writer;
        bool bFile = false;
        std::vector<float> samples;     // kept for the result when there is no file
    };
    std::vector<std::unique_ptr<CSink>> sinks;
    // Both sides are cleared even when only one will be made, so a second side left by an earlier
    // split mixdown cannot pass for a new result.
    for (auto& [nOutput, output] : state.outputs) {
        for (int nSide = 0; nSide < 2; ++nSide) {
            output.results[nSide].reset();
            output.strWritten[nSide].clear();
        }
        for (int nSide = 0; nSide < nSides; ++nSide) {
            auto pSink = std::make_unique<CSink>();
            pSink->nOutput = nOutput;
            pSink->nSide = nSide;
            const std::string& strFile = output.strFiles[nSide];
            // A side without a file name is not skipped: its samples are gathered in memory and
            // become the result event directly.
            if (!strFile.empty()) {
                if (!pSink->writer.Open(strFile.c_str(), nSideChannels, nRate, state.nBits))
                    return static_cast<int>(E_FAIL);
                pSink->bFile = true;
            }
            sinks.push_back(std::move(pSink));
        }
    }

    CAudMixer mixer(*pDoc);
    const int nOutputs = state.bEachSource ? pDoc->GetVirtualBusCount() : GetOutputCount();
    // Stems take two channels per bus, one bus after another; the other mode interleaves all
    // device outputs in each frame.
    const int nMixChannels = state.bEachSource ? 2 * nOutputs : nOutputs;
    std::vector<float> mix(static_cast<std::size_t>(nMixChannels) * kMixdownBlock);
    std::vector<float> side;
    std::vector<CAudMeterReading> readings;
    CAudProgress progress("Сведение", TRUE);
    // Rounds up so that a partial block counts: 10000 frames give (10000 + 4095) / 4096 = 3
    // blocks, the last one of 10000 - 8192 = 1808 frames.
    const LONGLONG nBlocks = (nEnd - nStart + kMixdownBlock - 1) / kMixdownBlock;
    for (LONGLONG nBlock = 0; nBlock < nBlocks; ++nBlock) {
        const LONGLONG nFrom = nStart + nBlock * kMixdownBlock;
        const int nFrames = static_cast<int>(std::min<LONGLONG>(kMixdownBlock, nEnd - nFrom));
        // The pump runs before the mix of the same frames, and its failure ends the mixdown with
        // its own HRESULT.
        if (pPump)
            if (const HRESULT hr = pPump->Pump(nFrom, nFrames, nLead); FAILED(hr))
                return Fail(hr, AUD_ERR_PROCESS, "Mixdown: the instruments failed.");
        // The mixer only appends readings, so the last block's must go first or they would be
        // published again.
        readings.clear();
        if (state.bEachSource)
            mixer.MixToBusStems(nFrom, nFrames, mix.data(), &readings);
        else
            mixer.MixToOutputs(nFrom, nFrames, nOutputs, mix.data(), &readings);
        // Nothing plays ahead here: the levels are those of the block just mixed.
        for (const CAudMeterReading& reading : readings)
            reading.pSlot->Publish(reading.levels);
        for (const auto& pSink : sinks) {
            // The output's left and right: a stem's two sides, or output d and the next one.
            auto frame = [&](int i, int nSide) {
                // Stems are packed by this block's nFrames, not by kMixdownBlock: in a last block
                // of 100 frames, bus 1 starts at sample 200.
                if (state.bEachSource)
                    return mix[2 * static_cast<std::size_t>(pSink->nOutput) * nFrames + 2 * i + nSide];
                // The last output has no neighbour, so it serves as both sides: with 8 outputs,
                // output 7 reads channel 7 twice.
                const int nChannel = std::min(pSink->nOutput + nSide, nOutputs - 1);
                return mix[static_cast<std::size_t>(i) * nOutputs + nChannel];
            };
            side.resize(static_cast<std::size_t>(nFrames) * nSideChannels);
            for (int i = 0; i < nFrames; ++i) {
                // A split sink takes just its own side, 0 for left and 1 for right; a mono file
                // gets the mean of the two.
                if (state.bSplit)
                    side[i] = frame(i, pSink->nSide);
                else if (nSideChannels == 2) {
                    side[2 * i] = frame(i, 0);
                    side[2 * i + 1] = frame(i, 1);
                } else {
                    side[i] = 0.5f * (frame(i, 0) + frame(i, 1));
                }
            }
            if (pSink->bFile) {
                if (!pSink->writer.Write(side.data(), nFrames))
                    return static_cast<int>(E_FAIL);
            } else {
                pSink->samples.insert(pSink->samples.end(), side.begin(), side.end());
            }
        }
        // A false return from Update means the user cancelled. The sinks are then destroyed with
        // their writers still unclosed, and no result is set.
        if (!progress.Update(static_cast<int>(nBlock + 1), static_cast<int>(nBlocks)))
            return Fail(E_ABORT, AUD_ERR_CANCELLED, "Mixdown cancelled.");
    }
    // All files are closed before any result is made, because the results are read back from the
    // finished files.
    for (std::size_t i = 0; i < sinks.size(); ++i)
        if (sinks[i]->bFile && !sinks[i]->writer.Close()) {
            // The files closed before it go too: a failed mixdown leaves none.
            for (std::size_t j = 0; j < i; ++j)
                if (sinks[j]->bFile)
                    std::remove(state.outputs[sinks[j]->nOutput].strFiles[sinks[j]->nSide].c_str());
            return static_cast<int>(E_FAIL);
        }
    for (const auto& pSink : sinks) {
        CMixdownOutput& output = state.outputs[pSink->nOutput];
        OwnedEvent& pResult = output.results[pSink->nSide];
        if (pSink->bFile) {
            // Noted only now that every file has closed, so GetOfflineMixdownFiles does not name
            // files of a mixdown that failed earlier.
            output.strWritten[pSink->nSide] = output.strFiles[pSink->nSide];
            pResult.reset(CAudEvent::Create());
            if (!pResult || !AudImportAudioFile(output.strFiles[pSink->nSide].c_str(), nRate, pResult.get()))
                return Fail(E_FAIL, AUD_ERR_READ, "Mixdown: a written file could not be read back.");
        } else {
            pResult = MakeResultEvent(std::move(pSink->samples), nSideChannels, nRate);
        }
    }
    return 0;
}

// Hands out clones that the caller owns; the stored results stay and can be fetched again. ppRight
// may be null, and its event is set only after a split mixdown.
BOOL CAudChannels::GetOfflineMixdownEvents(int nOutput, CAudEvent** ppLeft, CAudEvent** ppRight)
{
    *ppLeft = nullptr;
    if (ppRight)
        *ppRight = nullptr;
    CMixdownState& state = CMixdownState::Get();
    const auto it = state.outputs.find(nOutput);
    if (it == state.outputs.end() || !it->second.results[0])
        return FALSE;
    *ppLeft = CAudEvent::CreateClone(it->second.results[0].get());
    if (ppRight && it->second.results[1])
        *ppRight = CAudEvent::CreateClone(it->second.results[1].get());
    return *ppLeft != nullptr;
}

BOOL CAudChannels::GetOfflineMixdownFiles(int nOutput, LPSTR* ppszLeft, LPSTR* ppszRight)
{
    *ppszLeft = nullptr;
    if (ppszRight)
        *ppszRight = nullptr;
    CMixdownState& state = CMixdownState::Get();
    const auto it = state.outputs.find(nOutput);
    // A mixdown kept in memory wrote no file, so this returns FALSE although
    // GetOfflineMixdownEvents may have a result.
    if (it == state.outputs.end() || it->second.strWritten[0].empty())
        return FALSE;
    *ppszLeft = CopyToTaskMem(it->second.strWritten[0]);
    if (ppszRight)
        *ppszRight = CopyToTaskMem(it->second.strWritten[1]);
    return TRUE;
}

// Sums the track's events over frames nFrom up to, but not including, nThru into one new source
// and merges it into pInto. Only the events' own samples are added: volume, pan, mute and effects
// play no part.
BOOL CAudTrack::Mixdown(CAudEvent* pInto, LONGLONG nFrom, LONGLONG nThru, int nMode) const
{
    if (!pInto || nThru <= nFrom)
        return FALSE;
    // The first pass settles the result's format: the widest interleave among all the track's
    // events, and the rate of the first source found through an event's first region.
    int nChannels = 1;
    int nRate = 0;
    for (int i = 0; i < GetEventCount(); ++i) {
        const CAudEvent& event = *GetEvent(i);
        nChannels = std::max(nChannels, event.GetInterleave());
        if (nRate == 0 && event.GetRegionCount() > 0)
            if (const auto pSource = CAudSourceStore::Find(event.GetRegion(0).nSourceId))
                nRate = pSource->nSampleRate;
    }
    const LONGLONG nLength = nThru - nFrom;
    // Starts as silence because events are added on top of each other; gaps between them stay
    // silent.
    std::vector<float> samples(static_cast<std::size_t>(nLength) * nChannels, 0.0f);
    for (int i = 0; i < GetEventCount(); ++i) {
        const CAudEvent& event = *GetEvent(i);
        // The frame where the event's sound begins: placed at 1000 with an anchor point of 200 and
        // no start offset, it sounds from 800.
        const LONGLONG nSounds = GetEventSample(i) - event.GetStartOffset() - event.GetAnchorPoint();
        LONGLONG nLast = std::min(nThru, nSounds + event.GetDuration());
        // One part at a time: an event gives way where the next one begins.
        if (nMode == kMixdownOneAtATime && i + 1 < GetEventCount()) {
            const CAudEvent& next = *GetEvent(i + 1);
            nLast = std::min(nLast, GetEventSample(i + 1) - next.GetStartOffset() - next.GetAnchorPoint());
        }
        // An event wholly outside the range gets nFirst at or past nLast, and the loop below does
        // not run.
        const LONGLONG nFirst = std::max(nFrom, nSounds);
        for (LONGLONG nDone = nFirst; nDone < nLast; nDone += kMixdownBlock) {
            const int nCount = static_cast<int>(std::min<LONGLONG>(kMixdownBlock, nLast - nDone));
            // Two origins are in play: the event counts from nSounds, the buffer from nFrom. With
            // nFrom 1000 and nSounds 800, the first frame read is the event's 200th, added at
            // buffer frame 0.
            AudAddEventFrames(event, nDone - nSounds, nCount, nChannels,
                              samples.data() + (nDone - nFrom) * nChannels);
        }
    }
    // A track with no source found still renders, as silence at the default rate.
    OwnedEvent pRendered = MakeResultEvent(std::move(samples), nChannels,
                                           nRate > 0 ? nRate : CAudDocument::kDefaultSampleRate);
    if (!pRendered)
        return FALSE;
    return pInto->MergeAdjacentRegions(pRendered.get());
}
