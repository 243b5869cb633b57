// A song read from a MIDI file defers its tracks' automation sets: none is built until a set or
// the song's automation document is first asked. Whatever is asked first, the song answers,
// saves and plays as one whose sets were built with their tracks.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "automation/tests/AutomationPlaybackFixture.h"
#include "automation/tests/WrittenBytes.h"
#include "automation/TrackAutomationSet.h"
#include "fileio/WorkFileAfterLoad.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/tests/SmfTestBytes.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/Guid.h"

namespace {

constexpr int kWorkFileKind = 0;

// Each set built with its track, as a song had them before sets were deferred.
ITrackAutomationSet* BuiltWithItsTrack(CTrack* pTrack)
{
    ITrackAutomationSet* pSet = CTrackAutomationSet::Create(pTrack);
    if (auto* pOurs = dynamic_cast<CTrackAutomationSet*>(pSet))
        pOurs->EnsureBuilt();
    return pSet;
}

// A tempo track and three tracks of notes on three channels, with volume and pan changes
// after the first note. (A volume or pan before it is the track's setting, which the reader
// gives the track's parameter: the sets are then built while the file is read.)
Bytes ThreeTrackSong()
{
    std::vector<CTrackBody> tracks(4);
    tracks[0].Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}).End();
    for (uint8_t n = 0; n < 3; ++n) {
        tracks[n + 1u]
            .Meta(0, 0x03, "Track " + std::to_string(n + 1))
            .Ev(240, {static_cast<uint8_t>(0x90 | n), static_cast<uint8_t>(60 + n), 100})
            .Ev(0, {static_cast<uint8_t>(0xB0 | n), 7, static_cast<uint8_t>(100 - 20 * n)})
            .Ev(0, {static_cast<uint8_t>(0xB0 | n), 10, static_cast<uint8_t>(20 + 40 * n)})
            .Ev(480, {static_cast<uint8_t>(0x80 | n), static_cast<uint8_t>(60 + n), 0})
            .End();
    }
    return MakeSmf(1, 960, tracks);
}

CAudAutomationDoc* AutomationOf(CSeq* pSeq)
{
    return CAudAutomationDoc::Of(pSeq->GetAudDocument());
}

// Asking a set whether it is built builds nothing.
bool IsSetBuilt(CTrack* pTrack)
{
    auto* pSet = dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet());
    return pSet && pSet->IsBuilt();
}

bool AllSetsBuilt(CSeq* pSeq)
{
    for (CTrack* pTrack : TracksInOrder(pSeq))
        if (!IsSetBuilt(pTrack))
            return false;
    return true;
}

// The random identifiers a song holds (its automation parameters', tracks', streams' and
// clips'), in the order the song holds them.
std::vector<GUID> RandomIds(CSeq* pSeq)
{
    std::vector<GUID> ids;
    CAudAutomationDoc* pAutomation = AutomationOf(pSeq);
    for (CAudAutomationParam* pParam : pAutomation->TakeParams()) {
        ids.push_back(pParam->Id());
        pParam->Release();
    }
    pAutomation->Release();
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        pTrack->GetGuid(&ids.emplace_back());
        for (int i = 0; i < pTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pStream = pTrack->GetStreamArray().GetAt(i);
            pStream->GetGuid(&ids.emplace_back());
            ids.push_back(pStream->GetClipGuid());
        }
    }
    return ids;
}

// The work file with each random identifier replaced by its place in RandomIds, so that the
// files of two loads compare.
std::string SavedWithIdsNumbered(CSeq* pSeq)
{
    Bytes saved = WrittenBytes([&](CMemFile& file) { EXPECT_EQ(kWfOk, pSeq->WriteFile(&file)); });
    const std::vector<GUID> ids = RandomIds(pSeq);
    for (size_t n = 0; n < ids.size(); ++n) {
        BYTE id[16];
        GuidToBytes(ids[n], id);
        for (size_t i = 0; i + 16 <= saved.size(); ++i) {
            if (std::equal(id, id + 16, saved.begin() + static_cast<std::ptrdiff_t>(i))) {
                std::fill(saved.begin() + static_cast<std::ptrdiff_t>(i),
                          saved.begin() + static_cast<std::ptrdiff_t>(i + 16), BYTE{0});
                saved[i] = static_cast<BYTE>(n + 1);
            }
        }
    }
    std::string text;
    for (BYTE b : saved) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    return text;
}

// Each automation parameter's description, value and state, in the document's order.
std::vector<std::string> ParamsOf(CSeq* pSeq)
{
    std::vector<std::string> params;
    CAudAutomationDoc* pAutomation = AutomationOf(pSeq);
    for (CAudAutomationParam* pParam : pAutomation->TakeParams()) {
        CParamDescription d;
        pParam->GetDescription(&d);
        LONG nState = 0;
        pParam->GetState(&nState);
        params.push_back(GuidToString(d.type) + " " + std::to_string(d.nIndex) + " " + GuidToString(d.paramId) +
                         " " + std::to_string(d.nNumber) + " value " +
                         (pParam->HasValue() ? std::to_string(pParam->Value()) : "none") + " state " +
                         std::to_string(nState) + (pParam->IsActive() == S_OK ? " active" : ""));
        pParam->Release();
    }
    pAutomation->Release();
    return params;
}

class DeferredTrackSets : public AutomationPlayback
{
protected:
    using CStep = std::function<void(CSeq*, std::vector<std::string>&)>;

    // Loads the song with the installed factory and runs the steps on it; what they saw.
    std::vector<std::string> Run(const std::vector<CStep>& steps, bool* pBuiltAfterLoad)
    {
        const Bytes song = ThreeTrackSong();
        CSeq* pSeq = CSeq::Create();
        int nStatus = -1;
        ReadSmfBytes(song.data(), song.size(), FALSE, pSeq, &nStatus);
        EXPECT_EQ(kWfOk, nStatus);
        bool bBuilt = false;
        for (CTrack* pTrack : TracksInOrder(pSeq))
            bBuilt = bBuilt || IsSetBuilt(pTrack);
        *pBuiltAfterLoad = bBuilt;
        std::vector<std::string> seen;
        for (const CStep& step : steps)
            step(pSeq, seen);
        DestroySong(pSeq);
        return seen;
    }

    const CStep kFlags = [](CSeq* pSeq, std::vector<std::string>& seen) {
        for (CTrack* pTrack : TracksInOrder(pSeq))
            seen.push_back("flags " + std::to_string(pTrack->GetProps().GetFlags()));
    };
    const CStep kParams = [](CSeq* pSeq, std::vector<std::string>& seen) {
        const std::vector<std::string> params = ParamsOf(pSeq);
        seen.insert(seen.end(), params.begin(), params.end());
    };
    // As the MIDI file it was read from, then as a work file (which keeps the parameters).
    const CStep kSave = [](CSeq* pSeq, std::vector<std::string>& seen) {
        seen.push_back(SavedWithIdsNumbered(pSeq));
        const int nKind = pSeq->GetFileKind();
        pSeq->SetFileKind(kWorkFileKind);
        seen.push_back(SavedWithIdsNumbered(pSeq));
        pSeq->SetFileKind(nKind);
    };
    const CStep kPlay = [this](CSeq* pSeq, std::vector<std::string>& seen) {
        pSeq->SetNowTicks(0);
        ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 0));
        ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
        seen.push_back(AllSetsBuilt(pSeq) ? "built while playing" : "not built while playing");
        m_pEngine->PlayOnUntil([&] { return pSeq->GetNowTicks() > 2 * kOneBar; }, 20000);
        CTransport::Stop(0);
        CTransport::SetPlaySequence(nullptr, 0);
        std::string played;
        for (const CVirtualMidiMessage& m : m_pEngine->core.GetVirtual().GetSent(0))
            for (BYTE b : m.bytes)
                played += std::to_string(b) + " ";
        m_pEngine->core.GetVirtual().ClearSent(0);
        seen.push_back(played);
    };
    const CStep kDeleteTheSecondTrack = [](CSeq* pSeq, std::vector<std::string>&) {
        CTrack::Delete(TracksInOrder(pSeq).at(1));
    };
    // As an open does when the file kept no automation document.
    const CStep kReset = [](CSeq* pSeq, std::vector<std::string>& seen) {
        seen.push_back(SUCCEEDED(pSeq->ResetAutomationDocument()) ? "reset" : "not reset");
    };
    const CStep kConvertAudioVolumes = [](CSeq* pSeq, std::vector<std::string>&) {
        ConvertOldAudioVolumes(pSeq);
    };
    const CStep kArchiveTheThirdTrack = [](CSeq* pSeq, std::vector<std::string>&) {
        TracksInOrder(pSeq).at(2)->GetProps().SetArchived(TRUE);
    };
    const CStep kDuplicateTheFirstTrack = [](CSeq* pSeq, std::vector<std::string>& seen) {
        CTrack* pCopy = TracksInOrder(pSeq).at(0)->Duplicate(pSeq, 2, 1, 0, 9, FALSE);
        seen.push_back(pCopy ? "duplicated" : "not duplicated");
    };
};

}   // namespace

TEST_F(DeferredTrackSets, WhateverIsAskedFirstTheSongIsAsIfItsSetsWereBuiltWithItsTracks)
{
    const struct
    {
        const char* szName;
        std::vector<CStep> steps;
    } cases[] = {
        {"mute flags first", {kFlags, kSave, kParams}},
        {"saved first", {kSave, kFlags, kParams}},
        {"played first", {kPlay, kParams, kFlags, kSave}},
        {"a track deleted first", {kDeleteTheSecondTrack, kParams, kSave}},
        {"a track duplicated first", {kDuplicateTheFirstTrack, kParams, kFlags, kSave}},
        {"opened as a file without automation",
         {kConvertAudioVolumes, kReset, kFlags, kParams, kSave, kDuplicateTheFirstTrack, kParams}},
        {"reset, then played", {kReset, kPlay, kParams, kSave}},
        {"reset with a track archived", {kArchiveTheThirdTrack, kReset, kParams, kFlags, kSave}},
        {"a track archived after the reset", {kReset, kArchiveTheThirdTrack, kParams, kFlags, kSave}},
        {"reset after a track was duplicated", {kDuplicateTheFirstTrack, kReset, kParams, kSave}},
    };
    const TrackAutomationSetFactory pfnDeferring = GetTrackAutomationSetFactory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        bool bBuilt = false;
        SetTrackAutomationSetFactory(&BuiltWithItsTrack);
        const std::vector<std::string> builtAtOnce = Run(c.steps, &bBuilt);
        EXPECT_TRUE(bBuilt);
        SetTrackAutomationSetFactory(pfnDeferring);
        const std::vector<std::string> deferred = Run(c.steps, &bBuilt);
        EXPECT_FALSE(bBuilt);
        EXPECT_EQ(builtAtOnce, deferred);
    }
}

// What an open does to a song of a file without automation (the conversion of older audio
// volumes, the emptying of the automation document) builds no set: the song answers all the
// same (above) when a set or the document is first asked.
TEST_F(DeferredTrackSets, OpeningAFileWithoutAutomationBuildsNoSet)
{
    const Bytes song = ThreeTrackSong();
    CSeq* pSeq = CSeq::Create();
    int nStatus = -1;
    ReadSmfBytes(song.data(), song.size(), FALSE, pSeq, &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    ConvertOldAudioVolumes(pSeq);
    ASSERT_EQ(S_OK, pSeq->ResetAutomationDocument());
    for (CTrack* pTrack : TracksInOrder(pSeq))
        EXPECT_FALSE(IsSetBuilt(pTrack)) << pTrack->GetNumber();
    CAudAutomationDoc* pAutomation = AutomationOf(pSeq);
    EXPECT_TRUE(pAutomation->HoldsNoParams());
    pAutomation->Release();
    DestroySong(pSeq);
}

// A song that closes has nothing left to undo or save: its sets never built are freed unbuilt,
// where a song that goes without being told so builds them, as a deleted track's set is built
// to keep its parameters.
TEST_F(DeferredTrackSets, ASongThatClosesFreesTheSetsItNeverBuiltUnbuilt)
{
    const Bytes song = ThreeTrackSong();
    for (const bool bClosing : {false, true}) {
        SCOPED_TRACE(bClosing ? "closing" : "not told it closes");
        CSeq* pSeq = CSeq::Create();
        int nStatus = -1;
        ReadSmfBytes(song.data(), song.size(), FALSE, pSeq, &nStatus);
        ASSERT_EQ(kWfOk, nStatus);
        CAudAutomationDoc* pAutomation = AutomationOf(pSeq);
        const unsigned nChanges = pAutomation->GetParamsChangeCount();
        if (bClosing)
            pAutomation->DropDeferredParams();
        DestroySong(pSeq);
        EXPECT_EQ(bClosing, pAutomation->GetParamsChangeCount() == nChanges);
        const std::vector<CAudAutomationParam*> params = pAutomation->TakeParams();
        EXPECT_EQ(bClosing, params.empty()) << params.size();
        for (CAudAutomationParam* pParam : params)
            pParam->Release();
        pAutomation->Release();
    }
}

// The play thread renders the sets and never builds one: a track made while the song plays
// gets its set built with it.
TEST_F(DeferredTrackSets, ATrackMadeWhileTheSongPlaysHasItsSetBuiltAtOnce)
{
    CTrack* pBefore = m_pSong->Track(1);
    ASSERT_FALSE(IsSetBuilt(pBefore));
    Seq()->SetNowTicks(0);
    ASSERT_EQ(1, CTransport::SetPlaySequence(Seq(), 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    EXPECT_TRUE(IsSetBuilt(pBefore));
    CTrack* pDuring = CTrack::Create(Seq(), 2, 0);
    ASSERT_NE(nullptr, pDuring);
    EXPECT_TRUE(IsSetBuilt(pDuring));
    CTransport::Stop(0);
    CTrack* pAfter = CTrack::Create(Seq(), 3, 0);
    ASSERT_NE(nullptr, pAfter);
    EXPECT_FALSE(IsSetBuilt(pAfter));
}
