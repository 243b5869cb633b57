// The track-settings chunks: instrument, audio inputs, input masks, bus flags, tablature,
// soft-synth ports, console values, the automation document, the tracks' automation sets and
// the remote-control list.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "AutomationFakes.h"
#include "WorkFileBytes.h"
#include "engine/SeqAudBridge.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/WorkFileTrackSettingsChunks.h"
#include "model/DocParams.h"
#include "model/InstrumentLink.h"
#include "model/IMidiAutomationHost.h"
#include "model/IMidiOutSoftware.h"
#include "model/ISeqAudBridge.h"
#include "model/TablatureSettings.h"
#include "model/Track.h"
#include "model/ITrackAutomationSet.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/CFile.h"
#include "platform/base/CString.h"

namespace {

// Keeps the name, synth pointer and id it is made with and hands the same ones back, which is
// enough for a song to match its ports to synths. GetInstrument answers null. Delete ends the
// object with delete this, so an instance has to come from new, as in the fixture's factory.
struct CFakeSoftOutput final : IMidiOutSoftware
{
    CFakeSoftOutput(const char* pszName, IUnknown* pSynth, const GUID& id)
        : strName(pszName), pSynthObject(pSynth), synthId(id)
    {
    }
    const CString& GetName() override { return strName; }
    IUnknown* GetSynth() override { return pSynthObject; }
    GUID GetId() override { return synthId; }
    IInstrument* GetInstrument() override { return nullptr; }
    void Delete() override { delete this; }
    CString strName;
    IUnknown* pSynthObject;
    GUID synthId;
};

// The bank-select methods the user chose, by port and channel.
struct CMethodLink final : IInstrumentLink
{
    // A port and channel with no stored choice give 0. The lookup goes through find, so asking
    // adds no entry to the map.
    int GetPortBankSelMethod(int nPort, int nChannel) override
    {
        const auto it = methods.find({nPort, nChannel});
        return it == methods.end() ? 0 : it->second;
    }
    void SetPortBankSelMethod(int nPort, int nChannel, int nMethod) override
    {
        methods[{nPort, nChannel}] = nMethod;
    }
    IInstrument* GetPortChannelInstrument(int, int) override { return nullptr; }
    // One map serves all the songs of a test, since the link is installed globally. A choice made
    // on a song being saved would therefore still be visible to the song loaded afterwards, unless
    // the test clears the map in between.
    std::map<std::pair<int, int>, int> methods;
};

// The audio engine's identifiers share all but their first field.
GUID EngineGuid(DWORD nFirst)
{
    return {nFirst, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
}

// The number itself becomes the pointer's value, so the same number gives an equal pointer in two
// songs, and different numbers give different synths.
IUnknown* SynthObject(intptr_t n)
{
    return reinterpret_cast<IUnknown*>(n);   // compared only, never called
}

CListHost* HostOf(CSeq* pSeq)
{
    // The cast is unchecked. It holds because the fixture's factory makes every host a CListHost;
    // a test that removes that factory must not go through here.
    return static_cast<CListHost*>(pSeq->GetMidiAutomationHost());
}

// Tracks made by number, MIDI ports.
SeqPtr SongWithTracks(std::initializer_list<int> numbers)
{
    SeqPtr pSeq = NewSeq();
    for (int nNumber : numbers)
        CTrack::Create(pSeq.get(), nNumber, 0);
    return pSeq;
}

// A current work file holding tracks 1, 5 and 9 (track records built by saving a song with
// them), followed by the chunks given.
Bytes TracksThen(const CBytes& chunks)
{
    // The song is saved by the real writer, so the file already carries that song's own settings
    // chunks. The chunks a test adds come after them and are read second: they work on top of what
    // the first ones set, and a chunk kind can occur twice in one load.
    SeqPtr pSeq = SongWithTracks({1, 5, 9});
    Bytes file = SaveBytes(pSeq.get());
    // The last byte has to go before anything is added and be put back at the end; chunks placed
    // behind the end mark would not be part of the list being tested.
    file.pop_back();   // the end mark
    file.insert(file.end(), chunks.Get().begin(), chunks.Get().end());
    file.push_back(0xFF);
    return file;
}

class WorkFileTrackSettings : public ::testing::Test
{
protected:
    // The link and the three factories are set through free functions and so outlive the fixture
    // object. They are in place before a test makes its first song; a test that wants another
    // setup replaces one of them at its start.
    void SetUp() override
    {
        SetInstrumentLink(&m_link);
        SetTrackAutomationSetFactory([](CTrack*) -> ITrackAutomationSet* { return new CListSet; });
        SetMidiAutomationHostFactory([](IMidiAutomationHost** ppHost) -> HRESULT {
            *ppHost = new CListHost;
            return S_OK;
        });
        SetMidiOutSoftwareFactory([](const char* pszName, IUnknown* pSynth,
                                     const GUID& id) -> IMidiOutSoftware* {
            return new CFakeSoftOutput(pszName, pSynth, id);
        });
    }
    void TearDown() override
    {
        // The installed link points into this fixture, which is destroyed after the test, so it
        // must be withdrawn here or the next user would follow a dangling pointer.
        SetInstrumentLink(nullptr);
        SetTrackAutomationSetFactory(nullptr);
        SetMidiAutomationHostFactory(nullptr);
        SetMidiOutSoftwareFactory(nullptr);
    }
    CMethodLink m_link;
};

}   // namespace

TEST_F(WorkFileTrackSettings, EverySettingComesBackFromASavedSong)
{
    SeqPtr pSeq = SongWithTracks({1, 5, 2047});
    // With no hardware ports, A takes port 0 and B port 1, in the order they are added.
    ASSERT_EQ(S_OK, pSeq->OnSoftSynthAdded("A", SynthObject(1), GUID{0xA}));
    ASSERT_EQ(S_OK, pSeq->OnSoftSynthAdded("B", SynthObject(2), GUID{0xB}));
    CTrack* pOne = pSeq->GetTrack(1);
    CTrack* pFive = pSeq->GetTrack(5);
    pSeq->GetTrack(2047)->SetBusTrack(TRUE);
    // The instrument choice is kept by port and channel: track 5 gets its own, past the synths.
    pFive->SetPort(7);
    pFive->GetProps().SetChannel(4);
    pFive->GetProps().SetInstrument(3);
    pOne->GetProps().SetAudioInput(1);
    // Bits 0, 2 and 31 are set. The top bit shows that the mask survives as an unsigned 32-bit
    // value.
    pOne->GetProps().SetInputMask(0x80000005u, 0);
    pOne->SetPort(1);   // soft synth B
    CTablatureSettings* pTab = pFive->GetTablatureSettings();
    ASSERT_NE(nullptr, pTab);
    pTab->SetSetting(4, 77);
    pTab->SetStringCount(7);
    pTab->SetTuning(6, 30);
    // One pair has a negative first number and the other a negative second one, so both halves of
    // the key must keep their sign on the way through the file.
    pSeq->GetAudDocument()->SetCurrentCtrlValue(-3, 12, 99);
    pSeq->GetAudDocument()->SetCurrentCtrlValue(4, -1, -7);
    IAutomationDoc* pAutomationDoc = nullptr;
    // The document comes with a reference that the caller owns, hence the Release after the last
    // use. The same variable is filled again further down for the loaded song.
    ASSERT_EQ(S_OK, pSeq->GetAudDocument()->GetAutomationDocument(&pAutomationDoc));
    pAutomationDoc->SetRecordMode(2);
    pAutomationDoc->Release();
    SetOf(pFive)->outputs.values = {7, 8};
    SetOf(pFive)->inputs.values = {9};
    HostOf(pSeq.get())->manager.connections.values = {3, 1, 4};
    // 10.1.160 is the lowest version in this file's table that is not counted as older. With an
    // older text the input connection 9 set on track 5 would be dropped on loading and the later
    // check on the inputs would fail.
    pSeq->SetVersionText(0, "10.1.160");

    int nSave = 0;
    const Bytes file = SaveBytes(pSeq.get(), &nSave);
    ASSERT_EQ(kWfOk, nSave);
    // Without this the method 3 would still be in the shared map, and the check on track 5 would
    // pass even if the file had not stored it.
    m_link.methods.clear();

    SeqPtr pLoaded = NewSeq();
    // The synths come back in the other order: the ports follow their ids.
    ASSERT_EQ(S_OK, pLoaded->OnSoftSynthAdded("B", SynthObject(2), GUID{0xB}));
    ASSERT_EQ(S_OK, pLoaded->OnSoftSynthAdded("A", SynthObject(1), GUID{0xA}));
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    CTrack* pOneBack = pLoaded->GetTrack(1);
    CTrack* pFiveBack = pLoaded->GetTrack(5);
    ASSERT_NE(nullptr, pOneBack);
    ASSERT_NE(nullptr, pFiveBack);
    EXPECT_EQ(3, pFiveBack->GetProps().GetBankSelMethod());
    EXPECT_EQ(1, pOneBack->GetProps().GetAudioInput());
    EXPECT_EQ(-1, pFiveBack->GetProps().GetAudioInput());
    EXPECT_EQ(0x80000005u, pOneBack->GetProps().GetInputMask());
    // Track 1 was saved on port 1, where B was. In this song B was added first and sits on port 0,
    // so 0 shows that the port was found by the synth's id and not copied as a number.
    EXPECT_EQ(0, pOneBack->GetProps().GetPort());
    EXPECT_TRUE(pLoaded->GetTrack(2047)->IsBusTrack());
    EXPECT_FALSE(pFiveBack->IsBusTrack());
    const CTablatureSettings* pTabBack = pFiveBack->GetTablatureSettings();
    EXPECT_EQ(77, pTabBack->GetSetting(4));
    EXPECT_EQ(7, pTabBack->GetStringCount());
    EXPECT_EQ(30, pTabBack->GetTuning(6));
    EXPECT_EQ(99, pLoaded->GetAudDocument()->GetCurrentCtrlValue(-3, 12));
    EXPECT_EQ(-7, pLoaded->GetAudDocument()->GetCurrentCtrlValue(4, -1));
    ASSERT_EQ(S_OK, pLoaded->GetAudDocument()->GetAutomationDocument(&pAutomationDoc));
    LONG nMode = 0;
    pAutomationDoc->GetRecordMode(&nMode);
    pAutomationDoc->Release();
    EXPECT_EQ(2, nMode);
    EXPECT_EQ((std::vector<DWORD>{7, 8}), SetOf(pFiveBack)->outputs.values);
    EXPECT_EQ((std::vector<DWORD>{9}), SetOf(pFiveBack)->inputs.values);
    EXPECT_TRUE(SetOf(pOneBack)->outputs.values.empty());
    EXPECT_EQ((std::vector<DWORD>{3, 1, 4}), HostOf(pLoaded.get())->manager.connections.values);
}

TEST_F(WorkFileTrackSettings, AudioInputsTheSystemLacksAreIgnored)
{
    // Two audio inputs: track 9's stored input 2 is not one of them, so the second chunk
    // leaves it on the input the first gave.
    SeqPtr pSeq = NewSeq();
    // The body has one 32-bit value per track, in the order 1, 5, 9. The first chunk puts all
    // three on input 1; the second gives 0 to track 1, -1 (no input) to track 5, and 2 to track 9,
    // which is refused.
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(),
                               TracksThen(CBytes().Chunk(57, CBytes().U32(1).U32(1).U32(1))
                                              .Chunk(57, CBytes().U32(0).U32(-1).U32(2)))));
    EXPECT_EQ(0, pSeq->GetTrack(1)->GetProps().GetAudioInput());
    EXPECT_EQ(-1, pSeq->GetTrack(5)->GetProps().GetAudioInput());
    EXPECT_EQ(1, pSeq->GetTrack(9)->GetProps().GetAudioInput());

    // The writer is checked with the same layout. Track 1 is moved back to input 1 first, so the
    // expected values are 1, -1, 1.
    pSeq->GetTrack(1)->GetProps().SetAudioInput(1);
    const Bytes saved = FindChunk(SaveBytes(pSeq.get()), 57);
    EXPECT_EQ(CBytes().U32(1).U32(-1).U32(1).Get(), saved);
}

TEST_F(WorkFileTrackSettings, AnInputMaskOnlyGainsBits)
{
    SeqPtr pSeq = NewSeq();
    // The first chunk gives the masks 1, 0 and 4. The second holds a single mask, 2, for track 1:
    // 1 | 2 is 3, where a plain assignment would leave 2. Tracks 5 and 9 have no entry in it and
    // keep 0 and 4.
    const CBytes masks =
        CBytes().Chunk(58, CBytes().U32(1).U32(0).U32(4)).Chunk(58, CBytes().U32(2));
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), TracksThen(masks)));
    EXPECT_EQ(3u, pSeq->GetTrack(1)->GetProps().GetInputMask());
    EXPECT_EQ(0u, pSeq->GetTrack(5)->GetProps().GetInputMask());
    EXPECT_EQ(4u, pSeq->GetTrack(9)->GetProps().GetInputMask());
}

TEST_F(WorkFileTrackSettings, ASoftSynthTheSongNoLongerHasLeavesThePort)
{
    SeqPtr pSeq = NewSeq();
    ASSERT_EQ(S_OK, pSeq->OnSoftSynthAdded("B", SynthObject(2), GUID{0xB}));
    CBytes entries;
    // The leading 3 is the number of entries; each entry is a 16-byte synth id written as four
    // 32-bit values, so 0xC and three zeros equal GUID{0xC}.
    entries.U32(3).U32(0xC).U32(0).U32(0).U32(0);            // track 1: a synth that is gone
    entries.U32(0).U32(0).U32(0).U32(0);                      // track 5: none
    entries.U32(0xB).U32(0).U32(0).U32(0);                    // track 9: synth B
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), TracksThen(CBytes().Chunk(112, entries))));
    EXPECT_EQ(0, pSeq->GetTrack(1)->GetProps().GetPort());
    EXPECT_EQ(0, pSeq->GetTrack(5)->GetProps().GetPort());
    EXPECT_EQ(0, pSeq->GetTrack(9)->GetProps().GetPort());   // B is port 0: no hardware here

    // In the first song a match and an untouched port both read 0. With A ahead of it, B is port
    // 1, so track 9 can only get 1 by matching the id, while track 1 stays on 0.
    SeqPtr pTwo = NewSeq();
    ASSERT_EQ(S_OK, pTwo->OnSoftSynthAdded("A", SynthObject(1), GUID{0xA}));
    ASSERT_EQ(S_OK, pTwo->OnSoftSynthAdded("B", SynthObject(2), GUID{0xB}));
    ASSERT_EQ(kWfOk, LoadBytes(pTwo.get(), TracksThen(CBytes().Chunk(112, entries))));
    EXPECT_EQ(0, pTwo->GetTrack(1)->GetProps().GetPort());
    EXPECT_EQ(1, pTwo->GetTrack(9)->GetProps().GetPort());
}

TEST_F(WorkFileTrackSettings, TenStoredStringsAreReadAsEight)
{
    CBytes record;
    // The record is the track number, eight settings (100 to 107), a string count and then one
    // tuning per string.
    record.U32(5);
    for (int i = 0; i < 8; ++i)
        record.U32(100 + i);
    // Ten tunings follow, 40 to 49. Only the first eight are kept, so the last one readable is
    // tuning 7 with 40 + 7 = 47. The values 48 and 49 must still be passed over, or they would be
    // taken for the start of the next chunk.
    record.U32(10);
    for (int i = 0; i < 10; ++i)
        record.U32(40 + i);
    SeqPtr pSeq = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), TracksThen(CBytes().Chunk(70, record)
                                                           .Chunk(58, CBytes().U32(6)))));
    const CTablatureSettings* pTab = pSeq->GetTrack(5)->GetTablatureSettings();
    EXPECT_EQ(107, pTab->GetSetting(7));
    EXPECT_EQ(8, pTab->GetStringCount());
    EXPECT_EQ(47, pTab->GetTuning(7));
    EXPECT_EQ(6u, pSeq->GetTrack(1)->GetProps().GetInputMask());   // the next chunk is read
}

TEST_F(WorkFileTrackSettings, KeyedChunksNamingNoTrack)
{
    struct CCase { const char* pszName; int nId; CBytes body; int nStatus; };
    // The file has tracks 1, 5 and 9, so number 4 names none and ends the load, while a negative
    // number is passed by. The tablature body is also far too short for its settings, yet the
    // expected status is that of the missing track, not of a short read.
    const CCase cases[] = {
        {"instrument for a missing track", 54, CBytes().U32(4).U32(2), kWfOutOfMemory},
        {"instrument for a negative number", 54, CBytes().U32(-2).U32(2), kWfOk},
        {"tablature for a missing track", 70, CBytes().U32(4).U32(0), kWfOutOfMemory},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(c.nStatus, LoadBytes(pSeq.get(), TracksThen(CBytes().Chunk(c.nId, c.body))));
    }
}

TEST_F(WorkFileTrackSettings, ConsoleValuesSetSendLevelsAndPansOfTheTracks)
{
    CBytes body;
    // A list is a count followed by pairs of key and value. The document's key holds the second
    // number in its high 16 bits and the first, signed, in the low 16: 0x0002FFFF is 2 and 0xFFFF,
    // that is (-1, 2).
    body.U32(1).U32(0x0002FFFF).U32(55);                         // document: (-1, 2) = 55
    // In a track's list the high 16 bits of the key are a character for the kind, '[' for a send
    // level and '^' for a pan, and the low 16 bits are the send number. Of the pan value 0x10020
    // only 0x0020 is kept. Send 16 is one past the last and is ignored.
    body.U32(3).U32(('[' << 16) | 3).U32(100)                    // track 1: level 3
        .U32(('^' << 16) | 15).U32(0x10020)                      // pan 15, low 16 bits
        .U32(('[' << 16) | 16).U32(9);                           // no send 16
    // The body ends after track 5's list. Track 9 has none at all, and the load is still expected
    // to succeed.
    body.U32(1).U32(('!' << 16) | 2).U32(9);                     // track 5: unknown kind
    SeqPtr pSeq = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), TracksThen(CBytes().Chunk(59, body))));
    EXPECT_EQ(55, pSeq->GetAudDocument()->GetCurrentCtrlValue(-1, 2));
    const CTrackProps& one = pSeq->GetTrack(1)->GetProps();
    EXPECT_EQ(100, one.GetSendLevel(3));
    EXPECT_EQ(0x20, one.GetSendPan(15));
    // 0 and 64 are the level and pan of a send nobody has set, so the entry of unknown kind
    // changed neither.
    EXPECT_EQ(0, pSeq->GetTrack(5)->GetProps().GetSendLevel(2));
    EXPECT_EQ(64, pSeq->GetTrack(5)->GetProps().GetSendPan(2));

    // The writer keeps the document's values and gives every track an empty list.
    const Bytes saved = FindChunk(SaveBytes(pSeq.get()), 59);
    EXPECT_EQ(CBytes().U32(1).U32(0x0002FFFF).U32(55).U32(0).U32(0).U32(0).Get(), saved);
}

TEST_F(WorkFileTrackSettings, OlderReleasesLoseTheirInputConnections)
{
    struct CCase { const char* pszVersion; bool bOlder; };
    const CCase cases[] = {
        {"9.5.200", true}, {"10.0.300", true}, {"10.1.159", true}, {"10.1.160", false},
        {"10.2.3", false}, {"11", true}, {"", true}, {"12.1.2.400", false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszVersion);
        EXPECT_EQ(c.bOlder, IsOlderAutomationVersion(c.pszVersion));
    }

    // Each track stores a counted list of outputs and then a counted list of inputs. Track 1 has
    // output 5 and input 6; track 5 has no outputs and the inputs 7 and 8.
    const CBytes sets = CBytes().U32(1).U32(5).U32(1).U32(6)   // track 1
                            .U32(0).U32(2).U32(7).U32(8)        // track 5
                            .U32(0).U32(0);                     // track 9
    SeqPtr pSeq = NewSeq();
    // The version text, chunk 74, is placed ahead of the sets, because it decides what happens to
    // their inputs. With 9.0.1 the outputs are kept, and the inputs 7 and 8 of track 5 are gone.
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), TracksThen(CBytes().Chunk(74, CBytes().Str("9.0.1"))
                                                           .Chunk(103, sets))));
    EXPECT_EQ((std::vector<DWORD>{5}), SetOf(pSeq->GetTrack(1))->outputs.values);
    EXPECT_TRUE(SetOf(pSeq->GetTrack(5))->inputs.values.empty());
}

TEST_F(WorkFileTrackSettings, WithoutAHostTheRemoteListIsNeitherWrittenNorRead)
{
    // The factory is removed before any song is made, so neither this song nor the one TracksThen
    // saves gets a host.
    SetMidiAutomationHostFactory(nullptr);
    SeqPtr pSeq = SongWithTracks({1});
    int nSave = 0;
    const Bytes file = SaveBytes(pSeq.get(), &nSave);
    EXPECT_EQ(kWfOk, nSave);
    EXPECT_TRUE(FindChunk(file, 95).empty());
    // The remote list is present in this file, with one entry, and must be passed by without
    // turning the status into an error.
    EXPECT_EQ(kWfOk, LoadBytes(pSeq.get(), TracksThen(CBytes().Chunk(95, CBytes().U32(1).U32(2)))));
}

TEST_F(WorkFileTrackSettings, AHostWithoutAManagerFailsTheSaveAndTheLoad)
{
    SeqPtr pSeq = SongWithTracks({1});
    HostOf(pSeq.get())->bWithManager = false;
    int nSave = 0;
    SaveBytes(pSeq.get(), &nSave);
    EXPECT_EQ(kWfWriteError, nSave);

    // The flag belongs to one host, so the song saved here still has its manager and the file is
    // complete. The added list is empty but well formed, so the read error comes from the missing
    // manager and not from a short body.
    const Bytes file = TracksThen(CBytes().Chunk(95, CBytes().U32(0)));
    SeqPtr pLoaded = NewSeq();
    HostOf(pLoaded.get())->bWithManager = false;
    EXPECT_EQ(kWfReadError, LoadBytes(pLoaded.get(), file));
}

// Lengths and counts that lie end the load with a status, and nothing is read or allocated
// beyond what the chunk holds.
TEST_F(WorkFileTrackSettings, TruncatedOrLyingChunksFailTheLoad)
{
    // A tablature record for track 1 that states six strings and stores a single tuning, 40.
    CBytes cutTablature;
    cutTablature.U32(1);
    for (int i = 0; i < 8; ++i)
        cutTablature.U32(0);
    cutTablature.U32(6).U32(40);
    struct CCase { const char* pszName; int nId; CBytes body; int nStatus; };
    // A body that stops between two entries is accepted where a chunk has one value per track, as
    // with the single mask for three tracks; one that stops inside an entry is a read error. The
    // large counts are tried both as 0x7FFFFFFF, the largest positive int, and as values that are
    // negative when taken as signed. The last case has all the 8 bytes it states, so there it is
    // the form number 7 that is refused.
    const CCase cases[] = {
        {"instrument cut short", 54, CBytes().U32(1), kWfReadError},
        {"audio input cut inside an entry", 57, CBytes().U32(0).U16(1), kWfReadError},
        {"fewer masks than tracks", 58, CBytes().U32(1), kWfOk},
        {"bus flags cut inside an entry", 60, CBytes().U8(1), kWfReadError},
        {"console values counting billions", 59, CBytes().U32(0xFFFFFFF0), kWfReadError},
        {"track console values counting billions", 59, CBytes().U32(0).U32(0x7FFFFFFF).U32(1),
         kWfReadError},
        {"tablature cut inside its strings", 70, cutTablature, kWfReadError},
        {"soft-synth entries counting billions", 112, CBytes().U32(0xFFFFFFFF), kWfReadError},
        {"automation sets cut short", 103, CBytes().U32(3).U32(1), kWfReadError},
        {"remote list counting billions", 95, CBytes().U32(0xFFFFFFFF), kWfReadError},
        {"automation document claiming 4 GB", 96, CBytes().U32(0xFFFFFFFF).U32(1), kWfReadError},
        {"automation document of another form", 96, CBytes().U32(8).U32(7).U32(0), kWfReadError},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(c.nStatus, LoadBytes(pSeq.get(), TracksThen(CBytes().Chunk(c.nId, c.body))));
    }
}

// The older FX-loop names are given to the FX loops the FX-loop chunk listed, through the
// engine's bridge: status 0 without the bridge, 1 for a listed loop the document lacks;
// names of 128 bytes or more are passed by.
TEST_F(WorkFileTrackSettings, OlderFxLoopNamesNeedTheListedLoops)
{
    const CBytes chunk = CBytes().Chunk(107, CBytes().U32(1).Raw("x"));
    SetSeqAudBridgeFactory(nullptr);
    SeqPtr pSeq = NewSeq();
    EXPECT_EQ(kWfOutOfMemory, LoadBytes(pSeq.get(), TracksThen(chunk)));

    InstallSeqAudBridge();
    // The saved song lists the configuration's eight loops, which a new document has; one
    // without its last loop lacks a listed one.
    const auto names = [](int nCount) {
        // Each name is a 32-bit length followed by that many bytes, one name per listed loop in
        // order.
        CBytes body;
        for (int i = 0; i < nCount; ++i)
            body.U32(1).Raw("x");
        return CBytes().Chunk(107, body);
    };
    SeqPtr pNamed = NewSeq();
    EXPECT_EQ(kWfOk, LoadBytes(pNamed.get(), TracksThen(names(8))));
    // Loop 7 is the last of the eight, so its name shows that all the names before it were read at
    // the right places. GetFxLoop hands out a reference to the loop, which is released after each
    // look.
    IFxLoop* pLoop = nullptr;
    IFxChain* pChain = nullptr;
    ASSERT_TRUE(pNamed->GetFxLoop(7, &pLoop, &pChain));
    EXPECT_EQ(CString("x"), pLoop->GetName());
    pLoop->Release();
    // A name stored with its terminator, and one of 128 bytes, which is passed by.
    SeqPtr pEnded = NewSeq();
    // The length 4 is given to std::string so that the zero byte inside "ab\0c" is kept; the
    // loop's name must end at that zero and read "ab". The 128 bytes of the second name still have
    // to be skipped, as six more names follow, and loop 1 is left with an empty name.
    CBytes endedNames = CBytes().U32(4).Raw(std::string("ab\0c", 4)).U32(128).Raw(std::string(128, 'y'));
    for (int i = 2; i < 8; ++i)
        endedNames.U32(1).Raw("x");
    EXPECT_EQ(kWfOk, LoadBytes(pEnded.get(), TracksThen(CBytes().Chunk(107, endedNames))));
    for (const auto& [nLoop, pszName] : {std::pair{0, "ab"}, std::pair{1, ""}}) {
        ASSERT_TRUE(pEnded->GetFxLoop(nLoop, &pLoop, &pChain));
        EXPECT_EQ(CString(pszName), pLoop->GetName());
        pLoop->Release();
    }
    SeqPtr pBridged = NewSeq();
    // The file still lists eight loops while this document has seven. Only seven names are stored,
    // one for each loop present, and the expected status is the one for the missing loop rather
    // than for a short body.
    ASSERT_TRUE(pBridged->GetAudDocument()->SetFxLoop(7, nullptr));
    EXPECT_EQ(kWfGeneralError, LoadBytes(pBridged.get(), TracksThen(names(7))));
    // TearDown does not reset the bridge factory, so the test has to do it itself.
    SetSeqAudBridgeFactory(nullptr);
}

// After the automation document, loaded or not, connections to buses the configuration no
// longer has are removed from the parameter collection, by owner kind and parameter.
TEST_F(WorkFileTrackSettings, TheAutomationDocumentDropsConnectionsToMissingBuses)
{
    struct CRemoval
    {
        GUID owner;
        GUID param;
        int nBusLimit;
        DWORD nReferenceLimit;
        bool operator==(const CRemoval&) const = default;
    };
    // Static, because the local class below writes to it and a local class cannot use the
    // function's automatic variables. It therefore has to be emptied for each state.
    static std::vector<CRemoval> s_removals;
    struct CRecordingCollection final : CUnknownImpl<IDocParamCollection>
    {
        HRESULT CountMatches(const CParamQuery&, int* pnCount) override
        {
            *pnCount = 0;
            return S_OK;
        }
        HRESULT GetMatch(const CParamQuery&, int, IAutomationParam**) override { return E_FAIL; }
        HRESULT OnNowMoved(LONGLONG, LONGLONG) override { return S_OK; }
        HRESULT RemoveBusConnections(REFGUID owner, REFGUID param, int nBusLimit,
                                     DWORD nReferenceLimit) override
        {
            s_removals.push_back({owner, param, nBusLimit, nReferenceLimit});
            return S_OK;
        }
    };
    static CRecordingCollection* s_pCollection = nullptr;
    s_pCollection = new CRecordingCollection;
    // Each lookup adds a reference, since whoever asks releases the collection when done. The test
    // keeps the one from new.
    SetDocParamCollectionLookup([](CAudDocument*) -> IDocParamCollection* {
        s_pCollection->AddRef();
        return s_pCollection;
    });
    // The first state says 8 and is followed by 8 bytes; the second says 3, too few for even one
    // 32-bit field. The load's status is deliberately not looked at, because the same removals are
    // expected either way.
    for (const CBytes& state : {CBytes().U32(8).U32(1).U32(1), CBytes().U32(3).U32(1)}) {
        s_removals.clear();
        SeqPtr pSeq = NewSeq();
        LoadBytes(pSeq.get(), TracksThen(CBytes().Chunk(96, state)));
        const int nMain = pSeq->GetAudDocument()->GetVirtualBusCount();
        const int nFx = CAudChannels::GetAuxBusCount();
        const GUID fxLoop = EngineGuid(0xB7BDD964);
        const GUID mainBus = EngineGuid(0xB7BDD965);
        const GUID level = EngineGuid(0xB7BDD94F);
        const GUID sendA = {0xE86E49D7, 0x898C, 0x462F,
                            {0x98, 0x80, 0x66, 0xDB, 0xD3, 0x95, 0xA0, 0xAD}};
        const GUID sendD = {0xE1B532A8, 0x5AB9, 0x47D5,
                            {0x8C, 0xD8, 0x53, 0x9F, 0x68, 0x88, 0xF3, 0xD6}};
        // The song the tracks come from brings a chunk 96 of its own: the last seven are ours.
        ASSERT_EQ(14u, s_removals.size());
        s_removals.erase(s_removals.begin(), s_removals.begin() + 7);
        // The limits are the first numbers that no longer exist. This entry covers FX loops from
        // nFx up and those referring to a main bus from nMain up; GUID_NULL singles out no
        // parameter. In the entries below, 2147483647 lies above any real bus index and leaves the
        // reference limit to decide, while 0xFFFFFFFF does the reverse.
        EXPECT_EQ((CRemoval{fxLoop, GUID_NULL, nFx, static_cast<DWORD>(nMain)}), s_removals[0]);
        EXPECT_EQ((CRemoval{mainBus, GUID_NULL, nMain, 0xFFFFFFFFu}), s_removals[1]);
        EXPECT_EQ((CRemoval{mainBus, level, 2147483647, 0}), s_removals[2]);
        EXPECT_EQ((CRemoval{kTrackOwnerClass, sendA, 2147483647, static_cast<DWORD>(nFx)}),
                  s_removals[3]);
        EXPECT_EQ((CRemoval{kTrackOwnerClass, sendD, 2147483647, static_cast<DWORD>(nFx)}),
                  s_removals[6]);
    }
    // The lookup goes first: after the Release below it would hand out a pointer to a destroyed
    // collection.
    SetDocParamCollectionLookup(nullptr);
    s_pCollection->Release();
}

// With the automation document as the collection: a song saved with more buses than the
// configuration has loads without the parameters of the missing ones.
TEST_F(WorkFileTrackSettings, ParametersOfMissingBusesAreGoneAfterLoading)
{
    SetDocParamCollectionLookup([](CAudDocument* pDocument) -> IDocParamCollection* {
        IAutomationDoc* pAutomation = nullptr;
        IDocParamCollection* pParams = nullptr;
        // The interface obtained by QueryInterface carries its own reference, so the document's
        // can be released at once. If either step fails, the lookup answers null.
        if (SUCCEEDED(pDocument->GetAutomationDocument(&pAutomation))) {
            pAutomation->QueryInterface(IID_IDocParamCollection, reinterpret_cast<void**>(&pParams));
            pAutomation->Release();
        }
        return pParams;
    });
    // The limits come from the configuration, so they are read from an empty song before the
    // parameters are laid out around them. Both must be above 0, or nFx - 1 and nMain - 1 would
    // not name a real bus.
    SeqPtr pProbe = NewSeq();
    const int nMain = pProbe->GetAudDocument()->GetVirtualBusCount();
    const int nFx = CAudChannels::GetAuxBusCount();
    ASSERT_GT(nMain, 0);
    ASSERT_GT(nFx, 0);
    const GUID fxLoop = EngineGuid(0xB7BDD964);
    const GUID mainBus = EngineGuid(0xB7BDD965);
    const GUID level = EngineGuid(0xB7BDD94F);
    // nIndex is the owner's own number and nNumber the bus the parameter refers to, with -1 for
    // none. With 8 FX buses and 2 main buses, loop 7 returning to bus 1 stays, while loop 8, or
    // loop 0 returning to bus 2, goes.
    struct CParam { GUID type; int nIndex; int nNumber; bool bKept; };
    const CParam params[] = {
        {fxLoop, nFx - 1, nMain - 1, true},   // the last loop, returning to the last main bus
        {fxLoop, nFx, -1, false},             // a loop past the last
        {fxLoop, 0, nMain, false},            // returning to a main bus past the last
        {mainBus, nMain - 1, -1, true},
        {mainBus, nMain, -1, false},
        {kTrackOwnerClass, 200, 3, true},     // track parameters stay
    };
    // The stored form: form 2, record mode 0, no groups, then each parameter described.
    CBytes state;
    state.U32(2).U32(0).U32(0).U32(std::size(params));
    for (size_t i = 0; i < std::size(params); ++i) {
        const CParam& p = params[i];
        // Fields are read by position, so their widths and order must match the reader exactly.
        // The first four values form a 16-byte id, i + 1 and zeros, different for each parameter.
        state.U32(static_cast<int64_t>(i + 1)).U32(0).U32(0).U32(0).U8(0x07);   // id, flags
        state.U32(p.type.Data1).U16(p.type.Data2).U16(p.type.Data3);
        for (BYTE b : p.type.Data4)
            state.U8(b);
        state.U32(p.nIndex).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0)
            .U32(0).U32(0).U32(0).U32(0);                                      // instance, category, class
        state.U32(level.Data1).U16(level.Data2).U16(level.Data3);
        for (BYTE b : level.Data4)
            state.U8(b);
        state.U32(p.nNumber).I64(0).U32(0).I64(0).I64(0x3FF0000000000000).U32(0);
    }
    const Bytes stateBytes = state.Get();
    SeqPtr pSeq = NewSeq();
    // The chunk's body is the byte count of the state and then the state itself. The count is
    // taken from the finished bytes, so adding a parameter above needs no change here.
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), CurrentFileWith(
                                   96, CBytes().U32(static_cast<int64_t>(stateBytes.size())).Append(stateBytes))));
    IDocParamCollection* pParams = GetDocParamCollection(pSeq->GetAudDocument());
    ASSERT_TRUE(pParams);
    for (const CParam& p : params) {
        SCOPED_TRACE(p.nIndex);
        CParamQuery query;
        query.ownerClass = p.type;
        query.nOwnerIndex = p.nIndex;
        query.nIndex = p.nNumber;
        // -1 is neither of the expected counts, so a CountMatches that leaves the value alone
        // fails for kept and removed parameters alike.
        int nCount = -1;
        pParams->CountMatches(query, &nCount);
        EXPECT_EQ(p.bKept ? 1 : 0, nCount);
    }
    pParams->Release();
    SetDocParamCollectionLookup(nullptr);
}

// A body length beyond the end of the file reads only what the file holds.
TEST_F(WorkFileTrackSettings, ABodyLongerThanTheFileIsAShortRead)
{
    // These kinds are tried one by one, each as the last thing in the file.
    for (int nId : {57, 59, 70, 95, 96, 103, 112}) {
        SCOPED_TRACE(nId);
        Bytes file = TracksThen(CBytes());
        file.pop_back();
        // A chunk is written by hand here, an id byte and a 32-bit length, so that the length can
        // claim 2147483647 bytes while 8 follow. No end mark is put back, so nothing after those 8
        // bytes can be read as a regular end.
        const CBytes lying = CBytes().U8(nId).U32(0x7FFFFFFF).U32(1).U32(2);
        file.insert(file.end(), lying.Get().begin(), lying.Get().end());
        SeqPtr pSeq = NewSeq();
        EXPECT_FALSE(IsWorkFileSuccess(LoadBytes(pSeq.get(), file)));
    }
}
