/*
 * Runs each message box helper against a scripted answer and checks the style, help id and text it
 * hands on, as well as the answer it gives back.
 */
#include "commands/MessageBoxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/resources.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"

TEST(CommandMessageBoxes, AddButtonsToTheStyleAndGiveHelpIds)
{
    RegisterCommandResources();
    // The by-id helper takes its text from this loader, so the loader must be set before the cases
    // run.
    SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
    struct CCase
    {
        const char* pszName;
        std::function<int()> ask;
        UINT nType;
        UINT nHelp;
        const char* pszText;
    };
    // A helper called without a help id uses the fixed one expected for its button set, 105 to
    // 108; the by-id helper uses the string's own id.
    const CCase kCases[] = {
        {"OK/Cancel by id", [] { return MessageBoxOkCancelById(IDS_SLIDE_LOCKED_MARKERS, MB_ICONQUESTION); },
         MB_ICONQUESTION | MB_OKCANCEL, IDS_SLIDE_LOCKED_MARKERS, "Slide locked markers too?"},
        {"Yes/No", [] { return MessageBoxYesNo("q", MB_ICONWARNING); }, MB_ICONWARNING | MB_YESNO, 107, "q"},
        {"Yes/No with its own help", [] { return MessageBoxYesNo("q", 0, 900); }, MB_YESNO, 900, "q"},
        {"Yes/No/Cancel", [] { return MessageBoxYesNoCancel("q", MB_DEFBUTTON2); },
         MB_DEFBUTTON2 | MB_YESNOCANCEL, 108, "q"},
        {"OK/Cancel", [] { return MessageBoxOkCancel("q", MB_ICONSTOP); }, MB_ICONSTOP | MB_OKCANCEL, 106, "q"},
        {"default keeps the style", [] { return MessageBoxDefault("q", MB_ICONINFORMATION | MB_YESNO); },
         MB_ICONINFORMATION | MB_YESNO, 105, "q"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // Made anew for each case, so that the recorded calls are that case's alone and the first
        // is its box.
        CMessageBoxScript script({IDCANCEL});
        EXPECT_EQ(IDCANCEL, c.ask());
        ASSERT_EQ(1u, script.GetCalls().size());
        EXPECT_EQ(c.nType, script.GetCalls()[0].nType);
        EXPECT_EQ(c.nHelp, script.GetCalls()[0].nIDHelp);
        EXPECT_EQ(c.pszText, script.GetCalls()[0].strText);
    }
    SetMessageBoxStringLoader(nullptr);
}
