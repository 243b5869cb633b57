/*
 * Keeps a play list as a document: OnOpenDocument feeds the file block by block to a reader and
 * takes over its songs, while SaveList writes them back through Serialize. The commands act
 * through the list's view when there is one, because its player must follow the change, and on the
 * document's own flags otherwise. OpenPlayListFile hands paths with the right extension to the
 * template that makes document, frame and view.
 */
#include "views/ui/PlayListDoc.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "shell/SongFileIo.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/resources.h"
#include "views/ui/PlayListResources.h"
#include "views/ui/PlayListView.h"
#include "views/ui/PlayListViewFrame.h"

namespace {

// Compares the last four characters with ASCII capitals lowered, so "GIG.SET" passes.
bool HasPlayListExtension(const char* pszPath)
{
    const std::string strPath = pszPath;
    // A shorter path would make size() - 4 wrap around, and substr would throw.
    if (strPath.size() < 4)
        return false;
    std::string strExtension = strPath.substr(strPath.size() - 4);
    for (char& c : strExtension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return strExtension == ".set";
}

} // namespace

CPlayListDoc::CPlayListDoc()
{
    // The player lives with the list's view; without one the flags simply switch.
    AddCommand(ID_PLAYLIST_ENABLE, [this] {
        if (CPlayListView* pView = GetPlayListView())
            pView->GetPlayer().ToggleEnabled();
        else
            m_bEnabled = !m_bEnabled;
    });
    AddCommand(ID_PLAYLIST_REPEAT, [this] {
        if (CPlayListView* pView = GetPlayListView())
            pView->GetPlayer().ToggleRepeat();
        else
            m_bRepeat = !m_bRepeat;
    });
    AddCommand(ID_PLAYLIST_NEXT, [] {
        if (CPlayListView* pView = GetPlayListView())
            pView->GetPlayer().NextSong();
    });
    AddUpdateCommandUI(ID_PLAYLIST_ENABLE, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_bEnabled ? 1 : 0);
    });
    AddUpdateCommandUI(ID_PLAYLIST_REPEAT, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_bRepeat ? 1 : 0);
    });
    // Open only while a song is still to come: with 3 songs, m_nNext of 2 enables the command and
    // 3 disables it.
    AddUpdateCommandUI(ID_PLAYLIST_NEXT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_nNext < GetSongCount()); });
    AddCommand(ID_FILE_SAVE, [this] { SaveList(); });
    AddUpdateCommandUI(ID_FILE_SAVE, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
}

BOOL CPlayListDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The question names the full path, or the title while the list has none.
    switch (AskToSaveChanges(GetPathName().IsEmpty() ? GetTitle().c_str() : GetPathName().c_str())) {
    case IDYES:
        return SaveList();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPlayListDoc::SaveList()
{
    CFile file;
    if (!file.Open(GetPathName(), CFile::modeCreate | CFile::modeWrite)) {
        WarningBoxNamingFile(GetPathName(), IDS_FILE_CANNOT_WRITE);
        return FALSE;
    }
    try {
        // The archive is closed before the file and inside the try, because closing it flushes
        // what is still buffered and that write can fail too.
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        WarningBoxNamingFile(GetPathName(), IDS_FILE_CANNOT_WRITE);
        return FALSE;
    }
    // Reached only after a complete write, so a failed save leaves the list marked as changed and
    // SaveModified keeps it open.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CPlayListDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFile file;
    CFileException error;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        WarningBoxNamingFile(lpszPathName, GetOpenFailureText(lpszPathName, static_cast<int>(error.m_lOsError)));
        return FALSE;
    }
    // Comes after the file has opened, so a path that cannot be opened leaves the document
    // untouched.
    DeleteContents();
    // The file is read as it comes, and only as far as a list can hold.
    CPlayListReader reader;
    try {
        char buffer[65536];
        // Ends when a read gives 0 bytes or the reader is full; fullness is tested first, so no
        // further block is read then.
        for (UINT n = 0; !reader.IsFull() && (n = file.Read(buffer, sizeof buffer)) > 0;)
            reader.Read(std::string_view(buffer, n));
    } catch (CException* e) {
        e->Delete();
        WarningBoxNamingFile(lpszPathName, IDS_FILE_CANNOT_READ);
        return FALSE;
    }
    reader.Finish();
    // The songs are handed over only after the whole loop has succeeded, so a read error never
    // installs half a list.
    SetSongs(std::move(reader.GetSongs()));
    SetModifiedFlag(FALSE);
    if (reader.IsFull())
        WarningBoxNamingFile(lpszPathName, IDS_PLAYLIST_TOO_MANY_SONGS);
    return TRUE;
}

void CPlayListDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const std::string bytes = WritePlayList(GetSongs());
        ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
}

CMultiDocTemplate* GetPlayListDocTemplate()
{
    // Made on the first call and shared by all later ones.
    static CMultiDocTemplate* s_pTemplate =
        new CMultiDocTemplate(IDR_PLAYLIST, [] { return new CPlayListDoc; }, [] { return new CPlayListViewFrame; },
                              [] { return new CPlayListView; });
    return s_pTemplate;
}

BOOL OpenPlayListFile(const char* pszPath)
{
    if (!HasPlayListExtension(pszPath))
        return FALSE;
    GetPlayListDocTemplate()->OpenDocumentFile(pszPath);
    return TRUE;
}
