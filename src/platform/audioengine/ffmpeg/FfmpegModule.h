#pragma once
// The FFmpeg module's own functions, which its entry object (FfmpegModule.cpp) answers the
// program's calls with. Inside the module only.
#include <string>
#include <vector>

#include "platform/audioengine/FfmpegLibrary.h"

// IFfmpegLibrary::DecodeMediaFile.
int FfmpegDecodeMediaFile(const char* pszPath, CAudSource& source, std::string& strWhy);
// IFfmpegLibrary::EnumerateAviCompressors, GetCompressorOptions and ExportAvi.
HRESULT FfmpegEnumerateAviCompressors(std::vector<CVideoCompressorEntry>& video,
                                      std::vector<CVideoCompressorEntry>& audio);
HRESULT FfmpegGetCompressorOptions(const std::string& strEncoder, std::vector<CVideoCompressorOption>& options);
HRESULT FfmpegExportAvi(const CAviExportJob& job);
