// Every view kind of the program as main() installs it, opened on a song as the program opens it,
// names the song and itself in its window's caption, "<song> - <view>", followed by what it
// shows where it shows a part of the song; the main window's title shows the caption of the
// project window in front. The kinds come from the program's own registration: a kind added
// there without a row here fails.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <string>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "platform/testing/SourceFolder.h"

namespace {

struct CCaptionRow
{
    UINT nOpenCommand;
    // The caption the song's window of the kind shows, as a pattern; null for a kind whose
    // caption names something other than the song.
    const char* pszCaption;
};

// The song's one track has no name.
const CCaptionRow kCaptionRows[] = {
    {33428, "OneNote\\.mid - Трек"},
    {32801, "OneNote\\.mid - События - Трек 1"},
    {32803, "OneNote\\.mid - Ролики Пианино - Трек 1"},
    {32875, "OneNote\\.mid - Staff - Трек 1"},
    {32876, "OneNote\\.mid - Lyrics - Трек 1"},
    {32809, "OneNote\\.mid - Console"},
    {32880, "OneNote\\.mid - Qarvex Console view"},
    {32826, "OneNote\\.mid - Маркеры"},
    {32883, "OneNote\\.mid - Счетчик/Ключ"},
    {32842, "OneNote\\.mid - Информация"},
    {32882, "OneNote\\.mid - Темп"},
    {32886, "OneNote\\.mid - Время"},
    {32904, "OneNote\\.mid - Video \\[No Video\\]"},
    {33434, "OneNote\\.mid - Создание Цикла"},
    {32885, "OneNote\\.mid - SysX"},
    {65000, "OneNote\\.mid - Удаленный контроль"},
    {32877, "OneNote\\.mid - Панель"},
    // The explorer belongs to no song: it names the folder it shows.
    {33432, "Loop Explorer - /.*"},
    // An effect's properties name the effect and its track (the effect view's own tests).
    {32890, nullptr},
};

const CCaptionRow* FindCaptionRow(UINT nOpenCommand)
{
    const auto it = std::find_if(std::begin(kCaptionRows), std::end(kCaptionRows),
                                 [nOpenCommand](const CCaptionRow& row) { return row.nOpenCommand == nOpenCommand; });
    return it == std::end(kCaptionRows) ? nullptr : &*it;
}

std::string WindowText(CWnd& wnd)
{
    CString strText;
    wnd.GetWindowText(strText);
    return strText.str();
}

} // namespace

TEST(ViewCaptionsProgram, EveryKindsWindowNamesTheSongAndTheView)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    ForEveryKindOpened(*program.MainFrame(), pDoc, [&](CBaseAppView& view) {
        const CCaptionRow* pRow = FindCaptionRow(view.GetOpenCommandId());
        ASSERT_NE(nullptr, pRow) << "the view kind opened by command " << view.GetOpenCommandId()
                                 << " is registered but has no caption row: give it one";
        if (!pRow->pszCaption)
            return;
        CWnd* pFrame = view.GetFrame();
        ASSERT_NE(nullptr, pFrame);
        const std::string caption = WindowText(*pFrame);
        // A track without a name leaves a blank after its number, which shows as nothing.
        const QString shown = QString::fromStdString(caption).trimmed();
        const QRegularExpression expected(QRegularExpression::anchoredPattern(QString::fromUtf8(pRow->pszCaption)));
        EXPECT_TRUE(expected.match(shown).hasMatch()) << caption;
        EXPECT_EQ(caption + " - Zentrick Tonvale", WindowText(*program.MainFrame()));
    });
    EXPECT_EQ(0, program.Close());
}
