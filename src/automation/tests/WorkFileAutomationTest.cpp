// A work file with per-track output and input connections and remote-control connections saves,
// loads and saves again to the same bytes, and the connection records of its chunks 95 and 103
// read back whole.
#include <gtest/gtest.h>

#include <vector>

#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/WrittenBytes.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"

namespace {

// Builds a song holding two tracks with MIDI output and input connections and two remote-control
// inputs, writes it to memory, loads those bytes into a second sequence and writes that one again.
// The first saved bytes are the reference for the rest of the test: the second save must equal
// them, and two chunk bodies cut out of them are parsed record by record. The parsing helpers work
// on the raw bytes and do not use the loaded sequence, so they check the layout independently of
// the loader.
Bytes SavedSong(CSeq* pSeq)
{
    return WrittenBytes([&](CMemFile& file) { EXPECT_EQ(kWfOk, pSeq->WriteFile(&file)); });
}

// The body of the first chunk nId of a work file; empty when there is none.
Bytes ChunkBody(const Bytes& file, int nId)
{
    // Chunks start at offset 11 as one id byte, a four-byte length and the body; an id of 0xFF
    // ends the list. The bound i + 5 keeps the header read inside the file.
    for (size_t i = 11; i + 5 <= file.size() && file[i] != 0xFF;) {
        // The length is little-endian: 2C 01 00 00 gives 300. The top byte is widened before the
        // shift so that it cannot land in the sign bit of an int.
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        if (file[i] == nId)
            return Bytes(file.begin() + static_cast<std::ptrdiff_t>(i + 5),
                         file.begin() + static_cast<std::ptrdiff_t>(i + 5 + nLength));
        i += 5 + nLength;
    }
    return {};
}

// A count and that many records of the class; the controller numbers read.
std::vector<int> ReadList(CFile& file, EMidiConnectionClass eClass)
{
    // Reading moves the file position on, so successive calls on one file take successive lists. A
    // failed read returns {-1}, which matches none of the expected lists.
    std::vector<int> numbers;
    DWORD nCount = 0;
    int nStatus = kWfOk;
    if (!ReadU32(&file, nCount, &nStatus))
        return {-1};
    for (DWORD i = 0; i < nCount; ++i) {
        CMidiConnectionRecord record;
        if (FAILED(record.Load(&file, eClass, &nStatus)))
            return {-1};
        numbers.push_back(record.nParamNumber);
    }
    return numbers;
}

}   // namespace

TEST(WorkFileAutomation, ConnectionsSaveLoadAndSaveAgainToTheSameBytes)
{
    CAutomationSong song;
    struct CTrackConnections
    {
        int nTrack;
        std::vector<WORD> outputs;
        std::vector<WORD> inputs;
    };
    const CTrackConnections tracks[] = {{1, {20, 22}, {21}}, {2, {}, {23}}};
    for (const CTrackConnections& t : tracks) {
        CTrackAutomationSet* pSet = CAutomationSong::SetOf(CTrack::Create(song.pSeq, t.nTrack, 0));
        for (WORD n : t.outputs) {
            CTrackMidiOutConnection* p = song.NewOutput(t.nTrack, n);
            pSet->AddOutput(p);
            p->Release();
        }
        for (WORD n : t.inputs) {
            CMidiInConnection* p = song.NewInput(t.nTrack, n);
            pSet->AddInput(p);
            p->Release();
        }
        pSet->SetPlaybackEnabled(TRUE);
    }
    CRemoteControlMgr& remote = *song.Host()->GetRemoteControl();
    for (WORD n : {30, 31}) {
        CMidiInConnection* p = song.NewInput(1, n);
        p->SetSuspended(FALSE);
        p->Connect();
        p->Register();
        remote.AddConnection(p);
        p->Release();
    }
    const Bytes saved = SavedSong(song.pSeq);

    CSeq* pLoaded = CSeq::Create();
    // The memory file works directly on the bytes of saved, which must therefore outlive it; the
    // cast is there only because the constructor takes a non-const pointer.
    CMemFile file(const_cast<BYTE*>(saved.data()), static_cast<UINT>(saved.size()));
    ASSERT_EQ(kWfOk, pLoaded->ReadFile(&file, nullptr));
    EXPECT_EQ(saved, SavedSong(pLoaded));
    auto* pHost = dynamic_cast<CMidiAutomationHost*>(pLoaded->GetMidiAutomationHost());
    ASSERT_NE(nullptr, pHost);
    EXPECT_EQ(2, pHost->GetRemoteControl()->GetCount());
    CTrackAutomationSet* pSet = CAutomationSong::SetOf(pLoaded->GetTrack(1));
    ASSERT_EQ(6, pSet->GetOutputCount());
    EXPECT_TRUE(pSet->GetInputAt(0)->IsRegistered());
    CSeq::Destroy(pLoaded);

    // The records of both chunks read back whole, in order.
    Bytes remoteBody = ChunkBody(saved, 95);
    CMemFile remoteFile(remoteBody.data(), static_cast<UINT>(remoteBody.size()));
    EXPECT_EQ((std::vector<int>{30, 31}), ReadList(remoteFile, EMidiConnectionClass::kInput));
    // The position must have reached the end: leftover bytes would mean a wrong count or record
    // size.
    EXPECT_EQ(remoteBody.size(), remoteFile.GetPosition());
    Bytes setsBody = ChunkBody(saved, 103);
    CMemFile setsFile(setsBody.data(), static_cast<UINT>(setsBody.size()));
    // Chunk 103 is read as an output list followed by an input list for each track, in track
    // order. Track 2 has no outputs but still takes up a count of zero, so four lists are read:
    // {20, 22}, {21}, {} and {23}.
    for (const CTrackConnections& t : tracks) {
        SCOPED_TRACE(t.nTrack);
        EXPECT_EQ(std::vector<int>(t.outputs.begin(), t.outputs.end()),
                  ReadList(setsFile, EMidiConnectionClass::kTrackOutput));
        EXPECT_EQ(std::vector<int>(t.inputs.begin(), t.inputs.end()), ReadList(setsFile, EMidiConnectionClass::kInput));
    }
    EXPECT_EQ(setsBody.size(), setsFile.GetPosition());
}
