#pragma once
// The LV2 path of the plug-in tests: exactly our own test bundle (build/lv2, where tests/lv2
// puts it), found on the LV2 path as the system's would be.
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string TestLv2Path()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / ".." / "lv2").lexically_normal();
}

// Points LV2_PATH at the test bundle while it lives.
class CTestLv2Path
{
public:
    CTestLv2Path()
    {
        const char* pszOld = std::getenv("LV2_PATH");
        m_bHadPath = pszOld != nullptr;
        m_strOldPath = pszOld ? pszOld : "";
        setenv("LV2_PATH", TestLv2Path().c_str(), 1);
    }
    ~CTestLv2Path()
    {
        if (m_bHadPath)
            setenv("LV2_PATH", m_strOldPath.c_str(), 1);
        else
            unsetenv("LV2_PATH");
    }
    CTestLv2Path(const CTestLv2Path&) = delete;
    CTestLv2Path& operator=(const CTestLv2Path&) = delete;

private:
    std::string m_strOldPath;
    bool m_bHadPath = false;
};
