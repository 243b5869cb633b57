#pragma once
// A test's way to act inside a modal dialog: the steps run one after another from the event
// loop, each once the events the one before caused have been handled, so they run inside the
// nested loop of the dialog the test opens next. A step clicks and reads the dialog's controls
// as the user does.
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WndWidget.h"

using CLoopSteps = std::vector<std::function<void()>>;

inline void RunNextLoopStep(const std::shared_ptr<CLoopSteps>& pSteps, size_t nNext)
{
    if (nNext >= pSteps->size())
        return;
    (*pSteps)[nNext]();
    QTimer::singleShot(0, [pSteps, nNext] { RunNextLoopStep(pSteps, nNext + 1); });
}

inline void RunStepsInLoop(CLoopSteps steps)
{
    auto pSteps = std::make_shared<CLoopSteps>(std::move(steps));
    QTimer::singleShot(0, [pSteps] { RunNextLoopStep(pSteps, 0); });
}

// The text of the control nID of pDlg.
inline CString ItemText(CWnd* pDlg, int nID)
{
    CString text;
    pDlg->GetDlgItemText(nID, text);
    return text;
}

// The shown top-level window that holds a control nID (a modal dialog the test opened), or null.
inline CWnd* ShownWindowWith(int nID)
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        auto* pWndWidget = dynamic_cast<CWndWidget*>(pWidget);
        if (!pWndWidget || !pWndWidget->isVisible())
            continue;
        CWnd* pWnd = CWnd::FromHandle(pWndWidget->GetHwnd());
        if (pWnd && pWnd->GetDlgItem(nID))
            return pWnd;
    }
    return nullptr;
}

// A left click just inside the control's top left corner.
inline void Click(CWnd* pCtrl)
{
    QTest::mouseClick(pCtrl->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// The window of a top-level widget, or null. A top-level window's widget may sit inside a frame
// widget of the layer.
inline CWnd* WindowOfTopLevel(QWidget* pTop)
{
    auto* pWidget = dynamic_cast<CWndWidget*>(pTop);
    if (!pWidget)
        pWidget = pTop->findChild<CWndWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return pWidget ? CWnd::FromHandle(pWidget->GetHwnd()) : nullptr;
}

// The shown top-level window with the caption, or null.
inline CWnd* FindShownWindow(const char* pszCaption)
{
    for (QWidget* pTop : QApplication::topLevelWidgets()) {
        if (!pTop->isVisible() || pTop->windowTitle() != QString::fromUtf8(pszCaption))
            continue;
        if (CWnd* pWnd = WindowOfTopLevel(pTop))
            return pWnd;
    }
    return nullptr;
}

// The shown colour dialog, or null.
inline QColorDialog* ShownColourDialog()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* pDialog = qobject_cast<QColorDialog*>(pWidget); pDialog && pDialog->isVisible())
            return pDialog;
    return nullptr;
}

// The colour dialog's field of the red component, found by its label in English or Russian.
inline QSpinBox* ColourDialogRedField(QColorDialog* pDialog)
{
    for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
        const QString text = pLabel->text().remove('&');
        if (text.startsWith(QStringLiteral("Red")) || text.startsWith(QStringLiteral("Красный")))
            return qobject_cast<QSpinBox*>(pLabel->buddy());
    }
    return nullptr;
}

// Types the text over the whole content of a spin box, as the user does.
inline void TypeIntoSpinBox(QSpinBox* pField, const QString& text)
{
    pField->setFocus();
    pField->selectAll();
    QTest::keyClicks(pField, text);
}
