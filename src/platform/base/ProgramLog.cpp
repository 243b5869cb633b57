#include "platform/base/ProgramLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

bool IsProgramLogOn()
{
    const char* pszValue = std::getenv("TONVALE_LOG");
    return pszValue && *pszValue && std::strcmp(pszValue, "0") != 0;
}

void ProgramLog(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    ProgramLogV(pszFormat, args);
    va_end(args);
}

void ProgramLogV(const char* pszFormat, va_list args)
{
    if (!IsProgramLogOn())
        return;
    char szText[1024];
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    std::string strLine = std::string("tonvale: ") + szText;
    if (strLine.empty() || strLine.back() != '\n')
        strLine += '\n';
    std::fputs(strLine.c_str(), stderr);
}
