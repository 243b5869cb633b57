#pragma once
// The description of an open project as an XML text for problem reports: the song's header
// data, every track with its clips, audio events and regions, aux sends and effects (with their
// saved state in hexadecimal), the parameter connection groups of tracks, clips, effects and
// buses, the sets of linked clips, the aux and main buses, and all connection groups of the
// project. Nothing in the program reads it back; the support department does.
// The text is UTF-8 (XML's default encoding, so the declaration names none); every %s value is
// escaped for XML, and characters XML 1.0 forbids become '?'.
// A project is described by its sequence and the names the document gives it; the engine
// document is the sequence's (it may be null: the engine parts are then left out).
// Thread: user-interface thread. Made on the stack for one report; owns nothing.
#include <ctime>
#include <map>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CAudDocument;
class CGenLog;
class CSeq;
class CStream;
struct IFxChain;

// The eight values a connection group is described by. A null GUID, the container number
// kAnyContainer and the parameter number kAnyParam match anything.
struct CParamGroupFilter
{
    static constexpr int kAnyContainer = static_cast<int>(0x80000000);
    static constexpr int kAnyParam = -1;

    GUID connectionType = GUID_NULL;
    GUID containerKind = GUID_NULL;
    int nContainer = kAnyContainer;
    GUID containerGuid = GUID_NULL;
    GUID categoryId = GUID_NULL;
    GUID categoryClassId = GUID_NULL;
    GUID paramType = GUID_NULL;
    int nParam = kAnyParam;
};

class CProjectInfo
{
public:
    // pszPathName is the document's file path (empty for a project never saved) and pszTitle
    // its title.
    CProjectInfo(CSeq& seq, const char* pszPathName, const char* pszTitle);
    virtual ~CProjectInfo();
    CProjectInfo(const CProjectInfo&) = delete;
    CProjectInfo& operator=(const CProjectInfo&) = delete;

    // The document's path, or its title when it has none.
    void GetDocumentPath(CString& strPath) const;

    // Begins the log, writes the whole description under dwCategory, ends the log; returns 1.
    // The caller enables the category (the report enables the catch-all one).
    BOOL Write(CGenLog& log, DWORD dwCategory);

    // The effects block of pChain, every line begun with pszPrefix; nothing for an empty
    // chain. 0 for a null chain, else 1.
    BOOL WriteEffects(CGenLog& log, DWORD dwCategory, REFGUID ownerKind, int nOwner, IFxChain* pChain,
                      const char* pszType, const char* pszPrefix);
    // The groups of the engine's automation document that match filter; 1 when the block was
    // written (some group matched).
    BOOL WriteParamConnectionGroups(CGenLog& log, DWORD dwCategory, const char* pszPrefix,
                                    const CParamGroupFilter& filter);
    // Every group of the project, the block written (possibly empty) whenever the engine has
    // an automation document; 0 when it has none.
    BOOL WriteAllParamConnectionGroups(CGenLog& log, DWORD dwCategory, const char* pszPrefix);

    // The GUID in registry form, followed by a blank and its name when the parameter-name
    // service knows it.
    static CString DescribeGuid(REFGUID guid);

    // The time line 2 shows, in place of now; 0 (the default) is now.
    void SetCreationTime(std::time_t created) { m_created = created; }

private:
    struct CLinkTable;

    void WriteHeader(CGenLog& log, DWORD dwCategory);
    void WriteTrack(CGenLog& log, DWORD dwCategory, int nTrack, CLinkTable& links);
    void WriteClip(CGenLog& log, DWORD dwCategory, CStream* pStream, int nIndex, CLinkTable& links);
    void WriteClipTimes(CGenLog& log, DWORD dwCategory, CStream* pStream, const char* pszPrefix);
    void WriteAudioEvents(CGenLog& log, DWORD dwCategory, CStream* pStream);
    void WriteLinkedClips(CGenLog& log, DWORD dwCategory, CLinkTable& links);
    void WriteBuses(CGenLog& log, DWORD dwCategory);
    // A bus element's effects, connection groups and end.
    void WriteBusContents(CGenLog& log, DWORD dwCategory, REFGUID busKind, int nBus, IFxChain* pChain,
                          const char* pszType);
    // The groups matching filter as one block; bAlways writes the block even without groups.
    BOOL WriteGroups(CGenLog& log, DWORD dwCategory, const char* pszPrefix, const CParamGroupFilter& filter,
                     bool bAlways);

    CSeq& m_seq;
    CAudDocument* m_pAudDoc;
    CString m_strPathName;
    CString m_strTitle;
    std::time_t m_created = 0;
};
