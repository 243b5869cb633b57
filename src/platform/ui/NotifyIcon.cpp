#include "platform/ui/NotifyIcon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QThread>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/ui/LoadImageInternal.h"
#include "platform/ui/UiLoop.h"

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

// The tray's icons, only ever touched on the user-interface thread. Each is a child of the
// application, so none outlives it even when the program ends with icons still shown.
std::map<IconKey, QPointer<QSystemTrayIcon>>& TrayIcons()
{
    static std::map<IconKey, QPointer<QSystemTrayIcon>> icons;
    return icons;
}

// Brings the tray in line with the key's record as it stands now, so changes that reach the
// user-interface thread late or out of order still leave what the records say.
void ShowInTray(IconKey key)
{
    bool bShown = false;
    QImage image;
    QString tip;
    {
        CNotifyIcons& icons = Icons();
        std::lock_guard lock(icons.mutex);
        const auto it = icons.records.find(key);
        if (it != icons.records.end()) {
            bShown = true;
            if (it->second.hIcon)
                image = it->second.hIcon->image;
            tip = QString::fromStdString(it->second.strTip);
        }
    }
    auto& trayIcons = TrayIcons();
    if (!bShown) {
        const auto it = trayIcons.find(key);
        if (it != trayIcons.end()) {
            delete it->second.data();
            trayIcons.erase(it);
        }
        return;
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    QPointer<QSystemTrayIcon>& pIcon = trayIcons[key];
    if (!pIcon)
        pIcon = new QSystemTrayIcon(QCoreApplication::instance());
    if (!image.isNull())
        pIcon->setIcon(QIcon(QPixmap::fromImage(image)));
    pIcon->setToolTip(tip);
    pIcon->show();
}

// The tray follows on the user-interface thread: at once when called there, else queued.
void UpdateTray(IconKey key)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || !qobject_cast<QApplication*>(pApp))
        return;
    if (QThread::currentThread() == pApp->thread())
        ShowInTray(key);
    else
        PostUiCall([key] { ShowInTray(key); });
}

void TakeFields(CIconRecord& record, const NOTIFYICONDATA& data)
{
    if (data.uFlags & NIF_ICON)
        record.hIcon = data.hIcon;
    if (data.uFlags & NIF_TIP)
        record.strTip.assign(data.szTip, strnlen(data.szTip, sizeof(data.szTip)));
}

BOOL ChangeRecord(DWORD dwMessage, IconKey key, const NOTIFYICONDATA& data)
{
    CNotifyIcons& icons = Icons();
    std::lock_guard lock(icons.mutex);
    const auto it = icons.records.find(key);
    switch (dwMessage) {
    case NIM_ADD:
        if (it != icons.records.end())
            return FALSE;
        TakeFields(icons.records[key], data);
        return TRUE;
    case NIM_MODIFY:
        if (it == icons.records.end())
            return FALSE;
        if (icons.nChangesToFail > 0) {
            --icons.nChangesToFail;
            return FALSE;
        }
        TakeFields(it->second, data);
        return TRUE;
    case NIM_DELETE:
        if (it == icons.records.end())
            return FALSE;
        icons.records.erase(it);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL Shell_NotifyIcon(DWORD dwMessage, const NOTIFYICONDATA* pData)
{
    if (!pData)
        return FALSE;
    const IconKey key{pData->hWnd, pData->uID};
    if (!ChangeRecord(dwMessage, key, *pData))
        return FALSE;
    // Outside the records' lock: on the user-interface thread the tray reads them at once.
    UpdateTray(key);
    return TRUE;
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
