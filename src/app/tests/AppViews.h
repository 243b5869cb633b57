#pragma once
// The program tests' way to the views the running program opened.
#include <functional>
#include <set>

#include "app/ProgramViewKinds.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/AppViewFactory.h"

class CBaseDocument;

// The first open view of kind TView, or null.
template <class TView>
TView* FindAppView()
{
    for (CBaseAppView* pView : GetAppViews()) {
        if (auto* pFound = dynamic_cast<TView*>(pView))
            return pFound;
    }
    return nullptr;
}

// Opens every view kind the program registers on the project as the program opens it (its
// command through the main window, or its kind for the few without one) and hands check each
// view once, as it shows after its opening: the views open before the first kind with it.
inline void ForEveryKindOpened(CWnd& mainWindow, CBaseDocument* pDoc, const std::function<void(CBaseAppView&)>& check)
{
    std::set<CBaseAppView*> checked;
    for (const CViewKindRow& row : GetProgramViewKindRows()) {
        if (row.nCommandId) {
            mainWindow.SendMessage(WM_COMMAND, row.nCommandId, 0);
        } else if (auto* pKind = dynamic_cast<CAppViewFactory*>(row.pFactory)) {
            if (CBaseAppView* pOpened = pKind->OpenView(pDoc, nullptr))
                pOpened->Show(1);
        }
        PumpUiEvents();
        for (CBaseAppView* pView : GetAppViews())
            if (checked.insert(pView).second)
                check(*pView);
    }
}
