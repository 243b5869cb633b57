/*
 * Exercises menus from editing their items to choosing from an open popup, by way of templates,
 * update handlers, accelerators, item pictures and multi-column layouts. Tracking a real popup
 * blocks until it closes, so the interactive tests first queue a zero-delay timer; its callback
 * runs inside the menu's own event loop, finds the open QMenu and drives it with simulated input.
 * The id that the tracking call returns, or the command that arrives once events are pumped, then
 * shows what was chosen. Owner windows keep a record of messages and commands for the tests to
 * compare, while menu structure is compared as one line of text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ColumnMenu.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/PopupMenuScript.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class Menu : public UiTest
{
protected:
    // Googletest builds a new fixture for each test, so the application object exists before the
    // test body starts and goes away after it.
    CTestApp m_app;
};

constexpr UINT kIdNew = 100;
constexpr UINT kIdOpen = 101;
constexpr UINT kIdSave = 102;
constexpr UINT kIdExit = 103;
constexpr UINT kIdHelp = 104;
// Names both the menu template and the accelerator table in the tests below; the next number up,
// 901, serves as an id that was not registered.
constexpr UINT kMenuResource = 900;

// The items of a menu as text, popups in brackets: "New(100) - [File: ...]".
std::string Describe(CMenu* pMenu)
{
    // Walks by position because separators carry no command id to look them up by, and calls
    // itself for each submenu, so nesting of any depth ends up as nested brackets.
    std::string text;
    for (UINT i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        if (i)
            text += " ";
        CString strItem;
        pMenu->GetMenuString(i, strItem, MF_BYPOSITION);
        const UINT nState = pMenu->GetMenuState(i, MF_BYPOSITION);
        if (nState & MF_SEPARATOR) {
            text += "-";
        } else if (CMenu* pSub = pMenu->GetSubMenu(static_cast<int>(i))) {
            text += "[" + std::string(strItem) + ": " + Describe(pSub) + "]";
        } else {
            // State letters follow the id in a fixed order, grayed before checked, so an item that
            // is both reads "Open(101)gc". Popups get no letters, so a grayed submenu looks the
            // same as an enabled one here.
            text += std::string(strItem) + "(" + std::to_string(pMenu->GetMenuItemID(static_cast<int>(i))) + ")";
            if (nState & MF_GRAYED)
                text += "g";
            if (nState & MF_CHECKED)
                text += "c";
        }
    }
    return text;
}

TEST_F(Menu, ItemsAreAddedChangedAndTakenOutByPositionOrByCommand)
{
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu file;
    ASSERT_TRUE(file.CreatePopupMenu());
    file.AppendMenu(MF_STRING, kIdNew, "&New");
    file.AppendMenu(MF_SEPARATOR);
    file.AppendMenu(MF_STRING, kIdExit, "E&xit");
    // Detaching takes the handle away from the local wrapper, so that the bar can hold the popup
    // without the wrapper destroying it as well when it goes out of scope.
    const HMENU hFile = file.Detach();
    ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File"));
    bar.AppendMenu(MF_STRING, kIdHelp, "&Help");
    EXPECT_EQ("[&File: &New(100) - E&xit(103)] &Help(104)", Describe(&bar));

    // By command, the popups are searched too.
    EXPECT_TRUE(bar.InsertMenu(kIdExit, MF_BYCOMMAND | MF_STRING, kIdOpen, "&Open"));
    // Position 99 lies past the end, and the item is then appended instead of refused: Save comes
    // out last in the text below.
    EXPECT_TRUE(bar.InsertMenu(99, MF_BYPOSITION | MF_STRING, kIdSave, "&Save"));
    // The return value is the state before the call, so the first graying reports enabled and the
    // second, which changes nothing, reports grayed.
    EXPECT_EQ(MF_ENABLED, bar.EnableMenuItem(kIdOpen, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_EQ(MF_GRAYED, bar.EnableMenuItem(kIdOpen, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_EQ(MF_UNCHECKED, bar.CheckMenuItem(kIdHelp, MF_BYCOMMAND | MF_CHECKED));
    EXPECT_TRUE(bar.ModifyMenu(kIdNew, MF_BYCOMMAND | MF_STRING, kIdNew, "&New\tCtrl+N"));
    EXPECT_EQ("[&File: &New\tCtrl+N(100) - &Open(101)g E&xit(103)] &Help(104)c &Save(102)", Describe(&bar));
    // An unknown command is told by -1, which cannot be confused with an earlier state; MF_ENABLED
    // is 0, so zero could not mark the failure.
    EXPECT_EQ(static_cast<UINT>(-1), bar.EnableMenuItem(555, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_FALSE(bar.InsertMenu(555, MF_BYCOMMAND | MF_STRING, 1, "x"));

    EXPECT_TRUE(bar.RemoveMenu(kIdSave, MF_BYCOMMAND));
    // With Save gone the bar holds File at 0 and Help at 1, so this takes out Help, and the
    // removal by command after it finds nothing.
    EXPECT_TRUE(bar.RemoveMenu(1, MF_BYPOSITION));
    EXPECT_FALSE(bar.RemoveMenu(kIdHelp, MF_BYCOMMAND));
    // Removing keeps a popup alive; deleting ends it.
    CMenu* pFile = bar.GetSubMenu(0);
    ASSERT_NE(nullptr, pFile);
    EXPECT_TRUE(bar.RemoveMenu(0, MF_BYPOSITION));
    // The popup outlives its removal from the bar, so the same handle can be appended again. It
    // lands at position 0 because the bar was empty, and the delete that follows destroys it with
    // its item.
    EXPECT_TRUE(IsMenu(hFile));
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
    EXPECT_TRUE(bar.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(hFile));
    EXPECT_EQ(0u, bar.GetMenuItemCount());
}

TEST_F(Menu, LoadMenuBuildsTheRegisteredTemplateAndDestroyingEndsItsPopups)
{
    // The two flags after the id are grayed and then checked, as the expected text shows: the
    // third entry of the popup ends in "g", the last entry of the bar in "c".
    GetResources().RegisterMenu("test", kMenuResource, {
        MenuPopup("&Файл", {MenuItem("&Новый", kIdNew), MenuSeparator(), MenuItem("В&ыход", kIdExit, true)}),
        MenuItem("&Справка", kIdHelp, false, true),
    });
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuResource));
    EXPECT_EQ("[&Файл: &Новый(100) - В&ыход(103)g] &Справка(104)c", Describe(&menu));
    // The raw handle is kept because the wrapper should not be asked for it once the menu has been
    // destroyed; the handle value can still be given to IsMenu.
    const HMENU hPopup = menu.GetSubMenu(0)->GetSafeHmenu();
    EXPECT_FALSE(CMenu().LoadMenu(kMenuResource + 1));
    menu.DestroyMenu();
    EXPECT_FALSE(IsMenu(hPopup));
}

TEST_F(Menu, UpdateHandlersCheckRenameAndDisableMenuItems)
{
    // The three items differ on purpose: New and Open have a command and an update handler, while
    // Save has an update handler but no command behind it.
    class CTarget : public CCmdTarget
    {
    public:
        CTarget()
        {
            AddCommand(kIdNew, [] {});
            AddCommand(kIdOpen, [] {});
            AddUpdateCommandUI(kIdNew, [](CCmdUI* pCmdUI) { pCmdUI->SetRadio(TRUE); });
            AddUpdateCommandUI(kIdOpen, [](CCmdUI* pCmdUI) {
                pCmdUI->SetCheck(1);
                pCmdUI->SetText("&Open 2");
            });
            // This handler changes only the text and says nothing on enabling, so the missing
            // command decides and Save ends up grayed.
            AddUpdateCommandUI(kIdSave, [](CCmdUI* pCmdUI) { pCmdUI->SetText("&Save all"); });
        }
    };
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu file;
    ASSERT_TRUE(file.CreatePopupMenu());
    file.AppendMenu(MF_STRING | MF_CHECKED, kIdNew, "&New");
    file.AppendMenu(MF_STRING, kIdOpen, "&Open");
    file.AppendMenu(MF_SEPARATOR);
    file.AppendMenu(MF_STRING, kIdSave, "&Save");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    bar.AppendMenu(MF_STRING | MF_GRAYED, kIdHelp, "&Help");

    CTarget target;
    // TRUE asks for items without a command handler to be disabled. The popup's items are reached
    // through the bar, so a single call updates both levels.
    CCmdUI::UpdateMenu(&bar, &target, TRUE);
    EXPECT_EQ("[&File: &New(100)c &Open 2(101)c - &Save all(102)g] &Help(104)g", Describe(&bar));
    // The text form shows a radio mark as a plain "c", so the bullet style has to be checked on
    // its own through the state flags.
    EXPECT_EQ(MFT_RADIOCHECK, bar.GetMenuState(kIdNew, MF_BYCOMMAND) & MFT_RADIOCHECK);
}

// Chooses the item with the given id in the popup menu that opens next, with the keyboard as
// a user would.
void ChooseWhenShown(UINT nId)
{
    // Must be called before the tracking call, which does not return while the menu is open; the
    // timer then fires in the menu's event loop.
    QTimer::singleShot(0, [nId] {
        QMenu* pMenu = nullptr;
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (auto* pCandidate = qobject_cast<QMenu*>(pWidget); pCandidate && pCandidate->isVisible())
                pMenu = pCandidate;
        }
        // A fatal assertion here leaves only the callback, not the test that queued it.
        ASSERT_NE(nullptr, pMenu);
        for (QAction* pAction : pMenu->actions()) {
            // Each action carries its command id as data, which is how a Qt item is matched to the
            // menu item it was made from.
            if (pAction->data().toUInt() == nId) {
                pMenu->setActiveAction(pAction);
                QTest::keyClick(pMenu, Qt::Key_Return);
                break;
            }
        }
        // Closes the menu even when Return chose nothing, as on a grayed item; otherwise the
        // blocked tracking call would not come back.
        pMenu->close();
    });
}

class CMenuOwnerWnd : public CRecordingWnd
{
public:
    CMenuOwnerWnd()
    {
        // Open leaves a trace when its command arrives, while Save is kept disabled by its update
        // handler, so tests have one item that works and one that does not.
        AddCommand(kIdOpen, [this] { m_calls.push_back("open"); });
        AddUpdateCommandUI(kIdSave, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
    }
    std::vector<std::string> m_calls;

protected:
    // For WM_INITMENUPOPUP the wParam holds the handle of the popup about to show. The message
    // still goes on to the base class, so it is recorded like the others.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The items' update handlers run before the popup shows.
        if (message == WM_INITMENUPOPUP)
            CCmdUI::UpdateMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), this, TRUE);
        return CRecordingWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(Menu, TrackPopupMenuReturnsTheChosenIdOrPostsItsCommand)
{
    CMenuOwnerWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, kIdOpen, "&Open");
    popup.AppendMenu(MF_STRING, kIdSave, "&Save");

    ChooseWhenShown(kIdOpen);
    // With TPM_RETURNCMD the id itself is the result and no command is posted; events are pumped
    // before m_calls is checked so that a stray command would have had time to arrive.
    EXPECT_EQ(static_cast<BOOL>(kIdOpen), popup.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 50, 50, &wnd));
    EXPECT_EQ(MF_GRAYED, popup.GetMenuState(kIdSave, MF_BYCOMMAND) & MF_GRAYED);
    PumpUiEvents();
    EXPECT_TRUE(wnd.m_calls.empty());

    ChooseWhenShown(kIdSave);   // grayed: nothing is chosen
    EXPECT_EQ(0, popup.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd));

    ChooseWhenShown(kIdOpen);
    // Without TPM_RETURNCMD the result only tells success, and the choice arrives as a posted
    // command, so "open" appears only after events are pumped.
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTALIGN, 50, 50, &wnd));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::string>{"open"}), wnd.m_calls);
}

TEST_F(Menu, AScriptedPopupShowsNothingAndRecordsItsItemsAsTheirUpdateHandlersLeftThem)
{
    CMenuOwnerWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, kIdOpen, "&Open");
    popup.AppendMenu(MF_SEPARATOR);
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, kIdSave, "&Save");
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&More");
    CMenu greyed;
    ASSERT_TRUE(greyed.CreatePopupMenu());
    greyed.AppendMenu(MF_STRING, kIdExit, "E&xit");
    popup.AppendMenu(MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(greyed.Detach()), "&Never");

    // While this object is alive, tracking calls are recorded and return 0 at once instead of
    // opening a menu, so no timer step is queued here.
    CPopupMenuScript script;
    EXPECT_FALSE(popup.TrackPopupMenu(TPM_RIGHTBUTTON, 50, 50, &wnd));
    EXPECT_EQ(0, popup.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, &wnd));
    EXPECT_EQ(nullptr, QApplication::activePopupWidget());
    PumpUiEvents();
    EXPECT_TRUE(wnd.m_calls.empty());

    const std::vector<CTrackedPopupMenu> menus = script.TakeMenus();
    // One record per tracking call, in call order, each with the owner and the flags it was given.
    ASSERT_EQ(2u, menus.size());
    EXPECT_EQ(wnd.m_hWnd, menus[0].hOwner);
    EXPECT_EQ(static_cast<UINT>(TPM_RIGHTBUTTON), menus[0].nTrackFlags);
    // Of the four top-level entries, only Open is listed itself: the separator is left out, More
    // is replaced by its one item Save, and Never adds nothing.
    ASSERT_EQ(2u, menus[0].items.size());   // the greyed submenu never opens
    EXPECT_EQ(kIdOpen, menus[0].items[0].nId);
    EXPECT_EQ(0u, menus[0].items[0].nFlags & MF_GRAYED);
    EXPECT_EQ(kIdSave, menus[0].items[1].nId);
    EXPECT_EQ(MF_GRAYED, menus[0].items[1].nFlags & MF_GRAYED);   // the submenu's update handler ran
    EXPECT_EQ(static_cast<UINT>(TPM_RETURNCMD | TPM_NONOTIFY), menus[1].nTrackFlags);
    // Taking the records also empties the script, so a second take finds none.
    EXPECT_TRUE(script.TakeMenus().empty());
}

// Chooses from its tracked popup once it hears that the menu's queue ran dry.
class CIdleMenuOwnerWnd : public CMenuOwnerWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The idle message can come more than once while the menu is open. The flag is set before
        // the step is queued so that only one step runs; a later one might find no visible menu
        // and fail.
        if (message == WM_ENTERIDLE && !m_bChosen) {
            m_bChosen = true;
            ChooseWhenShown(kIdOpen);
        }
        return CMenuOwnerWnd::WindowProc(message, wParam, lParam);
    }

private:
    bool m_bChosen = false;
};

TEST_F(Menu, ATrackedPopupIsAMenuLoopWhoseOwnerHearsWhenItsQueueRunsDry)
{
    CIdleMenuOwnerWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, kIdOpen, "&Open");
    PumpUiEvents();
    // Messages from creating the window are handled and dropped first, so the log starts with the
    // tracking call.
    wnd.m_log.clear();

    EXPECT_EQ(static_cast<BOOL>(kIdOpen), popup.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd));
    std::vector<CRecordedMsg> loop;
    for (const CRecordedMsg& msg : wnd.m_log)
        if (msg.message == WM_ENTERMENULOOP || msg.message == WM_EXITMENULOOP || msg.message == WM_ENTERIDLE)
            loop.push_back(msg);
    // At least three are needed for enter, idle and exit; more idle messages may lie between the
    // second and the last, which is why the exit is looked up from the back.
    ASSERT_GE(loop.size(), 3u);
    EXPECT_EQ((CRecordedMsg{WM_ENTERMENULOOP, TRUE, 0}), loop.front());
    EXPECT_EQ((CRecordedMsg{WM_ENTERIDLE, MSGF_MENU, 0}), loop[1]);
    EXPECT_EQ((CRecordedMsg{WM_EXITMENULOOP, TRUE, 0}), loop.back());
}

// Translates its keys with an accelerator table, as a frame does.
class CAccelWnd : public CMenuOwnerWnd
{
public:
    HACCEL m_hAccel = nullptr;
    // A nonzero result means the message was used up and is not dispatched further, which is why a
    // translated key brings no character message.
    BOOL PreTranslateMessage(MSG* pMsg) override { return TranslateAccelerator(m_hWnd, m_hAccel, pMsg); }
};

TEST_F(Menu, AnAcceleratorTurnsItsKeyIntoItsCommand)
{
    // The first entry matches a virtual key and needs exactly Ctrl, the second matches the typed
    // character '+', and the third is F2, since VK_F1 + 1 is VK_F2.
    const ACCEL kAccels[] = {{FVIRTKEY | FCONTROL, 'O', kIdOpen}, {0, '+', kIdOpen}, {FVIRTKEY, VK_F1 + 1, kIdSave}};
    GetResources().RegisterAccelerators("test", kMenuResource, kAccels);
    CAccelWnd wnd;
    wnd.m_hAccel = LoadAccelerators(kMenuResource);
    ASSERT_NE(nullptr, wnd.m_hAccel);
    ASSERT_TRUE(wnd.CreateTopLevel());
    wnd.SetFocus();
    PumpUiEvents();

    struct CCase { const char* szName; Qt::Key key; Qt::KeyboardModifiers modifiers; const char* pszText; size_t nCalls; };
    // The counts are running totals, as m_calls is not cleared between cases. Ctrl+O makes 1;
    // plain O and Ctrl+Shift+O leave it at 1; '+' makes 2 although Shift is held, because a
    // character entry matches what was typed; F2 leaves it at 2.
    const CCase kCases[] = {
        {"ctrl+O", Qt::Key_O, Qt::ControlModifier, "\x0f", 1},
        {"O alone", Qt::Key_O, Qt::NoModifier, "o", 1},
        {"ctrl+shift+O", Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, "\x0f", 1},
        {"a character", Qt::Key_Plus, Qt::ShiftModifier, "+", 2},
        {"a disabled command", Qt::Key_F2, Qt::NoModifier, "", 2},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        wnd.m_log.clear();
        QTest::keyClick(wnd.GetSafeWidget(), c.key, c.modifiers);
        PumpUiEvents();
        EXPECT_EQ(c.nCalls, wnd.m_calls.size());
    }
    // A translated key makes no character.
    QTest::keyClick(wnd.GetSafeWidget(), Qt::Key_O, Qt::ControlModifier);
    PumpUiEvents();
    // The log was last cleared before the F2 case, so it covers that key as well as the Ctrl+O
    // just pressed.
    for (const CRecordedMsg& msg : wnd.m_log)
        EXPECT_NE(WM_CHAR, msg.message);
}

} // namespace

// A picture given to an item shows as its icon, drawn in place of the check mark while checked.
TEST_F(Menu, ItemBitmapsShowAsTheItemsIcons)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, kIdNew, "New");
    menu.AppendMenu(MF_STRING | MF_CHECKED, kIdOpen, "Open");
    menu.AppendMenu(MF_STRING, kIdSave, "Save");
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(16, 15, 1, 1, nullptr));
    // The revision is read before the pictures are set, so that the later comparison shows that
    // setting them counts as a change to the menu data.
    const unsigned nRevision = MenuRevision();
    EXPECT_TRUE(menu.SetMenuItemBitmaps(kIdNew, MF_BYCOMMAND, &picture, &picture));
    // The first bitmap is for the unchecked state and the second for the checked one. Open is
    // checked, so giving it only the second is enough for an icon to show.
    EXPECT_TRUE(menu.SetMenuItemBitmaps(1, MF_BYPOSITION, nullptr, &picture));
    EXPECT_FALSE(menu.SetMenuItemBitmaps(kIdHelp, MF_BYCOMMAND, &picture, nullptr));
    EXPECT_NE(nRevision, MenuRevision());
    QMenu shown;
    // Fills a QMenu straight from the handle, with no owner and no tracking, so icons can be
    // checked without opening anything.
    FillQMenu(&shown, menu.GetSafeHmenu(), nullptr, false);
    const QList<QAction*> actions = shown.actions();
    ASSERT_EQ(3, actions.size());
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_FALSE(actions[1]->icon().isNull());
    EXPECT_TRUE(actions[1]->isChecked()) << "the picture stands for the mark, the item stays checked";
    EXPECT_TRUE(actions[2]->icon().isNull());
}

namespace {

constexpr UINT kFirstPatch = 200;

// Ten patches in three columns: 0-3, then 4-7 after a dividing line, then 8-9 without one.
void FillColumnMenu(CMenu& menu)
{
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (UINT i = 0; i < 10; ++i) {
        // The flag sits on the item that begins the new column, not on the one before it: 4 starts
        // the second column with a line, 8 the third without.
        const UINT nBreak = i == 4 ? MF_MENUBARBREAK : i == 8 ? MF_MENUBREAK : 0;
        menu.AppendMenu(MF_STRING | nBreak, kFirstPatch + i, ("Patch " + std::to_string(i)).c_str());
    }
}

// Runs fnStep on the column menu once it shows (it closes the menu when the step chose nothing).
void OnColumnMenu(std::function<void(CColumnMenu&)> fnStep)
{
    // Like the other timer steps, this has to be queued before the popup is tracked. The callback
    // keeps its own copy of the step, since this function has returned by the time it runs.
    QTimer::singleShot(0, [fnStep] {
        auto* pMenu = dynamic_cast<CColumnMenu*>(QApplication::activePopupWidget());
        if (!pMenu) {
            ADD_FAILURE() << "no column menu shows";
            // Some other popup may be open instead; closing it lets the blocked tracking call
            // return, so the test fails rather than hangs.
            if (QWidget* pPopup = QApplication::activePopupWidget())
                pPopup->close();
            return;
        }
        fnStep(*pMenu);
        if (pMenu->isVisible())
            pMenu->close();
    });
}

} // namespace

TEST_F(Menu, AnItemFlaggedAsABreakStartsANewColumnAtTheTop)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    CMenu popup;
    FillColumnMenu(popup);
    std::vector<QRect> cells;
    QSize shown;
    // Capturing locals by reference works because they outlive the tracking call, during which the
    // step runs. Geometry is copied out here, as it is wanted after the menu has closed.
    OnColumnMenu([&](CColumnMenu& menu) {
        for (QAction* pAction : menu.actions())
            cells.push_back(menu.ItemGeometry(pAction));
        shown = menu.size();
    });
    EXPECT_EQ(0, popup.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd));
    ASSERT_EQ(10u, cells.size());
    for (const int nColumnStart : {4, 8}) {
        SCOPED_TRACE(nColumnStart);
        EXPECT_EQ(cells[0].top(), cells[nColumnStart].top());
        EXPECT_GT(cells[nColumnStart].left(), cells[nColumnStart - 1].right());
        EXPECT_EQ(cells[nColumnStart].left(), cells[nColumnStart + 1].left());
        // QRect::bottom is top + height - 1, so rows that touch differ by one: a row of 20 pixels
        // from 0 has its bottom at 19 and the next row starts at 20.
        EXPECT_EQ(cells[nColumnStart].bottom() + 1, cells[nColumnStart + 1].top());
    }
    EXPECT_EQ(cells[0].left(), cells[3].left());
    // The dividing line takes room before the second column only.
    EXPECT_GT(cells[4].left() - cells[3].right(), cells[8].left() - cells[7].right());
    EXPECT_GE(shown.width(), cells[9].right());
    EXPECT_GE(shown.height(), cells[3].bottom());
    // The menu is only as tall as its longest column, items 0 to 3, with less than one extra row
    // to spare; ten items in a single column would go well past that.
    EXPECT_LT(shown.height(), cells[3].bottom() + cells[3].height());

    // A menu without breaks stays one column.
    CMenu plain;
    ASSERT_TRUE(plain.CreatePopupMenu());
    plain.AppendMenu(MF_STRING, kIdOpen, "Open");
    EXPECT_FALSE(CColumnMenu::WantsColumns(plain.GetSafeHmenu()));
    EXPECT_TRUE(CColumnMenu::WantsColumns(popup.GetSafeHmenu()));
}

TEST_F(Menu, KeysAndClicksChooseAcrossTheColumns)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    CMenu popup;
    FillColumnMenu(popup);
    popup.EnableMenuItem(kFirstPatch + 8, MF_BYCOMMAND | MF_GRAYED);

    // Down to the first item, right to the top of the second column, down one, right to the
    // item beside it in the third column (the one there is disabled: its neighbour).
    OnColumnMenu([](CColumnMenu& menu) {
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(&menu, key);
        // Down highlights item 0, Right goes to item 4 at the top of the second column, and Down
        // to item 5, hence 205.
        EXPECT_EQ(kFirstPatch + 5, menu.activeAction()->data().toUInt());
        QTest::keyClick(&menu, Qt::Key_Right);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    // Item 5 is in the second row, and so is item 9 in the third column; Right lands there and
    // Return gives 200 + 9 = 209.
    EXPECT_EQ(static_cast<BOOL>(kFirstPatch + 9), popup.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd));

    // Up from the first item wraps to the last.
    OnColumnMenu([](CColumnMenu& menu) {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Up);
        // Key_Enter is the keypad key, so this also covers choosing with it, where the step before
        // used Key_Return.
        QTest::keyClick(&menu, Qt::Key_Enter);
    });
    EXPECT_EQ(static_cast<BOOL>(kFirstPatch + 9), popup.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd));

    // A click on an item of the second column chooses it and posts its command.
    OnColumnMenu([](CColumnMenu& menu) {
        const QPoint point = menu.ItemGeometry(menu.actions()[6]).center();
        QTest::mouseMove(&menu, point);
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, point);
    });
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTALIGN, 50, 50, &wnd));
    PumpUiEvents();
    const auto command = std::find_if(wnd.m_log.begin(), wnd.m_log.end(),
                                      [](const CRecordedMsg& msg) { return msg.message == WM_COMMAND; });
    ASSERT_NE(wnd.m_log.end(), command);
    // The command id travels in the low word of wParam: action 6 gives 206.
    EXPECT_EQ(kFirstPatch + 6, LOWORD(command->wParam));

    // A click on the disabled item chooses nothing; Escape closes without a choice.
    OnColumnMenu([](CColumnMenu& menu) {
        const QPoint point = menu.ItemGeometry(menu.actions()[8]).center();
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, point);
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    EXPECT_EQ(0, popup.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd));
}

// A letter runs the one item whose mnemonic it is; with several, it moves the highlight to the
// next of them after the highlighted item (wrapping) and runs nothing, in one column or several.
TEST_F(Menu, AMnemonicRunsItsOnlyItemOrCyclesThroughSeveral)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    // The first pass has no break and gives an ordinary popup; the second starts a new column at
    // Bravo, so the same keys are tried in both layouts.
    for (const UINT nBreak : {0u, static_cast<UINT>(MF_MENUBREAK)}) {
        SCOPED_TRACE(nBreak);
        CMenu popup;
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, kIdNew, "&Alpha");
        popup.AppendMenu(MF_STRING, kIdOpen, "&Beta");
        popup.AppendMenu(MF_STRING | nBreak, kIdSave, "&Bravo");
        popup.AppendMenu(MF_STRING, kIdExit, "&Charlie");
        // Takes a plain QMenu, where OnColumnMenu insists on a CColumnMenu, so that one step can
        // serve both passes.
        const auto onMenu = [](std::function<void(QMenu&)> fnStep) {
            QTimer::singleShot(0, [fnStep] {
                auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(nullptr, pMenu);
                fnStep(*pMenu);
                if (pMenu->isVisible())
                    pMenu->close();
            });
        };
        // Only Charlie answers to C, so the letter alone closes the menu with its id and no Return
        // is needed.
        onMenu([](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_C); });
        EXPECT_EQ(static_cast<BOOL>(kIdExit), popup.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd));

        onMenu([](QMenu& menu) {
            // Beta and Bravo share B: the first press highlights Beta, the second Bravo, and the
            // third wraps back to Beta. The menu stays open throughout, and only Return chooses,
            // giving Beta's id.
            QTest::keyClick(&menu, Qt::Key_B);
            ASSERT_TRUE(menu.isVisible());
            EXPECT_EQ(kIdOpen, menu.activeAction()->data().toUInt());
            QTest::keyClick(&menu, Qt::Key_B);
            EXPECT_EQ(kIdSave, menu.activeAction()->data().toUInt());
            QTest::keyClick(&menu, Qt::Key_B);
            EXPECT_EQ(kIdOpen, menu.activeAction()->data().toUInt());
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        EXPECT_EQ(static_cast<BOOL>(kIdOpen), popup.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd));
    }
}
