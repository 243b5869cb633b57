// The effect chains in the work file: FX loops, inserts, masters and MIDI effects with their
// states, older class ids, effects that cannot be made here, and chunks that lie about sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestEffects.h"
#include "WorkFileBytes.h"
#include "engine/SeqAudBridge.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/MidiFx.h"
#include "model/ISeqAudBridge.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"

namespace {

// Loads effect chunks, either saved from a song or built byte by byte, and compares the status and
// the resulting chains, which Describe turns into text. The builders nest: Effect extends Record,
// the chunk builders wrap effects in their holder's fields, and FileWith puts a version chunk and
// track 3 ahead of them. The fixture registers the class ids that can be made; kAbsent, kMonoOld,
// kRetired and kMidiOld stay unregistered, so the loader has to replace or drop them. The aux send
// test at the end needs no effects and installs the audio bridge instead.
const GUID kPlain = Id("{5E1F0A01-7A11-4C3B-9D10-0C5A1E7E0002}");
const GUID kAbsent = Id("{5E1F0A01-7A11-4C3B-9D10-0C5A1E7E0003}");
const GUID kStereoNew = Id("{CFDBCF30-29FB-11D4-8551-009027DC745A}");
const GUID kMonoOld = Id("{CFDBCF2A-29FB-11D4-8551-009027DC745A}");
// What becomes of this id depends on its holder: an FX loop loses the effect, while an insert gets
// a successor with the state kept. kRetiredNew is registered so that the insert has a class to
// make.
const GUID kRetired = Id("{851392E0-DB55-11D0-835E-00609779959B}");
const GUID kRetiredNew = Id("{CFDBCF37-29FB-11D4-8551-009027DC745A}");
const GUID kMidiOld = Id("{B7441A60-0F5B-11D2-9134-00600817CDCA}");

// Each effect as "name:state a/b/c" ("-" for an effect without a state).
std::vector<std::string> Describe(IFxChain* pChain)
{
    std::vector<std::string> effects;
    // A null chain gives an empty list, so a case can expect {} for an insert that does not exist.
    for (int i = 0; pChain && i < pChain->GetCount(); ++i) {
        CFxInfo info;
        IUnknown* pEffect = nullptr;
        pChain->GetInfo(i, &info);
        pChain->GetUnknown(i, &pEffect);
        IPersistStream* pPersist = nullptr;
        std::string state = "-";
        if (SUCCEEDED(pEffect->QueryInterface(IID_IPersistStream,
                                              reinterpret_cast<void**>(&pPersist)))) {
            // The cast holds only while the effects that offer IPersistStream here are
            // CStateEffect objects; a second persistent class would be read as the wrong type.
            state = static_cast<CStateEffect*>(pPersist)->m_state;
            pPersist->Release();
        }
        // Gives back the reference from GetUnknown, as the one from QueryInterface was given back
        // above.
        pEffect->Release();
        effects.push_back(std::string(info.szName) + ":" + state + " " +
                          std::to_string(info.dwFlag1) + "/" + std::to_string(info.dwFlag2) +
                          "/" + std::to_string(info.bBypassed));
    }
    return effects;
}

// Passes FALSE so that looking does not create an insert, and answers null when the track has
// none. The insert's reference is released before the return, so the chain is borrowed and lasts
// only as long as the song keeps the insert.
IFxChain* MidiChain(CSeq* pSeq, int nTrack)
{
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    if (!pSeq->FindMidiFxInsert(nTrack, &pInsert, &pChain, FALSE))
        return nullptr;
    pInsert->Release();
    return pChain;
}

IFxChain* InsertChain(CSeq* pSeq, int nTrack)
{
    IFxInsert* pInsert = pSeq->GetAudDocument()->GetFxInsert(nTrack, FALSE);
    return pInsert ? pInsert->GetChain() : nullptr;
}

// Stored forms of effect records and state blocks.
CBytes Guid(const GUID& id)
{
    Bytes bytes(GUID_BYTES);
    GuidToBytes(id, bytes.data());
    return CBytes().Append(bytes);
}

// Pads the name with zeros to a fixed 128 bytes: "gone" is followed by 124 of them. A longer name
// is not cut and would push the later fields out of place.
CBytes Name(const std::string& name)
{
    CBytes bytes;
    bytes.Raw(name);
    for (size_t i = name.size(); i < 128; ++i)
        bytes.U8(0);
    return bytes;
}

// The layout grows with the version. Version 0 has no version field and no third value: 16 + 128 +
// 8 = 152 bytes. Version 1 adds both for 160, and version 2 appends 16 zero bytes for 176. The
// values 4, 5 and 6 show up in Describe as "4/5/6", or as "4/5/0" from version 0, which stores no
// third value.
CBytes Record(int nVersion, const GUID& clsid, const std::string& name)
{
    CBytes bytes;
    if (nVersion > 0)
        bytes.U32(nVersion);
    bytes.Append(Guid(clsid).Get()).Append(Name(name).Get()).U32(4).U32(5);
    if (nVersion >= 1)
        bytes.U32(6);
    if (nVersion == 2)
        bytes.Append(Bytes(16));
    return bytes;
}

// A state follows its record as a 32-bit length and the bytes; an empty state is still stored as
// four zero bytes.
CBytes Effect(int nVersion, const GUID& clsid, const std::string& name, const std::string& state)
{
    return Record(nVersion, clsid, name).U32(static_cast<int64_t>(state.size())).Raw(state);
}

// Stands where the next record's index would be and ends a list. Chunk 81 holds two lists, loops
// and then inserts, and so needs it twice.
constexpr int64_t kEnd = 2147483647;

// Chunk 81 with one loop record (index 0, output bus 1) and one insert record on track 3.
CBytes LoopsAndInserts(const CBytes& loopEffects, int nLoopEffects, const CBytes& insertEffects,
                       int nInsertEffects)
{
    CBytes body;
    body.U32(0).U32(0).U32(1).U32(nLoopEffects).Append(loopEffects.Get()).U32(kEnd);
    // Without insert effects the record is left out, and the second terminator directly follows
    // the first as an empty insert list. The caller's counts must match the effects it passes,
    // since nothing here checks them.
    if (nInsertEffects > 0)
        body.U32(3).U32(7).U32(nInsertEffects).Append(insertEffects.Get());
    return body.U32(kEnd);
}

CBytes Masters(const CBytes& effects, int nEffects)
{
    return CBytes().U32(0).U32(9).U32(nEffects).Append(effects.Get()).U32(kEnd);
}

// Holds the effects of a single track and has no terminator, unlike the loop, insert and master
// lists; the count alone says where the effects end.
CBytes MidiEffects(int nTrack, const CBytes& effects, int nEffects)
{
    return CBytes().U32(nTrack).U32(nEffects).Append(effects.Get());
}

// A file of the file version with MIDI track 3 and the chunks after it.
Bytes FileWith(const CBytes& chunks, int nFileVersion = 10)
{
    const CBytes track = CBytes().U16(3).Str("").U16(0).U16(5).U16(100).U16(64).U8(0).U8(0)
                             .U32(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    // The version in chunk 88 comes first because it decides how later chunks are treated: chunks
    // 51 and 56 are read at version 9 and skipped at 10.
    return CBytes().Header().Chunk(88, CBytes().U32(nFileVersion)).Chunk(92, track)
        .Append(chunks.Get()).End().Get();
}

// Makes the test classes creatable for the length of one test. The registrations and the installed
// MIDI factory live outside the fixture, so the destructor has to undo both or they would carry
// over into later tests.
class EffectChunks : public testing::Test
{
protected:
    EffectChunks()
    {
        // One class serves the four ids, so a test tells effects apart by the name and state from
        // the record, not by their type.
        for (const GUID& id : {kEcho, kStereoNew, kRetiredNew, kMidiNew})
            Register(id, new CClassFactory<CStateEffect>());
        Register(kPlain, new CClassFactory<CPlainEffect>());
        CMidiFxFactory::Install(MakeMidiInsert, nullptr);
    }
    ~EffectChunks() override
    {
        CMidiFxFactory::Install(nullptr, nullptr);
        for (DWORD dwCookie : m_cookies)
            CoRevokeClassObject(dwCookie);
    }

    void Register(const GUID& id, IClassFactory* pFactory)
    {
        DWORD dwCookie = 0;
        // A failed assertion leaves only Register, before the cookie is stored, so the destructor
        // revokes just the registrations that succeeded.
        ASSERT_EQ(S_OK, CoRegisterClassObject(id, pFactory, CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &dwCookie));
        // CoRegisterClassObject holds its own reference to the factory, so the one from new is
        // given up here.
        pFactory->Release();
        m_cookies.push_back(dwCookie);
    }

    // A song ready to load into: its document has the configuration's FX loops and masters.
    static SeqPtr Target() { return NewSeq(); }

    std::vector<DWORD> m_cookies;
};

using Chain = std::vector<std::string>;

}   // namespace

TEST_F(EffectChunks, ChainsAndStatesRoundTrip)
{
    SeqPtr pSource = NewSeq();
    pSource->SetFileKind(0);
    CAudDocument* pDoc = pSource->GetAudDocument();
    ASSERT_NE(nullptr, CTrack::Create(pSource.get(), 1));
    ASSERT_NE(nullptr, CTrack::Create(pSource.get(), 2));
    IFxLoop* pLoop = pDoc->GetFxLoop(0);
    pLoop->SetOutputBus(3);
    Add(pLoop->GetChain(), Info(kEcho, "loop echo", 1, 2, 3), "room=big");
    IFxInsert* pInsert = pDoc->GetFxInsert(1, TRUE);
    pInsert->SetValue(5);
    Add(pInsert->GetChain(), Info(kEcho, "first", 10, 11, 1), "");
    Add(pInsert->GetChain(), Info(kPlain, "plain", 12, 13, 0));
    pDoc->GetFxMaster(0)->SetValue(9);
    Add(pDoc->GetFxMaster(0)->GetChain(), Info(kEcho, "master", 0, 0, 0), "limit");
    IFxInsert* pMidi = nullptr;
    IFxChain* pMidiChain = nullptr;
    ASSERT_TRUE(pSource->FindMidiFxInsert(2, &pMidi, &pMidiChain, TRUE));
    // The song keeps the insert, so its chain can still be filled after this reference is gone.
    pMidi->Release();
    Add(pMidiChain, Info(kMidiNew, "arp", 7, 8, 1), "up");

    int nSave = 0;
    const Bytes file = SaveBytes(pSource.get(), &nSave);
    ASSERT_EQ(kWfOk, nSave);
    SeqPtr pLoaded = Target();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));

    CAudDocument* pLoadedDoc = pLoaded->GetAudDocument();
    EXPECT_EQ(Chain{"loop echo:room=big 1/2/3"}, Describe(pLoadedDoc->GetFxLoop(0)->GetChain()));
    EXPECT_EQ(3, pLoadedDoc->GetFxLoop(0)->GetOutputBus());
    // Loop 1 was given nothing, which shows that the effects of loop 0 do not spill into the next
    // record.
    EXPECT_EQ(Chain{}, Describe(pLoadedDoc->GetFxLoop(1)->GetChain()));
    // An empty saved state is stored and leaves the effect's own state.
    EXPECT_EQ((Chain{"first:default 10/11/1", "plain:- 12/13/0"}),
              Describe(InsertChain(pLoaded.get(), 1)));
    EXPECT_EQ(5, pLoadedDoc->GetFxInsert(1, FALSE)->GetValue());
    EXPECT_EQ(Chain{"master:limit 0/0/0"}, Describe(pLoadedDoc->GetFxMaster(0)->GetChain()));
    EXPECT_EQ(9, pLoadedDoc->GetFxMaster(0)->GetValue());
    // The MIDI effect's record keeps no second value.
    EXPECT_EQ(Chain{"arp:up 7/0/1"}, Describe(MidiChain(pLoaded.get(), 2)));
    // Track 1 has an audio insert but no MIDI one, and loading must not create it.
    EXPECT_EQ(nullptr, MidiChain(pLoaded.get(), 1));
    // The loops and masters are the document's own, as the configuration gives them, and the
    // masters save again as they were saved.
    EXPECT_EQ(8, pLoadedDoc->GetFxLoopCount());
    EXPECT_EQ(8, pLoadedDoc->GetFxMasterCount());
    EXPECT_EQ(FindChunk(file, 82), FindChunk(SaveBytes(pLoaded.get()), 82));
}

// A song without effects still writes every loop it has (the configuration's eight), and the
// masters' chunks as a lone terminator.
TEST_F(EffectChunks, EmptyChainsWriteOnlyTheLoops)
{
    SeqPtr pSeq = Target();
    pSeq->SetFileKind(0);
    const Bytes file = SaveBytes(pSeq.get());
    CBytes loopRecords;
    // Each empty loop takes 16 bytes: its index, two zeros and an effect count of zero. Eight of
    // them and two terminators make 8 * 16 + 8 = 136 bytes.
    for (int i = 0; i < 8; ++i)
        loopRecords.U32(i).U32(0).U32(0).U32(0);
    const Bytes loops = loopRecords.U32(kEnd).U32(kEnd).Get();
    EXPECT_EQ(loops, FindChunk(file, 81));
    // The older chunk 51 differs from 81 only in the form of its effect records, so without
    // effects both hold the same bytes.
    EXPECT_EQ(loops, FindChunk(file, 51));
    EXPECT_EQ(CBytes().U32(kEnd).Get(), FindChunk(file, 82));
    EXPECT_EQ(CBytes().U32(kEnd).Get(), FindChunk(file, 56));
}

TEST_F(EffectChunks, LoadStatusesAndWhatTheChainsGet)
{
    struct CCase
    {
        const char* szName;
        CBytes chunks;
        int nFileVersion;
        int nStatus;
        // What FX loop 0, the insert of track 3, master 0 and the MIDI insert of track 3 must hold
        // after the load.
        Chain loop;
        Chain insert;
        Chain master;
        Chain midi;
    };
    // In the first case "gone" has no factory, yet its three state bytes must be stepped over, or
    // "kept" would be read from the wrong place. Where two warnings meet, the masters chunk comes
    // first and reports the bad state; the dropped effect in the chunk after it sets the status
    // that remains.
    const CCase kCases[] = {
        {"a class not made here is dropped with its state; the chunks after it are read",
         CBytes()
             .Chunk(81, LoopsAndInserts({}, 0,
                                        Effect(2, kAbsent, "gone", "xyz")
                                            .Append(Effect(2, kEcho, "kept", "s1").Get()),
                                        2))
             .Chunk(82, Masters(Effect(2, kEcho, "m", "s2"), 1)),
         10, kWfEffectsDropped, {}, {"kept:s1 4/5/6"}, {"m:s2 4/5/6"}, {}},
        {"an FX loop's mono effect becomes its stereo successor without its state",
         CBytes().Chunk(81, LoopsAndInserts(Effect(2, kMonoOld, "mono", "old"), 1, {}, 0)), 10,
         kWfEffectsReplaced, {"mono:default 4/5/6"}, {}, {}, {}},
        {"a retired effect leaves an FX loop",
         CBytes().Chunk(81, LoopsAndInserts(Effect(2, kRetired, "r", "old"), 1, {}, 0)), 10,
         kWfEffectsReplaced, {}, {}, {}, {}},
        {"the retired effect has a successor in an insert",
         CBytes().Chunk(81, LoopsAndInserts({}, 0, Effect(2, kRetired, "r", "st"), 1)), 10,
         kWfOk, {}, {"r:st 4/5/6"}, {}, {}},
        {"a state that fails to load leaves the defaults",
         CBytes().Chunk(82, Masters(Effect(2, kEcho, "m", "bad"), 1)), 10, kWfPluginStates, {},
         {}, {"m:default 4/5/6"}, {}},
        {"a record of an unknown version cannot be made",
         CBytes().Chunk(81, LoopsAndInserts({}, 0, CBytes().U32(3).U32(0), 1)), 10,
         kWfEffectsDropped, {}, {}, {}, {}},
        {"version-1 records of FX loops",
         CBytes().Chunk(81, LoopsAndInserts(Effect(1, kEcho, "v1", "s"), 1, {}, 0)), 10, kWfOk,
         {"v1:s 4/5/6"}, {}, {}, {}},
        {"two warnings give the later",
         CBytes()
             .Chunk(82, Masters(Effect(2, kEcho, "m", "bad"), 1))
             .Chunk(81, LoopsAndInserts({}, 0, Effect(2, kAbsent, "gone", ""), 1)),
         10, kWfEffectsDropped, {}, {}, {"m:default 4/5/6"}, {}},
        {"an older MIDI effect is made as its successor and loads its state",
         CBytes().Chunk(101, MidiEffects(3, Effect(1, kMidiOld, "arp", "down"), 1)), 10, kWfOk,
         {}, {}, {}, {"arp:down 4/5/6"}},
        {"a MIDI effect not made here is dropped",
         CBytes().Chunk(101, MidiEffects(3, Effect(1, kAbsent, "x", "s")
                                                .Append(Effect(1, kMidiNew, "y", "t").Get()),
                                         2)),
         10, kWfEffectsDropped, {}, {}, {}, {"y:t 4/5/6"}},
        {"oldest MIDI records", CBytes().Chunk(63, MidiEffects(3, Effect(0, kMidiNew, "o", "s"), 1)),
         10, kWfOk, {}, {}, {}, {"o:s 4/5/0"}},
        {"older chunks are read from older files",
         CBytes()
             .Chunk(51, LoopsAndInserts(Effect(0, kEcho, "old", "s"), 1, {}, 0))
             .Chunk(56, Masters(Effect(0, kEcho, "om", "t"), 1)),
         9, kWfOk, {"old:s 4/5/0"}, {}, {"om:t 4/5/0"}, {}},
        {"and skipped in current ones",
         CBytes()
             .Chunk(51, LoopsAndInserts(Effect(0, kEcho, "old", "s"), 1, {}, 0))
             .Chunk(56, Masters(Effect(0, kEcho, "om", "t"), 1)),
         10, kWfOk, {}, {}, {}, {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Each case loads into a new song, so a chain filled by one case cannot satisfy the next.
        SeqPtr pSeq = Target();
        EXPECT_EQ(c.nStatus, LoadBytes(pSeq.get(), FileWith(c.chunks, c.nFileVersion)));
        CAudDocument* pDoc = pSeq->GetAudDocument();
        EXPECT_EQ(c.loop, Describe(pDoc->GetFxLoop(0)->GetChain()));
        EXPECT_EQ(c.insert, Describe(InsertChain(pSeq.get(), 3)));
        EXPECT_EQ(c.master, Describe(pDoc->GetFxMaster(0)->GetChain()));
        EXPECT_EQ(c.midi, Describe(MidiChain(pSeq.get(), 3)));
    }
}

// Effects in an FX loop the song's configuration lacks fail the load with the loop message,
// also where the program version that saved the file lets the pre-scan pass its loops over.
TEST_F(EffectChunks, EffectsBeyondTheConfiguredLoopsFailTheLoad)
{
    CBytes body;
    // Index 8 is the first past the eight configured loops, 0 to 7, and the record carries one
    // effect. The two terminators close the loop list and an empty insert list.
    body.U32(8).U32(0).U32(0).U32(1).Append(Effect(2, kEcho, "e", "").Get()).U32(kEnd).U32(kEnd);
    SeqPtr pSeq = Target();
    EXPECT_EQ(kWfBusesExceeded1 + 1,
              LoadBytes(pSeq.get(),
                        FileWith(CBytes().Chunk(74, CBytes().Str("10.0.140")).Chunk(81, body))));
    // A position of 0 means that the message begins with this line; text after it is not checked.
    EXPECT_EQ(0u, GetWorkFileLoadState().strLoadMessage.str().find(
                      "Auxiliary buses utilized by project(1) exceed current setting(8).\n"));
}

TEST_F(EffectChunks, SizesPastTheChunkFailTheLoad)
{
    // Claims 0xFFFFFFF0 bytes where three follow. Read as a signed number the length is -16, and
    // added to a position in 32 bits it would wrap, so a plain end-of-chunk comparison could miss
    // it.
    const CBytes lyingState = Record(2, kEcho, "e").U32(0xFFFFFFF0).Raw("abc");
    // Claims 0x7FFFFFFE effects but holds one, so the loader has to stop when the chunk runs out
    // and cannot rely on the count.
    const CBytes hugeCount = CBytes().U32(3).U32(0).U32(0x7FFFFFFE)
                                 .Append(Effect(2, kEcho, "e", "s").Get());
    // After the empty loop list comes an insert whose version-2 record has five bytes where 172
    // should follow the version field.
    const CBytes shortRecord = CBytes().U32(kEnd).U32(3).U32(0).U32(1).U32(2).Raw("short");
    // One complete, empty loop record, after which the chunk ends where another index or the
    // terminator belongs.
    const CBytes noTerminator = CBytes().U32(0).U32(0).U32(0).U32(0);
    // FileWith stores true chunk lengths, so in the cases that use it the fault lies inside the
    // chunk. The last case writes id 82 and its length by hand, because Chunk would store the real
    // size.
    const struct
    {
        const char* szName;
        Bytes file;
    } kCases[] = {
        {"a state larger than the chunk",
         FileWith(CBytes().Chunk(81, CBytes().U32(kEnd).U32(3).U32(0).U32(1)
                                         .Append(lyingState.Get())))},
        {"more effects than the chunk holds",
         FileWith(CBytes().Chunk(81, CBytes().U32(kEnd).Append(hugeCount.Get())))},
        {"a record cut short", FileWith(CBytes().Chunk(81, shortRecord))},
        {"no terminator", FileWith(CBytes().Chunk(81, noTerminator))},
        {"a MIDI state larger than the chunk",
         FileWith(CBytes().Chunk(101, CBytes().U32(3).U32(1).Append(
                                          Record(1, kEcho, "m").U32(0x10000000).Get())))},
        {"a length beyond the file",
         CBytes().Header().Chunk(88, CBytes().U32(10)).U8(82).U32(0x7FFFFFF0)
             .Append(Masters(Effect(2, kEcho, "m", "s"), 1).Get()).Get()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        SeqPtr pSeq = Target();
        EXPECT_EQ(kWfReadError, LoadBytes(pSeq.get(), c.file));
    }
}

// A MIDI effect without a state of its own is saved with an empty state block and no failure.
TEST_F(EffectChunks, MidiEffectsWithoutStatesSave)
{
    SeqPtr pSeq = NewSeq();
    pSeq->SetFileKind(0);
    ASSERT_NE(nullptr, CTrack::Create(pSeq.get(), 0));
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    ASSERT_TRUE(pSeq->FindMidiFxInsert(0, &pInsert, &pChain, TRUE));
    pInsert->Release();
    Add(pChain, Info(kPlain, "p", 1, 2, 3));
    int nStatus = 0;
    const Bytes file = SaveBytes(pSeq.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    // Track 0, one effect, record version 1. The values 1, 2, 3 are stored as 1, 0, 3 because MIDI
    // records keep no second value, and the last zero is the length of the empty state.
    const CBytes expected = CBytes().U32(0).U32(1).U32(1).Append(Guid(kPlain).Get())
                                .Append(Name("p").Get()).U32(1).U32(0).U32(3).U32(0);
    EXPECT_EQ(expected.Get(), FindChunk(file, 101));
}

// Aux sends of audio tracks: on and post-fader per send, 16 values for every track in order.
TEST(AuxSendChunks, SendsOfAudioTracksRoundTrip)
{
    InstallSeqAudBridge();
    SeqPtr pSeq = NewSeq();
    pSeq->SetFileKind(0);
    CTrack::Create(pSeq.get(), 0, -1);
    // Track 1 is made without the -1 and lies between the two others, so the offsets below also
    // prove that it takes up its own 64 bytes.
    CTrack::Create(pSeq.get(), 1);
    CTrack::Create(pSeq.get(), 2, -1);
    CTrackProps& audio = pSeq->GetTrack(2)->GetProps();
    audio.SetAuxSendEnabled(3, TRUE);
    audio.SetAuxSendEnabled(5, TRUE);
    audio.SetPostFaderSend(5, TRUE);
    const Bytes file = SaveBytes(pSeq.get());

    // Three tracks of 16 four-byte values make 192 bytes. Send 3 of track 2 starts at 2 * 64 + 3 *
    // 4 = 140, and its 1 is in the first byte because values are little-endian.
    Bytes enabled = Bytes(3 * 64);
    enabled[2 * 64 + 3 * 4] = 1;
    enabled[2 * 64 + 5 * 4] = 1;
    EXPECT_EQ(enabled, FindChunk(file, 62));
    Bytes post = Bytes(3 * 64);
    post[2 * 64 + 5 * 4] = 1;
    EXPECT_EQ(post, FindChunk(file, 102));

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    CTrackProps& loaded = pLoaded->GetTrack(2)->GetProps();
    // Checks the sends that were left alone as well. Send 3 is on without being post-fader and
    // send 5 is both, so mixing up the two chunks would show.
    for (int j = 0; j < 16; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(j == 3 || j == 5, loaded.IsAuxSendEnabled(j) != 0);
        EXPECT_EQ(j == 5, loaded.IsPostFaderSend(j) != 0);
    }
    // The bridge factory is held outside the songs, so it is cleared for the tests that follow.
    SetSeqAudBridgeFactory(nullptr);
}
