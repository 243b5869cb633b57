/*
 * Grabs the window's widget and saves the pixmap; a null path or missing widget gives FALSE before
 * any grabbing.
 */
#include "platform/ui/WindowImage.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/ui/CWnd.h"

BOOL SaveWindowImage(HWND hWnd, const char* pszPngPath)
{
    CWnd* pWnd = ::IsWindow(hWnd) ? CWnd::FromHandle(hWnd) : nullptr;
    QWidget* pWidget = pWnd ? pWnd->GetSafeWidget() : nullptr;
    return pWidget && pszPngPath && pWidget->grab().save(QString::fromUtf8(pszPngPath), "PNG");
}
