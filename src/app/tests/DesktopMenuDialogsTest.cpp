// Every dialog the menu bar opens, on a real desktop with a window manager: with a song open in
// each view kind in turn, each enabled item of the bar whose text ends in "..." is chosen once,
// as a click on it sends it. Each dialog that shows stands wholly on the screen, its title bar
// included, is transient for the main window, and a click on its Cancel button (OK where it has
// none), sent through the X server, closes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/tests/MenuDialogWalk.h"
#include "app/tests/DesktopSuiteProgram.h"
#include "app/tests/ProgramDesktop.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/PopupMenuScript.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a dialog may take to be framed, and to go after the click on its button.
constexpr auto kDialogWait = std::chrono::seconds(10);

QString XIdOf(CWnd* pWnd)
{
    return QString::number(static_cast<qulonglong>(pWnd->GetSafeWidget()->window()->winId()));
}

// The button a click closes the dialog with: Cancel, else OK; null when it shows neither.
CWnd* ClosingButton(CWnd* pDialog)
{
    for (int nId : {IDCANCEL, IDOK})
        if (CWnd* pButton = pDialog->GetDlgItem(nId); pButton && pButton->IsWindowVisible() && pButton->IsWindowEnabled())
            return pButton;
    return nullptr;
}

// The dialog being looked at: found, then framed by the window manager and clicked.
struct CLook
{
    HWND hWnd = nullptr;
    std::string strCaption;
    std::string strName;   // the command that opened it and its caption
    Clock::time_point since;
    bool bClicked = false;
    bool bGivenUp = false;
};

class DesktopMenuDialogs : public CInProcessDesktopTest
{
};

} // namespace

TEST_F(DesktopMenuDialogs, EveryDialogTheMenusOpenStandsOwnedOnTheScreenAndTakesAClick)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    ASSERT_EQ(QStringLiteral("xcb"), QGuiApplication::platformName());
    const QString main = XIdOf(program.MainFrame());
    std::map<std::string, std::string> problems;
    std::set<std::string> clicked;
    std::string strCommand;
    std::optional<CLook> look;
    bool bBusy = false;
    CPopupMenuScript popupMenus;
    CCommonDialogScript commonDialogs;
    QTimer checker;
    QObject::connect(&checker, &QTimer::timeout, &checker, [&] {
        if (bBusy)
            return;
        bBusy = true;
        const auto done = qScopeGuard([&] { bBusy = false; });
        if (!look) {
            for (QWidget* pTop : QApplication::topLevelWidgets())
                if (auto* pDialog = pTop->isVisible() ? dynamic_cast<CDialog*>(WindowOfTopLevel(pTop)) : nullptr) {
                    CString strCaption;
                    pDialog->GetWindowText(strCaption);
                    look = CLook{pDialog->m_hWnd, strCaption.c_str(), strCommand + " \"" + strCaption.c_str() + "\"",
                                 Clock::now()};
                    break;
                }
            return;
        }
        CWnd* pDialog = IsWindow(look->hWnd) ? CWnd::FromHandle(look->hWnd) : nullptr;
        if (!pDialog || !pDialog->IsWindowVisible()) {
            look.reset();
            return;
        }
        const bool bLate = Clock::now() - look->since > kDialogWait;
        if (look->bGivenUp)
            return;
        if (bLate) {
            problems[look->strName] += look->bClicked ? "a click on its button left it open; " : "it was never framed; ";
            look->bGivenUp = true;
            pDialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        if (look->bClicked)
            return;
        const QString window = XIdOf(pDialog);
        if (!StackingOrder().contains(window))
            return;
        if (const QString strProblems = OwnedWindowProblems(window, main); !strProblems.isEmpty())
            problems[look->strName] += strProblems.toStdString() + "; ";
        CWnd* pButton = ClosingButton(pDialog);
        if (!pButton) {
            problems[look->strName] += "it shows no Cancel or OK button; ";
            look->bGivenUp = true;
            pDialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        QWidget* pButtonWidget = pButton->GetSafeWidget();
        const QPoint centre = pButtonWidget->mapToGlobal(pButtonWidget->rect().center());
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                             QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        look->bClicked = true;
        look->since = Clock::now();
        clicked.insert(look->strCaption);
    });
    checker.start(50);
    ASSERT_NO_FATAL_FAILURE(
        ChooseEveryDialogItem(program, [&](const std::string& strChosen) { strCommand = strChosen; }));
    checker.stop();
    // The walk reached the dialogs, the options sheet and the program's own among them.
    EXPECT_TRUE(clicked.count("Опции"));
    EXPECT_TRUE(clicked.count("О программе Tonvale"));
    for (const auto& [strDialog, strProblems] : problems)
        ADD_FAILURE() << strDialog << ": " << strProblems;
    EXPECT_EQ(0, program.Close());
}
