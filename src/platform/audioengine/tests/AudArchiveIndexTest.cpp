// The archive index: sources kept as files of the wave-file folder across a save and a load,
// and bundles of sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudDataCompactor.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Profile.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace fs = std::filesystem;

namespace {

// Used both for the files written and for the index entries made by hand, so that their rates
// agree.
constexpr int kWaveRate = 44100;

// Closes the archive however a test ends, so that no test sees another's index.
struct CArchiveClosed
{
    ~CArchiveClosed() { CAudArchive::Close(); }
};

// The environment variable must be set before the tests run, because a std::string cannot be built
// from null.
std::string ConfigPath(const std::string& strName)
{
    return std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/" + strName;
}

// Asks again on each call, so a folder changed in the profile during a test is seen.
std::string WaveFolder()
{
    char szFolder[1024];
    EXPECT_TRUE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
    return szFolder;
}

// Runs from -0.3 up to about 0.48 and starts over every 200 values. None of them is exactly zero,
// so the audio cannot be mistaken for silence.
std::vector<float> Ramp(int nSamples)
{
    std::vector<float> samples;
    for (int i = 0; i < nSamples; ++i)
        samples.push_back(static_cast<float>(i % 200) / 256.0f - 0.3f);
    return samples;
}

// Float samples come back bit for bit, which lets the tests compare whole vectors for equality.
// The samples are interleaved: 600 values in stereo are 300 frames. A failed assertion leaves only
// this helper, not the test that called it.
void WriteWave(const std::string& strPath, int nChannels, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = kWaveRate;
    info.channels = nChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(pFile);
    sf_writef_float(pFile, samples.data(), static_cast<sf_count_t>(samples.size()) / nChannels);
    sf_close(pFile);
}

// An event importing a stereo file of 300 frames.
EventPtr ImportedEvent(const std::vector<float>& samples)
{
    // Removed right after the import, so audio found later cannot have come from this file.
    const std::string strPath = ConfigPath("take.wav");
    WriteWave(strPath, 2, samples);
    EventPtr pEvent(CAudEvent::Create());
    EXPECT_TRUE(AudImportAudioFile(strPath.c_str(), 0, pEvent.get()));
    fs::remove(strPath);
    return pEvent;
}

// The frames are added to what the buffer holds, so it has to start as zeros. A silent event gives
// zeros at its full length, not an empty vector.
std::vector<float> Frames(const CAudEvent& event)
{
    std::vector<float> out(static_cast<size_t>(event.GetDuration()) * 2);
    AudAddEventFrames(event, 0, static_cast<int>(event.GetDuration()), 2, out.data());
    return out;
}

// A saved event: the index and the event's record, apart.
struct CSaved
{
    CMemFile index;
    CMemFile record;
};

// The index is opened, filled and saved in that order, and the record is written while the archive
// is still open. The guard closes it on return, so a later load starts without this save's index.
void Save(const CAudEvent& event, CSaved& saved)
{
    CArchiveClosed closed;
    ASSERT_TRUE(CAudArchive::CreateChunk(saved.index));
    ASSERT_TRUE(CAudArchive::AddToChunk(&event));
    ASSERT_TRUE(CAudArchive::SaveChunk());
    ASSERT_TRUE(CAudArchive::Write(saved.record, &event, 100));
}

// Loads the saved event; *pbIndexRead gets what ReadChunk answered.
EventPtr Load(CSaved& saved, bool* pbIndexRead = nullptr)
{
    // The index must be read before the record, whose source numbers are looked up through it.
    // Both files are rewound first, so one save can be loaded more than once.
    CArchiveClosed closed;
    const std::unique_ptr<CAudDocument> pDocument = MakeDocument();
    saved.index.SeekToBegin();
    saved.record.SeekToBegin();
    const bool bRead = CAudArchive::ReadChunk(pDocument.get(), saved.index);
    if (pbIndexRead)
        *pbIndexRead = bRead;
    BYTE nVelocity = 0;
    return EventPtr(CAudArchive::Read(saved.record, &nVelocity));
}

size_t WaveFileCount()
{
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(WaveFolder()))
        n += entry.is_regular_file();
    return n;
}

// The bytes of an index with one entry of a stereo source of 300 frames saved as number 7.
std::vector<BYTE> OneEntryIndex(const std::string& strName, const std::string& strPath,
                                DWORD nCount = 1, DWORD nChannels = 2)
{
    // The fixed fields take 32 bytes, followed by the name and the path, each behind a 16-bit
    // length. With "a.wav" and no path that makes 41 bytes. Only one entry is ever written,
    // whatever nCount says, so a test can make the count lie.
    CMemFile file;
    // Writes the value's raw bytes, so the type of each argument decides the width of its field;
    // hence the explicit types below.
    auto put = [&file](const auto& value) { file.Write(&value, sizeof value); };
    put(DWORD{1});
    put(nCount);
    put(int{7});
    put(DWORD{0});
    put(nChannels);
    put(DWORD{kWaveRate});
    put(LONGLONG{300});
    put(static_cast<WORD>(strName.size()));
    file.Write(strName.data(), static_cast<UINT>(strName.size()));
    put(static_cast<WORD>(strPath.size()));
    file.Write(strPath.data(), static_cast<UINT>(strPath.size()));
    // The length is read before Detach hands the buffer over; from then on it is this function's
    // to free.
    const ULONGLONG nLength = file.GetLength();
    BYTE* p = file.Detach();
    std::vector<BYTE> bytes(p, p + nLength);
    std::free(p);
    return bytes;
}

// Loads an event of source number 7 through the index bytes: its frames, and the last error.
std::vector<float> LoadThrough(std::vector<BYTE> index, int* pnError)
{
    CArchiveClosed closed;
    EventPtr pSaved(CAudEvent::Create());
    // The region names source 7, the number that OneEntryIndex lists, so the entry decides what is
    // heard.
    pSaved->AddRegion({7, 0, 300, 2});
    CMemFile record;
    CAudArchive::Write(record, pSaved.get(), 100);
    record.SeekToBegin();
    CMemFile file(index.data(), static_cast<UINT>(index.size()));
    const std::unique_ptr<CAudDocument> pDocument = MakeDocument();
    // Cleared just before the index is read and fetched right after, so the error reported is the
    // index's alone.
    AudClearLastError();
    EXPECT_TRUE(CAudArchive::ReadChunk(pDocument.get(), file));
    *pnError = AudGetLastError();
    BYTE nVelocity = 0;
    EventPtr pEvent(CAudArchive::Read(record, &nVelocity));
    // A record that does not load gives an empty vector, which no test can confuse with 600 zeros
    // of silence.
    return pEvent ? Frames(*pEvent) : std::vector<float>();
}

}   // namespace

// The free space is the audio folder's file system's, as the system tells it.
TEST(AudFileSysTest, DiskFreeIsTheAudioFoldersFileSystems)
{
    ULONGLONG nFree = 0;
    ULONGLONG nTotal = 0;
    ASSERT_TRUE(CAudFileSys::GetDiskFree(&nFree, &nTotal));
    // The capacity is fixed and can be compared exactly. The free space may change between the two
    // calls, so it is only checked against the total.
    const std::filesystem::space_info space = std::filesystem::space(WaveFolder());
    EXPECT_EQ(space.capacity, nTotal);
    EXPECT_GT(nTotal, 0u);
    EXPECT_LE(nFree, nTotal);
    EXPECT_FALSE(CAudFileSys::GetDiskFree(nullptr, &nTotal));
}

TEST(AudArchiveIndex, SourcesOutliveTheirEventsAsFilesAndComeBackWhole)
{
    const std::vector<float> samples = Ramp(600);
    CSaved saved;
    int nOldSource = 0;
    {
        // The event dies with this block and takes its source along, as the Find below confirms.
        // What the load gives back can then only come from the file.
        EventPtr pEvent = ImportedEvent(samples);
        nOldSource = pEvent->GetRegion(0).nSourceId;
        Save(*pEvent, saved);
    }
    EXPECT_EQ(nullptr, CAudSourceStore::Find(nOldSource));
    EXPECT_EQ(1u, WaveFileCount());

    EventPtr pLoaded = Load(saved);
    ASSERT_TRUE(pLoaded);
    // A loaded source gets a new number, so the number in the record is not used as it stands.
    EXPECT_NE(nOldSource, pLoaded->GetRegion(0).nSourceId);
    EXPECT_EQ(samples, Frames(*pLoaded));

    // The loaded source is held by its file: saving it again writes no second file.
    CSaved again;
    Save(*pLoaded, again);
    EXPECT_EQ(1u, WaveFileCount());
    EventPtr pAgain = Load(again);
    ASSERT_TRUE(pAgain);
    EXPECT_EQ(samples, Frames(*pAgain));
}

// A recorded take is written at the file bit depth it carries; other sources lose nothing.
TEST(AudArchiveIndex, SourcesAreWrittenAtTheirFileBitDepth)
{
    struct CCase
    {
        int nFileBits;
        int nSubtype;
    };
    for (const CCase& c : {CCase{16, SF_FORMAT_PCM_16}, CCase{24, SF_FORMAT_PCM_24}, CCase{32, SF_FORMAT_FLOAT}}) {
        SCOPED_TRACE(c.nFileBits);
        // Emptied for each depth, so that the one file found below is the one this case wrote.
        for (const auto& entry : fs::directory_iterator(WaveFolder()))
            fs::remove(entry.path());
        auto pSource = std::make_shared<CAudSource>();
        pSource->samples = Ramp(300);
        pSource->nSampleRate = kWaveRate;
        pSource->nFileBits = c.nFileBits;
        EventPtr pEvent(CAudEvent::Create());
        pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, 300, 1});
        // Gives up the test's own reference before the save.
        pSource.reset();
        CSaved saved;
        Save(*pEvent, saved);
        ASSERT_EQ(1u, WaveFileCount());
        SF_INFO info{};
        // The count was asserted to be one, so the first entry of the folder is the file in
        // question.
        SNDFILE* pFile = sf_open(fs::directory_iterator(WaveFolder())->path().c_str(), SFM_READ, &info);
        ASSERT_TRUE(pFile);
        EXPECT_EQ(c.nSubtype, info.format & SF_FORMAT_SUBMASK);
        EXPECT_EQ(300, info.frames);
        sf_close(pFile);
    }
}

// The index is saved without adding the event, so it lists nothing, while the record names a
// source that pOther keeps alive. A load that fell back on live numbers would play that one.
TEST(AudArchiveIndex, NumbersTheIndexDoesNotListPlaySilenceRatherThanAnotherSource)
{
    EventPtr pOther = ImportedEvent(Ramp(600));
    const int nLive = pOther->GetRegion(0).nSourceId;
    EventPtr pSaved(CAudEvent::Create());
    pSaved->AddRegion({nLive, 0, 300, 2});
    CSaved saved;
    {
        CArchiveClosed closed;
        ASSERT_TRUE(CAudArchive::CreateChunk(saved.index));
        ASSERT_TRUE(CAudArchive::SaveChunk());
        ASSERT_TRUE(CAudArchive::Write(saved.record, pSaved.get(), 100));
    }
    EventPtr pLoaded = Load(saved);
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(std::vector<float>(600, 0.0f), Frames(*pLoaded));
}

TEST(AudArchiveIndex, AMissingFilePlaysSilenceAndKeepsItsReference)
{
    CSaved saved;
    {
        EventPtr pEvent = ImportedEvent(Ramp(600));
        Save(*pEvent, saved);
    }
    // The index stays intact and only the audio goes, so the index still reads as valid and the
    // loss shows up as missing audio.
    for (const auto& entry : fs::directory_iterator(WaveFolder()))
        fs::remove(entry.path());

    AudClearLastError();
    bool bIndexRead = false;
    EventPtr pLoaded = Load(saved, &bIndexRead);
    EXPECT_TRUE(bIndexRead);
    EXPECT_EQ(AUD_ERR_MISSING_AUDIO, AudGetLastError());
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(std::vector<float>(600, 0.0f), Frames(*pLoaded));

    // Saved again, the song still names the file, and a bundle refuses to lose it.
    CSaved again;
    Save(*pLoaded, again);
    std::vector<CString> savedPaths, folderPaths;
    saved.index.SeekToBegin();
    again.index.SeekToBegin();
    ASSERT_TRUE(CAudArchive::GetFileRefs(saved.index, savedPaths, folderPaths));
    // The paths are appended to the same vectors: entry 0 comes from the first save and entry 1
    // from the second.
    ASSERT_TRUE(CAudArchive::GetFileRefs(again.index, savedPaths, folderPaths));
    ASSERT_EQ(2u, folderPaths.size());
    EXPECT_EQ(folderPaths[0], folderPaths[1]);
    ASSERT_TRUE(CAudDataCompactor::CreateBundle(ConfigPath("lost.bun").c_str()));
    EXPECT_FALSE(CAudDataCompactor::Write(pLoaded.get()));
    EXPECT_EQ(AUD_ERR_MISSING_AUDIO, AudGetLastError());
    // The refused event does not stop the bundle from being ended.
    EXPECT_TRUE(CAudDataCompactor::EndBundle());
}

TEST(AudArchiveIndex, GetFileRefsGivesTheSavedAndTheFolderPaths)
{
    CSaved saved;
    EventPtr pEvent = ImportedEvent(Ramp(600));
    Save(*pEvent, saved);
    std::vector<CString> savedPaths, folderPaths;
    saved.index.SeekToBegin();
    ASSERT_TRUE(CAudArchive::GetFileRefs(saved.index, savedPaths, folderPaths));
    ASSERT_EQ(1u, folderPaths.size());
    ASSERT_EQ(1u, savedPaths.size());
    // The folder has not moved since the save, so the saved path and the path in today's folder
    // are the same.
    EXPECT_EQ(savedPaths[0], folderPaths[0]);
    EXPECT_EQ(fs::path(WaveFolder()), fs::path(folderPaths[0].c_str()).parent_path());
    EXPECT_TRUE(fs::is_regular_file(folderPaths[0].c_str()));
}

TEST(AudArchiveIndex, ADamagedIndexLoadsNothingAndReportsAReadError)
{
    const std::vector<BYTE> whole = OneEntryIndex("a.wav", "");
    struct CCase { const char* szName; std::vector<BYTE> bytes; };
    // Cutting 3 bytes takes the path's length and the last letter of the name. The large count
    // claims far more entries than the single one present. Three channels make a complete entry
    // with a value that is refused.
    std::vector<CCase> cases = {
        {"empty", {}},
        {"version only", std::vector<BYTE>(whole.begin(), whole.begin() + 4)},
        {"entry cut short", std::vector<BYTE>(whole.begin(), whole.end() - 3)},
        {"count beyond the bytes", OneEntryIndex("a.wav", "", 0x7FFFFFFF)},
        {"three channels", OneEntryIndex("a.wav", "", 1, 3)},
    };
    for (CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CArchiveClosed closed;
        CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        const std::unique_ptr<CAudDocument> pDocument = MakeDocument();
        AudClearLastError();
        EXPECT_FALSE(CAudArchive::ReadChunk(pDocument.get(), file));
        EXPECT_EQ(AUD_ERR_READ, AudGetLastError());
        std::vector<CString> savedPaths, folderPaths;
        // ReadChunk has moved the position, so the file is rewound to let GetFileRefs meet the
        // same damage from the start.
        file.SeekToBegin();
        EXPECT_FALSE(CAudArchive::GetFileRefs(file, savedPaths, folderPaths));
        EXPECT_TRUE(folderPaths.empty());
    }
}

TEST(AudArchiveIndex, NamesThatLeaveTheWaveFolderAreNotLookedFor)
{
    const std::vector<float> samples = Ramp(600);
    const std::string strFolder = WaveFolder();
    fs::create_directories(strFolder + "/sub");
    fs::create_directories(ConfigPath("elsewhere"));
    // Real files are placed where the bad names point, so silence below means that the name was
    // refused and not merely that nothing was there.
    WriteWave(ConfigPath("x.wav"), 2, samples);                 // beside the wave folder
    WriteWave(strFolder + "/sub/x.wav", 2, samples);
    WriteWave(ConfigPath("elsewhere/y.wav"), 2, samples);
    const std::string strElsewhere = ConfigPath("elsewhere/y.wav");
    struct CCase { const char* szName; std::string strName; std::string strPath; bool bFound; };
    // A full path counts only when its last part equals the entry's name and it has no ".." in it.
    // The last two cases lead to the same file, and only the direct path is accepted.
    const CCase cases[] = {
        {"parent folder", "../x.wav", "", false},
        {"sub folder", "sub/x.wav", "", false},
        {"backslash", "sub\\x.wav", "", false},
        {"empty name with a full path", "", strElsewhere, false},
        {"full path of another name", "x.wav", strElsewhere, false},
        {"full path through ..", "y.wav", ConfigPath("elsewhere/../elsewhere/y.wav"), false},
        {"full path of the same name", "y.wav", strElsewhere, true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        int nError = 0;
        const std::vector<float> frames = LoadThrough(OneEntryIndex(c.strName, c.strPath), &nError);
        EXPECT_EQ(c.bFound ? samples : std::vector<float>(600, 0.0f), frames);
        EXPECT_EQ(c.bFound ? AUD_ERR_NONE : AUD_ERR_MISSING_AUDIO, nError);
    }
}

TEST(AudArchiveIndex, AFileOfAnotherFormatThanItsEntryCountsAsMissing)
{
    // Length and rate match the entry, which says stereo; the channel count alone differs.
    WriteWave(WaveFolder() + "/mono.wav", 1, Ramp(300));
    int nError = 0;
    EXPECT_EQ(std::vector<float>(600, 0.0f), LoadThrough(OneEntryIndex("mono.wav", ""), &nError));
    EXPECT_EQ(AUD_ERR_MISSING_AUDIO, nError);
}

TEST(AudArchiveIndex, ABundleCarriesItsSourcesWithoutFiles)
{
    const std::vector<float> samples = Ramp(600);
    const std::string strBundle = ConfigPath("song.bun");
    CSaved saved;
    {
        EventPtr pEvent = ImportedEvent(samples);
        ASSERT_TRUE(CAudDataCompactor::CreateBundle(strBundle.c_str()));
        ASSERT_TRUE(CAudDataCompactor::Write(pEvent.get()));
        ASSERT_TRUE(CAudDataCompactor::Close());
        // Saved while the bundle is still in progress, after its sources were written to it. The
        // save then writes no wave files, which the count of zero below confirms.
        Save(*pEvent, saved);
        ASSERT_TRUE(CAudDataCompactor::EndBundle());
    }
    EXPECT_EQ(0u, WaveFileCount());

    CArchiveClosed closed;
    const std::unique_ptr<CAudDocument> pDocument = MakeDocument();
    // Comes before Load, because the index refers to audio that exists only in the bundle.
    ASSERT_TRUE(CAudArchive::PreLoadBundle(pDocument.get(), strBundle.c_str()));
    EventPtr pLoaded = Load(saved);
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(samples, Frames(*pLoaded));
}

TEST(AudArchiveIndex, ABundleWhoseSourceContradictsItsSizeIsRefused)
{
    const std::string strBundle = ConfigPath("bad.bun");
    {
        EventPtr pEvent = ImportedEvent(Ramp(600));
        ASSERT_TRUE(CAudDataCompactor::CreateBundle(strBundle.c_str()));
        ASSERT_TRUE(CAudDataCompactor::Write(pEvent.get()));
        ASSERT_TRUE(CAudDataCompactor::Close());
        ASSERT_TRUE(CAudDataCompactor::EndBundle());
    }
    // The frame count of the source chunk (after RIFF, WAVE and the chunk's header).
    std::FILE* pFile = std::fopen(strBundle.c_str(), "r+b");
    ASSERT_TRUE(pFile);
    // Skips the 12-byte RIFF header, the 8-byte chunk header and 16 bytes of fields, which leads
    // to byte 36. The count is overwritten in place with 301 while the audio stays at 300 frames,
    // so the two disagree.
    std::fseek(pFile, 12 + 8 + 16, SEEK_SET);
    const LONGLONG nFrames = 301;
    std::fwrite(&nFrames, sizeof nFrames, 1, pFile);
    std::fclose(pFile);
    CArchiveClosed closed;
    const std::unique_ptr<CAudDocument> pDocument = MakeDocument();
    AudClearLastError();
    EXPECT_FALSE(CAudArchive::PreLoadBundle(pDocument.get(), strBundle.c_str()));
    EXPECT_EQ(AUD_ERR_READ, AudGetLastError());
}

TEST(AudArchiveIndex, AFileDeletedAfterTheLoadIsWrittenAgainByTheNextSave)
{
    const std::vector<float> samples = Ramp(600);
    CSaved saved;
    {
        EventPtr pEvent = ImportedEvent(samples);
        Save(*pEvent, saved);
    }
    EventPtr pLoaded = Load(saved);
    ASSERT_TRUE(pLoaded);
    // The loaded source still refers to its file, so the next save has to notice that the file is
    // gone instead of relying on the reference.
    for (const auto& entry : fs::directory_iterator(WaveFolder()))
        fs::remove(entry.path());
    CSaved again;
    Save(*pLoaded, again);
    EXPECT_EQ(1u, WaveFileCount());
    // Releases the audio held in memory, so the second load depends on the rewritten file.
    pLoaded.reset();
    EventPtr pAgain = Load(again);
    ASSERT_TRUE(pAgain);
    EXPECT_EQ(samples, Frames(*pAgain));
}

TEST(AudArchiveIndex, TheWaveFolderComesFromTheProfileWhenItNamesOne)
{
    // Neither level of this path is made by the test; asking for the folder creates both.
    const std::string strFolder = ConfigPath("waves/inner");
    ASSERT_TRUE(WritePrivateProfileString("Aud", "WaveFileDir", strFolder.c_str(), "AUD.INI"));
    EXPECT_EQ(strFolder, WaveFolder());
    EXPECT_TRUE(fs::is_directory(strFolder));

    // A folder that cannot be made: no folder, and a save of new audio fails to write.
    std::ofstream(ConfigPath("plain")) << "x";
    // "plain" is a regular file, so no folder can be made beneath it, whatever the permissions.
    ASSERT_TRUE(WritePrivateProfileString("Aud", "WaveFileDir", ConfigPath("plain/sub").c_str(),
                                          "AUD.INI"));
    // Filled beforehand, so the empty string afterwards shows that a failed call clears the
    // buffer.
    char szFolder[1024] = "unchanged";
    EXPECT_FALSE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
    EXPECT_STREQ("", szFolder);
    EventPtr pEvent = ImportedEvent(Ramp(600));
    CArchiveClosed closed;
    CMemFile index;
    // Opening the index needs no wave folder. The failure comes at AddToChunk, the step that
    // writes the audio file.
    ASSERT_TRUE(CAudArchive::CreateChunk(index));
    AudClearLastError();
    EXPECT_FALSE(CAudArchive::AddToChunk(pEvent.get()));
    EXPECT_EQ(AUD_ERR_WRITE, AudGetLastError());
}
