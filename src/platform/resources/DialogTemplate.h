#pragma once
// A dialog template as resource data: what a dialog resource script holds for one dialog.
// Rectangles are in dialog units, which the window layer turns into pixels by the dialog's
// font (a horizontal unit is a quarter of the font's average character width, a vertical unit
// an eighth of its height). Controls keep their Win32 class name and style bits, because code
// chooses behaviour by them. The style constants (WS_*, DS_*, BS_*, ES_* ...) are in
// platform/ui/WinDefs.h and platform/ui/CtrlDefs.h, which hold constants only and may be
// included by any registering file.
// Thread: plain values.
#include <string>
#include <vector>

#include "platform/base/Types.h"

// A rectangle in dialog units: origin and size.
struct CDlgUnitRect
{
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    bool operator==(const CDlgUnitRect&) const = default;
};

struct CDialogItemTemplate
{
    std::string strClass;       // Win32 class name: "Button", "Edit", "Static", "ComboBox" ...
    std::string strText;        // UTF-8
    int nId = 0;                // -1 for the statics nobody addresses
    DWORD dwStyle = 0;          // WS_CHILD and WS_VISIBLE are added when the dialog is built
    CDlgUnitRect rect;
    DWORD dwExStyle = 0;
    bool operator==(const CDialogItemTemplate&) const = default;
};

struct CDialogTemplate
{
    std::string strCaption;     // UTF-8
    DWORD dwStyle = 0;
    CDlgUnitRect rect;          // the client area's origin and size
    std::string strFontFace = "MS Shell Dlg";
    WORD nPointSize = 8;
    std::vector<CDialogItemTemplate> items;     // in tab order
    DWORD dwExStyle = 0;
    bool operator==(const CDialogTemplate&) const = default;
};

struct CDialogResource
{
    UINT nId;
    CDialogTemplate dlg;
};
