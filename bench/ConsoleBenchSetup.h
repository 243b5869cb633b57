#pragma once
// What the console benchmarks set up once per process: the window layer as the tests have it,
// the console's resources and its view kinds.
#include "console/ui/ViewKindRows.h"
#include "console/ui/resources.h"
#include "foundation/resources.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

inline void InitConsoleBenchOnce()
{
    static bool s_bInit = [] {
        InitShellUiForTesting();
        RegisterFoundationResources();
        RegisterConsoleUiResources();
        SetViewKindTable(GetConsoleViewKindRows());
        return true;
    }();
    (void)s_bInit;
}
