/*
 * Checks a file dialog that keeps the typed name's extension and the selected file type in step.
 * The static name functions are tested directly on strings. The rest runs the real dialog: steps
 * are queued first, DoModal then starts the loop in which they type, press keys and read the
 * controls, and the last step closes the dialog so that the result can be examined.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "foundation/ui/FileDlgWithEditHook.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// One replacement: the name and new extension, the expected result, the name afterwards and the
// old extension handed back.
struct CReplaceCase { const char* pszName; const char* pszNew; BOOL bResult; const char* pszAfter; const char* pszOld; };

TEST(FileDlgWithEditHook, ReplaceExtensionSwapsOnlyTheLastComponentsExtension)
{
    // The new extension may come with or without its dot. A dot in a folder name does not count,
    // so dir.v1/take gains an extension instead of losing part of its folder. Names that end in a
    // separator or a drive colon, and the empty name, have nothing to extend: the call fails and
    // leaves them alone.
    const CReplaceCase kCases[] = {
        {"take1.wav", ".wma", TRUE, "take1.wma", ".wav"},
        {"take1", "mp3", TRUE, "take1.mp3", ""},
        {"*", ".wma", TRUE, "*.wma", ""},
        {"dir.v1/take", ".wav", TRUE, "dir.v1/take.wav", ""},
        {"C:\\dir.v1\\take.rm", "wav", TRUE, "C:\\dir.v1\\take.wav", ".rm"},
        {"C:\\audio\\", ".wav", FALSE, "C:\\audio\\", ""},
        {"/audio/", ".wav", FALSE, "/audio/", ""},
        {"C:", ".wav", FALSE, "C:", ""},
        {"", ".wav", FALSE, "", ""},
    };
    for (const CReplaceCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CString strName(c.pszName);
        // Filled beforehand to show that the old extension is overwritten even when there is none
        // or the call fails.
        CString strOld("stale");
        EXPECT_EQ(c.bResult, CFileDlgWithEditHook::ReplaceExtension(strName, c.pszNew, &strOld));
        EXPECT_EQ(CString(c.pszAfter), strName);
        EXPECT_EQ(CString(c.pszOld), strOld);
    }
}

TEST(FileDlgWithEditHook, TheExtensionIsTheTextAfterTheLastDotOfTheName)
{
    // A trailing dot is where the two functions part: the extension is empty, but the form with
    // the dot still returns the dot.
    const struct { const char* pszName; const char* pszExtension; const char* pszWithDot; } kCases[] = {
        {"take1.MP3", "MP3", ".MP3"}, {"x.tar.gz", "gz", ".gz"}, {"dir.v1/take", "", ""},
        {"a\\b.c\\d", "", ""}, {"noext", "", ""}, {"trailing.", "", "."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CString(c.pszExtension), CFileDlgWithEditHook::GetExtension(c.pszName));
        EXPECT_EQ(CString(c.pszWithDot), CFileDlgWithEditHook::GetExtensionWithDot(c.pszName));
    }
}

TEST(FileDlgWithEditHook, TypeExtensionsAreKeptWithTheirDotForKnownTypesOnly)
{
    InitUiForTesting();
    // Two types are declared, so only indexes 0 and 1 are accepted.
    CFileDlgWithEditHook dlg(2, FALSE);
    EXPECT_TRUE(dlg.SetTypeExtension("wav", 0));
    EXPECT_TRUE(dlg.SetTypeExtension(".mp3", 1));
    EXPECT_FALSE(dlg.SetTypeExtension(".wma", 2));
    EXPECT_FALSE(dlg.SetTypeExtension(".wma", -1));
}

class FileDlgWithEditHookTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_strFolder = m_dir.path().toStdString();
        // The type count of 4 matches the four name and pattern pairs in the filter.
        m_pDlg = std::make_unique<CFileDlgWithEditHook>(4, FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                                                         "Wave|*.wav|Real Audio|*.rm|Windows Media|*.wma|MP3|*.mp3||");
        int nType = 0;
        // Extensions are given in filter order, counted from 0, whereas nFilterIndex counts from
        // 1: .mp3 is index 3 here and 4 there.
        for (const char* pszExtension : {".wav", ".rm", ".wma", ".mp3"})
            m_pDlg->SetTypeExtension(pszExtension, nType++);
        // The structure keeps a pointer, not a copy, so m_strFolder must stay unchanged until the
        // dialog has closed.
        m_pDlg->m_ofn.lpstrInitialDir = m_strFolder.c_str();
    }

    // The name field and type list belong to the dialog's parent window, which can be used only
    // while DoModal is running.
    CWnd* Host() const { return m_pDlg->GetParent(); }
    CString NameField() const
    {
        CString strText;
        Host()->GetDlgItemText(edt1, strText);
        return strText;
    }
    int TypeSelection() const { return static_cast<int>(Host()->SendDlgItemMessage(cmb1, CB_GETCURSEL)); }
    void Type(const char* pszText)
    {
        CWnd* pEdit = Host()->GetDlgItem(edt1);
        pEdit->SetFocus();
        QTest::keyClicks(pEdit->GetSafeWidget(), QString::fromUtf8(pszText));
    }
    void PressKey(CWnd* pWnd, Qt::Key key)
    {
        pWnd->SetFocus();
        QTest::keyClick(pWnd->GetSafeWidget(), key);
    }

    QTemporaryDir m_dir;
    std::string m_strFolder;
    CWinApp m_app;          // keys reach the dialogs through its pre-translation
    std::unique_ptr<CFileDlgWithEditHook> m_pDlg;
};

TEST_F(FileDlgWithEditHookTest, TypingAnExtensionSelectsItsTypeInAnyCase)
{
    RunStepsInLoop({[&] {
                        Type("take1.mp");
                        // The unfinished .mp matches no type, so the selection stays at the first
                        // one until the 3 arrives.
                        EXPECT_EQ(0, TypeSelection());
                        Type("3");
                        EXPECT_EQ(3, TypeSelection());
                        EXPECT_EQ(4u, m_pDlg->m_ofn.nFilterIndex);
                        // Selects the whole name so that the next typing replaces it instead of
                        // adding to it.
                        Host()->SendDlgItemMessage(edt1, EM_SETSEL, 0, -1);
                        Type("take1.WAV");
                        EXPECT_EQ(0, TypeSelection());
                        Host()->SendDlgItemMessage(edt1, EM_SETSEL, 0, -1);
                        Type("take1.MP3");
                        EXPECT_EQ(3, TypeSelection());
                        // The name is left as typed.
                        EXPECT_EQ("take1.MP3", NameField());
                        PressKey(Host()->GetDlgItem(edt1), Qt::Key_Return);
                    }});
    ASSERT_EQ(IDOK, m_pDlg->DoModal());
    EXPECT_EQ(CString((m_strFolder + "/take1.MP3").c_str()), m_pDlg->GetPathName());
    EXPECT_EQ(4u, m_pDlg->m_ofn.nFilterIndex);
}

TEST_F(FileDlgWithEditHookTest, ChoosingATypeGivesTheNameItsExtension)
{
    RunStepsInLoop({[&] {
                        // An empty name becomes the type's pattern.
                        PressKey(Host()->GetDlgItem(cmb1), Qt::Key_Down);
                        EXPECT_EQ("*.rm", NameField());
                        EXPECT_EQ(2u, m_pDlg->m_ofn.nFilterIndex);
                        // Setting the text from code does not switch the type to .wav as typing
                        // would. The list stays at .rm, so the next Down moves from index 1 to 2,
                        // which is .wma.
                        Host()->SetDlgItemText(edt1, "take1.wav");
                        PressKey(Host()->GetDlgItem(cmb1), Qt::Key_Down);
                        EXPECT_EQ("take1.wma", NameField());
                        EXPECT_EQ(3u, m_pDlg->m_ofn.nFilterIndex);
                        Click(Host()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_EQ(IDCANCEL, m_pDlg->DoModal());
}

TEST_F(FileDlgWithEditHookTest, OkOnANameWithoutExtensionAddsTheTypesExtension)
{
    RunStepsInLoop({[&] {
        Type("take1");
        PressKey(Host()->GetDlgItem(edt1), Qt::Key_Return);
    }});
    ASSERT_EQ(IDOK, m_pDlg->DoModal());
    // No type was chosen, so the first one supplies .wav.
    EXPECT_EQ(CString((m_strFolder + "/take1.wav").c_str()), m_pDlg->GetPathName());
    EXPECT_EQ(1u, m_pDlg->m_ofn.nFilterIndex);
}

} // namespace
