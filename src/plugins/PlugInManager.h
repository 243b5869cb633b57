#pragma once
// The plug-ins of one kind installed on the machine, as the plug-in menus list them: kept sorted
// by name without case, each owning the menu command id first id + its index, at most 255 of
// them. After the list is built, names that share a leading word or words are grouped: the
// members get the shared words as their name (one caption object, so that a group is told by
// identity) and keep the rest as their label.
// Thread: user-interface thread. The manager owns its entries.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Unknown.h"

class CCommand;

class CPlugIn
{
public:
    CPlugIn(const CLSID& clsid, const IID& iid, const std::string& strName, std::string strDescription,
            std::string strHelpFile, LONG lHelpTopic);
    virtual ~CPlugIn() = default;
    CPlugIn(const CPlugIn&) = delete;
    CPlugIn& operator=(const CPlugIn&) = delete;

    // The command that runs the plug-in off-line over a selection, made for menu command
    // nCommandId; false, *ppCommand null, when the plug-in runs as no command or none was made.
    // The caller owns the command.
    virtual bool CreateInstance(UINT nCommandId, CCommand** ppCommand) = 0;

    CLSID m_clsid;
    IID m_iid;                                  // the interface the plug-in is made with
    std::shared_ptr<const std::string> m_pName; // the group's caption, shared by its members
    std::string m_strLabel;                     // the text of the plug-in's own menu item
    std::string m_strDescription;
    std::string m_strHelpFile;
    LONG m_lHelpTopic;                          // -1: none
    bool m_bRealTime = false;                   // may be inserted as a real-time effect
    bool m_bOffLine = false;                    // may be applied off-line from a command menu

    const std::string& GetName() const { return *m_pName; }
};

// How an off-line command is made for a listed plug-in. The commands lie above this library;
// they install their makers at start-up. Without a maker no command is made.
using PlugInCommandMaker = CCommand* (*)(const CPlugIn& plugIn, UINT nCommandId);

// An audio effect: it runs off-line as the audio-effect command.
class CAudioPlugIn final : public CPlugIn
{
public:
    using CPlugIn::CPlugIn;
    bool CreateInstance(UINT nCommandId, CCommand** ppCommand) override;
    // Null removes the maker.
    static void SetCommandMaker(PlugInCommandMaker pfnMaker);
};

// A MIDI effect: it runs off-line as the MIDI-effect command.
class CMidiPlugIn final : public CPlugIn
{
public:
    using CPlugIn::CPlugIn;
    bool CreateInstance(UINT nCommandId, CCommand** ppCommand) override;
    static void SetCommandMaker(PlugInCommandMaker pfnMaker);
};

// A soft synth runs as no command: chains insert it by its class id.
class CSynthPlugIn final : public CPlugIn
{
public:
    using CPlugIn::CPlugIn;
    bool CreateInstance(UINT nCommandId, CCommand** ppCommand) override;
};

class CPlugInManager
{
public:
    // The most entries a list holds: one command id of the range is left unused.
    static constexpr int kMaxPlugIns = 255;

    CPlugInManager(UINT nFirstCommandId, UINT nLastCommandId, UINT nRootTagId);
    virtual ~CPlugInManager();
    CPlugInManager(const CPlugInManager&) = delete;
    CPlugInManager& operator=(const CPlugInManager&) = delete;

    UINT GetFirstCommandId() const { return m_nFirstCommandId; }
    UINT GetLastCommandId() const { return m_nLastCommandId; }
    // The string id of the placeholder menu text the manager's submenu replaces.
    UINT GetRootTagId() const { return m_nRootTagId; }

    int GetCount() const { return static_cast<int>(m_plugIns.size()); }
    CPlugIn* GetAt(int nIndex) const { return m_plugIns[nIndex].get(); }
    bool IsFull() const { return GetCount() >= kMaxPlugIns; }
    bool IsPlugInCommand(UINT nCommandId) const;
    // The entry owning the command id; null outside the list.
    CPlugIn* GetPlugIn(UINT nCommandId) const;
    CPlugIn* FindByClsid(const CLSID& clsid) const;

    // Inserts before the first entry whose name compares without case greater or equal, so a
    // new entry goes before equal names; false, the entry let go, when the list is full.
    bool Add(std::unique_ptr<CPlugIn> pPlugIn);
    // Groups neighbours whose names agree up to a shared blank (run after building the list).
    void GroupByPrefix();
    void RemoveAll() { m_plugIns.clear(); }

private:
    // Gives the members the caption cut from the last member's name at the prefix length.
    void CloseGroup(const std::vector<int>& members, size_t nPrefix);

    UINT m_nFirstCommandId;
    UINT m_nLastCommandId;
    UINT m_nRootTagId;
    std::vector<std::unique_ptr<CPlugIn>> m_plugIns;
};

// A Zentrick plug-in's "... Stereo ..." name as "... (Stereo)": "Zentrick Verb Stereo Hall"
// becomes "Zentrick Verb Hall (Stereo)"; other names come back unchanged.
std::string RewriteStereoName(const std::string& strName);
