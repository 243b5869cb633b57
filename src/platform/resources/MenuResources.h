#pragma once
// Menu templates and accelerator tables as the subsystems register them (Resources.h). A
// menu template is a tree of items written in code:
//     const CMenuTemplate kMainMenu = {
//         MenuPopup("&Файл", {MenuItem("&Новый\tCtrl+N", ID_FILE_NEW), MenuSeparator(),
//                             MenuItem("В&ыход", ID_APP_EXIT)}),
//     };
// An accelerator table is the Win32 ACCEL records: FVIRTKEY keys are virtual-key codes,
// others are characters.
// Thread: plain data.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Types.h"

struct CMenuTemplateItem
{
    enum Kind { Command, Separator, Popup };
    Kind nKind = Command;
    std::string strText;                    // UTF-8; a tab separates the shortcut's text
    UINT nId = 0;                           // a command's id
    bool bGrayed = false;
    bool bChecked = false;
    std::vector<CMenuTemplateItem> items;   // a popup's items
    bool operator==(const CMenuTemplateItem&) const = default;
};

// The items of a menu bar, or of a menu shown as a popup.
using CMenuTemplate = std::vector<CMenuTemplateItem>;

CMenuTemplateItem MenuItem(std::string strText, UINT nId, bool bGrayed = false, bool bChecked = false);
CMenuTemplateItem MenuSeparator();
CMenuTemplateItem MenuPopup(std::string strText, std::initializer_list<CMenuTemplateItem> items);

// ACCEL.fVirt flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL
{
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
    bool operator==(const ACCEL&) const = default;
};

using CAcceleratorTable = std::vector<ACCEL>;
