#include "editing/ui/MidiMessageDialogs.h"

#include <string>
#include <vector>

#include "EditingUiFixture.h"
#include "editing/tests/FakeDocument.h"
#include "editing/tests/SongFixture.h"
#include "engine/tests/LinkedTestInstrument.h"
#include "instruments/NameLists.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

// An instrument that names controllers 7 and 10; every port and channel uses it.
class CNamingInstrument final : public CLinkedTestInstrument
{
public:
    CNamingInstrument() : m_pControllers(new CRealNameList("Controllers", 128))
    {
        m_strName = "Namer";
        m_pControllers->SetName(7, "Volume");
        m_pControllers->SetName(10, "Pan");
    }
    ~CNamingInstrument() { m_pControllers->Release(); }

    CNameList* GetControllerNames() override
    {
        m_pControllers->AddRef();
        return m_pControllers;
    }

private:
    CRealNameList* m_pControllers;
};

std::vector<std::string> Items(CWnd* pDlg, int nID)
{
    std::vector<std::string> items;
    const auto nCount = static_cast<int>(pDlg->SendDlgItemMessage(nID, CB_GETCOUNT));
    for (int i = 0; i < nCount; ++i) {
        char szItem[64] = {};
        pDlg->SendDlgItemMessage(nID, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(szItem));
        items.emplace_back(szItem);
    }
    return items;
}

// Chooses entry nIndex of the kind box as the user does: the box tells the dialog.
void ChooseType(CWnd* pDlg, int nIndex)
{
    pDlg->SendDlgItemMessage(IDC_MIDI_MESSAGE_TYPE, CB_SETCURSEL, nIndex);
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MIDI_MESSAGE_TYPE, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_MIDI_MESSAGE_TYPE)->GetSafeHwnd()));
}

// Whether the focus is in the control nID (a drop-down box's own edit field counts).
bool HasFocus(CWnd* pDlg, int nID)
{
    CWnd* pFocus = CWnd::GetFocus();
    CWnd* pControl = pDlg->GetDlgItem(nID);
    return pFocus && (pFocus == pControl || pFocus->GetParent() == pControl);
}

const std::vector<std::string> kKinds = {"Wheel", "ChanAft", "Control", "RPN", "NRPN"};

class MidiMessageDialogs : public EditingUiTest
{
protected:
    CSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    CTrack* m_pTrack = m_song.Track(1);
};

}  // namespace

// The shapes dialog opens on "Control" with the focus in the number box and all channels
// first; "Wheel" has no number, and OK gives wheel, 0, all channels.
TEST_F(MidiMessageDialogs, ToShapesOffersAllChannelsAndAWheelHasNoNumber)
{
    CMidiToShapesDialog dlg(nullptr, &m_doc, 1);
    RunStepsInLoop({[&] {
        EXPECT_EQ(kKinds, Items(&dlg, IDC_MIDI_MESSAGE_TYPE));
        EXPECT_EQ("Control", ItemText(&dlg, IDC_MIDI_MESSAGE_TYPE));
        EXPECT_TRUE(HasFocus(&dlg, IDC_MIDI_MESSAGE_VALUE));
        const std::vector<std::string> channels = Items(&dlg, IDC_MIDI_MESSAGE_CHANNEL);
        ASSERT_EQ(17u, channels.size());
        EXPECT_EQ("Все каналы", channels[0]);
        EXPECT_EQ("Канал 16", channels[16]);
        EXPECT_EQ("Все каналы", ItemText(&dlg, IDC_MIDI_MESSAGE_CHANNEL));
        ChooseType(&dlg, 0);
        EXPECT_FALSE(dlg.GetDlgItem(IDC_MIDI_MESSAGE_VALUE)->IsWindowEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(IDC_MIDI_MESSAGE_CHANNEL)->IsWindowEnabled());
        Click(dlg.GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, dlg.GetType());
    EXPECT_EQ(0, dlg.GetValue());
    EXPECT_EQ(-1, dlg.GetChannel());
}

// The envelope dialog offers channels 1 to 16 only, with the focus on the kind box.
TEST_F(MidiMessageDialogs, EnvelopeOffersSingleChannelsOnly)
{
    CMidiEnvelopeDialog dlg(nullptr, &m_doc, 1);
    RunStepsInLoop({[&] {
        EXPECT_EQ(kKinds, Items(&dlg, IDC_MIDI_MESSAGE_TYPE));
        EXPECT_TRUE(HasFocus(&dlg, IDC_MIDI_MESSAGE_TYPE));
        const std::vector<std::string> channels = Items(&dlg, IDC_MIDI_MESSAGE_CHANNEL);
        ASSERT_EQ(16u, channels.size());
        EXPECT_EQ("Канал 1", channels[0]);
        EXPECT_EQ("Канал 16", channels[15]);
        dlg.SetDlgItemText(IDC_MIDI_MESSAGE_VALUE, "12");
        Click(dlg.GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(3, dlg.GetType());
    EXPECT_EQ(12, dlg.GetValue());
    EXPECT_EQ(0, dlg.GetChannel());
}

// The number box lists the instrument's controller names; a typed name gives its number, a
// typed number itself, and text that is neither -1.
TEST_F(MidiMessageDialogs, TheNumberComesFromANameOrTheTypedNumber)
{
    CNamingInstrument instrument;
    struct CCase { const char* szText; int nValue; };
    const CCase kCases[] = {{"74", 74}, {"abc", -1}, {"volume", 7}, {"Pan", 10}, {"200", -1}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        CMidiEnvelopeDialog dlg(nullptr, &m_doc, 1);
        RunStepsInLoop({[&] {
            EXPECT_EQ((std::vector<std::string>{"Volume", "Pan"}), Items(&dlg, IDC_MIDI_MESSAGE_VALUE));
            EXPECT_EQ("Volume", ItemText(&dlg, IDC_MIDI_MESSAGE_VALUE));
            dlg.SetDlgItemText(IDC_MIDI_MESSAGE_VALUE, c.szText);
            Click(dlg.GetDlgItem(IDOK));
        }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(c.nValue, dlg.GetValue());
    }
}
