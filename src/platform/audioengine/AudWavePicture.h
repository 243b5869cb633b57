#pragma once
// The waveform pictures of one audio event: per pixel the lowest and highest value of each
// channel over the samples that pixel covers, for the views that draw waveforms. A picture of
// few samples is made at once; a long one is made by a background thread while the caller
// draws a placeholder and polls a readiness handle. The last picture is kept, so a view that
// redraws at the same range and zoom is served without reading the samples again.
// Thread: Get and Reset on the event's thread (the document thread); the worker reads only its
// own copy of the event's regions and the sources they show, held through their reference
// counts, so an event ended during the work frees nothing the worker uses. IsReady from any
// thread.
#include <memory>
#include <thread>

#include "platform/base/Types.h"

class CAudEvent;
struct CAudPictureJob;

class CAudPictureCache
{
public:
    // Pictures of more frames than this are made in the background.
    static constexpr LONGLONG kBackgroundFrames = 1 << 20;
    // Bytes of one pixel's entry: two 32-bit values (mono) or four 16-bit values (stereo).
    static constexpr int kEntryBytes = 8;

    CAudPictureCache() = default;
    // A clone of an event makes its own pictures.
    CAudPictureCache(const CAudPictureCache&) {}
    CAudPictureCache& operator=(const CAudPictureCache&);
    // Stops a picture in the making and waits for its thread.
    ~CAudPictureCache();

    // See CAudEvent::GetWavePicture.
    BOOL Get(const CAudEvent& event, LONGLONG nFrom, LONGLONG nTo, double dSamplesPerPixel, void* pBuffer,
             int nPixels, HANDLE* phNotReady);
    static BOOL IsReady(HANDLE hPicture);
    // Forgets the last picture, stopping its thread first.
    void Reset();

private:
    std::shared_ptr<CAudPictureJob> m_pJob;
    std::thread m_worker;
};
