#pragma once
// Choosing from a pop-up menu the way a user does, for tests that open one.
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
