#pragma once
// What the engine asks of aubio (the transients of imported audio, the pitch of an event),
// answered by our module libzk_aubio.so, which links aubio and is loaded the first time it is
// needed (platform/base/LateLibrary.h): aubio links FFmpeg's codecs, which the program would
// otherwise load at every start.
// Thread: the library object may be used from any thread; a tracker from one at a time.
#include <memory>
#include <vector>

#include "platform/base/Types.h"

struct CAudSource;

// Follows the pitch of a signal one window at a time.
class IPitchTracker
{
public:
    virtual ~IPitchTracker() = default;
    // The pitch of the window (the tracker's window length of samples) in Hz, 0 when it has
    // none; dConfidence gets the tracker's confidence in it (0 to 1).
    virtual double Track(const float* pWindow, double& dConfidence) = 0;
};

class IAubioLibrary
{
public:
    // The transients of source by onset detection on its mono sum: positions are frames of the
    // source, strengths the detection function's value at each.
    virtual void DetectTransients(const CAudSource& source, std::vector<LONGLONG>& positions,
                                  std::vector<float>& strengths) = 0;
    // A tracker by the fast YIN method for windows of nWindow samples at nRate, reporting no
    // pitch below -70 dB; null when it cannot be made.
    virtual std::unique_ptr<IPitchTracker> NewPitchTracker(unsigned nWindow, int nRate) = 0;

protected:
    ~IAubioLibrary() = default;
};

// The module, loaded at the first call; null when it or aubio is missing, after the user was
// told once.
IAubioLibrary* GetAubioLibrary();
