#pragma once
// The program tests' way to the views the running program opened.
#include "uikit/ui/AppView.h"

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
