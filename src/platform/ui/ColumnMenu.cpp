/*
 * Lays a menu's actions out in columns and then paints, hit-tests and steps through them by its
 * own table instead of QMenu's geometry. The constructor fills the menu, then LayOut turns the
 * actions and their break flags into m_cells, m_dividers and m_size, which stay as they are
 * afterwards. Mouse and keyboard handlers find a cell and end in Activate, which moves the
 * highlight, or in Choose, which closes the menu and triggers the action. The active item itself
 * is kept by QMenu, and ActiveCell maps it back to an index in m_cells.
 */
#include "platform/ui/ColumnMenu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <cstdlib>

#include "platform/ui/CMenu.h"
#include "platform/ui/MenuData.h"

namespace {

constexpr UINT kBreakFlags = MF_MENUBREAK | MF_MENUBARBREAK;
// The room a dividing line takes between two columns.
constexpr int kDividerGap = 4;

// The character an item is chosen by: the one after a single '&', else its first character.
QChar MnemonicOf(const QString& text)
{
    // Stops one short of the end, so a trailing '&' marks nothing and text[i + 1] stays in range.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toUpper();
        // Passes over the second half of a "&&" pair, which would otherwise count as a marker:
        // "A&&B&C" gives C, not B.
        ++i;
    }
    return text.isEmpty() ? QChar() : text[0].toUpper();
}

}   // namespace

bool CColumnMenu::WantsColumns(HMENU hMenu)
{
    const CMenuData* pData = FindMenuData(hMenu);
    if (!pData)
        return false;
    const auto& items = pData->items;
    const bool bPopups = std::any_of(items.begin(), items.end(), [](const CMenuItemData& item) {
        return (item.nFlags & MF_POPUP) != 0;
    });
    // The size test comes before begin() + 1, which an empty list does not allow. A break on the
    // first item is not counted, as LayOut ignores it too.
    return !bPopups && items.size() > 1 && std::any_of(items.begin() + 1, items.end(), [](const CMenuItemData& item) {
        return (item.nFlags & kBreakFlags) != 0;
    });
}

CColumnMenu::CColumnMenu(HMENU hMenu, HWND hOwner, bool bPostCommands)
{
    // The actions must exist before LayOut, which reads them through actions(). Break flags are
    // matched to them by position, so the two lists have to keep the same order.
    FillQMenu(this, hMenu, hOwner, bPostCommands);
    std::vector<UINT> breaks;
    if (const CMenuData* pData = FindMenuData(hMenu))
        for (const CMenuItemData& item : pData->items)
            breaks.push_back(item.nFlags & kBreakFlags);
    LayOut(breaks);
}

void CColumnMenu::LayOut(const std::vector<UINT>& breaks)
{
    // QMenu measures each item with the style (height, and the width of its widest item):
    // those sizes are kept, only the places change.
    const QList<QAction*> actionList = actions();
    // All columns share the width of the widest item.
    int nWidth = 0;
    for (QAction* pAction : actionList)
        nWidth = std::max(nWidth, actionGeometry(pAction).width());
    const int nFrame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    const int nLeft = nFrame + style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this);
    const int nTop = nFrame + style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this);
    int x = nLeft;
    int y = nTop;
    int nBottom = nTop;
    int nColumn = 0;
    for (qsizetype i = 0; i < actionList.size(); ++i) {
        // An action without an entry in breaks counts as unflagged, so without menu data
        // everything stands in a single column.
        const UINT nBreak = static_cast<size_t>(i) < breaks.size() ? breaks[static_cast<size_t>(i)] : 0;
        if (i > 0 && nBreak) {
            // With nLeft 3 and nWidth 100, a second column begins at x 103; with a dividing line,
            // the line stands at 105 and the column begins at 107.
            x += nWidth;
            if (nBreak & MF_MENUBARBREAK) {
                m_dividers.push_back(x + kDividerGap / 2);
                x += kDividerGap;
            }
            y = nTop;
            ++nColumn;
        }
        const QRect rect(x, y, nWidth, actionGeometry(actionList[i]).height());
        m_cells.push_back({actionList[i], rect, nColumn});
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: an item at y 5 with
        // height 20 ends at 24 and the next begins at 25.
        y = rect.bottom() + 1;
        nBottom = std::max(nBottom, y);
    }
    // The left and top margins are repeated at the right and bottom. nBottom belongs to the
    // tallest column, which need not be the last.
    m_size = QSize(x + nWidth + nLeft, nBottom + nTop);
}

QRect CColumnMenu::ItemGeometry(const QAction* pAction) const
{
    const auto it =
        std::find_if(m_cells.begin(), m_cells.end(), [pAction](const CCell& cell) { return cell.pAction == pAction; });
    return it == m_cells.end() ? QRect() : it->rect;
}

// The margins and the gap around a dividing line lie in no cell, so they give null.
QAction* CColumnMenu::ItemAt(QPoint point) const
{
    const auto it =
        std::find_if(m_cells.begin(), m_cells.end(), [point](const CCell& cell) { return cell.rect.contains(point); });
    return it == m_cells.end() ? nullptr : it->pAction;
}

QSize CColumnMenu::sizeHint() const
{
    return m_size;
}

// Accepts null, so callers pass the results of ItemAt and activeAction straight in.
bool CColumnMenu::IsChoosable(const QAction* pAction)
{
    return pAction && !pAction->isSeparator() && pAction->isEnabled();
}

void CColumnMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionMenuItem menuOption;
    menuOption.initFrom(this);
    menuOption.state = QStyle::State_None;
    menuOption.checkType = QStyleOptionMenuItem::NotCheckable;
    style()->drawPrimitive(QStyle::PE_PanelMenu, &menuOption, &painter, this);
    menuOption.menuItemType = QStyleOptionMenuItem::EmptyArea;
    menuOption.rect = rect();
    style()->drawControl(QStyle::CE_MenuEmptyArea, &menuOption, &painter, this);
    for (const CCell& cell : m_cells) {
        QStyleOptionMenuItem option;
        // QMenu fills in the action's text and states, including the highlight of the active one;
        // the place is then set from the cell.
        initStyleOption(&option, cell.pAction);
        option.rect = cell.rect;
        painter.setClipRect(cell.rect);
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
    }
    // The clip still holds the last item's rectangle here and would cut off the dividing lines and
    // the frame.
    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::Mid));
    for (const int x : m_dividers)
        painter.drawLine(x, 1, x, height() - 2);
    const int nFrame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    if (nFrame > 0) {
        QStyleOptionFrame frame;
        frame.rect = rect();
        frame.palette = palette();
        frame.state = QStyle::State_None;
        frame.lineWidth = nFrame;
        frame.midLineWidth = 0;
        style()->drawPrimitive(QStyle::PE_FrameMenu, &frame, &painter, this);
    }
}

void CColumnMenu::Activate(QAction* pAction)
{
    if (pAction != activeAction())
        setActiveAction(pAction);
    // Repaints the whole menu, since the old and new highlights stand where m_cells puts them, not
    // where QMenu's own layout does.
    update();
}

void CColumnMenu::Choose(QAction* pAction)
{
    if (!IsChoosable(pAction))
        return;
    // As QMenu does: the menu closes first, then the action and the menu tell of the choice.
    close();
    pAction->trigger();
    emit triggered(pAction);
}

int CColumnMenu::ActiveCell() const
{
    const QAction* pActive = activeAction();
    const auto it =
        std::find_if(m_cells.begin(), m_cells.end(), [pActive](const CCell& cell) { return cell.pAction == pActive; });
    return pActive && it != m_cells.end() ? static_cast<int>(it - m_cells.begin()) : -1;
}

// Over a separator, a disabled item or empty space the previous highlight stays.
void CColumnMenu::mouseMoveEvent(QMouseEvent* pEvent)
{
    QAction* pAction = ItemAt(pEvent->position().toPoint());
    if (IsChoosable(pAction))
        Activate(pAction);
}

void CColumnMenu::mousePressEvent(QMouseEvent* pEvent)
{
    // A press outside closes the menu, as for any pop-up.
    if (!rect().contains(pEvent->position().toPoint()))
        close();
}

void CColumnMenu::mouseReleaseEvent(QMouseEvent* pEvent)
{
    Choose(ItemAt(pEvent->position().toPoint()));
}

void CColumnMenu::StepItem(int nStep)
{
    const int nCount = static_cast<int>(m_cells.size());
    int nCell = ActiveCell();
    // Starts just outside the list, so the first step lands on the first item going down or the
    // last going up.
    if (nCell < 0)
        nCell = nStep > 0 ? -1 : nCount;
    // At most one full round, so a menu with nothing choosable ends the loop, and an empty one
    // never reaches the division by nCount.
    for (int nTried = 0; nTried < nCount; ++nTried) {
        // The added nCount keeps the remainder from going negative: of 5 items, stepping up from 0
        // gives -1, then 4.
        nCell = ((nCell + nStep) % nCount + nCount) % nCount;
        if (IsChoosable(m_cells[static_cast<size_t>(nCell)].pAction)) {
            Activate(m_cells[static_cast<size_t>(nCell)].pAction);
            return;
        }
    }
}

// Columns do not wrap: past the outermost one no cell matches and the highlight stays.
void CColumnMenu::StepColumn(int nStep)
{
    const int nCell = ActiveCell();
    if (nCell < 0) {
        StepItem(1);
        return;
    }
    const CCell& from = m_cells[static_cast<size_t>(nCell)];
    const CCell* pBest = nullptr;
    for (const CCell& cell : m_cells) {
        if (cell.nColumn != from.nColumn + nStep || !IsChoosable(cell.pAction))
            continue;
        // Strictly less, so of two equally near items the earlier one wins.
        if (!pBest || std::abs(cell.rect.center().y() - from.rect.center().y())
                          < std::abs(pBest->rect.center().y() - from.rect.center().y()))
            pBest = &cell;
    }
    if (pBest)
        Activate(pBest->pAction);
}

bool CColumnMenu::ChooseByMnemonic(const QString& typed)
{
    if (typed.isEmpty() || !typed[0].isPrint())
        return false;
    const QChar key = typed[0].toUpper();
    std::vector<int> matches;
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (IsChoosable(m_cells[i].pAction) && MnemonicOf(m_cells[i].pAction->text()) == key)
            matches.push_back(static_cast<int>(i));
    if (matches.empty())
        return false;
    if (matches.size() == 1) {
        Choose(m_cells[static_cast<size_t>(matches.front())].pAction);
        return true;
    }
    const int nActive = ActiveCell();
    // matches is in ascending order, so this finds the first match after the active cell: with 1,
    // 4 and 6, active 4 gives 6 and active 6 wraps to 1. With none active, -1 gives the first
    // match.
    const auto next = std::upper_bound(matches.begin(), matches.end(), nActive);
    Activate(m_cells[static_cast<size_t>(next == matches.end() ? matches.front() : *next)].pAction);
    return true;
}

void CColumnMenu::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Up:
        StepItem(-1);
        break;
    case Qt::Key_Down:
        StepItem(1);
        break;
    case Qt::Key_Left:
        StepColumn(-1);
        break;
    case Qt::Key_Right:
        StepColumn(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose(activeAction());
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        if (!ChooseByMnemonic(pEvent->text()))
            pEvent->ignore();
        // Returns before the accept() below, which would undo the ignore().
        return;
    }
    pEvent->accept();
}
