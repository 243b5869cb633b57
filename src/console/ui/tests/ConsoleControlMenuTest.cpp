// The console's control menu as the user meets it: the automation items by the parameter's
// kind, the range and default commands, the one-control snapshot, remote control bound through
// the dialog and moved by incoming MIDI, and track insertion from the strip menu.
#include <functional>

#include "automation/MidiAutomationHost.h"
#include "automation/MidiInConnection.h"
#include "automation/RemoteControlMgr.h"
#include "automation/tests/InputConnectionKit.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "editing/Command.h"
#include "editing/UndoList.h"
#include "engine/Transport.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

// Values copied while the popup is open, so a test can examine an item after the menu has closed.
struct CMenuItem
{
    // Read from the action's data as an unsigned number; an action with no number there reads as
    // 0.
    UINT nId;
    bool bEnabled;
    bool bChecked;
};

class ConsoleControlMenu : public CConsoleProjectTest
{
protected:
    // Opens the control menu of pControl on its strip, notes its items (submenus included) and
    // chooses nChoose (0: closes it).
    static std::vector<CMenuItem> UseControlMenu(CBaseConsoleStrip* pStrip, CBaseConsoleControl* pControl,
                                                 UINT nChoose)
    {
        std::vector<CMenuItem> items;
        // The timer has to be set before the menu is shown, so that its callback runs from an
        // event loop while the popup is up. It fills items by reference, which holds because this
        // function pumps the events before it returns.
        QTimer::singleShot(0, [&items, nChoose] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failed assertion in here leaves only the callback. UseControlMenu still returns,
            // with an empty list, so a later Find gives null.
            ASSERT_NE(nullptr, pMenu);
            QAction* pChosen = nullptr;
            // A std::function, because the lambda calls itself for submenus. An entry that opens a
            // submenu is not listed itself, only the entries inside it.
            std::function<void(QMenu*)> collect = [&](QMenu* pEach) {
                for (QAction* pAction : pEach->actions()) {
                    if (pAction->menu()) {
                        collect(pAction->menu());
                    } else if (!pAction->isSeparator()) {
                        items.push_back({pAction->data().toUInt(), pAction->isEnabled(), pAction->isChecked()});
                        // The walk goes on after a match, since the caller wants the full list; if
                        // two actions had the same id, the last one would be chosen.
                        if (pAction->data().toUInt() == nChoose)
                            pChosen = pAction;
                    }
                }
            };
            collect(pMenu);
            // Also taken when the wanted id is not in the menu: the popup is closed and no command
            // runs, so the test sees an unchanged control.
            if (!pChosen) {
                pMenu->close();
                return;
            }
            // Return acts on the menu's current action, so the chosen one is made current first.
            // The command then comes through the popup's key handling, not from a direct trigger.
            pMenu->setActiveAction(pChosen);
            QTest::keyClick(pMenu, Qt::Key_Return);
        });
        pStrip->ShowMenuForControl(CRect(10, 10, 20, 20), pControl, FALSE);
        // Lets queued work of the chosen command finish before the caller checks its effect.
        PumpUiEvents();
        return items;
    }
    // Null means the menu has no such item, which is how a test tells a missing item from a
    // disabled one. The pointer leads into the caller's vector and is valid only as long as that
    // lives.
    static const CMenuItem* Find(const std::vector<CMenuItem>& items, UINT nId)
    {
        for (const CMenuItem& item : items) {
            if (item.nId == nId)
                return &item;
        }
        return nullptr;
    }
    // The comparison needs the track kinds to come first in the order of strip kinds, up to
    // kAudioTrackStrip. Only laid-out strips are searched, so a track without one gives null.
    CBaseConsoleStrip* TrackStrip(CZentConsoleView* pView, int nTrack)
    {
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
            if (pStrip->GetKind() <= kAudioTrackStrip && pStrip->GetTrackNumber() == nTrack)
                return pStrip;
        }
        return nullptr;
    }
    // Goes from the view's document to its gang list and takes the first gang. The caller must
    // release the result; it is null when a step fails or there is no gang.
    IAutomationGang* FirstGang(CZentConsoleView* pView)
    {
        IUnknown* pDoc = nullptr;
        IAutomationGangList* pList = nullptr;
        IEnumAutomationGangs* pGangs = nullptr;
        IAutomationGang* pGang = nullptr;
        if (SUCCEEDED(pView->GetAutomationDocument(&pDoc)) && pDoc) {
            pDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pList));
            // The list interface holds its own reference, so the document's can go back at once.
            pDoc->Release();
        }
        if (pList && SUCCEEDED(pList->EnumGangs(&pGangs)) && pGangs) {
            pGangs->Next(1, &pGang, nullptr);
            pGangs->Release();
        }
        if (pList)
            pList->Release();
        return pGang;
    }
    // Null when the sequence's host is of another class, so callers assert the result before using
    // it.
    CMidiAutomationHost* Host() { return dynamic_cast<CMidiAutomationHost*>(m_pSeq->GetMidiAutomationHost()); }
};

} // namespace

TEST_F(ConsoleControlMenu, TheAutomationItemsFollowTheParameterAndTheConsoleKind)
{
    MakeSong(1, {1});
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CBaseConsoleStrip* pMidi = TrackStrip(pView, 0);
    ASSERT_NE(nullptr, pMidi);
    const auto fader = UseControlMenu(pMidi, pMidi->GetControl(kStripVolume), 0);
    ASSERT_NE(nullptr, Find(fader, ID_CONTROL_ARM));
    EXPECT_TRUE(Find(fader, ID_CONTROL_ARM)->bEnabled);
    EXPECT_TRUE(Find(fader, ID_CONTROL_SNAPSHOT)->bEnabled);
    // Only the presence of these items is checked, not whether they are enabled.
    for (UINT nId : {ID_CONTROL_REMOTE, ID_CONTROL_CANCEL_REMOTE, ID_CONTROL_GROUP_START, ID_CONTROL_DEFAULT})
        EXPECT_NE(nullptr, Find(fader, nId)) << nId;

    // A control on a two-state switch parameter.
    CZentConsoleControl* pSwitch = nullptr;
    CBaseConsoleStrip* pSwitchStrip = nullptr;
    for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
        std::vector<CBaseConsoleControl*> controls;
        pStrip->AddControls(controls);
        for (CBaseConsoleControl* pControl : controls) {
            auto* pApp = dynamic_cast<CZentConsoleControl*>(pControl);
            // The first match is kept; the loops run on but change nothing more. The menu is later
            // opened on the strip the control itself reports.
            if (!pSwitch && pApp && IsOnSwitchParameter(pApp)) {
                pSwitch = pApp;
                pSwitchStrip = dynamic_cast<CBaseConsoleStrip*>(pApp->GetBaseStrip());
            }
        }
    }
    ASSERT_NE(nullptr, pSwitch);
    ASSERT_NE(nullptr, pSwitchStrip);
    const auto onSwitch = UseControlMenu(pSwitchStrip, pSwitch, 0);
    ASSERT_NE(nullptr, Find(onSwitch, ID_CONTROL_ARM));
    // On a switch the two items are disabled but still listed, whereas on the hardware console
    // below Find returns null for both.
    EXPECT_FALSE(Find(onSwitch, ID_CONTROL_ARM)->bEnabled);
    EXPECT_FALSE(Find(onSwitch, ID_CONTROL_SNAPSHOT)->bEnabled);

    // The hardware mixer's console offers neither.
    CZentConsoleView* pHardware = OpenHardwareConsole();
    ASSERT_NE(nullptr, pHardware);
    CBaseConsoleStrip* pHardwareMidi = TrackStrip(pHardware, 0);
    ASSERT_NE(nullptr, pHardwareMidi);
    const auto hardware = UseControlMenu(pHardwareMidi, pHardwareMidi->GetControl(kStripVolume), 0);
    EXPECT_EQ(nullptr, Find(hardware, ID_CONTROL_ARM));
    EXPECT_EQ(nullptr, Find(hardware, ID_CONTROL_SNAPSHOT));
    EXPECT_NE(nullptr, Find(hardware, ID_CONTROL_REMOTE));
}

TEST_F(ConsoleControlMenu, RangeDefaultArmAndSnapshotActOnTheControl)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CBaseConsoleStrip* pStrip = TrackStrip(pView, 1);
    ASSERT_NE(nullptr, pStrip);
    auto* pFader = dynamic_cast<CZentConsoleControl*>(pStrip->GetControl(kStripVolume));
    ASSERT_NE(nullptr, pFader);
    // This value is what the default and the start of the range are compared with further on, so
    // it is set before either command is used.
    pFader->SetValue(0.25f, kChangeToPush);

    // "Привязать = Текущее": the value becomes the default, and the project is changed.
    m_pDoc->SetModifiedFlag(FALSE);
    // The modified flag was cleared just before, so it can be set again only by this command.
    UseControlMenu(pStrip, pFader, ID_CONTROL_DEFAULT);
    EXPECT_FLOAT_EQ(pFader->GetValue(), pFader->GetDefaultValue());
    EXPECT_TRUE(m_pDoc->IsModified());

    // "Начало = Текущее" on a grouped control: the range starts at the value and the group
    // keeps its members' own ranges.
    IAutomationGang* pGang = FirstGang(pView);
    ASSERT_NE(nullptr, pGang);
    // Index 0 has to mean the gang that FirstGang returned, because the mode is read back from
    // that one.
    ASSERT_TRUE(SUCCEEDED(pFader->JoinGroup(0)));
    // Starting from mode 0 makes the 2 expected below a change brought about by the command.
    pGang->SetMode(0);
    UseControlMenu(pStrip, pFader, ID_CONTROL_GROUP_START);
    float fLow = 0.0f;
    float fHigh = 0.0f;
    pFader->GetRangeLimits(&fLow, &fHigh);
    EXPECT_FLOAT_EQ(pFader->GetValue(), fLow);
    LONG nMode = 0;
    pGang->GetMode(&nMode);
    EXPECT_EQ(2, nMode);
    pGang->Release();

    UseControlMenu(pStrip, pFader, ID_CONTROL_ARM);
    EXPECT_EQ(1, pFader->IsAutomationArmed());
    // The items are noted before the choice takes effect. The list therefore shows the item
    // checked, from the first use, while the control is already disarmed when the call returns.
    const auto armed = UseControlMenu(pStrip, pFader, ID_CONTROL_ARM);
    EXPECT_TRUE(Find(armed, ID_CONTROL_ARM)->bChecked);
    EXPECT_EQ(0, pFader->IsAutomationArmed());

    // "Автоматизация снимка": one step on the undo list.
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    UseControlMenu(pStrip, pFader, ID_CONTROL_SNAPSHOT);
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount());
}

// The volume fader of MIDI track 0 bound to controller 7 on channel 3 through the dialog,
// learned from the incoming message; the message then moves it, until remote control is
// cancelled.
TEST_F(ConsoleControlMenu, RemoteControlIsLearnedBoundAndCancelled)
{
    MakeSong(1);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CBaseConsoleStrip* pStrip = TrackStrip(pView, 0);
    ASSERT_NE(nullptr, pStrip);
    auto* pFader = dynamic_cast<CZentConsoleControl*>(pStrip->GetControl(kStripVolume));
    ASSERT_NE(nullptr, pFader);
    CMidiAutomationHost* pHost = Host();
    ASSERT_NE(nullptr, pHost);
    auto* pRemote = dynamic_cast<CRemoteControlMgr*>(pHost->GetRemoteControlMgr());
    ASSERT_NE(nullptr, pRemote);
    CMidiInConnectionMgr& inputs = *pHost->GetMidiInConnectionMgr();

    // Looks the window up at each call, since the steps are set up before the dialog exists.
    const auto dialog = [] { return FindShownWindow("Удаленный контроль"); };
    bool bNoteOn = false;
    CString strNumbers;
    bool bController = false;
    CString strController;
    CString strChannel;
    // The steps are handed over before EditRemoteControl opens the dialog. They copy what they see
    // into locals, and the checks come after the last step has closed it with OK.
    RunStepsInLoop({[&] {
                        ASSERT_NE(nullptr, dialog());
                        bNoteOn = dialog()->IsDlgButtonChecked(IDC_REMOTE_NOTE_ON);
                        strNumbers = ItemText(dialog(), IDC_REMOTE_CONTROLLER_NUM) + "/"
                                     + ItemText(dialog(), IDC_REMOTE_RPN_NUM) + "/"
                                     + ItemText(dialog(), IDC_REMOTE_NRPN_NUM);
                        // 0xB2 is a control change on zero-based channel 2, which the dialog shows
                        // as 3; 7 is the controller and 64 its value. It is played before Learn is
                        // clicked, so Learn works from a message already received.
                        Play(inputs, {0xB2, 7, 64});
                        Click(dialog()->GetDlgItem(IDC_REMOTE_LEARN));
                    },
                    [&] {
                        // A step of its own, so the loop can run between the click on Learn and
                        // the reading of the fields.
                        bController = dialog()->IsDlgButtonChecked(IDC_REMOTE_CONTROLLER);
                        strController = ItemText(dialog(), IDC_REMOTE_CONTROLLER_NUM);
                        strChannel = ItemText(dialog(), IDC_REMOTE_CHANNEL);
                        Click(dialog()->GetDlgItem(IDOK));
                    }});
    // The menu's command, on the control the menu was opened for.
    pView->SetContextControl(pStrip, kStripVolume);
    CMidiInConnection* pNone = nullptr;
    // The answer 1 says that the control has no remote connection yet, so the one found after the
    // dialog was made by it.
    ASSERT_EQ(1, pView->FindRemoteConnection(&pNone));
    pView->EditRemoteControl();
    pView->ClearContextControl();
    EXPECT_TRUE(bNoteOn);
    EXPECT_EQ(CString("0/0/0"), strNumbers);
    EXPECT_TRUE(bController);
    EXPECT_EQ(CString("7"), strController);
    EXPECT_EQ(CString("3"), strChannel);
    EXPECT_EQ(CBaseConsoleControl::kRemoteController, pFader->GetRemoteSettings().type.Get());
    ASSERT_EQ(1, pRemote->GetCount());
    CMidiInConnection* pConnection = nullptr;
    ASSERT_EQ(S_OK, pRemote->GetAt(0, &pConnection));   // borrowed
    EXPECT_TRUE(pConnection->IsRegistered());
    // No feedback port was chosen: the connection keeps its own.
    EXPECT_EQ(0, pConnection->GetMessageRecord().nPort);

    float fLow = 0.0f;
    float fHigh = 0.0f;
    pFader->GetRange(&fLow, &fHigh);
    // 127 is the largest MIDI data value and must land on the top of the fader's range, as 0
    // further down must land on the bottom.
    Play(inputs, {0xB2, 7, 127});
    PumpUiEvents();
    EXPECT_FLOAT_EQ(fHigh, pFader->GetValue());
    // Value 0 would pull the fader to fLow if the channel were ignored, so staying at fHigh proves
    // the channel is compared.
    Play(inputs, {0xB1, 7, 0});
    PumpUiEvents();
    EXPECT_FLOAT_EQ(fHigh, pFader->GetValue()) << "another channel";
    Play(inputs, {0xB2, 7, 0});
    PumpUiEvents();
    EXPECT_FLOAT_EQ(fLow, pFader->GetValue());

    UseControlMenu(pStrip, pFader, ID_CONTROL_CANCEL_REMOTE);
    EXPECT_EQ(0, pRemote->GetCount());
    // The fader rests at fLow here, so a binding still alive would move it to fHigh.
    Play(inputs, {0xB2, 7, 127});
    PumpUiEvents();
    EXPECT_FLOAT_EQ(fLow, pFader->GetValue());
}

TEST_F(ConsoleControlMenu, RemoteTypesMapToMessageTypesAndBack)
{
    using RT = CBaseConsoleControl::RemoteType;
    // Each of the nine values must have a remote type and come back as the same number, so no two
    // message types may share one.
    for (int nMsg = 0; nMsg <= 8; ++nMsg) {
        RT type = RT::kRemoteNone;
        ASSERT_TRUE(MsgTypeToRemoteType(static_cast<CBaseMidiConnection::eMsgType>(nMsg), type)) << nMsg;
        CBaseMidiConnection::eMsgType back = CBaseMidiConnection::kController;
        ASSERT_TRUE(RemoteTypeToMsgType(type, back));
        EXPECT_EQ(nMsg, static_cast<int>(back));
    }
}

// Inserting at 3 in a song of tracks 0 to 5 from track 3's strip menu, then from the main strip.
TEST_F(ConsoleControlMenu, TrackInsertionIsOneUndoableStep)
{
    MakeSong(6);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    // Records the hints sent during the insertion. The expected one packs (1 << 16) | 3 = 65539:
    // the distance 1 in the high word, the first moved track 3 in the low word.
    CHintRecordingView hints;
    m_pDoc->AddView(&hints);
    ASSERT_TRUE(pView->InsertTrackFromConsole(3, 0, TRUE));
    // The view is a local, so the document must let go of it before the test ends. Hints from the
    // undo below are not recorded either.
    m_pDoc->RemoveView(&hints);
    // Tracks 5, 4, 3 moved up, highest first (one shift hint from 3 by 1).
    EXPECT_NE(std::find(hints.hints.begin(), hints.hints.end(), std::make_pair(18, (1 << 16) | 3)),
              hints.hints.end());
    ASSERT_NE(nullptr, m_pSeq->GetTrack(3));
    EXPECT_EQ(0, m_pSeq->GetTrack(3)->GetProps().GetPort());
    // The song ended at track 5, so a track 6 exists only if the old last track moved up.
    ASSERT_NE(nullptr, m_pSeq->GetTrack(6));
    ASSERT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount());
    // Positions start at 0, so the old count is the index of the newest step.
    EXPECT_EQ(CString("Insert Track"), m_pDoc->GetUndoList().GetAt(nSteps)->GetName());

    // One undo must take back both the new track and the shift: 6 is gone and the song ends at 5
    // again.
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(6));
    ASSERT_NE(nullptr, m_pSeq->GetTrack(5));

    // From the main strip: after the last track strip, audio on the first bus.
    CBaseConsoleStrip* pMain = nullptr;
    for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
        if (pStrip->GetKind() == kMainBusStrip)
            pMain = pStrip;
    }
    ASSERT_NE(nullptr, pMain);
    // The command carries no strip, so the strip it works on is set beforehand.
    pView->SetContextStrip(pMain);
    pView->SendMessage(WM_COMMAND, ID_CONSOLE_INSERT_AUDIO);
    ASSERT_NE(nullptr, m_pSeq->GetTrack(6));
    EXPECT_EQ(-1, m_pSeq->GetTrack(6)->GetProps().GetPort());
    EXPECT_NE(nullptr, m_pSeq->GetTrack(5));

    // A shift that cannot be made (the last number taken) leaves nothing behind.
    const int nBefore = m_pDoc->GetUndoList().GetCount();
    AddTracks(m_pSeq, {{2046, 0}});
    // AddTracks works on the sequence itself, so the document's track dictionary is rebuilt before
    // the view is asked to insert.
    m_pDoc->RebuildTrackDict();
    // Making room would mean moving track 2046 to 2047. The call must return false and leave no
    // step on the undo list.
    EXPECT_FALSE(pView->InsertTrackFromConsole(2046, 0, TRUE));
    EXPECT_EQ(nBefore, m_pDoc->GetUndoList().GetCount());
}
