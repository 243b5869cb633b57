// The header pane above the track strips in the program's track view: its thirteen buttons and
// their tips, the layout with "More Options", the select-all button's place, the focus handed
// back to the frame, the select tool's picture, and the three meter option menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "editing/Selection.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/tests/MenuSteps.h"
#include "shell/EditCommandIds.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/TrackPropsHeaderView.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/resources.h"
#include "trackview/ui/tests/TrackViewProgramSuite.h"
#include "uikit/ui/ColorMenu.h"
#include "uikit/ui/MeterMenu.h"

namespace {

// A bus strips pane's meter group, without strips.
class CBusMetersPane final : public CTVBaseView
{
public:
    // The one override with an effect: it flips the on/off state kept by the base class, which the
    // toggle test reads back through GetMetersOn. The other overrides have empty bodies.
    void ToggleMeters() override { SetMetersOn(!GetMetersOn()); }
    void CreateStrips(CMemFile*) override {}
    void RecalcStripLayout(bool, int, bool) override {}
    void ApplySizeToSelected(int, int, CTVStripBase*) override {}
    void ScrollToRow(int) override {}
    void LoadPaneState(CFile*, int) override {}
    void SavePaneState(CFile*) override {}
    void UpdateMeterRefresh(bool) override {}
};

// Runs inspect on the pop-up menu that opens next, then closes it.
void InspectWhenShown(std::function<void(QMenu&)> inspect)
{
    // The zero timer fires only once an event loop runs again, so this has to be called before the
    // command that opens the menu. inspect is copied into the timer's lambda and outlives this
    // call, but the test locals it captures by reference must still exist when the timer fires.
    QTimer::singleShot(0, [inspect] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failed ASSERT returns from this lambda only, not from the test. For that reason the
        // callers also keep a flag that shows whether their inspection ran.
        ASSERT_NE(nullptr, pMenu);
        inspect(*pMenu);
        pMenu->close();
    });
}

// Looks up a menu entry by the command id stored in its action's data. Only the menu's own entries
// are searched, not those of submenus, and the result is null when no entry has the id. An action
// without data reads as 0, so 0 is no useful id to look for.
QAction* FindAction(QMenu& menu, UINT nId)
{
    for (QAction* pAction : menu.actions())
        if (pAction->data().toUInt() == nId)
            return pAction;
    return nullptr;
}

class TrackViewHeader : public CTrackViewProgramSuite
{
protected:
    void SetUp() override
    {
        CTrackViewProgramSuite::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be checked here
        // before m_pFrame is used. The header and strips pointers then stay null, which TearDown
        // allows for.
        if (HasFatalFailure())
            return;
        m_pHeader = m_pFrame->GetHeader();
        ASSERT_NE(nullptr, m_pHeader);
        m_pStrips = dynamic_cast<CTrackView*>(m_pFrame->GetPane(1, 0));
        ASSERT_NE(nullptr, m_pStrips);
        // An audio track (port -1) and a MIDI track.
        CSeq* pSeq = m_pDoc->GetSeq();
        // Clears the sequence so that the two tracks created below are its only ones. GetTrack
        // gives null for an unused slot, and such slots are skipped. The tests rely on audio being
        // track 0 and MIDI track 1.
        for (int n = 0; n < 2047; ++n)
            if (CTrack* pTrack = pSeq->GetTrack(n))
                CTrack::Delete(pTrack);
        CTrack::Create(pSeq, 0, 0)->GetProps().SetPort(-1);
        CTrack::Create(pSeq, 1, 0)->GetProps().SetPort(0);
        // The order matters to the tests: tracks first, then the dictionary, then the strips made
        // for them, and last the header's panes, so the header starts out with strips that match
        // the new tracks.
        m_pDoc->RebuildTrackDict();
        m_pStrips->InitStrips();
        m_pHeader->SetPanes(m_pStrips, m_pFrame->GetPane(1, 1), &m_bus);
        PumpUiEvents();
    }
    void TearDown() override
    {
        // The header holds a pointer to m_bus, a member of this fixture, so the pointer is
        // replaced by null before the fixture is destroyed. m_pHeader is itself null when SetUp
        // stopped early.
        if (m_pHeader)
            m_pHeader->SetPanes(m_pStrips, m_pFrame->GetPane(1, 1), nullptr);
    }
    // The header laid out at a width of cx pixels.
    void SizeHeader(int cx)
    {
        // The height of 30 is also used by the select-all test, which expects its button centred
        // in it. Change both together.
        m_pHeader->MoveWindow(CRect(0, 0, cx, 30));
        PumpUiEvents();
    }
    void Click(UINT nButton)
    {
        // Sends a mouse press and release to the button's Qt widget, so the click takes the
        // button's own path. Many tests send WM_COMMAND to the header instead, which also works
        // for a button that is hidden.
        QTest::mouseClick(m_pHeader->GetButton(nButton)->GetSafeWidget(), Qt::LeftButton);
        PumpUiEvents();
    }
    // The arrow of a meter group clicked and nChoice chosen from its menu.
    void Choose(UINT nArrow, UINT nChoice)
    {
        // The chooser is armed first, because the menu it waits for opens in answer to the command
        // sent on the next line.
        ChooseWhenShown(nChoice);
        m_pHeader->SendMessage(WM_COMMAND, nArrow, 0);
        PumpUiEvents();
    }
    // Whether pWnd is pAncestor or lies inside it.
    static bool Within(CWnd* pWnd, CWnd* pAncestor)
    {
        // The walk starts at pWnd itself, so a window counts as being within itself. A null pWnd
        // skips the loop and gives false.
        for (; pWnd; pWnd = pWnd->GetParent())
            if (pWnd == pAncestor)
                return true;
        return false;
    }
    bool FrameHasFocus() const
    {
        CWnd* pFocus = CWnd::GetFocus();
        // The header is a pane of the frame, so focus inside the header would pass the first test
        // too; the second one excludes it. With no focus window at all the result is false.
        return Within(pFocus, m_pFrame) && !Within(pFocus, m_pHeader);
    }

    CTrackPropsHeaderView* m_pHeader = nullptr;
    CTrackView* m_pStrips = nullptr;
    CBusMetersPane m_bus;
};

}  // namespace

TEST_F(TrackViewHeader, ThirteenButtonsCarryTheirTips)
{
    const struct
    {
        UINT nId;
        const char* pszTip;
    } kTips[] = {
        {ID_TV_ENVELOPE_TOOL, "Огибающие [E]"},
        {ID_TV_ENVELOPE_OPTIONS, "Параметры Огибающей"},
        {ID_TV_SCRUB_TOOL, "Инструмент Отделения [B]"},
        {ID_TV_SELECT_TOOL, "Выбрать [T]"},
        {ID_TV_SELECT_OPTIONS, "Select Options"},
        {ID_STRIP_RECORD_METER, "Показать Уровень Записи"},
        {ID_TV_RECORD_METER_OPTIONS, "Параметры Уровня Записи"},
        {ID_STRIP_PLAY_METER, "Показать Уровень Воспроизведения"},
        {ID_TV_PLAY_METER_OPTIONS, "Параметры Уровеня Воспроизведения"},
        {ID_TV_BUS_METERS, "Показать Уровень Главной Шины"},
        {ID_TV_BUS_METER_OPTIONS, "Параметры Уровня Основной Шины"},
        {ID_TV_TRACK_MANAGER, "Выберите треки, который необходимо скрыть/показать. [M]"},
        {ID_SELECT_ALL_OR_NONE, "Выбрать Все Треки [Ctrl+A]"},
    };
    EXPECT_EQ(m_pHeader, m_pFrame->GetPane(0, 0));
    // The table below proves that thirteen buttons have the right tips; the count proves that no
    // further tool is registered, which the table alone would not notice.
    EXPECT_EQ(13, m_pHeader->GetToolTips().GetToolCount());
    for (const auto& row : kTips) {
        CChkBit* pButton = m_pHeader->GetButton(row.nId);
        ASSERT_NE(nullptr, pButton) << row.nId;
        CString strTip;
        m_pHeader->GetToolTips().GetText(strTip, pButton);
        EXPECT_STREQ(row.pszTip, strTip) << row.nId;
    }
}

// Wide, every button shows and no "More Options"; narrower, the leftmost go first, and the
// menu lists exactly the hidden ones, leftmost first.
TEST_F(TrackViewHeader, ANarrowHeaderOffersItsHiddenButtonsUnderMoreOptions)
{
    // These are the twelve buttons that can be hidden; select-all is left out because it has a
    // fixed place. The order is part of the test, since the hidden ids are collected in this order
    // and compared with the menu entry by entry.
    const UINT kLeftToRight[] = {ID_TV_TRACK_MANAGER,     ID_STRIP_RECORD_METER,    ID_TV_RECORD_METER_OPTIONS,
                                 ID_STRIP_PLAY_METER,     ID_TV_PLAY_METER_OPTIONS, ID_TV_BUS_METERS,
                                 ID_TV_BUS_METER_OPTIONS, ID_TV_ENVELOPE_TOOL,      ID_TV_ENVELOPE_OPTIONS,
                                 ID_TV_SCRUB_TOOL,        ID_TV_SELECT_TOOL,        ID_TV_SELECT_OPTIONS};
    SizeHeader(400);
    EXPECT_FALSE(m_pHeader->GetLayout().GetOverflowButton().IsWindowVisible());
    for (UINT nId : kLeftToRight)
        EXPECT_TRUE(m_pHeader->GetButton(nId)->IsWindowVisible()) << nId;

    for (int cx : {200, 120, 60}) {
        SCOPED_TRACE(cx);
        SizeHeader(cx);
        EXPECT_TRUE(m_pHeader->GetLayout().GetOverflowButton().IsWindowVisible());
        std::vector<UINT> hidden;
        for (UINT nId : kLeftToRight) {
            CChkBit* pButton = m_pHeader->GetButton(nId);
            if (!pButton->IsWindowVisible()) {
                hidden.push_back(nId);
                continue;
            }
            CRect rc;
            pButton->GetWindowRect(&rc);
            // GetWindowRect gives screen coordinates, while kMinLeft is measured from the header's
            // own left edge, so the rectangle is converted before the comparison.
            m_pHeader->ScreenToClient(&rc);
            EXPECT_GE(rc.left, CTrackPropsHeaderView::kMinLeft) << nId;
        }
        // Has to be an ASSERT, because front() on an empty vector is undefined.
        ASSERT_FALSE(hidden.empty());
        EXPECT_EQ(ID_TV_TRACK_MANAGER, hidden.front()) << "the leftmost goes first";
        // The layout fills this menu directly and it is never shown, so no timer is needed to
        // choose from it or close it.
        CColorMenu menu(FALSE);
        ASSERT_TRUE(menu.CreatePopupMenu());
        m_pHeader->GetLayout().FillOverflowMenu(menu);
        std::vector<UINT> listed;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            listed.push_back(menu.GetMenuItemID(static_cast<int>(i)));
        // Comparing whole vectors checks ids, order and count at once: an additional entry, such
        // as a separator, would fail here as well.
        EXPECT_EQ(hidden, listed);
        CString strText;
        menu.GetMenuString(ID_TV_TRACK_MANAGER, strText, MF_BYCOMMAND);
        EXPECT_STREQ("Менеджер трека", strText);
    }

    // Choosing an entry is the hidden button's click.
    SizeHeader(120);
    // Makes sure that the toggle below can only have come through the overflow menu's entry for a
    // hidden button.
    ASSERT_FALSE(m_pHeader->GetButton(ID_STRIP_PLAY_METER)->IsWindowVisible());
    // The meters' starting state is not set by this test, so it is remembered and the check asks
    // only that it has changed.
    const int bMetersOn = m_pStrips->GetMetersOn();
    ChooseWhenShown(ID_STRIP_PLAY_METER);
    m_pHeader->SendMessage(WM_COMMAND, CTVHeaderLayoutMgr::kOverflowCommand, 0);
    PumpUiEvents();
    EXPECT_NE(bMetersOn, m_pStrips->GetMetersOn());
}

TEST_F(TrackViewHeader, SelectAllSitsAtTheLayoutsFixedOffset)
{
    SizeHeader(300);
    CRect rc;
    m_pHeader->GetButton(ID_SELECT_ALL_OR_NONE)->GetWindowRect(&rc);
    m_pHeader->ScreenToClient(&rc);
    const CSize size = m_pHeader->GetLayout().GetButtonSize();
    // The button is centred vertically with integer division: one 20 pixels high starts at (30 -
    // 20) / 2 = 5, one 21 high at 4.
    EXPECT_EQ(CRect(CPoint(m_pHeader->GetLayout().GetFixedOffset(), (30 - size.cy) / 2), size), rc);
}

// The header never keeps the focus: after a button, a key or a release the frame has it.
TEST_F(TrackViewHeader, TheFrameHasTheFocusAgainAfterClicksKeysAndCommands)
{
    SizeHeader(400);
    const std::function<void()> kActions[] = {
        [&] { Click(ID_STRIP_PLAY_METER); },
        [&] { Click(ID_STRIP_RECORD_METER); },
        [&] {
            // Focus is first put on the header on purpose. Otherwise the frame could still have it
            // from the previous action, and the check would pass without the header giving
            // anything back.
            m_pHeader->SetFocus();
            m_pHeader->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        },
        [&] {
            m_pHeader->SetFocus();
            m_pHeader->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        },
        [&] {
            m_pHeader->SetFocus();
            m_pHeader->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        },
        [&] {
            m_pHeader->SetFocus();
            m_pHeader->SendMessage(WM_COMMAND, ID_TV_BUS_METERS, 0);
        },
    };
    for (size_t i = 0; i < std::size(kActions); ++i) {
        SCOPED_TRACE(i);
        kActions[i]();
        // Lets a focus change that is still queued take effect before the check.
        PumpUiEvents();
        EXPECT_TRUE(FrameHasFocus());
    }
}

TEST_F(TrackViewHeader, TogglesFollowTheirGroupsAndTheSelectToolsPictureTheOption)
{
    CChkBit* pSelect = m_pHeader->GetButton(ID_TV_SELECT_TOOL);
    // Sets the document's option, has the header refresh its buttons through the idle update, and
    // returns the handle of the picture the button then shows. Without the update the button could
    // still show the earlier picture.
    const auto picture = [&](int nOn) {
        m_pDoc->SetSelectEnvelopesWithClips(nOn);
        m_pHeader->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        return pSelect->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0);
    };
    const LRESULT hWithEnvelopes = picture(1);
    const LRESULT hPlain = picture(0);
    EXPECT_NE(0, hPlain);
    EXPECT_NE(hPlain, hWithEnvelopes);
    // Going back to the option must give the very same handle, so the pictures have to be kept and
    // reused rather than loaded anew at each switch.
    EXPECT_EQ(hWithEnvelopes, picture(1));

    for (UINT nToggle : {ID_STRIP_PLAY_METER, ID_STRIP_RECORD_METER, ID_TV_BUS_METERS}) {
        SCOPED_TRACE(nToggle);
        // Reads the state from the pane that owns it rather than from the button, so the button's
        // check mark can be compared with it below.
        const auto on = [&] {
            return nToggle == ID_STRIP_PLAY_METER     ? m_pStrips->GetMetersOn() != 0
                   : nToggle == ID_STRIP_RECORD_METER ? m_pStrips->GetMeterSettings().bRecordOn != 0
                                                      : m_bus.GetMetersOn() != 0;
        };
        const bool bBefore = on();
        m_pHeader->SendMessage(WM_COMMAND, nToggle, 0);
        // The command changes the pane's state; the button's check mark is compared only after
        // this idle update.
        m_pHeader->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        EXPECT_NE(bBefore, on());
        EXPECT_EQ(on(), m_pHeader->GetButton(nToggle)->GetCheck() != 0);
    }
}

// Each choice changes only its value, in its own group, and reaches the strips.
TEST_F(TrackViewHeader, MeterMenuChoicesSetTheirGroupsValues)
{
    // The starting modes differ from the ones the styles below must give, so each write is
    // visible: playback goes from 7 to 6, record from 1 to 3.
    m_pStrips->SetPlaybackMeterMode(7);
    m_pStrips->SetRecordMeterMode(1);
    // A snapshot of all settings. Each step changes one field of it and then compares the whole
    // structure, so a choice that also touched another field or the other group would fail.
    CTrackStripsMeters expected = m_pStrips->GetMeterSettings();

    // The range ids are consecutive, so the 12 dB id plus 2 is the third range, 42 dB. The setting
    // holds it as a positive number.
    Choose(ID_TV_PLAY_METER_OPTIONS, ID_METER_OPTION_RANGE_12 + 2);   // "-42 dB"
    expected.nPlayRange = 42;
    EXPECT_EQ(expected, m_pStrips->GetMeterSettings()) << "-42 dB";
    Choose(ID_TV_RECORD_METER_OPTIONS, ID_METER_OPTION_RANGE_90);
    expected.nRecordRange = 90;
    EXPECT_EQ(expected, m_pStrips->GetMeterSettings()) << "-90 dB";
    Choose(ID_TV_RECORD_METER_OPTIONS, ID_METER_PEAK_HOLD);
    // Peak hold is a toggle on the bit with value 2, so the expected value is flipped rather than
    // set: 0 becomes 2 and 2 becomes 0, whatever the option was before.
    expected.nRecordOptions ^= 2;
    EXPECT_EQ(expected, m_pStrips->GetMeterSettings()) << "peak hold";

    // The program never offers the RMS styles, so the menus leave them out; chosen, they
    // would decode as these.
    const struct
    {
        int nGroup;
        UINT nCommand;
        // The pointer to member lets one loop check the playback mode for one row and the record
        // mode for the other.
        int CTrackStripsMeters::*pMode;
        int nMode;
    } kStyles[] = {
        {CTrackPropsHeaderView::kPlaybackGroup, ID_METER_RMS, &CTrackStripsMeters::nPlayMode, 6},
        {CTrackPropsHeaderView::kRecordGroup, ID_METER_PEAK_AND_RMS, &CTrackStripsMeters::nRecordMode, 3},
    };
    for (const auto& style : kStyles) {
        // Takes the steps of a menu choice without a menu: read the group's values, let the
        // command change this copy, then store it back for the same group. The ASSERT makes sure
        // the command was recognised before anything is stored.
        CMeterMenuValues values = m_pHeader->GetMeterValues(style.nGroup);
        ASSERT_TRUE(ApplyMeterMenuCommand(style.nCommand, values));
        m_pHeader->StoreMeterValues(style.nGroup, style.nCommand, values);
        expected.*style.pMode = style.nMode;
        EXPECT_EQ(expected, m_pStrips->GetMeterSettings()) << style.nCommand;
    }

    auto* pAudio = dynamic_cast<CTVTrackStrip*>(m_pStrips->FindStrip(0));
    auto* pMidi = dynamic_cast<CTVTrackStrip*>(m_pStrips->FindStrip(1));
    ASSERT_NE(nullptr, pAudio);
    ASSERT_NE(nullptr, pMidi);
    EXPECT_EQ(90, pAudio->GetRecordMeterRange());
    EXPECT_EQ(3, pAudio->GetRecordMeterMode());
    EXPECT_EQ(expected.nRecordOptions, pAudio->GetRecordMeterStyle());
    // The MIDI strip must show 60 and 5, not the 90 and 3 that the audio strip has just received,
    // so a record setting sent to both strips would show here.
    EXPECT_EQ(60, pMidi->GetRecordMeterRange()) << "record settings go to audio strips only";
    EXPECT_EQ(5, pMidi->GetRecordMeterMode());
    EXPECT_EQ(42, m_pStrips->GetMeterRange()) << "the playback range reached the strips";
    EXPECT_EQ(6, m_pStrips->GetMeterMode());

    Choose(ID_TV_BUS_METER_OPTIONS, ID_METER_TAP_PRE_FADER_POST_FX);
    EXPECT_EQ(5, m_bus.GetMeterLocation());
    Choose(ID_TV_BUS_METER_OPTIONS, ID_METER_OPTION_RANGE_12);
    EXPECT_EQ(12, m_bus.GetMeterRange());
    EXPECT_EQ(expected, m_pStrips->GetMeterSettings()) << "the bus group leaves the track strips";
}

TEST_F(TrackViewHeader, MeterMenusAreMarkedFromTheirGroup)
{
    // With options 1 the peak hold bit, value 2, is clear. The latch entry is therefore expected
    // disabled yet still checked, because its mark comes from the mode and its availability from
    // peak hold.
    m_pStrips->SetPlaybackMeterOptions(1);   // peak hold off
    m_pStrips->SetPlaybackMeterMode(1);      // peaks latched
    m_pStrips->SetPlaybackMeterTap(2);
    bool bInspected = false;
    InspectWhenShown([&](QMenu& menu) {
        bInspected = true;
        EXPECT_TRUE(m_pHeader->GetButton(ID_TV_PLAY_METER_OPTIONS)->GetCheck()) << "pushed while open";
        QAction* pLatch = FindAction(menu, ID_METER_PEAK_LATCH);
        ASSERT_NE(nullptr, pLatch);
        EXPECT_FALSE(pLatch->isEnabled());
        EXPECT_TRUE(pLatch->isChecked());
        EXPECT_TRUE(FindAction(menu, ID_METER_TAP_POST_MIXER)->isChecked());
        EXPECT_TRUE(FindAction(menu, ID_METER_SHOW_MARKS)->isChecked());
    });
    m_pHeader->SendMessage(WM_COMMAND, ID_TV_PLAY_METER_OPTIONS, 0);
    PumpUiEvents();
    // Without this flag the test could pass with no menu inspected, since the expectations above
    // live in the lambda.
    EXPECT_TRUE(bInspected);
    EXPECT_FALSE(m_pHeader->GetButton(ID_TV_PLAY_METER_OPTIONS)->GetCheck());

    bInspected = false;
    InspectWhenShown([&](QMenu& menu) {
        bInspected = true;
        EXPECT_EQ(nullptr, FindAction(menu, ID_METER_RMS)) << "pruned: the program never offers it";
        for (UINT nTap : {ID_METER_TAP_PRE_MIXER, ID_METER_TAP_POST_MIXER, ID_METER_TAP_MAINS_PRE,
                          ID_METER_TAP_MAINS_POST, ID_METER_TAP_PRE_FADER_POST_FX}) {
            QAction* pTap = FindAction(menu, nTap);
            // A tap entry may be absent or present without a mark; both pass. The playback tap was
            // set to 2 above, so a post-mixer entry marked from the wrong group would be caught.
            EXPECT_TRUE(!pTap || !pTap->isChecked()) << nTap;
        }
    });
    m_pHeader->SendMessage(WM_COMMAND, ID_TV_RECORD_METER_OPTIONS, 0);
    PumpUiEvents();
    EXPECT_TRUE(bInspected);
}

TEST_F(TrackViewHeader, AMeterMenuOpensAtItsToggleOrAtMoreOptions)
{
    SizeHeader(400);
    CRect rc;
    m_pHeader->GetButton(ID_STRIP_PLAY_METER)->GetWindowRect(&rc);
    // The menu opens at the toggle's bottom right corner in screen coordinates, not at the arrow
    // that was clicked. Once the toggle is hidden, the "More Options" anchor takes its place.
    EXPECT_EQ(CPoint(rc.right, rc.bottom), m_pHeader->GetMeterMenuPoint(CTrackPropsHeaderView::kPlaybackGroup));
    SizeHeader(120);
    ASSERT_FALSE(m_pHeader->GetButton(ID_STRIP_PLAY_METER)->IsWindowVisible());
    EXPECT_EQ(m_pHeader->GetLayout().GetOverflowAnchor(),
              m_pHeader->GetMeterMenuPoint(CTrackPropsHeaderView::kPlaybackGroup));
}

// The selection options arrow offers the document's option, and the select tool's picture follows.
TEST_F(TrackViewHeader, TheSelectOptionsMenuTogglesSelectingEnvelopesWithClips)
{
    // Starting from 1 makes the result of the toggle known, 0. The idle update then brings the
    // picture in line with the option, so that hBefore really is the picture for 1.
    m_pDoc->SetSelectEnvelopesWithClips(1);
    m_pHeader->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    CChkBit* pSelect = m_pHeader->GetButton(ID_TV_SELECT_TOOL);
    const LRESULT hBefore = pSelect->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0);
    ChooseWhenShown(ID_SELECT_ENVELOPES_WITH_CLIPS);
    m_pHeader->SendMessage(WM_COMMAND, ID_TV_SELECT_OPTIONS, 0);
    PumpUiEvents();
    EXPECT_EQ(0, m_pDoc->GetSelectEnvelopesWithClips());
    m_pHeader->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_NE(hBefore, pSelect->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0));
}

// The select-all button is the document's toggle of every track or none.
TEST_F(TrackViewHeader, SelectAllSelectsEveryTrackThenNone)
{
    CSelection* pSelection = m_pDoc->GetCommandSelection();
    // With nothing selected, the first click has to select all and the second has to clear. SetUp
    // left just two tracks, so checking 0 and 1 covers every track.
    pSelection->Clear();
    Click(ID_SELECT_ALL_OR_NONE);
    EXPECT_TRUE(pSelection->IsTrackSelected(0, FALSE) && pSelection->IsTrackSelected(1, FALSE));
    Click(ID_SELECT_ALL_OR_NONE);
    EXPECT_FALSE(pSelection->IsTrackSelected(0, FALSE) || pSelection->IsTrackSelected(1, FALSE));
}

// The track manager's button opens the frame's track manager; the envelope menu's last item
// switches the document's linear-envelope option.
TEST_F(TrackViewHeader, TheTrackManagerButtonAndTheLinearEnvelopeItemReachTheFrame)
{
    bool bShown = false;
    // The steps are handed over before the command is sent, so that they can find the window while
    // it is open and cancel it. If it is not found, bShown stays false and the test fails at the
    // check below.
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Менеджер трека");
        bShown = pDlg != nullptr;
        if (pDlg)
            pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    // What the button sends (a narrow header hides it first).
    m_pHeader->SendMessage(WM_COMMAND, ID_TV_TRACK_MANAGER, 0);
    EXPECT_TRUE(bShown);

    // Set to 1 first so that choosing the item has a known result, 0.
    m_pDoc->SetLinearEnvelopes(1);
    ChooseWhenShown(ID_TV_LINEAR_ENVELOPES);
    m_pHeader->SendMessage(WM_COMMAND, ID_TV_ENVELOPE_OPTIONS, 0);
    PumpUiEvents();
    EXPECT_EQ(0, m_pDoc->GetLinearEnvelopes());
    m_pDoc->SetLinearEnvelopes(1);
}
