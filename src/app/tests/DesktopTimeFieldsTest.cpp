// The position bar's time fields on a real desktop show their whole text: the SMPTE time from
// the start, and a now time typed in bars of five digits, which is where the song then is.
// Read from the screen: each field's text keeps a margin of the field's black inside.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// The row of the position bar's fields on the screen, from the left of its measure field past
// the end of its SMPTE field, and the measure field in the main window.
const QRect kFieldsOnScreen(200, 47, 200, 16);
const QPoint kMeasureField(270, 33);

// The black insides of the fields along kFieldsOnScreen, left to right: for each, the columns
// of black between its left edge and its first lit (green) column; empty when the grab failed.
std::vector<int> TextMargins()
{
    const QByteArray pixels = GrabScreen(kFieldsOnScreen);
    std::vector<int> margins;
    if (pixels.size() != kFieldsOnScreen.width() * kFieldsOnScreen.height() * 3)
        return margins;
    const auto column = [&](int x, const std::function<bool(int, int, int)>& test) {
        for (int y = 0; y < kFieldsOnScreen.height(); ++y) {
            const auto* p = reinterpret_cast<const unsigned char*>(pixels.constData()) + (y * kFieldsOnScreen.width() + x) * 3;
            if (test(p[0], p[1], p[2]))
                return true;
        }
        return false;
    };
    const auto lit = [](int r, int g, int) { return g > 120 && r < 100; };
    const auto black = [](int r, int g, int b) { return r + g + b < 60; };
    int nFieldStart = -1;
    bool bTextSeen = false;
    for (int x = 0; x < kFieldsOnScreen.width(); ++x) {
        const bool bInside = column(x, black) || column(x, lit);
        if (!bInside) {
            nFieldStart = -1;
            continue;
        }
        if (nFieldStart < 0) {
            nFieldStart = x;
            bTextSeen = false;
        }
        if (!bTextSeen && column(x, lit)) {
            margins.push_back(x - nFieldStart);
            bTextSeen = true;
        }
    }
    return margins;
}

} // namespace

TEST(DesktopTimeFields, ThePositionFieldsShowTheirWholeTime)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    const QString song = program.Folder() + QStringLiteral("/Short.mid");
    ASSERT_TRUE(WriteFile(song, SmfBytes(0, 480, {{{0, ShortMessage(0x90, 0x3C, 0x64)}, {480, ShortMessage(0x80, 0x3C, 0)}}})));
    ASSERT_TRUE(program.Start({song})) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Activate(main);

    std::vector<int> margins = TextMargins();
    ASSERT_EQ(2u, margins.size()) << "the measure field and the SMPTE field";
    EXPECT_GE(margins[1], 2) << "00:00:00:00 whole";

    program.Click(main, kMeasureField);
    program.Keys({QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"),
                  QStringLiteral("9"), QStringLiteral("Return")});
    // Bar 99999 of 4/4 at 960 ticks a quarter note.
    EXPECT_EQ("383992320 ", program.Script(QStringLiteral("Now")));
    margins = TextMargins();
    ASSERT_EQ(2u, margins.size());
    EXPECT_GE(margins[0], 2) << "99999:01:000 whole";
    EXPECT_GE(margins[1], 2);
}
