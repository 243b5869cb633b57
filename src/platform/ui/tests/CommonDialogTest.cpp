/*
 * Tests the file, colour, font and folder dialogs as a caller sees them, from the options put in
 * to the values read back. A modal call does not return until its dialog ends, so a test first
 * queues its steps with RunStepsInLoop, and these work the open dialog with keys, clicks and Qt
 * calls. Once the modal call returns, the test checks the result code, the returned fields and the
 * record of callbacks. Some tests install a script object instead, which supplies the answers
 * without a dialog on screen. A small set of files in a temporary folder gives the file dialog
 * tests known names to open, refuse or overwrite.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/MessageBox.h"
#include "platform/base/TaskMem.h"
#include "platform/resources/Resources.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// Types into the common dialog's name field as the user does, then presses a key there.
void TypeName(CFileDialog& dlg, const char* pszText, Qt::Key finalKey = Qt::Key_Return)
{
    // The CFileDialog's own window is a child of the common dialog, so the standard controls are
    // looked up in its parent.
    CWnd* pEdit = dlg.GetParent()->GetDlgItem(edt1);
    pEdit->SetFocus();
    // Selects the whole text so that the typed name replaces what is there. Without it a second
    // attempt would add to the name left by the first.
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    QTest::keyClicks(pEdit->GetSafeWidget(), QString::fromUtf8(pszText));
    QTest::keyClick(pEdit->GetSafeWidget(), finalKey);
}

// Records what the dialog tells its derived class.
class CRecordingFileDialog : public CFileDialog
{
public:
    using CFileDialog::CFileDialog;
    // Entries stand in call order, and some carry a value read at the moment of the call, so a
    // test can compare the whole sequence at once.
    std::vector<std::string> m_events;
    // TRUE makes the next OnFileNameOK refuse the name. That call clears it, so the attempt after
    // it goes through.
    BOOL m_bRejectOnce = FALSE;
    CString m_strRenameTo;          // OnFileNameOK puts this into the name field when set

protected:
    void OnInitDone() override { m_events.push_back("init"); }
    // Reads the name field itself, so the entry shows what the user would see there when the
    // notification arrives.
    void OnFileNameChange() override { m_events.push_back("name:" + std::string(ItemText(GetParent(), edt1).c_str())); }
    void OnFolderChange() override { m_events.push_back("folder"); }
    // The filter index counts from one, so choosing the first type is recorded as "type:1".
    void OnTypeChange() override { m_events.push_back("type:" + std::to_string(m_ofn.nFilterIndex)); }
    BOOL OnFileNameOK() override
    {
        // Recorded before any renaming, so the entry keeps the typed name even when the dialog
        // goes on to return another one.
        m_events.push_back("ok:" + std::string(GetFileName().c_str()));
        if (!m_strRenameTo.IsEmpty())
            GetParent()->SetDlgItemText(edt1, m_strRenameTo.c_str());
        // The flag is copied before it is cleared, because the return value still needs the old
        // setting. TRUE here keeps the dialog open.
        const BOOL bReject = m_bRejectOnce;
        m_bRejectOnce = FALSE;
        return bReject;
    }
};

// Keys reach the dialogs through the application's message pre-translation.
class CommonDialogTest : public UiTest
{
protected:
    CTestApp m_app;
};

// Gives each test a fresh folder holding a.txt, b.txt, song.wrk and an empty subfolder "sub".
// Tests rely on which of these names exist: typing "a" with a txt default meets an existing file,
// while "x" does not.
class FileDialogTest : public CommonDialogTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A failed assertion in SetUp keeps the test body from running, so the tests can count on
        // the folder and its files.
        ASSERT_TRUE(m_dir.isValid());
        m_strFolder = m_dir.path().toStdString();
        for (const char* pszName : {"a.txt", "b.txt", "song.wrk"}) {
            // The file is closed when the object goes out of scope at the end of each pass,
            // leaving an empty file on disk.
            QFile file(m_dir.filePath(QString::fromLatin1(pszName)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    }
    // Joins with a forward slash, which is also the separator the tests expect in returned paths.
    CString Path(const char* pszName) const { return CString((m_strFolder + "/" + pszName).c_str()); }

    QTemporaryDir m_dir;
    // Kept as a member because the tests hand its c_str() to lpstrInitialDir, and that pointer has
    // to stay valid while the dialog runs.
    std::string m_strFolder;
};

TEST_F(FileDialogTest, TheTypedNameBecomesThePathWithTheDefaultExtension)
{
    // One typed name with the results expected for it. pszName is relative to the test folder and
    // may include a subfolder.
    struct CCase { const char* pszTyped; const char* pszName; const char* pszExt; const char* pszTitle; };
    // A name without an extension gets the default one, so "take1" gives take1.wav, while a typed
    // ".mp3" is kept. A backslash comes back as a forward slash, so "sub\x.mp3" gives sub/x.mp3
    // with the title "x".
    const CCase kCases[] = {
        {"take1", "take1.wav", "wav", "take1"},
        {"take1.mp3", "take1.mp3", "mp3", "take1"},
        {"sub/x", "sub/x.wav", "wav", "x"},
        {"sub\\x.mp3", "sub/x.mp3", "mp3", "x"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszTyped);
        CFileDialog dlg(FALSE, "wav", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, "Wave|*.wav|MP3|*.mp3||");
        dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
        // Has to come before DoModal, which would otherwise wait for input with nobody to give it.
        RunStepsInLoop({[&] { TypeName(dlg, c.pszTyped); }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(Path(c.pszName), dlg.GetPathName());
        EXPECT_EQ(Path(c.pszName), CString(dlg.m_ofn.lpstrFile));
        // The file name is the part after the last slash: "sub/x.wav" leaves "x.wav", and
        // "take1.wav" has no slash and is compared whole.
        EXPECT_EQ(CString(std::strrchr(c.pszName, '/') ? std::strrchr(c.pszName, '/') + 1 : c.pszName), dlg.GetFileName());
        EXPECT_EQ(CString(c.pszExt), dlg.GetFileExt());
        EXPECT_EQ(CString(c.pszTitle), dlg.GetFileTitle());
        // nFileOffset is the index in lpstrFile where the name begins, past the folder and its
        // slash, so reading from there must give the same text as GetFileName.
        EXPECT_EQ(dlg.GetFileName(), CString(dlg.m_ofn.lpstrFile + dlg.m_ofn.nFileOffset));
        // Typing an .mp3 name does not move the filter to the MP3 entry; the index stays on the
        // first type.
        EXPECT_EQ(1u, dlg.m_ofn.nFilterIndex);
    }
}

TEST_F(FileDialogTest, BothFilterFormsFillTheTypeListAndAChoiceReachesOnTypeChange)
{
    // Pairs of a label and its patterns, each part ending with a zero. The literal's own
    // terminator follows the last written zero, and the two together mark the end of the list.
    static const char kZeroSeparated[] = "Проекты\0*.wrk;*.bun\0Все файлы (*.*)\0*.*\0";
    for (bool bZeroForm : {false, true}) {
        SCOPED_TRACE(bZeroForm ? "zero-separated" : "bar-separated");
        CRecordingFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, bZeroForm ? nullptr : "Проекты|*.wrk;*.bun|Все файлы (*.*)|*.*||");
        // The constructor was given no filter in this form, so the list has to come from the
        // structure field, set before DoModal.
        if (bZeroForm)
            dlg.m_ofn.lpstrFilter = kZeroSeparated;
        dlg.m_ofn.nFilterIndex = 2;
        dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
        RunStepsInLoop({[&] {
                            CWnd* pHost = dlg.GetParent();
                            // Two label and pattern pairs make two entries; "*.wrk;*.bun" is one
                            // pattern list for a single entry. A failed ASSERT here leaves only
                            // this step, not the whole test.
                            ASSERT_EQ(2, pHost->SendDlgItemMessage(cmb1, CB_GETCOUNT));
                            // The combo box counts from zero and nFilterIndex from one, so the
                            // index 2 set above is row 1.
                            EXPECT_EQ(1, pHost->SendDlgItemMessage(cmb1, CB_GETCURSEL));
                            // CB_GETLBTEXT copies the text into the caller's buffer. The label is
                            // seven Cyrillic letters, 14 bytes in UTF-8 and one for the zero, so
                            // 64 is ample.
                            EXPECT_EQ("Проекты", CString([&] {
                                          char sz[64] = {};
                                          pHost->SendDlgItemMessage(cmb1, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(sz));
                                          return std::string(sz);
                                      }()));
                            CWnd* pCombo = pHost->GetDlgItem(cmb1);
                            pCombo->SetFocus();
                            // One step up goes from the second type to the first, which is a real
                            // change and so reaches OnTypeChange.
                            QTest::keyClick(pCombo->GetSafeWidget(), Qt::Key_Up);
                        },
                        [&] {
                            EXPECT_EQ(1u, dlg.m_ofn.nFilterIndex);
                            Click(dlg.GetParent()->GetDlgItem(IDCANCEL));
                        }});
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        // The starting filter and folder are not reported as changes: the only entries are the
        // initialisation and the user's own choice.
        EXPECT_EQ((std::vector<std::string>{"init", "type:1"}), dlg.m_events);
    }
}

TEST_F(FileDialogTest, OpeningAMissingFileIsRefusedWithAMessage)
{
    // Stands in for the message box, so the refusal is recorded here and the test does not stop at
    // a box waiting for an answer.
    CMessageBoxScript script;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "Текст|*.txt||");
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    RunStepsInLoop({[&] { TypeName(dlg, "missing.txt"); },
                    [&] {
                        ASSERT_EQ(1u, script.GetCalls().size());
                        EXPECT_NE(std::string::npos, script.GetCalls()[0].strText.find("missing.txt"));
                        // The parent window still exists, so the refusal has kept the dialog open
                        // and another name can be typed.
                        EXPECT_NE(nullptr, dlg.GetParent());
                        TypeName(dlg, "a.txt");
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(Path("a.txt"), dlg.GetPathName());
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst)
{
    // The answers are used in order: No to the first question keeps the dialog open, and Yes to
    // the second lets the save finish.
    CMessageBoxScript script({IDNO, IDYES});
    CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Текст|*.txt||");
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    // The default extension turns "a" into a.txt, which SetUp created. The question therefore
    // depends on the completed name, not on the typed one.
    RunStepsInLoop({[&] { TypeName(dlg, "a"); },
                    [&] {
                        ASSERT_EQ(1u, script.GetCalls().size());
                        // The mask keeps only the bits that choose the buttons, so an icon or
                        // default button flag in nType does not matter.
                        EXPECT_EQ(static_cast<UINT>(MB_YESNO), script.GetCalls()[0].nType & MB_TYPEMASK);
                        TypeName(dlg, "a");
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(2u, script.GetCalls().size());
    EXPECT_EQ(Path("a.txt"), dlg.GetPathName());
}

TEST_F(FileDialogTest, AFolderNameOpensTheFolderAndAPatternFiltersTheView)
{
    CRecordingFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, "Текст|*.txt||");
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    RunStepsInLoop({[&] { TypeName(dlg, "sub"); },
                    [&] {
                        // Entering a folder clears the name field and does not end the dialog, so
                        // the next typed name is taken relative to "sub".
                        EXPECT_EQ("", ItemText(dlg.GetParent(), edt1));
                        EXPECT_EQ(Path("sub"), dlg.GetFolderPath());
                        TypeName(dlg, "*.wrk");
                    },
                    [&] {
                        // A pattern stays in the field, unlike a folder name, and the dialog
                        // remains open.
                        EXPECT_EQ("*.wrk", ItemText(dlg.GetParent(), edt1));
                        TypeName(dlg, "x.txt");
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(Path("sub/x.txt"), dlg.GetPathName());
    // Neither the folder name nor the pattern reaches OnFileNameOK; only "x.txt" does. The one
    // "folder" entry comes from entering "sub".
    EXPECT_EQ((std::vector<std::string>{"init", "folder", "ok:x.txt"}), dlg.m_events);
}

TEST_F(FileDialogTest, SeveralQuotedNamesComeBackOneAfterAnother)
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "Текст|*.txt||");
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    RunStepsInLoop({[&] { TypeName(dlg, "\"a.txt\" \"b.txt\""); }});
    ASSERT_EQ(IDOK, dlg.DoModal());

    std::vector<CString> paths;
    // GetNextPathName moves pos on and sets it to null after the last name, which ends the loop.
    for (POSITION pos = dlg.GetStartPosition(); pos;)
        paths.push_back(dlg.GetNextPathName(pos));
    EXPECT_EQ((std::vector<CString>{Path("a.txt"), Path("b.txt")}), paths);
    // The folder, then each name, each ending with a zero, and a second zero at the end.
    const char* pszFile = dlg.m_ofn.lpstrFile;
    // Converting from the start stops at the first zero, so with several names this yields the
    // folder alone.
    EXPECT_EQ(CString(m_strFolder.c_str()), CString(pszFile));
    EXPECT_EQ("a.txt", CString(pszFile + dlg.m_ofn.nFileOffset));
    // "a.txt" takes five characters and a zero, so the second name starts 6 past the first.
    // "b.txt" takes six more, which puts the closing zero at 12.
    EXPECT_EQ("b.txt", CString(pszFile + dlg.m_ofn.nFileOffset + 6));
    EXPECT_EQ('\0', pszFile[dlg.m_ofn.nFileOffset + 12]);
}

TEST_F(FileDialogTest, AFileChosenInTheViewFillsTheNameField)
{
    CRecordingFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Текст|*.txt||");
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    RunStepsInLoop({[&] {
                        // The file view is a QFileDialog placed inside the lst1 control, so it is
                        // found as a child of that control's widget.
                        auto* pView = dlg.GetParent()->GetDlgItem(lst1)->GetSafeWidget()->findChild<QFileDialog*>();
                        ASSERT_NE(nullptr, pView);
                        pView->selectFile(QStringLiteral("b.txt"));
                    },
                    [&] {
                        // Checked in a later step, so that the selection has had a turn of the
                        // event loop to reach the name field.
                        EXPECT_EQ("b.txt", ItemText(dlg.GetParent(), edt1));
                        Click(dlg.GetParent()->GetDlgItem(IDOK));
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(Path("b.txt"), dlg.GetPathName());
    // A selection in the view is reported through OnFileNameChange. Typed names are not, as the
    // other recorded sequences show.
    EXPECT_EQ((std::vector<std::string>{"init", "name:b.txt", "ok:b.txt"}), dlg.m_events);
}

// OnFileNameOK may refuse, and may rewrite the name: the dialog returns the rewritten one.
TEST_F(FileDialogTest, OnFileNameOkKeepsTheDialogOpenOrRewritesTheName)
{
    CRecordingFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, "Текст|*.txt||");
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    dlg.m_bRejectOnce = TRUE;
    dlg.m_strRenameTo = "new.txt";
    // On the first try the hook records "first", writes new.txt into the field and refuses, so the
    // next step finds new.txt there. On the second, "second" replaces that text, the hook writes
    // new.txt again and accepts, and the path ends in new.txt.
    RunStepsInLoop({[&] { TypeName(dlg, "first"); },
                    [&] {
                        EXPECT_EQ("new.txt", ItemText(dlg.GetParent(), edt1));
                        TypeName(dlg, "second");
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(Path("new.txt"), dlg.GetPathName());
    EXPECT_EQ((std::vector<std::string>{"init", "ok:first", "ok:second"}), dlg.m_events);
}

TEST_F(FileDialogTest, EscapeCancelsAndLeavesTheFileName)
{
    CFileDialog dlg(TRUE, nullptr, "start.txt", OFN_HIDEREADONLY, "Текст|*.txt||");
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    RunStepsInLoop({[&] {
        EXPECT_EQ("start.txt", ItemText(dlg.GetParent(), edt1));
        TypeName(dlg, "other.txt", Qt::Key_Escape);
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Cancel leaves lpstrFile with the caller's starting name, although "other.txt" had been typed
    // over it in the field.
    EXPECT_EQ("start.txt", CString(dlg.m_ofn.lpstrFile));
}

TEST_F(FileDialogTest, AScriptAnswersInsteadOfTheDialog)
{
    // Each entry holds the result, the chosen paths and the filter index, and each DoModal uses up
    // one. No steps are queued because no dialog has to be driven.
    CCommonDialogScript script({{IDOK, {m_strFolder + "/song.wrk"}, 2, 0}, {IDCANCEL, {}, 0, 0}});
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "A|*.a|B|*.wrk||");
    dlg.m_ofn.lpstrTitle = "Открыть проект";
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(Path("song.wrk"), dlg.GetPathName());
    EXPECT_EQ(2u, dlg.m_ofn.nFilterIndex);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The title is recorded for each call, the cancelled one included.
    EXPECT_EQ((std::vector<std::string>{"Открыть проект", "Открыть проект"}), script.GetTitles());
}

// The controls a caller's template adds sit below the standard ones, in the CFileDialog's
// own window, and Enter there is the common dialog's OK.
TEST_F(FileDialogTest, ATemplateAddsItsControlsBelowTheStandardOnes)
{
    constexpr UINT IDD_EXTRA = 9311;
    constexpr int IDC_MARK = 1225;
    constexpr int IDC_OPTIONS = 1960;
    static const CDialogResource kDialogs[] = {
        {IDD_EXTRA,
         {"", DS_CONTROL | WS_CHILD | WS_VISIBLE, {0, 0, 320, 30}, "MS Shell Dlg", 8,
          {{"Button", "Пометить", IDC_MARK, BS_AUTOCHECKBOX | WS_TABSTOP, {66, 4, 100, 10}},
           {"Button", "Опции...", IDC_OPTIONS, BS_PUSHBUTTON | WS_TABSTOP, {256, 4, 57, 14}}}}},
    };
    // Registered before DoModal, since the dialog looks up its template by this identifier when it
    // is created.
    GetResources().RegisterDialogs("file dialog tests", kDialogs);

    class CWithOptions : public CFileDialog
    {
    public:
        // OFN_ENABLETEMPLATE is what makes the dialog use lpTemplateName, which the test sets
        // after construction.
        CWithOptions() : CFileDialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, "Текст|*.txt||")
        {
            AddCommand(IDC_OPTIONS, [this] { ++m_nOptions; });
        }
        int m_nOptions = 0;
    };
    CWithOptions dlg;
    dlg.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_EXTRA);
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    RunStepsInLoop({[&] {
        CWnd* pHost = dlg.GetParent();
        ASSERT_NE(nullptr, pHost);
        // Controls from the template belong to the CFileDialog itself, while the standard ones
        // such as Cancel are found through the parent.
        CWnd* pOptions = dlg.GetDlgItem(IDC_OPTIONS);
        ASSERT_NE(nullptr, pOptions);
        CRect rcOptions, rcCancel, rcHost;
        pOptions->GetWindowRect(&rcOptions);
        pHost->GetDlgItem(IDCANCEL)->GetWindowRect(&rcCancel);
        pHost->GetWindowRect(&rcHost);
        // All the rectangles are in screen coordinates, so controls from the two windows can be
        // compared directly.
        EXPECT_GT(rcOptions.top, rcCancel.bottom);
        EXPECT_LE(rcOptions.bottom, rcHost.bottom);
        // The click runs the command and leaves the dialog open, so the name can still be entered
        // afterwards.
        Click(pOptions);
        pHost->SetDlgItemText(edt1, "x");
        // Enter on a control that is not a push button is the common dialog's OK.
        dlg.GetDlgItem(IDC_MARK)->SetFocus();
        QTest::keyClick(dlg.GetDlgItem(IDC_MARK)->GetSafeWidget(), Qt::Key_Return);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, dlg.m_nOptions);
    EXPECT_EQ(Path("x.txt"), dlg.GetPathName());
}

TEST_F(FileDialogTest, ColumnsAndPlacesShowWholeAndNoEmptyRowStaysUnderTheButtons)
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Текст|*.txt||");
    dlg.m_ofn.lpstrInitialDir = m_strFolder.c_str();
    RunStepsInLoop({[&] {
        CWnd* pHost = dlg.GetParent();
        ASSERT_NE(nullptr, pHost);
        CRect rcCancel, rcClient;
        pHost->GetDlgItem(IDCANCEL)->GetWindowRect(&rcCancel);
        // Brings the button into the same coordinates as the client rectangle it is compared with.
        pHost->ScreenToClient(&rcCancel);
        pHost->GetClientRect(&rcClient);
        // The bottom margin is 7 dialog units. MapDialogRect turns it into pixels for the dialog's
        // font, so the check does not depend on the font size.
        CRect rcMargin(0, 0, 0, 7);
        static_cast<CDialog*>(pHost)->MapDialogRect(&rcMargin);
        EXPECT_EQ(rcCancel.bottom + rcMargin.bottom, rcClient.bottom) << "the read-only box and Help are hidden";

        auto* pView = pHost->GetSafeWidget()->findChild<QFileDialog*>();
        ASSERT_NE(nullptr, pView);
        // "treeView" and "sidebar" are object names that Qt gives the parts of its own file
        // dialog. The lookup finds nothing if the dialog is built differently.
        auto* pDetails = pView->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(nullptr, pDetails);
        QHeaderView* pHeader = pDetails->header();
        int nColumnsWidth = 0;
        for (int nColumn = 0; nColumn < pHeader->count(); ++nColumn) {
            SCOPED_TRACE(nColumn);
            // A section at least as wide as its hint shows its heading uncut. The sum of the
            // widths is then held against the viewport, so widening one column must not push
            // another out of sight.
            EXPECT_GE(pHeader->sectionSize(nColumn), pHeader->sectionSizeHint(nColumn));
            nColumnsWidth += pHeader->sectionSize(nColumn);
        }
        EXPECT_LE(nColumnsWidth, pDetails->viewport()->width()) << "no column runs past the view";
        auto* pPlaces = pView->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(nullptr, pPlaces);
        // The hint for the column is the width its widest entry needs, so no place name is cut
        // off.
        EXPECT_GE(pPlaces->viewport()->width(), pPlaces->sizeHintForColumn(0));
        QTest::keyClick(pHost->GetDlgItem(edt1)->GetSafeWidget(), Qt::Key_Escape);
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

// --- Colour dialog -----------------------------------------------------------------------------

TEST_F(CommonDialogTest, TheColourDialogStartsOnTheColourAndGivesBackTheChoice)
{
    // The caller owns the sixteen custom colours, and the dialog both reads and writes them
    // through lpCustColors.
    COLORREF custom[16] = {};
    custom[3] = RGB(1, 2, 3);
    CColorDialog dlg(RGB(10, 20, 30));
    dlg.m_cc.lpCustColors = custom;
    RunStepsInLoop({[&] {
        QColorDialog* pDialog = ShownColourDialog();
        ASSERT_NE(nullptr, pDialog);
        EXPECT_EQ(QColor(10, 20, 30), pDialog->currentColor());
        // Entry 3 of the caller's array has been put into slot 3 of Qt's custom colours, which are
        // static and shared by all QColorDialog objects.
        EXPECT_EQ(QColor(1, 2, 3), QColorDialog::customColor(3));
        QColorDialog::setCustomColor(5, QColor(7, 8, 9));
        pDialog->setCurrentColor(QColor(200, 100, 50));
        pDialog->accept();
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(RGB(200, 100, 50), dlg.GetColor());
    // A custom colour set while the dialog is open is copied back into the caller's array, and the
    // other entries keep their values.
    EXPECT_EQ(RGB(7, 8, 9), custom[5]);
    EXPECT_EQ(RGB(1, 2, 3), custom[3]);

    // The same object is run again and cancelled; GetColor still gives the colour accepted the
    // first time.
    RunStepsInLoop({[&] { ShownColourDialog()->reject(); }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(RGB(200, 100, 50), dlg.GetColor());
}

// Typing in a component's field tells each new colour while the dialog is open.
TEST_F(CommonDialogTest, TheColourDialogTellsEachChangeOfItsColour)
{
    CColorDialog dlg(RGB(0, 0, 0), CC_FULLOPEN);
    std::vector<COLORREF> heard;
    dlg.m_onColorChanged = [&](COLORREF cr) { heard.push_back(cr); };
    RunStepsInLoop({[&] {
        QColorDialog* pDialog = ShownColourDialog();
        ASSERT_NE(nullptr, pDialog);
        QSpinBox* pRed = ColourDialogRedField(pDialog);
        ASSERT_NE(nullptr, pRed);
        TypeIntoSpinBox(pRed, QStringLiteral("255"));
        pDialog->accept();
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(RGB(255, 0, 0), dlg.GetColor());
    ASSERT_FALSE(heard.empty());
    // Typing a number can pass through smaller values on the way to 255, so only the last colour
    // heard is compared.
    EXPECT_EQ(RGB(255, 0, 0), heard.back());
}

// --- Font dialog -------------------------------------------------------------------------------

QFontDialog* ShownFontDialog()
{
    // The tests hold no pointer to the Qt dialog, so it is searched for among the top-level
    // widgets. Hidden ones are passed over, and null means that none is showing.
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* pDialog = qobject_cast<QFontDialog*>(pWidget); pDialog && pDialog->isVisible())
            return pDialog;
    return nullptr;
}

LOGFONT FaceOf(const char* pszFace, LONG nHeight)
{
    LOGFONT lf;
    std::strncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
    lf.lfHeight = nHeight;
    // A weight that is easy to recognise: the font dialog test expects it back unchanged, though
    // the font it picks sets no weight.
    lf.lfWeight = 900;
    return lf;
}

// The dialog opens on the caller's face and size, tells each change, and gives back the
// choice as a face, a height at the resolution and a size in tenths.
TEST_F(CommonDialogTest, TheFontDialogStartsOnTheFontAndTellsEachChange)
{
    // A negative height is the character height in pixels: 16 * 72 / 96 gives 12 points.
    const LOGFONT initial = FaceOf("DejaVu Sans", -16);   // 12 points at 96 per inch
    CFontDialog dlg(&initial, CF_SCREENFONTS);
    std::vector<int> sizes;
    dlg.m_onFontChanged = [&](const LOGFONT&, int nPointSize) { sizes.push_back(nPointSize); };
    RunStepsInLoop({[&] {
        QFontDialog* pDialog = ShownFontDialog();
        ASSERT_NE(nullptr, pDialog);
        EXPECT_EQ(QStringLiteral("DejaVu Sans"), pDialog->currentFont().family());
        EXPECT_EQ(12, qRound(pDialog->currentFont().pointSizeF()));
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(18);
        pDialog->setCurrentFont(font);
        pDialog->accept();
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("DejaVu Sans Mono", dlg.GetFaceName().c_str());
    // The 18 points chosen come back as 180 tenths and as a height of -24, from 18 * 96 / 72.
    EXPECT_EQ(180, dlg.GetSize());
    EXPECT_EQ(-24, dlg.m_lf.lfHeight);
    EXPECT_EQ(900, dlg.m_lf.lfWeight);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(180, sizes.back());

    RunStepsInLoop({[&] { ShownFontDialog()->reject(); }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Cancelling the second run keeps the size accepted in the first.
    EXPECT_EQ(180, dlg.GetSize());
}

// Scripted answers choose a face, a size and a colour; Cancel leaves the dialog's font as the
// caller gave it.
TEST_F(CommonDialogTest, ScriptedAnswersChooseAFontOrCancel)
{
    const LOGFONT initial = FaceOf("Courier New", -40);
    CCommonDialogScript script;
    // The size in an answer is in points: 30 gives 300 tenths, and a height of 30 * 96 / 72 = 40
    // pixels, stored as -40.
    script.AddFontAnswer({IDOK, "Arial", 30, RGB(1, 2, 3)});
    script.AddFontAnswer({IDCANCEL, "Times", 99, 0});
    CFontDialog chooser(&initial, CF_EFFECTS | CF_SCREENFONTS);
    std::vector<std::string> heard;
    chooser.m_onFontChanged = [&](const LOGFONT& lf, int) { heard.push_back(lf.lfFaceName); };
    ASSERT_EQ(IDOK, chooser.DoModal());
    EXPECT_STREQ("Arial", chooser.GetFaceName().c_str());
    EXPECT_EQ(300, chooser.GetSize());
    EXPECT_EQ(-40, chooser.m_lf.lfHeight);
    EXPECT_EQ(RGB(1, 2, 3), chooser.GetColor());
    // Accepting a scripted answer also calls m_onFontChanged, so callers that listen for changes
    // behave as with a real dialog.
    EXPECT_EQ(std::vector<std::string>{"Arial"}, heard);

    // A second dialog takes the next answer from the same script. The face and size in that answer
    // are ignored because its result is IDCANCEL.
    CFontDialog cancelled(&initial, CF_SCREENFONTS);
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_STREQ("Courier New", cancelled.GetFaceName().c_str());
    EXPECT_EQ(-40, cancelled.m_lf.lfHeight);
    EXPECT_EQ((std::vector<std::string>{"Шрифт", "Шрифт"}), script.GetTitles());
}

// --- Folder browser ----------------------------------------------------------------------------

struct CBrowseLog
{
    // Filled in by the callback, which is how a queued step finds the open dialog's window.
    HWND hWnd = nullptr;
    std::vector<UINT> messages;
    std::vector<std::string> selections;
    // The folder to select once the dialog is ready, or null to select nothing. The text belongs
    // to the test and must outlive the dialog.
    const char* pszSelect = nullptr;
};

// Receives the address of the test's CBrowseLog in lpData, which is the value the caller put in
// BROWSEINFO::lParam.
int LogBrowseCallback(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    auto* pLog = reinterpret_cast<CBrowseLog*>(lpData);
    pLog->hWnd = hWnd;
    pLog->messages.push_back(uMsg);
    CWnd* pBrowser = CWnd::FromHandle(hWnd);
    if (uMsg == BFFM_INITIALIZED) {
        // TRUE says that the last argument is a path string and not an item list. The selection
        // made here brings the callback a BFFM_SELCHANGED of its own.
        if (pLog->pszSelect)
            pBrowser->SendMessage(BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(pLog->pszSelect));
    } else if (uMsg == BFFM_SELCHANGED) {
        char szPath[MAX_PATH] = {};
        // For BFFM_SELCHANGED, lParam is the item list of the new selection and has to be turned
        // into a path before it can be logged.
        SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), szPath);
        pLog->selections.emplace_back(szPath);
        // Echoes the path to the status line, where the test reads it to see that messages sent
        // from the callback take effect.
        pBrowser->SendMessage(BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(szPath));
    }
    return 0;
}

TEST_F(CommonDialogTest, TheFolderBrowserTellsTheCallbackAndReturnsTheChosenFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Песни/2024")));
    const std::string folder = dir.path().toStdString() + "/Песни/2024";

    CBrowseLog log;
    log.pszSelect = folder.c_str();
    char szName[MAX_PATH] = {};
    BROWSEINFO bi;
    bi.lpszTitle = "Папка для записи";
    bi.pszDisplayName = szName;
    // BIF_STATUSTEXT gives the dialog the status line that the callback writes to.
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    bi.lpfn = LogBrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(&log);
    RunStepsInLoop({[&] {
        // The handle is known only after the callback has run, so it is read inside the step and
        // not when the step is queued.
        CWnd* pDialog = CWnd::FromHandle(log.hWnd);
        ASSERT_NE(nullptr, pDialog);
        EXPECT_EQ("Папка для записи", ItemText(pDialog, IDC_BROWSE_TITLE));
        EXPECT_EQ(CString(folder.c_str()), ItemText(pDialog, IDC_BROWSE_STATUS));
        Click(pDialog->GetDlgItem(IDOK));
    }});
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    ASSERT_NE(nullptr, pidl);
    char szPath[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDList(pidl, szPath));
    // The returned item list belongs to the caller and is freed with CoTaskMemFree, after the path
    // has been taken from it.
    CoTaskMemFree(pidl);
    EXPECT_EQ(folder, std::string(szPath));
    // The display name is the last part of the path alone.
    EXPECT_EQ("2024", std::string(szName));
    // Initialisation comes first, and selecting the folder from the callback gives a single change
    // message.
    EXPECT_EQ((std::vector<UINT>{BFFM_INITIALIZED, BFFM_SELCHANGED}), log.messages);
    EXPECT_EQ(std::vector<std::string>{folder}, log.selections);
}

TEST_F(CommonDialogTest, ACancelledFolderBrowserReturnsNothing)
{
    CBrowseLog log;
    BROWSEINFO bi;
    bi.lpszTitle = "Папка";
    bi.lpfn = LogBrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(&log);
    // No folder is selected beforehand here, as pszSelect stays null. Escape pressed on the OK
    // button still cancels the dialog.
    RunStepsInLoop({[&] { QTest::keyClick(CWnd::FromHandle(log.hWnd)->GetDlgItem(IDOK)->GetSafeWidget(), Qt::Key_Escape); }});
    EXPECT_EQ(nullptr, SHBrowseForFolder(&bi));

    // From here on the script answers, so the same BROWSEINFO returns an item list for the
    // scripted path with no steps queued. That list is freed like one from a real dialog.
    CCommonDialogScript script({{IDOK, {"/tmp"}, 0, 0}});
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    char szPath[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDList(pidl, szPath));
    CoTaskMemFree(pidl);
    EXPECT_EQ("/tmp", std::string(szPath));
}

} // namespace
