#pragma once
// The guided wizards of the Halbrek Z-9 as commands: the start wizard on the main frame, the
// guitar/instrument, microphone and mixdown wizards on the project. Each runs its sheet
// modally with the device told which wizard runs, then configures the device (and, for a
// mixdown, the tracks) from the choices, and sends the device the whole state again.
// Thread: user-interface thread.
class CZentrickDoc;

// Command 33419: a new project, an open one or the most recent one.
void RunRuvStartWizard();
// Commands 33416 (bMicrophone false) and 33417.
void RunRuvRecordingWizard(CZentrickDoc& doc, bool bMicrophone);
// Command 33418.
void RunRuvMixdownWizard(CZentrickDoc& doc);

// The start wizard on the main frame's handler table and the other three beside the project
// command table's rows (which enable them only while nothing plays).
void RegisterRuvWizardCommands();
