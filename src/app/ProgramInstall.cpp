/*
 * Runs the set-up calls of the libraries in one fixed sequence. The resources, the song subsystems
 * and the message-box text loader are set up in every build; the hosts, dialogs, commands,
 * property pages and view kinds follow only when TONVALE_WITH_UI is defined.
 */
#include "app/ProgramInstall.h"

#include <string>

#include "app/ProgramResources.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "plugins/SongSubsystems.h"
#ifdef TONVALE_WITH_UI
#include "app/ProgramHosts.h"
#include "app/ProgramViewKinds.h"
#include "audio/ui/AudioDialogs.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/DocumentCommandRows.h"
#include "commands/ui/MainFrameDialogs.h"
#include "console/ui/RuvWizards.h"
#include "console/ui/Z9WindowHost.h"
#include "panels/ui/DevicePanelCommand.h"
#include "panels/ui/PanelProgramLinks.h"
#include "panels/ui/PanelSkins.h"
#include "panels/ui/ScreenPanelMetrics.h"
#include "plugins/ui/Lv2UiPropPage.h"
#include "plugins/ui/ParamPropPage.h"
#include "plugins/ui/PlugInCommandRows.h"
#include "script/ui/ZelEditor.h"
#include "settings/ui/FirstRunMigrationDlgs.h"
#include "settings/ui/SettingsWindows.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ViewKinds.h"
#include "views/ui/AuxDocumentCommands.h"
#endif

void InstallProgram()
{
    RegisterProgramResources();
    InstallSongSubsystems();
    // The lambda looks the number up when a message box asks for it, not now, so it also finds
    // texts registered after this line.
    SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
#ifdef TONVALE_WITH_UI
    InstallProgramHosts();
    InstallCommandDialogs();
    InstallAudioDialogs();
    InstallDocumentCommands();
    InstallPlugInCommands();
    // The effects bins open effect property views over the plug-ins' pages: the parameter
    // pages and the plug-ins' own windows.
    CParamPropPage::RegisterClasses();
    CLv2UiPropPage::RegisterClasses();
    RegisterZ9MainFrameCommands();
    RegisterRuvWizardCommands();
    RegisterDevicePanelCommand();
    RegisterCommandMainFrameCommands();
    RegisterSettingsMainFrameCommands();
    // Only the function's address is handed over here; this function does not run the migration
    // itself.
    SetFirstStartStep(&RunFirstRunMigration);
    RegisterZelEditorCommands();
    RegisterSettingsProjectCommands();
    RegisterSettingsPageClasses();
    RegisterAuxDocumentCommands();
    InstallScreenPanelMetrics();
    InstallPanelProgramLinks();
    InstallPanelSkins();
    // The rows live in a static vector, so the shell may keep the span after this call returns.
    SetViewKindTable(GetProgramViewKindRows());
#endif
}
