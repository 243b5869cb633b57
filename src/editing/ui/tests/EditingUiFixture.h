#pragma once
// What the editing window tests share: the windows' resources and the installed dialogs, a
// configuration of their own, and the modal window that is shown now.
#include <gtest/gtest.h>

#include <string>

#include "editing/EditingDialogs.h"
#include "editing/EventFilter.h"
#include "editing/UndoList.h"
#include "editing/ui/EditingDialogsUi.h"
#include "editing/ui/resources.h"
#include "foundation/ResString.h"
#include "model/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

class EditingUiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterModelResources();
        RegisterUikitUiResources();
        RegisterEditingUiResources();
        RegisterEditingDialogResources();
        RegisterUndoListResources();
        RegisterEventFilterResources();
        CBaseApp::CreateFonts(8, 0, 700);
        SetEditingDialogs(GetEditingDialogWindows());
        SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
    }
    void TearDown() override
    {
        SetMessageBoxStringLoader(nullptr);
        SetEditingDialogs(nullptr);
        PumpUiEvents();
    }
};

// The top-level window that holds the focus: the modal dialog or sheet a step acts in.
inline CWnd* ShownDialog()
{
    CWnd* pWnd = CWnd::GetFocus();
    while (pWnd && (pWnd->GetStyle() & WS_CHILD))
        pWnd = pWnd->GetParent();
    return pWnd;
}
