// The console groups of earlier projects, moved into the automation document: the block read
// byte by byte (damaged ones refused without reading past their data), members mapped to
// parameters, groups joined and the block removed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "automation/ConsoleGroupBlock.h"
#include "foundation/ParamFormat.h"
#include "model/SeqBag.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/DocParamCollection.h"

namespace {

// Checks the moving of saved console groups into an automation document in three stages: parsing
// the bytes, mapping a member to a parameter, and converting a whole block. CGroupBlockBytes
// writes the blocks, CFakeSong answers what the mapping asks of a song, and the
// ConsoleGroupConversion fixture supplies a document with one track volume parameter. A conversion
// test stores a block in m_bags, converts it, then looks at the group that volume joined and at
// whether the block is still stored.
class CGroupBlockBytes
{
public:
    // Appends n as four bytes in the machine's own order. Returning the object lets a whole block
    // be written as one chain.
    CGroupBlockBytes& U32(LONG n)
    {
        const size_t nAt = m_bytes.size();
        m_bytes.resize(nAt + 4);
        std::memcpy(m_bytes.data() + nAt, &n, 4);
        return *this;
    }
    // A group header takes 28 bytes: five filler values that no test reads back, then the kind and
    // the member count. The count is written as given, whatever members follow, so a test can
    // claim more than it supplies.
    CGroupBlockBytes& Group(LONG nKind, LONG nMembers)
    {
        for (int i = 0; i < 5; ++i)
            U32(0x11111111);
        return U32(nKind).U32(nMembers);
    }
    // A member takes 20 bytes. CConsoleGroupMember starts with the same three fields in the same
    // order: control, index, module kind.
    CGroupBlockBytes& Member(LONG nControl, LONG nIndex, LONG nModule, LONG nFirst, LONG nSecond)
    {
        return U32(nControl).U32(nIndex).U32(nModule).U32(nFirst).U32(nSecond);
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// The expected targets rest on these answers: tracks 0 to 3 exist, track 2 alone has an output bus
// (1), aux bus 0 alone exists (output 5), and there are two main outputs.
class CFakeSong final : public IConsoleGroupSong
{
public:
    bool HasTrack(int nTrack) const override { return nTrack >= 0 && nTrack < 4; }
    // Track 1 gets -1, the same number the fixture gives its volume parameter, so a member for
    // track 1's volume finds that parameter.
    int GetTrackOutputBus(int nTrack) const override { return nTrack == 2 ? 1 : -1; }
    bool GetAuxBusOutput(int nBus, int* pnOutput) const override
    {
        if (nBus != 0)
            return false;
        *pnOutput = 5;
        return true;
    }
    int GetMainOutputCount() const override { return 2; }
};

// A block of exactly its own length on the heap, so that a read past it is caught.
std::optional<std::vector<CConsoleGroupRecord>> Parse(const std::vector<BYTE>& bytes)
{
    std::vector<BYTE> exact(bytes);
    exact.shrink_to_fit();
    // For an empty block data() may be null with a length of 0, which has to be refused too.
    return ParseConsoleGroupBlock(exact.data(), exact.size());
}

}   // namespace

// The number of groups is the sum of the two leading counts: 1 and 1 here give two groups, which
// follow one another without a break.
TEST(ConsoleGroupBlock, ReadsGroupsAndMembers)
{
    const auto groups = Parse(CGroupBlockBytes()
                                  .U32(1)
                                  .U32(1)
                                  .Group(1, 2)
                                  .Member(541, 2, 1, 64, 127)
                                  .Member(543, 2, 1, 0, 127)
                                  .Group(3, 0)
                                  .Bytes());
    ASSERT_TRUE(groups);
    ASSERT_EQ(2u, groups->size());
    EXPECT_EQ(1, (*groups)[0].nKind);
    ASSERT_EQ(2u, (*groups)[0].members.size());
    EXPECT_EQ(543, (*groups)[0].members[1].nControlId);
    EXPECT_EQ(127, (*groups)[0].members[0].nSecondValue);
    EXPECT_EQ(3, (*groups)[1].nKind);
    EXPECT_TRUE((*groups)[1].members.empty());
}

// Each row spoils one thing. The huge counts would also overflow 32-bit sums: 0x7FFFFFFF twice, or
// 0x7FFFFFFF members of 20 bytes each. The last row holds 8 of a member's 20 bytes.
TEST(ConsoleGroupBlock, DamagedBlocksAreRefused)
{
    const std::vector<std::vector<BYTE>> damaged = {
        {},
        CGroupBlockBytes().U32(0).Bytes(),                                        // one count
        CGroupBlockBytes().U32(0x7FFFFFFF).U32(0x7FFFFFFF).Bytes(),               // counts past the end
        CGroupBlockBytes().U32(-1).U32(0).Bytes(),                                // negative count
        CGroupBlockBytes().U32(2).U32(0).Group(0, 0).Bytes(),                     // second group missing
        CGroupBlockBytes().U32(1).U32(0).Group(0, 0x7FFFFFFF).Bytes(),            // members past the end
        CGroupBlockBytes().U32(1).U32(0).Group(0, 1).U32(541).U32(1).Bytes(),     // member cut short
    };
    for (size_t i = 0; i < damaged.size(); ++i)
        EXPECT_FALSE(Parse(damaged[i])) << "case " << i;
    // Called directly, because Parse passes the real length of a vector and so cannot pair a null
    // pointer with a length of 8.
    EXPECT_FALSE(ParseConsoleGroupBlock(nullptr, 8));
}

// The module kind decides what a control id means: 541 is MIDI controller 7 on kind 0 but the
// audio volume on kind 1, and 543 is pan on kind 1 but volume on kind 4.
TEST(ConsoleGroupBlock, MembersMapToParameters)
{
    struct CCase
    {
        CConsoleGroupMember member;
        std::optional<CConsoleGroupTarget> expected;
    };
    const CCase cases[] = {
        {{541, 3, 0}, CConsoleGroupTarget{kTrackOwnerClass, 3, PARAMKIND_MidiController, 7}},
        {{538, 3, 0}, CConsoleGroupTarget{kTrackOwnerClass, 3, PARAMKIND_MidiController, 91}},
        {{541, 2, 1}, CConsoleGroupTarget{kTrackOwnerClass, 2, PARAMKIND_AudioVolume, 1}},   // output bus
        {{543, 1, 1}, CConsoleGroupTarget{kTrackOwnerClass, 1, PARAMKIND_AudioPan, -1}},
        {{505, 1, 1}, CConsoleGroupTarget{kTrackOwnerClass, 1, PARAMKIND_AuxSendLevel, 2}},
        {{541, 9, 1}, std::nullopt},   // no such track
        {{700, 0, 2}, CConsoleGroupTarget{kAuxBusOwnerClass, 0, PARAMKIND_AudioVolume, 5}},   // 2 counts as 3
        {{600, 1, 3}, std::nullopt},   // no such aux bus
        {{543, 1, 4}, CConsoleGroupTarget{kMainBusOwnerClass, 1, PARAMKIND_AudioVolume, -1}},
        {{543, 2, 4}, std::nullopt},   // beyond the configured outputs
        {{542, 0, 4}, std::nullopt},
        {{540, 0, 0}, CConsoleGroupTarget{kTrackOwnerClass, 0, {0xB7BDD952, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}}, -1}},
        {{1100, 0, 1}, std::nullopt},
        {{537, 0, 1}, std::nullopt},
        {{541, 0, 7}, std::nullopt},   // unknown module kind
        {{999, 0, 0}, std::nullopt},
    };
    const CFakeSong song;
    for (const CCase& c : cases)
        EXPECT_EQ(c.expected, MapConsoleGroupMember(c.member, song))
            << "control " << c.member.nControlId << " kind " << c.member.nModuleKind;
}

class ConsoleGroupConversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, CAudAutomationDoc::Create(&m_pDoc));
        ASSERT_EQ(S_OK, EnsureDefaultAutomationGroups(m_pDoc));
        CParamDescription volume;
        volume.type = kTrackOwnerClass;
        volume.nIndex = 1;
        volume.paramId = PARAMKIND_AudioVolume;
        volume.nNumber = -1;
        // The returned reference is kept in m_pVolume for the whole test and released in TearDown.
        m_pVolume = static_cast<CAudAutomationDoc*>(m_pDoc)->ProvideParam(volume, volume, 0.5);
        ASSERT_NE(nullptr, m_pVolume);
    }
    // Runs even when an assertion in SetUp fails, hence the null checks. The groups are detached
    // while the document is still held, since the call needs it.
    void TearDown() override
    {
        if (m_pVolume)
            m_pVolume->Release();
        if (m_pDoc) {
            DetachAutomationGroups(m_pDoc);
            m_pDoc->Release();
        }
    }
    void AddBlock(const char* pszName, const std::vector<BYTE>& bytes)
    {
        CSeqBag* pBag = CSeqBag::Create();
        pBag->SetName(pszName);
        pBag->SetData(bytes.data(), static_cast<DWORD>(bytes.size()));
        m_bags.AddBag(pBag);
    }
    bool HasBlock(const char* pszName) const
    {
        CSeqBag* pBag = nullptr;
        return m_bags.FindBag(pszName, &pBag);
    }
    // The number of the group pVolume belongs to, 0 for none; its mode through pnMode.
    int VolumeGroup(LONG* pnMode)
    {
        IAutomationParamLinks* pLinks = nullptr;
        m_pVolume->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
        IAutomationGang* pGang = nullptr;
        int nNumber = 0;
        if (pLinks->GetGang(&pGang) == S_OK && pGang) {
            pGang->GetNumber(&nNumber);
            pGang->GetMode(pnMode);
            pGang->Release();
        }
        pLinks->Release();
        return nNumber;
    }

    IAutomationDoc* m_pDoc = nullptr;
    CAudAutomationParam* m_pVolume = nullptr;
    CSeqBagArray m_bags;
    CFakeSong m_song;
};

// The volume's group comes second in the block and so gets number 2, the empty one before it still
// counting. Kind 3 becomes mode 2, and the member's values 0 and 1 become the limits 0.0 and 1.0.
TEST_F(ConsoleGroupConversion, GroupsJoinTheDocumentAndTheBlockGoes)
{
    AddBlock(kConsoleGroupsBag, CGroupBlockBytes()
                                    .U32(2)
                                    .U32(0)
                                    .Group(0, 0)
                                    .Group(3, 2)
                                    .Member(541, 1, 1, 0, 1)
                                    .Member(541, 9, 1, 0, 1)   // a missing track is passed over
                                    .Bytes());
    EXPECT_EQ(S_OK, ConvertConsoleGroups(m_pDoc, m_bags, m_song));
    LONG nMode = -1;
    EXPECT_EQ(2, VolumeGroup(&nMode));
    EXPECT_EQ(2, nMode);
    IAutomationParamLinks* pLinks = nullptr;
    m_pVolume->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
    double dLow = -1;
    double dHigh = -1;
    pLinks->GetLimits(&dLow, &dHigh);
    pLinks->Release();
    EXPECT_DOUBLE_EQ(0.0, dLow);
    EXPECT_DOUBLE_EQ(1.0, dHigh);
    EXPECT_FALSE(HasBlock(kConsoleGroupsBag));
}

// The call without a name finds nothing and must leave the named block in place for the second
// call. Kind 1 becomes mode 1, where kind 3 gave mode 2 above.
TEST_F(ConsoleGroupConversion, ANamedBlockConvertsInItsKindsMode)
{
    AddBlock("Qarvex Console View Groups 1",
             CGroupBlockBytes().U32(1).U32(0).Group(1, 1).Member(541, 1, 1, 127, 127).Bytes());
    EXPECT_EQ(S_FALSE, ConvertConsoleGroups(m_pDoc, m_bags, m_song));   // no un-numbered block
    EXPECT_EQ(S_OK, ConvertConsoleGroups(m_pDoc, m_bags, m_song, "Qarvex Console View Groups 1"));
    LONG nMode = -1;
    EXPECT_EQ(1, VolumeGroup(&nMode));
    EXPECT_EQ(1, nMode);
    EXPECT_FALSE(HasBlock("Qarvex Console View Groups 1"));
}

// The group claims three members and holds one. That one is whole and names the fixture's volume,
// so a conversion that joined members while still reading would show here as a group number other
// than 0.
TEST_F(ConsoleGroupConversion, ADamagedBlockChangesNothingAndStays)
{
    AddBlock(kConsoleGroupsBag, CGroupBlockBytes().U32(1).U32(0).Group(1, 3).Member(541, 1, 1, 0, 127).Bytes());
    EXPECT_EQ(E_FAIL, ConvertConsoleGroups(m_pDoc, m_bags, m_song));
    LONG nMode = -1;
    EXPECT_EQ(0, VolumeGroup(&nMode));
    EXPECT_TRUE(HasBlock(kConsoleGroupsBag));
}
