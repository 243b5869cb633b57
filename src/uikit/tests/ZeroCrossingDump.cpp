// Prints what the engine and the snap grid make of an audio file, for the independent check in
// tests/tools/zero_crossings.py: the event's frames read raw at both scales (and ten frames
// past its end), and the zero crossing the grid snaps each given position to. A file the
// engine refuses (more than two channels) is read with libsndfile instead and searched over
// a buffer of the grid's size, windowed for its channel count.
//
// usage: zk_uikit_zero_crossing_dump FILE POSITION...
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudEvent.h"
#include "uikit/SnapGrid.h"
#include "uikit/ZeroCrossing.h"

namespace {

constexpr LONGLONG kPastEnd = 10;

template <class T>
void PrintRaw(const char* pszName, const CAudEvent& event, BOOL (CAudEvent::*pfnRead)(LONGLONG, LONGLONG, T*) const)
{
    const LONGLONG nTo = event.GetDuration() + kPastEnd;
    std::vector<T> values(static_cast<std::size_t>(nTo * event.GetInterleave()));
    if (!(event.*pfnRead)(0, nTo, values.data())) {
        std::printf("%s failed\n", pszName);
        return;
    }
    std::printf("%s", pszName);
    for (T value : values)
        std::printf(" %ld", static_cast<long>(value));
    std::printf("\n");
}

// Searches the file's frames as the grid would if the engine held them.
int SearchWithoutEngine(const char* pszPath, const std::vector<LONGLONG>& positions)
{
    SF_INFO info{};
    SNDFILE* pFile = sf_open(pszPath, SFM_READ, &info);
    if (!pFile)
        return 1;
    std::vector<int> frames(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t nRead = sf_readf_int(pFile, frames.data(), info.frames);
    sf_close(pFile);
    std::printf("channels %d\n", info.channels);
    std::unique_ptr<LONG[]> pBuffer(new LONG[kZeroCrossingBufferValues]);
    for (LONGLONG nPos : positions) {
        LONGLONG nFrom = 0;
        LONGLONG nTo = 0;
        GetZeroCrossingWindow(nPos, nRead, info.channels, nFrom, nTo);
        LONGLONG nResult = nPos;
        if (nFrom < nTo) {
            std::copy(frames.begin() + nFrom * info.channels, frames.begin() + nTo * info.channels, pBuffer.get());
            const int nFound = FindZeroCrossing(pBuffer.get(), static_cast<int>(nTo - nFrom), info.channels,
                                                static_cast<int>(nPos - nFrom));
            if (nFound >= 0)
                nResult = nFrom + nFound;
        }
        std::printf("snap %lld %lld\n", static_cast<long long>(nPos), static_cast<long long>(nResult));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE POSITION...\n", argv[0]);
        return 2;
    }
    std::vector<LONGLONG> positions;
    for (int i = 2; i < argc; ++i)
        positions.push_back(std::strtoll(argv[i], nullptr, 10));
    std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pEvent(CAudEvent::Create(), &CAudEvent::Destroy);
    if (!pEvent->ImportRiffWave(argv[1])) {
        std::printf("refused\n");
        return SearchWithoutEngine(argv[1], positions);
    }
    std::printf("channels %d\n", pEvent->GetInterleave());
    PrintRaw<LONG>("long", *pEvent, &CAudEvent::GetWaveDataLong);
    PrintRaw<SHORT>("short", *pEvent, &CAudEvent::GetWaveDataShort);
    CSnapGrid grid(FALSE, FALSE);
    grid.SetZeroCrossing(TRUE);
    for (LONGLONG nPos : positions)
        std::printf("snap %lld %lld\n", static_cast<long long>(nPos),
                    static_cast<long long>(grid.SnapToZeroCrossing(pEvent.get(), nPos)));
    return 0;
}
