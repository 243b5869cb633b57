/*
 * Exercises the audio document as its callers see it: numbered tracks and FX inserts, indexed FX
 * loops and masters, settings that can be copied or swapped, and its links to the filter graph,
 * the transport and the automation document. Documents are held in unique_ptr, while tracks,
 * inserts, loops and masters got from them are borrowed pointers that the tests don't delete.
 * Interfaces handed out through an out parameter carry a reference, which the test releases. Bus
 * counts are shared by all documents and come from AUD.INI, so the test that changes them puts
 * them back for those that follow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/Persist.h"
#include "platform/base/Profile.h"
#include "platform/base/Stream.h"
#include "platform/audioengine/tests/AudTestObjects.h"

TEST(AudDocument, CreateTakesDefaultsAndRefusesANullGraph)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    ASSERT_TRUE(pDoc);
    EXPECT_EQ(CAudDocument::kDefaultSampleRate, pDoc->GetSampleRate());
    EXPECT_EQ(CAudDocument::kDefaultBitDepth, pDoc->GetBitDepth());
    IAutomationDoc* pAutomation = nullptr;
    ASSERT_EQ(S_OK, pDoc->GetAutomationDocument(&pAutomation));
    ASSERT_TRUE(pAutomation);
    pAutomation->Release();
    // The null graph is what is refused: PlayBack in the import tests also passes a null second
    // argument and a last argument of -1, and gets a document.
    EXPECT_EQ(nullptr, CAudDocument::Create(nullptr, nullptr, -1, -1));
}

TEST(AudDocument, TemporaryNamesAreWaveFilesThatDoNotRepeat)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    const std::filesystem::path first(pDoc->MakeTempName().c_str());
    const std::filesystem::path second(pDoc->MakeTempName().c_str());
    EXPECT_NE(first, second);
    // equivalent() compares the directories on disk rather than their spelling, so a trailing
    // separator or a symbolic link in the temp path doesn't matter.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::temp_directory_path(), first.parent_path()));
    EXPECT_EQ(".wav", first.extension());
    // Only a name is made; creating the file is left to the caller.
    EXPECT_FALSE(std::filesystem::exists(first));
}

TEST(AudDocument, TracksByNumberThroughCreateRenumberSwapAndDestroy)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    // FALSE only looks a track up; TRUE makes it when absent and otherwise returns the one already
    // there.
    EXPECT_EQ(nullptr, pDoc->GetTrack(3, FALSE));
    CAudTrack* pThree = pDoc->GetTrack(3, TRUE);
    ASSERT_TRUE(pThree);
    EXPECT_EQ(pThree, pDoc->GetTrack(3, TRUE));
    CAudTrack* pFive = pDoc->GetTrack(5, TRUE);

    // Two refusals: number 5 is taken, and there is no track 4 to move. Neither may disturb track
    // 3, which the next lookup checks.
    EXPECT_FALSE(pDoc->RenumberTrack(3, 5));
    EXPECT_FALSE(pDoc->RenumberTrack(4, 6));
    EXPECT_EQ(pThree, pDoc->GetTrack(3, FALSE));
    ASSERT_TRUE(pDoc->RenumberTrack(3, 1));
    EXPECT_EQ(pThree, pDoc->GetTrack(1, FALSE));
    // The numbers come back in ascending order: the track made as 3 is now listed as 1, ahead of
    // 5.
    EXPECT_EQ((std::vector<int>{1, 5}), pDoc->GetTrackNumbers());

    std::unique_ptr<CAudDocument> pOther = MakeDocument();
    // pOther has no track 5, so the swap amounts to a move, and the same call again brings the
    // track back. The object itself travels: pFive stays valid in whichever document holds it.
    ASSERT_TRUE(pDoc->SwapTrackDocument(5, pOther.get()));
    EXPECT_EQ(nullptr, pDoc->GetTrack(5, FALSE));
    EXPECT_EQ(pFive, pOther->GetTrack(5, FALSE));
    ASSERT_TRUE(pDoc->SwapTrackDocument(5, pOther.get()));
    EXPECT_EQ(pFive, pDoc->GetTrack(5, FALSE));

    // pNew is handed over to the document, so the test doesn't delete it. It takes the place of
    // pFive, which is not used after this.
    CAudTrack* pNew = new CAudTrack;
    pDoc->SetTrack(5, pNew);
    EXPECT_EQ(pNew, pDoc->GetTrack(5, FALSE));
    pDoc->DestroyTrack(1);
    EXPECT_EQ((std::vector<int>{5}), pDoc->GetTrackNumbers());
}

TEST(AudDocument, DurationSoloAndRequiredBusesFollowTheTracks)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    EXPECT_EQ(0, pDoc->CalcDuration());
    EXPECT_EQ(0, pDoc->GetRequiredVirtualBusCount());
    EventPtr pLong = MakeEvent(900), pShort = MakeEvent(100);
    pDoc->GetTrack(1, TRUE)->Add(100, pLong.get(), nullptr, nullptr, 0);
    pDoc->GetTrack(2, TRUE)->Add(50, pShort.get(), nullptr, nullptr, 0);
    // The duration is the latest end of any event, not a sum: track 1 ends at 100 + 900 = 1000,
    // track 2 at 50 + 100 = 150.
    EXPECT_EQ(1000, pDoc->CalcDuration());

    // Both counts are the highest index in use plus one: output channel 4 needs buses 0 to 4, so
    // 5, and aux bus 6 needs loops 0 to 6, so 7.
    pDoc->GetTrack(2, FALSE)->SetOutputChannel(4);
    pDoc->GetTrack(1, FALSE)->SetUseAuxBus(6, TRUE);
    EXPECT_EQ(5, pDoc->GetRequiredVirtualBusCount());
    EXPECT_EQ(7, pDoc->GetRequiredFxLoopCount());

    pDoc->GetTrack(2, FALSE)->SetSolo(TRUE);
    // The solo state is worked out by a scan over the tracks, so the test scans again after each
    // change before it asks.
    pDoc->ScanForSoloTracks();
    EXPECT_TRUE(pDoc->IsSoloActive());
    pDoc->DestroyTrack(2);
    pDoc->ScanForSoloTracks();
    EXPECT_FALSE(pDoc->IsSoloActive());
}

// A copy shares the graph and automation and takes the settings, not the tracks; swapping
// or copying settings leaves the tracks where they were.
TEST(AudDocument, CopyAndSwapCarrySettingsOnly)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    pDoc->GetTrack(1, TRUE);
    pDoc->SetCurrentCtrlValue(-1, 7, 99);
    ASSERT_TRUE(pDoc->SetVirtualBusDescription(0, "Барабаны"));
    ASSERT_TRUE(pDoc->SetVirtualBusHardwareDest(0, 1));
    // Bus indexes run from 0 to the count less one, so the count itself is the first index
    // refused.
    EXPECT_FALSE(pDoc->SetVirtualBusInterleave(pDoc->GetVirtualBusCount(), 1));
    pDoc->SetLoopRange(10, 20);

    std::unique_ptr<CAudDocument> pCopy(pDoc->CreateCopy());
    ASSERT_TRUE(pCopy);
    EXPECT_TRUE(pCopy->GetTrackNumbers().empty());
    EXPECT_EQ(99, pCopy->GetCurrentCtrlValue(-1, 7));
    EXPECT_EQ(CString("Барабаны"), pCopy->GetVirtualBusDescription(0));
    EXPECT_EQ(10, pCopy->GetLoopStart());
    IAutomationDoc *pA = nullptr, *pB = nullptr;
    // Each call adds a reference to the one shared object, hence the two Release calls.
    pDoc->GetAutomationDocument(&pA);
    pCopy->GetAutomationDocument(&pB);
    EXPECT_EQ(pA, pB);
    pA->Release();
    pB->Release();

    std::unique_ptr<CAudDocument> pOther = MakeDocument();
    pDoc->SwapPropsWith(pOther.get());
    // pDoc now has the settings of a fresh document, where a controller value never set and a loop
    // start never set both read -1.
    EXPECT_EQ(-1, pDoc->GetCurrentCtrlValue(-1, 7));
    EXPECT_EQ(99, pOther->GetCurrentCtrlValue(-1, 7));
    EXPECT_EQ(1, pOther->GetVirtualBusHardwareDest(0));
    EXPECT_EQ(-1, pDoc->GetLoopStart());
    EXPECT_EQ((std::vector<int>{1}), pDoc->GetTrackNumbers());

    std::unique_ptr<CAudDocument> pTarget = MakeDocument();
    pOther->CopyPropsTo(pTarget.get());
    EXPECT_EQ(99, pTarget->GetCurrentCtrlValue(-1, 7));
    EXPECT_EQ(10, pTarget->GetLoopStart());
    EXPECT_TRUE(pTarget->GetTrackNumbers().empty());

    // The copy's graph outlives the original; it must not keep pointing at it.
    IAudFilterGraph* pGraph = nullptr;
    pCopy->GetFilterGraph(&pGraph);
    // Sharing the graph doesn't make the copy its document: the graph still points back at the
    // original.
    EXPECT_EQ(pDoc.get(), pGraph->GetDocument());
    pDoc.reset();
    EXPECT_EQ(nullptr, pGraph->GetDocument());
    pGraph->Release();
}

TEST(AudDocument, EndingThePlayDocumentClearsTheTransport)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    // The transport holds a plain static pointer, so a document that ended without clearing it
    // would leave it dangling for whatever runs next.
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    pDoc.reset();
    EXPECT_EQ(nullptr, CAudTransport::m_pPlayDoc);
}

// Inserts follow their track's number; they are made only when asked to.
TEST(AudDocument, FxInsertsByTrackNumber)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    EXPECT_EQ(nullptr, pDoc->GetFxInsert(4, FALSE));
    IFxInsert* pInsert = pDoc->GetFxInsert(4, TRUE);
    ASSERT_TRUE(pInsert);
    EXPECT_EQ(pInsert, pDoc->GetFxInsert(4, TRUE));
    ASSERT_TRUE(pInsert->GetChain());
    EXPECT_EQ(0, pInsert->GetChain()->GetCount());

    pDoc->GetFxInsert(6, TRUE);
    EXPECT_FALSE(pDoc->RenumberFxInsert(4, 6));     // taken
    EXPECT_FALSE(pDoc->RenumberFxInsert(5, 7));     // absent
    // Renumbering moves the insert itself, so pInsert is still good under its new number.
    ASSERT_TRUE(pDoc->RenumberFxInsert(4, 9));
    EXPECT_EQ(nullptr, pDoc->GetFxInsert(4, FALSE));
    EXPECT_EQ(pInsert, pDoc->GetFxInsert(9, FALSE));

    pDoc->DestroyFxInsert(9);
    EXPECT_EQ(nullptr, pDoc->GetFxInsert(9, FALSE));
}

// A new document, and a copy, has an FX loop per aux bus and an FX master per virtual main bus
// of the configuration, each with an empty chain; a loop knows its index and, having an output
// bus, returns to bus 0.
TEST(AudDocument, FxLoopsAndMastersComeFromTheConfiguration)
{
    struct CCase { const char* szAux; const char* szVirtual; int nLoops; int nMasters; };
    // A null string removes the key, which gives the default of 8. A "0" is a real count and must
    // not fall back to that default.
    const CCase kCases[] = {{nullptr, nullptr, 8, 8}, {"3", "5", 3, 5}, {"0", "0", 0, 0}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nLoops << " loops, " << c.nMasters << " masters");
        ASSERT_TRUE(WritePrivateProfileString("Aud", "AuxBusCount", c.szAux, "AUD.INI"));
        ASSERT_TRUE(WritePrivateProfileString("Aud", "VirtualBusCount", c.szVirtual, "AUD.INI"));
        // The reload has to come after the writes and before MakeDocument, because a new document
        // sizes its lists from the reloaded counts.
        AudReloadBusCounts();
        std::unique_ptr<CAudDocument> pDoc = MakeDocument();
        std::unique_ptr<CAudDocument> pCopy(pDoc->CreateCopy());
        for (CAudDocument* pEach : {pDoc.get(), pCopy.get()}) {
            ASSERT_EQ(c.nLoops, pEach->GetFxLoopCount());
            ASSERT_EQ(c.nMasters, pEach->GetFxMasterCount());
            for (int i = 0; i < c.nLoops; ++i) {
                IFxLoop* pLoop = pEach->GetFxLoop(i);
                ASSERT_NE(nullptr, pLoop);
                EXPECT_EQ(IFxLoop::kHasSend | IFxLoop::kHasOutputBus | IFxLoop::kHasChain, pLoop->GetFlags());
                EXPECT_EQ(0, pLoop->GetOutputBus());
                EXPECT_EQ(0, pLoop->GetChain()->GetCount());
            }
            for (int i = 0; i < c.nMasters; ++i) {
                ASSERT_NE(nullptr, pEach->GetFxMaster(i));
                EXPECT_EQ(0, pEach->GetFxMaster(i)->GetChain()->GetCount());
            }
        }
        if (c.nLoops > 0) {
            EXPECT_NE(pDoc->GetFxLoop(0), pCopy->GetFxLoop(0));   // the copy has its own
        }
    }
    // A null key name deletes the whole section; the reload then restores the default counts for
    // later tests.
    WritePrivateProfileString("Aud", nullptr, nullptr, "AUD.INI");
    AudReloadBusCounts();
}

// The document holds a reference on each loop it is given; clearing the last slots shortens
// the list.
TEST(AudDocument, FxLoopsAndMastersByIndex)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    // The count is taken once beforehand, since the list shrinks while it is being cleared.
    const int nLoops = pDoc->GetFxLoopCount();
    for (int i = 0; i < nLoops; ++i)
        ASSERT_TRUE(pDoc->SetFxLoop(i, nullptr));
    EXPECT_EQ(0, pDoc->GetFxLoopCount());
    IFxLoop* pLoop = new CAudFxLoop(IFxLoop::kHasChain);
    // Setting slot 2 of an empty list grows it to three slots, with 0 and 1 left null.
    ASSERT_TRUE(pDoc->SetFxLoop(2, pLoop));
    EXPECT_FALSE(pDoc->SetFxLoop(-1, pLoop));
    EXPECT_EQ(3, pDoc->GetFxLoopCount());
    EXPECT_EQ(nullptr, pDoc->GetFxLoop(0));
    EXPECT_EQ(pLoop, pDoc->GetFxLoop(2));
    EXPECT_EQ(nullptr, pDoc->GetFxLoop(3));
    // The loop began with the test's one reference and SetFxLoop added another, so releasing the
    // test's own leaves 1.
    EXPECT_EQ(1u, pLoop->Release());                // the document's reference remains
    // Slots 0 and 1 were already null, so clearing slot 2 takes the count from 3 straight to 0.
    ASSERT_TRUE(pDoc->SetFxLoop(2, nullptr));
    EXPECT_EQ(0, pDoc->GetFxLoopCount());

    IFxMaster* pMaster = new CAudFxMaster;
    ASSERT_TRUE(pDoc->SetFxMaster(0, pMaster));
    pMaster->Release();
    EXPECT_EQ(pMaster, pDoc->GetFxMaster(0));
}

// The automation document keeps its record mode through a stream; a stream of a newer form, a
// mode out of range or a short stream is refused and leaves the document empty, as a new one.
TEST(AudAutomationDoc, TheRecordModeSurvivesAStream)
{
    IAutomationDoc* pDoc = nullptr;
    ASSERT_EQ(S_OK, CAudAutomationDoc::Create(&pDoc));
    IPersistStream* pPersist = nullptr;
    // QueryInterface adds a reference to the same object, so pPersist and pDoc are each released
    // at the end.
    ASSERT_EQ(S_OK, pDoc->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist)));
    ASSERT_EQ(S_OK, pDoc->SetRecordMode(2));
    EXPECT_EQ(S_OK, pPersist->IsDirty());
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    // TRUE asks Save to clear the dirty flag; IsDirty then answers S_FALSE, meaning unchanged
    // since the save.
    ASSERT_EQ(S_OK, pPersist->Save(pStream, TRUE));
    EXPECT_EQ(S_FALSE, pPersist->IsDirty());
    // The mode is changed so that only a Load that really reads the stream can bring back 2. The
    // seek is needed because Save leaves the position at the end of what it wrote.
    pDoc->SetRecordMode(0);
    LARGE_INTEGER start{};
    pStream->Seek(start, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(S_OK, pPersist->Load(pStream));
    pStream->Release();
    LONG nMode = -1;
    pDoc->GetRecordMode(&nMode);
    EXPECT_EQ(2, nMode);

    struct CCase { const char* pszName; std::vector<BYTE> bytes; };
    // The bytes are two little-endian 32-bit numbers, the form and then the mode. The second case
    // has form 1 with mode 3, one above the highest mode used here; the third breaks off after one
    // byte of the mode.
    const CCase cases[] = {
        {"a newer form", {3, 0, 0, 0, 1, 0, 0, 0}},
        {"a mode out of range", {1, 0, 0, 0, 3, 0, 0, 0}},
        {"a short stream", {1, 0, 0, 0, 1}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(S_OK, CreateStreamOnMemory(c.bytes.data(), c.bytes.size(), &pStream));
        // Starting from 2 shows that the failed Load resets the mode to 0 rather than leaving it
        // alone.
        pDoc->SetRecordMode(2);
        EXPECT_EQ(E_FAIL, pPersist->Load(pStream));
        pStream->Release();
        pDoc->GetRecordMode(&nMode);
        EXPECT_EQ(0, nMode);
    }
    pPersist->Release();
    pDoc->Release();
}
