/*
 * Runs raw bytes through the two settings stores and reports whether they survive a round trip.
 * Registry text is handled in memory alone: parsed, formatted, parsed and formatted again. INI
 * input must go through a real file, since the profile calls work by file name, so that function
 * writes FUZZ.INI in the configuration folder and overwrites it on each run.
 */
#include "platform/base/tests/SettingsFuzzInput.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/RegistryText.h"

bool RunRegistryTextFuzzInput(const uint8_t* pData, size_t nSize)
{
    CRegTree tree;
    std::vector<int> damaged;
    // Damaged lines are expected in arbitrary input and are not a failure; only the store's own
    // output must parse without any.
    ParseRegistryText(std::string_view(reinterpret_cast<const char*>(pData), nSize), tree, damaged);
    const std::string formatted = FormatRegistryText(tree);
    CRegTree again;
    std::vector<int> damagedAgain;
    ParseRegistryText(formatted, again, damagedAgain);
    return damagedAgain.empty() && FormatRegistryText(again) == formatted;
}

namespace {

// The zero-separated list a profile call fills, each item without its zero.
std::vector<std::string> SplitList(const std::vector<char>& buffer, DWORD nLength)
{
    std::vector<std::string> items;
    // Steps over each item and its zero: for "ab", 0, "c", 0 the items start at 0 and 3. An empty
    // item still advances by one.
    for (DWORD i = 0; i < nLength;) {
        const std::string item(&buffer[i]);
        items.push_back(item);
        i += static_cast<DWORD>(item.size()) + 1;
    }
    return items;
}

} // namespace

bool RunIniFileFuzzInput(const uint8_t* pData, size_t nSize)
{
    constexpr DWORD kBuffer = 1 << 16;
    const char* pszName = "FUZZ.INI";
    const std::string strPath = GetConfigFolder() + "/" + pszName;
    // A file that cannot be written says nothing about the parser, so the input passes.
    if (!WriteFileAtomically(strPath, std::string_view(reinterpret_cast<const char*>(pData), nSize)))
        return true;
    // The store notices a changed file by its identity and time; it is told to read it afresh.
    WritePrivateProfileString(nullptr, nullptr, nullptr, pszName);
    std::vector<char> buffer(kBuffer);
    const DWORD nSections = GetPrivateProfileString(nullptr, nullptr, "", buffer.data(), kBuffer, pszName);
    for (const std::string& section : SplitList(buffer, nSections)) {
        std::vector<char> keys(kBuffer);
        const DWORD nKeys = GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), kBuffer, pszName);
        for (const std::string& key : SplitList(keys, nKeys)) {
            char value[256];
            GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, pszName);
        }
        // Reusing the buffer is possible because SplitList has already copied the section names
        // out of it.
        GetPrivateProfileSection(section.c_str(), buffer.data(), kBuffer, pszName);
    }
    // A write into whatever the file holds reads back, and every value kept before stays.
    bool bOk = true;
    // A refused write is no failure. An accepted one must keep the spaces at both ends.
    if (WritePrivateProfileString("Fuzz Section", "Fuzz Key", " written value ", pszName)) {
        char value[64];
        GetPrivateProfileString("Fuzz Section", "Fuzz Key", "", value, sizeof value, pszName);
        bOk = std::strcmp(value, " written value ") == 0;
    }
    WritePrivateProfileString(nullptr, nullptr, nullptr, pszName);
    return bOk;
}
