#pragma once
// The windows the encoded audio exports open, reached through a hook because this library has
// none: the Windows Media options dialog, the RealAudio settings sheet and its progress window.
// The audio windows' library installs them at start-up; without them the exports see every
// dialog cancelled.
// Thread: user-interface thread.
#include <memory>

#include "platform/base/Types.h"

class CRealAudioEncoder;
struct CWmaExportOptions;

// The RealAudio progress window while the encoder runs, under the wait cursor; destroying it
// closes the window.
class IRealAudioProgress
{
public:
    virtual ~IRealAudioProgress() = default;
    // Moves the bar and lets the pending window messages through, so that Cancel can act.
    virtual void SetProgress(long long nDone, long long nTotal) = 0;
};

class IEncodedExportUi
{
public:
    virtual ~IEncodedExportUi() = default;
    // TRUE when the user confirmed; the options are then the ones to encode with.
    virtual BOOL ShowWindowsMediaOptions(CWmaExportOptions& options) = 0;
    // The modal settings sheet over the encoder's fields: 1 when confirmed.
    virtual int ShowRealAudioSettings(CRealAudioEncoder& encoder) = 0;
    // Shows the progress window; its Cancel calls encoder.Abort().
    virtual std::unique_ptr<IRealAudioProgress> OpenRealAudioProgress(CRealAudioEncoder& encoder) = 0;
};

void SetEncodedExportUi(IEncodedExportUi* pUi);
IEncodedExportUi* GetEncodedExportUi();
