// The audio archive index (chunk 33), the audio files a work file refers to, and bundles: a
// song's audio survives a save, the end of the song and a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ConfigFolder.h"
#include "DestroySong.h"
#include "TestWave.h"
#include "WorkFileBytes.h"
#include "fileio/WorkFileAudioArchive.h"
#include "fileio/WorkFileBundle.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CFile.h"
#include "platform/base/Profile.h"

namespace fs = std::filesystem;

namespace {

// Signal, Frames, OneEntryIndex and kSilence all rely on this length; in stereo it makes 600
// samples.
constexpr int kFrames = 300;

std::string WaveFolder()
{
    char szFolder[1024];
    EXPECT_TRUE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
    return szFolder;
}

// Values run from -0.4 to about 0.38, inside the range of a wave file, and none is exactly zero,
// so no sample can pass for silence. The pattern repeats after 101 samples, an odd number, so left
// and right differ. Wave files here store floats, which lets the tests compare for equality.
std::vector<float> Signal()
{
    std::vector<float> samples;
    for (int i = 0; i < 2 * kFrames; ++i)
        samples.push_back(static_cast<float>((i * 37) % 101) / 128.0f - 0.4f);
    return samples;
}

// A song whose tracks 3 and 1 each hold one audio event importing the same wave file.
CSeq* SongWithImportedWave()
{
    // Each import makes a source of its own, so the song has two sources although both clips come
    // from one file. The caller must destroy the song.
    const std::string strPath = ConfigPath("import.wav");
    WriteWave(strPath, Signal());
    CSeq* pSeq = CSeq::Create();
    for (int nTrack : {3, 1}) {
        CTrack* pTrack = CTrack::Create(pSeq, nTrack, -1);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        CAudEvent* pClip = CAudEvent::Create();
        EXPECT_TRUE(AudImportAudioFile(strPath.c_str(), 0, pClip));
        CEvent event;
        event.InitAudio(pClip);
        // The clip is destroyed before the event is inserted, so from here on the event relies on
        // what InitAudio took from it.
        CAudEvent::Destroy(pClip);
        event.SetVelocity(100);
        EXPECT_TRUE(pStream->InsertEventAt(0, event));
    }
    // With the imported file gone, later loads cannot find the audio at the place it came from.
    fs::remove(strPath);
    return pSeq;
}

const CAudEvent* FirstAudio(CSeq* pSeq)
{
    const std::vector<CAudEvent*> events = CollectAudioEvents(pSeq);
    return events.empty() ? nullptr : events.front();
}

// A null event leaves the buffer at its initial zeros, so a song without audio gives the same
// result as silence.
std::vector<float> Frames(const CAudEvent* pEvent)
{
    std::vector<float> out(2 * kFrames);
    if (pEvent)
        AudAddEventFrames(*pEvent, 0, kFrames, 2, out.data());
    return out;
}

// Saves the song and destroys it; the bytes saved.
Bytes SaveAndDestroy(CSeq* pSeq)
{
    int nStatus = 0;
    const Bytes bytes = SaveBytes(pSeq, &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    DestroySong(pSeq);
    return bytes;
}

// The work file with the body of chunk nId replaced (the chunk kept in its place).
Bytes ReplaceChunk(const Bytes& file, int nId, const Bytes& body)
{
    Bytes out(file.begin(), file.begin() + 11);
    size_t i = 11;
    while (i + 5 <= file.size() && file[i] != 0xFF) {
        // A chunk is a one-byte id, a four-byte length with the low byte first, and the body.
        // Length bytes 2C 01 00 00 mean 300, so the next chunk starts 305 bytes on. The top byte
        // is widened before the shift, as shifting it by 24 could overflow an int.
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        if (file[i] == nId)
            out = CBytes().Append(out).Chunk(nId, CBytes().Append(body)).Get();
        else
            out.insert(out.end(), file.begin() + i, file.begin() + i + 5 + nLength);
        i += 5 + nLength;
    }
    // The loop stops at the end mark without copying it, so it is written here.
    out.push_back(0xFF);
    return out;
}

// The saved source number of the index's first entry.
int FirstSavedNumber(const Bytes& index)
{
    // The number follows two 32-bit words, the second being the entry count. The index must have
    // at least 12 bytes.
    return index[8] | (index[9] << 8) | (index[10] << 16) | (index[11] << 24);
}

// An index of one stereo entry of kFrames frames at 44100 Hz.
Bytes OneEntryIndex(int nSaved, const std::string& strName, const std::string& strPath)
{
    // The fixed part is 32 bytes: two leading words, four words of the entry and a 64-bit frame
    // count. The name and the path follow, each behind a 16-bit length.
    return CBytes().U32(1).U32(1).U32(nSaved).U32(0).U32(2).U32(44100).I64(kFrames)
        .U16(static_cast<int>(strName.size())).Raw(strName)
        .U16(static_cast<int>(strPath.size())).Raw(strPath).Get();
}

// Loads the bytes into a new song: the status, and the frames of its first audio event.
int LoadFrames(const Bytes& bytes, std::vector<float>* pFrames)
{
    // The frames are taken before the song is destroyed, as its events go with it.
    CSeq* pSeq = CSeq::Create();
    const int nStatus = LoadBytes(pSeq, bytes);
    *pFrames = Frames(FirstAudio(pSeq));
    DestroySong(pSeq);
    return nStatus;
}

const std::vector<float> kSilence(2 * kFrames, 0.0f);

}   // namespace

TEST(WorkFileAudioArchive, ASavedSongGetsItsImportedAudioBackAfterItsSourcesEnded)
{
    CSeq* pSeq = SongWithImportedWave();
    const int nSource = FirstAudio(pSeq)->GetRegion(0).nSourceId;
    const Bytes bytes = SaveAndDestroy(pSeq);
    // The source has left memory, so the frames compared below can only have come from files.
    EXPECT_EQ(nullptr, CAudSourceStore::Find(nSource));
    ASSERT_FALSE(FindChunk(bytes, kIdAudioArchive).empty());

    std::vector<float> frames;
    EXPECT_EQ(kWfOk, LoadFrames(bytes, &frames));
    EXPECT_EQ(Signal(), frames);
}

TEST(WorkFileAudioArchive, ASongWithoutAudioEventsWritesNoIndex)
{
    CSeq* pSeq = CSeq::Create();
    CTrack::Create(pSeq, 1, -1);
    EXPECT_TRUE(FindChunk(SaveAndDestroy(pSeq), kIdAudioArchive).empty());
}

TEST(WorkFileAudioArchive, MissingAudioLoadsAsSilenceWithTheMissingAudioWarning)
{
    const Bytes bytes = SaveAndDestroy(SongWithImportedWave());
    // The imported file was already removed, so after this no copy of the audio is left to find.
    for (const auto& entry : fs::directory_iterator(WaveFolder()))
        fs::remove(entry.path());
    std::vector<float> frames;
    EXPECT_EQ(kWfAudioMissing, LoadFrames(bytes, &frames));
    EXPECT_EQ(kSilence, frames);
}

TEST(WorkFileAudioArchive, ADamagedIndexFailsTheLoad)
{
    const Bytes bytes = SaveAndDestroy(SongWithImportedWave());
    const Bytes index = FindChunk(bytes, kIdAudioArchive);
    struct CCase { const char* szName; Bytes file; };
    // Each case breaks one length the reader depends on. The third keeps 34 bytes, the 32 fixed
    // ones and the name's length, so the name itself has no bytes left.
    const CCase cases[] = {
        {"cut short", ReplaceChunk(bytes, kIdAudioArchive, Bytes(index.begin(), index.end() - 5))},
        {"count beyond the chunk",
         ReplaceChunk(bytes, kIdAudioArchive,
                      CBytes().U32(1).U32(0x10000000).Append(Bytes(index.begin() + 8, index.end()))
                          .Get())},
        {"name longer than the chunk",
         ReplaceChunk(bytes, kIdAudioArchive,
                      Bytes(index.begin(), index.begin() + 32 + 2))},
        {"length beyond the file",
         [&bytes] {
             // Puts a chunk claiming 0x7FFFFFFF bytes right after the 11-byte header, ahead of the
             // real chunks.
             Bytes file(bytes.begin(), bytes.begin() + 11);
             return CBytes().Append(file).U8(kIdAudioArchive).U32(0x7FFFFFFF).Append(
                 Bytes(bytes.begin() + 11, bytes.end())).Get();
         }()},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        std::vector<float> frames;
        EXPECT_FALSE(IsWorkFileSuccess(LoadFrames(c.file, &frames)));
    }
}

TEST(WorkFileAudioArchive, NamesThatLeaveTheWaveFolderCountAsMissing)
{
    const Bytes bytes = SaveAndDestroy(SongWithImportedWave());
    // The entry built below keeps the number the events refer to, so only its name can make the
    // audio count as missing.
    const int nSaved = FirstSavedNumber(FindChunk(bytes, kIdAudioArchive));
    WriteWave(ConfigPath("x.wav"), Signal());               // where "../x.wav" would lead
    for (const char* pszName : {"../x.wav", "./../x.wav", "..\\x.wav"}) {
        SCOPED_TRACE(pszName);
        std::vector<float> frames;
        EXPECT_EQ(kWfAudioMissing,
                  LoadFrames(ReplaceChunk(bytes, kIdAudioArchive, OneEntryIndex(nSaved, pszName, "")),
                             &frames));
        // The file outside the folder holds Signal(), so following the name would show up here as
        // sound.
        EXPECT_EQ(kSilence, frames);
    }
}

TEST(WorkFileAudioArchive, TheAudioRefsListTheFilesOfTheIndex)
{
    const Bytes bytes = SaveAndDestroy(SongWithImportedWave());
    // One file per imported source, each listed lower-cased.
    std::vector<CString> files;
    for (const auto& entry : fs::directory_iterator(WaveFolder())) {
        files.emplace_back(entry.path().c_str());
        files.back().MakeLower();
    }
    ASSERT_EQ(2u, files.size());
    std::sort(files.begin(), files.end());

    struct CCase { const char* szName; Bytes file; BOOL bWithSaved; int nStatus; size_t nRefs; };
    const CCase cases[] = {
        {"folder paths", bytes, FALSE, kWfOk, 2},
        {"with the saved paths", bytes, TRUE, kWfOk, 4},
        {"older version", CBytes().Header(0x0200).End().Get(), TRUE, kWfOk, 0},
        {"not a work file", CBytes().Raw("MThd").U32(6).Get(), TRUE, kWfNotLoadable, 0},
        {"damaged index",
         ReplaceChunk(bytes, kIdAudioArchive, CBytes().U32(1).U32(5).Get()), TRUE, kWfReadError, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        Bytes copy = c.file;
        // The memory file takes a writable buffer, so each case works on its own copy, which must
        // outlive the file.
        CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
        std::vector<CString> refs;
        EXPECT_EQ(c.nStatus, ListWorkFileAudioRefs(&file, refs, c.bWithSaved));
        ASSERT_EQ(c.nRefs, refs.size());
        // The saved path of a file written into the folder is its path there.
        std::sort(refs.begin(), refs.end());
        // With the saved paths, each of the two files is listed twice, so four entries shrink to
        // the two expected.
        refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
        if (c.nRefs > 0) {
            EXPECT_EQ(files, refs);
        }
    }
}

TEST(WorkFileAudioArchive, ABundleHoldsItsAudioAndLoadsWithoutTheWaveFolder)
{
    const std::string strBundle = ConfigPath("song.bun");
    CSeq* pSeq = SongWithImportedWave();
    ASSERT_TRUE(WriteBundle(pSeq, strBundle.c_str()));
    EXPECT_EQ(0, pSeq->GetFileKind());
    DestroySong(pSeq);
    // Writing the bundle left nothing in the wave folder, so the load below has only the bundle to
    // take its audio from.
    EXPECT_TRUE(fs::is_empty(WaveFolder()));

    CSeq* pLoaded = CSeq::Create();
    CFile file;
    ASSERT_TRUE(file.Open(strBundle.c_str(), CFile::modeRead | CFile::typeBinary));
    EXPECT_EQ(kWfOk, pLoaded->ReadFile(&file, strBundle.c_str()));
    EXPECT_EQ(Signal(), Frames(FirstAudio(pLoaded)));
    EXPECT_EQ(2u, CollectAudioEvents(pLoaded).size());
    // Saved as a work file, audio that came from a bundle gets a file of its own.
    SaveAndDestroy(pLoaded);
    // The song has ended by now, so unlike after the bundle, the files written by the save stay
    // behind.
    EXPECT_FALSE(fs::is_empty(WaveFolder()));
}

// The work file follows the RIFF form as a top-level "wrk4" chunk, padded to an even length.
TEST(WorkFileAudioArchive, ABundleEndsWithTheWorkFileChunkAndItsPadByte)
{
    bool bOddSeen = false;
    // The title is stored once: one character more changes the length's parity.
    for (const char* pszTitle : {"a", "ab"}) {
        SCOPED_TRACE(pszTitle);
        const std::string strBundle = ConfigPath("pad.bun");
        CSeq* pSeq = SongWithImportedWave();
        pSeq->SetInfoText(CSeq::Title, pszTitle);
        ASSERT_TRUE(WriteBundle(pSeq, strBundle.c_str()));
        DestroySong(pSeq);
        std::ifstream in(strBundle, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Each char goes through unsigned char first; where char is signed, a byte of 0x80 or more
        // would otherwise fill the upper bits.
        const auto U32At = [&bytes](size_t nAt) {
            return static_cast<size_t>(static_cast<unsigned char>(bytes[nAt]))
                   | static_cast<size_t>(static_cast<unsigned char>(bytes[nAt + 1])) << 8
                   | static_cast<size_t>(static_cast<unsigned char>(bytes[nAt + 2])) << 16
                   | static_cast<size_t>(static_cast<unsigned char>(bytes[nAt + 3])) << 24;
        };
        ASSERT_GE(bytes.size(), 12u);
        EXPECT_EQ("RIFF", bytes.substr(0, 4));
        EXPECT_EQ("WAVE", bytes.substr(8, 4));
        const size_t nRiff = U32At(4);
        // The RIFF length leaves out the 8 bytes before the form, and an odd length is followed by
        // a pad byte: a length of 37 puts the chunk at 8 + 37 + 1 = 46.
        const size_t nWork = 8 + nRiff + (nRiff & 1);
        ASSERT_GE(bytes.size(), nWork + 8);
        EXPECT_EQ("wrk4", bytes.substr(nWork, 4));
        const size_t nData = U32At(nWork + 4);
        // Nothing may follow the chunk. At 46 with 101 bytes of data, the file ends at 46 + 8 +
        // 101 + 1 = 156.
        EXPECT_EQ(nWork + 8 + nData + (nData & 1), bytes.size());
        // Wave tools take the form for a wave file of no frames.
        const std::string strCommand = "soxi -s '" + strBundle + "' 2>/dev/null";
        std::FILE* pPipe = popen(strCommand.c_str(), "r");
        ASSERT_TRUE(pPipe);
        char szLine[64] = {};
        const bool bRead = std::fgets(szLine, sizeof szLine, pPipe) != nullptr;
        // A non-zero exit means soxi refused the file or could not be run, so the test needs that
        // tool installed.
        EXPECT_EQ(0, pclose(pPipe));
        EXPECT_TRUE(bRead);
        EXPECT_STREQ("0\n", szLine);
        if (nData & 1) {
            bOddSeen = true;
            EXPECT_EQ('\0', bytes.back());
        }
    }
    // Without an odd length in one of the two rounds, the pad byte check above would never have
    // run.
    EXPECT_TRUE(bOddSeen) << "one name length gives project data of odd length";
}

// A bundle is saved as every file is: over a link it replaces the linked file and keeps the link,
// and the new bundle keeps the old one's permissions.
TEST(WorkFileAudioArchive, ABundleSavedOverALinkReplacesTheLinkedFileWithItsPermissions)
{
    fs::create_directories(ConfigPath("real"));
    const std::string strReal = ConfigPath("real/song.bun");
    std::ofstream(strReal, std::ios::binary) << "old";
    fs::permissions(strReal, fs::perms::owner_read | fs::perms::owner_write);
    const std::string strLink = ConfigPath("song.bun");
    // The target is relative, so it is resolved from the folder holding the link.
    fs::create_symlink("real/song.bun", strLink);
    CSeq* pSeq = SongWithImportedWave();
    ASSERT_TRUE(WriteBundle(pSeq, strLink.c_str()));
    DestroySong(pSeq);
    EXPECT_TRUE(fs::is_symlink(strLink));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(strReal).permissions() & fs::perms::all);
    // The old content was three bytes, so a larger file shows that the target was replaced.
    EXPECT_GT(fs::file_size(strReal), 3u);
    // The target must be alone in its folder, with no temporary file left beside it.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(ConfigPath("real")), fs::directory_iterator()));
}

TEST(WorkFileAudioArchive, ABundleOfMissingAudioIsNotWrittenAndTheOldFileStays)
{
    const Bytes bytes = SaveAndDestroy(SongWithImportedWave());
    for (const auto& entry : fs::directory_iterator(WaveFolder()))
        fs::remove(entry.path());
    CSeq* pSeq = CSeq::Create();
    ASSERT_EQ(kWfAudioMissing, LoadBytes(pSeq, bytes));

    const std::string strBundle = ConfigPath("old.bun");
    std::ofstream(strBundle, std::ios::binary) << "old";
    // Clears any earlier error, so the one read below comes from this WriteBundle.
    AudClearLastError();
    EXPECT_FALSE(WriteBundle(pSeq, strBundle.c_str()));
    EXPECT_EQ(AUD_ERR_MISSING_AUDIO, AudGetLastError());
    DestroySong(pSeq);
    std::ifstream in(strBundle, std::ios::binary);
    EXPECT_EQ("old", std::string(std::istreambuf_iterator<char>(in), {}));
    for (const auto& entry : fs::directory_iterator(ConfigPath("")))
        EXPECT_FALSE(entry.path().filename().string().starts_with("old.bun."));
}

TEST(WorkFileAudioArchive, AudioThatCannotBeWrittenFailsTheSave)
{
    // A plain file stands where a folder is needed, so "plain/sub" cannot be created. The setting
    // is made before the import, which still succeeds; the failure must come from the save.
    std::ofstream(ConfigPath("plain")) << "x";
    ASSERT_TRUE(WritePrivateProfileString("Aud", "WaveFileDir", ConfigPath("plain/sub").c_str(),
                                          "AUD.INI"));
    CSeq* pSeq = SongWithImportedWave();
    // Starts as success, so a save that reports nothing fails the test.
    int nStatus = kWfOk;
    SaveBytes(pSeq, &nStatus);
    EXPECT_FALSE(IsWorkFileSuccess(nStatus));
    DestroySong(pSeq);
}
