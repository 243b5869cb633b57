/*
 * Turns a choice of face and size, from a script or from Qt's font dialog, into a LOGFONT at the
 * device's resolution. Sizes are handled in tenths of a point: DoModal limits them, and
 * MakeLogFont converts them to heights. While the dialog is open, changes go to m_onFontChanged as
 * temporary copies; m_lf and m_cf are written only after OK.
 */
#include "platform/ui/FontDialog.h"

#include <QFontDialog>

#include <algorithm>
#include <cstring>

#include "platform/ui/CDC.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/QtDialogLoop.h"

namespace {

constexpr const char* kTitle = "Шрифт";

} // namespace

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        dwFlags |= CF_INITTOLOGFONTSTRUCT;
    }
    m_cf.Flags = dwFlags;
    m_cf.lpLogFont = &m_lf;
    if (pdcPrinter)
        m_nLogPixelsY = pdcPrinter->GetDeviceCaps(LOGPIXELSY);
}

LOGFONT CFontDialog::MakeLogFont(const CString& strFace, int nPointSize) const
{
    LOGFONT lf = m_lf;
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, strFace.c_str(), LF_FACESIZE - 1);
    // 720 is 72 points to the inch times ten: 12 points (120) at 96 dpi give -16. The minus sign
    // asks for character height rather than cell height.
    lf.lfHeight = -MulDiv(nPointSize, m_nLogPixelsY, 720);
    return lf;
}

INT_PTR CFontDialog::DoModal()
{
    const auto limit = [this](int nPointSize) {
        if (!(m_cf.Flags & CF_LIMITSIZE))
            return nPointSize;
        // The inner max keeps the upper bound from falling below the lower, which std::clamp
        // requires. With limits 8 and 72, 90 points (900) become 720.
        return std::clamp(nPointSize, m_cf.nSizeMin * 10, std::max(m_cf.nSizeMin, m_cf.nSizeMax) * 10);
    };
    CFontDialogAnswer answer;
    if (TakeFontDialogAnswer(kTitle, answer)) {
        if (answer.nResult != IDOK)
            return IDCANCEL;
        const int nPointSize = limit(answer.nPointSize * 10);
        const LOGFONT lf = MakeLogFont(CString(answer.strFaceName.c_str()), nPointSize);
        if (m_onFontChanged)
            m_onFontChanged(lf, nPointSize);
        m_lf = lf;
        m_cf.iPointSize = nPointSize;
        if (m_cf.Flags & CF_EFFECTS)
            m_cf.rgbColors = answer.crColor;
        return IDOK;
    }

    QFontDialog dialog;
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
    if (m_cf.Flags & CF_FIXEDPITCHONLY)
        options |= QFontDialog::MonospacedFonts;
    if (m_cf.Flags & CF_SCALABLEONLY)
        options |= QFontDialog::ScalableFonts;
    // setOptions replaces the whole set, so options has to carry DontUseNativeDialog itself.
    dialog.setOptions(options);
    dialog.setWindowTitle(QString::fromUtf8(kTitle));
    QFont initial(QString::fromUtf8(m_lf.lfFaceName));
    int nInitialTenths = m_cf.iPointSize;
    // A point size given by the caller wins over the height. Otherwise the height is converted
    // back, its sign dropped: -16 at 96 dpi gives 120.
    if (nInitialTenths <= 0 && (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) && m_lf.lfHeight != 0)
        nInitialTenths = MulDiv(std::abs(static_cast<int>(m_lf.lfHeight)), 720, m_nLogPixelsY);
    if (nInitialTenths > 0)
        initial.setPointSizeF(nInitialTenths / 10.0);
    dialog.setCurrentFont(initial);
    const auto tenthsOf = [&limit](const QFont& font) { return limit(qRound(font.pointSizeF() * 10)); };
    // Connected after the initial font is set, so that setting is not reported as a change.
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, [&](const QFont& font) {
        if (m_onFontChanged) {
            const int nTenths = tenthsOf(font);
            m_onFontChanged(MakeLogFont(CString(font.family().toUtf8().constData()), nTenths), nTenths);
        }
    });
    if (RunQtDialogInLoop(dialog, m_pParentWnd) != QDialog::Accepted)
        return IDCANCEL;
    const QFont chosen = dialog.selectedFont();
    m_cf.iPointSize = tenthsOf(chosen);
    m_lf = MakeLogFont(CString(chosen.family().toUtf8().constData()), m_cf.iPointSize);
    return IDOK;
}
