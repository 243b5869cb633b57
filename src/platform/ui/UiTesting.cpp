#include "platform/ui/UiTesting.h"

#include <QApplication>

#include "platform/base/PerTestReset.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/UiLoop.h"

void InitUiForTesting()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char szName[] = "tonvale-tests";
        static char* argv[] = {szName, nullptr};
        // Deliberately never destroyed: windows of a failed test may still refer to it when
        // static destructors run.
        new QApplication(argc, argv);
    }
    static int argc = 0;
    AfxWinInit(argc, nullptr);
    AddPerTestReset(&ReleaseAllKeysForTest);
}

void PumpUiEvents()
{
    constexpr int kMaxRounds = 100;
    for (int nRound = 0; nRound < kMaxRounds; ++nRound) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!IsUiLoopBusy())
            return;
    }
}
