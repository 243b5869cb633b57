// The audio configuration chunks and the pre-scan that refuses songs needing more buses than
// the engine's configuration offers.
#include <vector>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "WorkFileBytes.h"
#include "engine/SeqAudBridge.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/ISeqAudBridge.h"
#include "model/Track.h"
#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Profile.h"

namespace {

// The engine's bus counts for one test: the engine keeps them past the test, so the setting
// is taken back when the test ends.
class CBusCounts
{
public:
    // Holds the two counts for as long as the object lives, so a test must keep it in a named
    // local until its load is done. Restoring in the destructor also covers a test that returns
    // early from a failed ASSERT.
    CBusCounts(int nMainBuses, int nFxLoops) { Set(std::to_string(nMainBuses), std::to_string(nFxLoops)); }
    ~CBusCounts() { Set({}, {}); }

private:
    // An empty string stands for "no setting": it is turned into a null value, which removes the
    // key from the profile instead of storing empty text.
    static void Set(const std::string& mainBuses, const std::string& fxLoops)
    {
        WritePrivateProfileString("Aud", "VirtualBusCount", mainBuses.empty() ? nullptr : mainBuses.c_str(),
                                  "AUD.INI");
        WritePrivateProfileString("Aud", "AuxBusCount", fxLoops.empty() ? nullptr : fxLoops.c_str(), "AUD.INI");
        // The write alone changes only the profile. The engine has to read it again before a load
        // is checked against the new counts.
        AudReloadBusCounts();
    }
};

// Builds the body of chunk 110. The required count and the listed count are independent, so a test
// can ask for 9 buses without describing one, or list more buses than it requires.
CBytes MainBuses(int nRequired, int nListed)
{
    CBytes body;
    body.U16(0).U32(nRequired).U32(nListed);
    // Each entry is destination, interleave and name. Destinations start at 7, beyond the two
    // hardware outputs, so that the reader has to bring them into range: 7 becomes 1 and 8 becomes
    // 0.
    for (int i = 0; i < nListed; ++i)
        body.U32(7 + i).U32(1).Str("bus" + std::to_string(i));
    return body;
}

// Body of chunk 109, with the same leading fields as chunk 110 and no loops listed. Only the
// required count matters to the pre-scan.
CBytes FxLoops(int nRequired)
{
    return CBytes().U16(0).U32(nRequired).U32(0);
}

// A current file with the chunks and a track record after them.
Bytes FileWithChunksBeforeTrack(const CBytes& chunks)
{
    // The record is for track number 3, so GetTrack(3) tells a test whether the load got past the
    // bus chunks to the tracks.
    const CBytes track = CBytes().U16(3).Str("").U16(0).U16(5).U16(100).U16(64).U8(0).U8(0)
                             .U32(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    return CBytes().Header().Chunk(88, CBytes().U32(10)).Append(chunks.Get())
        .Chunk(92, track).End().Get();
}

// Reads the shared load state, which describes the latest load, so call it before anything else is
// loaded.
std::string Message()
{
    return GetWorkFileLoadState().strLoadMessage.str();
}

// Expected only when raising the setting would be enough. Once a count is above the maximum of 16
// the message has no hint, even if the other count is merely above the setting.
const std::string kHint =
    "Please increase the configured number of buses in Options|Audio|General, and re-start "
    "prior to loading this file.";

}   // namespace

// No CBusCounts here: the cases rely on the setting of 8 that applies when the profile has no
// keys, which is why the other tests must take theirs back.
TEST(WorkFileAudioConfig, PrescanRefusesMissingBusesBeforeAnyTrack)
{
    struct CCase { const char* szName; CBytes chunks; int nStatus; std::string message; };
    // The counts sit just past each limit: 9 against the setting of 8, 17 against the maximum of
    // 16. A count of 17 breaks both limits but is reported only against the maximum. When both
    // kinds of bus are short, the two messages are joined, main buses first, though a single
    // status is returned.
    const CCase kCases[] = {
        {"main buses above the setting", CBytes().Chunk(110, MainBuses(9, 0)), 7,
         "Virtual main buses utilized by project(9) exceed current setting(8).\n" + kHint},
        {"main buses above the maximum", CBytes().Chunk(110, MainBuses(17, 0)), 9,
         "Virtual mains buses utilized by project(17) exceed maximum allowed(16).\n"},
        {"FX loops above the setting", CBytes().Chunk(109, FxLoops(9)), 8,
         "Auxiliary buses utilized by project(9) exceed current setting(8).\n" + kHint},
        {"both short, the FX-loop status wins",
         CBytes().Chunk(110, MainBuses(12, 0)).Chunk(109, FxLoops(40)), 10,
         "Virtual main buses utilized by project(12) exceed current setting(8).\n"
         "Auxiliary buses utilized by project(40) exceed maximum allowed(16).\n"},
        {"old chunk 104", CBytes().Chunk(104, CBytes().U32(10)), 7,
         "Virtual main buses utilized by project(10) exceed current setting(8).\n" + kHint},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(c.nStatus, LoadBytes(pSeq.get(), FileWithChunksBeforeTrack(c.chunks)));
        EXPECT_EQ(c.message, Message());
        // The track record is in the file, so a null track shows that the refusal came before any
        // track was made.
        EXPECT_EQ(nullptr, pSeq->GetTrack(3));
    }
}

TEST(WorkFileAudioConfig, OldTrackBusesSetTheMainBusesNeeded)
{
    // With three buses configured, a need of four is refused. The usual eight would let this file
    // through.
    const CBusCounts counts(3, 8);
    // Same layout as the record in FileWithChunksBeforeTrack, with the port in the fourth of the
    // seven closing bytes.
    auto record = [](int nNumber, int nPort) {
        return CBytes().U16(nNumber).Str("").U16(0).U16(5).U16(100).U16(64).U8(0).U8(0)
            .U32(0).U8(0).U8(0).U8(0).U8(nPort).U8(0).U8(0).U8(0);
    };
    // As signed bytes 0xFE is -2 and 0xFB is -5. Counting from -2 to -5 gives the four buses
    // expected in the message. There is no bus chunk, so the need can come only from the tracks'
    // ports.
    const Bytes file = CBytes().Header().Chunk(88, CBytes().U32(9))
                           .Chunk(36, record(0, 0xFE)).Chunk(36, record(1, 0xFB)).End().Get();
    SeqPtr pSeq = NewSeq();
    EXPECT_EQ(7, LoadBytes(pSeq.get(), file));
    EXPECT_EQ("Virtual main buses utilized by project(4) exceed current setting(3).\n" + kHint,
              Message());
}

TEST(WorkFileAudioConfig, MainBusListFillsTheConfiguredBusesOnly)
{
    const CBusCounts counts(2, 8);
    SeqPtr pSeq = NewSeq();
    // One bus is required and three are listed. The required count is what is held against the
    // setting of two, so the longer list does not get the song refused.
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(),
                               FileWithChunksBeforeTrack(CBytes().Chunk(110, MainBuses(1, 3)))));
    CAudDocument* pDocument = pSeq->GetAudDocument();
    // Destinations wrap round the engine's two hardware outputs.
    EXPECT_EQ(1, pDocument->GetVirtualBusHardwareDest(0));
    EXPECT_EQ(0, pDocument->GetVirtualBusHardwareDest(1));
    EXPECT_EQ(1, pDocument->GetVirtualBusInterleave(1));
    EXPECT_STREQ("bus1", pDocument->GetVirtualBusDescription(1));
    // The entry beyond the configured two is passed over, and the chunks after it are read.
    EXPECT_NE(nullptr, pSeq->GetTrack(3));
    // The state keeps the count as the file gives it, not the number of entries applied.
    EXPECT_EQ(3, GetWorkFileLoadState().nListedMainBuses);
}

// Each body stops inside a value or before a promised entry: two entries announced and none
// present, two of a count's four bytes, one of four. The one readable required count is 1, within
// the setting, so the pre-scan has no reason to refuse the song first.
TEST(WorkFileAudioConfig, ShortBusChunksEndWithAReadError)
{
    struct CCase { const char* szName; CBytes chunk; };
    const CCase kCases[] = {
        {"list shorter than its count", CBytes().Chunk(110, CBytes().U16(0).U32(1).U32(2))},
        {"count cut off", CBytes().Chunk(110, CBytes().U16(0).U32(1).U16(2))},
        {"FX loops cut off", CBytes().Chunk(109, CBytes().U16(0).U8(1))},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(kWfReadError, LoadBytes(pSeq.get(), FileWithChunksBeforeTrack(c.chunk)));
    }
}

TEST(WorkFileAudioConfig, MainBusesRoundTrip)
{
    SeqPtr pSeq = NewSeq();
    pSeq->SetFileKind(0);
    CAudDocument* pDocument = pSeq->GetAudDocument();
    // Only bus 2 is changed. The comparison runs over all buses, so it also catches a value saved
    // to the wrong bus.
    pDocument->SetVirtualBusHardwareDest(2, 1);
    pDocument->SetVirtualBusInterleave(2, 1);
    pDocument->SetVirtualBusDescription(2, "Барабаны");
    const Bytes saved = SaveBytes(pSeq.get());

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), saved));
    CAudDocument* pCopy = pLoaded->GetAudDocument();
    // Must stop the test on a mismatch, since the loop below uses the first song's count to index
    // the second.
    ASSERT_EQ(pDocument->GetVirtualBusCount(), pCopy->GetVirtualBusCount());
    for (int i = 0; i < pDocument->GetVirtualBusCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pDocument->GetVirtualBusHardwareDest(i), pCopy->GetVirtualBusHardwareDest(i));
        EXPECT_EQ(pDocument->GetVirtualBusInterleave(i), pCopy->GetVirtualBusInterleave(i));
        EXPECT_STREQ(pDocument->GetVirtualBusDescription(i), pCopy->GetVirtualBusDescription(i));
    }
}

// What the user named the FX loops comes back with the song.
TEST(WorkFileAudioConfig, FxLoopNamesRoundTrip)
{
    InstallSeqAudBridge();
    // Returns a marker text when there is no such loop, so that a missing loop cannot pass for one
    // whose name is empty.
    const auto loopName = [](CSeq* pSeq, int nLoop) {
        IFxLoop* pLoop = nullptr;
        IFxChain* pChain = nullptr;
        if (!pSeq->GetFxLoop(nLoop, &pLoop, &pChain))
            return CString("(no loop)");
        // The name is copied into a string of its own before Release, after which the loop must
        // not be touched.
        const CString strName = pLoop->GetName();
        pLoop->Release();
        return strName;
    };
    SeqPtr pSeq = NewSeq();
    pSeq->SetFileKind(0);
    // Loops 0 and 3 get names and loop 1 stays unnamed, so names that move up into a gap would
    // show. Both pairs deduce to int and const char*, which the braced list needs to have a single
    // type.
    for (const auto& [nLoop, pszName] : {std::pair{0, "Реверб"}, std::pair{3, "Delay 1/8"}}) {
        IFxLoop* pLoop = nullptr;
        IFxChain* pChain = nullptr;
        ASSERT_TRUE(pSeq->GetFxLoop(nLoop, &pLoop, &pChain));
        pLoop->SetName(pszName);
        pLoop->Release();
    }
    const Bytes saved = SaveBytes(pSeq.get());

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), saved));
    EXPECT_EQ(CString("Реверб"), loopName(pLoaded.get(), 0));
    EXPECT_EQ(CString(""), loopName(pLoaded.get(), 1));
    EXPECT_EQ(CString("Delay 1/8"), loopName(pLoaded.get(), 3));
    // The factory is shared by the whole process, so it is cleared for the tests that follow.
    SetSeqAudBridgeFactory(nullptr);
}

// Audio ports are stored against the main buses the song requires, which the engine's bridge
// learns from the tracks' ports.
// A song of our own is never read as an older layout: a song whose tracks avoid the first bus
// keeps its buses too.
TEST(WorkFileAudioConfig, AudioTrackPortsRoundTrip)
{
    InstallSeqAudBridge();
    // Port -1 is the first main bus. The first case uses it and leaves a gap at -2, while the
    // other two do not use it at all, so a reader that took them for an older layout would shift
    // their ports.
    const std::vector<std::vector<int>> cases = {{-1, -3}, {-3}, {-2, -4}};
    for (const std::vector<int>& ports : cases) {
        SCOPED_TRACE(ports.size());
        SeqPtr pSeq = NewSeq();
        pSeq->SetFileKind(0);
        for (size_t i = 0; i < ports.size(); ++i)
            CTrack::Create(pSeq.get(), static_cast<int>(i), ports[i]);
        SeqPtr pLoaded = NewSeq();
        ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), SaveBytes(pSeq.get())));
        for (size_t i = 0; i < ports.size(); ++i)
            EXPECT_EQ(ports[i], pLoaded->GetTrack(static_cast<int>(i))->GetProps().GetPort());
    }
    SetSeqAudBridgeFactory(nullptr);
}
