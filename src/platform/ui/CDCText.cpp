// Text on the device context: single lines (TextOut, ExtTextOut), formatted text
// (DrawText: prefixes, tabs, word breaks and ellipses), extents and metrics.
#include "platform/ui/CDC.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPair>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DcInternal.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/HandleTable.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/Surface.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/DcState.h"

namespace {

// nCount bytes of UTF-8 text, or up to the terminator when nCount is negative.
QString FromUtf8Bytes(LPCTSTR psz, int nCount)
{
    if (!psz)
        return QString();
    return nCount < 0 ? QString::fromUtf8(psz) : QString::fromUtf8(psz, nCount);
}

// Takes out the '&' marks: "&&" is one '&', "&x" underlines x. Returns x's index, or -1.
int StripPrefixes(QString& text)
{
    QString stripped;
    int nPrefix = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&'))
                nPrefix = static_cast<int>(stripped.size());
        }
        stripped += text[i];
    }
    text = stripped;
    return nPrefix;
}

// The width of one line; with nTabWidth above 0, each tab moves on to the next multiple of
// nTabWidth from the line's start.
int LineAdvance(const QFontMetrics& metrics, const QString& text, int nTabWidth)
{
    if (nTabWidth <= 0)
        return metrics.horizontalAdvance(text);
    int x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            x = (x / nTabWidth + 1) * nTabWidth;
        x += metrics.horizontalAdvance(parts[i]);
    }
    return x;
}

// A line's advance in the DC's font, without tabs. Views measure the same labels at every
// paint (a ruler's numbers, clip names), and measuring shapes the text: the answers are kept
// per font handle, which names one font for the whole run.
int TextAdvance(const CDCState& s, const QFontMetrics& metrics, const QString& text)
{
    constexpr qsizetype kKeptAnswers = 4096;
    thread_local QHash<QPair<quintptr, QString>, int> answers;
    const QPair<quintptr, QString> key(reinterpret_cast<quintptr>(s.hFont), text);
    if (const auto it = answers.constFind(key); it != answers.constEnd())
        return *it;
    if (answers.size() >= kKeptAnswers)
        answers.clear();
    const int nAdvance = metrics.horizontalAdvance(text);
    answers.insert(key, nAdvance);
    return nAdvance;
}

// The font's escapement: degrees counterclockwise from the x axis.
double EscapementOf(const CDCState& s)
{
    return std::get<CFontData>(s.pFont->value).lf.lfEscapement / 10.0;
}

// One line of text with its cell's top left at ptDevice, before the font's escapement turns
// it about ptPivot. nLineWidth is the line's LineAdvance, which every caller has measured:
// measuring shapes the text, the larger part of drawing it.
void DrawTextLine(CDCState& s, QPoint ptDevice, QPoint ptPivot, const QString& text, int nLineWidth,
                  const QRegion& clip, int nUnderline, int nTabWidth)
{
    QImage* pImage = ImageOf(s);
    if (!pImage)
        return;
    const QFont& font = FontOf(s);
    const QFontMetrics metrics(font);
    const QRect cell(ptDevice, QSize(nLineWidth, metrics.ascent() + metrics.descent()));
    const double dAngle = EscapementOf(s);
    QTransform turn;
    turn.translate(ptPivot.x(), ptPivot.y());
    turn.rotate(-dAngle);
    turn.translate(-ptPivot.x(), -ptPivot.y());
    QPainter painter(pImage);
    painter.setClipRegion(clip);
    painter.setTransform(turn);
    if (s.nBkMode == OPAQUE)
        painter.fillRect(cell, ToQColor(s.crBk));
    painter.setFont(font);
    painter.setPen(ToQColor(s.crText));
    const QPoint ptBaseline(ptDevice.x(), ptDevice.y() + metrics.ascent());
    const QStringList parts = nTabWidth > 0 ? text.split(QLatin1Char('\t')) : QStringList{text};
    int x = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            x = (x / nTabWidth + 1) * nTabWidth;
        const QPoint pt = ptBaseline + QPoint(x, 0);
        // A page keeps its level text as text; turned text stays in the image.
        if (s.pSurface->bKeepText && dAngle == 0)
            s.pSurface->textRuns.push_back(CTextRun{pt, parts[i], font, ToQColor(s.crText), clip});
        else
            painter.drawText(pt, parts[i]);
        if (i + 1 < parts.size())
            x += metrics.horizontalAdvance(parts[i]);
    }
    if (nUnderline >= 0 && nUnderline < text.size()) {
        const int xUnderline = ptDevice.x() + LineAdvance(metrics, text.left(nUnderline), nTabWidth);
        const int nWidth = metrics.horizontalAdvance(text.mid(nUnderline, 1));
        painter.fillRect(QRect(xUnderline, ptDevice.y() + metrics.ascent() + 1, nWidth, 1), ToQColor(s.crText));
    }
    painter.end();
    Changed(s, turn.mapRect(cell).adjusted(-1, -1, 1, 1));
}

// With DT_WORD_ELLIPSIS a word wider than nWidth is cut to fit with "..." at its end.
void FitWord(QString& word, UINT nFormat, int nWidth, const QFontMetrics& metrics, int nTabWidth)
{
    if (!(nFormat & DT_WORD_ELLIPSIS) || LineAdvance(metrics, word, nTabWidth) <= nWidth)
        return;
    const QString kEllipsis = QStringLiteral("...");
    qsizetype nKeep = word.size();
    while (nKeep > 0 && LineAdvance(metrics, word.left(nKeep) + kEllipsis, nTabWidth) > nWidth)
        --nKeep;
    word = word.left(nKeep) + kEllipsis;
}

// The lines DrawText shows: split at line breaks and, with DT_WORDBREAK, wrapped at spaces to
// nWidth; a word wider than that keeps a line of its own unless DT_EDITCONTROL breaks it.
std::vector<QString> TextLines(const QString& text, UINT nFormat, int nWidth, const QFontMetrics& metrics, int nTabWidth)
{
    if (nFormat & DT_SINGLELINE) {
        if (!(nFormat & DT_WORD_ELLIPSIS))
            return {text};
        QStringList words = text.split(QLatin1Char(' '));
        for (QString& word : words)
            FitWord(word, nFormat, nWidth, metrics, nTabWidth);
        return {words.join(QLatin1Char(' '))};
    }
    std::vector<QString> lines;
    QString normalized = text;
    normalized.remove(QLatin1Char('\r'));
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        if (!(nFormat & DT_WORDBREAK)) {
            lines.push_back(paragraph);
            continue;
        }
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '))) {
            FitWord(word, nFormat, nWidth, metrics, nTabWidth);
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && LineAdvance(metrics, candidate, nTabWidth) > nWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            // DT_EDITCONTROL breaks a word wider than the line after the last character that
            // fits (one at least), as a multi-line edit does.
            while ((nFormat & DT_EDITCONTROL) && !(nFormat & DT_CALCRECT) && line.size() > 1
                   && LineAdvance(metrics, line, nTabWidth) > nWidth) {
                qsizetype nFit = 1;
                while (nFit < line.size() && LineAdvance(metrics, line.left(nFit + 1), nTabWidth) <= nWidth)
                    ++nFit;
                lines.push_back(line.left(nFit));
                line = line.mid(nFit);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Shortens a line wider than nWidth with "...": at its end (DT_END_ELLIPSIS) or, with
// DT_PATH_ELLIPSIS, before its last path part ('\\' or '/'), which is kept whole when it
// can be. Returns how many characters of the line's start are kept.
qsizetype FitWithEllipsis(QString& line, UINT nFormat, int nWidth, const QFontMetrics& metrics, int nTabWidth)
{
    if (!(nFormat & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) || LineAdvance(metrics, line, nTabWidth) <= nWidth)
        return line.size();
    const QString kEllipsis = QStringLiteral("...");
    QString tail;
    QString head = line;
    if (nFormat & DT_PATH_ELLIPSIS) {
        const qsizetype nSlash = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
        if (nSlash >= 0) {
            tail = line.mid(nSlash);
            head = line.left(nSlash);
        }
    }
    qsizetype nKeep = head.size();
    while (nKeep > 0 && LineAdvance(metrics, head.left(nKeep) + kEllipsis + tail, nTabWidth) > nWidth)
        --nKeep;
    // Not even the path's last part fits: it is cut at its end instead.
    if (nKeep == 0 && !tail.isEmpty() && LineAdvance(metrics, kEllipsis + tail, nTabWidth) > nWidth) {
        QString whole = kEllipsis + tail;
        FitWithEllipsis(whole, DT_END_ELLIPSIS, nWidth, metrics, nTabWidth);
        line = whole;
        return 0;
    }
    line = head.left(nKeep) + kEllipsis + tail;
    return nKeep;
}

// TextOut's placement by the text alignment, clipped to clip (device coordinates).
void PlaceTextLine(CDCState& s, int x, int y, const QString& text, const QRegion& clip)
{
    const QFontMetrics metrics(FontOf(s));
    const int nWidth = TextAdvance(s, metrics, text);
    const bool bUpdateCp = (s.nTextAlign & TA_UPDATECP) != 0;
    QPoint pt = bUpdateCp ? s.ptCurrent : QPoint(x, y);
    const UINT nHorizontal = s.nTextAlign & TA_CENTER;
    int nLeft = pt.x();
    if (nHorizontal == TA_RIGHT)
        nLeft -= nWidth;
    else if (nHorizontal == TA_CENTER)
        nLeft -= nWidth / 2;
    int nTop = pt.y();
    if ((s.nTextAlign & TA_BASELINE) == TA_BASELINE)
        nTop -= metrics.ascent();
    else if (s.nTextAlign & TA_BOTTOM)
        nTop -= metrics.ascent() + metrics.descent();
    DrawTextLine(s, ToDevice(s, nLeft, nTop), ToDevice(s, pt.x(), pt.y()), text, nWidth, clip, -1, 0);
    if (bUpdateCp) {
        if (nHorizontal == TA_LEFT)
            s.ptCurrent.rx() += nWidth;
        else if (nHorizontal == TA_RIGHT)
            s.ptCurrent.rx() -= nWidth;
    }
}

} // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    CDCState& s = *m_pState;
    PlaceTextLine(s, x, y, FromUtf8Bytes(lpszString, nCount), ClipOf(s));
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount)
{
    CDCState& s = *m_pState;
    if (lpRect && (nOptions & ETO_OPAQUE))
        FillDevice(s, DeviceRect(s, *lpRect), s.crBk);
    QRegion clip = ClipOf(s);
    if (lpRect && (nOptions & ETO_CLIPPED))
        clip &= DeviceRect(s, *lpRect);
    PlaceTextLine(s, x, y, FromUtf8Bytes(lpszString, static_cast<int>(nCount)), clip);
    return TRUE;
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!lpRect)
        return 0;
    CDCState& s = *m_pState;
    QString text = FromUtf8Bytes(lpszString, nCount);
    int nPrefix = -1;
    if (!(nFormat & DT_NOPREFIX)) {
        nPrefix = StripPrefixes(text);
        if (nFormat & DT_HIDEPREFIX)
            nPrefix = -1;
    }
    const QFontMetrics metrics(FontOf(s));
    const int nLineHeight = metrics.ascent() + metrics.descent();
    const int nRectWidth = lpRect->right - lpRect->left;
    const int nTabWidth = (nFormat & DT_EXPANDTABS) ? 8 * metrics.averageCharWidth() : 0;
    std::vector<QString> lines = TextLines(text, nFormat, nRectWidth, metrics, nTabWidth);
    // Each line's length as written, and how much of its start an ellipsis left.
    std::vector<qsizetype> lengths;
    std::vector<qsizetype> kept;
    for (QString& line : lines) {
        lengths.push_back(line.size());
        kept.push_back(FitWithEllipsis(line, nFormat, nRectWidth, metrics, nTabWidth));
    }
    const int nTextHeight = nLineHeight * static_cast<int>(lines.size());

    if (nFormat & DT_CALCRECT) {
        int nWidest = 0;
        for (const QString& line : lines)
            nWidest = std::max(nWidest, LineAdvance(metrics, line, nTabWidth));
        lpRect->right = lpRect->left + nWidest;
        lpRect->bottom = lpRect->top + nTextHeight;
        return nTextHeight;
    }

    int nTop = lpRect->top;
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            nTop = lpRect->top + (lpRect->bottom - lpRect->top - nLineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            nTop = lpRect->bottom - nLineHeight;
    }
    QRegion clip = ClipOf(s);
    if (!(nFormat & DT_NOCLIP))
        clip &= DeviceRect(s, *lpRect);
    // The underlined character, counted within the line it falls in (unwrapped text only).
    int nLineStart = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int nWidth = LineAdvance(metrics, line, nTabWidth);
        int nLeft = lpRect->left;
        if (nFormat & DT_CENTER)
            nLeft = lpRect->left + (nRectWidth - nWidth) / 2;
        else if (nFormat & DT_RIGHT)
            nLeft = lpRect->right - nWidth;
        int nUnderline = (nFormat & DT_WORDBREAK) || nPrefix < nLineStart ? -1 : nPrefix - nLineStart;
        if (nUnderline >= kept[i])
            nUnderline = -1;
        const QPoint ptDevice = ToDevice(s, nLeft, nTop + nLineHeight * static_cast<int>(i));
        DrawTextLine(s, ptDevice, ptDevice, line, nWidth, clip, nUnderline, nTabWidth);
        nLineStart += static_cast<int>(lengths[i]) + 1;
    }
    if ((nFormat & DT_SINGLELINE) && (nFormat & (DT_VCENTER | DT_BOTTOM)))
        return nTop + nLineHeight - lpRect->top;
    return nTextHeight;
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    const QFontMetrics metrics(FontOf(*m_pState));
    return CSize(TextAdvance(*m_pState, metrics, FromUtf8Bytes(lpszString, nCount)), metrics.ascent() + metrics.descent());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (!lpMetrics)
        return FALSE;
    const CFontData& font = std::get<CFontData>(m_pState->pFont->value);
    const QFontMetrics metrics(font.font);
    *lpMetrics = TEXTMETRIC{};
    lpMetrics->tmAscent = metrics.ascent();
    lpMetrics->tmDescent = metrics.descent();
    lpMetrics->tmHeight = metrics.ascent() + metrics.descent();
    lpMetrics->tmInternalLeading = std::max(0, lpMetrics->tmHeight - font.font.pixelSize());
    lpMetrics->tmExternalLeading = std::max(0, metrics.leading());
    lpMetrics->tmAveCharWidth = metrics.averageCharWidth();
    lpMetrics->tmMaxCharWidth = metrics.maxWidth();
    lpMetrics->tmWeight = font.font.weight();
    lpMetrics->tmItalic = font.lf.lfItalic;
    lpMetrics->tmUnderlined = font.lf.lfUnderline;
    lpMetrics->tmStruckOut = font.lf.lfStrikeOut;
    lpMetrics->tmPitchAndFamily = font.lf.lfPitchAndFamily;
    lpMetrics->tmCharSet = font.lf.lfCharSet;
    return TRUE;
}

BOOL CDC::GetGlyphMetrics(char32_t chCodePoint, GLYPHMETRICS& metrics) const
{
    const QFontMetrics fontMetrics(FontOf(*m_pState));
    if (!fontMetrics.inFontUcs4(chCodePoint))
        return FALSE;
    const QString glyph = QString::fromUcs4(&chCodePoint, 1);
    const QRect box = fontMetrics.tightBoundingRect(glyph);
    metrics = GLYPHMETRICS{};
    metrics.gmBlackBoxX = static_cast<UINT>(std::max(0, box.width()));
    metrics.gmBlackBoxY = static_cast<UINT>(std::max(0, box.height()));
    metrics.gmptGlyphOrigin = {box.left(), -box.top()};
    metrics.gmCellIncX = static_cast<short>(fontMetrics.horizontalAdvance(glyph));
    return TRUE;
}
