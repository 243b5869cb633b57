#pragma once
// The skins the controls draw by default, drawn by code: the button's off and on faces, the
// knob's face and pointer, the slider's thumb and the clusters' wallpaper. Each is registered
// as a named bitmap ("PNLBACKBUTT", "PNLFOREBUTT", "PNLBACKKNOB", "PNLFOREKNOB",
// "PNLFORESLID", "PANELWALLPAPER") and loaded into the program-wide skin it stands for. The
// key colour of the transparent skins is their top-left pixel, magenta.
// Thread: user-interface thread.

// Registers the named bitmaps, at start-up: nothing is drawn yet, as the program installs its
// parts before the window system is there. Harmless when repeated.
void InstallPanelSkins();
// Loads the skins that are still empty (on a display of at least 256 colours), once a panel
// is about to be shown.
void LoadPanelSkins();
// Empties the skins again: the controls then draw their plain pictures.
void FreePanelSkins();
