#pragma once
// What links the panel engine to the running program: keystroke macros press keys through the
// window layer's synthesised key input (keys reach this program's focus window only), a
// refused action beeps, and the end of playback writes every panel's recorded takes. The
// program installs it at start-up.
// Thread: user-interface thread only.
void InstallPanelProgramLinks();
