// Effects in a song's chains: their parameters are the song's automation parameters while they
// sit there, a value set on such a parameter moves the effect's control, and a soft synth in a
// chain is an output port of the song.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "automation/ParamConnectionTemplate.h"
#include "fileio/SongFile.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/SeqPtr.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/MidiFx.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/base/MediaParams.h"
#include "plugins/EffectAutomation.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/MidiFxContext.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace {

// Record("gain") gets the class id derived from "urn:tonvale:lv2:test:gain". No instance id is
// set, and snprintf cuts a name that is too long for the field.
CFxInfo Record(const char* pszPlugIn, const char* pszName = "")
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = Lv2ClassId(std::string("urn:tonvale:lv2:test:") + pszPlugIn);
    std::snprintf(info.szName, sizeof(info.szName), "%s", pszName);
    return info;
}

// Gives each test a new song with the test plug-ins registered and the effect factories installed.
// Tests that save, load or use synth ports add the song file link or the output factory
// themselves.
class EffectAutomation : public testing::Test
{
protected:
    EffectAutomation()
    {
        m_world.LoadSystemPlugins();
        m_scan.Register();
        InstallEffectAutomation();
        InstallMidiFxFactory();
        // The song comes last, when the plug-ins and both factories are already in place for the
        // effects that the tests insert.
        m_pSong = NewSeq();
    }
    ~EffectAutomation() override
    {
        // The song is freed while the factories are still installed. They are removed afterwards
        // so that the next test starts without them.
        m_pSong.reset();
        CMidiFxFactory::Install(nullptr, nullptr);
        AudSetFxAutomationFactory(nullptr);
    }

    // The song's parameter nParam of the effect of class clsid on the owner that has a
    // connection of its own, with a reference; null when there is none.
    IAutomationParamLinks* FindParam(REFGUID ownerKind, int nOwner, const CLSID& clsid, int nParam)
    {
        CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(m_pSong->GetAudDocument());
        CFxInfo info;
        // The search goes by class id and owner; the rest of the record keeps its defaults.
        info.clsid = clsid;
        IAutomationParamLinks* pLinks = FindOwnEffectParam(pAutomation, ownerKind, nOwner, info, nParam);
        pAutomation->Release();
        return pLinks;
    }
    bool HasParam(REFGUID ownerKind, int nOwner, const CLSID& clsid, int nParam)
    {
        IAutomationParamLinks* pLinks = FindParam(ownerKind, nOwner, clsid, nParam);
        if (pLinks)
            pLinks->Release();
        // The pointer is only compared with null here; its reference is already given back.
        return pLinks != nullptr;
    }

    CTestLv2Path m_path;
    CLv2World m_world;
    // Built from m_world, so it must be declared after it; destruction in reverse order then
    // removes the scan first.
    CLv2PlugInScan m_scan{m_world};
    SeqPtr m_pSong;
};

// Each kind of chain: an audio track's inserts, a MIDI track's chain, an aux bus's and a main
// bus's effects.
TEST_F(EffectAutomation, ParametersBelongToTheSongWhileTheEffectSitsInItsChain)
{
    CAudDocument* pDocument = m_pSong->GetAudDocument();
    IFxFactory* pFactory = nullptr;
    ASSERT_TRUE(AudGetFxFactory(&pFactory));
    IFxLoop* pLoop = nullptr;
    IFxMaster* pMaster = nullptr;
    ASSERT_EQ(S_OK, pFactory->CreateFxLoop(&pLoop));
    ASSERT_EQ(S_OK, pFactory->CreateFxMaster(&pMaster));
    // The loop and the master have references of their own and are released at the end of the
    // test.
    pFactory->Release();
    ASSERT_TRUE(pDocument->SetFxLoop(1, pLoop));
    ASSERT_TRUE(pDocument->SetFxMaster(0, pMaster));
    IFxChain* pMidiChain = nullptr;
    // TRUE creates the insert for track 4, which has no chain yet in the new song.
    ASSERT_TRUE(m_pSong->FindMidiFxInsert(4, nullptr, &pMidiChain, TRUE));
    struct Case
    {
        const char* szName;
        IFxChain* pChain;
        const char* szPlugIn;
        GUID ownerKind;
        int nOwner;
    };
    // The owner numbers repeat the slots used above: inserts of track 2, MIDI chain of track 4,
    // aux bus 1 and main bus 0. A number changed in one place must change in the other.
    const Case cases[] = {
        {"an audio track's inserts", pDocument->GetFxInsert(2, TRUE)->GetChain(), "gain", kTrackOwnerClass, 2},
        {"a MIDI track's chain", pMidiChain, "transposer", kTrackOwnerClass, 4},
        {"an aux bus", pLoop->GetChain(), "gain", kAuxBusOwnerClass, 1},
        {"a main bus", pMaster->GetChain(), "delay", kMainBusOwnerClass, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const CFxInfo info = Record(c.szPlugIn);
        // Checked before the insertion, so that the parameter found afterwards can only come from
        // it.
        EXPECT_FALSE(HasParam(c.ownerKind, c.nOwner, info.clsid, 0));
        ASSERT_EQ(S_OK, c.pChain->Insert(0, &info));
        EXPECT_TRUE(HasParam(c.ownerKind, c.nOwner, info.clsid, 0));
        // The neighbouring owner must not show the parameter: for the audio track the effect sits
        // on 2, and 3 has to stay without it.
        EXPECT_FALSE(HasParam(c.ownerKind, c.nOwner + 1, info.clsid, 0));
        ASSERT_TRUE(c.pChain->Remove(0));
        EXPECT_FALSE(HasParam(c.ownerKind, c.nOwner, info.clsid, 0));
    }
    // A bus's effects leave the song with their bus.
    const CFxInfo gain = Record("gain");
    ASSERT_EQ(S_OK, pLoop->GetChain()->Insert(0, &gain));
    // The test still holds pLoop with the gain in its chain. The parameter therefore has to vanish
    // because slot 1 was emptied, not because the effect was destroyed.
    ASSERT_TRUE(pDocument->SetFxLoop(1, nullptr));
    EXPECT_FALSE(HasParam(kAuxBusOwnerClass, 1, gain.clsid, 0));
    pLoop->Release();
    pMaster->Release();
}

TEST_F(EffectAutomation, ParametersFollowTheirTrackToItsNewNumber)
{
    CAudDocument* pDocument = m_pSong->GetAudDocument();
    const CFxInfo gain = Record("gain");
    ASSERT_EQ(S_OK, pDocument->GetFxInsert(3, TRUE)->GetChain()->Insert(0, &gain));
    // The insert moves from track 3 to track 5 with its effect inside. Both numbers are checked,
    // since a parameter left behind on 3 would be as wrong as one absent from 5.
    ASSERT_TRUE(pDocument->RenumberFxInsert(3, 5));
    EXPECT_FALSE(HasParam(kTrackOwnerClass, 3, gain.clsid, 0));
    EXPECT_TRUE(HasParam(kTrackOwnerClass, 5, gain.clsid, 0));
}

// The gain's one control runs 0..2: a parameter at 0.25 sets it to 0.5.
TEST_F(EffectAutomation, AValueSetOnTheParameterMovesTheControl)
{
    IFxChain* pChain = m_pSong->GetAudDocument()->GetFxInsert(1, TRUE)->GetChain();
    const CFxInfo gain = Record("gain");
    ASSERT_EQ(S_OK, pChain->Insert(0, &gain));
    IAutomationParamLinks* pLinks = FindParam(kTrackOwnerClass, 1, gain.clsid, 0);
    ASSERT_NE(nullptr, pLinks);
    // The value is on the parameter's 0..1 scale, and the control spans 2, so 0.25 * 2 gives the
    // 0.5 expected below.
    ASSERT_EQ(S_OK, pLinks->SetValueFrom(nullptr, 0.25));
    pLinks->Release();
    IUnknown* pEffect = nullptr;
    ASSERT_TRUE(pChain->GetUnknown(0, &pEffect));
    IMediaParams* pParams = nullptr;
    ASSERT_EQ(S_OK, pEffect->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pParams)));
    // Starts at 0, so a GetParam that wrote nothing would fail the comparison with 0.5.
    MP_DATA value = 0;
    EXPECT_EQ(S_OK, pParams->GetParam(0, &value));
    EXPECT_FLOAT_EQ(0.5f, value);
    pParams->Release();
    pEffect->Release();
}

// The sine instrument in an audio track's inserts is an output port of the song as long as it
// sits there; moved to another chain of the song it stays the same port.
TEST_F(EffectAutomation, ASoftSynthInAChainIsAnOutputOfTheSong)
{
    // Set before the sine goes in, so that the song can make an output for it on insertion.
    SetMidiOutSoftwareFactory(MakeSynthOutput);
    CAudDocument* pDocument = m_pSong->GetAudDocument();
    IFxChain* pChain = pDocument->GetFxInsert(1, TRUE)->GetChain();
    IFxChain* pOther = pDocument->GetFxInsert(2, TRUE)->GetChain();
    const CFxInfo sine = Record("sine", "Sine");
    const CFxInfo gain = Record("gain", "Gain");
    ASSERT_EQ(S_OK, pChain->Insert(0, &gain));
    // An ordinary effect must not add a port; only the sine raises the count to 1.
    EXPECT_EQ(0, m_pSong->GetSoftSynthCount());
    ASSERT_EQ(S_OK, pChain->Insert(1, &sine));
    ASSERT_EQ(1, m_pSong->GetSoftSynthCount());
    IUnknown* pSynth = nullptr;
    // This reference keeps the synth alive to the end of the test, so the same pointer can be
    // looked up after the move and after the removal.
    ASSERT_TRUE(pChain->GetUnknown(1, &pSynth));
    const int nPort = m_pSong->FindSoftSynthPort(pSynth);
    EXPECT_GE(nPort, 0);
    EXPECT_EQ("Sine", std::string(m_pSong->GetSoftSynthOutput(0)->GetName()));
    CFxInfo kept;
    // The record is read back from the chain because the one passed in set no instance id. The
    // port must carry the id that the chain holds.
    ASSERT_TRUE(pChain->GetInfo(1, &kept));
    EXPECT_NE(GUID_NULL, kept.instanceId);
    EXPECT_EQ(kept.instanceId, m_pSong->GetSoftSynthOutput(0)->GetId());
    // Slot 1 of track 1's chain goes to slot 0 of track 2's. The port number must not change, or
    // MIDI tracks that use it would lose their output.
    ASSERT_TRUE(pChain->Move(1, pOther, 0));
    EXPECT_EQ(nPort, m_pSong->FindSoftSynthPort(pSynth));
    ASSERT_TRUE(pOther->Remove(0));
    EXPECT_EQ(0, m_pSong->GetSoftSynthCount());
    // The synth object still exists through pSynth, yet it has no port: membership in a chain
    // decides, not the object's lifetime.
    EXPECT_EQ(-1, m_pSong->FindSoftSynthPort(pSynth));
    pSynth->Release();
    SetMidiOutSoftwareFactory(nullptr);
}

// A song read back has its effects' parameters again, whichever chunk comes first.
TEST_F(EffectAutomation, ParametersAreThereAgainInASongReadBack)
{
    // The fixture does not install this; it is needed here for the save and load below.
    InstallSongFileLink();
    m_pSong->SetFileKind(0);
    // Tracks 1 and 2 are created to match the audio insert and the MIDI chain filled below.
    ASSERT_NE(nullptr, CTrack::Create(m_pSong.get(), 1));
    ASSERT_NE(nullptr, CTrack::Create(m_pSong.get(), 2));
    const CFxInfo gain = Record("gain");
    const CFxInfo transposer = Record("transposer");
    CAudDocument* pDocument = m_pSong->GetAudDocument();
    ASSERT_EQ(S_OK, pDocument->GetFxInsert(1, TRUE)->GetChain()->Insert(0, &gain));
    IFxChain* pMidiChain = nullptr;
    ASSERT_TRUE(m_pSong->FindMidiFxInsert(2, nullptr, &pMidiChain, TRUE));
    ASSERT_EQ(S_OK, pMidiChain->Insert(0, &transposer));
    IFxFactory* pFactory = nullptr;
    ASSERT_TRUE(AudGetFxFactory(&pFactory));
    IFxLoop* pLoop = nullptr;
    ASSERT_EQ(S_OK, pFactory->CreateFxLoop(&pLoop));
    pFactory->Release();
    ASSERT_TRUE(pDocument->SetFxLoop(0, pLoop));
    ASSERT_EQ(S_OK, pLoop->GetChain()->Insert(0, &gain));
    pLoop->Release();
    int nStatus = 0;
    const Bytes saved = SaveBytes(m_pSong.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    // Replaces the fixture's song, so HasParam from here on looks at the loaded song and cannot
    // find parameters of the first one.
    m_pSong = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(m_pSong.get(), saved));
    EXPECT_TRUE(HasParam(kTrackOwnerClass, 1, gain.clsid, 0));
    EXPECT_TRUE(HasParam(kTrackOwnerClass, 2, transposer.clsid, 0));
    EXPECT_TRUE(HasParam(kAuxBusOwnerClass, 0, gain.clsid, 0));
    // Saving the loaded song must give the same bytes, which shows that the round trip neither
    // loses nor adds anything the file holds.
    EXPECT_EQ(saved, SaveBytes(m_pSong.get()));
}

// A MIDI track on the synth's port is on it again when the song is read back.
TEST_F(EffectAutomation, ATracksSoftSynthPortIsKeptInTheWorkFile)
{
    InstallSongFileLink();
    SetMidiOutSoftwareFactory(MakeSynthOutput);
    m_pSong->SetFileKind(0);
    const CFxInfo sine = Record("sine", "Sine");
    ASSERT_EQ(S_OK, m_pSong->GetAudDocument()->GetFxInsert(1, TRUE)->GetChain()->Insert(0, &sine));
    ASSERT_NE(nullptr, CTrack::Create(m_pSong.get(), 1));
    CTrack* pMidi = CTrack::Create(m_pSong.get(), 2);
    ASSERT_NE(nullptr, pMidi);
    // Soft synth ports are numbered after the hardware outputs: with two of those, ports 0 and 1,
    // the first synth is port 2.
    const int nPort = m_pSong->GetHardwareOutCount();
    pMidi->SetPort(nPort);
    int nStatus = 0;
    const Bytes saved = SaveBytes(m_pSong.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), saved));
    // Asserted before the port is compared, since the number means the synth only if the loaded
    // song has its output again.
    ASSERT_EQ(1, pLoaded->GetSoftSynthCount());
    EXPECT_EQ(nPort, pLoaded->GetTrack(2)->GetProps().GetPort());
    EXPECT_EQ(saved, SaveBytes(pLoaded.get()));
    // The loaded song goes while the output factory is still set; the factory is then cleared so
    // that it does not carry over into other tests.
    pLoaded.reset();
    SetMidiOutSoftwareFactory(nullptr);
}

}   // namespace
