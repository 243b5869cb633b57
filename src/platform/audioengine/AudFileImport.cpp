#include "platform/audioengine/AudFileImport.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include <samplerate.h>
#include <sndfile.h>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AubioLibrary.h"
#include "platform/audioengine/FfmpegLibrary.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

struct CSourceEntry
{
    std::shared_ptr<const CAudSource> pNew;     // the store's hold, until a region takes it up
    std::weak_ptr<const CAudSource> pSource;
};

struct CSourceTable
{
    std::mutex mutex;           // guards the fields below; held for a lookup or an insertion
    int nNextId = CAudRegion::kFirstFileSource;
    std::map<int, CSourceEntry> sources;
};

CSourceTable& Table()
{
    static CSourceTable table;
    return table;
}

// Converts the frames of source to nRate with the best sinc converter (imports are off-line,
// so quality comes before speed). Null when libsamplerate refuses.
std::shared_ptr<CAudSource> Resample(const CAudSource& source, int nRate)
{
    auto pResult = std::make_shared<CAudSource>();
    pResult->nChannels = source.nChannels;
    pResult->nSampleRate = nRate;
    const double dRatio = static_cast<double>(nRate) / source.nSampleRate;
    const long nInFrames = static_cast<long>(source.GetFrameCount());
    const long nOutFrames = static_cast<long>(std::ceil(nInFrames * dRatio)) + 1;
    pResult->samples.resize(static_cast<std::size_t>(nOutFrames) * source.nChannels);
    SRC_DATA data{};
    data.data_in = source.samples.data();
    data.input_frames = nInFrames;
    data.data_out = pResult->samples.data();
    data.output_frames = nOutFrames;
    data.src_ratio = dRatio;
    if (src_simple(&data, SRC_SINC_BEST_QUALITY, source.nChannels) != 0)
        return nullptr;
    pResult->samples.resize(static_cast<std::size_t>(data.output_frames_gen) * source.nChannels);
    return pResult;
}

// One channel of a stereo source as a mono source of the same rate.
std::shared_ptr<const CAudSource> ChannelOf(const CAudSource& source, int nChannel)
{
    auto pResult = std::make_shared<CAudSource>();
    pResult->nSampleRate = source.nSampleRate;
    const std::size_t nFrames = static_cast<std::size_t>(source.GetFrameCount());
    pResult->samples.resize(nFrames);
    for (std::size_t i = 0; i < nFrames; ++i)
        pResult->samples[i] = source.samples[i * source.nChannels + nChannel];
    return pResult;
}

// Appends the file's samples to pEvent as one region of a new source, or, with pRight given
// and a stereo source, its left channel to pEvent and its right one to pRight.
BOOL AddImportedSource(const std::shared_ptr<const CAudSource>& pStored, const char* pszPath, CAudEvent* pEvent,
                       CAudEvent* pRight)
{
    std::vector<std::pair<std::shared_ptr<const CAudSource>, CAudEvent*>> parts{{pStored, pEvent}};
    if (pRight && pStored->nChannels == 2) {
        try {
            parts = {{ChannelOf(*pStored, 0), pEvent}, {ChannelOf(*pStored, 1), pRight}};
        } catch (const std::bad_alloc&) {
            AudSetLastError(AUD_ERR_READ, 0, E_OUTOFMEMORY, CString(pszPath));
            return FALSE;
        }
    }
    for (const auto& [pPart, pTarget] : parts) {
        // An empty file adds nothing, as an empty region would.
        const LONGLONG nFrames = pPart->GetFrameCount();
        if (nFrames <= 0)
            continue;
        const int nSourceId = CAudSourceStore::Add(pPart);
        std::vector<LONGLONG> positions;
        std::vector<float> strengths;
        // Without aubio the audio still imports, only without its transients.
        if (IAubioLibrary* pAubio = GetAubioLibrary())
            pAubio->DetectTransients(*pPart, positions, strengths);
        CAudEvent::SetSourceTransients(nSourceId, positions, strengths);
        pTarget->AddRegion({nSourceId, 0, nFrames, pPart->nChannels});
    }
    return TRUE;
}

} // namespace

BOOL AudImportMediaFile(const char* pszPath, int nSampleRate, CAudEvent* pEvent, CAudEvent* pRight)
{
    std::shared_ptr<const CAudSource> pStored;
    try {
        auto pSource = std::make_shared<CAudSource>();
        IFfmpegLibrary* pFfmpeg = GetFfmpegLibrary();
        if (!pFfmpeg)
            return AudSetFileError(AUD_ERR_READ, pszPath, "FFmpeg is missing");
        std::string strWhy;
        if (const int nStatus = pFfmpeg->DecodeMediaFile(pszPath, *pSource, strWhy))
            return AudSetFileError(nStatus, pszPath, strWhy.c_str());
        pStored = pSource;
        if (nSampleRate > 0 && nSampleRate != pSource->nSampleRate && !pSource->samples.empty())
            pStored = Resample(*pSource, nSampleRate);
    } catch (const std::bad_alloc&) {
        AudSetLastError(AUD_ERR_READ, 0, E_OUTOFMEMORY, CString(pszPath));
        return FALSE;
    }
    if (!pStored)
        return AudSetFileError(AUD_ERR_INCOMPATIBLE_FORMAT, pszPath, "the sample rate cannot be converted");
    return AddImportedSource(pStored, pszPath, pEvent, pRight);
}

int CAudSourceStore::Add(std::shared_ptr<const CAudSource> pSource)
{
    if (!pSource || pSource->nChannels < 1 || pSource->nChannels > 2)
        return -1;
    CSourceTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::erase_if(table.sources, [](const auto& entry) { return entry.second.pSource.expired(); });
    const int nId = table.nNextId++;
    table.sources.emplace(nId, CSourceEntry{pSource, pSource});
    return nId;
}

std::shared_ptr<const CAudSource> CAudSourceStore::Find(int nSourceId)
{
    CSourceTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.sources.find(nSourceId);
    return found != table.sources.end() ? found->second.pSource.lock() : nullptr;
}

std::shared_ptr<const CAudSource> CAudSourceStore::Hold(int nSourceId)
{
    CSourceTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.sources.find(nSourceId);
    if (found == table.sources.end())
        return nullptr;
    std::shared_ptr<const CAudSource> pSource = found->second.pSource.lock();
    found->second.pNew.reset();
    return pSource;
}

const CAudSource* CAudSourceCache::Find(int nSourceId)
{
    const auto found = m_known.find(nSourceId);
    std::shared_ptr<const CAudSource> pSource =
        found != m_known.end() ? found->second.lock() : CAudSourceStore::Find(nSourceId);
    if (!pSource) {
        // Gone for good (or not yet stored): asked again, the store answers.
        if (found != m_known.end())
            m_known.erase(found);
        return nullptr;
    }
    if (found == m_known.end())
        m_known.emplace(nSourceId, pSource);
    m_held.push_back(std::move(pSource));
    return m_held.back().get();
}

BOOL AudImportAudioFile(const char* pszPath, int nSampleRate, CAudEvent* pEvent, CAudEvent* pRight)
{
    if (!pszPath || !pEvent)
        return FALSE;
    std::error_code error;
    if (!std::filesystem::exists(pszPath, error))
        return AudSetFileError(AUD_ERR_MISSING_AUDIO, pszPath, "the file does not exist");
    // A pipe with no writer would hold the open for ever; devices and sockets hold no audio file.
    if (!std::filesystem::is_regular_file(pszPath, error))
        return AudSetFileError(AUD_ERR_READ, pszPath, "it is not a regular file");
    SF_INFO info{};
    SNDFILE* pFile = sf_open(pszPath, SFM_READ, &info);
    if (!pFile)
        return AudImportMediaFile(pszPath, nSampleRate, pEvent, pRight);
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        sf_close(pFile);
        return AudSetFileError(AUD_ERR_INCOMPATIBLE_FORMAT, pszPath, "only mono and stereo files are read");
    }
    std::shared_ptr<const CAudSource> pStored;
    try {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = info.channels;
        pSource->nSampleRate = info.samplerate;
        // Decoders of compressed formats may give fewer frames than announced; read to the end.
        constexpr sf_count_t kBlockFrames = 16384;
        std::vector<float> block(static_cast<std::size_t>(kBlockFrames * info.channels));
        for (;;) {
            const sf_count_t nRead = sf_readf_float(pFile, block.data(), kBlockFrames);
            if (nRead <= 0)
                break;
            pSource->samples.insert(pSource->samples.end(), block.begin(),
                                    block.begin() + nRead * info.channels);
        }
        pStored = pSource;
        if (nSampleRate > 0 && nSampleRate != info.samplerate && !pSource->samples.empty())
            pStored = Resample(*pSource, nSampleRate);
    } catch (const std::bad_alloc&) {
        sf_close(pFile);
        AudSetLastError(AUD_ERR_READ, 0, E_OUTOFMEMORY, CString(pszPath));
        return FALSE;
    }
    const int nError = sf_error(pFile);
    SF_LOOP_INFO loop{};
    const bool bLoop = sf_command(pFile, SFC_GET_LOOP_INFO, &loop, sizeof loop) == SF_TRUE;
    sf_close(pFile);
    if (nError != SF_ERR_NO_ERROR)
        return AudSetFileError(AUD_ERR_READ, pszPath, sf_error_number(nError));
    if (!pStored)
        return AudSetFileError(AUD_ERR_INCOMPATIBLE_FORMAT, pszPath, "the sample rate cannot be converted");
    if (!AddImportedSource(pStored, pszPath, pEvent, pRight))
        return FALSE;
    // A loop chunk tells the beats and tempo the file was made at: it can follow the song's.
    if (bLoop && loop.num_beats > 0 && loop.bpm > 0.0) {
        pEvent->SetStretchable(TRUE);
        pEvent->SetBeats(loop.num_beats);
        pEvent->SetOrigBPM(loop.bpm);
        if (loop.root_key >= 0)
            pEvent->SetRefPitch(loop.root_key);
    }
    return TRUE;
}
