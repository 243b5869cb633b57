#pragma once
// Test support: the envelope windows' lists clicked as the user does.
#include <QListWidget>
#include <QTest>

#include "automation/ui/resources.h"
#include "platform/ui/Controls.h"

// A click on a row of the picker's check list: on its check box to toggle the check, or on its
// text to select it (with Ctrl added to the selection).
inline void ClickPickerRow(CWnd* pDlg, int nRow, bool bOnBox, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_PICKER_LIST));
    const int nHeight = pList->GetItemHeight(0);
    QTest::mouseClick(pList->GetSafeWidget(), Qt::LeftButton, modifiers,
                      QPoint(bOnBox ? 6 : 60, nHeight * nRow + nHeight / 2));
}

// A click on a row of a plain list box, which selects it.
inline void ClickListRow(CListBox* pList, int nRow)
{
    auto* pWidget = pList->GetSafeWidget()->findChild<QListWidget*>();
    EXPECT_TRUE(pWidget);
    if (pWidget)
        QTest::mouseClick(pWidget->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pWidget->visualItemRect(pWidget->item(nRow)).center());
}
