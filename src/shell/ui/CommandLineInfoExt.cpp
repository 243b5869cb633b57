#include "shell/ui/CommandLineInfoExt.h"

#include <cstring>

void CCommandLineInfoExt::ParseCommandLine(const std::vector<CString>& args)
{
    for (const CString& strArg : args) {
        const char* pszArg = strArg.c_str();
        const bool bFlag = pszArg[0] == '-' || (pszArg[0] == '/' && !std::strchr(pszArg + 1, '/'));
        ParseParam(bFlag ? pszArg + 1 : pszArg, bFlag);
    }
}

void CCommandLineInfoExt::ParseParam(const char* pszParam, bool bFlag)
{
    if (bFlag) {
        // Compared with its case: the switch is written exactly so.
        if (std::strcmp(pszParam, "DefaultToolBars") == 0)
            m_bDefaultToolBars = true;
        return;
    }
    if (m_nShellCommand == FileNew && *pszParam) {
        m_nShellCommand = FileOpen;
        m_strFileName = pszParam;
    }
}
