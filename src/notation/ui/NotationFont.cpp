#include "notation/ui/NotationFont.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace {

bool g_bInstalled = false;

// Where Debian's fonts-noto-core puts the font, for a font configuration that does not list it.
constexpr const char* kDebianFontFile = "/usr/share/fonts/truetype/noto/NotoMusic-Regular.ttf";

// Registers one font file; whether it holds the family.
bool RegisterFile(const std::filesystem::path& file)
{
    const int nId = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
    return nId >= 0 && QFontDatabase::applicationFontFamilies(nId).contains(QString(kNotationFontFamily));
}

// Registers the font files of one folder until one holds the family; whether one did.
bool RegisterFromFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string strExtension = entry.path().extension().string();
        if ((strExtension == ".otf" || strExtension == ".ttf") && RegisterFile(entry.path()))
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
    if (!g_bInstalled) {
        std::error_code error;
        g_bInstalled = std::filesystem::is_regular_file(kDebianFontFile, error) && RegisterFile(kDebianFontFile);
    }
    return g_bInstalled ? TRUE : FALSE;
}

bool IsNotationFontInstalled()
{
    return g_bInstalled;
}
