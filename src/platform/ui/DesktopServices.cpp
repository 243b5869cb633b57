/*
 * Turns UTF-8 text into a QUrl for Qt's desktop opener; null or empty input answers FALSE before
 * the opener is asked.
 */
#include "platform/ui/DesktopServices.h"

#include <QDesktopServices>
#include <QUrl>

BOOL OpenDesktopUrl(LPCTSTR pszUrl)
{
    const QUrl url(QString::fromUtf8(pszUrl ? pszUrl : ""), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return FALSE;
    return QDesktopServices::openUrl(url) ? TRUE : FALSE;
}

BOOL OpenDesktopFile(LPCTSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(pszPath))) ? TRUE : FALSE;
}
