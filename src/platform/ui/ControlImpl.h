#pragma once
// The class behaviour of the standard controls (private to platform/ui): what the Win32
// window class of a "Button", "Edit", "Static", "ComboBox", "ListBox", "msctls_trackbar32",
// "msctls_updown32" or "msctls_progress32" does with its messages. It belongs to the window,
// not to the C++ object, so a control keeps it when a C++ class subclasses it, and reaches it
// from CWnd::DefWindowProc, which runs it before the generic default.
// Most controls show a Qt widget filling the window. Input the Qt widget receives is turned
// into the window's messages first (so PreTranslateMessage and the C++ handlers see it), and
// the class default hands it back to the Qt widget; input sent to the window itself reaches
// the Qt widget the same way. Owner-drawn list and combo boxes draw through WM_DRAWITEM into
// the window's retained image instead.
// Thread: user-interface thread.
#include <memory>
#include <string>

#include "platform/ui/WinDefs.h"

class CWnd;
class QRegion;
class QWidget;

class CControlImpl
{
public:
    explicit CControlImpl(HWND hWnd) : m_hWnd(hWnd) {}
    virtual ~CControlImpl() = default;
    CControlImpl(const CControlImpl&) = delete;
    CControlImpl& operator=(const CControlImpl&) = delete;

    // The class's answer to message; false leaves it to the generic default.
    virtual bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
    // The height the window takes when it is placed cyRequested tall: a drop-down combo box
    // keeps only its field and takes the rest as the height of its dropped list.
    virtual int PlacedHeight(int cyRequested) { return cyRequested; }
    // The window's region (client coordinates) was invalidated: a control shown by a Qt
    // widget paints that part of the widget again.
    virtual void Invalidated(const QRegion&) {}

protected:
    // WM_COMMAND with the control's id and nCode, sent to its parent.
    void Notify(WORD nCode) const;
    // WM_HSCROLL or WM_VSCROLL with nCode and nPos, sent to its parent.
    void NotifyScroll(bool bVertical, UINT nCode, int nPos) const;
    HWND Parent() const;
    int Id() const;
    DWORD Style() const;

    const HWND m_hWnd;
};

// The behaviour of the Win32 class pszClass (names compared without case) for a window of
// dwStyle shown by pHost; null for a class without one.
std::unique_ptr<CControlImpl> MakeControlImpl(const char* pszClass, HWND hWnd, DWORD dwStyle, QWidget* pHost);

// The object a dialog template's control of class strClass is made as: one of the control
// classes, so that code may take GetDlgItem's window for that class before (or without)
// taking the control over; a plain CWnd for any other class.
std::unique_ptr<CWnd> NewTemplateItem(const std::string& strClass);

// The brushes WM_CTLCOLOR* answers by default: the window colour (edits, list boxes) or the
// face colour.
HBRUSH DefaultCtlColorBrush(bool bWhite);
