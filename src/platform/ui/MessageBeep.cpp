/*
 * Counts each alert and plays the desktop's one beep, ignoring the type.
 */
#include "platform/ui/MessageBeep.h"

#include <QApplication>

namespace {

int g_nBeeps = 0;

}  // namespace

BOOL MessageBeep(UINT)
{
    ++g_nBeeps;
    QApplication::beep();
    return TRUE;
}

int GetMessageBeepCount()
{
    return g_nBeeps;
}
