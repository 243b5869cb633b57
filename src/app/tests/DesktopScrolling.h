#pragma once
// Scrolling on a real desktop, read from the screen: where a scroll bar's thumb is, dragging it
// along its bar, and whether a view's content moved with its time ruler (a click on the ruler and
// one in the content at the same x land at the same time).
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "app/tests/ProgramDesktop.h"

// The trough of the program's scroll bars, the part neither thumb nor arrow.
constexpr QRgb kScrollTroughColour = qRgb(230, 230, 230);

// A scroll bar, in the main window's inside: the line through its middle (a y for a horizontal
// bar, an x for a vertical one) and the span between its two arrows, along it.
struct CScrollBarLine
{
    bool bHorizontal;
    int nAcross;
    int nFrom;
    int nTo;

    QPoint At(int nAlong) const { return bHorizontal ? QPoint(nAlong, nAcross) : QPoint(nAcross, nAlong); }
    // The middle of the arrow before the span and of the one after it.
    QPoint ArrowBefore() const { return At(nFrom - 7); }
    QPoint ArrowAfter() const { return At(nTo + 7); }
};

// The thumb's first and last pixel along bar (the longest stretch of the span that is not
// trough), in the main window's inside whose screen rectangle is inside; none when the bar does
// not show.
inline std::optional<std::pair<int, int>> FindThumb(const CScrollBarLine& bar, const QRect& inside)
{
    const QPoint from = inside.topLeft() + bar.At(bar.nFrom);
    const int nLength = bar.nTo - bar.nFrom + 1;
    const QImage line = GrabImage(bar.bHorizontal ? QRect(from, QSize(nLength, 1)) : QRect(from, QSize(1, nLength)));
    if (line.isNull())
        return std::nullopt;
    std::optional<std::pair<int, int>> thumb;
    int nRunStart = -1;
    for (int i = 0; i <= nLength; ++i) {
        const bool bTrough =
            i == nLength || (line.pixel(bar.bHorizontal ? i : 0, bar.bHorizontal ? 0 : i) & 0xFFFFFF) == (kScrollTroughColour & 0xFFFFFF);
        if (!bTrough && nRunStart < 0)
            nRunStart = i;
        if (bTrough && nRunStart >= 0) {
            if (!thumb || i - 1 - nRunStart > thumb->second - thumb->first)
                thumb = std::make_pair(bar.nFrom + nRunStart, bar.nFrom + i - 1);
            nRunStart = -1;
        }
    }
    // A bar all thumb (nothing to scroll) or all trough shows no thumb to drag.
    if (thumb && thumb->second - thumb->first >= nLength - 1)
        return std::nullopt;
    return thumb;
}

// Presses bar's thumb (found at thumb) in window and drags it so that its middle comes to
// nAlong.
inline void DragThumb(CDesktopProgram& program, const QString& window, const CScrollBarLine& bar,
                      const std::pair<int, int>& thumb, int nAlong)
{
    const int nGrip = (thumb.first + thumb.second) / 2;
    program.Drag(window, bar.At(nGrip), {bar.At((nGrip + nAlong) / 2), bar.At(nAlong)}, [] {});
}

// A click on the ruler's line nRulerY and one in the content's line nContentY at each of xs (in
// window's inside) set the same now time: the content is drawn where the ruler says.
inline void ExpectContentFollowsTheRuler(CDesktopProgram& program, const QString& window, int nRulerY, int nContentY,
                                         std::initializer_list<int> xs)
{
    for (const int x : xs) {
        program.Click(window, QPoint(x, nRulerY));
        const QByteArray ruler = program.Script(QStringLiteral("Now"));
        program.Click(window, QPoint(x, nContentY));
        EXPECT_EQ(ruler, program.Script(QStringLiteral("Now"))) << "at x " << x;
    }
}
