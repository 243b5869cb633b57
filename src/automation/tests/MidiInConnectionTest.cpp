// MIDI input connections: what each kind and input mode makes of a message, the remote-sync
// hold-off, re-filing around the setters, copies, and the stored record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "automation/tests/InputConnectionKit.h"
#include "automation/tests/WrittenBytes.h"
#include "fileio/WorkFileStatus.h"
#include "platform/base/CFile.h"
#include "platform/base/Clock.h"

namespace {

using Msg = std::vector<BYTE>;

struct CStep
{
    Msg message;
    double dExpected;   // the parameter's value afterwards
};

struct CModeCase
{
    const char* pszName;
    int nType;
    int nMode;
    double dStart;
    std::vector<CStep> steps;
    double dInset = 0.0;
};

constexpr double kLsbFirstOne = (127 + 127 * 128) / 16383.0;

const Msg kSysxPrefix = {0xF0, 0x43, 0x10};

}   // namespace

TEST(MidiInConnection, EachKindAndInputModeMovesTheParameter)
{
    using C = CBaseMidiConnection;
    const std::vector<CModeCase> cases = {
        {"absolute controller", C::kController, CMidiInConnection::kAbsolute, 0.5,
         {{{0xB0, 7, 127}, 1.0}, {{0xB0, 7, 64}, 64 / 127.0}, {{0xB0, 7, 0}, 0.0}}},
        {"toggle on 127 ignores other values", C::kController, CMidiInConnection::kToggle, 0.0,
         {{{0xB0, 7, 127}, 1.0}, {{0xB0, 7, 0}, 1.0}, {{0xB0, 7, 127}, 0.0}, {{0xB0, 7, 126}, 0.0}}},
        {"relative steps move and stop at 1", C::kController, CMidiInConnection::kRelativeSteps, 0.985,
         {{{0xB0, 7, 1}, 0.995}, {{0xB0, 7, 1}, 1.0}, {{0xB0, 7, 1}, 1.0}, {{0xB0, 7, 65}, 0.99},
          {{0xB0, 7, 5}, 0.99}}},
        {"relative steps stop at 0", C::kController, CMidiInConnection::kRelativeSteps, 0.005,
         {{{0xB0, 7, 65}, 0.0}, {{0xB0, 7, 65}, 0.0}, {{0xB0, 7, 1}, 0.01}}},
        {"momentary note: note-off and velocity 0 of its key and channel", C::kNoteMomentary,
         CMidiInConnection::kAbsolute, 0.0,
         {{{0x90, 60, 100}, 1.0}, {{0x80, 60, 0}, 0.0}, {{0x90, 60, 1}, 1.0}, {{0x90, 61, 0}, 1.0},
          {{0x81, 60, 0}, 1.0}, {{0x90, 60, 0}, 0.0}}},
        {"toggling note ignores releases", C::kNoteToggle, CMidiInConnection::kAbsolute, 0.0,
         {{{0x90, 60, 100}, 1.0}, {{0x80, 60, 0}, 1.0}, {{0x90, 60, 100}, 0.0}}},
        {"pitch wheel and aftertouch on their channel", C::kPitchWheel, CMidiInConnection::kAbsolute, 0.5,
         {{{0xE0, 0x7F, 0x7F}, 1.0}, {{0xE0, 0, 0x40}, 8192 / 16383.0}, {{0xE1, 0, 0}, 8192 / 16383.0}}},
        {"two-byte system exclusive, least significant first", C::kSysxLsbFirst, CMidiInConnection::kAbsolute,
         0.5,
         {{{0xF0, 0x43, 0x10, 0x7F, 0x7F, 0xF7}, kLsbFirstOne},
          {{0xF0, 0x43, 0x10, 0x00, 0x40, 0xF7}, 8192 / 16383.0},
          {{0xF0, 0x43, 0x10, 0x7F, 0x7F, 0x00, 0xF7}, 8192 / 16383.0},   // one byte longer
          {{0xF0, 0x43, 0x11, 0x7F, 0x7F, 0xF7}, 8192 / 16383.0}}},       // another prefix
        {"an inset stretches the middle of the range", C::kController, CMidiInConnection::kAbsolute, 0.5,
         {{{0xB0, 7, 0}, 0.0}, {{0xB0, 7, 127}, 1.0}, {{0xB0, 7, 64}, (64 / 127.0 - 0.1) / 0.8},
          {{0xB0, 7, 10}, 0.0}},
         0.1},
    };
    for (const CModeCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CInputWorld world;
        CMidiInConnection* p = world.Make(c.nType);
        ASSERT_NE(nullptr, p);
        p->SetInputMode(c.nMode);
        p->SetTriggerValue(127);
        p->SetInset(c.dInset);
        ASSERT_TRUE(p->AddStepEntry(1, 0.01f));
        ASSERT_TRUE(p->AddStepEntry(65, -0.01f));
        ASSERT_EQ(S_OK, p->SetSysxPrefix(kSysxPrefix.data(), 3));
        const BYTE suffix = 0xF7;
        ASSERT_EQ(S_OK, p->SetSysxSuffix(&suffix, 1));
        ASSERT_EQ(S_OK, p->Register());
        SetParamValue(p, c.dStart);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            world.Play(c.steps[i].message);
            EXPECT_NEAR(c.steps[i].dExpected, ParamValue(p), 1e-6);
        }
    }
}

TEST(MidiInConnection, SuspendedOrNotifySelfOffConnections)
{
    CInputWorld world;
    CMidiInConnection* p = world.Make(CBaseMidiConnection::kController);
    ASSERT_NE(nullptr, p);
    ProbePtr probe(CProbeConnection::Make(world.Doc()));
    ASSERT_EQ(S_OK, AttachToTrackVolume(probe.get(), 1));
    ASSERT_EQ(S_OK, p->Register());

    p->SetSuspended(TRUE);
    world.Play({0xB0, 7, 127});
    EXPECT_NEAR(0.5, ParamValue(p), 1e-9);
    p->SetSuspended(FALSE);

    // Named as the sender, the connection does not hear its own value; the others do.
    EXPECT_EQ(1, p->SetNotifySelf(0));
    SetParamValue(p, 0.25);
    world.Play({0xB0, 7, 127});
    double dLast = 0.0;
    p->GetLastValue(&dLast);
    EXPECT_DOUBLE_EQ(1.0, dLast);
    EXPECT_EQ((std::vector<double>{0.25, 1.0}), probe->Heard());
}

TEST(MidiInConnection, ARemoteSyncConnectionIgnoresInputForHalfASecondAfterItSent)
{
    struct CClockReset { ~CClockReset() { ResetClockForTesting(); } } reset;
    for (DWORD dwStart : {GetTickCount() + 1000, DWORD{0xFFFFFFFF - 100}}) {   // the second wraps
        SCOPED_TRACE(dwStart);
        CInputWorld world;
        auto* p = world.Make<CRemoteSyncMidiConnection>(CBaseMidiConnection::kController);
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(S_OK, p->Register());
        SetTickCountForTesting(dwStart);
        SetParamValue(p, 0.25);   // sent to the device: the stamp is now
        world.Play({0xB0, 7, 127});
        EXPECT_DOUBLE_EQ(0.25, ParamValue(p));
        SetTickCountForTesting(dwStart + 400);
        world.Play({0xB0, 7, 127});
        EXPECT_DOUBLE_EQ(0.25, ParamValue(p));
        SetTickCountForTesting(dwStart + 600);
        world.Play({0xB0, 7, 127});
        EXPECT_DOUBLE_EQ(1.0, ParamValue(p));
    }
}

TEST(MidiInConnection, SettersRefileARegisteredConnectionUnderItsNewMessage)
{
    CInputWorld world;
    CMidiInConnection* p = world.Make(CBaseMidiConnection::kController);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(S_OK, p->Register());
    ASSERT_EQ(S_OK, p->SetControllerNum(10));
    ASSERT_EQ(S_OK, p->SetChannel(3));
    EXPECT_TRUE(p->IsRegistered());
    world.Play({0xB0, 7, 127});
    EXPECT_DOUBLE_EQ(0.5, ParamValue(p));
    world.Play({0xB3, 10, 127});
    EXPECT_DOUBLE_EQ(1.0, ParamValue(p));

    // A system-exclusive prefix too short to be filed leaves it unregistered.
    ASSERT_EQ(S_OK, p->SetSysxPrefix(kSysxPrefix.data(), 3));
    ASSERT_EQ(S_OK, p->SetMsgType(CBaseMidiConnection::kSysxByte));
    EXPECT_TRUE(p->IsRegistered());
    const BYTE one = 0xF0;
    EXPECT_EQ(E_INVALIDARG, p->SetSysxPrefix(&one, 1));
    EXPECT_FALSE(p->IsRegistered());
    EXPECT_EQ(S_FALSE, p->Unregister());
    ASSERT_EQ(S_OK, p->SetSysxPrefix(kSysxPrefix.data(), 3));
    EXPECT_EQ(S_OK, p->Register());
    EXPECT_EQ(S_FALSE, p->Register());
}

TEST(MidiInConnection, CopiesAndClonesCarryTheInputFieldsAndStayFiledRight)
{
    CInputWorld world;
    CMidiInConnection* pSource = world.Make(CBaseMidiConnection::kController, 2);
    CMidiInConnection* pTarget = world.Make(CBaseMidiConnection::kController, 0, 2);
    ASSERT_TRUE(pSource && pTarget);
    pSource->SetInputMode(CMidiInConnection::kRelativeSteps);
    pSource->SetAux(0.02);
    pSource->SetBuiltIn(TRUE);
    ASSERT_TRUE(pSource->AddStepEntry(1, 0.25f));
    ASSERT_EQ(S_OK, pSource->Register());
    ASSERT_EQ(S_OK, pTarget->Register());

    ASSERT_EQ(S_OK, pSource->CopyInputTo(pTarget));
    EXPECT_TRUE(pTarget->IsRegistered());
    EXPECT_TRUE(pTarget->IsBuiltIn());
    EXPECT_DOUBLE_EQ(0.02, pTarget->GetAux());
    // Filed under the copied channel, stepping by the copied table, still on its own parameter.
    SetParamValue(pTarget, 0.5);
    world.Play({0xB2, 7, 1});
    EXPECT_DOUBLE_EQ(0.75, ParamValue(pTarget));
    world.Play({0xB0, 7, 1});
    EXPECT_DOUBLE_EQ(0.75, ParamValue(pTarget));

    CMidiInConnection* pClone = pSource->CloneAsInput(world.Doc());
    ASSERT_NE(nullptr, pClone);
    InputPtr clone(pClone);
    EXPECT_FALSE(pClone->IsRegistered());
    EXPECT_EQ(S_OK, pClone->Register());
    WORD nChannel = 0;
    pClone->GetChannel(&nChannel);
    EXPECT_EQ(2, nChannel);
}

TEST(MidiInConnection, TheRecordRoundTripsAndLoadingLeavesTheConnectionUnregistered)
{
    CInputWorld world;
    CMidiInConnection* p = world.Make(CBaseMidiConnection::kNrpn, 5);
    ASSERT_NE(nullptr, p);
    p->SetInputMode(CMidiInConnection::kRelativeSteps);
    p->SetAux(0.02);
    ASSERT_TRUE(p->AddStepEntry(3, -0.5f));
    ASSERT_EQ(S_OK, p->SetAllChannels(TRUE));
    ASSERT_EQ(S_OK, p->Register());
    int nStatus = kWfOk;
    Bytes saved = WrittenBytes([&](CMemFile& file) { p->Save(&file, &nStatus); });
    // The input fields end the record: registered flag, input mode, all-channels flag,
    // built-in flag (4 bytes each), aux value (8), one step entry (4 + 6), no factors (4).
    const size_t nRegisteredAt = saved.size() - 38;

    CMemFile file(saved.data(), static_cast<UINT>(saved.size()));
    CMidiConnectionRecord record;
    ASSERT_EQ(S_OK, record.Load(&file, EMidiConnectionClass::kInput, &nStatus));
    EXPECT_EQ(CBaseMidiConnection::kNrpn, record.nMsgType);
    EXPECT_EQ(CMidiInConnection::kRelativeSteps, record.nInputMode);
    EXPECT_EQ(1u, record.bAllChannels);
    EXPECT_EQ(15, record.nChannel);   // an all-channels registration leaves the last channel
    EXPECT_DOUBLE_EQ(0.02, record.dAux);
    EXPECT_EQ((std::vector<CMidiConnectionRecord::CTableEntry>{{3, -0.5f}}), record.steps);
    // Written with its registration, read back without it.
    EXPECT_EQ(1, saved[nRegisteredAt]);
    EXPECT_EQ(0u, record.bRegistered);

    // Loading over a registered connection takes it out of the manager first.
    CMidiInConnection* pOther = world.Make(CBaseMidiConnection::kController, 0, 2);
    ASSERT_NE(nullptr, pOther);
    ASSERT_EQ(S_OK, pOther->Register());
    file.SeekToBegin();
    ASSERT_EQ(S_OK, pOther->Load(&file, &nStatus));
    EXPECT_FALSE(pOther->IsRegistered());
    EXPECT_EQ(S_FALSE, pOther->Unregister());
    const Bytes again = WrittenBytes([&](CMemFile& out) { pOther->Save(&out, &nStatus); });
    ASSERT_EQ(saved.size(), again.size());
    EXPECT_EQ(0, again[nRegisteredAt]);
    EXPECT_EQ(kWfOk, nStatus);

    Bytes cut(saved.begin(), saved.end() - 3);
    CMemFile cutFile(cut.data(), static_cast<UINT>(cut.size()));
    EXPECT_EQ(E_FAIL, pOther->Load(&cutFile, &nStatus));
    EXPECT_EQ(kWfReadError, nStatus);
}

TEST(MidiInConnection, EndTouchClosesTheEditGestureItOpened)
{
    CInputWorld world;
    CMidiInConnection* p = world.Make(CBaseMidiConnection::kController);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(S_FALSE, p->EndTouch());
    ASSERT_EQ(S_OK, p->BeginTouch());
    EXPECT_EQ(S_FALSE, p->BeginTouch());
    EXPECT_EQ(S_OK, p->EndTouch());
    EXPECT_EQ(S_FALSE, p->EndTouch());
}

TEST(MidiInConnection, CreationWantsADocumentAndAManager)
{
    CAutomationDocHolder doc;
    CMidiInConnectionMgr mgr;
    CMidiInConnection* p = nullptr;
    EXPECT_EQ(E_POINTER, CMidiInConnection::Create(nullptr, doc.pDoc, &mgr));
    EXPECT_EQ(E_POINTER, CMidiInConnection::Create(&p, nullptr, &mgr));
    EXPECT_EQ(E_UNEXPECTED, CMidiInConnection::Create(&p, doc.pDoc, nullptr));
    EXPECT_EQ(nullptr, p);
}
