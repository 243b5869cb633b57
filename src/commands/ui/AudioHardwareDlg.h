#pragma once
// The choice of the audio system the engine plays through: the engine's back-ends (the audio
// systems found on the machine, then the null device), each by its description. OK stores the
// chosen back-end's name as "AudExtDLL" in the program's INI file and says that the change
// waits for the next start of the program; with no back-end listed OK is disabled.
// Thread: user-interface thread.
#include <vector>

#include "platform/audioengine/AudDevice.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

class CAudioHardwareDlg : public CGenDialog
{
public:
    // The back-ends listed, in the engine's order.
    explicit CAudioHardwareDlg(std::vector<CAudBackend> backends, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;

private:
    std::vector<CAudBackend> m_backends;   // by list index
};
