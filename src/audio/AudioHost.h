#pragma once
// The upward calls of the audio processing: the program's percent-done window, the encoded
// exports' windows and the dialog that asks for a file to import. src/app fills it once at
// start-up (see platform/base/HostSlots.h).
#include "audio/AudioFileImport.h"
#include "audio/AudioProgress.h"
#include "audio/EncodedExportUi.h"
#include "platform/base/HostSlots.h"

struct CAudioHost
{
    PercentDoneReporter pfnPercentDone = nullptr;
    IEncodedExportUi* pEncodedExportUi = nullptr;
    IAudioImportDialog* pImportDialog = nullptr;

    CHostSlots Slots() const
    {
        return {{"CAudioHost::pfnPercentDone", pfnPercentDone != nullptr},
                {"CAudioHost::pEncodedExportUi", pEncodedExportUi != nullptr},
                {"CAudioHost::pImportDialog", pImportDialog != nullptr}};
    }
    void Install() const
    {
        SetPercentDoneReporter(pfnPercentDone);
        SetEncodedExportUi(pEncodedExportUi);
        SetAudioImportDialog(pImportDialog);
    }
};
