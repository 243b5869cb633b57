#include <gtest/gtest.h>

#include <string>

#include "platform/base/Registry.h"
#include "platform/ui/CWinThread.h"

namespace {

// With a registry key the settings are registry values under the application's key; without,
// they go to the application's profile file. Either way they read back, and missing ones
// give the default.
TEST(AppProfile, SettingsReadBackFromTheRegistryOrTheProfileFile)
{
    for (const char* pszKey : {"Tonvale Tests\\Profile", ""}) {
        SCOPED_TRACE(pszKey);
        CWinApp app;
        app.SetRegistryKey(pszKey);
        app.m_pszProfileName = "2.0";
        EXPECT_EQ(7u, app.GetProfileInt("Bars", "Count", 7));
        EXPECT_EQ("none", std::string(app.GetProfileString("Bars", "Name", "none")));
        ASSERT_TRUE(app.WriteProfileInt("Bars", "Count", 3));
        ASSERT_TRUE(app.WriteProfileString("Bars", "Name", "Транспорт"));
        EXPECT_EQ(3u, app.GetProfileInt("Bars", "Count", 7));
        EXPECT_EQ("Транспорт", std::string(app.GetProfileString("Bars", "Name")));
    }
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tonvale Tests\\Profile\\2.0\\Bars", 0,
                                          KEY_READ, &hKey));
    DWORD dwValue = 0;
    DWORD cbData = sizeof(dwValue);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &cbData));
    EXPECT_EQ(3u, dwValue);
    RegCloseKey(hKey);
}

} // namespace
