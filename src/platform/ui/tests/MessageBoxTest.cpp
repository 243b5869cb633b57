/*
 * Checks how a message box call is turned into a QMessageBox and how an answer is read back from
 * it. The box is built and inspected without being run, and a button is clicked in code where a
 * choice is needed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/QtMessageBox.h"
#include "platform/ui/UiTesting.h"

namespace {

// Finds a button by the answer id stored in its property, not by its label, and gives null if none
// carries that id.
QAbstractButton* ButtonAnswering(QMessageBox& box, int nAnswer)
{
    for (QAbstractButton* pButton : box.buttons()) {
        if (pButton->property("zkAnswer").toInt() == nAnswer)
            return pButton;
    }
    return nullptr;
}

TEST(QtMessageBox, ShowsTheButtonsIconAndDefaultTheCallAsksFor)
{
    InitUiForTesting();
    CMessageBoxCall call;
    call.strText = "Сохранить изменения?";
    call.strCaption = "Tonvale";
    call.nType = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
    std::unique_ptr<QMessageBox> pBox = MakeQtMessageBox(call);

    EXPECT_EQ(QString::fromUtf8("Сохранить изменения?"), pBox->text());
    EXPECT_EQ(QStringLiteral("Tonvale"), pBox->windowTitle());
    EXPECT_EQ(QMessageBox::Question, pBox->icon());
    EXPECT_EQ(3, pBox->buttons().size());
    // MB_DEFBUTTON2 picks the second of Yes, No and Cancel, hence No.
    EXPECT_EQ(ButtonAnswering(*pBox, IDNO), static_cast<QAbstractButton*>(pBox->defaultButton()));
    EXPECT_EQ(ButtonAnswering(*pBox, IDCANCEL), pBox->escapeButton());

    ButtonAnswering(*pBox, IDYES)->click();
    EXPECT_EQ(IDYES, AnswerOfQtMessageBox(*pBox));
}

TEST(QtMessageBox, EscapeOnAnOkBoxAnswersOk)
{
    InitUiForTesting();
    CMessageBoxCall call;
    call.nType = MB_OK | MB_ICONEXCLAMATION;
    std::unique_ptr<QMessageBox> pBox = MakeQtMessageBox(call);
    EXPECT_EQ(QMessageBox::Warning, pBox->icon());
    // Nothing was clicked, so the answer falls back to OK.
    EXPECT_EQ(IDOK, AnswerOfQtMessageBox(*pBox));
}

} // namespace
