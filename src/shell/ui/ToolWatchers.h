#pragma once
// Files handed to external editors, watched until the editor ends. Each time the program is
// activated the watchers look at their files: an audio event's file the editor saved is offered
// for reloading into the event (one undo step). A watcher follows its event while events of its
// clip come and go, and ends when the event or the clip is gone, the file cannot be read, or the
// editor has exited; ending deletes the file.
// Thread: user-interface thread.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "model/StreamSinks.h"
#include "platform/base/CString.h"
#include "platform/base/CProcess.h"
#include "platform/base/Types.h"

class CStream;

// The name of audio event nIndex of pStream: its own, or its clip's when it has none (a song
// read from a file keeps no event names).
CString AudioEventName(CStream* pStream, int nIndex);

// The answers "Yes to all" and "No to all", which hold until the next activation.
struct CReloadAnswers
{
    bool bReloadAll = false;
    bool bReloadNone = false;
};

class CWatcher
{
public:
    virtual ~CWatcher() = default;
    // FALSE when the watch is over.
    virtual BOOL Check(CReloadAnswers& answers) = 0;
};

class CWaveWatcher final : public CWatcher, public IStreamAdviseSink, public IStreamEventsAdviseSink
{
public:
    // Watches strPath, the copy of event nIndex of pStream, from now on.
    CWaveWatcher(std::string strPath, CStream* pStream, int nIndex);
    ~CWaveWatcher() override;
    CWaveWatcher(const CWaveWatcher&) = delete;
    CWaveWatcher& operator=(const CWaveWatcher&) = delete;

    BOOL Check(CReloadAnswers& answers) override;
    // The editor the file was handed to.
    CProcess& GetEditor() { return m_editor; }

    void OnStreamDeleted(CStream* pStream) override;
    void OnEventsInserted(CStream* pStream, int nIndex, int nCount) override;
    void OnEventsRemoved(CStream* pStream, int nIndex, int nCount) override;
    void OnEventMoved(CStream* pStream, int nFrom, int nTo) override;

private:
    // Asks (unless answered for all) and reloads the event from the file.
    void OfferReload(CReloadAnswers& answers);
    void Reload();
    void Listen(bool bListen);

    std::string m_strPath;
    CStream* m_pStream;            // null once the clip is gone
    int m_nIndex;                  // -1 once the event is gone
    timespec m_lastWrite{};
    CProcess m_editor;
};

class CToolWatchers
{
public:
    // Watched first, before the others.
    void Add(std::unique_ptr<CWatcher> pWatcher);
    // The program was activated: forgets the answers for all and lets every watcher look at
    // its file, ending those whose watch is over. Not re-entered while a question waits.
    void CheckAll();
    size_t GetCount() const { return m_watchers.size() + m_added.size(); }

private:
    std::vector<std::unique_ptr<CWatcher>> m_watchers;
    std::vector<std::unique_ptr<CWatcher>> m_added;   // while checking
    CReloadAnswers m_answers;
    bool m_bChecking = false;
};
