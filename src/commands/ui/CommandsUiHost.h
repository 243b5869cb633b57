#pragma once
// The upward calls of the commands' windows: the instruments' assign dialog that the note-name
// list opens, and the SoundFont banks dialog of a project. src/app fills it once at start-up
// (see platform/base/HostSlots.h).
#include "commands/ui/DocumentCommandRows.h"
#include "commands/ui/NoteNameListDlg.h"
#include "platform/base/HostSlots.h"

struct CCommandsUiHost
{
    AssignInstrumentsRunner pfnAssignInstruments = nullptr;
    SoundFontsDlgRunner pfnSoundFontsDlg = nullptr;

    CHostSlots Slots() const
    {
        return {{"CCommandsUiHost::pfnAssignInstruments", pfnAssignInstruments != nullptr},
                {"CCommandsUiHost::pfnSoundFontsDlg", pfnSoundFontsDlg != nullptr}};
    }
    void Install() const
    {
        SetAssignInstrumentsRunner(pfnAssignInstruments);
        SetSoundFontsDlgRunner(pfnSoundFontsDlg);
    }
};
