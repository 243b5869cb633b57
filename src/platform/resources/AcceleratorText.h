#pragma once
// The keys of the accelerator tables as menus show them after an item's text.
// Thread: plain data.
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/resources/MenuResources.h"

// A key as menus name it ("Ctrl+Shift+F5"); empty for a character entry or an unnamed key.
std::string AcceleratorName(const ACCEL& accel);
// The keys of command nId in the tables, as a menu shows them after the item's text: "Ctrl+S";
// several are separated by ", ", the later entry (of the later table) first. Empty when no
// table has the command or its keys have no name (a character entry, an unnamed key). Keys
// for which isTaken answers true (another use has them) are left out.
std::string AcceleratorKeyText(std::initializer_list<const CAcceleratorTable*> tables, UINT nId,
                               const std::function<bool(const ACCEL&)>& isTaken = {});
// Each command item of the menu that has no shortcut text of its own gets a tab and its keys.
void AddAcceleratorTexts(CMenuTemplate& menu, std::initializer_list<const CAcceleratorTable*> tables);
