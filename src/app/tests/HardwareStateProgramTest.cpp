// The MIDI and automation hardware passing between open projects in the running program: taking
// it over changes nothing in the project that takes it.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "platform/base/Paths.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/resources.h"

namespace {

// A song of two tracks, each with a program, a volume, a pan and a note.
std::string WriteSong(const char* pszName)
{
    std::vector<CSmfEvents> tracks(2);
    for (int i = 0; i < 2; ++i) {
        auto& events = tracks[static_cast<size_t>(i)];
        events.emplace_back(0, ShortMessage(0xC0 + i, 10 + i));
        events.emplace_back(0, ShortMessage(0xB0 + i, 7, 90));
        events.emplace_back(0, ShortMessage(0xB0 + i, 10, 40));
        events.emplace_back(0, ShortMessage(0x90 + i, 60, 100));
        events.emplace_back(480, ShortMessage(0x80 + i, 60, 0));
    }
    const std::string strPath = GetConfigFolder() + "/" + pszName;
    EXPECT_TRUE(WriteFile(QString::fromStdString(strPath), SmfBytes(1, 120, std::move(tracks))));
    return strPath;
}

// The views that follow the hardware state, on the active project: the console and the event list.
void OpenHardwareViews(CInProcessProgram& program)
{
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_EVENT_LIST, 0);
    PumpUiEvents();
}

}   // namespace

TEST(HardwareStateProgram, TakingTheHardwareLeavesBothProjectsUnmodified)
{
    CInProcessProgram program(WriteSong("hardware.mid"));
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pFirst = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pFirst);
    SetSingleDocMode(FALSE);
    OpenHardwareViews(program);
    ASSERT_NE(nullptr, GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    PumpUiEvents();
    OpenHardwareViews(program);
    const std::vector<CZentrickDoc*> projects = GetOpenProjects();
    ASSERT_EQ(2u, projects.size());
    CZentrickDoc* pSecond = projects[0] == pFirst ? projects[1] : projects[0];
    pFirst->SetModifiedFlag(FALSE);
    pSecond->SetModifiedFlag(FALSE);

    for (CZentrickDoc* pDoc : {pSecond, pFirst, pSecond}) {
        SwitchHardwareState(pDoc);
        PumpUiEvents();
        ASSERT_EQ(pDoc, GetHardwareStateProject());
        EXPECT_FALSE(pFirst->IsModified());
        EXPECT_FALSE(pSecond->IsModified());
    }
    EXPECT_EQ(0, program.Close());
}
