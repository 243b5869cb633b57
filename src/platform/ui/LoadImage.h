#pragma once
// LoadImage for bitmaps: from a picture file (LR_LOADFROMFILE: BMP, PNG and the other formats
// Qt reads), from a bitmap registered in the resources (MAKEINTRESOURCE(id)) or from a bitmap
// named by text, which the library that draws it registers with a function that makes it (the
// program's resources are the only module, so the instance handle is not used). Every bitmap is true
// colour here, so LR_CREATEDIBSECTION changes nothing.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"   // HBITMAP

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// A new HBITMAP that the caller deletes (DeleteObject, or a CBitmap that attaches it), scaled
// to cxDesired x cyDesired where they are not 0. Null for another image type, a file that is
// missing or holds no picture (a Windows path is mapped first), or an id without a bitmap.
HANDLE LoadImage(HINSTANCE hInst, LPCTSTR lpszName, UINT uType, int cxDesired, int cyDesired, UINT fuLoad);

// Makes a new bitmap that the caller owns; null when it cannot.
using PFNMAKEBITMAP = HBITMAP (*)();
// Names are compared with their letter case; registering a name again replaces its maker.
void RegisterNamedBitmap(LPCTSTR lpszName, PFNMAKEBITMAP pfnMake);
