// Saves a document with three windows of two test kinds (one of them locked) as the work file
// named by the first argument, and prints what each field of its window-instance record must
// hold, from the windows themselves, for tests/tools/window_record.py to compare with its own
// reading.
#include <cstdio>
#include <string>

#include "fileio/SongFile.h"
#include "model/Seq.h"
#include "platform/base/CFile.h"
#include "platform/base/Guid.h"
#include "uikit/ui/ViewState.h"
#include "ViewTestKinds.h"

namespace {

class CDump : public ViewFrameworkFixture
{
public:
    void TestBody() override {}
    int Run(const char* pszPath)
    {
        SetUp();
        const CRect rects[] = {CRect(10, 10, 310, 210), CRect(40, 50, 440, 250), CRect(90, 20, 290, 320)};
        const UINT commands[] = {kKindACommand, kKindBCommand, kKindBCommand};
        for (int i = 0; i < 3; ++i) {
            CTestView* pView = Open(commands[i], FALSE);
            if (!pView)
                return 1;
            pView->m_nValue = 100 + i;
            pView->GetMDIChildFrame()->MoveWindow(&rects[i]);
        }
        m_pDoc->m_nCurrentItem = 6;
        if (!SaveWindowState(m_pDoc))
            return 1;
        // Saved as a project holds it: in the song's work file, among its named blocks.
        CFile file;
        if (!file.Open(pszPath, CFile::modeCreate | CFile::modeWrite) || m_pDoc->GetSeq()->WriteFile(&file) != 21)
            return 1;
        file.Close();

        std::printf("signature %s\n", GuidToString(kWindowRecordSignature).c_str());
        std::printf("current_item %d\n", m_pDoc->m_nCurrentItem);
        // Bottom of the z-order first.
        const std::vector<CTestView*> views = ViewsTopFirst();
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            CTestView* pView = *it;
            GUID kind;
            pView->GetFactory()->GetGUID(kind);
            WINDOWPLACEMENT placement;
            pView->GetFramePlacement(&placement);
            const RECT& rc = placement.rcNormalPosition;
            std::printf("window %s kind %s length 48 value %u show %u normal %ld %ld %ld %ld frame %s version 1 locked %d\n",
                        GuidToString(kMDIFrameKind).c_str(), GuidToString(kind).c_str(), pView->m_nValue,
                        placement.showCmd, long(rc.left), long(rc.top), long(rc.right), long(rc.bottom),
                        GuidToString(kMDIFrameRecordTag).c_str(), pView->m_pFrame->IsLocked() ? 1 : 0);
        }
        std::printf("end %s\n", GuidToString(kEndChunk).c_str());
        TearDown();
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    InstallSongFileLink();
    if (argc != 2)
        return 2;
    CDump dump;
    return dump.Run(argv[1]);
}
