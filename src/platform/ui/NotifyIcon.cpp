#include "platform/ui/NotifyIcon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QSystemTrayIcon>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/ui/LoadImageInternal.h"

// An icon is its picture.
struct HICON__
{
    QImage image;
};

namespace {

using IconKey = std::pair<HWND, UINT>;

struct CIconRecord
{
    HICON hIcon = nullptr;
    std::string strTip;
};

struct CNotifyIcons
{
    std::mutex mutex;
    std::map<IconKey, CIconRecord> records;
    int nChangesToFail = 0;
};

CNotifyIcons& Icons()
{
    static CNotifyIcons icons;
    return icons;
}

// The tray's icons, only ever touched on the user-interface thread.
std::map<IconKey, std::unique_ptr<QSystemTrayIcon>>& TrayIcons()
{
    static std::map<IconKey, std::unique_ptr<QSystemTrayIcon>> icons;
    return icons;
}

// Shows the record's state in the tray: bShown false removes the icon.
void ShowInTray(IconKey key, bool bShown, QImage image, QString tip)
{
    auto& trayIcons = TrayIcons();
    if (!bShown) {
        trayIcons.erase(key);
        return;
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    std::unique_ptr<QSystemTrayIcon>& pIcon = trayIcons[key];
    if (!pIcon)
        pIcon = std::make_unique<QSystemTrayIcon>();
    if (!image.isNull())
        pIcon->setIcon(QIcon(QPixmap::fromImage(image)));
    pIcon->setToolTip(tip);
    pIcon->show();
}

// The tray follows on the user-interface thread, in the order the records changed.
void PostToTray(IconKey key, bool bShown, const CIconRecord* pRecord)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || !qobject_cast<QApplication*>(pApp))
        return;
    QImage image = pRecord && pRecord->hIcon ? pRecord->hIcon->image : QImage();
    QString tip = pRecord ? QString::fromStdString(pRecord->strTip) : QString();
    QMetaObject::invokeMethod(
        pApp, [key, bShown, image = std::move(image), tip = std::move(tip)] { ShowInTray(key, bShown, image, tip); },
        Qt::QueuedConnection);
}

void TakeFields(CIconRecord& record, const NOTIFYICONDATA& data)
{
    if (data.uFlags & NIF_ICON)
        record.hIcon = data.hIcon;
    if (data.uFlags & NIF_TIP)
        record.strTip.assign(data.szTip, strnlen(data.szTip, sizeof(data.szTip)));
}

} // namespace

BOOL Shell_NotifyIcon(DWORD dwMessage, const NOTIFYICONDATA* pData)
{
    if (!pData)
        return FALSE;
    CNotifyIcons& icons = Icons();
    std::lock_guard lock(icons.mutex);
    const IconKey key{pData->hWnd, pData->uID};
    const auto it = icons.records.find(key);
    switch (dwMessage) {
    case NIM_ADD: {
        if (it != icons.records.end())
            return FALSE;
        CIconRecord& record = icons.records[key];
        TakeFields(record, *pData);
        PostToTray(key, true, &record);
        return TRUE;
    }
    case NIM_MODIFY:
        if (it == icons.records.end())
            return FALSE;
        if (icons.nChangesToFail > 0) {
            --icons.nChangesToFail;
            return FALSE;
        }
        TakeFields(it->second, *pData);
        PostToTray(key, true, &it->second);
        return TRUE;
    case NIM_DELETE:
        if (it == icons.records.end())
            return FALSE;
        icons.records.erase(it);
        PostToTray(key, false, nullptr);
        return TRUE;
    default:
        return FALSE;
    }
}

HICON LoadIcon(HINSTANCE, LPCTSTR lpszName)
{
    QImage image = ImageOfResource(reinterpret_cast<UINT_PTR>(lpszName));
    return image.isNull() ? nullptr : new HICON__{std::move(image)};
}

BOOL DestroyIcon(HICON hIcon)
{
    if (!hIcon)
        return FALSE;
    delete hIcon;
    return TRUE;
}

HWND GetDesktopWindow()
{
    // An address of ours, so it is never the handle of a window.
    static char s_desktop;
    return reinterpret_cast<HWND>(&s_desktop);
}

HICON GetNotifyIconShown(HWND hWnd, UINT uID)
{
    CNotifyIcons& icons = Icons();
    std::lock_guard lock(icons.mutex);
    const auto it = icons.records.find({hWnd, uID});
    return it != icons.records.end() ? it->second.hIcon : nullptr;
}

void FailNextNotifyIconChanges(int nCount)
{
    CNotifyIcons& icons = Icons();
    std::lock_guard lock(icons.mutex);
    icons.nChangesToFail = nCount;
}
