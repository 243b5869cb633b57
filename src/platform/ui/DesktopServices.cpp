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
