#include "panels/ui/ScreenPanelMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <algorithm>

#include "foundation/ResString.h"
#include "panels/PanelDisplay.h"
#include "panels/resources.h"

namespace {

QFont ScreenFont(const CPanelFont& font, bool bBold)
{
    QFont qFont(QString::fromStdString(font.strFace), font.nPoints);
    qFont.setBold(bBold);
    return qFont;
}

class CScreenPanelMetrics final : public IPanelTextMetrics
{
public:
    // The extent of "X" as text is measured: the font's whole line, so a value or caption
    // printed at its band's top is not cut at the bottom.
    int GetXHeight(const CPanelFont& font) override
    {
        return QFontMetrics(ScreenFont(font, false)).height();
    }
    void GetPanelCharSize(int& nAverageWidth, int& nLineHeight) override
    {
        const QFontMetrics metrics(ScreenFont(*GetPanelValueFont(), true));
        nAverageWidth = metrics.averageCharWidth();
        // The line height never drops below 8 pixels, whatever font the screen has.
        nLineHeight = std::max(8, metrics.height() + metrics.leading());
    }
    int GetScreenHeight() override
    {
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        return pScreen ? pScreen->geometry().height() : 768;
    }
};

}   // namespace

void InstallScreenPanelMetrics()
{
    static CScreenPanelMetrics s_metrics;
    SetPanelTextMetrics(&s_metrics);
}
