#pragma once
// Listening to an audio file before it is imported or deleted: the file plays once on a device
// of its own, beside whatever the transport plays. The end, whether the file played out or was
// stopped, is announced once through the callback given to Play; the callback runs on the
// device's thread when the file plays out, so a window posts itself a message from it.
// The file is read in the device's callback: a slow disk costs the preview a dropout, nothing
// else.
// Thread: Play, Stop and Close on one thread (the user-interface thread).
#include <atomic>
#include <functional>
#include <memory>

#include "platform/audioengine/AudDevice.h"
#include "platform/base/Types.h"

class CAudPreviewPlayer final : private IAudDeviceClient
{
public:
    // The device the file plays on: the configured output (AudCreateDevice) when none is given.
    explicit CAudPreviewPlayer(std::unique_ptr<CAudDevice> pDevice = {});
    ~CAudPreviewPlayer();
    CAudPreviewPlayer(const CAudPreviewPlayer&) = delete;
    CAudPreviewPlayer& operator=(const CAudPreviewPlayer&) = delete;

    // Plays the file at pszPath from its start, after closing what played before (silently).
    // FALSE when the file is no audio file libsndfile reads or the device will not run at its
    // rate; onEnd is then never called.
    BOOL Play(const char* pszPath, std::function<void()> onEnd);
    // Stops the playing file and announces its end (at once, on this thread); nothing when
    // nothing plays.
    void Stop();
    // Stops the playing file without announcing its end.
    void Close();
    BOOL IsPlaying() const { return m_bPlaying; }

    CAudDevice& GetDevice() { return *m_pDevice; }

private:
    struct CFile;

    void Process(const float* pIn, float* pOut, int nFrames) override;
    void OnDeviceDropout() override {}
    // The device stopped; the end is announced once whoever gets here first.
    void Finish(bool bAnnounce);

    std::unique_ptr<CAudDevice> m_pDevice;
    std::unique_ptr<CFile> m_pFile;
    std::function<void()> m_onEnd;
    std::atomic<bool> m_bEnded{false};      // set by the device's thread at the file's end
    std::atomic<bool> m_bAnnounced{false};
    bool m_bPlaying = false;
};
