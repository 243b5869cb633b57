#pragma once
// Test support: what sox, a renderer independent of ours, reports of a written audio file.
#include <cmath>
#include <cstdio>
#include <string>

// The peak of a written file as sox measures it (its "Maximum amplitude"), in dB; 0 when sox
// says nothing.
inline double SoxPeakDB(const std::string& strPath)
{
    const std::string strCommand = "sox '" + strPath + "' -n stat 2>&1";
    FILE* pPipe = popen(strCommand.c_str(), "r");
    if (!pPipe)
        return 0.0;
    char szLine[256];
    double dPeak = 0.0;
    while (std::fgets(szLine, sizeof(szLine), pPipe))
        std::sscanf(szLine, "Maximum amplitude: %lf", &dPeak);
    pclose(pPipe);
    return dPeak > 0.0 ? 20.0 * std::log10(dPeak) : 0.0;
}

// What soxi reports of a file: "-b" its bits per sample, "-s" its length in samples.
inline std::string Soxi(const char* pszOption, const std::string& strPath)
{
    std::string strCommand = std::string("soxi ") + pszOption + " '" + strPath + "' 2>/dev/null";
    std::FILE* pPipe = popen(strCommand.c_str(), "r");
    if (!pPipe)
        return "";
    char szLine[128] = {};
    const bool bRead = std::fgets(szLine, sizeof szLine, pPipe) != nullptr;
    pclose(pPipe);
    std::string strLine = bRead ? szLine : "";
    while (!strLine.empty() && (strLine.back() == '\n' || strLine.back() == '\r'))
        strLine.pop_back();
    return strLine;
}
