#pragma once
// The application's side of a command's audition: the trial length from the settings, playback
// of the active song over the engine's transport, and one step of the loop that keeps the
// windows alive while the trial plays. Installed while the engine runs.
// Thread: user-interface thread.

// Makes the application the one auditions ask (SetAuditionApp); Remove takes it out again when
// it is the one installed.
void InstallAppAudition();
void RemoveAppAudition();
