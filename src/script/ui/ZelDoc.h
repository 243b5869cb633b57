#pragma once
// A ZEL script open in the script editor: its text, kept as the program's UTF-8 and stored in
// the OEM code page (characters it lacks become '?'); reading also takes UTF-8 files, as the
// interpreter does. A script read from a file outside the configuration folder is asked about
// once before it first runs, as every script file is.
// Thread: user-interface thread. The document deletes itself when its last view goes.
#include <string>

#include "platform/ui/CDocument.h"

class CZelDoc : public CDocument
{
public:
    // A comment line, an empty line and a do block whose only expression is NIL.
    static constexpr const char* kNewScriptText = ";\r\n\r\n(do\r\n\tNIL\r\n)\r\n\r\n";
    // Where NIL stands in it.
    static constexpr int kNewScriptNilStart = 11;
    static constexpr int kNewScriptNilEnd = 14;

    CZelDoc();

    const CString& GetText() const { return m_strText; }
    // The edit view's text after a change; marks the document modified.
    void SetText(const CString& strText);
    // Whether the text may run now: TRUE unless the script came from a file outside the
    // configuration folder and the user declined it (asked once per document).
    BOOL MayRun();
    // The frames' captions follow the flag.
    void SetModifiedFlag(BOOL bModified = TRUE) override;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    void Serialize(CArchive& ar) override;
    // Writes the text to the file and clears the modified flag; FALSE, with a warning box, when
    // the file could not be written.
    BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Asks whether to save a modified script: Yes saves (asking for a name when it has none),
    // No discards, Cancel keeps it open.
    BOOL SaveModified() override;
    // Saves under lpszPathName, or under a name the file dialog asks for when null.
    BOOL DoSave(LPCTSTR lpszPathName);

private:
    CString m_strText;
    std::string m_fileBytes;          // the file as read, for the question before a run
    bool m_bRunAllowed = true;
};
