/*
 * Runs the folder browser and checks what BrowseForFolder returns and writes to the caller's
 * buffer. Steps are queued before the call, because it blocks until one of them closes the
 * browser; they find the browser through the window that has the focus.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <string>

#include "foundation/ui/FolderBrowse.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class FolderBrowseTest : public UiTest
{
protected:
    CWinApp m_app;          // keys reach the dialogs through its pre-translation
};

// The browser opens with the focus on its first button; its parent is the browser.
CWnd* ShownBrowser()
{
    CWnd* pFocus = CWnd::GetFocus();
    return pFocus ? pFocus->GetParent() : nullptr;
}

TEST_F(FolderBrowseTest, TheInitialFolderIsChosenAndShownShortenedInTheStatusLine)
{
    QTemporaryDir dir;
    // Long enough to force shortening. Cyrillic letters take two bytes each in UTF-8, so this tail
    // is 165 bytes, and with the temporary folder in front it must still fit in MAX_PATH.
    const QString tail = QStringLiteral("очень-длинная-папка-с-записями-первого-альбома/ещё-одна-длинная-папка-с-дублями/последняя");
    // The folders must really exist for the browser to open on them.
    ASSERT_TRUE(QDir(dir.path()).mkpath(tail));
    const std::string folder = (dir.path() + QLatin1Char('/') + tail).toStdString();

    char szPath[MAX_PATH] = "unchanged";
    RunStepsInLoop({[&] {
        CWnd* pBrowser = ShownBrowser();
        ASSERT_NE(nullptr, pBrowser);
        CString strStatus;
        pBrowser->GetDlgItemText(IDC_BROWSE_STATUS, strStatus);
        // Shortened from the front, the last folder kept whole.
        EXPECT_LT(strStatus.GetLength(), static_cast<int>(folder.size()));
        EXPECT_NE(-1, strStatus.Find("..."));
        // Lengths are in bytes: the separator and nine letters make 19.
        EXPECT_EQ("/последняя", strStatus.Right(static_cast<int>(std::strlen("/последняя"))));
        QTest::mouseClick(pBrowser->GetDlgItem(IDOK)->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }});
    ASSERT_TRUE(BrowseForFolder(nullptr, "Папка для записи", szPath, folder.c_str()));
    // The shortening affects only the display; the buffer receives the full path.
    EXPECT_EQ(folder, std::string(szPath));
}

TEST_F(FolderBrowseTest, ACancelledBrowseLeavesThePath)
{
    // A marker text, so that any write to the buffer on cancelling would show.
    char szPath[MAX_PATH] = "unchanged";
    RunStepsInLoop({[&] {
        CWnd* pBrowser = ShownBrowser();
        ASSERT_NE(nullptr, pBrowser);
        QTest::keyClick(pBrowser->GetDlgItem(IDCANCEL)->GetSafeWidget(), Qt::Key_Escape);
    }});
    EXPECT_FALSE(BrowseForFolder(nullptr, "Папка", szPath, nullptr));
    EXPECT_EQ(std::string("unchanged"), szPath);
}

} // namespace
