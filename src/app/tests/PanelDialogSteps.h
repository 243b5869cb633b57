#pragma once
// A panel program test's way into the panel dialogs: typing into a field or a list, reading a
// list, finding the focus and acting on a dialog once it shows.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Controls.h"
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

// Types into a combo box's field over what it holds; an empty text clears it.
inline void TypeIntoList(CWnd* pDlg, int nId, const char* pszText)
{
    CWnd* pList = pDlg->GetDlgItem(nId);
    ASSERT_NE(nullptr, pList);
    pList->SetFocus();
    pList->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    QWidget* pWidget = pList->GetSafeWidget();
    if (auto* pCombo = pWidget->findChild<QComboBox*>())
        pWidget = pCombo;
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget); pCombo && pCombo->lineEdit()) {
        pCombo->lineEdit()->selectAll();
        QTest::keyClick(pCombo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(pCombo->lineEdit(), QString::fromUtf8(pszText));
        return;
    }
    QTest::keyClicks(pWidget, QString::fromUtf8(pszText));
}

// The texts of a combo box's entries, in their order.
inline std::vector<std::string> ListEntries(CWnd* pDlg, int nId)
{
    std::vector<std::string> entries;
    auto* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(nId));
    for (int i = 0; pCombo && i < pCombo->GetCount(); ++i) {
        CString strText;
        pCombo->GetLBText(i, strText);
        entries.emplace_back(strText.c_str());
    }
    return entries;
}

// The id of the control holding the focus; 0 when none does.
inline int FocusId()
{
    CWnd* pFocus = CWnd::GetFocus();
    // A combo box's field is a child of the box.
    while (pFocus && pFocus->GetDlgCtrlID() == 0)
        pFocus = pFocus->GetParent();
    return pFocus ? pFocus->GetDlgCtrlID() : 0;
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
