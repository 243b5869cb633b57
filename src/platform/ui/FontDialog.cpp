#include "platform/ui/FontDialog.h"

#include <QFontDialog>

#include <algorithm>
#include <cstring>

#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/QtDialogLoop.h"

namespace {

// The chosen face and size into the caller's structures; the height for a 96 dpi screen.
void TakeFont(CHOOSEFONT& cf, const std::string& face, int nPointSize)
{
    if (cf.Flags & CF_LIMITSIZE)
        nPointSize = std::clamp(nPointSize, cf.nSizeMin * 10, cf.nSizeMax * 10);
    cf.iPointSize = nPointSize;
    if (cf.lpLogFont) {
        std::strncpy(cf.lpLogFont->lfFaceName, face.c_str(), LF_FACESIZE - 1);
        cf.lpLogFont->lfFaceName[LF_FACESIZE - 1] = '\0';
        cf.lpLogFont->lfHeight = -MulDiv(nPointSize, 96, 720);
    }
}

} // namespace

CFontDialog::CFontDialog(LOGFONT* lplfInitial, DWORD dwFlags, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    m_cf.lpLogFont = lplfInitial;
    m_cf.Flags = dwFlags;
}

INT_PTR CFontDialog::DoModal()
{
    CCommonDialogAnswer answer;
    if (TakeCommonDialogAnswer("Шрифт", answer)) {
        if (answer.nResult != IDOK)
            return IDCANCEL;
        TakeFont(m_cf, answer.paths.empty() ? std::string() : answer.paths.front(),
                 static_cast<int>(answer.nFilterIndex));
        m_cf.rgbColors = answer.crColor;
        return IDOK;
    }

    QFontDialog dialog;
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(QStringLiteral("Шрифт"));
    QFont font;
    if (m_cf.lpLogFont && (m_cf.Flags & CF_INITTOLOGFONTSTRUCT))
        font.setFamily(QString::fromUtf8(m_cf.lpLogFont->lfFaceName));
    if (m_cf.iPointSize > 0)
        font.setPointSizeF(m_cf.iPointSize / 10.0);
    dialog.setCurrentFont(font);
    if (RunQtDialogInLoop(dialog, m_pParentWnd) != QDialog::Accepted)
        return IDCANCEL;
    const QFont chosen = dialog.selectedFont();
    TakeFont(m_cf, chosen.family().toStdString(), static_cast<int>(chosen.pointSizeF() * 10 + 0.5));
    return IDOK;
}
