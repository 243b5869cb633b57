#include "shell/MixdownOptions.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/Paths.h"
#include "shell/resources.h"

namespace {

bool IsRateOneOf(int nRate, std::initializer_list<int> rates)
{
    return std::find(rates.begin(), rates.end(), nRate) != rates.end();
}

// The bus's description as a part of a file name.
CString FileNamePartOfBus(CSeq* pSeq, int nBus)
{
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    CString strPart = pAudio ? pAudio->GetVirtualBusDescription(nBus) : CString();
    SanitizeFileNamePart(strPart);
    return strPart;
}

bool ExportFileExists(const CString& strPath)
{
    std::error_code error;
    return std::filesystem::exists(MapWindowsPath(strPath.c_str()), error);
}

void AddListLine(CString& strList, const CString& strPath, bool& bAnyExists)
{
    const bool bExists = ExportFileExists(strPath);
    bAnyExists = bAnyExists || bExists;
    strList += bExists ? "\n (!) " : "\n     ";
    strList += strPath;
}

} // namespace

UINT CheckExportFormat(int nFileType, int nSampleRate, int nBitDepth)
{
    const bool bDepthOk = nBitDepth == 8 || nBitDepth == 16;
    switch (nFileType) {
    case kExportRealAudio:
        return bDepthOk && IsRateOneOf(nSampleRate, {8000, 11025, 16000, 22050, 32000, 44100}) ? 0
                                                                                                 : IDS_EXPORT_REAL_AUDIO_RATE;
    case kExportWindowsMedia:
        return bDepthOk && IsRateOneOf(nSampleRate, {8000, 11025, 16000, 22050, 32000, 44100, 48000})
                   ? 0
                   : IDS_EXPORT_WINDOWS_MEDIA_RATE;
    case kExportMp3:
        return bDepthOk && IsRateOneOf(nSampleRate, {32000, 44100, 48000}) ? 0 : IDS_EXPORT_MP3_RATE;
    default:
        return 0;
    }
}

void SanitizeFileNamePart(CString& strPart)
{
    static constexpr const char* kKept = " $%'-_@~`!(){}^#&+,;=[]";
    CString strClean;
    for (int i = 0; i < strPart.GetLength(); ++i) {
        const char ch = strPart[i];
        // A letter of several bytes becomes one '_': its continuation bytes are dropped.
        if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80)
            continue;
        const bool bKept = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')
                           || (ch != '\0' && std::strchr(kKept, ch) != nullptr);
        strClean += bKept ? ch : '_';
    }
    strPart = strClean;
}

bool IsExportPattern(const CMixdownOptions& options)
{
    return options.bEachSourceSeparate || options.nChannelLayout == kExportLeftRight;
}

CString MakeExportPattern(const CString& strName)
{
    CString strPattern = strName;
    const int nSeparator = std::max(strPattern.ReverseFind('/'), strPattern.ReverseFind('\\'));
    const int nDot = strPattern.ReverseFind('.');
    strPattern.Insert(nDot > nSeparator ? nDot : strPattern.GetLength(), '*');
    return strPattern;
}

CString BuildExportFileName(const char* pszPattern, CSeq* pSeq, const CMixdownOptions& options, int nBus,
                            EExportSide nSide)
{
    CString strName = pszPattern ? pszPattern : "";
    CString strPart;
    if (options.bEachSourceSeparate)
        strPart = "-" + FileNamePartOfBus(pSeq, nBus);
    if (nSide == kExportLeftSide)
        strPart += "-L";
    else if (nSide == kExportRightSide)
        strPart += "-R";
    const int nStar = strName.Find('*');
    if (nStar >= 0)
        strName = strName.Left(nStar) + strPart + strName.Mid(nStar + 1);
    return strName;
}

CString ListExportFiles(const char* pszPattern, CSeq* pSeq, const CMixdownOptions& options, bool& bAnyExists)
{
    bAnyExists = false;
    CString strList;
    const bool bSides = options.nChannelLayout == kExportLeftRight;
    const EExportSide nFirstSide = bSides ? kExportLeftSide : kExportBothSides;
    if (options.bEachSourceSeparate) {
        CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
        const int nBuses = pAudio ? pAudio->GetVirtualBusCount() : 0;
        for (int nBus = 0; nBus < nBuses; ++nBus) {
            if (std::find(options.sources.begin(), options.sources.end(), nBus) == options.sources.end())
                continue;
            AddListLine(strList, BuildExportFileName(pszPattern, pSeq, options, nBus, nFirstSide), bAnyExists);
            if (bSides)
                AddListLine(strList, BuildExportFileName(pszPattern, pSeq, options, nBus, kExportRightSide), bAnyExists);
        }
    } else if (bSides) {
        AddListLine(strList, BuildExportFileName(pszPattern, pSeq, options, 0, kExportLeftSide), bAnyExists);
        AddListLine(strList, BuildExportFileName(pszPattern, pSeq, options, 0, kExportRightSide), bAnyExists);
    }
    return strList;
}
