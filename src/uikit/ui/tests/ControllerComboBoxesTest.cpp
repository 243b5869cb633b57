/*
 * Checks the three combo boxes that pick a controller's kind, number and channel, first one by one
 * and then wired together as in a dialog. The main concern is the step from list index to value,
 * which shifts with the first entry a box offers. Options such as SetOfferVelocity are set before
 * Fill, which rebuilds the list from them. The number box also depends on the global g_bRpnMsbLsb,
 * which the fixture saves and puts back.
 */
#include "uikit/ui/ControllerComboBoxes.h"

#include <gtest/gtest.h>

#include <tuple>

#include "model/resources.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CtrlDefs.h"
#include "uikit/DisplayModes.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"

namespace {

class ControllerComboBoxes : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterModelResources();
        RegisterUikitUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        ASSERT_TRUE(m_parent.Create(nullptr, "boxes", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        g_bRpnMsbLsb = m_bMsbLsb;
        PumpUiEvents();
    }
    void Make(CComboBox& box, DWORD dwStyle, UINT nID)
    {
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | dwStyle, CRect(10, 10, 150, 200), &m_parent, nID));
    }

    CWinApp m_app;
    CRecordingParent m_parent;
    // Read when the fixture is constructed, before a test can change the setting; TearDown
    // restores this value.
    BOOL m_bMsbLsb = g_bRpnMsbLsb;
};

} // namespace

// Without velocity the list starts at "Wheel", which reads as kind 1, and kind 0 has no entry
// to choose; with it, velocity is kind 0.
TEST_F(ControllerComboBoxes, TheKindBoxCountsFromVelocityOnlyWhenItOffersIt)
{
    CControllerTypeComboBox kinds;
    Make(kinds, CBS_DROPDOWNLIST, 2008);
    kinds.SetOfferVelocity(FALSE);
    kinds.Fill();
    ASSERT_EQ(5, kinds.GetCount());
    CString strFirst;
    kinds.GetLBText(0, strFirst);
    EXPECT_STREQ("Wheel", strFirst.c_str());
    // With nothing chosen the index is -1. Without velocity the kind is the index plus 1, which
    // gives 0 here; with velocity there is no shift, and the same state reads -1 further down.
    EXPECT_EQ(0, kinds.GetKind());
    kinds.SetCurSel(0);
    EXPECT_EQ(1, kinds.GetKind());
    // Kind 0 is not in this list, so the request leaves the earlier choice, kind 1, in place.
    kinds.SetKind(0);
    EXPECT_EQ(1, kinds.GetKind());
    kinds.SetKind(5);
    EXPECT_EQ(5, kinds.GetKind());

    kinds.SetOfferVelocity(TRUE);
    kinds.Fill();
    ASSERT_EQ(6, kinds.GetCount());
    EXPECT_EQ(-1, kinds.GetKind());
    kinds.SetKind(0);
    kinds.GetLBText(0, strFirst);
    EXPECT_STREQ("Скорость", strFirst.c_str());
    EXPECT_EQ(0, kinds.GetKind());
}

// With all channels offered the first entry is -1 and channel 1 is 0; without, the first is 0.
// A disabled box is empty.
TEST_F(ControllerComboBoxes, TheChannelBoxReadsAllChannelsAsMinusOne)
{
    CControllerChannelComboBox channels;
    Make(channels, CBS_DROPDOWNLIST, 1197);
    channels.Fill(TRUE);
    // The 16 channels and the entry for all of them. Fill also chooses the first entry, so a value
    // can be read at once.
    ASSERT_EQ(17, channels.GetCount());
    EXPECT_EQ(-1, channels.GetChannel());
    channels.SetCurSel(1);
    EXPECT_EQ(0, channels.GetChannel());
    channels.SetOfferAllChannels(FALSE);
    channels.Fill(TRUE);
    ASSERT_EQ(16, channels.GetCount());
    EXPECT_EQ(0, channels.GetChannel());
    channels.Fill(FALSE);
    EXPECT_EQ(0, channels.GetCount());
    EXPECT_FALSE(channels.IsWindowEnabled());
}

// Without a document there are no names: the typed text is read by the kind's rules, MSB:LSB
// for parameters when the display setting says so.
TEST_F(ControllerComboBoxes, TheNumberBoxReadsTypedNumbersByKind)
{
    const int nTrack = 1;
    CControllerComboBox numbers(nullptr, nTrack);
    Make(numbers, CBS_DROPDOWN, 1221);
    struct CCase { int nKind; BOOL bMsbLsb; const char* szText; int nNumber; };
    // For kind 3, 7 is accepted and 128 is out of range. Kind 4 takes larger numbers, such as 300,
    // and reads "0:2" as 0 * 128 + 2 = 2 while the setting is on. Text that can't be read gives
    // -1.
    const CCase kCases[] = {
        {3, FALSE, "7", 7},     {3, FALSE, "128", -1},  {3, FALSE, "volume", -1},
        {4, TRUE, "0:2", 2},    {4, FALSE, "300", 300}, {5, FALSE, "x1", -1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        g_bRpnMsbLsb = c.bMsbLsb;
        numbers.Fill(c.nKind);
        EXPECT_TRUE(numbers.IsWindowEnabled());
        numbers.SetWindowText(c.szText);
        EXPECT_EQ(c.nNumber, numbers.GetNumber());
    }
    // A kind without a number disables the box and also clears it, so the "x1" of the last case is
    // gone.
    numbers.Fill(1);
    EXPECT_FALSE(numbers.IsWindowEnabled());
    CString strText;
    numbers.GetWindowText(strText);
    EXPECT_STREQ("", strText.c_str());
}

namespace {

// A dialog's wiring of the three boxes: a kind change refills the number and channel boxes, OK
// reads the kind, the number (kinds 3 to 5 only) and the channel.
class CPickerHost : public CWnd
{
public:
    static constexpr UINT kKindId = 2008;
    static constexpr UINT kNumberId = 2009;
    static constexpr UINT kChannelId = 2010;

    CPickerHost() { AddControlNotify(CBN_SELCHANGE, kKindId, [this] { OnKindChanged(); }); }
    bool Make()
    {
        if (!Create(nullptr, "pickers", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 300), nullptr, 0))
            return false;
        // The kind box fills itself when it is created, so the choice about velocity has to be
        // made before Create.
        m_kinds.SetOfferVelocity(FALSE);
        return m_kinds.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 120, 200), this, kKindId) &&
               m_numbers.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(130, 10, 240, 200), this, kNumberId) &&
               m_channels.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(250, 10, 360, 200), this, kChannelId);
    }
    void OnKindChanged()
    {
        // Refilling discards the earlier choice in both boxes, so a number or channel has to be
        // set after the kind.
        m_numbers.Fill(m_kinds.GetKind());
        m_channels.Fill(m_kinds.GetKind() != 0);
    }
    void ChooseKind(int nIndex)
    {
        m_kinds.SetCurSel(nIndex);
        // SetCurSel called from code sends no CBN_SELCHANGE. The message is sent by hand, as the
        // box would do after a user's choice, so that OnKindChanged runs.
        SendMessage(WM_COMMAND, MAKEWPARAM(kKindId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_kinds.GetSafeHwnd()));
    }
    // What OK reads.
    std::tuple<int, int, int> Read() const
    {
        const int nKind = m_kinds.GetKind();
        return {nKind, nKind >= 3 ? m_numbers.GetNumber() : 0, m_channels.GetChannel()};
    }

    // Declared before m_numbers, whose initializer uses it; members are initialized in the order
    // of their declaration.
    const int m_nTrack = 0;
    CControllerTypeComboBox m_kinds;
    CControllerComboBox m_numbers{nullptr, m_nTrack};
    CControllerChannelComboBox m_channels;
};

}  // namespace

TEST_F(ControllerComboBoxes, ADialogRefillsTheBoxesByKindAndReadsThemOnOk)
{
    CPickerHost host;
    ASSERT_TRUE(host.Make());
    EXPECT_EQ(5, host.m_kinds.GetCount()) << "the kind box fills itself when made";
    host.ChooseKind(0);
    EXPECT_FALSE(host.m_numbers.IsWindowEnabled());
    EXPECT_EQ(17, host.m_channels.GetCount());
    host.m_channels.SetCurSel(3);
    // Index 0 is kind 1, which has no number and reads 0. In the channel list index 0 is all
    // channels and index 1 is channel 0, so index 3 reads 2.
    EXPECT_EQ(std::make_tuple(1, 0, 2), host.Read());

    host.ChooseKind(2);
    EXPECT_TRUE(host.m_numbers.IsWindowEnabled());
    EXPECT_EQ(-1, host.m_channels.GetChannel()) << "refilled, all channels chosen";
    host.m_numbers.SetWindowText("74");
    host.m_channels.SetCurSel(1);
    // Index 2 is kind 3, the first kind whose number is read, and channel index 1 gives 0.
    EXPECT_EQ(std::make_tuple(3, 74, 0), host.Read());
    host.DestroyWindow();
}
