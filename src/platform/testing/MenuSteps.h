#pragma once
// Choosing from a pop-up menu the way a user does, for the window tests of every library that
// opens one: the keys move to the item and choose it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/base/Types.h"

// Chooses item nId of the pop-up menu that opens next (with the keyboard, as a user would), or
// closes the menu when the item is missing or disabled.
inline void ChooseWhenShown(UINT nId)
{
    QTimer::singleShot(0, [nId] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->data().toUInt() == nId && pAction->isEnabled()) {
                pMenu->setActiveAction(pAction);
                QTest::keyClick(pMenu, Qt::Key_Return);
                break;
            }
        }
        pMenu->close();
    });
}

// The submenu of pMenu (or pMenu itself) that holds item nId, at any depth; null when none does.
inline QMenu* FindMenuHolding(QMenu* pMenu, UINT nId)
{
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->menu()) {
            if (QMenu* pFound = FindMenuHolding(pAction->menu(), nId))
                return pFound;
        } else if (pAction->data().toUInt() == nId) {
            return pMenu;
        }
    }
    return nullptr;
}

namespace menu_steps_detail {

inline void CloseAllPopups()
{
    while (QWidget* pPopup = QApplication::activePopupWidget())
        pPopup->close();
}

// One step down the path to item nId in the open pop-up pMenu: the item itself is chosen, else
// the submenu that holds it is opened with the Right key and the next step runs there.
inline void StepTowards(QMenu* pMenu, UINT nId)
{
    for (QAction* pAction : pMenu->actions()) {
        if (!pAction->menu() && pAction->data().toUInt() == nId && pAction->isEnabled()) {
            pMenu->setActiveAction(pAction);
            QTest::keyClick(pMenu, Qt::Key_Return);
            return;
        }
        if (pAction->menu() && FindMenuHolding(pAction->menu(), nId)) {
            pMenu->setActiveAction(pAction);
            QTest::keyClick(pMenu, Qt::Key_Right);
            QTimer::singleShot(0, [nId, pMenu] {
                auto* pSub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (pSub && pSub != pMenu)
                    StepTowards(pSub, nId);
                else
                    CloseAllPopups();
            });
            return;
        }
    }
    CloseAllPopups();
}

}   // namespace menu_steps_detail

// Chooses item nId wherever it stands in the pop-up menu that opens next: the keys open each
// submenu on the way, as a user's would. The menus close when the item is missing or disabled.
inline void ChooseNestedWhenShown(UINT nId)
{
    QTimer::singleShot(0, [nId] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        menu_steps_detail::StepTowards(pMenu, nId);
    });
}
