/*
 * Calls the resource registration of one library after another, so that texts and dialogs can
 * later be found by number. The first group belongs to every build, the second only to a build
 * with windows. InstallProgram() runs it before its other steps, so a registration function must
 * not count on hosts, commands or view kinds being in place.
 */
#include "app/ProgramResources.h"

#include "audio/resources.h"
#include "automation/resources.h"
#include "commands/resources.h"
#include "editing/EditingDialogs.h"
#include "editing/EventFilter.h"
#include "editing/GoToSearch.h"
#include "editing/MidiEnvelopeCreation.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "foundation/resources.h"
#include "instruments/InstrumentFiles.h"
#include "model/resources.h"
#include "notation/resources.h"
#include "panels/resources.h"
#include "script/resources.h"
#include "shell/resources.h"
#include "trackview/resources.h"
#include "uikit/resources.h"
#ifdef TONVALE_WITH_UI
#include "audio/ui/resources.h"
#include "automation/ui/resources.h"
#include "commands/ui/resources.h"
#include "console/ui/resources.h"
#include "editing/ui/resources.h"
#include "instruments/ui/AssignInstrumentsDlg.h"
#include "midiviews/ui/resources.h"
#include "notation/ui/resources.h"
#include "platform/ui/UiResources.h"
#include "plugins/ui/resources.h"
#include "script/ui/resources.h"
#include "settings/ui/resources.h"
#include "shell/ui/resources.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/resources.h"
#include "midiviews/ui/resources.h"
#include "views/ui/resources.h"
#include "panels/ui/PanelDialogResources.h"
#include "plugins/SoundFontBanks.h"
#endif

void RegisterProgramResources()
{
    RegisterFoundationResources();
    RegisterModelResources();
    // The editing resources are registered piece by piece, from the undo list to the undo actions,
    // so a new editing feature with its own registration function needs a line here.
    RegisterUndoListResources();
    RegisterEventFilterResources();
    RegisterEditingDialogResources();
    RegisterGoToSearchResources();
    RegisterMidiEnvelopeResources();
    RegisterUndoActionResources();
    RegisterNotationResources();
    RegisterShellResources();
    RegisterUikitResources();
    RegisterAutomationResources();
    RegisterInstrumentsResources();
    RegisterPluginsResources();
    RegisterScriptResources();
    RegisterPanelsResources();
    RegisterAudioResources();
    RegisterCommandResources();
    RegisterTrackViewResources();
#ifdef TONVALE_WITH_UI
    // A library with a windowed half, such as automation or script, has a second registration
    // function for it. The call in the group above does not cover that half, so both are needed.
    RegisterUiResources();
    RegisterUikitUiResources();
    RegisterAutomationUiResources();
    RegisterEditingUiResources();
    RegisterShellUiResources();
    RegisterInstrumentsUiResources();
    RegisterCommandUiResources();
    RegisterConsoleUiResources();
    RegisterMidiViewsUiResources();
    RegisterStaffViewResources();
    RegisterPluginsUiResources();
    RegisterScriptUiResources();
    RegisterAudioUiResources();
    RegisterViewsUiResources();
    RegisterPanelsUiResources();
    RegisterTrackViewUiResources();
    RegisterSettingsUiResources();
    RegisterMidiViewsUiResources();
#endif
}
