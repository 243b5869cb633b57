#pragma once
// What the strip panes' benchmarks set up once: the window layer for tests, the resources the
// strips show, the strip controls' drawing and the colour table.
#include "platform/ui/UiTesting.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"

inline void InitStripBenchUi()
{
    static bool s_bInit = [] {
        InitUiForTesting();
        RegisterUikitResources();
        RegisterUikitUiResources();
        RegisterTrackViewUiResources();
        InstallStripControlDrawing();
        CopyDefaultColors(1u << 24);
        LoadColorTable();
        return true;
    }();
    (void)s_bInit;
}
