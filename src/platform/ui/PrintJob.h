#pragma once
// Private to platform/ui: the steps of a print job, for CDC's printing calls. Between
// StartPage and EndPage the DC draws on the page's image (surface); EndPage sends the image
// and the text drawn on it to the printer and leaves the DC without a surface.
#include <memory>

#include "platform/ui/WinDefs.h"

struct CDrawSurface;
struct CPrintJob;

int PrintDeviceCaps(const CPrintJob& job, int nIndex);
int PrintStartDoc(CPrintJob& job, LPCTSTR lpszDocName);
int PrintStartPage(CPrintJob& job, std::shared_ptr<CDrawSurface>& surface);
int PrintEndPage(CPrintJob& job, std::shared_ptr<CDrawSurface>& surface);
int PrintEndDoc(CPrintJob& job, std::shared_ptr<CDrawSurface>& surface);
int PrintAbortDoc(CPrintJob& job, std::shared_ptr<CDrawSurface>& surface);
