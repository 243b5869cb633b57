/*
 * Collects audio from events and writes it out in one of two ways: whole sources into a single
 * RIFF file, or each event rendered to a PCM file of its own. The mode in progress lives in two
 * process-wide statics without a lock, and opening one mode is refused while the other is open.
 * The order is a Create call, Write for each event, then Close. A bundle also needs EndBundle,
 * since Close leaves it open, while a compaction ends inside Close. PreLoadBundle is the reading
 * side and must agree with Close on the chunk layout.
 */
#include "platform/audioengine/AudDataCompactor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudArchiveState.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"

// Samples and the 64-bit frame count are copied to and from the file as raw memory, while 32-bit
// fields go through PutU32 and GetU32 byte by byte. On a big-endian machine the two would
// disagree.
static_assert(std::endian::native == std::endian::little, "bundle samples are stored as they lie");

namespace {

constexpr char kSourceChunk[] = "zksr";
// Four 32-bit fields and one 64-bit frame count, 24 bytes. Close writes them and ReadSourceChunk
// picks them out by offset, so all three change together.
constexpr ULONGLONG kSourceHeaderBytes = 4 * 4 + 8;
constexpr ULONGLONG kMaxRiffBytes = 0xFFFFFFFFull;

struct CBundle
{
    bool bOpen = false;
    std::string strPath;
    // Sharing ownership keeps the samples alive until EndBundle, whatever happens to the source
    // store meanwhile.
    std::map<int, std::shared_ptr<const CAudSource>> sources;   // by source number
};

CBundle& Bundle()
{
    static CBundle bundle;
    return bundle;
}

BOOL FailWrite()
{
    AudSetLastError(AUD_ERR_WRITE, 0, E_FAIL, "Не удалось записать аудиоданные.");
    return FALSE;
}

struct CCompaction
{
    bool bOpen = false;
    int nBits = 16;
    bool bDither = false;
    // Plain pointers that own nothing: each event must stay alive from Write until Close has
    // finished.
    std::vector<CAudEvent*> events;     // in the order written, each once
};

CCompaction& Compaction()
{
    static CCompaction compaction;
    return compaction;
}

// A new event audio file written but not yet taken up by its event.
struct CRewritten
{
    CAudEvent* pEvent;
    std::shared_ptr<CAudSource> pSource;
    CAudFileRef ref;
};

// False when a region of the event shows a source this process holds no samples of.
bool HoldsAllAudio(const CAudEvent& event)
{
    for (int i = 0; i < event.GetRegionCount(); ++i) {
        const int nId = event.GetRegion(i).nSourceId;
        CAudFileRef ref;
        // Two cases fail: the store does not know the source, or it does but its file reference is
        // marked missing. A source without any file reference passes, as does an event with no
        // regions.
        if (!CAudSourceStore::Find(nId) || (AudFindFileRef(nId, ref) && ref.bMissing)) {
            AudSetLastError(AUD_ERR_MISSING_AUDIO, 0, E_FAIL,
                            "Событие без аудиоданных нельзя сохранить в пакет.");
            return false;
        }
    }
    return true;
}

// The event's audio as its regions show it, at the rate of its first source, quantised to
// nBits (with triangular dither of one step when asked: the sum of two uniform draws).
std::shared_ptr<CAudSource> RenderQuantised(const CAudEvent& event, int nBits, bool bDither,
                                            std::minstd_rand& random)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = event.GetInterleave();
    // Needs a first region whose source is still in the store. CloseCompaction skips events of no
    // duration before coming here.
    pSource->nSampleRate = CAudSourceStore::Find(event.GetRegion(0).nSourceId)->nSampleRate;
    const LONGLONG nFrames = event.GetDuration();
    pSource->samples.assign(static_cast<size_t>(nFrames) * pSource->nChannels, 0.0f);
    // Rendering in blocks keeps the frame count passed on within an int. An event of 150000 frames
    // goes in blocks of 65536, 65536 and 18928.
    constexpr LONGLONG kBlock = 1 << 16;
    for (LONGLONG nAt = 0; nAt < nFrames; nAt += kBlock)
        AudAddEventFrames(event, nAt, static_cast<int>(std::min(kBlock, nFrames - nAt)), pSource->nChannels,
                          pSource->samples.data() + nAt * pSource->nChannels);
    const double dScale = static_cast<double>(1 << (nBits - 1));
    std::uniform_real_distribution<double> half(-0.5, 0.5);
    for (float& fSample : pSource->samples) {
        const double dNoise = bDither ? half(random) + half(random) : 0.0;
        // At 16 bits the scale is 32768, so 0.5 becomes step 16384, while 1.0 would be step 32768
        // and is clamped to 32767, the highest a signed sample holds. Steps of up to 24 bits fit a
        // float exactly, so the division loses nothing.
        const double dStep = std::clamp(std::nearbyint(fSample * dScale + dNoise), -dScale, dScale - 1);
        fSample = static_cast<float>(dStep / dScale);
    }
    return pSource;
}

// Works in two passes: first render and write every file, then move the events. A failure in the
// first pass only has files to delete, because no event has been touched.
BOOL CloseCompaction(const CCompaction& compaction)
{
    char szFolder[4096];
    if (!CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder))
        return FailWrite();
    std::vector<CRewritten> rewritten;
    // Default-seeded, so the same events in the same order get the same dither on every run. One
    // generator serves all events, so its sequence carries on from one to the next.
    std::minstd_rand random;
    bool bOk = true;
    try {
        for (CAudEvent* pEvent : compaction.events) {
            if (pEvent->GetDuration() <= 0)
                continue;
            CRewritten item{pEvent, RenderQuantised(*pEvent, compaction.nBits, compaction.bDither, random), {}};
            if (!AudWriteFolderWaveFile(*item.pSource, compaction.nBits, szFolder, item.ref)) {
                bOk = false;
                break;
            }
            rewritten.push_back(std::move(item));
        }
    } catch (const std::bad_alloc&) {
        bOk = false;
    }
    if (!bOk) {
        for (const CRewritten& item : rewritten)
            std::remove(item.ref.strPath.c_str());
        return FailWrite();
    }
    for (CRewritten& item : rewritten) {
        const int nId = CAudSourceStore::Add(item.pSource);
        CAudRegion region;
        region.nSourceId = nId;
        region.nLength = item.pSource->GetFrameCount();
        region.nInterleave = item.pSource->nChannels;
        // Clearing first leaves the event with exactly one region, covering the new source from
        // end to end.
        item.pEvent->DeleteAll();
        item.pEvent->AddRegion(region);
        AudSetFileRef(nId, item.ref);
    }
    return TRUE;
}

void PutU32(std::FILE* pFile, DWORD n, bool& bOk)
{
    const BYTE bytes[4] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8),
                           static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 24)};
    // Once a write has failed the flag stays false and later writes are skipped, so the caller can
    // write a whole sequence and test once at the end.
    bOk = bOk && std::fwrite(bytes, 1, 4, pFile) == 4;
}

void PutBytes(std::FILE* pFile, const void* p, size_t n, bool& bOk)
{
    bOk = bOk && (n == 0 || std::fwrite(p, 1, n, pFile) == n);
}

DWORD GetU32(const BYTE* p)
{
    // The top byte is cast before the shift because as an int a value of 0x80 or more would run
    // into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// The source of one "zksr" chunk of nSize bytes at the file's position; false when the chunk
// contradicts its size or the file ends early.
bool ReadSourceChunk(CFile& file, DWORD nSize, int& nSaved, std::shared_ptr<CAudSource>& pSource)
{
    BYTE header[kSourceHeaderBytes];
    if (nSize < kSourceHeaderBytes || file.Read(header, sizeof header) != sizeof header)
        return false;
    nSaved = static_cast<int>(GetU32(header));
    const DWORD nChannels = GetU32(header + 4);
    const DWORD nRate = GetU32(header + 8);
    LONGLONG nFrames = 0;
    // Offset 16 steps over the zero word at 12. Copying avoids an unaligned 64-bit read.
    std::memcpy(&nFrames, header + 16, sizeof nFrames);
    const ULONGLONG nData = nSize - kSourceHeaderBytes;
    // The payload must match the header: 100 stereo frames need 100 * 2 * 4 = 800 bytes, so the
    // chunk size is 824.
    if (nChannels < 1 || nChannels > 2 || nRate < 1 || nFrames < 0
        || static_cast<ULONGLONG>(nFrames) * nChannels * sizeof(float) != nData)
        return false;
    pSource = std::make_shared<CAudSource>();
    pSource->nChannels = static_cast<int>(nChannels);
    pSource->nSampleRate = static_cast<int>(nRate);
    pSource->samples.resize(static_cast<size_t>(nFrames) * nChannels);
    return nData == 0
           || file.Read(pSource->samples.data(), static_cast<UINT>(nData)) == nData;
}

}   // namespace

bool AudBundleHoldsSource(int nSourceId)
{
    const CBundle& bundle = Bundle();
    // Stays true after Close and turns false only with EndBundle.
    return bundle.bOpen && bundle.sources.count(nSourceId) != 0;
}

BOOL CAudDataCompactor::CreateBundle(LPCSTR pszPath)
{
    CBundle& bundle = Bundle();
    if (bundle.bOpen || Compaction().bOpen || !pszPath || !*pszPath)
        return FALSE;
    bundle = CBundle();
    bundle.bOpen = true;
    bundle.strPath = pszPath;
    return TRUE;
}

BOOL CAudDataCompactor::CreateForBitDepth(int nBits, BOOL bDither)
{
    CCompaction& compaction = Compaction();
    if (compaction.bOpen || Bundle().bOpen || (nBits != 16 && nBits != 24))
        return FALSE;
    compaction = CCompaction();
    compaction.bOpen = true;
    compaction.nBits = nBits;
    compaction.bDither = bDither != FALSE;
    return TRUE;
}

BOOL CAudDataCompactor::Write(CAudEvent* pEvent)
{
    CCompaction& compaction = Compaction();
    if (compaction.bOpen) {
        if (!pEvent || !HoldsAllAudio(*pEvent))
            return FALSE;
        // A repeated event would otherwise be rendered and written twice.
        if (std::find(compaction.events.begin(), compaction.events.end(), pEvent) == compaction.events.end())
            compaction.events.push_back(pEvent);
        return TRUE;
    }
    CBundle& bundle = Bundle();
    if (!bundle.bOpen || !pEvent || !HoldsAllAudio(*pEvent))
        return FALSE;
    for (int i = 0; i < pEvent->GetRegionCount(); ++i) {
        const int nId = pEvent->GetRegion(i).nSourceId;
        // The source is captured now, so later edits to the event do not alter the bundle. A
        // compaction keeps just the event and renders whatever it shows at Close.
        if (!bundle.sources.count(nId))
            bundle.sources.emplace(nId, CAudSourceStore::Find(nId));
    }
    return TRUE;
}

BOOL CAudDataCompactor::Close()
{
    CCompaction& compaction = Compaction();
    if (compaction.bOpen) {
        // The state is taken out and reset before the work starts, so the compaction is over even
        // when writing fails.
        const CCompaction taken = std::move(compaction);
        compaction = CCompaction();
        return CloseCompaction(taken);
    }
    CBundle& bundle = Bundle();
    if (!bundle.bOpen)
        return FALSE;
    // A "fmt " chunk first and an empty "data" chunk last make the form a wave file other
    // tools accept (stereo 32-bit float of no frames); the sources lie between them.
    constexpr DWORD kFormatBytes = 16;
    // The RIFF size leaves out its own first 8 bytes. An empty bundle gives 4 + 8 + 16 + 8 = 36,
    // and a source of 100 stereo frames adds 8 + 24 + 800 = 832, making 868.
    ULONGLONG nBody = 4 + 8 + kFormatBytes + 8;
    for (const auto& [nId, pSource] : bundle.sources)
        nBody += 8 + kSourceHeaderBytes + pSource->samples.size() * sizeof(float);
    // Checked before the file is opened, so a bundle too large for the 32-bit size field leaves an
    // existing file untouched.
    if (nBody > kMaxRiffBytes)
        return FailWrite();
    std::FILE* pFile = std::fopen(bundle.strPath.c_str(), "wb");
    if (!pFile)
        return FailWrite();
    bool bOk = true;
    PutBytes(pFile, "RIFF", 4, bOk);
    PutU32(pFile, static_cast<DWORD>(nBody), bOk);
    PutBytes(pFile, "WAVE", 4, bOk);
    const DWORD nRate = bundle.sources.empty() ? 44100 : static_cast<DWORD>(bundle.sources.begin()->second->nSampleRate);
    PutBytes(pFile, "fmt ", 4, bOk);
    PutU32(pFile, kFormatBytes, bOk);
    // Two 16-bit fields in one write: the low half comes first in the file.
    PutU32(pFile, 3 | (2 << 16), bOk);          // IEEE float, two channels
    PutU32(pFile, nRate, bOk);
    PutU32(pFile, nRate * 8, bOk);              // bytes a second
    PutU32(pFile, 8 | (32 << 16), bOk);         // block of 8 bytes, 32 bits a sample
    for (const auto& [nId, pSource] : bundle.sources) {
        const ULONGLONG nData = pSource->samples.size() * sizeof(float);
        // No pad byte is needed, as 24 plus a multiple of 4 is always even.
        PutBytes(pFile, kSourceChunk, 4, bOk);
        PutU32(pFile, static_cast<DWORD>(kSourceHeaderBytes + nData), bOk);
        PutU32(pFile, static_cast<DWORD>(nId), bOk);
        PutU32(pFile, static_cast<DWORD>(pSource->nChannels), bOk);
        PutU32(pFile, static_cast<DWORD>(pSource->nSampleRate), bOk);
        PutU32(pFile, 0, bOk);
        const LONGLONG nFrames = pSource->GetFrameCount();
        PutBytes(pFile, &nFrames, sizeof nFrames, bOk);
        PutBytes(pFile, pSource->samples.data(), nData, bOk);
    }
    PutBytes(pFile, "data", 4, bOk);
    PutU32(pFile, 0, bOk);
    // The file is closed in either case, and closing can itself fail when buffered data is
    // flushed, so it counts as a write.
    if (std::fclose(pFile) != 0 || !bOk) {
        std::remove(bundle.strPath.c_str());
        return FailWrite();
    }
    return TRUE;
}

BOOL CAudDataCompactor::EndBundle()
{
    CBundle& bundle = Bundle();
    if (!bundle.bOpen)
        return FALSE;
    bundle = CBundle();
    return TRUE;
}

BOOL CAudArchive::PreLoadBundle(CAudDocument* pDocument, LPCSTR pszPath)
{
    if (!pDocument || !pszPath)
        return FALSE;
    // Sources gather here first and are registered only after the whole form has been read, so a
    // damaged file adds none.
    std::map<int, std::shared_ptr<CAudSource>> sources;
    bool bOk = false;
    try {
        CFile file;
        BYTE header[12];
        // The form may be shorter than the file, since other data can follow it. The loop below
        // therefore stops at the end of the form, not of the file.
        if (file.Open(pszPath, CFile::modeRead | CFile::typeBinary)
            && file.Read(header, sizeof header) == sizeof header
            && std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0
            && 8 + static_cast<ULONGLONG>(GetU32(header + 4)) <= file.GetLength()) {
            const ULONGLONG nEnd = 8 + static_cast<ULONGLONG>(GetU32(header + 4));
            bOk = true;
            BYTE chunk[8];
            while (bOk && file.GetPosition() + sizeof chunk <= nEnd
                   && file.Read(chunk, sizeof chunk) == sizeof chunk) {
                const DWORD nSize = GetU32(chunk + 4);
                const ULONGLONG nData = file.GetPosition();
                if (nData + nSize > nEnd) {
                    bOk = false;
                } else if (std::memcmp(chunk, kSourceChunk, 4) == 0) {
                    int nSaved = 0;
                    std::shared_ptr<CAudSource> pSource;
                    bOk = ReadSourceChunk(file, nSize, nSaved, pSource);
                    if (bOk)
                        sources[nSaved] = std::move(pSource);
                }
                // Seeking from the chunk's start skips unknown chunks and any unread bytes. RIFF
                // pads odd sizes, so a chunk of 5 bytes advances by 6.
                file.Seek(static_cast<LONGLONG>(nData + nSize + (nSize & 1)), CFile::begin);
            }
        }
    } catch (CException* e) {
        // This exception type is caught by pointer, so the handler has to dispose of it.
        e->Delete();
        bOk = false;
    } catch (const std::exception&) {
        // Covers a failed allocation when the sample buffer is sized from the file's frame count.
        bOk = false;
    }
    if (!bOk) {
        AudSetLastError(AUD_ERR_READ, 0, E_FAIL, "Не удалось прочитать аудиоданные пакета.");
        return FALSE;
    }
    for (auto& [nSaved, pSource] : sources)
        AudAddBundleSource(nSaved, std::move(pSource));
    return TRUE;
}
