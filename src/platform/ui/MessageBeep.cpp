#include "platform/ui/MessageBeep.h"

#include <QApplication>

namespace {

CMessageBeepRecorder* g_pRecorder = nullptr;

}  // namespace

BOOL MessageBeep(UINT uType)
{
    if (g_pRecorder)
        g_pRecorder->m_beeps.push_back(uType);
    else
        QApplication::beep();
    return TRUE;
}

CMessageBeepRecorder::CMessageBeepRecorder()
{
    g_pRecorder = this;
}

CMessageBeepRecorder::~CMessageBeepRecorder()
{
    if (g_pRecorder == this)
        g_pRecorder = nullptr;
}
