/*
 * Builds the nodes of a menu tree by value, so that nested calls can write a whole menu as one
 * expression; fields a builder does not set keep their defaults.
 */
#include "platform/resources/MenuResources.h"

#include <utility>

CMenuTemplateItem MenuItem(std::string strText, UINT nId, bool bGrayed, bool bChecked)
{
    CMenuTemplateItem item;
    item.strText = std::move(strText);
    item.nId = nId;
    item.bGrayed = bGrayed;
    item.bChecked = bChecked;
    return item;
}

CMenuTemplateItem MenuSeparator()
{
    CMenuTemplateItem item;
    item.nKind = CMenuTemplateItem::Separator;
    return item;
}

CMenuTemplateItem MenuPopup(std::string strText, std::initializer_list<CMenuTemplateItem> items)
{
    CMenuTemplateItem item;
    item.nKind = CMenuTemplateItem::Popup;
    item.strText = std::move(strText);
    // Copies the whole subtree, since initializer_list elements are const.
    item.items = items;
    return item;
}
