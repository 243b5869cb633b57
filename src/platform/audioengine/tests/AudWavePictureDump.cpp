// Prints the waveform pictures the engine makes of an audio file, for the independent check in
// tests/tools/wave_pictures.py: for each samples-per-pixel value, whether the picture came at
// once or later, and its entries (two values a pixel for mono, four for stereo).
//
// usage: zk_aud_picture_dump FILE PIXELS SAMPLES_PER_PIXEL...
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audioengine/AudEvent.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE PIXELS SAMPLES_PER_PIXEL...\n", argv[0]);
        return 2;
    }
    std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pEvent(CAudEvent::Create(), &CAudEvent::Destroy);
    if (!pEvent->ImportRiffWave(argv[1])) {
        std::printf("refused\n");
        return 1;
    }
    const int nPixels = std::atoi(argv[2]);
    const LONGLONG nFrames = pEvent->GetDuration();
    std::printf("channels %d frames %lld\n", pEvent->GetInterleave(), static_cast<long long>(nFrames));
    for (int i = 3; i < argc; ++i) {
        const double dSpp = std::strtod(argv[i], nullptr);
        std::vector<BYTE> entries(static_cast<std::size_t>(nPixels) * 8);
        HANDLE hNotReady = nullptr;
        const char* pszWhen = "at-once";
        if (!pEvent->GetWavePicture(0, nFrames, dSpp, entries.data(), nPixels, &hNotReady)) {
            if (!hNotReady) {
                std::printf("failed %s\n", argv[i]);
                return 1;
            }
            pszWhen = "later";
            while (!CAudEvent::IsPictureReady(hNotReady))
                std::this_thread::yield();
            if (!pEvent->GetWavePicture(0, nFrames, dSpp, entries.data(), nPixels, &hNotReady)) {
                std::printf("failed %s\n", argv[i]);
                return 1;
            }
        }
        std::printf("picture %s %s", argv[i], pszWhen);
        for (int x = 0; x < nPixels; ++x) {
            const BYTE* pEntry = &entries[static_cast<std::size_t>(x) * 8];
            if (pEvent->GetInterleave() == 1) {
                const auto* pValues = reinterpret_cast<const LONG*>(pEntry);
                std::printf(" %ld %ld", static_cast<long>(pValues[0]), static_cast<long>(pValues[1]));
            } else {
                const auto* pValues = reinterpret_cast<const SHORT*>(pEntry);
                std::printf(" %d %d %d %d", pValues[0], pValues[1], pValues[2], pValues[3]);
            }
        }
        std::printf("\n");
    }
    return 0;
}
