/*
 * Runs a colour choice either from a scripted answer or through Qt's dialog, and leaves the result
 * in m_cc. Both paths report colours through m_onColorChanged, and m_cc.rgbResult changes only on
 * OK.
 */
#include "platform/ui/ColorDialog.h"

#include <QColorDialog>

#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/QtDialogLoop.h"

namespace {

constexpr int kCustomColours = 16;

COLORREF ToColorRef(const QColor& colour)
{
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

} // namespace

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    // Black is 0 and so does not set the flag, but DoModal falls back to black without it, giving
    // the same start.
    m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
    m_cc.rgbResult = clrInit;
    m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* CColorDialog::GetSavedCustomColors()
{
    // One array shared by all dialogs that keep the default pointer, so colours saved by one
    // appear in the next.
    static COLORREF s_colours[kCustomColours] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return s_colours;
}

INT_PTR CColorDialog::DoModal()
{
    CCommonDialogAnswer answer;
    if (TakeCommonDialogAnswer("Цвет", answer)) {
        // Recorded before the answer is applied, so the script sees the starting colour.
        RecordColorDialogStart(m_cc.rgbResult, m_cc.lpCustColors, m_cc.lpCustColors ? kCustomColours : 0);
        if (answer.nResult != IDOK)
            return IDCANCEL;
        m_cc.rgbResult = answer.crColor;
        if (m_onColorChanged)
            m_onColorChanged(answer.crColor);
        TakeScriptedCustomColors(m_cc.lpCustColors, kCustomColours);
        return IDOK;
    }

    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(QStringLiteral("Цвет"));
    // Qt keeps custom colours for the whole application, not per dialog, so they are reloaded from
    // this caller's array before each run.
    if (m_cc.lpCustColors)
        for (int n = 0; n < kCustomColours; ++n)
            QColorDialog::setCustomColor(n, ToQColor(m_cc.lpCustColors[n]));
    dialog.setCurrentColor((m_cc.Flags & CC_RGBINIT) ? ToQColor(m_cc.rgbResult) : QColor(Qt::black));
    // Connected after setCurrentColor, so the initial colour is not reported as a change. Colours
    // reported here are provisional: after a cancel, rgbResult still holds the starting value.
    QObject::connect(&dialog, &QColorDialog::currentColorChanged, [this](const QColor& colour) {
        if (m_onColorChanged)
            m_onColorChanged(ToColorRef(colour));
    });
    if (RunQtDialogInLoop(dialog, m_pParentWnd) != QDialog::Accepted)
        return IDCANCEL;
    m_cc.rgbResult = ToColorRef(dialog.selectedColor());
    if (m_cc.lpCustColors)
        for (int n = 0; n < kCustomColours; ++n)
            m_cc.lpCustColors[n] = ToColorRef(QColorDialog::customColor(n));
    return IDOK;
}
