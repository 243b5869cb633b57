// What a drop on the clips pane reads from dragged data: the source pane's id and a song
// payload with its trailing range, refused when crafted or cut short.
#include <gtest/gtest.h>

#include <vector>

#include "fileio/tests/SmfTestBytes.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"
#include "platform/testing/Corpus.h"
#include "shell/SeqClipboard.h"
#include "shell/tests/SongClipboardFixtures.h"
#include "trackview/ClipsDropPayload.h"
#include "trackview/tests/ClipsDropPayloadFuzzInput.h"

namespace {

using ClipsDropPayload::ESong;

constexpr LONGLONG kQuarter = LONGLONG{480} << 16;

Bytes WithRange(Bytes song, LONGLONG nFrom, LONGLONG nThru)
{
    for (const LONGLONG nTime : {nFrom, nThru})
        for (int i = 0; i < 8; ++i)
            song.push_back(static_cast<uint8_t>(static_cast<ULONGLONG>(nTime) >> (8 * i)));
    return song;
}

// The song written as a work file.
Bytes WorkFileOf(const Bytes& midi)
{
    CLoaded loaded(midi);
    loaded.pSeq->SetFileKind(0);
    int nStatus = 0;
    return WriteToBytes([&](CFile& file, int* pStatus) { *pStatus = loaded.pSeq->WriteFile(&file); }, &nStatus);
}

class ClipsDropPayloadTest : public testing::Test
{
protected:
    void TearDown() override
    {
        m_clipboard.Release();
        DestroySong(m_pSource);
    }
    ESong Read(const Bytes& payload)
    {
        return ClipsDropPayload::ReadSong(m_clipboard, m_pSource, payload.data(), payload.size());
    }

    CSeq* m_pSource = CSeq::Create();
    CSeqClipboard m_clipboard;
};

TEST(ClipsDropPaneId, ShortBytesNameNoPane)
{
    BYTE bytes[ClipsDropPayload::kPaneIdBytes];
    ClipsDropPayload::WritePaneId(0x7ABC0001, bytes);
    EXPECT_EQ(0x7ABC0001u, ClipsDropPayload::ReadPaneId(bytes, sizeof bytes));
    EXPECT_EQ(0u, ClipsDropPayload::ReadPaneId(bytes, 3)) << "a 3-byte private payload";
    EXPECT_EQ(0u, ClipsDropPayload::ReadPaneId(nullptr, 4));
}

// A payload of ours, in either song format, is held with the range it carries.
TEST_F(ClipsDropPayloadTest, ASongAndItsRangeAreHeld)
{
    const Bytes midi = MakeNotesSong({60, 62, 64});
    for (const Bytes& song : {midi, WorkFileOf(midi)}) {
        SCOPED_TRACE(song == midi ? "standard MIDI file" : "work file");
        ASSERT_EQ(ESong::kRead, Read(WithRange(song, kQuarter, 3 * kQuarter)));
        ASSERT_NE(nullptr, m_clipboard.m_pSeq);
        EXPECT_EQ(3, CountSongEvents(m_clipboard.m_pSeq));
        EXPECT_EQ(kQuarter, m_clipboard.m_pFrom->GetTicks());
        EXPECT_EQ(3 * kQuarter, m_clipboard.m_pThru->GetTicks());
    }
}

// Crafted drag data is refused, and a range that is wrong leaves what the clipboard held.
TEST_F(ClipsDropPayloadTest, CraftedPayloadsAreRefused)
{
    const Bytes midi = MakeNotesSong({60});
    const Bytes work = WorkFileOf(midi);
    struct CCase { const char* szName; Bytes payload; ESong nResult; };
    const std::vector<CCase> kCases = {
        {"shorter than a range", Bytes(15, 0), ESong::kNoRange},
        {"thru before from", WithRange(midi, 2 * kQuarter, kQuarter), ESong::kBadRange},
        {"a negative from", WithRange(midi, -1, kQuarter), ESong::kBadRange},
        {"thru past the largest time", WithRange(midi, 0, ClipsDropPayload::kLatestUTicks + 1), ESong::kBadRange},
        {"a song cut inside", WithRange(Bytes(midi.begin(), midi.end() - 3), 0, kQuarter), ESong::kUnreadable},
        {"bytes that are no song", WithRange(Bytes(40, 0x55), 0, kQuarter), ESong::kUnreadable},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        ASSERT_EQ(ESong::kRead, Read(WithRange(midi, 0, kQuarter)));
        CSeq* pHeld = m_clipboard.m_pSeq;
        EXPECT_EQ(c.nResult, Read(c.payload));
        if (c.nResult == ESong::kUnreadable)
            EXPECT_EQ(nullptr, m_clipboard.m_pSeq);
        else
            EXPECT_EQ(pHeld, m_clipboard.m_pSeq) << "a refused range leaves the clipboard alone";
    }
    // A work file without its trailing times: its own last bytes are no range to trust.
    EXPECT_NE(ESong::kRead, Read(work));
    // The latest time itself is allowed.
    EXPECT_EQ(ESong::kRead, Read(WithRange(midi, 0, ClipsDropPayload::kLatestUTicks)));
}

TEST(ClipsDropPayload, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/trackview/tests/clips-drop-corpus");
    ASSERT_FALSE(files.empty());
    int nSongsRead = 0;
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunClipsDropFuzzInput(file.bytes.data(), file.bytes.size(), &nSongsRead));
    }
    // A target whose inputs never make a song would fuzz only the payload's frame.
    EXPECT_GT(nSongsRead, 0) << "no corpus input reached the song reader";
}

} // namespace
