/*
 * Checks songs on their way between memory and disk: a small MIDI file built as bytes is written
 * into the configuration folder, read into a fresh CSeq, saved, and in two tests read back into a
 * second song. The remaining cases cover a device that must stay unasked, a write broken off part
 * way and a path with no file. The fixture gives each test its own empty song and registers the
 * shell's resources before it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fileio/MidiFileReader.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/SeqPtr.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "shell/ProjectFileNames.h"
#include "shell/SongFileIo.h"
#include "shell/resources.h"

namespace {

// A format-0 MIDI file with one middle C of a quarter note at 120 ticks per quarter.
std::string MakeMidiFile()
{
    // The track length 12 covers the three events of four bytes each. The note-off's delta 0x78 is
    // 120 ticks, one quarter at the header's division of 120.
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120,
        'M', 'T', 'r', 'k', 0, 0, 0, 12,
        0x00, 0x90, 60, 100,
        0x78, 0x80, 60, 0,
        0x00, 0xFF, 0x2F, 0x00,
    };
    // The size is passed because the data holds zero bytes: built from the pointer alone, the
    // string would end right after "MThd".
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

std::string WriteFixture(const std::string& strName, const std::string& bytes)
{
    const std::string strPath = GetConfigFolder() + "/" + strName;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller opens the path.
    std::ofstream(strPath, std::ios::binary) << bytes;
    return strPath;
}

std::string ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An audio device that counts every question put to it and refuses to start.
class CCountingDevice final : public CAudDevice
{
public:
    // The counter belongs to the test, which gives the device away to the streamer and still has
    // to read the count.
    explicit CCountingDevice(int& nCalls) : m_nCalls(nCalls) {}
    // The comma operator counts first and then yields the answer. Stop is the one override that
    // does not count.
    BOOL Start(int, int, IAudDeviceClient*) override { return ++m_nCalls, FALSE; }
    void Stop() override {}
    BOOL IsHardware() const override { return ++m_nCalls, TRUE; }
    CAudDeviceInfo GetInfo() const override
    {
        ++m_nCalls;
        CAudDeviceInfo info;
        info.nInputs = 2;
        info.nOutputs = 2;
        return info;
    }
    int GetBufferFrames() const override { return ++m_nCalls, 0; }
    int GetSupportedRate(int) const override { return ++m_nCalls, 0; }

private:
    int& m_nCalls;
};

} // namespace

class SongFileIoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterShellResources();
        m_pSeq.reset(CSeq::Create());
        ASSERT_TRUE(m_pSeq);
    }
    SeqPtr m_pSeq;
};

TEST_F(SongFileIoTest, AMidiFileLoadsAndSavesAsAWorkFileThatLoadsAgain)
{
    const std::string strMidi = WriteFixture("song.mid", MakeMidiFile());
    ASSERT_EQ(kWfOk, ReadSongFile(m_pSeq.get(), strMidi.c_str()));
    const int nKind = m_pSeq->GetFileKind();
    EXPECT_NE(0, nKind);

    const std::string strWork = GetConfigFolder() + "/song.wrk";
    // The last argument selects the format, and 0 writes a work file. The song in memory keeps the
    // kind it was loaded with, while the copy read back from the work file reports kind 0.
    ASSERT_EQ(kWfOk, WriteSongFile(m_pSeq.get(), strWork.c_str(), 0));
    EXPECT_EQ(nKind, m_pSeq->GetFileKind()) << "the song keeps its own format";

    SeqPtr pAgain(CSeq::Create());
    ASSERT_EQ(kWfOk, ReadSongFile(pAgain.get(), strWork.c_str()));
    EXPECT_EQ(0, pAgain->GetFileKind());
    EXPECT_EQ(m_pSeq->GetChildCount(), pAgain->GetChildCount());
}

TEST_F(SongFileIoTest, LoadingAndSavingAskNothingOfTheAudioDevice)
{
    int nCalls = 0;
    // The device has to be in place before the first load, or questions asked there would go
    // uncounted.
    CAudStreamer::Get().SetDevice(std::make_unique<CCountingDevice>(nCalls));
    const std::string strMidi = WriteFixture("quiet.mid", MakeMidiFile());
    const std::string strWork = GetConfigFolder() + "/quiet.wrk";
    const std::string strSaved = GetConfigFolder() + "/quiet-saved.mid";
    EXPECT_EQ(kWfOk, ReadSongFile(m_pSeq.get(), strMidi.c_str()));
    EXPECT_EQ(kWfOk, WriteSongFile(m_pSeq.get(), strWork.c_str(), kSaveFormatWork));
    SeqPtr pAgain(CSeq::Create());
    EXPECT_EQ(kWfOk, ReadSongFile(pAgain.get(), strWork.c_str()));
    EXPECT_EQ(kWfOk, WriteSongFile(pAgain.get(), strSaved.c_str(), kFileKindSmf1));
    // The device refers to the local nCalls, so it is taken out before the test returns. The
    // checks above are EXPECT, not ASSERT, so a failed one still reaches this line.
    CAudStreamer::Get().SetDevice(nullptr);
    EXPECT_EQ(0, nCalls);
}

TEST_F(SongFileIoTest, AWriteThatFailsHalfWayLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string strMidi = WriteFixture("song.mid", MakeMidiFile());
    ASSERT_EQ(kWfOk, ReadSongFile(m_pSeq.get(), strMidi.c_str()));
    const std::string strOld = "the old project's bytes";
    const std::string strTarget = WriteFixture("old.wrk", strOld);
    {
        // The inner block limits the fault's lifetime to the one write; the checks after it read
        // the folder with the fault object gone.
        CAtomicWriteFaultForTest fault(8);
        EXPECT_EQ(kWfWriteError, WriteSongFile(m_pSeq.get(), strTarget.c_str(), 0));
    }
    EXPECT_EQ(strOld, ReadAll(strTarget));
    // The whole folder is searched, since the test does not know the temporary file's full name,
    // just that it contains ".tmp".
    for (const auto& entry : std::filesystem::directory_iterator(GetConfigFolder()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();
}

TEST_F(SongFileIoTest, AMissingFileCannotBeOpened)
{
    EXPECT_EQ(kWfCannotOpen, ReadSongFile(m_pSeq.get(), (GetConfigFolder() + "/none.wrk").c_str()));
    EXPECT_EQ(IDS_FILE_CANNOT_OPEN, GetSongFileStatusStringId(kWfCannotOpen));
    // Two different statuses share the general text, and success maps to 0, meaning there is no
    // message to show.
    EXPECT_EQ(IDS_FILE_GENERAL_ERROR, GetSongFileStatusStringId(kWfGeneralError));
    EXPECT_EQ(IDS_FILE_GENERAL_ERROR, GetSongFileStatusStringId(kWfAudioEngineError));
    EXPECT_EQ(0u, GetSongFileStatusStringId(kWfOk));
}
