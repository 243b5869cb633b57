#pragma once
// A tracked pop-up menu whose items stand in columns: a new column begins at each item flagged
// MF_MENUBREAK, or MF_MENUBARBREAK with a dividing line, as long patch and bank lists ask. QMenu
// lays its items out in one column (it wraps only at the screen's height), so this QMenu keeps
// its actions, their states and its signals but places, draws and navigates them itself: each
// item is drawn by the style as QMenu draws it, the mouse and keys move over the columns, and
// choosing an item triggers its action and the menu's triggered signal, as any QMenu does.
// Thread: user-interface thread.
#include <QMenu>

#include <vector>

#include "platform/ui/WinDefs.h"

class CColumnMenu : public QMenu
{
public:
    // Whether hMenu's items ask for columns: some item after the first is flagged as a break and
    // none is a popup (a menu with submenus keeps QMenu's own layout).
    static bool WantsColumns(HMENU hMenu);

    // Filled from hMenu for hOwner as FillQMenu fills a QMenu.
    CColumnMenu(HMENU hMenu, HWND hOwner, bool bPostCommands);

    // Where the item stands in the menu (QMenu::actionGeometry answers QMenu's own layout);
    // empty for an action that is not the menu's.
    QRect ItemGeometry(const QAction* pAction) const;
    // The item at a point of the menu, null for none.
    QAction* ItemAt(QPoint point) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    struct CCell
    {
        QAction* pAction = nullptr;
        QRect rect;
        int nColumn = 0;
    };
    void LayOut(const std::vector<UINT>& breaks);
    static bool IsChoosable(const QAction* pAction);
    void Activate(QAction* pAction);
    void Choose(QAction* pAction);
    // The cell of the active item, -1 for none.
    int ActiveCell() const;
    // The next choosable item from the active one along the menu's order, wrapping (nStep +1 or -1).
    void StepItem(int nStep);
    // The choosable item of the next column (nStep +1) or the previous one (-1) nearest in height.
    void StepColumn(int nStep);
    // The items whose mnemonic is the typed character: one is chosen, several are stepped through.
    bool ChooseByMnemonic(const QString& typed);

    std::vector<CCell> m_cells;   // in the menu's order
    std::vector<int> m_dividers;  // x of each dividing line
    QSize m_size;
};
