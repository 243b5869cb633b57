// The FFmpeg module's entry: the one object through which the program reaches it.
#include "platform/audioengine/ffmpeg/FfmpegModule.h"

#include "platform/audioengine/ffmpeg/FfmpegEncodedFile.h"
#include "platform/audioengine/ffmpeg/FfmpegVideoFrames.h"

namespace {

// Holds no state of its own: each override forwards to the module's functions and classes, so one
// instance can serve the whole program.
class CFfmpegModule final : public IFfmpegLibrary
{
public:
    int DecodeMediaFile(const char* pszPath, CAudSource& source, std::string& strWhy) override
    {
        return FfmpegDecodeMediaFile(pszPath, source, strWhy);
    }
    std::unique_ptr<IVideoFrames> OpenVideo(const char* pszPath, CVideoFileInfo& info) override
    {
        return CFfmpegVideoFrames::Open(pszPath, info);
    }
    BOOL HasEncoder(const char* pszContainer, const char* pszEncoder) override
    {
        return CAudEncodedFile::IsAvailable(pszContainer, pszEncoder);
    }
    std::unique_ptr<IAudEncodedFile> NewEncodedFile() override { return std::make_unique<CAudEncodedFile>(); }
    HRESULT EnumerateAviCompressors(std::vector<CVideoCompressorEntry>& video,
                                    std::vector<CVideoCompressorEntry>& audio) override
    {
        return FfmpegEnumerateAviCompressors(video, audio);
    }
    HRESULT GetCompressorOptions(const std::string& strEncoder, std::vector<CVideoCompressorOption>& options) override
    {
        return FfmpegGetCompressorOptions(strEncoder, options);
    }
    HRESULT ExportAvi(const CAviExportJob& job) override { return FfmpegExportAvi(job); }
};

} // namespace

// C linkage and default visibility keep the symbol findable by its plain name at run time. The
// object is built on the first call and the same one is returned afterwards; it belongs to the
// module, so a caller must not delete it.
extern "C" __attribute__((visibility("default"))) void* ZkLateLibraryEntry()
{
    static CFfmpegModule s_module;
    // A void pointer carries no type, so the caller has to cast it back to exactly IFfmpegLibrary,
    // the type it is converted from here.
    return static_cast<IFfmpegLibrary*>(&s_module);
}
