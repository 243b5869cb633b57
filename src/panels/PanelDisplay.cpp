/*
 * Answers questions about fonts, text sizes and system colours from program-wide state. Metrics
 * come from the installed object if there is one, otherwise from built-in figures. Colours start
 * from a grey table whose entries SetPanelSysColor overwrites.
 */
#include "panels/PanelDisplay.h"

#include "foundation/ResString.h"
#include "panels/PanelThread.h"
#include "panels/resources.h"

namespace {

// Text height of a font at 96 pixels per inch, with the two pixels of leading a screen font
// of that size has.
class CPointSizeMetrics final : public IPanelTextMetrics
{
public:
    // Adding 71 before dividing by 72 rounds up: 8 points give 839 / 72 = 11, and the leading
    // makes it 13.
    int GetXHeight(const CPanelFont& font) override { return (font.nPoints * 96 + 71) / 72 + 2; }
    void GetPanelCharSize(int& nAverageWidth, int& nLineHeight) override
    {
        nAverageWidth = 6;
        nLineHeight = 13;
    }
    int GetScreenHeight() override { return 768; }
};

IPanelTextMetrics* g_pMetrics = nullptr;

// Indexed by EPanelSysColor, so the order here must follow the enumeration.
COLORREF g_sysColors[] = {RGB(192, 192, 192), RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128)};

const CPanelFont& MakeFont(UINT nFaceId, int nPoints, CPanelFont& font)
{
    // A size of 0 marks a font that is not made yet; later calls skip the string table.
    if (font.nPoints == 0) {
        font.strFace = LoadResString(nullptr, nFaceId);
        font.nPoints = nPoints;
    }
    return font;
}

}   // namespace

const CPanelFont* GetPanelCaptionFont()
{
    static CPanelFont s_font;
    return &MakeFont(IDS_PANEL_SMALL_FONT_FACE, 6, s_font);
}

const CPanelFont* GetPanelValueFont()
{
    static CPanelFont s_font;
    return &MakeFont(IDS_PANEL_FONT_FACE, 8, s_font);
}

void SetPanelTextMetrics(IPanelTextMetrics* pMetrics)
{
    AssertPanelThread();
    g_pMetrics = pMetrics;
}

IPanelTextMetrics& GetPanelTextMetrics()
{
    static CPointSizeMetrics s_builtIn;
    return g_pMetrics ? *g_pMetrics : s_builtIn;
}

COLORREF GetPanelSysColor(EPanelSysColor color)
{
    return g_sysColors[static_cast<int>(color)];
}

void SetPanelSysColor(EPanelSysColor color, COLORREF value)
{
    g_sysColors[static_cast<int>(color)] = value;
}
