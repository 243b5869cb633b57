#include <gtest/gtest.h>

#include "DefinitionsFixture.h"
#include "engine/MidiPort.h"
#include "engine/tests/MidiPortFixture.h"
#include "instruments/InstrumentMap.h"
#include "model/Seq.h"
#include "model/Track.h"

namespace {

using PatchSendingTest = DefinitionsTest;

// The bank select method of the instrument assigned to a track's port/channel is how the
// track's bank goes out: the virtual output shows that method's messages before the patch.
TEST_F(PatchSendingTest, TheAssignedInstrumentsMethodSelectsTheBank)
{
    CVirtualPortWorld world(1, 0);
    CVirtualPortWorld::WritePortSection("MIDI Output Devices", {CVirtualPortWorld::OutName(0)});
    ASSERT_TRUE(OpenOutputPorts());
    CTestPlayLink link;
    link.bSendsToOutputs = true;
    SetTrackEngineLink(&link);
    struct CCase { const char* szName; IInstrument::BankSelMethod method; int nBank; Messages sent; };
    const CCase kCases[] = {
        {"controller 32", IInstrument::BankSelController32, 3, {{0xB1, 32, 3}, {0xC1, 5}}},
        {"normal", IInstrument::BankSelNormal, 3, {{0xB1, 0, 0}, {0xB1, 32, 3}, {0xC1, 5}}},
        {"patch 100..", IInstrument::BankSelPatch100, 3, {{0xC1, 103}, {0xC1, 5}}},
        // Bank 300 is 2 * 128 + 44.
        {"normal, bank 300", IInstrument::BankSelNormal, 300, {{0xB1, 0, 2}, {0xB1, 32, 44}, {0xC1, 5}}},
        {"controller 0, bank 300", IInstrument::BankSelController0, 300, {{0xB1, 0, 44}, {0xC1, 5}}},
        {"controller 32, bank 300", IInstrument::BankSelController32, 300, {{0xB1, 32, 2}, {0xC1, 5}}},
        {"patch 100.., bank 300", IInstrument::BankSelPatch100, 300, {{0xC1, 127}, {0xC1, 5}}},
        // Beyond 14 bits the normal method has no bank to send, and no patch is sent without it.
        {"normal, bank 20000", IInstrument::BankSelNormal, 20000, {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        auto* pInstrument = new CInstrument(c.szName);
        ASSERT_TRUE(AddInstrument(pInstrument));
        pInstrument->SetBankSelMethod(c.method);
        AssignInstrument(0, 1, pInstrument);
        CSeq* pSeq = CSeq::Create();
        link.pPlaySeq = pSeq;
        CTrack* pTrack = CTrack::Create(pSeq, 0, 0);
        CTrackProps& props = pTrack->GetProps();
        props.SetChannel(1);
        props.SetBank(c.nBank);
        world.ClearSent();
        props.SetPatch(5);
        EXPECT_EQ(c.sent, world.Sent(0));
        link.pPlaySeq = nullptr;
        CSeq::Destroy(pSeq);
    }
    SetTrackEngineLink(nullptr);
}

}   // namespace
