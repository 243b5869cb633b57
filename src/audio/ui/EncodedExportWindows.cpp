/*
 * Gives the encoded exports their windows through one interface, so the audio processing never
 * names a dialog class. Two calls run modally and return the user's answer; the progress window
 * passes to the caller, and releasing it closes the window.
 */
#include "audio/ui/EncodedExportWindows.h"

#include "audio/EncodedExportUi.h"
#include "audio/ui/MSAudioOptionsDlg.h"
#include "audio/ui/RealAudioSettingsSheet.h"
#include "platform/ui/CWinThread.h"

namespace {

class CEncodedExportWindows final : public IEncodedExportUi
{
public:
    BOOL ShowWindowsMediaOptions(CWmaExportOptions& options) override
    {
        CMSAudioOptionsDlg dlg(options, AfxGetMainWnd());
        return dlg.DoModal() == IDOK;
    }

    int ShowRealAudioSettings(CRealAudioEncoder& encoder) override
    {
        return ::ShowRealAudioSettings(encoder, AfxGetMainWnd());
    }

    std::unique_ptr<IRealAudioProgress> OpenRealAudioProgress(CRealAudioEncoder& encoder) override
    {
        return std::make_unique<CRealAudioProgressDlg>(encoder, AfxGetMainWnd());
    }
};

} // namespace

IEncodedExportUi* GetEncodedExportWindows()
{
    // Holds no state, so one object serves every export; callers must not delete it.
    static CEncodedExportWindows s_windows;
    return &s_windows;
}
