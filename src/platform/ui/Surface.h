#pragma once
// What a DC draws on (private to platform/ui): a window's retained image or a bitmap's. A DC
// shares the surface, so a DC kept past its window's end draws into an image nobody shows.
// Thread: user-interface thread for window surfaces.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

struct CDrawSurface
{
    QImage image;                  // Format_RGB32
    QPointer<QWidget> pWidget;     // the window that shows it; null for a bitmap
    bool bInQtPaint = false;       // the widget is painting: it shows the image when done
    // A monochrome bitmap: black and white pixels only. Copied into a colour DC, black becomes
    // that DC's text colour and white its background colour.
    bool bMonochrome = false;

    // Called after drawing on rcDevice: a window shows the change at its next repaint.
    void Changed(const QRect& rcDevice)
    {
        if (pWidget && !bInQtPaint && !rcDevice.isEmpty())
            pWidget->update(rcDevice);
    }
};
