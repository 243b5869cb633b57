/*
 * Looks fonts up in a function-local map keyed by face name and point size, and fills an entry the
 * first time it is asked for.
 */
#include "panels/ui/PanelFonts.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "panels/PanelDisplay.h"
#include "platform/ui/CGdiObject.h"

CFont* GetPanelDrawingFont(const CPanelFont* pFont, const CPanelFont* pDefault)
{
    static std::map<std::pair<std::string, int>, std::unique_ptr<CFont>> s_fonts;
    const CPanelFont& font = pFont ? *pFont : *pDefault;
    std::unique_ptr<CFont>& pDrawing = s_fonts[{font.strFace, font.nPoints}];
    if (!pDrawing) {
        pDrawing = std::make_unique<CFont>();
        // CreatePointFont counts in tenths of a point, so 8 points go in as 80.
        pDrawing->CreatePointFont(font.nPoints * 10, font.strFace.c_str());
    }
    return pDrawing.get();
}
