#include <gtest/gtest.h>

#include <QString>
#include <QTest>

#include <string>

#include "shell/ui/MainFrame.h"
#include "views/ui/FileInfoView.h"
#include "AuxViewTestSupport.h"

namespace {

class FileInfoViewTest : public AuxViewTest
{
protected:
    // Opened through its View-menu command, as the user opens it.
    CFileInfoView* Open()
    {
        m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_VIEW_FILE_INFO, 0);
        PumpUiEvents();
        return dynamic_cast<CFileInfoView*>(GetFileInfoViewFactory().FindDocumentView(m_pDoc));
    }
    static void Type(CFileInfoView* pView, int nField, const char* pszText)
    {
        CWnd* pEdit = pView->GetDlgItem(nField);
        ASSERT_NE(nullptr, pEdit);
        pEdit->SetFocus();
        QTest::keyClicks(pEdit->GetSafeWidget(), pszText);
        PumpUiEvents();
    }
    size_t Warnings() const
    {
        size_t n = 0;
        for (const CMessageBoxCall& call : m_boxes.GetCalls())
            n += call.strText.find("copyright notice?") != std::string::npos ? 1 : 0;
        return n;
    }
};

// With the warning on and a copyright text, typing in the title warns once, and nothing
// more in that view; instructions and keywords never warn.
TEST_F(FileInfoViewTest, TheCopyrightWarningComesOnceAndNotForInstructionsOrKeywords)
{
    m_pStarted->app.m_bCopyrightNotice = true;
    m_pSeq->SetInfoText(CSeq::Copyright, "(c) Someone");
    CFileInfoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    Type(pView, 2, "x");
    Type(pView, 5, "y");
    EXPECT_EQ(0u, Warnings());
    Type(pView, 0, "ab");
    EXPECT_EQ(1u, Warnings());
    Type(pView, 1, "cd");
    Type(pView, 4, "ef");
    EXPECT_EQ(1u, Warnings());
    EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(FileInfoViewTest, NoCopyrightTextNoWarning)
{
    m_pStarted->app.m_bCopyrightNotice = true;
    m_pSeq->SetInfoText(CSeq::Copyright, "");
    CFileInfoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    Type(pView, 0, "title");
    Type(pView, 6, "notes");
    EXPECT_EQ(0u, Warnings());
}

// Escape closes the view; what was typed stays in the song.
TEST_F(FileInfoViewTest, EscapeClosesAndTheTextsStayInTheSong)
{
    CFileInfoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    pView->GetDlgItem(0)->SetWindowText("");
    Type(pView, 0, "My Song");
    Type(pView, 3, "Me");
    QTest::keyClick(pView->GetDlgItem(3)->GetSafeWidget(), Qt::Key_Escape);
    PumpUiEvents();
    EXPECT_EQ(nullptr, GetFileInfoViewFactory().FindDocumentView(m_pDoc));
    EXPECT_STREQ("My Song", m_pSeq->GetInfoText(CSeq::Title).c_str());
    EXPECT_STREQ("Me", m_pSeq->GetInfoText(CSeq::Author).c_str());
}

// The slash is typed into the field, whatever command a key table gives it.
TEST_F(FileInfoViewTest, TheSlashIsTypedIntoTheField)
{
    CFileInfoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    pView->GetDlgItem(1)->SetWindowText("");
    Type(pView, 1, "a/b");
    CString text;
    pView->GetDlgItem(1)->GetWindowText(text);
    EXPECT_STREQ("a/b", text.c_str());
}

// Tab moves through the controls 0 to 7 and round again; Shift+Tab goes back.
TEST_F(FileInfoViewTest, TabCyclesThroughTheFieldsAndTheButton)
{
    CFileInfoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    pView->GetDlgItem(0)->SetFocus();
    std::vector<int> ids;
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(CWnd::GetFocus()->GetSafeWidget(), Qt::Key_Tab);
        PumpUiEvents();
        ids.push_back(CWnd::GetFocus()->GetDlgCtrlID());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}), ids);
    QTest::keyClick(CWnd::GetFocus()->GetSafeWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    PumpUiEvents();
    EXPECT_EQ(0, CWnd::GetFocus()->GetDlgCtrlID());
}

// The page: its header, the six labelled texts, then the comments as running text.
TEST_F(FileInfoViewTest, PrintingShowsTheLabelledTextsThenTheComments)
{
    m_pSeq->SetInfoText(CSeq::Title, "Song");
    m_pSeq->SetInfoText(CSeq::Author, "Composer");
    m_pSeq->SetInfoText(CSeq::Notes, "\r\nFirst line of the notes.\r\nSecond paragraph.");
    CFileInfoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const std::vector<std::string> pages = PrintToText(pView, "info");
    ASSERT_EQ(1u, pages.size());
    const std::string& page = pages[0];
    EXPECT_NE(std::string::npos, page.find("Comments :: Song :: Page 1"));
    size_t nAt = 0;
    for (const char* pszLabel : {"Заголовок:", "Подпись:", "Инструкции:", "Автор:", "Копирайт:", "Кл. Слова:"}) {
        SCOPED_TRACE(pszLabel);
        const size_t nFound = page.find(pszLabel, nAt);
        ASSERT_NE(std::string::npos, nFound);
        nAt = nFound;
    }
    EXPECT_NE(std::string::npos, page.find("Composer"));
    const size_t nFirst = page.find("First line of the notes.", nAt);
    ASSERT_NE(std::string::npos, nFirst);
    EXPECT_NE(std::string::npos, page.find("Second paragraph.", nFirst));
}

// Comments that end exactly at the bottom of a page print no page more; one line more does.
TEST_F(FileInfoViewTest, CommentsEndingAtAPageEndPrintNoExtraPage)
{
    m_pSeq->SetInfoText(CSeq::Title, "Song");
    // The lines page 1 takes, measured in the print font as the view measures them.
    const CPrintedPage header = MeasurePrintedPage("Times New Roman", 12, VARIABLE_PITCH | FF_SWISS,
                                                   "Comments :: Song :: Page 1");
    const int th = MeasurePrintedPage("Times New Roman", 12, VARIABLE_PITCH | FF_SWISS, "Ag").nTextHeight;
    ASSERT_GT(th, 0);
    int y = header.nMargin + header.nTextHeight * 3 / 2 + 7 * (th * 3 / 2);
    int nLines = 0;
    for (; y + th <= header.nHeight - header.nMargin; y += th)
        ++nLines;
    ASSERT_GT(nLines, 10);

    CFileInfoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    for (int nExtra : {0, 1}) {
        SCOPED_TRACE(nExtra);
        std::string strNotes;
        for (int i = 0; i < nLines + nExtra; ++i)
            strNotes += (i ? "\r\n" : "") + std::string("line") + std::to_string(i);
        pView->GetDlgItem(6)->SetWindowText(strNotes.c_str());
        const std::vector<std::string> pages = PrintToText(pView, "info-pages");
        EXPECT_EQ(static_cast<size_t>(1 + nExtra), pages.size());
        ASSERT_FALSE(pages.empty());
        EXPECT_NE(std::string::npos, pages.back().find("line" + std::to_string(nLines + nExtra - 1)));
    }
}

// Running text: words fill a line, a word wider than a line stands alone, an empty paragraph
// is an empty line, and leading and trailing blanks go.
TEST(BreakRunningText, WordsFillLinesAndParagraphsBreak)
{
    const auto width = [](const CString& text) { return text.GetLength(); };
    struct CCase { const char* szName; const char* pszText; std::vector<std::string> lines; };
    const CCase cases[] = {
        {"words fill a line", "aa bb cc dd", {"aa bb", "cc dd"}},
        {"a long word stands alone", "aa abcdefghij bb", {"aa", "abcdefghij", "bb"}},
        {"an empty first paragraph", "\r\naa", {"", "aa"}},
        {"leading blanks go", "   aa   bb", {"aa bb"}},
        {"paragraphs", "aa\r\nbb\ncc", {"aa", "bb", "cc"}},
        {"nothing", "", {""}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        std::vector<std::string> lines;
        for (const CString& line : BreakRunningText(CString(c.pszText), 6, width))
            lines.push_back(line.str());
        EXPECT_EQ(c.lines, lines);
    }
}

// Double-byte text breaks between characters, never before closing punctuation.
TEST(BreakDoubleByteText, BreaksBetweenCharactersButNotBeforeClosingPunctuation)
{
    const auto width = [](const CString& text) { return static_cast<int>(QString::fromUtf8(text.c_str()).size()); };
    struct CCase { const char* szName; const char* pszText; int nWidth; std::vector<std::string> lines; };
    const CCase cases[] = {
        {"between characters", "日本語の文章", 4, {"日本語", "の文章"}},
        {"the full stop stays with its character", "日本語です。", 6, {"日本語で", "す。"}},
        {"paragraphs and an empty one", "\r\n日本", 6, {"", "日本"}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        std::vector<std::string> lines;
        for (const CString& line : BreakDoubleByteText(CString(c.pszText), c.nWidth, width))
            lines.push_back(line.str());
        EXPECT_EQ(c.lines, lines);
    }
}

} // namespace
