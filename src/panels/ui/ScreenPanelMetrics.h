#pragma once
// The panel engine's text metrics measured on the screen: the height of "X" in a panel font,
// the bold panel font's character sizes and the screen's height. Installed by the program at
// start-up; until then the engine answers from the point sizes.
// Thread: user-interface thread only.
void InstallScreenPanelMetrics();
