#pragma once
// A panel program test's way into the panel dialogs: typing into a field and acting on a
// dialog once it shows.
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"

// Replaces the edit's text by typing, as the user does after selecting it all.
inline void TypeInto(CWnd* pDlg, int nId, const char* pszText)
{
    CWnd* pEdit = pDlg->GetDlgItem(nId);
    ASSERT_NE(nullptr, pEdit);
    pEdit->SetFocus();
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    QTest::keyClicks(pEdit->GetSafeWidget(), QString::fromUtf8(pszText));
}

// Runs the steps on the dialog of that caption once it shows; a click may pass through a loop
// of its own before the dialog opens.
inline void RunOnDialog(const char* pszCaption, std::vector<std::function<void(CWnd*)>> steps, int nTries = 200)
{
    QTimer::singleShot(5, [pszCaption, steps = std::move(steps), nTries]() mutable {
        CWnd* pDlg = FindShownWindow(pszCaption);
        if (!pDlg && nTries > 0) {
            RunOnDialog(pszCaption, std::move(steps), nTries - 1);
            return;
        }
        ASSERT_NE(nullptr, pDlg) << pszCaption;
        steps.front()(pDlg);
        steps.erase(steps.begin());
        if (!steps.empty())
            RunOnDialog(pszCaption, std::move(steps), nTries);
    });
}
