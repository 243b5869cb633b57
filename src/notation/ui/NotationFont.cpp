#include "notation/ui/NotationFont.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace {

bool g_bInstalled = false;

// Debian's folders for OpenType and TrueType fonts of this family.
const char* const kFontFolders[] = {
    "/usr/share/fonts/opentype/bravura",
    "/usr/share/fonts/truetype/bravura",
};

// Registers the family's font files found in one folder; whether the family became known.
bool RegisterFromFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string strName = entry.path().filename().string();
        const std::string strExtension = entry.path().extension().string();
        if (strName.rfind(kNotationFontFamily, 0) != 0 || (strExtension != ".otf" && strExtension != ".ttf"))
            continue;
        const int nId = QFontDatabase::addApplicationFont(QString::fromStdString(entry.path().string()));
        if (nId >= 0 && QFontDatabase::applicationFontFamilies(nId).contains(QString(kNotationFontFamily)))
            return true;
    }
    return false;
}

}  // namespace

BOOL InstallNotationFont()
{
    if (const char* pszFolder = std::getenv("TONVALE_NOTATION_FONT_DIR"); pszFolder && *pszFolder) {
        g_bInstalled = RegisterFromFolder(pszFolder);
        return g_bInstalled ? TRUE : FALSE;
    }
    g_bInstalled = QFontDatabase::families().contains(QString(kNotationFontFamily));
    for (const char* pszFolder : kFontFolders) {
        if (!g_bInstalled)
            g_bInstalled = RegisterFromFolder(pszFolder);
    }
    return g_bInstalled ? TRUE : FALSE;
}

bool IsNotationFontInstalled()
{
    return g_bInstalled;
}
