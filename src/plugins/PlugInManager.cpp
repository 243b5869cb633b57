/*
 * Keeps a name-sorted list of plug-ins, translates menu command ids to list positions and folds
 * names with common leading words into groups. Entries come in through Add, and GroupByPrefix runs
 * once the list is complete, since it replaces the names that Add sorts by. A command id is the
 * first id plus the index, so an insertion moves the ids of the entries behind it. Off-line
 * commands are made through two file-wide function pointers, one for audio and one for MIDI
 * effects.
 */
#include "plugins/PlugInManager.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

bool IsAlnum(char c)
{
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127;
    // hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

PlugInCommandMaker g_pfnAudioCommandMaker = nullptr;
PlugInCommandMaker g_pfnMidiCommandMaker = nullptr;

bool MakeCommand(PlugInCommandMaker pfnMaker, const CPlugIn& plugIn, UINT nCommandId, CCommand** ppCommand)
{
    if (!ppCommand)
        return false;
    *ppCommand = pfnMaker ? pfnMaker(plugIn, nCommandId) : nullptr;
    return *ppCommand != nullptr;
}

} // namespace

// Name and label start out equal; grouping later shortens the name to the caption and the label to
// the rest.
CPlugIn::CPlugIn(const CLSID& clsid, const IID& iid, const std::string& strName, std::string strDescription,
                 std::string strHelpFile, LONG lHelpTopic)
    : m_clsid(clsid), m_iid(iid), m_pName(std::make_shared<const std::string>(strName)), m_strLabel(strName),
      m_strDescription(std::move(strDescription)), m_strHelpFile(std::move(strHelpFile)), m_lHelpTopic(lHelpTopic)
{
}

bool CAudioPlugIn::CreateInstance(UINT nCommandId, CCommand** ppCommand)
{
    return MakeCommand(g_pfnAudioCommandMaker, *this, nCommandId, ppCommand);
}

void CAudioPlugIn::SetCommandMaker(PlugInCommandMaker pfnMaker)
{
    g_pfnAudioCommandMaker = pfnMaker;
}

bool CMidiPlugIn::CreateInstance(UINT nCommandId, CCommand** ppCommand)
{
    return MakeCommand(g_pfnMidiCommandMaker, *this, nCommandId, ppCommand);
}

void CMidiPlugIn::SetCommandMaker(PlugInCommandMaker pfnMaker)
{
    g_pfnMidiCommandMaker = pfnMaker;
}

bool CSynthPlugIn::CreateInstance(UINT, CCommand** ppCommand)
{
    if (ppCommand)
        *ppCommand = nullptr;
    return false;
}

CPlugInManager::CPlugInManager(UINT nFirstCommandId, UINT nLastCommandId, UINT nRootTagId)
    : m_nFirstCommandId(nFirstCommandId), m_nLastCommandId(nLastCommandId), m_nRootTagId(nRootTagId)
{
}

CPlugInManager::~CPlugInManager() = default;

bool CPlugInManager::IsPlugInCommand(UINT nCommandId) const
{
    // Bounded by the entries present, not by the last id: first id 1000 with three entries accepts
    // 1000 to 1002, and an empty list accepts none.
    return nCommandId >= m_nFirstCommandId && nCommandId < m_nFirstCommandId + static_cast<UINT>(GetCount());
}

CPlugIn* CPlugInManager::GetPlugIn(UINT nCommandId) const
{
    return IsPlugInCommand(nCommandId) ? GetAt(static_cast<int>(nCommandId - m_nFirstCommandId)) : nullptr;
}

CPlugIn* CPlugInManager::FindByClsid(const CLSID& clsid) const
{
    for (const auto& pPlugIn : m_plugIns)
        if (pPlugIn->m_clsid == clsid)
            return pPlugIn.get();
    return nullptr;
}

bool CPlugInManager::Add(std::unique_ptr<CPlugIn> pPlugIn)
{
    if (IsFull())
        return false;
    // The search still reads pPlugIn, so the entry is moved into the list afterwards.
    const auto at = std::find_if(m_plugIns.begin(), m_plugIns.end(), [&](const auto& p) {
        return strcasecmp(p->GetName().c_str(), pPlugIn->GetName().c_str()) >= 0;
    });
    m_plugIns.insert(at, std::move(pPlugIn));
    return true;
}

// Walks the sorted list once, comparing each name with the next. bInGroup tells whether entry i
// shares leading words with i + 1, bWasInGroup whether it did with i - 1; either makes it a
// member. For "Big Delay", "Big Reverb", "Solo" the first pair agrees past the blank and sets the
// prefix to 4; the second pair differs at once, so the group closes with members 0 and 1.
void CPlugInManager::GroupByPrefix()
{
    constexpr size_t kUnset = std::numeric_limits<size_t>::max();
    bool bInGroup = false;
    std::vector<int> members;
    size_t nPrefix = kUnset;
    for (int i = 0; i < GetCount(); ++i) {
        const bool bWasInGroup = bInGroup;
        if (i + 1 == GetCount()) {
            // The last entry has no successor, so a group still open is closed on this pass.
            bInGroup = false;
        } else {
            const std::string& a = GetAt(i)->GetName();
            const std::string& b = GetAt(i + 1)->GetName();
            // A name that ends first leaves the flag as the previous pair set it.
            for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
                if (a[k] != b[k]) {
                    bInGroup = false;
                    break;
                }
                if (IsSpace(a[k])) {
                    bInGroup = true;
                    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
                    // The smallest prefix over the group's pairs wins, so the caption fits every
                    // member.
                    nPrefix = std::min(nPrefix, static_cast<size_t>(mismatch.first - a.begin()));
                    break;
                }
            }
        }
        if (bInGroup || bWasInGroup)
            members.push_back(i);
        if (bWasInGroup && !bInGroup) {
            CloseGroup(members, nPrefix);
            members.clear();
            nPrefix = kUnset;
        }
    }
}

// Moves nPrefix back to the end of a whole word. For "Big Delay" and "Big Reverb" it is 4, the R
// of the last name: the first loop steps back to the blank at 3, the second to the g at 2. The
// caption becomes "Big" and the labels "Delay" and "Reverb".
void CPlugInManager::CloseGroup(const std::vector<int>& members, size_t nPrefix)
{
    const std::string& strLast = GetAt(members.back())->GetName();
    // The prefix never passes the end of the last member's name; at its end the terminator
    // counts as a character that is not alphanumeric.
    size_t nPos = std::min(nPrefix, strLast.size());
    // A prefix that stops inside a word must drop that word: "Big Delay" and "Big Dense" agree up
    // to 6, and the walk returns to the blank at 3.
    if (nPos < strLast.size() && strLast[nPos] != ' ')
        while (nPos > 0 && IsAlnum(strLast[nPos]))
            --nPos;
    while (nPos > 0 && !IsAlnum(strLast[nPos]))
        --nPos;
    // Also taken when the shared word is a single character: "X Delay" and "X Reverb" keep their
    // full names.
    if (nPos == 0)
        return;
    // Cut before the loop, because replacing the last member's m_pName can free the string strLast
    // refers to.
    const auto pCaption = std::make_shared<const std::string>(strLast.substr(0, nPos + 1));
    for (int i : members) {
        CPlugIn* pPlugIn = GetAt(i);
        pPlugIn->m_pName = pCaption;
        // The min keeps substr from throwing when a label is shorter than the cut.
        std::string strLabel = pPlugIn->m_strLabel.substr(std::min(nPos + 1, pPlugIn->m_strLabel.size()));
        const auto first = std::find_if(strLabel.begin(), strLabel.end(), IsAlnum);
        pPlugIn->m_strLabel.assign(first, strLabel.end());
    }
}

std::string RewriteStereoName(const std::string& strName)
{
    static const std::string kStereo = " Stereo";
    // The added blank demands a word after "Stereo", so a name that ends in it stays unchanged. In
    // the header's example the match is at 13, and the text resumes at 20 with " Hall".
    const size_t nPos = strName.find(kStereo + " ");
    if (strName.rfind("Zentrick", 0) != 0 || nPos == std::string::npos)
        return strName;
    return strName.substr(0, nPos) + strName.substr(nPos + kStereo.size()) + " (Stereo)";
}
