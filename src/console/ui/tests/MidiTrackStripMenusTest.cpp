// The MIDI track strip's boxes as a user meets them in the console of a project on the virtual
// driver with twenty output ports: the pop-up menus under the boxes (every port and every bank
// chosen as its item shows it), bank and patch sent to the port while the song plays, the patch
// browser on a right click, the input menu and the armed count, the arrow keys on the boxes and
// the menu key on a send.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/ui/resources.h"
#include "console/ui/ConsoleViewFrames.h"
#include "console/ui/MidiStripBoxes.h"
#include "console/ui/MidiTrackStrip.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "editing/EditGuard.h"
#include "engine/EngineIni.h"
#include "engine/MidiDriver.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "engine/tests/LinkedTestInstrument.h"
#include "foundation/WComPtr.h"
#include "foundation/XTime.h"
#include "instruments/NameLists.h"
#include "model/SeqRecords.h"
#include "platform/base/Profile.h"
#include "platform/base/TaskMem.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickApp.h"

namespace {

// Twenty ports are enough for the last port's menu id to run into the channel ids, which the port
// menu test relies on.
constexpr int kPorts = 20;
// Plain function pointers can't carry state, so the driver functions below reach the core through
// this global. SetUp sets it and TearDown clears it; the fixture owns the core.
CSeqCore* g_pStripMenusCore = nullptr;

// The instrument of every port and channel while it lives: banks 0, 8 and 16383 with lists of
// their own.
class CStripMenusInstrument final : public CLinkedTestInstrument
{
public:
    CStripMenusInstrument()
    {
        // This name replaces the device name in the output box, as in "1-Strip Menus".
        m_strName = "Strip Menus";
        m_lists[0] = Names("General", {{0, "Piano"}, {1, "Strings"}});
        m_lists[8] = Names("Variation", {{0, "Bright Piano"}});
        // 16383 is the highest bank that two seven-bit controllers can select: 127 * 128 + 127.
        m_lists[16383] = Names("Top", {{3, "Zither"}});
    }
    // The caller owns the array, hence CoTaskMemAlloc. The map keeps its keys sorted, so the banks
    // come out as 0, 8, 16383, the order in which the menu shows them and the arrow keys walk
    // them.
    BOOL GetBanks(int** ppBanks, int* pnCount) override
    {
        auto* pBanks = static_cast<int*>(CoTaskMemAlloc(sizeof(int) * m_lists.size()));
        int n = 0;
        for (const auto& [nBank, pList] : m_lists)
            pBanks[n++] = nBank;
        *ppBanks = pBanks;
        *pnCount = n;
        return TRUE;
    }
    CNameList* GetPatchNames(int nBank) override
    {
        // A bank without a list of its own gets the names of bank 0. That entry exists from the
        // constructor on, so the [0] lookup adds nothing to the map, whose size GetBanks reports.
        // The caller receives a reference to release.
        const auto it = m_lists.find(nBank);
        CNameList* pList = it != m_lists.end() ? static_cast<CNameList*>(it->second) : static_cast<CNameList*>(m_lists[0]);
        pList->AddRef();
        return pList;
    }

private:
    static CWComPtr<CNameList> Names(const char* pszTitle, std::map<int, const char*> names)
    {
        auto* pList = new CRealNameList(pszTitle, 128);
        for (const auto& [nValue, pszName] : names)
            pList->SetName(nValue, pszName);
        // pOwner takes its own reference, so the one from new is given up and the smart pointer
        // alone keeps the list alive.
        CWComPtr<CNameList> pOwner(pList);
        pList->Release();
        return pOwner;
    }

    std::map<int, CWComPtr<CNameList>> m_lists;
};

// The engine driver's device query, answered from the virtual outputs. Ids above 0xFFFF are
// refused before the cast to int, so a large id can't turn into a valid device number.
MMRESULT OutGetDevCaps(UINT_PTR uId, MIDIOUTCAPS* pCaps, UINT)
{
    std::string strName;
    WORD wTechnology = 0;
    if (uId > 0xFFFF || !g_pStripMenusCore->GetOutputDevice(static_cast<int>(uId), strName, wTechnology))
        return MMSYSERR_BADDEVICEID;
    *pCaps = MIDIOUTCAPS();
    // At most MAXPNAMELEN - 1 characters are copied. The structure was zeroed just before, so the
    // name always ends in a zero, even when cut.
    strName.copy(pCaps->szPname, MAXPNAMELEN - 1);
    pCaps->wTechnology = wTechnology;
    return MMSYSERR_NOERROR;
}

class MidiTrackStripMenusTest : public CConsoleProjectTest
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        // The core and its source are in place before the base SetUp, so whatever that starts
        // already finds the virtual driver.
        g_pStripMenusCore = m_core.get();
        SetEngineSeqCoreSource([]() -> ISeqCore* { return g_pStripMenusCore; });
        CConsoleProjectTest::SetUp();
        // The device list comes from the engine's driver, and the twenty virtual outputs become
        // the program's ports 0 to 19, as the devices dialog leaves them.
        ClearOutputPorts();
        DeleteAllMidiOutDevices();
        // A copy of the driver table is changed in two entries and put back, which leaves its
        // other functions as they were.
        CMidiDriver driver = GetMidiDriver();
        driver.pfnOutGetNumDevs = [] { return static_cast<UINT>(g_pStripMenusCore->GetOutputDeviceCount()); };
        driver.pfnOutGetDevCaps = &OutGetDevCaps;
        SetMidiDriver(driver);
        EnumerateMidiOutDevices();
        for (int n = 0; n < kPorts; ++n)
            WritePrivateProfileString("MIDI Output Devices", std::to_string(n).c_str(),
                                      ("Virtual MIDI Out " + std::to_string(n + 1)).c_str(), kEngineIniFile);
        // This is the highest port number, 19, and not the count. The keys above count from 0 and
        // the device names from 1, so port 0 is "Virtual MIDI Out 1".
        WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", std::to_string(kPorts - 1).c_str(),
                                  kEngineIniFile);
        // Reads the entries just written, so it must come after them. The count then shows that
        // all twenty were matched to devices.
        ReadOutputPorts();
        ASSERT_EQ(kPorts, GetHardwareOutPortCount());
        RegisterCommandUiResources();
        MakeSong(2);
        // Channel 0 makes the expected status bytes 0xB0 and 0xC0 in the playback test.
        m_pSeq->GetTrack(0)->GetProps().SetChannel(0);
        m_pView = Open();
        ASSERT_NE(nullptr, m_pView);
        // The strips belong to the view. The test keeps only a pointer to the MIDI strip of track
        // 0, which all the helpers work on.
        for (CBaseConsoleStrip* pStrip : m_pView->GetLaidOutStrips()) {
            if (pStrip->GetKind() == kMidiTrackStrip && pStrip->GetTrackNumber() == 0)
                m_pStrip = dynamic_cast<CMidiTrackStrip*>(pStrip);
        }
        ASSERT_NE(nullptr, m_pStrip);
    }
    void TearDown() override
    {
        // Playback stops before anything is taken apart. m_pStarted can be null when SetUp ended
        // early.
        if (m_pStarted)
            m_pStarted->app.StopPlayback();
        CConsoleProjectTest::TearDown();
        CMidiDriver driver = GetMidiDriver();
        // A default CMidiDriver supplies the original functions, so later tests don't call into
        // this fixture's core.
        driver.pfnOutGetNumDevs = CMidiDriver().pfnOutGetNumDevs;
        driver.pfnOutGetDevCaps = CMidiDriver().pfnOutGetDevCaps;
        SetMidiDriver(driver);
        // The instrument goes after the base TearDown, and the global pointer is cleared last,
        // once the driver no longer uses it.
        m_pInstrument.reset();
        SetEngineSeqCoreSource(nullptr);
        g_pStripMenusCore = nullptr;
    }

    CTrackProps& Props() { return m_pSeq->GetTrack(0)->GetProps(); }
    std::string BoxText(int nId)
    {
        const ControlInfo* pInfo = m_pStrip->FindControlInfo(nId);
        return pInfo && pInfo->pText ? std::string(*pInfo->pText) : std::string("<none>");
    }
    // The box's centre in the strip's own coordinates, ready for a simulated click. The strip must
    // have the box, as the result isn't checked.
    QPoint BoxPoint(int nId)
    {
        const CPoint pt = m_pStrip->FindControlInfo(nId)->rect.CenterPoint();
        return QPoint(pt.x, pt.y);
    }
    // A click on the box, choosing nCommand from the menu that opens (0: closing it); the hints
    // the project sent meanwhile.
    std::vector<std::pair<int, int>> ChooseFromBox(int nBoxId, UINT nCommand, std::vector<UINT>* pChecked = nullptr,
                                                   std::vector<UINT>* pItems = nullptr)
    {
        // The recorder lives on the stack, so it has to leave the document before this function
        // returns.
        CHintRecordingView recorder;
        m_pDoc->AddView(&recorder);
        // The choice is prepared before the click, because the click is what opens the menu.
        ChooseFromNextMenu(nCommand, pChecked, pItems);
        QTest::mouseClick(m_pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, BoxPoint(nBoxId));
        // Waiting events are handled while the recorder is still attached, so hints sent late are
        // caught too.
        PumpUiEvents();
        m_pDoc->RemoveView(&recorder);
        return recorder.hints;
    }
    // The key goes to the strip's widget, and the strip passes it to whichever box has the focus.
    void Key(Qt::Key key)
    {
        QTest::keyClick(m_pStrip->GetSafeWidget(), key);
        PumpUiEvents();
    }
    std::vector<std::vector<BYTE>> Sent(int nOutput)
    {
        std::vector<std::vector<BYTE>> messages;
        for (const CVirtualMidiMessage& message : m_core->GetVirtual().GetSent(nOutput))
            messages.push_back(message.bytes);
        return messages;
    }
    // From now on every port and channel plays the test's instrument.
    void UseTestInstrument()
    {
        m_pInstrument = std::make_unique<CStripMenusInstrument>();
        // The boxes took their texts before this instrument existed. These hints for track 0 make
        // the strip read output, bank and patch again.
        Hint(kHintTrackOutput, 0);
        Hint(kHintTrackBank, 0);
        Hint(kHintTrackPatch, 0);
    }
    // Plays ten quarter notes round and round: the stepped clock stands still meanwhile.
    void Play()
    {
        LoopInfo loop;
        loop.bStopAtEnd = loop.bContinuous = 1;
        // Ten quarter notes at 960 ticks each are 9600 ticks.
        loop.nEnd = CXTime::TicksToUTicks(9600);
        m_pSeq->SetLoopInfo(loop);
        m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_PLAY, 0);
        PumpUiEvents();
    }

    // Built with the fixture, so it exists before SetUp, and destroyed only after TearDown has
    // cleared the global pointer to it.
    std::unique_ptr<CSeqCore> m_core = std::make_unique<CSeqCore>(SteppedVirtualDriverOptions(kPorts, 1));
    std::unique_ptr<CStripMenusInstrument> m_pInstrument;
    CZentConsoleView* m_pView = nullptr;
    CMidiTrackStrip* m_pStrip = nullptr;
};

}   // namespace

TEST_F(MidiTrackStripMenusTest, ThePortMenuListsEveryPortAndChoosesThePortItShows)
{
    std::vector<UINT> checked, items;
    const auto hints = ChooseFromBox(kStripOutputBox, MidiStripMenu::kFirstPort + 19, &checked, &items);
    ASSERT_EQ(static_cast<size_t>(kPorts), items.size());
    // The check marks are those the menu opened with, so they show port 0, not the port being
    // chosen.
    EXPECT_EQ(std::vector<UINT>{MidiStripMenu::kFirstPort}, checked);
    // The id alone would also fit a channel, so the choice has to be read by the menu it came
    // from. The channel check below would catch a mix-up.
    EXPECT_EQ(19, Props().GetPort()) << "the twentieth item's id lies in the channel range";
    EXPECT_EQ(0, Props().GetChannel());
    // The change must also be announced to the other views, as an output hint for track 0.
    EXPECT_NE(hints.end(), std::find(hints.begin(), hints.end(), std::make_pair(static_cast<int>(kHintTrackOutput), 0)));
    EXPECT_EQ("20-Virtual MIDI Out 20", BoxText(kStripOutputBox));

    // A port the program no longer has shows its own number and no device.
    Props().SetPort(kPorts + 5);
    // Setting the property alone doesn't redraw the box; the hint does. Port 25 is shown counting
    // from 1, hence "26-".
    Hint(kHintTrackOutput, 0);
    EXPECT_EQ("26-", BoxText(kStripOutputBox));
}

TEST_F(MidiTrackStripMenusTest, BankAndPatchChosenWhilePlayingGoToThePortAtOnce)
{
    UseTestInstrument();
    Play();
    ASSERT_TRUE(CTransport::IsPlaying());
    // Forgets what starting the song has sent, so only messages caused by the choices below are
    // searched.
    m_core->GetVirtual().ClearSent(0);
    std::vector<UINT> items;
    ChooseFromBox(kStripBankBox, MidiStripMenu::kFirstBank + 16383, nullptr, &items);
    // kFirstBank + 16383 equals kPatchNone, so the last bank's id has a second meaning in the
    // patch menu. The bank must still be chosen here.
    EXPECT_EQ((std::vector<UINT>{MidiStripMenu::kBankNone, MidiStripMenu::kFirstBank, MidiStripMenu::kFirstBank + 8,
                                 MidiStripMenu::kPatchNone}),
              items)
        << "bank 16383's item carries the patch menu's none id";
    EXPECT_EQ(16383, Props().GetBank());
    EXPECT_EQ("16383-Top", BoxText(kStripBankBox));
    ChooseFromBox(kStripPatchBox, MidiStripMenu::kFirstPatch + 3);
    EXPECT_EQ(3, Props().GetPatch());
    EXPECT_EQ("Zither", BoxText(kStripPatchBox));

    // The normal bank select: controller 0 with the high seven bits, 32 with the low, then the
    // patch, on the track's port and channel.
    const std::vector<std::vector<BYTE>> expected = {{0xB0, 0x00, 0x7F}, {0xB0, 0x20, 0x7F}, {0xC0, 0x03}};
    // 16383 splits into 127 and 127, hence 0x7F for both controllers, and patch 3 follows as 0xC0
    // 0x03. The three must come one right after the other, but other messages may stand before or
    // after them.
    const auto sent = Sent(0);
    EXPECT_NE(sent.end(), std::search(sent.begin(), sent.end(), expected.begin(), expected.end()))
        << sent.size() << " messages sent";
}

TEST_F(MidiTrackStripMenusTest, ARightClickOnThePatchBoxChoosesBankAndPatchInTheBrowser)
{
    UseTestInstrument();
    bool bShown = false;
    // The steps are queued before the right click that opens the browser. The first clicks the top
    // row and the second confirms, so the list has handled the click before OK arrives. If no
    // browser opens, both do nothing and the bShown check reports it.
    RunStepsInLoop({[&] {
                        CWnd* pBrowser = FindShownWindow("Браузер патча");
                        if (!pBrowser)
                            return;
                        bShown = true;
                        auto* pList = static_cast<CListCtrl*>(pBrowser->GetDlgItem(IDC_PATCH_BROWSER_LIST));
                        CRect rc;
                        pList->GetItemRect(0, &rc, LVIR_BOUNDS);
                        QTest::mouseClick(pList->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                                          QPoint(rc.left + 10, (rc.top + rc.bottom) / 2));
                    },
                    [&] {
                        if (CWnd* pBrowser = FindShownWindow("Браузер патча"))
                            Click(pBrowser->GetDlgItem(IDOK));
                    }});
    QTest::mouseClick(m_pStrip->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, BoxPoint(kStripPatchBox));
    PumpUiEvents();
    ASSERT_TRUE(bShown);
    // The rows are sorted by name: "Bright Piano" of bank 8 comes first.
    EXPECT_EQ(8, Props().GetBank());
    // One row sets bank and patch together, so both are checked, along with the two box texts.
    EXPECT_EQ(0, Props().GetPatch());
    EXPECT_EQ("8-Variation", BoxText(kStripBankBox));
    EXPECT_EQ("Bright Piano", BoxText(kStripPatchBox));
}

TEST_F(MidiTrackStripMenusTest, TheInputMenuWaitsForTheTransportAndNoneLeavesTheArmedCount)
{
    Props().SetAudioInput(0);
    m_pStrip->SetArm(1, CTrackStrip::kPush | CTrackStrip::kShow, 0, FALSE);
    ASSERT_TRUE(m_pStrip->IsRegisteredArmed());
    ASSERT_EQ(1, m_pView->GetArmedCount());

    Play();
    ASSERT_TRUE(CTransport::IsPlaying());
    bool bMenu = false;
    // The timer fires as soon as events are handled, even inside a menu's own loop, so it would
    // see a menu that the click had opened.
    QTimer::singleShot(0, [&] { bMenu = QApplication::activePopupWidget() != nullptr; });
    QTest::mouseClick(m_pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, BoxPoint(kStripInputBox));
    PumpUiEvents();
    EXPECT_FALSE(bMenu) << "no input menu while the song plays";
    m_pStarted->app.StopPlayback();
    PumpUiEvents();
    ASSERT_FALSE(CTransport::IsPlaying());

    std::vector<UINT> items;
    // Input channels count from 0, so + 2 is channel 3, which is bit 2 of the mask, 0x4.
    ChooseFromBox(kStripInputBox, MidiStripMenu::kFirstInputChannel + 2, nullptr, &items);
    // None, omni and the sixteen channels.
    EXPECT_EQ(18u, items.size());
    EXPECT_EQ(0x4u, Props().GetInputMask());
    EXPECT_EQ("MIDI Кнл.3", BoxText(kStripInputBox));
    EXPECT_EQ(1, m_pView->GetArmedCount()) << "a channel keeps the strip counted";

    std::vector<UINT> checked;
    const auto hints = ChooseFromBox(kStripInputBox, MidiStripMenu::kInputNone, &checked);
    EXPECT_EQ(std::vector<UINT>{MidiStripMenu::kFirstInputChannel + 2}, checked);
    EXPECT_EQ(0u, Props().GetInputMask());
    EXPECT_EQ("Нет", BoxText(kStripInputBox));
    // Without an input the strip no longer counts as armed, though its arm flag stays set, as the
    // button check below shows.
    EXPECT_EQ(0, m_pView->GetArmedCount());
    EXPECT_FALSE(m_pStrip->IsRegisteredArmed());
    EXPECT_GE(m_pStrip->GetArmButton().GetValue(), 0.5f) << "the arm button shows the track's flag";
    EXPECT_NE(hints.end(), std::find(hints.begin(), hints.end(), std::make_pair(static_cast<int>(kHintTrackProps), 0)));
}

TEST_F(MidiTrackStripMenusTest, TheArrowKeysStepTheFocusedBox)
{
    // The rows build on each other: each starts from the value the row before left in that box.
    // The patch box starts at none, goes to 0 and 1 and comes back. Its second Up at none must
    // change nothing, as must the Up on port 0.
    struct CStep
    {
        int nBox;
        Qt::Key key;
        const char* pszText;
    };
    // A click whose menu closes unchosen leaves the box focused for the keys.
    const CStep steps[] = {
        {kStripPatchBox, Qt::Key_Down, "Piano"},   {kStripPatchBox, Qt::Key_Down, "Strings"},
        {kStripPatchBox, Qt::Key_Up, "Piano"},     {kStripPatchBox, Qt::Key_Up, "Нет"},
        {kStripPatchBox, Qt::Key_Up, "Нет"},       {kStripChannelBox, Qt::Key_Up, "Кнл: нет"},
        {kStripChannelBox, Qt::Key_Down, "Кнл: 1"}, {kStripOutputBox, Qt::Key_Up, "1-Strip Menus"},
        {kStripOutputBox, Qt::Key_Down, "2-Strip Menus"}, {kStripInputBox, Qt::Key_Down, "MIDI Omni"},
        {kStripInputBox, Qt::Key_Down, "MIDI Кнл.1"}, {kStripInputBox, Qt::Key_Up, "MIDI Omni"},
    };
    UseTestInstrument();
    int nFocused = -1;
    for (const CStep& step : steps) {
        SCOPED_TRACE(std::string(step.pszText) + (step.key == Qt::Key_Up ? " (Up)" : " (Down)"));
        // A click opens the box's menu, so it is made only when the box changes. Later keys rely
        // on the focus staying where it is.
        if (step.nBox != nFocused) {
            ChooseFromBox(step.nBox, 0);
            nFocused = step.nBox;
            ASSERT_TRUE(m_pStrip->FindControlInfo(step.nBox)->bFocused);
        }
        Key(step.key);
        EXPECT_EQ(step.pszText, BoxText(step.nBox));
    }
    // The properties must agree with the texts: patch none, channel 1 stored as 0, the second port
    // stored as 1.
    EXPECT_EQ(-1, Props().GetPatch());
    EXPECT_EQ(0, Props().GetChannel());
    EXPECT_EQ(1, Props().GetPort());
    EXPECT_EQ(kInputOmniBit, Props().GetInputMask());

    // The bank box walks the instrument's banks.
    Props().SetBank(0);
    Hint(kHintTrackBank, 0);
    ChooseFromBox(kStripBankBox, 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(8, Props().GetBank());
    Key(Qt::Key_Down);
    // The third Down finds no bank after 16383 and must leave it.
    Key(Qt::Key_Down);
    EXPECT_EQ(16383, Props().GetBank()) << "the last bank stays";
    EXPECT_EQ("16383-Top", BoxText(kStripBankBox));
}

TEST_F(MidiTrackStripMenusTest, AKeyOnASendShowsItsValueWhileTheMenuKeyOrARightClickOpensTheControlMenu)
{
    CZentConsoleHorzFader& send = m_pStrip->GetChorusSend();
    send.SetFocus();
    PumpUiEvents();
    const float fBefore = send.GetValue();
    QTest::keyClick(send.GetSafeWidget(), Qt::Key_BracketRight);
    PumpUiEvents();
    EXPECT_GT(send.GetValue(), fBefore);
    auto* pFrame = dynamic_cast<CConsoleViewFrame*>(m_pView->GetParentFrame());
    ASSERT_NE(nullptr, pFrame);
    CString strShown;
    pFrame->GetConsoleToolBar().GetValueField().GetWindowText(strShown);
    CString strExpected;
    // The read-out rounds up, so a value of 64.2 would show as 65. Controller 93 is the standard
    // MIDI chorus level.
    strExpected.Format("CC#93=%d", static_cast<int>(std::ceil(send.GetValue())));
    EXPECT_EQ(std::string(strExpected), std::string(strShown));

    // With the menu key held a key asks the view for the control's menu instead.
    bool bMenu = false;
    // An open menu may run its own event loop and hold up the test, so a repeating timer notes the
    // menu and closes it from inside.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            bMenu = true;
            pPopup->close();
        }
    });
    poll.start(5);
    // The field is emptied first, so any text found later must have come from the keys below.
    pFrame->GetConsoleToolBar().GetValueField().SetWindowText("");
    // The menu key has to be down before the other key arrives and is released only after it,
    // since the strip looks at the two together.
    QTest::keyPress(send.GetSafeWidget(), Qt::Key_Menu);
    QTest::keyClick(send.GetSafeWidget(), Qt::Key_A);
    PumpUiEvents();
    QTest::keyRelease(send.GetSafeWidget(), Qt::Key_Menu);
    PumpUiEvents();
    // Gives a menu that opens late up to 100 ms, in waits of 5 ms, and ends as soon as one was
    // seen.
    for (int i = 0; i < 20 && !bMenu; ++i)
        QTest::qWait(5);
    EXPECT_TRUE(bMenu);
    pFrame->GetConsoleToolBar().GetValueField().GetWindowText(strShown);
    EXPECT_EQ("", std::string(strShown)) << "no read-out for the menu key";

    // A right click on the send opens the control's menu too.
    bMenu = false;
    QTest::mouseClick(send.GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(10, 5));
    for (int i = 0; i < 20 && !bMenu; ++i)
        QTest::qWait(5);
    // The timer stops only after the last menu, because it is also what closes this one.
    poll.stop();
    EXPECT_TRUE(bMenu);
}

TEST_F(MidiTrackStripMenusTest, EnterSwitchesTheFocusedMuteButtonUnlessTheTrackIsArchived)
{
    // Moving on from the reverb send lands on the mute button, which the next check makes sure of
    // before any key is sent.
    m_pStrip->FocusNext(kStripReverbSend);
    ASSERT_TRUE(m_pStrip->FindControlInfo(kStripMute)->bFocused);
    Props().SetArchived(TRUE);
    Key(Qt::Key_Return);
    EXPECT_EQ(0, Props().GetFlags() & CTrackProps::kMute);
    Props().SetArchived(FALSE);
    // The same key works once the track is no longer archived. This shows that the first press was
    // held back by the archived state and not by a missing focus.
    Key(Qt::Key_Return);
    EXPECT_NE(0, Props().GetFlags() & CTrackProps::kMute);
}
