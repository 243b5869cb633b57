// With the interface language Russian, every text the program shows a new user (the main
// window with its menus and status bar, the file dialog, a message box) is Russian, apart from
// file names and the product and format names the program's own texts use.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <set>

#include "app/ProgramResources.h"
#include "foundation/ResString.h"
#include "platform/base/InterfaceLanguage.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/UiTesting.h"
#include "shell/resources.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

namespace {

// Latin words a Russian interface still shows: the names of the product and of formats.
const std::set<QString> kNamesKeptInLatin = {
    QStringLiteral("Tonvale"), QStringLiteral("Zentrick"), QStringLiteral("MIDI"), QStringLiteral("RIFF"), QStringLiteral("AVI"),
    // The scripting language's name ("Запустить ZEL...") and the system-exclusive view's ("SysX").
    QStringLiteral("ZEL"), QStringLiteral("SysX"),
    // The status bar's disk space and processor meter keep their units' short names.
    QStringLiteral("MB"), QStringLiteral("CPU"),
};

// Texts the program keeps in English whatever the language: its own file-type list, the open
// dialog's folder list and file errors, which the windows below show.
const QStringList kTextsKeptInEnglish = {
    QStringLiteral("All Zentrick"),
    QStringLiteral("Project Files (.WRK.MID,.BUN)"),
    QStringLiteral("Cannot find or open file"),
    // The Tools popup's placeholder, taken out before the popup first shows.
    QStringLiteral("TOOLS ROOT"),
};

void AddMenuTexts(const QList<QAction*>& actions, QStringList& texts)
{
    for (QAction* pAction : actions) {
        if (pAction->isSeparator() || !pAction->isVisible())
            continue;
        // Key names after the tab read the same in every language.
        texts << pAction->text().section(QLatin1Char('\t'), 0, 0);
        if (QMenu* pSub = pAction->menu())
            AddMenuTexts(pSub->actions(), texts);
    }
}

// What a user can read in pWindow and its visible children; typed file names are the user's
// own and stay out.
QStringList VisibleTexts(QWidget* pWindow)
{
    QStringList texts{pWindow->windowTitle()};
    for (QWidget* pWidget : pWindow->findChildren<QWidget*>()) {
        if (!pWidget->isVisible())
            continue;
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
            texts << pLabel->text();
        else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            texts << pButton->text();
        else if (auto* pCombo = qobject_cast<QComboBox*>(pWidget); pCombo && !pCombo->isEditable())
            texts << pCombo->currentText();
        else if (auto* pHeader = qobject_cast<QHeaderView*>(pWidget); pHeader && pHeader->model()) {
            for (int nSection = 0; nSection < pHeader->count(); ++nSection) {
                if (!pHeader->isSectionHidden(nSection))
                    texts << pHeader->model()->headerData(nSection, pHeader->orientation()).toString();
            }
        } else if (auto* pMenuBar = qobject_cast<QMenuBar*>(pWidget))
            AddMenuTexts(pMenuBar->actions(), texts);
        else if (!qobject_cast<QLineEdit*>(pWidget))
            texts << pWidget->windowTitle();
    }
    return texts;
}

// The texts holding a Latin word that is neither a kept name nor part of a path or file name.
QStringList TextsInAnotherLanguage(const QStringList& texts)
{
    static const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression kPathOrFileName(QStringLiteral("/\\S*|\\S+\\.\\w+"));
    QStringList foreign;
    for (QString text : texts) {
        if (kTextsKeptInEnglish.contains(text))
            continue;
        text.remove(kPathOrFileName);
        auto words = kLatinWord.globalMatch(text);
        while (words.hasNext()) {
            if (!kNamesKeptInLatin.count(words.next().captured())) {
                foreign << text;
                break;
            }
        }
    }
    return foreign;
}

// The window a modal run shows: the layer's dialogs disable their owner rather than use Qt's
// modality, so it is the visible top-level window other than the main window.
QWidget* ShownModalWindow(const QWidget* pMainWindow)
{
    if (QWidget* pModal = QApplication::activeModalWidget())
        return pModal;
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (pWindow != pMainWindow && pWindow->isVisible() && !qobject_cast<QMenu*>(pWindow)
            && !pWindow->windowFlags().testFlag(Qt::ToolTip))
            return pWindow;
    }
    return nullptr;
}

// Runs pfnOpen, which shows a modal window, and notes that window's texts before Escape ends it.
QStringList TextsOfModalWindow(const QWidget* pMainWindow, const std::function<void()>& pfnOpen)
{
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* pModal = ShownModalWindow(pMainWindow);
        if (!pModal)
            return;
        if (texts.isEmpty())
            texts = VisibleTexts(pModal);
        QWidget* pTarget = pModal->focusWidget() ? pModal->focusWidget() : pModal;
        QPointer<QWidget> pKeys = pTarget;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(pTarget, &press);
        // Let the key go again, or the program goes on reading Escape as held down (a running
        // script would take that for the user's cancel).
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(pKeys ? pKeys.data() : const_cast<QWidget*>(pMainWindow), &release);
    });
    poll.start(10);
    pfnOpen();
    return texts;
}

} // namespace

TEST(InterfaceLanguage, RussianShowsNoTextInAnotherLanguage)
{
    InitUiForTesting();
    SetInterfaceLanguage(EInterfaceLanguage::Russian);
    RegisterProgramResources();
    SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
    // The program's run installs the windowed boxes; this test starts the program without it.
    SetMessageBoxPresenter(&PresentQtMessageBox);
    // The start-up dialogs would wait for a click; another test of this executable may have
    // installed them.
    SetStartupDialogs(nullptr);
    CZentrickApp app;
    char szProgram[] = "tonvale";
    char* argv[] = {szProgram, nullptr};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* pFrame = app.GetMainFrame();
    ASSERT_NE(nullptr, pFrame);
    PumpUiEvents();

    QStringList mainTexts = VisibleTexts(pFrame->GetSafeWidget());
    if (auto* pStatusBar = dynamic_cast<CStatusBar*>(pFrame->GetMessageBar())) {
        for (int nPane = 0; nPane < pStatusBar->GetCount(); ++nPane)
            mainTexts << QString::fromUtf8(pStatusBar->GetPaneText(nPane).c_str());
    }
    const QStringList fileDialogTexts
        = TextsOfModalWindow(pFrame->GetSafeWidget(), [&] { pFrame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0); });
    const QStringList messageBoxTexts
        = TextsOfModalWindow(pFrame->GetSafeWidget(), [] { AfxMessageBox(IDS_FILE_CANNOT_OPEN, MB_YESNOCANCEL | MB_ICONQUESTION); });

    ASSERT_FALSE(fileDialogTexts.isEmpty()) << "the file dialog was not shown";
    ASSERT_FALSE(messageBoxTexts.isEmpty()) << "the message box was not shown";
    EXPECT_EQ(QStringList(), TextsInAnotherLanguage(mainTexts)) << mainTexts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QStringList(), TextsInAnotherLanguage(fileDialogTexts))
        << fileDialogTexts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QStringList(), TextsInAnotherLanguage(messageBoxTexts))
        << messageBoxTexts.join(QStringLiteral(" | ")).toStdString();

    EXPECT_EQ(QStringLiteral("Zentrick Tonvale"), messageBoxTexts.value(0)) << "a box without caption bears the program's name";

    pFrame->PostMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(0, app.Run());
    SetMessageBoxPresenter(nullptr);
}
