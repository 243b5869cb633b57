/*
 * Holds the interface language in one atomic value, so readers on any thread need no lock. The
 * choice is made afresh at each call: InterfaceText hands back one of the caller's own pointers,
 * uncopied, and text fetched before a change keeps its old language.
 */
#include "platform/base/InterfaceLanguage.h"

#include <atomic>

#include "platform/base/CString.h"

namespace {

std::atomic<EInterfaceLanguage> g_interfaceLanguage{EInterfaceLanguage::Russian};

} // namespace

void SetInterfaceLanguage(EInterfaceLanguage language)
{
    g_interfaceLanguage = language;
}

EInterfaceLanguage GetInterfaceLanguage()
{
    return g_interfaceLanguage;
}

EInterfaceLanguage InterfaceLanguageFromSetting(const std::string& strSetting)
{
    if (strSetting.empty() || CString(strSetting.c_str()).CompareNoCase("Russian") == 0)
        return EInterfaceLanguage::Russian;
    return EInterfaceLanguage::English;
}

const char* InterfaceText(const char* pszRussian, const char* pszEnglish)
{
    return g_interfaceLanguage == EInterfaceLanguage::Russian ? pszRussian : pszEnglish;
}

DWORD GetUserDefaultLCID()
{
    return GetInterfaceLanguage() == EInterfaceLanguage::Russian ? 0x0419 : 0x0409;
}
