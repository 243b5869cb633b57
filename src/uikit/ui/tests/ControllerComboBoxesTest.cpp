#include "uikit/ui/ControllerComboBoxes.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(0, kinds.GetKind());
    kinds.SetCurSel(0);
    EXPECT_EQ(1, kinds.GetKind());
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
    numbers.Fill(1);
    EXPECT_FALSE(numbers.IsWindowEnabled());
    CString strText;
    numbers.GetWindowText(strText);
    EXPECT_STREQ("", strText.c_str());
}
