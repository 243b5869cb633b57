#pragma once
// What a DC draws on (private to platform/ui): a window's retained image or a bitmap's. A DC
// shares the surface, so a DC kept past its window's end draws into an image nobody shows.
// Thread: user-interface thread for window surfaces.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

// Text drawn on a page being printed, kept to reach the printer as text.
struct CTextRun
{
    QPoint ptBaseline;             // device pixels
    QString text;
    QFont font;
    QColor color;
    QRegion clip;                  // device pixels
};

struct CDrawSurface
{
    // Format_RGB32. A window's image takes the window's size when it is next used, not at each
    // size change: a window laid out several times before it first draws (as the main window's
    // are while they are made) makes its image once, at the size it shows.
    QImage& Image() const
    {
        if (m_bResizePending)
            ApplyPendingSize();
        return m_image;
    }
    // A window's new size: the image keeps its pixels and grows white.
    void Resize(const QSize& size)
    {
        m_sizePending = size;
        m_bResizePending = true;
    }

    // An overlay over what a control paints: each new size starts a clear, transparent image
    // (Format_ARGB32_Premultiplied) instead of keeping the pixels on white.
    bool bTransparent = false;
    // Whether anything has made the image since the last Resize.
    bool IsImageMade() const { return !m_bResizePending && !m_image.isNull(); }

    QPointer<QWidget> pWidget;     // the window that shows it; null for a bitmap
    bool bInQtPaint = false;       // the widget is painting: it shows the image when done
    // A monochrome bitmap: black and white pixels only. Copied into a colour DC, black becomes
    // that DC's text colour and white its background colour.
    bool bMonochrome = false;
    // A page being printed: glyphs go to textRuns instead of the image (their background still
    // fills the image), so the printer gets them as text.
    bool bKeepText = false;
    std::vector<CTextRun> textRuns;

    // Called after drawing on rcDevice: a window shows the change at its next repaint.
    void Changed(const QRect& rcDevice)
    {
        if (pWidget && !bInQtPaint && !rcDevice.isEmpty())
            pWidget->update(rcDevice);
    }

private:
    void ApplyPendingSize() const
    {
        m_bResizePending = false;
        if (bTransparent) {
            m_image = QImage(m_sizePending, QImage::Format_ARGB32_Premultiplied);
            m_image.fill(Qt::transparent);
            return;
        }
        QImage image(m_sizePending, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!m_image.isNull() && !image.isNull()) {
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, m_image);
        }
        m_image = image;
    }

    // Mutable: the image follows a pending size on any use, a reading one too.
    mutable QImage m_image;
    mutable QSize m_sizePending;
    mutable bool m_bResizePending = false;
};
