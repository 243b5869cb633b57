// A panel view in the program as main() installs it, opened on tracks selected in the real
// track view: Design mode's selection, drags, snap, insertion, nudge keys and its own undo;
// the document's hints about moved tracks; MIDI input reaching the panels across threads; the
// panel kept in a project and closed with a question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/PanelDialogSteps.h"
#include "app/tests/ProgramSongFiles.h"
#include "editing/Command.h"
#include "editing/UndoList.h"
#include "engine/EngineThreads.h"
#include "engine/MidiPort.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "panels/Cluster.h"
#include "panels/Controls.h"
#include "panels/Action.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelDesign.h"
#include "panels/Variable.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "panels/ui/PanelEventObserver.h"
#include "panels/ui/PanelView.h"
#include "panels/ui/PanelWnd.h"
#include "platform/audioengine/AudConfig.h"
#include "platform/base/CMemFile.h"
#include "platform/base/GlobalAtoms.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/Controls.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/KeyBindingTable.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "shell/ui/resources.h"
#include "shell/ui/KeyBindings.h"
#include "shell/ui/WindowLayouts.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewState.h"

namespace {

// Three named tracks with a note each, on channels 1 to 3.
std::string WriteThreeTrackSong()
{
    std::vector<CSmfEvents> tracks(3);
    const char* names[3] = {"Piano", "Bass", "Drums"};
    for (int i = 0; i < 3; ++i) {
        tracks[static_cast<size_t>(i)].emplace_back(0, QByteArray("\xFF\x03", 2) + static_cast<char>(std::strlen(names[i])) + names[i]);
        tracks[static_cast<size_t>(i)].emplace_back(0, ShortMessage(0x90 + i, 60, 100));
        // Long enough to play on while a test works the panel.
        tracks[static_cast<size_t>(i)].emplace_back(480 * 400, ShortMessage(0x80 + i, 60, 0));
    }
    // MIDI input comes from the virtual driver's first input.
    WritePrivateProfileString("MIDI Input Devices", "0", "Virtual MIDI In 1", "VMRSEQ.INI");
    // Two virtual buses come before the hardware ports in the port lists.
    WritePrivateProfileString("Aud", "VirtualBusCount", "2", "AUD.INI");
    const std::string strPath = GetConfigFolder() + "/panel-design-tracks.mid";
    EXPECT_TRUE(WriteFile(QString::fromStdString(strPath), SmfBytes(1, 120, std::move(tracks))));
    return strPath;
}

template <class TView>
TView* FindView()
{
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pFound = dynamic_cast<TView*>(pView))
            return pFound;
    return nullptr;
}

// The panel's body as a project keeps it.
std::string BodyBytes(CPanel* pPanel)
{
    CMemFile file(1024);
    EXPECT_TRUE(pPanel->WriteBody(file));
    const auto nLength = static_cast<size_t>(file.GetLength());
    BYTE* pBytes = file.Detach();
    std::string bytes(reinterpret_cast<const char*>(pBytes), nLength);
    free(pBytes);
    return bytes;
}

QPoint Center(const RECT& rect)
{
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

class PanelDesignProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_userFolder.isValid());
        ASSERT_TRUE(m_program.IsStarted());
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        // Tracks 1 and 2 selected in the track view.
        auto* pTrackFrame = FindView<CTrackViewFrame>();
        ASSERT_NE(nullptr, pTrackFrame);
        pTrackFrame->GetTrackView()->SelectTrack(0, TRUE);
        pTrackFrame->GetTrackView()->SelectTrack(1, TRUE);
        m_program.MainFrame()->SendMessage(WM_COMMAND, 32877, 0);
        PumpUiEvents();
        m_pView = FindView<CPanelView>();
        ASSERT_NE(nullptr, m_pView);
        m_pPanel = m_pView->GetPanel();
        m_pWnd = m_pView->GetPanelWindow();
        ASSERT_TRUE(m_pPanel && m_pWnd && m_pWnd->GetSafeHwnd());
        m_pView->GetParentFrame()->MoveWindow(0, 0, 900, 700);
        PumpUiEvents();
        m_pWidget = m_pWnd->GetSafeWidget();
    }
    void TearDown() override
    {
        if (m_pPanel)
            m_pPanel->ClearCustomized();
        EXPECT_EQ(0, m_program.Close());
        // The engine keeps its bus counts for the process: the next test starts with the defaults.
        WritePrivateProfileString("Aud", "VirtualBusCount", nullptr, "AUD.INI");
        AudReloadBusCounts();
    }

    CWidget* Cluster(int i) { return m_pPanel->GetRoot()->GetChild(i); }
    // A widget of the first track's cluster: the mute button first, the volume slider last.
    CWidget* Member(int i)
    {
        auto* pCluster = static_cast<CWCluster*>(Cluster(0));
        return pCluster->GetChild(i < 0 ? pCluster->GetChildCount() + i : i);
    }
    static RECT Rect(CWidget* pWidget) { return pWidget->GetControl()->GetPosition(); }
    QPoint ToClient(QPoint point) const { return point - QPoint(m_pWnd->GetScrollX(), m_pWnd->GetScrollY()); }

    void Click(QPoint panelPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint point = ToClient(panelPoint);
        QTest::mouseMove(m_pWidget, point);
        QTest::mousePress(m_pWidget, Qt::LeftButton, modifiers, point);
        QTest::mouseRelease(m_pWidget, Qt::LeftButton, modifiers, point);
        PumpUiEvents();
    }
    void Drag(QPoint from, QPoint by, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint start = ToClient(from);
        QTest::mouseMove(m_pWidget, start);
        QTest::mousePress(m_pWidget, Qt::LeftButton, modifiers, start);
        QTest::mouseMove(m_pWidget, start + by);
        QTest::mouseRelease(m_pWidget, Qt::LeftButton, modifiers, start + by);
        PumpUiEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_pWnd->SetFocus();
        QTest::keyClick(m_pWidget, key, modifiers);
        PumpUiEvents();
    }
    void EnterDesignMode()
    {
        Key(Qt::Key_D);
        ASSERT_TRUE(m_pPanel->IsDesignMode());
    }
    // Saves the project as a work file in the user's folder; its path.
    std::string SaveProject(const char* pszFileName)
    {
        const std::string strPath = (UserFolder() / pszFileName).string();
        m_pDoc->GetSeq()->SetFileKind(0);
        EXPECT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
        return strPath;
    }
    // Closes the project and opens it again.
    bool Reopen(const std::string& strPath)
    {
        m_pDoc->OnCloseDocument();
        PumpUiEvents();
        m_pDoc = dynamic_cast<CZentrickDoc*>(m_program.App().OpenDocumentFile(strPath.c_str()));
        PumpUiEvents();
        return m_pDoc != nullptr;
    }
    // A widget moved in Design mode makes the panel customized.
    void Customize()
    {
        EnterDesignMode();
        CWidget* pSlider = Member(-1);
        Click(Center(Rect(pSlider)));
        Drag(Center(Rect(pSlider)), QPoint(8, 0));
        Key(Qt::Key_D);
        ASSERT_TRUE(m_pPanel->IsCustomized());
    }
    // Design mode with the two widgets selected by clicks.
    void SelectInDesignMode(CWidget* pFirst, CWidget* pSecond)
    {
        EnterDesignMode();
        Click(Center(Rect(pFirst)));
        Click(Center(Rect(pSecond)), Qt::ShiftModifier);
    }
    // The text of item nId of the menu bar's popup that holds it, brought up to date as the popup
    // opens, without the key the menu shows after it.
    std::string MenuItemText(UINT nId)
    {
        CMDIChildWnd* pChild = m_program.MainFrame()->MDIGetActive();
        CMenu* pBar = pChild && pChild->GetMenu() ? pChild->GetMenu() : m_program.MainFrame()->GetMenu();
        for (int i = 0; pBar && i < static_cast<int>(pBar->GetMenuItemCount()); ++i) {
            CMenu* pPopup = pBar->GetSubMenu(i);
            if (!pPopup || pPopup->GetMenuState(nId, MF_BYCOMMAND) == static_cast<UINT>(-1))
                continue;
            m_program.MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->GetSafeHmenu()), 0);
            CString strText;
            pPopup->GetMenuString(nId, strText, MF_BYCOMMAND);
            const std::string text(strText);
            return text.substr(0, text.find('\t'));
        }
        ADD_FAILURE() << "no menu holds " << nId;
        return {};
    }
    std::vector<CWidget*> Selection() const
    {
        std::vector<CWidget*> widgets;
        for (int i = 0; i < m_pPanel->GetSelectionCount(); ++i)
            widgets.push_back(m_pPanel->GetSelectedAt(i));
        return widgets;
    }
    // A point of the root cluster that no other widget covers and that lies in its move zone;
    // the root is made wider than its clusters for it.
    QPoint RootMiddle()
    {
        RECT root;
        m_pPanel->GetRootRect(root);
        if (root.right - root.left < 300)
            m_pPanel->GetRoot()->SetRect(0, 0, 300, root.bottom - root.top);
        m_pPanel->GetRootRect(root);
        for (int y = root.bottom - 6; y > root.top; --y)
            for (int x = root.right - 6; x > root.left; --x)
                if (m_pPanel->HitTest(x, y) == m_pPanel->GetRoot() && PanelHitZone(root, x, y) == kZoneMove)
                    return QPoint(x, y);
        ADD_FAILURE() << "the root has no free place";
        return QPoint();
    }

    // A folder of the user's outside the configuration folder, this test's own, so that test
    // runs side by side never share its files.
    std::filesystem::path UserFolder() const { return m_userFolder.path().toStdString(); }

    QTemporaryDir m_userFolder;
    CInProcessProgram m_program{WriteThreeTrackSong()};
    CZentrickDoc* m_pDoc = nullptr;
    CPanelView* m_pView = nullptr;
    CPanel* m_pPanel = nullptr;
    CPanelWnd* m_pWnd = nullptr;
    QWidget* m_pWidget = nullptr;
};

}   // namespace

namespace {

// Gives the first cluster's mute button a script action setting its own variable.
CWidget* GiveScript(CPanel& panel, const char* pszScript)
{
    auto* pCluster = static_cast<CWCluster*>(panel.GetRoot()->GetChild(0));
    CWidget* pButton = pCluster->GetChild(0);
    pButton->SetValueSource("ScriptValue");
    EXPECT_EQ(kSetActionOk, pButton->GetAction1().SetAction(kActionScript, nullptr, pszScript, nullptr, 0, 0));
    return pButton;
}

}   // namespace

TEST_F(PanelDesignProgram, TheTracksSelectedInTheTrackViewGetAPanelThatDesignModeSelects)
{
    EXPECT_EQ(2, m_pPanel->GetRoot()->GetChildCount());
    EXPECT_EQ(2, m_pPanel->GetTrackCount());
    EnterDesignMode();

    CWidget* pSlider = Member(-1);
    CWidget* pMute = Member(0);
    Click(Center(Rect(pSlider)));
    EXPECT_EQ(std::vector<CWidget*>{pSlider}, Selection());
    Click(Center(Rect(pMute)), Qt::ShiftModifier);
    EXPECT_EQ(2u, Selection().size());
    // A plain click on one of several selected leaves it alone selected.
    Click(Center(Rect(pSlider)));
    EXPECT_EQ(std::vector<CWidget*>{pSlider}, Selection());
    // Ctrl adds, and takes away again what was selected before the press.
    Click(Center(Rect(pMute)), Qt::ControlModifier);
    EXPECT_EQ(2u, Selection().size());
    Click(Center(Rect(pMute)), Qt::ControlModifier);
    EXPECT_EQ(std::vector<CWidget*>{pSlider}, Selection());

    // A point 3 inside the left edge and 7 below the top sizes from the north-west corner.
    const RECT rect = Rect(pSlider);
    QTest::mouseMove(m_pWidget, ToClient(QPoint(rect.left + 3, rect.top + 7)));
    PumpUiEvents();
    EXPECT_EQ(kZoneLeft | kZoneTop, m_pWnd->GetHitZone());
    EXPECT_EQ(LoadCursor(nullptr, IDC_SIZENWSE), GetCursor());
}

TEST_F(PanelDesignProgram, AMoveShowsTheMoveCursorAndCtrlTheCopyCursor)
{
    EnterDesignMode();
    CWidget* pSlider = Member(-1);
    const QPoint middle = ToClient(Center(Rect(pSlider)));
    Click(Center(Rect(pSlider)));
    QTest::mouseMove(m_pWidget, middle);
    PumpUiEvents();
    EXPECT_EQ(LoadCursor(nullptr, IDC_SIZEALL), GetCursor()) << "over the middle of a selected widget";

    QTest::mousePress(m_pWidget, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(m_pWidget, middle + QPoint(6, 0));
    PumpUiEvents();
    EXPECT_EQ(LoadPanelCursor("DRAGMOVE"), GetCursor());
    QTest::keyPress(m_pWidget, Qt::Key_Control);
    PumpUiEvents();
    EXPECT_EQ(LoadPanelCursor("DRAGCOPY"), GetCursor());
    QTest::keyRelease(m_pWidget, Qt::Key_Control);
    PumpUiEvents();
    EXPECT_EQ(LoadPanelCursor("DRAGMOVE"), GetCursor());
    QTest::mouseRelease(m_pWidget, Qt::LeftButton, Qt::NoModifier, middle + QPoint(6, 0));
    PumpUiEvents();

    // An armed insertion tool shows where a widget will be placed with the move cursor.
    m_pView->SendMessage(WM_COMMAND, CPanelView::kFirstInsertCommand + kControlKnob, 0);
    QTest::mouseMove(m_pWidget, ToClient(RootMiddle()));
    PumpUiEvents();
    EXPECT_EQ(LoadPanelCursor("DRAGMOVE"), GetCursor());
}

TEST_F(PanelDesignProgram, ADragStartsPastThreePixelsAndSnapsToTheGrid)
{
    EnterDesignMode();
    CWidget* pSlider = Member(-1);
    Click(Center(Rect(pSlider)));
    const RECT before = Rect(pSlider);
    Drag(Center(before), QPoint(3, 3));
    EXPECT_EQ(before.left, Rect(pSlider).left);
    EXPECT_EQ(0, m_pWnd->GetUndoHistory().GetCount());
    Drag(Center(before), QPoint(4, 0));
    EXPECT_EQ(before.left + 4, Rect(pSlider).left);
    EXPECT_EQ(1, m_pWnd->GetUndoHistory().GetCount());

    // N snaps: the selection's left edge lands on the grid of 5.
    Key(Qt::Key_N);
    ASSERT_TRUE(m_pWnd->IsSnapping());
    const int nLeft = Rect(pSlider).left;
    Drag(Center(Rect(pSlider)), QPoint(10, 0));
    EXPECT_EQ(nLeft + 10 - (nLeft + 10) % 5, Rect(pSlider).left);
    EXPECT_EQ(0, Rect(pSlider).left % 5);
}

TEST_F(PanelDesignProgram, TheEditMenuNamesThePanelsStepsInDesignMode)
{
    EnterDesignMode();
    CWidget* pSlider = Member(-1);
    Click(Center(Rect(pSlider)));
    Drag(Center(Rect(pSlider)), QPoint(8, 0));
    EXPECT_EQ("Отмена Drag-Move Widget(s)", MenuItemText(ID_EDIT_UNDO));
    EXPECT_EQ("Повтор ", MenuItemText(ID_EDIT_REDO));

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ("Отмена ", MenuItemText(ID_EDIT_UNDO));
    EXPECT_EQ("Повтор Drag-Move Widget(s)", MenuItemText(ID_EDIT_REDO));

    // Outside Design mode the items are the song's again.
    Key(Qt::Key_D);
    ASSERT_FALSE(m_pPanel->IsDesignMode());
    EXPECT_EQ(std::string(m_pDoc->GetUndoList().GetUndoText().c_str()), MenuItemText(ID_EDIT_UNDO));
}

// Ctrl+A is the panel's redo key, though the main keys give it to select all: in Design mode it
// redoes the panel's step, outside it the song's.
TEST_F(PanelDesignProgram, CtrlARedoesThePanelsStepInDesignModeAndTheSongsOutside)
{
    const int nDocumentSteps = m_pDoc->GetUndoList().GetCount();
    m_pView->SendMessage(WM_COMMAND, CPanelView::kSnapshotCommand, 0);
    PumpUiEvents();
    ASSERT_EQ(nDocumentSteps + 1, m_pDoc->GetUndoList().GetCursor());

    EnterDesignMode();
    CWidget* pSlider = Member(-1);
    Click(Center(Rect(pSlider)));
    const RECT before = Rect(pSlider);
    Drag(Center(before), QPoint(8, 0));
    const RECT moved = Rect(pSlider);
    ASSERT_NE(before.left, moved.left);
    // Undoing the move gives the panel its snapshot's widgets, new ones: the slider is the one
    // selected.
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(1, m_pPanel->GetSelectionCount());
    pSlider = m_pPanel->GetFirstSelected();
    ASSERT_EQ(before.left, Rect(pSlider).left);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(moved.left, Rect(pSlider).left) << "the move is made again";
    EXPECT_EQ("Отмена Drag-Move Widget(s)", MenuItemText(ID_EDIT_UNDO));

    Key(Qt::Key_D);
    ASSERT_FALSE(m_pPanel->IsDesignMode());
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(nDocumentSteps, m_pDoc->GetUndoList().GetCursor());
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(nDocumentSteps + 1, m_pDoc->GetUndoList().GetCursor()) << "the snapshot is taken again";
}

TEST_F(PanelDesignProgram, DraggingTheRootByItsMiddleRecordsNothing)
{
    EnterDesignMode();
    RECT before;
    m_pPanel->GetRootRect(before);
    const QPoint middle = RootMiddle();
    Click(middle);
    Drag(middle, QPoint(20, 15));
    RECT after;
    m_pPanel->GetRootRect(after);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    EXPECT_EQ(0, m_pWnd->GetUndoHistory().GetCount());
}

TEST_F(PanelDesignProgram, RightArrowOverTheRightEdgeWidensTheSelectionAndMovesThePointer)
{
    EnterDesignMode();
    CWidget* pSlider = Member(-1);
    Click(Center(Rect(pSlider)));
    const RECT before = Rect(pSlider);
    const QPoint edge(before.right - 2, (before.top + before.bottom) / 2);
    QTest::mouseMove(m_pWidget, ToClient(edge));
    PumpUiEvents();
    ASSERT_EQ(kZoneRight, m_pWnd->GetHitZone());
    POINT pointerBefore{};
    GetCursorPos(&pointerBefore);
    Key(Qt::Key_Right);
    EXPECT_EQ(before.right - before.left + 1, Rect(pSlider).right - Rect(pSlider).left);
    EXPECT_EQ(before.left, Rect(pSlider).left);
    POINT pointerAfter{};
    GetCursorPos(&pointerAfter);
    EXPECT_EQ(pointerBefore.x + 1, pointerAfter.x);
    EXPECT_EQ(1, m_pWnd->GetUndoHistory().GetCount());
}

TEST_F(PanelDesignProgram, AnInsertButtonPlacesOneWidgetAndCtrlZUndoesItInThePanel)
{
    // A snapshot is one step of the document's undo list.
    const int nDocumentSteps = m_pDoc->GetUndoList().GetCount();
    m_pView->SendMessage(WM_COMMAND, CPanelView::kSnapshotCommand, 0);
    PumpUiEvents();
    ASSERT_EQ(nDocumentSteps + 1, m_pDoc->GetUndoList().GetCount());

    EnterDesignMode();
    const int nWidgets = m_pPanel->GetWidgetCount();
    m_pView->SendMessage(WM_COMMAND, CPanelView::kFirstInsertCommand + kControlKnob, 0);
    ASSERT_EQ(GetFactory(kControlKnob), m_pWnd->GetInsertionTool());
    Click(RootMiddle());
    EXPECT_EQ(nWidgets + 1, m_pPanel->GetWidgetCount());
    EXPECT_EQ(nullptr, m_pWnd->GetInsertionTool());
    EXPECT_EQ(1, m_pWnd->GetUndoHistory().GetCount());
    ASSERT_EQ(1, m_pPanel->GetSelectionCount());
    int nWidth = 0;
    int nHeight = 0;
    GetFactory(kControlKnob)->GetDefaultSize(nWidth, nHeight);
    const RECT inserted = Rect(m_pPanel->GetFirstSelected());
    EXPECT_EQ(nWidth, inserted.right - inserted.left);
    EXPECT_EQ(nHeight, inserted.bottom - inserted.top);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(nWidgets, m_pPanel->GetWidgetCount());
    EXPECT_EQ(nDocumentSteps + 1, m_pDoc->GetUndoList().GetCursor());

    // Outside Design mode Ctrl+Z is the document's.
    Key(Qt::Key_D);
    ASSERT_FALSE(m_pPanel->IsDesignMode());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(nDocumentSteps, m_pDoc->GetUndoList().GetCursor());
}

TEST_F(PanelDesignProgram, MovedTracksMoveThePanelsRootTrack)
{
    CWCluster* pRoot = m_pPanel->GetRoot();
    struct CCase
    {
        const char* szName;
        int nRootTrack;
        int nShift;
        int nFirst;
        int nExpected;
    };
    const CCase kCases[] = {
        {"one track up from the first", 3, -1, 0, 2},
        {"far past the end", 3, 2100, 0, 2047},
        {"a shift after the panel's track", 2, 3, 5, 2},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        pRoot->SetTrackNumber(c.nRootTrack);
        m_pDoc->NotifyViews(nullptr, kHintTracksShifted,
                            CBaseDocument::NumberHint(static_cast<intptr_t>((c.nShift << 16) | (c.nFirst & 0xFFFF))));
        EXPECT_EQ(c.nExpected, pRoot->GetTrackNumber());
    }
    // The sort's table gives each old 0-based number its new one.
    std::vector<WORD> table(2048);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<WORD>(i);
    table[2] = 0;
    pRoot->SetTrackNumber(3);
    m_pDoc->NotifyViews(nullptr, kHintTracksRemapped, table.data());
    EXPECT_EQ(1, pRoot->GetTrackNumber());
}

TEST_F(PanelDesignProgram, TheRecordAndFollowButtonsKeepTheirModesInTheRegistry)
{
    m_pView->SendMessage(WM_COMMAND, CPanelView::kRecordCommand, 0);
    m_pView->SendMessage(WM_COMMAND, CPanelView::kFollowCommand, 0);
    CRegKey key("Panel View", 0);
    EXPECT_EQ(m_pView->GetRecordMode(), key.GetInt("RecordMode", -1));
    EXPECT_EQ(m_pView->GetFollowMode(), key.GetInt("UpdateMode", -1));
    int nRecord = 0;
    int nFollow = 0;
    m_pPanel->GetModes(nRecord, nFollow);
    EXPECT_EQ(m_pView->GetRecordMode(), nRecord);
    EXPECT_EQ(m_pView->GetFollowMode(), nFollow);
    m_pView->SendMessage(WM_COMMAND, CPanelView::kRecordCommand, 0);
    EXPECT_EQ(m_pView->GetRecordMode(), key.GetInt("RecordMode", -1));
}

TEST_F(PanelDesignProgram, MidiInputReachesThePanelsOnTheUserInterfaceThreadOnly)
{
    CWidget* pVolume = Member(-1);
    CWidget* pMute = Member(0);
    // The mute button listens for note 60 on channel 3 and shows its velocity.
    ASSERT_EQ(kSetActionOk, pMute->GetAction1().SetAction(kActionNote, "3", "60", "NoteVelocity", 0, 0));
    pMute->SetValueSource("NoteVelocity");
    pMute->SetValue(127, FALSE, nullptr, TRUE);
    // A knob takes its value from the middle byte of a system-exclusive message.
    CWidget* pKnob = Member(1);
    ASSERT_EQ(kSetActionOk, pKnob->GetAction1().SetAction(kActionSysxData, nullptr, "$F0 $7D SysxValue $F7", nullptr, 0, 0));
    pKnob->SetValueSource("SysxValue");
    pKnob->SetValue(0, FALSE, nullptr, TRUE);
    if (!m_pView->GetFollowMode())
        m_pView->SendMessage(WM_COMMAND, CPanelView::kFollowCommand, 0);

    std::thread input([] {
        CMidiInputMonitor::NotifyShortMsg(0xB0 | (7 << 8) | (40 << 16));
        CMidiInputMonitor::NotifyShortMsg(0x92 | (60 << 8) | (0 << 16));
        // A message in three chunks arrives once; a chunk without F0 before it is dropped.
        const BYTE stray[] = {0x7D, 0x09, 0xF7};
        CMidiInputMonitor::NotifyLongMsg(stray, sizeof stray);
        const BYTE start[] = {0xF0, 0x7D};
        const BYTE middle[] = {0x05};
        const BYTE end[] = {0xF7};
        CMidiInputMonitor::NotifyLongMsg(start, sizeof start);
        CMidiInputMonitor::NotifyLongMsg(middle, sizeof middle);
        CMidiInputMonitor::NotifyLongMsg(end, sizeof end);
    });
    input.join();
    // Nothing reached the panel on the input thread.
    EXPECT_NE(40, pVolume->GetValue());
    PumpUiEvents();
    EXPECT_EQ(40, pVolume->GetValue());
    EXPECT_EQ(0, pMute->GetValue());
    EXPECT_EQ(5, pKnob->GetValue());
}

// A panel's command may load a window layout, which closes the project's windows, every panel's
// among them, while the MIDI input that ran the command still goes round the panels.
TEST_F(PanelDesignProgram, MidiInputThatLoadsALayoutClosesThePanelsItReaches)
{
    // The layout brings back the track view and one panel; a second panel is open beside it.
    const CString strLayout = MakeLayoutPath("Panel Input");
    ASSERT_TRUE(SaveLayoutFile(m_pDoc, strLayout.c_str()));
    m_program.MainFrame()->SendMessage(WM_COMMAND, 32877, 0);
    PumpUiEvents();
    const std::set<CBaseAppView*> before = GetAppViews();
    ASSERT_EQ(2, GetPanelEventObserver().GetPanelCount());
    // Controller 20 sets "Go"; the mute button shows it and, when it is on, loads the layout.
    ASSERT_EQ(kSetActionOk, Member(1)->GetAction1().SetAction(kActionController, nullptr, "20", "Go", 0, 0));
    CWidget* pButton = Member(0);
    pButton->SetValueSource("Go");
    const auto nLoadLayout = static_cast<int>(MAKELONG(kBindLayoutFile, GlobalAddAtom("Panel Input")));
    ASSERT_EQ(kSetActionOk, pButton->GetAction1().SetAction(kActionCommand, nullptr, nullptr, nullptr, nLoadLayout, 0));
    if (!m_pView->GetFollowMode())
        m_pView->SendMessage(WM_COMMAND, CPanelView::kFollowCommand, 0);

    std::thread([] { CMidiInputMonitor::NotifyShortMsg(0xB0 | (20 << 8) | (100 << 16)); }).join();
    m_pView = nullptr;
    m_pPanel = nullptr;
    PumpUiEvents();
    std::filesystem::remove(strLayout.c_str());

    // Both panels went with the layout's load; the one it brings is new.
    std::vector<CBaseAppView*> panels;
    for (CBaseAppView* pView : GetAppViews())
        if (dynamic_cast<CPanelView*>(pView))
            panels.push_back(pView);
    ASSERT_EQ(1u, panels.size());
    EXPECT_EQ(0u, before.count(panels[0]));
    EXPECT_EQ(1, GetPanelEventObserver().GetPanelCount());
    EXPECT_NE(nullptr, FindView<CTrackViewFrame>());
}

TEST_F(PanelDesignProgram, ACustomizedPanelComesBackWithTheProjectAndAsksBeforeItCloses)
{
    Customize();
    // Its script was the program's: the project saved outside the configuration folder brings
    // it back without a question.
    std::filesystem::remove(GetConfigFolder() + "/TrustedScripts.txt");
    GiveScript(*m_pPanel, "(= ScriptValue 97)");

    const std::string strPath = SaveProject("panel-project.wrk");
    // The body as the project keeps it, its placement taken when it was saved.
    const std::string before = BodyBytes(m_pPanel);
    m_pPanel = nullptr;
    ASSERT_TRUE(Reopen(strPath));
    m_pView = FindView<CPanelView>();
    ASSERT_NE(nullptr, m_pView);
    m_pPanel = m_pView->GetPanel();
    EXPECT_TRUE(before == BodyBytes(m_pPanel));
    auto* pCluster = static_cast<CWCluster*>(m_pPanel->GetRoot()->GetChild(0));
    pCluster->GetChild(0)->SetValue(1, TRUE, nullptr, TRUE);
    EXPECT_EQ(97, m_pPanel->GetVariable("ScriptValue")->GetValue());
    EXPECT_TRUE(m_program.Boxes().GetCalls().empty());

    // Closing asks; Cancel keeps the frame.
    m_program.Boxes().AddAnswer(IDCANCEL);
    CFrameWnd* pFrame = m_pView->GetParentFrame();
    pFrame->SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();
    EXPECT_EQ(m_pView, FindView<CPanelView>());
    const auto calls = m_program.Boxes().GetCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(std::string::npos, calls.back().strText.find("has been customized"));
}


TEST_F(PanelDesignProgram, PanelFilesFromElsewhereAskOnceBeforeTheirScriptsRun)
{
    std::filesystem::remove(GetConfigFolder() + "/TrustedScripts.txt");
    // Built in the program: runs without a question.
    CWidget* pButton = GiveScript(*m_pPanel, "(= ScriptValue 99)");
    pButton->SetValue(1, TRUE, nullptr, TRUE);
    EXPECT_EQ(99, m_pPanel->GetVariable("ScriptValue")->GetValue());
    EXPECT_TRUE(m_program.Boxes().GetCalls().empty());

    // Saved as a panel file in a folder of the user's, then opened through a key binding.
    const std::filesystem::path folder = UserFolder();
    ASSERT_TRUE(m_pPanel->SaveFile((folder / "Scripted.ZentrickPanelorix").string()));
    GiveScript(*m_pPanel, "(= ScriptValue 98)");
    ASSERT_TRUE(m_pPanel->SaveFile((folder / "Refused.ZentrickPanelorix").string()));
    m_program.App().m_pathPanel.SetFolder(folder.string().c_str(), FALSE);

    const auto Open = [this](const char* pszName) -> CPanelView* {
        const std::set<CBaseAppView*> before = GetAppViews();
        const DWORD dwBinding = MAKELONG(kBindPanelFile, GlobalAddAtom(pszName));
        EXPECT_EQ(kBindingDone, GetAppKeyBindings()->Execute(dwBinding));
        PumpUiEvents();
        for (CBaseAppView* pView : GetAppViews())
            if (!before.count(pView))
                return dynamic_cast<CPanelView*>(pView);
        return nullptr;
    };
    const auto Trigger = [](CPanelView* pView) {
        auto* pCluster = static_cast<CWCluster*>(pView->GetPanel()->GetRoot()->GetChild(0));
        CWidget* pScripted = pCluster->GetChild(0);
        pScripted->SetValue(1, TRUE, nullptr, TRUE);
        return pView->GetPanel()->GetVariable("ScriptValue")->GetValue();
    };

    m_program.Boxes().AddAnswer(IDYES);
    CPanelView* pOpened = Open("Scripted");
    ASSERT_NE(nullptr, pOpened);
    EXPECT_EQ("Scripted", pOpened->GetPanel()->GetName());
    EXPECT_EQ(99, Trigger(pOpened));
    ASSERT_EQ(1u, m_program.Boxes().GetCalls().size());
    EXPECT_NE(std::string::npos, m_program.Boxes().GetCalls()[0].strText.find("Scripted"));
    // Asked once: neither the next run nor the file opened again asks.
    EXPECT_EQ(99, Trigger(pOpened));
    CPanelView* pAgain = Open("Scripted");
    ASSERT_NE(nullptr, pAgain);
    EXPECT_EQ(99, Trigger(pAgain));
    EXPECT_EQ(1u, m_program.Boxes().GetCalls().size());

    // Answered No, the panel's scripts do nothing while it stays open.
    m_program.Boxes().AddAnswer(IDNO);
    CPanelView* pRefused = Open("Refused");
    ASSERT_NE(nullptr, pRefused);
    EXPECT_EQ(1, Trigger(pRefused));
    EXPECT_EQ(1, Trigger(pRefused));
    EXPECT_EQ(2u, m_program.Boxes().GetCalls().size());
}

TEST_F(PanelDesignProgram, SaveAsWritesAPanelFileThatOpensWithoutAQuestion)
{
    std::filesystem::remove(GetConfigFolder() + "/TrustedScripts.txt");
    GiveScript(*m_pPanel, "(= ScriptValue 96)");
    // A folder of the user's, outside the configuration folder and this run's own.
    const std::filesystem::path config(GetConfigFolder());
    const std::filesystem::path folder = config.parent_path() / (config.filename().string() + "-panels");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    m_program.App().m_pathPanel.SetFolder(folder.string().c_str(), FALSE);

    // The name as typed, blanks after it and all: the file takes it without them.
    RunStepsInLoop({[] {
        CPanelDialog* pDlg = GetOpenPanelDialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_PANEL_NAME, "Strings  ");
        pDlg->SetDlgItemText(IDC_PANEL_PASSWORD, "");
        ::Click(pDlg->GetDlgItem(IDOK));
    }});
    m_pView->SendMessage(WM_COMMAND, CPanelView::kSaveAsCommand, 0);
    PumpUiEvents();
    ASSERT_TRUE(std::filesystem::exists(folder / "Strings.ZentrickPanelorix"));
    EXPECT_FALSE(m_pPanel->IsCustomized());

    const std::set<CBaseAppView*> before = GetAppViews();
    const DWORD dwBinding = MAKELONG(kBindPanelFile, GlobalAddAtom("Strings"));
    ASSERT_EQ(kBindingDone, GetAppKeyBindings()->Execute(dwBinding));
    PumpUiEvents();
    CPanelView* pOpened = nullptr;
    for (CBaseAppView* pView : GetAppViews())
        if (!before.count(pView))
            pOpened = dynamic_cast<CPanelView*>(pView);
    ASSERT_NE(nullptr, pOpened);
    auto* pCluster = static_cast<CWCluster*>(pOpened->GetPanel()->GetRoot()->GetChild(0));
    pCluster->GetChild(0)->SetValue(1, TRUE, nullptr, TRUE);
    EXPECT_EQ(96, pOpened->GetPanel()->GetVariable("ScriptValue")->GetValue());
    EXPECT_TRUE(m_program.Boxes().GetCalls().empty());
    std::filesystem::remove_all(folder);
}

TEST_F(PanelDesignProgram, StoppingTheTransportEndsAWidgetRecordingAsOneUndoStep)
{
    if (!m_pView->GetRecordMode())
        m_pView->SendMessage(WM_COMMAND, CPanelView::kRecordCommand, 0);
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    // The transport as the program's state has it while the song plays.
    m_program.App().m_bPlaying = true;

    // The volume slider pulled to the bottom of its track while the song plays.
    CWidget* pVolume = Member(-1);
    auto* pSlider = dynamic_cast<CWSlider*>(pVolume->GetControl());
    ASSERT_NE(nullptr, pSlider);
    const RECT track = pSlider->GetTrack();
    const int x = (track.left + track.right) / 2;
    const QPoint press = ToClient(QPoint(x, track.top + 2));
    const QPoint bottom = ToClient(QPoint(x, track.bottom));
    QTest::mouseMove(m_pWidget, press);
    QTest::mousePress(m_pWidget, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(m_pWidget, bottom);
    PumpUiEvents();
    ASSERT_TRUE(m_pPanel->IsTakeOpen());
    QTest::mouseRelease(m_pWidget, Qt::LeftButton, Qt::NoModifier, bottom);
    PumpUiEvents();

    m_program.MainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_STOP, 0);
    PumpUiEvents();
    EXPECT_FALSE(IsAppPlaying());
    ASSERT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ("Recording", std::string(m_pDoc->GetUndoList().GetAt(nSteps)->GetName().c_str()));
}

TEST_F(PanelDesignProgram, FloatingAndDockingKeepThePanelsBody)
{
    // The body after the empty password and the frame's placement, which the new frame has
    // its own of.
    const auto Body = [](CPanel* pPanel) { return BodyBytes(pPanel).substr(4 + CPanel::kPlacementSize); };
    m_pPanel->GetRoot()->SetTrackNumber(2);
    const std::string strBody = Body(m_pPanel);

    CBaseAppView* pFloating = ReplaceViewFrame(m_pView, kFloatingFrameKind, RECT{100, 100, 500, 500});
    PumpUiEvents();
    auto* pFloatingView = dynamic_cast<CPanelView*>(pFloating);
    ASSERT_NE(nullptr, pFloatingView);
    m_pView = pFloatingView;
    m_pPanel = pFloatingView->GetPanel();
    EXPECT_TRUE(strBody == Body(m_pPanel));

    DockViewIntoMDI(pFloatingView->GetParentFrame());
    PumpUiEvents();
    m_pView = FindView<CPanelView>();
    ASSERT_NE(nullptr, m_pView);
    m_pPanel = m_pView->GetPanel();
    EXPECT_TRUE(strBody == Body(m_pPanel));
    EXPECT_EQ(2, m_pPanel->GetRoot()->GetTrackNumber());
}

TEST_F(PanelDesignProgram, ACustomizedAndAnAutoBuiltPanelComeBackWithTheirGrids)
{
    // Customized, with snap on and a grid of 7 by 9.
    Customize();
    m_pWnd->SetSnapping(TRUE);
    m_pWnd->SetSnapGrid(7, 9);
    // Auto-built: a second view on the same tracks, left as it came.
    m_program.MainFrame()->SendMessage(WM_COMMAND, 32877, 0);
    PumpUiEvents();
    std::vector<CPanelView*> views;
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pPanelView = dynamic_cast<CPanelView*>(pView))
            views.push_back(pPanelView);
    ASSERT_EQ(2u, views.size());

    const std::string strPath = SaveProject("two-panels.wrk");
    std::multiset<std::string> before;
    for (CPanelView* pView : views)
        before.insert(BodyBytes(pView->GetPanel()));
    m_pPanel->ClearCustomized();
    m_pPanel = nullptr;
    ASSERT_TRUE(Reopen(strPath));
    std::multiset<std::string> after;
    int nCustomized = 0;
    for (CBaseAppView* pView : GetAppViews()) {
        auto* pPanelView = dynamic_cast<CPanelView*>(pView);
        if (!pPanelView)
            continue;
        CPanel* pPanel = pPanelView->GetPanel();
        after.insert(BodyBytes(pPanel));
        EXPECT_EQ(2, pPanel->GetRoot()->GetChildCount());
        if (!pPanel->IsCustomized())
            continue;
        ++nCustomized;
        EXPECT_TRUE(pPanelView->GetPanelWindow()->IsSnapping());
        int nGridX = 0;
        int nGridY = 0;
        pPanelView->GetPanelWindow()->GetSnapGrid(nGridX, nGridY);
        EXPECT_EQ(7, nGridX);
        EXPECT_EQ(9, nGridY);
        pPanel->ClearCustomized();
    }
    EXPECT_EQ(1, nCustomized);
    EXPECT_EQ(2u, after.size());
    EXPECT_TRUE(before == after);
}

TEST_F(PanelDesignProgram, MidiFromTheDriversInputReachesThePanelsWhole)
{
    CWidget* pVolume = Member(-1);
    // A knob takes its value from the next to last byte of a 1,000-byte system-exclusive
    // message.
    std::string strTemplate = "$F0 $7D";
    for (int i = 0; i < 996; ++i)
        strTemplate += " $01";
    strTemplate += " SysxValue $F7";
    CWidget* pKnob = Member(1);
    ASSERT_EQ(kSetActionOk, pKnob->GetAction1().SetAction(kActionSysxData, nullptr, strTemplate.c_str(), nullptr, 0, 0));
    pKnob->SetValueSource("SysxValue");
    pKnob->SetValue(0, FALSE, nullptr, TRUE);
    if (!m_pView->GetFollowMode())
        m_pView->SendMessage(WM_COMMAND, CPanelView::kFollowCommand, 0);

    CVirtualMidi& input = static_cast<CSeqCore*>(SeqCoreGetObject())->GetVirtual();
    std::vector<BYTE> message(1000, 0x01);
    message[0] = 0xF0;
    message[1] = 0x7D;
    message[998] = 0x33;
    message[999] = 0xF7;
    ASSERT_TRUE(input.Inject(0, {0xB0, 7, 40}, 0));
    ASSERT_TRUE(input.Inject(0, message, 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((pVolume->GetValue() != 40 || pKnob->GetValue() != 0x33) && std::chrono::steady_clock::now() < deadline)
        PumpUiEvents();
    EXPECT_EQ(40, pVolume->GetValue());
    EXPECT_EQ(0x33, pKnob->GetValue());
}

// The strip's grid button opens the dialog over the window's grid; a step out of 1..1000 is
// refused; OK gives the window the grid, which the panel header carries and gives back.
TEST_F(PanelDesignProgram, TheSnapGridDialogSetsTheGridThePanelHeaderKeeps)
{
    m_pWnd->SetSnapGrid(0, -3);
    int nGridX = 0;
    int nGridY = 0;
    m_pWnd->GetSnapGrid(nGridX, nGridY);
    EXPECT_EQ(1, nGridX);
    EXPECT_EQ(1, nGridY);
    m_pWnd->SetSnapGrid(5, 5);
    m_pPanel->ClearModified();

    CWnd* pButton = m_pView->GetDlgItem(CPanelView::kSnapGridCommand);
    ASSERT_NE(nullptr, pButton);
    RunOnDialog("Привязка к сетке",
                {[&](CWnd* pDlg) {
                        EXPECT_EQ("5", ItemText(pDlg, 9006));
                        EXPECT_EQ("5", ItemText(pDlg, 9007));
                        TypeInto(pDlg, 9006, "0");
                        ::Click(pDlg->GetDlgItem(IDOK));
                    },
                    [&](CWnd* pDlg) {
                        const auto calls = m_program.Boxes().GetCalls();
                        ASSERT_FALSE(calls.empty());
                        EXPECT_EQ("Number must be 1..1000.\nPlease try again.", calls.back().strText);
                        TypeInto(pDlg, 9006, "12");
                        TypeInto(pDlg, 9007, "7");
                        ::Click(pDlg->GetDlgItem(IDOK));
                    }});
    ::Click(pButton);
    PumpUiEvents();
    m_pWnd->GetSnapGrid(nGridX, nGridY);
    EXPECT_EQ(12, nGridX);
    EXPECT_EQ(7, nGridY);
    EXPECT_TRUE(m_pPanel->IsModified());

    // The header carries the snap flag and the grid; reading it gives them back, and a header
    // written without a window (zero grid) leaves the window's grid and turns snapping off.
    m_pWnd->SetSnapping(TRUE);
    BYTE header[CPanel::kHeaderSize];
    m_pPanel->GetHeader(header);
    EXPECT_EQ(1, header[56]);
    EXPECT_EQ(12, header[60]);
    EXPECT_EQ(7, header[64]);
    m_pWnd->SetSnapping(FALSE);
    m_pWnd->SetSnapGrid(5, 5);
    m_pPanel->SetHeader(header);
    m_pWnd->GetSnapGrid(nGridX, nGridY);
    EXPECT_EQ(12, nGridX);
    EXPECT_EQ(7, nGridY);
    EXPECT_TRUE(m_pWnd->IsSnapping());
    std::memset(header + 56, 0, 12);
    m_pPanel->SetHeader(header);
    m_pWnd->GetSnapGrid(nGridX, nGridY);
    EXPECT_EQ(12, nGridX);
    EXPECT_FALSE(m_pWnd->IsSnapping());
}

// The Design-mode context menu's item reaches the same dialog; Cancel keeps the grid.
TEST_F(PanelDesignProgram, TheContextMenuOpensTheSnapGridDialog)
{
    EnterDesignMode();
    m_pWnd->SetSnapGrid(8, 9);
    RunOnDialog("Привязка к сетке", {[&](CWnd* pDlg) {
        EXPECT_EQ("8", ItemText(pDlg, 9006));
        TypeInto(pDlg, 9006, "30");
        ::Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kSnapGridCommand, 0);
    int nGridX = 0;
    int nGridY = 0;
    m_pWnd->GetSnapGrid(nGridX, nGridY);
    EXPECT_EQ(8, nGridX);
    EXPECT_EQ(9, nGridY);
}

// "Foreground Color..." starts on the first selected control's colour with black custom
// colours; the chosen colour goes to the whole selection as one undo step, which undo takes back.
TEST_F(PanelDesignProgram, AChosenColourGoesToTheSelectionAsOneUndoStep)
{
    CWidget* pSlider = Member(-1);
    CWidget* pMute = Member(0);
    SelectInDesignMode(pSlider, pMute);
    ASSERT_EQ(2u, Selection().size());
    const COLORREF sliderBefore = pSlider->GetControl()->GetForegroundColor();
    const COLORREF muteBefore = pMute->GetControl()->GetForegroundColor();
    const COLORREF firstBefore = Selection()[0]->GetControl()->GetForegroundColor();
    const COLORREF chosen = RGB(10, 200, 30);
    {
        CCommonDialogAnswer answer;
        answer.nResult = IDOK;
        answer.crColor = chosen;
        CCommonDialogScript dialogs({answer});
        m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kForeColorCommand, 0);
        ASSERT_EQ(1u, dialogs.GetColorStarts().size());
        const CColorDialogStart& start = dialogs.GetColorStarts()[0];
        EXPECT_EQ(firstBefore, start.crInitial);
        EXPECT_EQ(std::vector<COLORREF>(16, 0), start.customColors);
    }
    EXPECT_EQ(chosen, pSlider->GetControl()->GetForegroundColor());
    EXPECT_EQ(chosen, pMute->GetControl()->GetForegroundColor());
    ASSERT_EQ(1, m_pWnd->GetUndoHistory().GetCount());
    ASSERT_TRUE(m_pWnd->GetUndoHistory().Undo());
    EXPECT_EQ(sliderBefore, pSlider->GetControl()->GetForegroundColor());
    EXPECT_EQ(muteBefore, pMute->GetControl()->GetForegroundColor());

    // Cancel changes nothing and records nothing.
    CCommonDialogScript dialogs({CCommonDialogAnswer{}});   // Cancel
    m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kBackColorCommand, 0);
    EXPECT_EQ(1u, dialogs.GetColorStarts().size());
    EXPECT_EQ(0, m_pWnd->GetUndoHistory().GetCursor());
}

namespace {

// The control of that id anywhere below the window (a file dialog's own controls sit in a
// child of the common dialog).
CWnd* FindDescendant(CWnd* pParent, int nId)
{
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        if (pChild->GetDlgCtrlID() == nId)
            return pChild;
        if (CWnd* pFound = FindDescendant(pChild, nId))
            return pFound;
    }
    return nullptr;
}

}   // namespace

// "Foreground Bitmap...": a chosen file goes to every selected widget as one undo step; a file
// that cannot be read is reported and changes nothing; "Нет" empties the pictures as one step.
TEST_F(PanelDesignProgram, TheBitmapDialogGivesTheSelectionItsPicture)
{
    CWidget* pSlider = Member(-1);
    CWidget* pMute = Member(0);
    SelectInDesignMode(pSlider, pMute);
    const std::string strBitmap = GetConfigFolder() + "/widget-picture.bmp";
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(strBitmap), "BMP"));
    const std::string strBroken = GetConfigFolder() + "/broken.bmp";
    {
        std::ofstream(strBroken) << "no picture";
    }

    const CSharedBitmap sliderBefore = pSlider->GetControl()->GetForeground();
    CCommonDialogAnswer broken;
    broken.nResult = IDOK;
    broken.paths = {strBroken};
    CCommonDialogAnswer chosen;
    chosen.nResult = IDOK;
    chosen.paths = {strBitmap};
    {
        CCommonDialogScript dialogs({broken, chosen});
        m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kForeBitmapCommand, 0);
        const auto calls = m_program.Boxes().GetCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ("Cannot load file.", calls.back().strText);
        EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), calls.back().nType & MB_ICONMASK);
        EXPECT_EQ(0, m_pWnd->GetUndoHistory().GetCount());
        EXPECT_TRUE(pSlider->GetControl()->GetForeground().IsSameImage(sliderBefore));

        m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kForeBitmapCommand, 0);
        EXPECT_EQ((std::vector<std::string>{"Widget Bitmap", "Widget Bitmap"}), dialogs.GetTitles());
    }
    EXPECT_EQ(6, pSlider->GetControl()->GetForeground().GetWidth());
    EXPECT_EQ(6, pMute->GetControl()->GetForeground().GetWidth());
    EXPECT_EQ(1, m_pWnd->GetUndoHistory().GetCount());

    // The real dialog, with its own button "Нет".
    RunOnDialog("Widget Bitmap", {[&](CWnd* pDlg) {
        CWnd* pNone = FindDescendant(pDlg, 9130);
        ASSERT_NE(nullptr, pNone);
        EXPECT_EQ("Нет", ItemText(pNone->GetParent(), 9130));
        ::Click(pNone);
    }});
    m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kForeBitmapCommand, 0);
    EXPECT_FALSE(pSlider->GetControl()->GetForeground().HasImage());
    EXPECT_FALSE(pMute->GetControl()->GetForeground().HasImage());
    EXPECT_EQ(2, m_pWnd->GetUndoHistory().GetCount());
    ASSERT_TRUE(m_pWnd->GetUndoHistory().Undo());
    EXPECT_EQ(6, pSlider->GetControl()->GetForeground().GetWidth());
}

namespace {

// An arrow key in the list, which chooses the entry above or below.
void StepList(CWnd* pDlg, int nId, Qt::Key key)
{
    auto* pCombo = pDlg->GetDlgItem(nId)->GetSafeWidget()->findChild<QComboBox*>();
    ASSERT_NE(nullptr, pCombo);
    QTest::keyClick(pCombo, key);
}

}   // namespace

// A right click in Use mode opens the widget's quick target change over the tracks of the song;
// a text that is no track of 1..256 is refused in an error box with the focus back in the list;
// OK gives the widget the track, marks the panel modified and records no undo step.
TEST_F(PanelDesignProgram, ARightClickInUseModeChangesTheWidgetsTrack)
{
    ASSERT_FALSE(m_pPanel->IsDesignMode());
    CWidget* pSlider = Member(-1);
    ASSERT_EQ(1, pSlider->GetTrackNumber());
    m_pPanel->ClearModified();
    const int nDocumentSteps = m_pDoc->GetUndoList().GetCount();
    size_t nBoxes = m_program.Boxes().GetCalls().size();
    const auto ExpectRefused = [&]() {
        const auto calls = m_program.Boxes().GetCalls();
        ASSERT_EQ(++nBoxes, calls.size());
        EXPECT_EQ("Track number must be in the range 1...256!", calls.back().strText);
        EXPECT_EQ("Error", calls.back().strCaption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), calls.back().nType & MB_ICONMASK);
        EXPECT_EQ(9164, FocusId());
    };
    RunOnDialog("Свойства приспособления",
                {[&](CWnd* pDlg) {
                     EXPECT_EQ("Трек:", ItemText(pDlg, 9053));
                     EXPECT_TRUE(pDlg->GetDlgItem(9164)->IsWindowVisible());
                     EXPECT_TRUE(pDlg->GetDlgItem(9164)->IsWindowEnabled());
                     EXPECT_FALSE(pDlg->GetDlgItem(9163)->IsWindowVisible());
                     auto* pList = static_cast<CComboBox*>(pDlg->GetDlgItem(9164));
                     ASSERT_EQ(3, pList->GetCount());
                     EXPECT_EQ("2: Bass", ListEntries(pDlg, 9164).at(1));
                     EXPECT_EQ(0, pList->GetCurSel());
                     TypeIntoList(pDlg, 9164, "12a");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 },
                 [&](CWnd* pDlg) {
                     ExpectRefused();
                     TypeIntoList(pDlg, 9164, "");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 },
                 [&](CWnd* pDlg) {
                     ExpectRefused();
                     TypeIntoList(pDlg, 9164, " 12 ");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 }});
    QTest::mouseClick(m_pWidget, Qt::RightButton, Qt::NoModifier, ToClient(Center(Rect(pSlider))));
    PumpUiEvents();
    EXPECT_EQ(12, pSlider->GetTrackNumber());
    EXPECT_EQ("12", pSlider->GetTrackText());
    EXPECT_TRUE(m_pPanel->IsModified());
    EXPECT_EQ(0, m_pWnd->GetUndoHistory().GetCount());
    EXPECT_EQ(nDocumentSteps, m_pDoc->GetUndoList().GetCount());
}

// A widget whose target is a variable: the number becomes the variable's value and the text
// stays, so the other widgets that name the variable follow.
TEST_F(PanelDesignProgram, TheAssignmentOfAVariableTargetSetsTheVariable)
{
    CWidget* pKnob = Member(1);
    CWidget* pSlider = Member(-1);
    m_pPanel->GetVariable("Target")->SetValue(1, FALSE, nullptr, TRUE);
    pKnob->SetTrackText("Target");
    pSlider->SetTrackText("Target");
    RunOnDialog("Свойства приспособления", {[&](CWnd* pDlg) {
        EXPECT_EQ(0, static_cast<CComboBox*>(pDlg->GetDlgItem(9164))->GetCurSel());
        // The third track's entry.
        StepList(pDlg, 9164, Qt::Key_Down);
        StepList(pDlg, 9164, Qt::Key_Down);
        ::Click(pDlg->GetDlgItem(IDOK));
    }});
    QTest::mouseClick(m_pWidget, Qt::RightButton, Qt::NoModifier, ToClient(Center(Rect(pKnob))));
    PumpUiEvents();
    EXPECT_EQ(3, m_pPanel->FindVariable("Target")->GetValue());
    EXPECT_EQ("Target", pKnob->GetTrackText());
    EXPECT_EQ(3, pKnob->GetTrackNumber());
    EXPECT_EQ(3, pSlider->GetTrackNumber());
    EXPECT_EQ(0, m_pWnd->GetUndoHistory().GetCount());
}

// In port mode the list holds the buses, numbered from 1 and standing for -1, -2, then the
// hardware ports; a port outside -buses .. ports - 1 is refused with the range filled in.
TEST_F(PanelDesignProgram, InPortModeTheAssignmentOffersTheBusesThenThePorts)
{
    const int nBuses = GetVirtualBusCount();
    const int nPorts = GetHardwareOutPortCount();
    ASSERT_EQ(2, nBuses);
    CWidget* pKnob = Member(1);
    pKnob->SetTrackText(nullptr);
    pKnob->SetPortNumber(0);
    CSeq* pSeq = m_pPanel->GetSeq();
    RunOnDialog("Свойства приспособления",
                {[&](CWnd* pDlg) {
                     EXPECT_EQ("Port:", ItemText(pDlg, 9053));
                     EXPECT_TRUE(pDlg->GetDlgItem(9163)->IsWindowVisible());
                     EXPECT_FALSE(pDlg->GetDlgItem(9164)->IsWindowVisible());
                     auto* pList = static_cast<CComboBox*>(pDlg->GetDlgItem(9163));
                     ASSERT_EQ(nBuses + nPorts, pList->GetCount());
                     EXPECT_EQ("1: " + std::string(GetOutPortName(-1, pSeq)), ListEntries(pDlg, 9163).at(0));
                     EXPECT_EQ("2: " + std::string(GetOutPortName(-2, pSeq)), ListEntries(pDlg, 9163).at(1));
                     if (nPorts > 0) {
                         EXPECT_EQ("1: " + std::string(GetOutPortName(0, pSeq)), ListEntries(pDlg, 9163).at(2));
                         EXPECT_EQ(2, pList->GetCurSel());
                     }
                     TypeIntoList(pDlg, 9163, "-3");
                     ::Click(pDlg->GetDlgItem(IDOK));
                 },
                 [&](CWnd* pDlg) {
                     const auto calls = m_program.Boxes().GetCalls();
                     ASSERT_FALSE(calls.empty());
                     EXPECT_EQ("Port number must be in the range -2..." + std::to_string(nPorts - 1) + "!",
                               calls.back().strText);
                     EXPECT_EQ(9163, FocusId());
                     // The second entry: bus 2.
                     static_cast<CComboBox*>(pDlg->GetDlgItem(9163))->SetCurSel(0);
                     StepList(pDlg, 9163, Qt::Key_Down);
                     ::Click(pDlg->GetDlgItem(IDOK));
                 }});
    QTest::mouseClick(m_pWidget, Qt::RightButton, Qt::NoModifier, ToClient(Center(Rect(pKnob))));
    PumpUiEvents();
    EXPECT_EQ("-2", pKnob->GetPortText());
    EXPECT_EQ(-2, pKnob->GetPort());
    EXPECT_EQ(CWidget::kTargetPort, pKnob->GetTargetMode());
}

// The bitmap dialog opens where the last chosen file was; "По умолчанию" gives each selected
// control its own default picture as one undo step; after it (or "Нет") the next use starts in
// the home folder again.
TEST_F(PanelDesignProgram, TheBitmapDialogsDefaultButtonGivesEachControlItsOwnPicture)
{
    CWidget* pSlider = Member(-1);
    CWidget* pMute = Member(0);
    SelectInDesignMode(pSlider, pMute);
    const std::string strFolder = GetConfigFolder() + "/widget-pictures";
    std::filesystem::create_directories(strFolder);
    const std::string strBitmap = strFolder + "/picture.bmp";
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(strBitmap), "BMP"));
    {
        CCommonDialogAnswer chosen;
        chosen.nResult = IDOK;
        chosen.paths = {strBitmap};
        CCommonDialogScript dialogs({chosen});
        m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kForeBitmapCommand, 0);
    }
    ASSERT_EQ(6, pSlider->GetControl()->GetForeground().GetWidth());
    ASSERT_EQ(1, m_pWnd->GetUndoHistory().GetCount());

    const auto FolderThenClick = [](const std::string& strExpected, int nButton) {
        RunOnDialog("Widget Bitmap", {[strExpected, nButton](CWnd* pDlg) {
            // The folder the dialog's file view shows.
            auto* pView = pDlg->GetSafeWidget()->window()->findChild<QFileDialog*>();
            ASSERT_NE(nullptr, pView);
            EXPECT_EQ(QDir(QString::fromStdString(strExpected)).canonicalPath(), pView->directory().canonicalPath());
            CWnd* pButton = FindDescendant(pDlg, nButton);
            ASSERT_NE(nullptr, pButton);
            ::Click(pButton);
        }});
    };
    FolderThenClick(strFolder, 9129);
    m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kForeBitmapCommand, 0);
    ASSERT_TRUE(pSlider->GetControl()->GetDefaultForeground().HasImage());
    for (CWidget* pWidget : {pSlider, pMute}) {
        const CWidgetCtl* pControl = pWidget->GetControl();
        EXPECT_TRUE(pControl->GetForeground().IsSameImage(pControl->GetDefaultForeground()));
    }
    EXPECT_EQ(2, m_pWnd->GetUndoHistory().GetCount());
    ASSERT_TRUE(m_pWnd->GetUndoHistory().Undo());
    EXPECT_EQ(6, pSlider->GetControl()->GetForeground().GetWidth());
    EXPECT_EQ(6, pMute->GetControl()->GetForeground().GetWidth());

    FolderThenClick(QDir::homePath().toStdString(), 9130);
    m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kForeBitmapCommand, 0);
    EXPECT_FALSE(pSlider->GetControl()->GetForeground().HasImage());
    FolderThenClick(QDir::homePath().toStdString(), 9130);
    m_pWnd->SendMessage(WM_COMMAND, CPanelWnd::kForeBitmapCommand, 0);
    std::filesystem::remove_all(strFolder);
}
