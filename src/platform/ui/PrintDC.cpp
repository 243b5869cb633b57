/*
 * Carries a print job from the choice of device to the finished document. CPrintDialog settles on
 * a printer or a PDF path, and CPrinterDC turns that into a CPrintJob. The PrintStart and PrintEnd
 * functions move the job through Ready, InDoc, InPage and Done and refuse calls made out of order.
 * Each page is drawn on a surface in memory, which is sent at the page's end through the one
 * painter that stays open on the device for the whole document.
 */
#include "platform/ui/PrintDC.h"

#include <algorithm>

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/CWnd.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtDialogLoop.h"
#include "platform/ui/Surface.h"

// A job is created with either pPdf or pPrinter set, not both. The painter is declared after them
// so that it is destroyed first, while the device it paints on still exists.
struct CPrintJob
{
    enum class EStage { Ready, InDoc, InPage, Done };

    std::unique_ptr<QPdfWriter> pPdf;
    std::unique_ptr<QPrinter> pPrinter;
    QString strPdfPath;
    QPainter painter;
    EStage stage = EStage::Ready;
    int nPagesSent = 0;
    int nDpi = 0;
    QRect paintRect;               // printable area on the paper, device pixels
    QSize paperSize;               // device pixels
    QSizeF paintSizeMm;

    QPagedPaintDevice* Device() const
    {
        return pPdf ? static_cast<QPagedPaintDevice*>(pPdf.get()) : pPrinter.get();
    }
    // Needs the device and nDpi to be set already. The sizes are a snapshot that later changes to
    // the device's layout do not reach.
    void TakeLayout()
    {
        const QPageLayout layout = Device()->pageLayout();
        paintRect = layout.paintRectPixels(nDpi);
        paperSize = layout.fullRectPixels(nDpi).size();
        paintSizeMm = layout.paintRect(QPageLayout::Millimeter).size();
    }
};

int PrintDeviceCaps(const CPrintJob& job, int nIndex)
{
    switch (nIndex) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case LOGPIXELSX:
    case LOGPIXELSY: return job.nDpi;
    case HORZRES: return job.paintRect.width();
    case VERTRES: return job.paintRect.height();
    case HORZSIZE: return qRound(job.paintSizeMm.width());
    case VERTSIZE: return qRound(job.paintSizeMm.height());
    case PHYSICALWIDTH: return job.paperSize.width();
    case PHYSICALHEIGHT: return job.paperSize.height();
    case PHYSICALOFFSETX: return job.paintRect.left();
    case PHYSICALOFFSETY: return job.paintRect.top();
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    // The usual answer for a device with more than 8 bits per pixel, which has no colour table to
    // count.
    case NUMCOLORS: return -1;
    default: return 0;
    }
}

int PrintStartDoc(CPrintJob& job, LPCTSTR lpszDocName)
{
    if (job.stage != CPrintJob::EStage::Ready)
        return SP_ERROR;
    const QString title = QString::fromUtf8(lpszDocName ? lpszDocName : "");
    if (job.pPdf)
        job.pPdf->setTitle(title);
    else
        job.pPrinter->setDocName(title);
    // A device that cannot be opened leaves the stage at Ready, so no page can be started on it.
    if (!job.painter.begin(job.Device()))
        return SP_ERROR;
    job.stage = CPrintJob::EStage::InDoc;
    return 1;
}

int PrintStartPage(CPrintJob& job, std::shared_ptr<CDrawSurface>& surface)
{
    if (job.stage != CPrintJob::EStage::InDoc)
        return SP_ERROR;
    // The first sheet comes with the document; each later page starts a new one.
    if (job.nPagesSent > 0 && !job.Device()->newPage())
        return SP_ERROR;
    auto pPage = std::make_shared<CDrawSurface>();
    // The image covers the printable area, not the sheet. Borderless A4 at 300 dpi is about 2480
    // by 3508 pixels, roughly 35 MB at four bytes each, so the allocation can fail and leave a
    // null image.
    pPage->Image() = QImage(job.paintRect.size(), QImage::Format_RGB32);
    if (pPage->Image().isNull())
        return SP_ERROR;
    pPage->Image().fill(Qt::white);
    pPage->bKeepText = true;
    // The caller's surface is replaced only once the new image exists; a failure above leaves it
    // untouched.
    surface = std::move(pPage);
    job.stage = CPrintJob::EStage::InPage;
    return 1;
}

namespace {

// The painter's origin is the printable area's top left, as the DC's is.
bool SendPage(CPrintJob& job, const CDrawSurface& page)
{
    QPainter& painter = job.painter;
    if (!painter.isActive())
        return false;
    // Lossless, not JPEG, so thin lines and small text stay exact.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPoint(0, 0), page.Image());
    for (const CTextRun& run : page.textRuns) {
        // Each run brings its own clip, so text cut off at an edge when it was drawn is cut off
        // there on the device too.
        painter.setClipRegion(run.clip);
        painter.setFont(run.font);
        painter.setPen(run.color);
        painter.drawText(run.ptBaseline, run.text);
    }
    // The painter lives on into the next page, whose image would otherwise be clipped to this
    // page's last text run.
    painter.setClipping(false);
    return true;
}

} // namespace

int PrintEndPage(CPrintJob& job, std::shared_ptr<CDrawSurface>& surface)
{
    if (job.stage != CPrintJob::EStage::InPage || !surface)
        return SP_ERROR;
    const bool bSent = SendPage(job, *surface);
    // The surface is released and the stage goes back to InDoc even when sending failed, so the
    // document can still be ended or aborted.
    surface.reset();
    job.stage = CPrintJob::EStage::InDoc;
    if (!bSent)
        return SP_ERROR;
    // Only pages sent are counted: if the first one fails, the next still uses the first sheet
    // instead of asking for a new one.
    ++job.nPagesSent;
    return 1;
}

int PrintEndDoc(CPrintJob& job, std::shared_ptr<CDrawSurface>& surface)
{
    // A page still open is finished first. If that fails the job is not marked Done, and
    // PrintAbortDoc still accepts it.
    if (job.stage == CPrintJob::EStage::InPage && PrintEndPage(job, surface) < 0)
        return SP_ERROR;
    if (job.stage != CPrintJob::EStage::InDoc)
        return SP_ERROR;
    job.stage = CPrintJob::EStage::Done;
    return job.painter.end() ? 1 : SP_ERROR;
}

int PrintAbortDoc(CPrintJob& job, std::shared_ptr<CDrawSurface>& surface)
{
    if (job.stage != CPrintJob::EStage::InDoc && job.stage != CPrintJob::EStage::InPage)
        return SP_ERROR;
    surface.reset();
    job.stage = CPrintJob::EStage::Done;
    // The printer is aborted before the painter ends, since ending the painter would complete the
    // job normally.
    if (job.pPrinter)
        job.pPrinter->abort();
    job.painter.end();
    if (job.pPdf) {
        // Destroying the writer closes the file before it is removed; the path was kept in the job
        // for this.
        job.pPdf.reset();
        QFile::remove(job.strPdfPath);
    }
    return 1;
}

BOOL CPrinterDC::CreatePdfDC(LPCTSTR lpszPath, int nDpi)
{
    if (m_hDC || !lpszPath || nDpi <= 0)
        return FALSE;
    auto pJob = std::make_shared<CPrintJob>();
    pJob->strPdfPath = QString::fromUtf8(lpszPath);
    pJob->pPdf = std::make_unique<QPdfWriter>(pJob->strPdfPath);
    pJob->pPdf->setResolution(nDpi);
    // Without margins the printable area is the whole sheet, so HORZRES equals PHYSICALWIDTH and
    // both physical offsets are 0.
    pJob->pPdf->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    pJob->nDpi = nDpi;
    pJob->TakeLayout();
    AttachPrintJob(std::move(pJob));
    return TRUE;
}

BOOL CPrinterDC::CreatePrinterDC(std::unique_ptr<QPrinter> pPrinter)
{
    if (m_hDC || !pPrinter || !pPrinter->isValid())
        return FALSE;
    auto pJob = std::make_shared<CPrintJob>();
    // Read before the move below, which leaves pPrinter null.
    pJob->nDpi = pPrinter->resolution();
    pJob->pPrinter = std::move(pPrinter);
    pJob->TakeLayout();
    AttachPrintJob(std::move(pJob));
    return TRUE;
}

namespace {

CString g_strDefaultPdfPath;

} // namespace

void SetDefaultPrintPdfPath(LPCTSTR lpszPath)
{
    // Each dialog copies this path when it is constructed, so a change affects only dialogs made
    // afterwards.
    g_strDefaultPdfPath = lpszPath ? lpszPath : "";
}

CPrintDialog::CPrintDialog(BOOL, DWORD dwFlags, CWnd* pParentWnd)
    : m_strPdfPath(g_strDefaultPdfPath), m_pParentWnd(pParentWnd)
{
    m_pd.Flags = dwFlags;
}

CPrintDialog::~CPrintDialog() = default;

namespace {

bool IsOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

INT_PTR CPrintDialog::DoModal()
{
    // Any earlier choice is forgotten first, so CreatePrinterDC refuses after a cancelled second
    // run.
    m_bChosen = false;
    m_pPrinter.reset();
    // Tests print offscreen to the file they named without being asked.
    if (IsOffscreen() && !m_strPdfPath.IsEmpty()) {
        m_bChosen = true;
        return IDOK;
    }
    if (IsOffscreen() || QPrinterInfo::availablePrinters().isEmpty())
        return AskForPdfFile();
    auto pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(pPrinter.get());
    dialog.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
    // The upper bound starts at 0xFFFF; with nMaxPage at 5 the dialog is offered pages 1 to 5.
    dialog.setFromTo(m_pd.nFromPage, std::min(m_pd.nToPage, m_pd.nMaxPage));
    if (RunQtDialogInLoop(dialog, m_pParentWnd) != QDialog::Accepted)
        return IDCANCEL;
    // Flags from an earlier run are cleared. The page numbers in m_pd change only when a range was
    // picked, so PrintRange must be asked before they are used.
    m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        m_pd.Flags |= PD_PAGENUMS;
        m_pd.nFromPage = static_cast<WORD>(dialog.fromPage());
        m_pd.nToPage = static_cast<WORD>(dialog.toPage());
    }
    m_pd.nCopies = static_cast<WORD>(pPrinter->copyCount());
    m_pPrinter = std::move(pPrinter);
    m_bChosen = true;
    return IDOK;
}

INT_PTR CPrintDialog::AskForPdfFile()
{
    CFileDialog dialog(FALSE, "pdf", m_strPdfPath.IsEmpty() ? nullptr : m_strPdfPath.c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, "PDF (*.pdf)|*.pdf||", m_pParentWnd);
    // Cancelling leaves the path and the range flags as they were.
    if (dialog.DoModal() != IDOK || dialog.GetPathName().IsEmpty())
        return IDCANCEL;
    m_strPdfPath = dialog.GetPathName();
    m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    m_bChosen = true;
    return IDOK;
}

BOOL CPrintDialog::GetDefaults()
{
    m_pPrinter.reset();
    const bool bPrinter = !IsOffscreen() && !QPrinterInfo::defaultPrinter().isNull();
    if (bPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    m_bChosen = bPrinter || !m_strPdfPath.IsEmpty();
    return m_bChosen ? TRUE : FALSE;
}

BOOL CPrintDialog::CreatePrinterDC(CPrinterDC& dc)
{
    if (!m_bChosen)
        return FALSE;
    if (m_pPrinter)
        return dc.CreatePrinterDC(std::move(m_pPrinter));
    return dc.CreatePdfDC(m_strPdfPath, m_nPdfDpi);
}

CPrintInfo::CPrintInfo()
    : m_pPD(std::make_unique<CPrintDialog>(FALSE))
{
}

CPrintInfo::~CPrintInfo() = default;

UINT CPrintInfo::GetFromPage() const
{
    // Without a chosen range the whole document counts: with pages 1 to 5 set, this gives 1 and
    // GetToPage gives 5.
    return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage();
}
