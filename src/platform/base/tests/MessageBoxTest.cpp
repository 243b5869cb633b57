#include <gtest/gtest.h>

#include <string>

#include "platform/base/MessageBox.h"

namespace {

std::string LoadTestString(UINT nID)
{
    return "string " + std::to_string(nID);
}

int AnswerNo(const CMessageBoxCall&)
{
    return IDNO;
}

struct MessageBoxTest : testing::Test
{
    ~MessageBoxTest() override
    {
        SetMessageBoxPresenter(nullptr);
        SetMessageBoxStringLoader(nullptr);
    }
};

} // namespace

TEST_F(MessageBoxTest, ScriptAnswersInOrderAndRecordsEveryBox)
{
    SetMessageBoxStringLoader(LoadTestString);
    CMessageBoxScript script{IDNO, IDCANCEL};
    EXPECT_EQ(IDNO, AfxMessageBox("Overwrite?", MB_YESNO | MB_ICONQUESTION, 107));
    EXPECT_EQ(IDCANCEL, AfxMessageBox(26806, MB_OKCANCEL));
    EXPECT_EQ(0u, script.GetAnswersLeft());
    // Out of answers: the default button.
    EXPECT_EQ(IDOK, AfxMessageBox(17147, MB_OK | MB_ICONEXCLAMATION, 105));
    EXPECT_EQ(IDYES, MessageBox(nullptr, "Save?", "Tonvale", MB_YESNOCANCEL));

    const std::vector<CMessageBoxCall> calls = script.GetCalls();
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("Overwrite?", calls[0].strText);
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, calls[0].nType);
    EXPECT_EQ(0u, calls[0].nIDPrompt);
    EXPECT_EQ(107u, calls[0].nIDHelp);
    // By id: the text comes from the string loader, the help id is the string id by default.
    EXPECT_EQ("string 26806", calls[1].strText);
    EXPECT_EQ(26806u, calls[1].nIDPrompt);
    EXPECT_EQ(26806u, calls[1].nIDHelp);
    EXPECT_EQ(105u, calls[2].nIDHelp);
    EXPECT_EQ("Tonvale", calls[3].strCaption);
    EXPECT_EQ(0u, calls[3].nIDHelp);
}

TEST_F(MessageBoxTest, DefaultAnswerIsTheMarkedButtonElseTheFirst)
{
    struct CCase { UINT nType; int nAnswer; };
    const CCase kCases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONWARNING, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},   // no third button
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {0x0000000E, IDOK},                  // no such kind: as MB_OK
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nType);
        EXPECT_EQ(c.nAnswer, DefaultMessageBoxAnswer(c.nType));
    }
}

TEST_F(MessageBoxTest, UnscriptedBoxGoesToStderrAndAnswersTheDefault)
{
    testing::internal::CaptureStderr();
    const int nAnswer = AfxMessageBox("Disk full.", MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ("Disk full.\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(IDNO, nAnswer);
}

TEST_F(MessageBoxTest, InstalledPresenterShowsUnscriptedBoxes)
{
    SetMessageBoxPresenter(AnswerNo);
    EXPECT_EQ(IDNO, AfxMessageBox("Replace?", MB_YESNO));
    {
        CMessageBoxScript script{IDYES};
        EXPECT_EQ(IDYES, AfxMessageBox("Replace?", MB_YESNO));   // a script comes first
    }
    SetMessageBoxPresenter(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(IDYES, AfxMessageBox("Replace?", MB_YESNO));
    EXPECT_EQ("Replace?\n", testing::internal::GetCapturedStderr());
}
