/*
 * Checks printing to PDF by writing real files and reading them back. A test gets a CPrinterDC
 * from a print dialog or directly from CreatePdfDC, then goes through StartDoc, StartPage,
 * drawing, EndPage and EndDoc. ReadPdf afterwards counts the pages and recovers the text. Other
 * tests cover calls made out of that order, an aborted document, the scripted file question and
 * the page range.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/TempPdf.h"

namespace {

// What a PDF the print DC wrote holds: its page objects and the text each content stream
// shows, read through the font's ToUnicode map (one font, as the tests draw with one).
struct CPdfSummary
{
    int nPages = 0;
    std::vector<QString> texts;        // per content stream that shows text, in file order
};

// Works on the raw bytes with patterns fitted to the writer's output, so it is no general PDF
// reader. A file that cannot be opened fails the test and gives an empty summary.
CPdfSummary ReadPdf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    CPdfSummary summary;
    // The lookahead keeps the page tree's /Pages object out of the count.
    summary.nPages = static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type /Page(?!s)"))));

    // Filled from the whole file before any content stream is decoded, so it does not matter
    // whether the font comes before or after the pages.
    std::map<uint, QChar> unicodeOf;
    static const QRegularExpression range(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]{4})> \\[([^\\]]*)\\]"));
    for (auto it = range.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto match = it.next();
        // Each range lists one character code per glyph, counting up from its first glyph. For
        // example, <0003> <0004> [<0041> <0042>] maps glyph 3 to A and glyph 4 to B; mid(1, 4)
        // drops the angle brackets.
        uint nGlyph = match.captured(1).toUInt(nullptr, 16);
        for (const QString& code : match.captured(3).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            unicodeOf[nGlyph++] = QChar(code.mid(1, 4).toUShort(nullptr, 16));
    }

    static const QRegularExpression shown(QStringLiteral("<([0-9A-F]{4})> Tj"));
    for (qsizetype pos = 0; (pos = pdf.indexOf("stream\n", pos)) >= 0;) {
        pos += 7;
        const qsizetype end = pdf.indexOf("endstream", pos);
        // qUncompress expects a four-byte big-endian size before the zlib data, which a PDF stream
        // does not have. One is put in front, with 1 << 20 (1048576 bytes) as the estimate. Data
        // that does not unpack gives no text and is skipped below.
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(1u << 20, packed.data());
        const QByteArray content = qUncompress(packed + pdf.mid(pos, end - pos));
        QString text;
        for (auto it = shown.globalMatch(QString::fromLatin1(content)); it.hasNext();) {
            const QChar ch = unicodeOf[it.next().captured(1).toUInt(nullptr, 16)];
            text += ch == QLatin1Char('\t') ? QLatin1Char(' ') : ch;    // the space glyph maps to tab
        }
        if (!text.isEmpty())
            summary.texts.push_back(text);
    }
    return summary;
}

TEST(Print, TwoPagesGiveAPdfWithTwoPagesAndTheirText)
{
    InitUiForTesting();
    const QString path = TempPdfPath("two-pages.pdf");
    CPrintDialog dialog(FALSE);
    // With the path given beforehand, this test needs no scripted answer to a file question.
    dialog.m_strPdfPath = path.toUtf8().constData();
    dialog.m_nPdfDpi = 100;
    ASSERT_EQ(IDOK, dialog.DoModal());
    CPrinterDC dc;
    ASSERT_TRUE(dialog.CreatePrinterDC(dc));
    EXPECT_TRUE(dc.IsPrinting());

    struct CCap { const char* szName; int nIndex; int nValue; };
    // The pixel sizes are cut down, not rounded: 210 mm is 210 / 25.4 * 100 = 826.8 and gives 826,
    // while 297 mm is 1169.3 and gives 1169.
    const CCap kCaps[] = {      // A4 at 100 pixels per inch, no margins
        {"LOGPIXELSX", LOGPIXELSX, 100}, {"LOGPIXELSY", LOGPIXELSY, 100},
        {"HORZRES", HORZRES, 826}, {"VERTRES", VERTRES, 1169},
        {"PHYSICALWIDTH", PHYSICALWIDTH, 826}, {"PHYSICALHEIGHT", PHYSICALHEIGHT, 1169},
        {"PHYSICALOFFSETX", PHYSICALOFFSETX, 0}, {"PHYSICALOFFSETY", PHYSICALOFFSETY, 0},
        {"HORZSIZE", HORZSIZE, 210}, {"VERTSIZE", VERTSIZE, 297},
    };
    for (const CCap& c : kCaps) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nValue, dc.GetDeviceCaps(c.nIndex));
    }

    ASSERT_GT(dc.StartDoc("Список событий"), 0);
    // One Latin and one Cyrillic line, so the text has to survive beyond ASCII.
    const char* const kLines[] = {"Page one", "Страница два"};
    for (const char* szLine : kLines) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.Rectangle(50, 50, 400, 200);
        dc.TextOut(100, 100, szLine, -1);
        // The point (50, 120) lies on the left edge of the rectangle, which runs from y = 50 to
        // 200. It is read while the page is still open.
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(50, 120));    // the frame is on the page image
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);

    const CPdfSummary pdf = ReadPdf(path);
    EXPECT_EQ(2, pdf.nPages);
    EXPECT_EQ((std::vector<QString>{QStringLiteral("Page one"), QStringLiteral("Страница два")}), pdf.texts);
}

TEST(Print, CallsOutOfTurnAreRefused)
{
    InitUiForTesting();
    CDC memoryDC;
    memoryDC.CreateCompatibleDC(nullptr);
    EXPECT_FALSE(memoryDC.IsPrinting());
    EXPECT_EQ(SP_ERROR, memoryDC.StartDoc("x"));

    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePdfDC(TempPdfPath("out-of-turn.pdf").toUtf8().constData(), 72));
    // A DC that already has its PDF refuses a second one and goes on with the first.
    EXPECT_FALSE(dc.CreatePdfDC("/tmp/other.pdf", 72));
    // Neither page call is accepted before StartDoc, and EndPage also needs an open page.
    EXPECT_EQ(SP_ERROR, dc.StartPage());
    EXPECT_EQ(SP_ERROR, dc.EndPage());
    ASSERT_GT(dc.StartDoc("x"), 0);
    EXPECT_EQ(SP_ERROR, dc.StartDoc("x"));
    EXPECT_EQ(SP_ERROR, dc.EndPage());
    ASSERT_GT(dc.StartPage(), 0);
    EXPECT_EQ(SP_ERROR, dc.StartPage());
    ASSERT_GT(dc.EndDoc(), 0);         // ends the open page too
    EXPECT_EQ(SP_ERROR, dc.EndDoc());
    // The refused calls left no trace: the file holds just the one page that EndDoc closed.
    EXPECT_EQ(1, ReadPdf(TempPdfPath("out-of-turn.pdf")).nPages);
}

TEST(Print, AbortDocLeavesNoFile)
{
    InitUiForTesting();
    const QString path = TempPdfPath("aborted.pdf");
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePdfDC(path.toUtf8().constData(), 72));
    ASSERT_GT(dc.StartDoc("x"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.TextOut(10, 10, "lost", -1);
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_FALSE(QFile::exists(path));
    // An aborted DC cannot start another document.
    EXPECT_EQ(SP_ERROR, dc.StartDoc("x"));
}

// Without a printer (none offscreen) the dialog asks for the PDF file to print to; cancelling
// that prints nothing.
TEST(Print, WithoutAPrinterTheDialogAsksForAPdfFile)
{
    InitUiForTesting();
    const QString path = TempPdfPath("asked.pdf");
    // The answers are used in order, so the first dialog is cancelled and the second gets the
    // path.
    CCommonDialogScript files({{IDCANCEL, {}}, {IDOK, {path.toStdString()}}});
    CPrintDialog cancelled(FALSE);
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    CPrinterDC nowhere;
    // A cancelled dialog yields no printer DC and leaves the one passed in not printing.
    EXPECT_FALSE(cancelled.CreatePrinterDC(nowhere));
    EXPECT_FALSE(nowhere.IsPrinting());

    CPrintDialog chosen(FALSE);
    ASSERT_EQ(IDOK, chosen.DoModal());
    EXPECT_EQ(path.toStdString(), std::string(chosen.m_strPdfPath));
    CPrinterDC dc;
    ASSERT_TRUE(chosen.CreatePrinterDC(dc));
    ASSERT_GT(dc.StartDoc("x"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(1, ReadPdf(path).nPages);
    // No answer is left over, so each of the two dialogs asked for its file.
    EXPECT_EQ(0u, files.GetAnswersLeft());
}

TEST(Print, ThePageRangeIsTheDialogsWhenItNamesPages)
{
    CPrintInfo info;
    info.SetMinPage(1);
    info.SetMaxPage(9);
    EXPECT_EQ(1u, info.GetFromPage());
    EXPECT_EQ(9u, info.GetToPage());
    // Until this flag is set, the range is the full 1 to 9 from the minimum and maximum page. With
    // it, the dialog's own 2 to 3 applies.
    info.m_pPD->m_pd.Flags |= PD_PAGENUMS;
    info.m_pPD->m_pd.nFromPage = 2;
    info.m_pPD->m_pd.nToPage = 3;
    EXPECT_EQ(2u, info.GetFromPage());
    EXPECT_EQ(3u, info.GetToPage());
}

} // namespace
