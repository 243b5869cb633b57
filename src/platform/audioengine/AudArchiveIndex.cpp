// The archive index of a work file (CAudArchive::CreateChunk ... Close, GetFileRefs) and the
// state it shares with the event records and bundles (AudArchiveState.h).
//
// Index layout, little-endian: u32 version (1), u32 entry count, then per entry: u32 saved
// source number, u32 flags (1: the bundle holds the samples), u32 channels, u32 sample rate,
// i64 frames, then two texts (u16 byte count, UTF-8 bytes): the file's name in the wave-file
// folder and its full path, both empty for a source only a bundle holds.
// Event records keep the source numbers they were saved with; the index maps them, so records
// may be read in any order (linked clips store their events once) and a stale number can never
// reach another song's source.
#include "platform/audioengine/AudArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include <sndfile.h>

#include "platform/audioengine/AudArchiveState.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"

namespace {

constexpr DWORD kIndexVersion = 1;
constexpr DWORD kInBundle = 1;
constexpr int kMaxChannels = 2;
constexpr DWORD kMaxSampleRate = 1000000;
// Bytes of an entry with two empty texts: the least an entry can take.
constexpr ULONGLONG kMinEntryBytes = 4 * 4 + 8 + 2 + 2;

struct CEntry
{
    int nSaved = 0;
    DWORD dwFlags = 0;
    CAudFileRef ref;
};

// The file references, by source number; sources end on any thread, so a lock guards them.
struct CFileRefs
{
    std::mutex mutex;
    std::map<int, CAudFileRef> refs;
};

CFileRefs& FileRefs()
{
    static CFileRefs refs;
    return refs;
}

struct CSaveIndex
{
    CFile* pFile = nullptr;
    std::map<int, CEntry> entries;      // by source number, which is the saved number
};

struct CLoadIndex
{
    bool bOpen = false;
    std::map<int, int> sources;         // saved number -> source of this process
    std::vector<int> created;           // sources made by the load, held by the store
    std::map<int, std::shared_ptr<const CAudSource>> bundle;    // by saved number
};

CSaveIndex& SaveIndex()
{
    static CSaveIndex index;
    return index;
}

CLoadIndex& LoadIndex()
{
    static CLoadIndex index;
    return index;
}

// Reads little-endian fields from the file up to its end; a short read makes every later Take
// fail.
class CIndexReader
{
public:
    explicit CIndexReader(CFile& file) : m_file(file) {}

    template <class T>
    bool Take(T& value)
    {
        BYTE bytes[sizeof(T)];
        if (!TakeBytes(bytes, sizeof bytes))
            return false;
        std::memcpy(&value, bytes, sizeof value);
        return true;
    }
    bool TakeText(std::string& text)
    {
        WORD nLength = 0;
        if (!Take(nLength) || nLength > Remaining())
            return m_bOk = false;
        text.resize(nLength);
        return nLength == 0 || TakeBytes(text.data(), nLength);
    }
    ULONGLONG Remaining() const
    {
        const ULONGLONG nPos = m_file.GetPosition();
        const ULONGLONG nLength = m_file.GetLength();
        return nPos < nLength ? nLength - nPos : 0;
    }

private:
    bool TakeBytes(void* p, UINT nCount)
    {
        if (!m_bOk)
            return false;
        try {
            m_bOk = m_file.Read(p, nCount) == nCount;
        } catch (CException* e) {
            e->Delete();
            m_bOk = false;
        }
        return m_bOk;
    }

    CFile& m_file;
    bool m_bOk = true;
};

BOOL FailRead()
{
    AudSetLastError(AUD_ERR_READ, 0, E_FAIL, "Не удалось прочитать аудиоданные из файла.");
    return FALSE;
}

// The whole index, checked against itself before anything is loaded.
bool ReadEntries(CFile& file, std::vector<CEntry>& entries)
{
    CIndexReader reader(file);
    DWORD dwVersion = 0, dwCount = 0;
    if (!reader.Take(dwVersion) || dwVersion != kIndexVersion || !reader.Take(dwCount)
        || dwCount > reader.Remaining() / kMinEntryBytes)
        return false;
    std::vector<CEntry> read(dwCount);
    for (CEntry& entry : read) {
        DWORD dwChannels = 0, dwRate = 0;
        if (!reader.Take(entry.nSaved) || !reader.Take(entry.dwFlags) || !reader.Take(dwChannels)
            || !reader.Take(dwRate) || !reader.Take(entry.ref.nFrames)
            || !reader.TakeText(entry.ref.strName) || !reader.TakeText(entry.ref.strPath)
            || dwChannels < 1 || dwChannels > kMaxChannels || dwRate < 1
            || dwRate > kMaxSampleRate || entry.ref.nFrames < 0)
            return false;
        entry.ref.nChannels = static_cast<int>(dwChannels);
        entry.ref.nSampleRate = static_cast<int>(dwRate);
    }
    entries.swap(read);
    return true;
}

// A name the wave-file folder holds directly: no separator, no "..", no zero byte.
bool IsPlainName(const std::string& strName)
{
    return !strName.empty() && strName.find_first_of(std::string("/\\\0", 3)) == std::string::npos
           && strName.find("..") == std::string::npos;
}

std::string WaveFileFolder()
{
    char szFolder[4096];
    return CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder) ? szFolder : "";
}

// Where the entry's file is: its name in the wave-file folder, else its saved full path when
// that is a plain absolute path to a file of the same name. Empty when neither holds a file.
std::string FindEntryFile(const CAudFileRef& ref, const std::string& strFolder)
{
    namespace fs = std::filesystem;
    if (!IsPlainName(ref.strName))
        return "";
    std::error_code error;
    if (!strFolder.empty()) {
        const std::string strPath = strFolder + "/" + ref.strName;
        if (fs::is_regular_file(strPath, error))
            return strPath;
    }
    const fs::path saved(ref.strPath);
    if (saved.is_absolute() && saved.lexically_normal() == saved
        && saved.filename() == ref.strName && fs::is_regular_file(saved, error))
        return ref.strPath;
    return "";
}

// The samples of the file when it holds exactly the format the entry says; null otherwise.
std::shared_ptr<CAudSource> ReadWaveFile(const std::string& strPath, const CAudFileRef& ref)
{
    SF_INFO info{};
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
    if (!pFile)
        return nullptr;
    std::shared_ptr<CAudSource> pSource;
    if (info.channels == ref.nChannels && info.samplerate == ref.nSampleRate
        && info.frames == ref.nFrames) {
        try {
            pSource = std::make_shared<CAudSource>();
            pSource->nChannels = ref.nChannels;
            pSource->nSampleRate = ref.nSampleRate;
            pSource->samples.resize(static_cast<size_t>(ref.nFrames) * ref.nChannels);
            if (sf_readf_float(pFile, pSource->samples.data(), ref.nFrames) != ref.nFrames)
                pSource.reset();
        } catch (const std::exception&) {
            pSource.reset();
        }
    }
    sf_close(pFile);
    return pSource;
}

// Writes the samples as integers of nBits (16 or 24), rounded and clipped, so that reading the
// file back as floats gives exactly the samples of a source quantised to that depth.
bool WritePcmFrames(SNDFILE* pFile, const CAudSource& source, int nBits)
{
    constexpr size_t kBlock = 8192;
    const double dScale = static_cast<double>(1 << (nBits - 1));
    std::vector<int> block;
    for (size_t nAt = 0; nAt < source.samples.size(); nAt += kBlock) {
        const size_t nCount = std::min(kBlock, source.samples.size() - nAt);
        block.resize(nCount);
        for (size_t i = 0; i < nCount; ++i) {
            const double dValue = std::clamp(std::nearbyint(source.samples[nAt + i] * dScale), -dScale, dScale - 1);
            block[i] = static_cast<int>(dValue) * (1 << (32 - nBits));
        }
        if (sf_write_int(pFile, block.data(), static_cast<sf_count_t>(nCount)) != static_cast<sf_count_t>(nCount))
            return false;
    }
    return true;
}

void PutText(std::vector<BYTE>& bytes, const std::string& text)
{
    const WORD nLength = static_cast<WORD>(text.size());
    bytes.push_back(static_cast<BYTE>(nLength));
    bytes.push_back(static_cast<BYTE>(nLength >> 8));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

template <class T>
void Put(std::vector<BYTE>& bytes, T value)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

// The source standing for an entry: its samples from the bundle or its file, or, when neither
// holds them, one without samples that keeps the reference. Sets *pbMissing for the latter.
int LoadEntry(const CEntry& entry, const std::string& strFolder, CLoadIndex& index,
              bool* pbMissing)
{
    std::shared_ptr<const CAudSource> pSource;
    if (entry.dwFlags & kInBundle) {
        const auto found = index.bundle.find(entry.nSaved);
        if (found != index.bundle.end() && found->second->nChannels == entry.ref.nChannels
            && found->second->nSampleRate == entry.ref.nSampleRate
            && found->second->GetFrameCount() == entry.ref.nFrames)
            pSource = found->second;
    }
    const std::string strFile = pSource ? "" : FindEntryFile(entry.ref, strFolder);
    if (!strFile.empty())
        pSource = ReadWaveFile(strFile, entry.ref);
    CAudFileRef ref = entry.ref;
    if (!pSource) {
        auto pEmpty = std::make_shared<CAudSource>();
        pEmpty->nChannels = entry.ref.nChannels;
        pEmpty->nSampleRate = entry.ref.nSampleRate;
        pSource = pEmpty;
        ref.bMissing = true;
        *pbMissing = true;
    }
    const int nId = CAudSourceStore::Add(pSource);
    if (nId < 0)
        return 0;
    index.created.push_back(nId);
    // A source from a bundle is held by no file: the next ordinary save writes one.
    if (!strFile.empty() || ref.bMissing) {
        if (!strFile.empty())
            ref.strPath = strFile;
        AudSetFileRef(nId, ref);
    }
    return nId;
}

}   // namespace

bool AudWriteFolderWaveFile(const CAudSource& source, int nBits, const std::string& strFolder,
                            CAudFileRef& ref)
{
    static int s_nNext = 1;
    constexpr int kMaxTries = 100000;
    for (int nTry = 0; nTry < kMaxTries; ++nTry) {
        char szName[64];
        std::snprintf(szName, sizeof szName, "audio-%06d.wav", s_nNext++);
        const std::string strPath = strFolder + "/" + szName;
        const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        SF_INFO info{};
        info.channels = source.nChannels;
        info.samplerate = source.nSampleRate;
        info.format = SF_FORMAT_WAV
                      | (nBits == 16 ? SF_FORMAT_PCM_16 : nBits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
        SNDFILE* pFile = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
        if (!pFile) {
            ::close(fd);
            ::unlink(strPath.c_str());
            return false;
        }
        const sf_count_t nFrames = source.GetFrameCount();
        const bool bWritten = nBits == 32 ? sf_writef_float(pFile, source.samples.data(), nFrames) == nFrames
                                          : WritePcmFrames(pFile, source, nBits);
        if (sf_close(pFile) != 0 || !bWritten) {
            ::unlink(strPath.c_str());
            return false;
        }
        ref.strName = szName;
        ref.strPath = strPath;
        ref.nChannels = source.nChannels;
        ref.nSampleRate = source.nSampleRate;
        ref.nFrames = nFrames;
        return true;
    }
    return false;
}

void AudSetFileRef(int nSourceId, const CAudFileRef& ref)
{
    CFileRefs& refs = FileRefs();
    std::lock_guard lock(refs.mutex);
    std::erase_if(refs.refs, [](const auto& item) { return !CAudSourceStore::Find(item.first); });
    refs.refs[nSourceId] = ref;
}

bool AudFindFileRef(int nSourceId, CAudFileRef& ref)
{
    CFileRefs& refs = FileRefs();
    std::lock_guard lock(refs.mutex);
    const auto found = refs.refs.find(nSourceId);
    if (found == refs.refs.end())
        return false;
    ref = found->second;
    return true;
}

bool AudMapLoadedSource(int nSaved, int* pnSourceId)
{
    const CLoadIndex& index = LoadIndex();
    if (!index.bOpen)
        return false;
    const auto found = index.sources.find(nSaved);
    if (found != index.sources.end())
        *pnSourceId = found->second;
    else
        *pnSourceId = nSaved < CAudRegion::kFirstFileSource ? nSaved : 0;
    return true;
}

void AudAddBundleSource(int nSaved, std::shared_ptr<const CAudSource> pSource)
{
    LoadIndex().bundle[nSaved] = std::move(pSource);
}

BOOL CAudArchive::CreateChunk(CFile& file)
{
    CSaveIndex& index = SaveIndex();
    index.entries.clear();
    index.pFile = &file;
    return TRUE;
}

BOOL CAudArchive::AddToChunk(const CAudEvent* pEvent)
{
    CSaveIndex& index = SaveIndex();
    if (!index.pFile || !pEvent)
        return FALSE;
    std::string strFolder;
    for (int i = 0; i < pEvent->GetRegionCount(); ++i) {
        const int nId = pEvent->GetRegion(i).nSourceId;
        if (index.entries.count(nId))
            continue;
        CEntry entry;
        entry.nSaved = nId;
        const std::shared_ptr<const CAudSource> pSource = CAudSourceStore::Find(nId);
        const bool bInBundle = AudBundleHoldsSource(nId);
        // A file deleted since it was written or found no longer backs the samples held here.
        CAudFileRef ref;
        std::error_code error;
        if (AudFindFileRef(nId, ref)
            && (ref.bMissing || std::filesystem::is_regular_file(ref.strPath, error))) {
            entry.ref = ref;
            entry.ref.bMissing = false;
        } else if (!pSource) {
            // Samples this process never held: the region stays silent after a load as well.
            continue;
        } else if (bInBundle) {
            entry.ref.nChannels = pSource->nChannels;
            entry.ref.nSampleRate = pSource->nSampleRate;
            entry.ref.nFrames = pSource->GetFrameCount();
        } else {
            if (strFolder.empty())
                strFolder = WaveFileFolder();
            if (strFolder.empty() || !AudWriteFolderWaveFile(*pSource, pSource->nFileBits, strFolder, entry.ref)) {
                AudSetLastError(AUD_ERR_WRITE, 0, E_FAIL, "Не удалось записать аудиоданные.");
                return FALSE;
            }
            AudSetFileRef(nId, entry.ref);
        }
        if (bInBundle)
            entry.dwFlags |= kInBundle;
        index.entries.emplace(nId, entry);
    }
    return TRUE;
}

BOOL CAudArchive::SaveChunk()
{
    CSaveIndex& index = SaveIndex();
    if (!index.pFile)
        return FALSE;
    std::vector<BYTE> bytes;
    Put<DWORD>(bytes, kIndexVersion);
    Put<DWORD>(bytes, static_cast<DWORD>(index.entries.size()));
    for (const auto& [nId, entry] : index.entries) {
        Put<int>(bytes, entry.nSaved);
        Put<DWORD>(bytes, entry.dwFlags);
        Put<DWORD>(bytes, static_cast<DWORD>(entry.ref.nChannels));
        Put<DWORD>(bytes, static_cast<DWORD>(entry.ref.nSampleRate));
        Put<LONGLONG>(bytes, entry.ref.nFrames);
        PutText(bytes, entry.ref.strName.size() <= 0xFFFF ? entry.ref.strName : "");
        PutText(bytes, entry.ref.strPath.size() <= 0xFFFF ? entry.ref.strPath : "");
    }
    try {
        index.pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* e) {
        e->Delete();
        AudSetLastError(AUD_ERR_WRITE, 0, E_FAIL, "Не удалось записать аудиоданные.");
        return FALSE;
    }
    return TRUE;
}

BOOL CAudArchive::ReadChunk(CAudDocument*, CFile& file)
{
    std::vector<CEntry> entries;
    if (!ReadEntries(file, entries))
        return FailRead();
    CLoadIndex& index = LoadIndex();
    index.bOpen = true;
    const std::string strFolder = WaveFileFolder();
    bool bMissing = false;
    for (const CEntry& entry : entries)
        index.sources[entry.nSaved] = LoadEntry(entry, strFolder, index, &bMissing);
    if (bMissing)
        AudSetLastError(AUD_ERR_MISSING_AUDIO, 0, S_FALSE,
                        "Некоторые аудиофайлы не найдены; вместо них звучит тишина.");
    return TRUE;
}

void CAudArchive::Close()
{
    CSaveIndex& save = SaveIndex();
    save.pFile = nullptr;
    save.entries.clear();
    CLoadIndex& load = LoadIndex();
    // The store lets go of the sources it held for the load; those no region took up end.
    for (const int nId : load.created)
        CAudSourceStore::Hold(nId);
    load = CLoadIndex();
}

BOOL CAudArchive::GetFileRefs(CFile& file, std::vector<CString>& savedPaths,
                              std::vector<CString>& folderPaths)
{
    std::vector<CEntry> entries;
    if (!ReadEntries(file, entries))
        return FailRead();
    const std::string strFolder = WaveFileFolder();
    for (const CEntry& entry : entries) {
        if (!IsPlainName(entry.ref.strName))
            continue;
        savedPaths.emplace_back(entry.ref.strPath.c_str());
        folderPaths.emplace_back((strFolder + "/" + entry.ref.strName).c_str());
    }
    return TRUE;
}
