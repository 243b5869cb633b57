#pragma once
// Window classes registered by name, as programs register them for their own controls: a
// window created with a registered class name (by CreateEx or from a dialog template) is a
// plain window that takes the class's cursor and background brush as its defaults, and a C++
// control then subclasses it. The standard controls' names are not registered here; their
// behaviour is the layer's own (ControlImpl.h). The window procedure of a class is always the
// default one, so lpfnWndProc is not used.
// Thread: user-interface thread.
#include "platform/ui/WinDefs.h"

struct HICON__;
using HICON = HICON__*;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

struct WNDCLASS
{
    UINT style = 0;
    void* lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCTSTR lpszMenuName = nullptr;
    LPCTSTR lpszClassName = nullptr;
};

// 0 (failure) for a missing or empty name or a name registered already (letter case ignored);
// else a nonzero atom for the class.
WORD RegisterClass(const WNDCLASS* lpWndClass);
// TRUE, with the class's fields in *lpWndClass, when lpszClassName is registered.
BOOL GetClassInfo(HINSTANCE hInstance, LPCTSTR lpszClassName, WNDCLASS* lpWndClass);
BOOL UnregisterClass(LPCTSTR lpszClassName, HINSTANCE hInstance);
