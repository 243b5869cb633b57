#pragma once
// The surroundings of the commands' dialogs on offscreen windows: the command tests' song and
// document, the window layer for testing and the resources of every library the dialogs use.
#include <QApplication>
#include <QTest>

#include "CommandSong.h"
#include "commands/ui/resources.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/resources.h"

class CommandUiTest : public CommandTest
{
protected:
    CommandUiTest()
    {
        InitUiForTesting();
        RegisterUiResources();
        RegisterUikitUiResources();
        RegisterCommandUiResources();
    }

    // The dialog that holds the focus.
    static CWnd* FocusDialog() { return CWnd::GetFocus()->GetParent(); }
};

// Types the text into the control as the user does, over what it holds.
inline void TypeInto(CWnd* pDlg, int nId, const char* pszText)
{
    CWnd* pItem = pDlg->GetDlgItem(nId);
    pItem->SetWindowText("");
    pItem->SetFocus();
    QTest::keyClicks(pItem->GetSafeWidget(), QString::fromUtf8(pszText));
}
