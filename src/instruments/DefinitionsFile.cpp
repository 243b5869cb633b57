/*
 * Turns the sectioned text of an instrument definitions file into entries of the global name list
 * and instrument collections, and writes those collections back as text. Loading and importing run
 * the same CDefinitionsReader with different CReadOptions; an import first passes over the text to
 * gather the titles of the lists its instruments name. An instrument's lines look their lists up
 * by title at once, so a list must be in its collection before the line that names it; saving and
 * exporting therefore write the lists first. Bases may be named before they are read, so they wait
 * for the end of the section.
 */
#include "instruments/DefinitionsFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "instruments/DefinitionsText.h"
#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/TextCase.h"

namespace {

// Section numbers below this one are ENameListKind values and are cast straight to that type, so
// kSectionNames must keep the enumeration's order with the instruments last.
constexpr int kInstrumentSection = kNameListKinds;
constexpr int kUnknownSection = -1;

// Section names by kind, then the instruments' section.
constexpr const char* kSectionNames[] = {"Patch Names", "Note Names", "Controller Names",
                                         "RPN Names", "NRPN Names", "Instrument Definitions"};

// Raw titles, compared exactly; a missing filter lets every title through.
using CTitleFilter = std::vector<std::string>;

bool Passes(const CTitleFilter* pFilter, const std::string& strTitle)
{
    // A null filter passes everything, while an empty one passes nothing; imports depend on the
    // difference for kinds that no chosen instrument names.
    return !pFilter || std::find(pFilter->begin(), pFilter->end(), strTitle) != pFilter->end();
}

void AddToFilter(CTitleFilter& filter, const std::string& strTitle)
{
    if (std::find(filter.begin(), filter.end(), strTitle) == filter.end())
        filter.push_back(strTitle);
}

// atoi's reading of a number (white space, a sign, digits; nothing gives 0), held to the
// range of an int instead of overflowing.
int ReadInteger(std::string_view text)
{
    // The copy supplies the terminating zero that strtoll needs and a string_view lacks. strtoll
    // itself stops at the ends of long long, so the clamp gets a valid number: "99999999999"
    // becomes 2147483647.
    const long long n = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// The section a "." line selects; kUnknownSection for a name of no section.
int SectionOfLine(std::string_view line)
{
    const std::string_view name = line.substr(1);
    for (int i = 0; i <= kInstrumentSection; ++i)
        if (NamesEqualNoCase(name, kSectionNames[i]))
            return i;
    return kUnknownSection;
}

// The title of an entry line: "[" at the start, the text up to the first "]".
std::optional<std::string> EntryTitle(std::string_view line)
{
    if (line.empty() || line[0] != '[')
        return std::nullopt;
    // Text after the first "]" is ignored: "[Piano] old" gives "Piano", and "[]" gives an empty
    // title rather than none.
    const size_t nClose = line.find(']');
    if (nClose == std::string_view::npos)
        return std::nullopt;
    return AnsiToUtf8(line.substr(1, nClose - 1));
}

// One line of an instrument entry, taken apart.
struct CKeyLine
{
    enum EKeyword { kPatch, kKey, kDrum, kBankSelMethod, kNotesAsControllers, kControl, kRpn, kNrpn };
    EKeyword keyword = kPatch;
    int nBank = -1;
    int nPatch = -1;
    // A view into the text being read, not a copy, so a CKeyLine must not outlive that text.
    std::string_view value;   // the text after "=", in the file's code page
};

constexpr std::pair<const char*, CKeyLine::EKeyword> kKeywords[] = {
    {"Patch", CKeyLine::kPatch},
    {"Key", CKeyLine::kKey},
    {"Drum", CKeyLine::kDrum},
    {"BankSelMethod", CKeyLine::kBankSelMethod},
    {"UsesNotesAsControllers", CKeyLine::kNotesAsControllers},
    {"Control", CKeyLine::kControl},
    {"RPN", CKeyLine::kRpn},
    {"NRPN", CKeyLine::kNrpn},
};

// A bank or patch inside brackets: "*" is the wildcard, else atoi's reading; kept in 16 bits
// and read back sign-extended, as the instrument's keys hold it.
int ReadBracketNumber(std::string_view token)
{
    if (!token.empty() && token[0] == '*')
        return -1;
    // ReadInteger's clamp comes first, then the cut to 16 bits: 40000 becomes -25536, and 65535
    // becomes -1, the same as the wildcard.
    return static_cast<int16_t>(static_cast<uint16_t>(ReadInteger(token)));
}

// The line's keyword, numbers and value; nothing for a line of no known form.
std::optional<CKeyLine> ParseKeyLine(std::string_view line)
{
    const size_t nStart = line.find_first_not_of(" \t");
    if (nStart == std::string_view::npos || line[nStart] == ';')
        return std::nullopt;
    line.remove_prefix(nStart);
    const size_t nMark = line.find_first_of("[=");
    if (nMark == std::string_view::npos)
        return std::nullopt;
    CKeyLine key;
    const auto* pKeyword = std::find_if(std::begin(kKeywords), std::end(kKeywords), [&](const auto& entry) {
        return NamesEqualNoCase(line.substr(0, nMark), entry.first);
    });
    if (pKeyword == std::end(kKeywords))
        return std::nullopt;
    key.keyword = pKeyword->second;
    const bool bBracketed = key.keyword == CKeyLine::kPatch || key.keyword == CKeyLine::kKey
        || key.keyword == CKeyLine::kDrum;
    if (!bBracketed) {
        if (line[nMark] != '=')
            return std::nullopt;
        key.value = line.substr(nMark + 1);
        return key;
    }
    if (line[nMark] != '[')
        return std::nullopt;
    // Each number runs to the next ",", "=" or "]"; a bank and patch are separated by ",", and
    // the last number is closed by "]" followed by "=".
    const int nNumbers = key.keyword == CKeyLine::kPatch ? 1 : 2;
    // For "Key[2,5]=Drums" nMark is 3 and nPos starts at 4. The first round stops at the "," in
    // position 5 and reads 2, the second at the "]" in position 7 and reads 5; nPos is then 8, the
    // "=", and the value starts at 9.
    size_t nPos = nMark + 1;
    int numbers[2] = {-1, -1};
    for (int i = 0; i < nNumbers; ++i) {
        const size_t nEnd = line.find_first_of(",=]", nPos);
        // Only the expected mark is accepted, so "Key[1]=X" fails for want of a second number and
        // "Patch[1,2]=X" for having one.
        const char chExpected = i + 1 < nNumbers ? ',' : ']';
        if (nEnd == std::string_view::npos || line[nEnd] != chExpected)
            return std::nullopt;
        numbers[i] = ReadBracketNumber(line.substr(nPos, nEnd - nPos));
        nPos = nEnd + 1;
    }
    if (nPos >= line.size() || line[nPos] != '=')
        return std::nullopt;
    key.nBank = numbers[0];
    key.nPatch = nNumbers == 2 ? numbers[1] : -1;
    key.value = line.substr(nPos + 1);
    return key;
}

// The list kind a key line names, or -1 for a line that names no list.
int ListKindOfKeyLine(const CKeyLine& key)
{
    // ReadKeyLine looks the list up in the collection of this kind, and the import's first pass
    // files its title in the filter of this kind, so both rely on the same answer. Drum,
    // BankSelMethod and UsesNotesAsControllers carry plain values and take the default.
    switch (key.keyword) {
    case CKeyLine::kPatch: return kPatchNameList;
    case CKeyLine::kKey: return kNoteNameList;
    case CKeyLine::kControl: return kControllerNameList;
    case CKeyLine::kRpn: return kRpnNameList;
    case CKeyLine::kNrpn: return kNrpnNameList;
    default: return -1;
    }
}

// What a read takes: per kind the lists to read (all without a filter), the instruments to
// read, and whether the file's lists become the defaults.
struct CReadOptions
{
    const CTitleFilter* listFilters[kNameListKinds] = {};
    const CTitleFilter* pInstrumentFilter = nullptr;
    bool bSetDefaults = true;
};

// Reads sections one line at a time; a section ends at the next section line or the end.
class CDefinitionsReader
{
public:
    // Only a reference to the options is kept, so they must outlive the reader, as must the
    // filters they point to.
    explicit CDefinitionsReader(const CReadOptions& options) : m_options(options) {}

    void Read(CDefinitionsText& text)
    {
        std::string_view line;
        while (text.NextLine(line)) {
            if (!line.empty() && line[0] == '.') {
                // The old section is closed while m_nSection still names it, because EndSection
                // picks the collection for the pending bases from that number.
                EndSection();
                m_nSection = SectionOfLine(line);
                continue;
            }
            if (m_nSection == kUnknownSection || line.empty() || line[0] == ';')
                continue;
            if (std::optional<std::string> title = EntryTitle(line)) {
                BeginEntry(*title);
                continue;
            }
            if (m_nSection == kInstrumentSection)
                ReadKeyLine(line);
            else
                ReadNameLine(line);
        }
        // No section line follows the last section, so without this call its bases and defaults
        // would never be set.
        EndSection();
    }

private:
    void BeginEntry(const std::string& strTitle)
    {
        // Cleared first, so that when the title is refused the pointers stay null and the entry's
        // lines are skipped instead of landing in the previous entry.
        m_pList = nullptr;
        m_pInstrument = nullptr;
        m_pDropped.reset();
        if (m_nSection == kInstrumentSection)
            BeginInstrument(strTitle);
        else
            BeginList(strTitle);
    }

    void BeginList(const std::string& strTitle)
    {
        const auto kind = static_cast<ENameListKind>(m_nSection);
        if (!Passes(m_options.listFilters[kind], strTitle))
            return;
        CNameListCollection& lists = *GetNameLists(kind);
        CNameList* pFound = nullptr;
        if (FindNameList(lists, strTitle.c_str(), &pFound)) {
            // The list object is emptied and reused, not replaced, so whatever already points to
            // it sees the names read now.
            pFound->RemoveAll();
            pFound->SetBasedOn(nullptr);
            m_pList = pFound;
            pFound->Release();
            // A second entry of one title replaces the first, its base too.
            std::erase_if(m_bases, [&](const auto& base) { return base.first == m_pList; });
            return;
        }
        CNameList* pList = new CRealNameList(strTitle.c_str(), GetNameListRange(kind));
        // A title that collides once cleaned is read into a list nobody keeps.
        AddNameList(lists, pList);
        // m_pList takes its hold before the creating reference is released; for a list the
        // collection refused, that hold keeps the object alive while its lines are read.
        m_pList = pList;
        pList->Release();
    }

    void BeginInstrument(const std::string& strTitle)
    {
        if (!Passes(m_options.pInstrumentFilter, strTitle))
            return;
        CInstrument* pExisting = nullptr;
        if (FindInstrument(strTitle.c_str(), &pExisting)) {
            // The default instrument is not replaced from a file: m_pInstrument stays null and the
            // entry's lines are passed over.
            if (pExisting == GetDefaultInstrument())
                return;
            RetireInstrument(pExisting);
        }
        auto pInstrument = std::make_unique<CInstrument>(strTitle.c_str());
        // The plain pointer serves ReadKeyLine whichever way ownership goes: to the collection
        // when AddInstrument accepts, else to m_pDropped, which keeps the object valid until the
        // next entry or section.
        m_pInstrument = pInstrument.get();
        if (AddInstrument(pInstrument.get()))
            pInstrument.release();
        else
            m_pDropped = std::move(pInstrument);
    }

    void ReadNameLine(std::string_view line)
    {
        if (!m_pList)
            return;
        const size_t nEquals = line.find('=');
        if (nEquals == std::string_view::npos)
            return;
        // Read passes on no empty line, so there is a first character. Only a digit there makes a
        // name line: "60=Middle C" names value 60, and any further "=" stays in the name.
        if (line[0] >= '0' && line[0] <= '9') {
            m_pList->SetName(ReadInteger(line.substr(0, nEquals)), AnsiToUtf8(line.substr(nEquals + 1)).c_str());
        } else if (line.size() >= 7 && NamesEqualNoCase(line.substr(0, 7), "BasedOn")) {
            // The base may be an entry further down the section, so only its title is noted and
            // EndSection links it. A repeated BasedOn line in one entry overwrites the earlier
            // title.
            std::string strBase = AnsiToUtf8(line.substr(nEquals + 1));
            auto it = std::find_if(m_bases.begin(), m_bases.end(), [&](const auto& base) { return base.first == m_pList; });
            if (it != m_bases.end())
                it->second = std::move(strBase);
            else
                m_bases.emplace_back(CWComPtr<CNameList>(m_pList), std::move(strBase));
        }
    }

    void ReadKeyLine(std::string_view line)
    {
        if (!m_pInstrument)
            return;
        const std::optional<CKeyLine> key = ParseKeyLine(line);
        if (!key)
            return;
        // A line that names a list not in its collection is dropped whole, leaving the instrument
        // as it was. Lines that name no list, kind -1, skip the lookup and go on with a null
        // pList.
        const int nListKind = ListKindOfKeyLine(*key);
        CNameList* pList = nullptr;
        if (nListKind >= 0
            && !FindNameList(*GetNameLists(static_cast<ENameListKind>(nListKind)), AnsiToUtf8(key->value).c_str(), &pList))
            return;
        // pHeld takes its own hold so that the lookup's reference can be given back now; the list
        // then lives through the switch whichever case runs.
        CWComPtr<CNameList> pHeld(pList);
        if (pList)
            pList->Release();
        switch (key->keyword) {
        case CKeyLine::kPatch: m_pInstrument->SetPatchNames(key->nBank, pList); break;
        case CKeyLine::kKey: m_pInstrument->SetNoteNames(key->nBank, key->nPatch, pList); break;
        case CKeyLine::kControl: m_pInstrument->SetControllerNames(pList); break;
        case CKeyLine::kRpn: m_pInstrument->SetRpnNames(pList); break;
        case CKeyLine::kNrpn: m_pInstrument->SetNrpnNames(pList); break;
        case CKeyLine::kDrum: {
            // Only the first character counts, so "Yes" and "True" turn the flag on; anything
            // else, an empty value included, sets it to off.
            const char chFlag = key->value.empty() ? '\0' : key->value[0];
            const bool bDrum = chFlag == '1' || chFlag == 'T' || chFlag == 'Y' || chFlag == 't' || chFlag == 'y';
            m_pInstrument->SetDrumPatch(key->nBank, key->nPatch, bDrum);
            break;
        }
        case CKeyLine::kBankSelMethod: {
            const int nMethod = ReadInteger(key->value);
            // Numbers outside 0 to 3 are ignored and the method stays as it was; the test keeps
            // them from being cast to the enumeration.
            if (nMethod >= 0 && nMethod <= 3)
                m_pInstrument->SetBankSelMethod(static_cast<IInstrument::BankSelMethod>(nMethod));
            break;
        }
        case CKeyLine::kNotesAsControllers:
            m_pInstrument->SetUsesNotesAsControllers(ReadInteger(key->value) != 0);
            break;
        }
    }

    void EndSection()
    {
        m_pList = nullptr;
        m_pInstrument = nullptr;
        m_pDropped.reset();
        // The instruments' section and unknown ones have no list collection or default titles, and
        // only list sections fill m_bases, so there is nothing more to settle.
        if (m_nSection < 0 || m_nSection >= kNameListKinds) {
            m_nSection = kUnknownSection;
            return;
        }
        const auto kind = static_cast<ENameListKind>(m_nSection);
        CNameListCollection& lists = *GetNameLists(kind);
        // The section has now been read in full, so a base is found whether its entry stood before
        // or after the list that names it. A title that is not found sets nothing.
        for (const auto& [pList, strBase] : m_bases) {
            CNameList* pBase = nullptr;
            if (FindNameList(lists, strBase.c_str(), &pBase)) {
                pList->SetBasedOn(pBase);   // refuses the list itself and built-in lists
                pBase->Release();
            }
        }
        // Clearing also drops the references held; a pair left over would be looked up again at
        // the end of the next list section, which may be of another kind.
        m_bases.clear();
        if (m_options.bSetDefaults) {
            // Note and NRPN lists have no default title, so pszDefault is null and no lookup is
            // made. When the title is missing from the collection, the current default remains.
            const char* pszDefault = kind == kPatchNameList ? "General MIDI"
                : kind == kControllerNameList || kind == kRpnNameList ? "Standard" : nullptr;
            CNameList* pDefault = nullptr;
            if (pszDefault && FindNameList(lists, pszDefault, &pDefault)) {
                SetDefaultNames(kind, pDefault);
                pDefault->Release();
            }
        }
        m_nSection = kUnknownSection;
    }

    const CReadOptions& m_options;
    int m_nSection = kUnknownSection;
    CWComPtr<CNameList> m_pList;                              // the entry being read, or null
    CInstrument* m_pInstrument = nullptr;                     // likewise
    std::unique_ptr<CInstrument> m_pDropped;                  // a collided instrument's lines
    // Holds real references, because a list the collection refused has no other owner here once
    // m_pList moves on.
    std::vector<std::pair<CWComPtr<CNameList>, std::string>> m_bases;   // list, base title
};

// The import's first pass: the lists the chosen instruments name, per kind.
void CollectImportedLists(CDefinitionsText& text, const CTitleFilter& chosen, CTitleFilter (&filters)[kNameListKinds])
{
    AddToFilter(filters[kPatchNameList], "General MIDI");
    AddToFilter(filters[kControllerNameList], "Standard");
    int nSection = kUnknownSection;
    bool bChosen = false;
    std::string_view line;
    while (text.NextLine(line)) {
        if (!line.empty() && line[0] == '.') {
            nSection = SectionOfLine(line);
            bChosen = false;
            continue;
        }
        if (nSection != kInstrumentSection)
            continue;
        if (std::optional<std::string> title = EntryTitle(line)) {
            bChosen = Passes(&chosen, *title);
            continue;
        }
        if (!bChosen)
            continue;
        // The title goes through the same code page conversion as in EntryTitle, so the exact
        // comparison in Passes can match the two.
        if (std::optional<CKeyLine> key = ParseKeyLine(line))
            if (const int nKind = ListKindOfKeyLine(*key); nKind >= 0)
                AddToFilter(filters[nKind], AnsiToUtf8(key->value));
    }
}

void WriteSectionHeader(CDefinitionsWriter& out, const char* pszName)
{
    out.Write("\n; ");
    out.Write(std::string(70, '-'));
    out.Write("\n\n.");
    out.Write(pszName);
    out.Write("\n\n");
}

void WriteList(CDefinitionsWriter& out, CNameList* pList)
{
    out.Write("\n[");
    out.Write(pList->GetTitle().str());
    out.Write("]\n");
    if (CNameList* pBase = pList->GetBasedOn()) {
        out.Write("BasedOn=");
        out.Line(pBase->GetTitle().str());
        pBase->Release();
    }
    // Names the list inherits are written as its own, so the entry reads the same alone.
    const int nRange = pList->GetRange();
    for (int nValue = 0; nValue < nRange; ++nValue) {
        if (!pList->HasName(nValue, 1))
            continue;
        CString strLine;
        strLine.Format("%d=", nValue);
        out.Write(strLine.str());
        out.Line(pList->FormatName(nValue).str());
    }
}

// "*" for the wildcard, else the number.
std::string KeyNumber(int nNumber)
{
    // Only -1 turns into "*"; a sign-extended number such as -25536 is written as it is, and
    // ReadBracketNumber gives the same value back.
    return nNumber == -1 ? std::string("*") : std::to_string(nNumber);
}

void WriteInstrument(CDefinitionsWriter& out, CInstrument& instrument)
{
    out.Write("\n[");
    out.Write(instrument.GetName().str());
    out.Write("]\n");
    if (instrument.GetBankSelMethod() != IInstrument::BankSelNormal)
        out.Line("BankSelMethod=" + std::to_string(instrument.GetBankSelMethod()));
    if (instrument.UsesNotesAsControllers())
        out.Line("UsesNotesAsControllers=1");
    const std::pair<const char*, ENameListKind> singles[] = {
        {"Control=", kControllerNameList}, {"RPN=", kRpnNameList}, {"NRPN=", kNrpnNameList}};
    for (const auto& [pszKeyword, kind] : singles) {
        CNameList* pList = kind == kControllerNameList ? instrument.GetControllerNames()
            : kind == kRpnNameList ? instrument.GetRpnNames() : instrument.GetNrpnNames();
        // A list that is the current default of its kind is not named. The release below is still
        // due, since the getter's reference was taken either way.
        if (pList && !IsDefaultNames(kind, pList))
            out.Line(std::string(pszKeyword) + pList->GetTitle().str());
        if (pList)
            pList->Release();
    }
    for (const auto& [key, pList] : instrument.GetPatchMap())
        out.Line("Patch[" + KeyNumber(CInstrument::BankOfKey(key)) + "]=" + pList->GetTitle().str());
    for (const auto& [key, pList] : instrument.GetNoteMap())
        out.Line("Key[" + KeyNumber(CInstrument::BankOfKey(key)) + "," + KeyNumber(CInstrument::PatchOfKey(key))
                 + "]=" + pList->GetTitle().str());
    // Only flags that are on are written; an entry stored as off leaves no line.
    for (const auto& [key, bDrum] : instrument.GetDrumMap())
        if (bDrum)
            out.Line("Drum[" + KeyNumber(CInstrument::BankOfKey(key)) + "," + KeyNumber(CInstrument::PatchOfKey(key))
                     + "]=1");
}

bool IsWrittenList(CNameList* pList)
{
    return !pList->IsTransient() && !pList->IsGenerated();
}

}   // namespace

void LoadInstrumentDefinitionsFromBytes(std::string_view bytes)
{
    // Without the collection nothing is read, yet LoadInstrumentDefinitions still returns 1, as
    // its result reports only whether the file was read in.
    if (!GetInstruments())
        return;
    CDefinitionsText text(bytes, CDefinitionsText::kPiecesOf255);
    const CReadOptions options;
    CDefinitionsReader(options).Read(text);
}

BOOL LoadInstrumentDefinitions(const char* pszPath)
{
    std::string bytes;
    if (!ReadWholeFile(pszPath, bytes))
        return 0;
    LoadInstrumentDefinitionsFromBytes(bytes);
    return 1;
}

BOOL SaveInstrumentDefinitions(const char* pszPath)
{
    CDefinitionsWriter out;
    for (int kind = 0; kind < kNameListKinds; ++kind) {
        WriteSectionHeader(out, kSectionNames[kind]);
        if (const CNameListCollection* pLists = GetNameLists(static_cast<ENameListKind>(kind)))
            for (CNameList* pList : *pLists)
                if (IsWrittenList(pList))
                    WriteList(out, pList);
    }
    WriteSectionHeader(out, kSectionNames[kInstrumentSection]);
    if (const std::vector<CInstrument*>* pInstruments = GetInstruments())
        for (CInstrument* pInstrument : *pInstruments)
            if (!pInstrument->IsTransient() && pInstrument != GetDefaultInstrument())
                WriteInstrument(out, *pInstrument);
    return out.Commit(pszPath);
}

BOOL ListInstrumentsInFile(const char* pszPath, std::vector<CString>& titles)
{
    std::string bytes;
    if (!ReadWholeFile(pszPath, bytes))
        return 0;
    // The text is cut into the same 255-byte pieces as in a load, so the titles listed are the
    // ones an import compares.
    CDefinitionsText text(bytes, CDefinitionsText::kPiecesOf255);
    int nSection = kUnknownSection;
    std::string_view line;
    while (text.NextLine(line)) {
        if (!line.empty() && line[0] == '.')
            nSection = SectionOfLine(line);
        else if (nSection == kInstrumentSection)
            if (std::optional<std::string> title = EntryTitle(line))
                titles.emplace_back(std::move(*title));
    }
    return 1;
}

BOOL ImportInstruments(const char* pszPath, const std::vector<CString>& chosen)
{
    std::string bytes;
    if (!ReadWholeFile(pszPath, bytes))
        return 0;
    if (!GetInstruments())
        return 1;
    CTitleFilter chosenTitles;
    for (const CString& strTitle : chosen)
        chosenTitles.push_back(strTitle.str());
    CTitleFilter filters[kNameListKinds];
    CDefinitionsText text(bytes, CDefinitionsText::kPiecesOf255);
    CollectImportedLists(text, chosenTitles, filters);
    // The first pass leaves the text at its end; without the rewind the reader would see no lines.
    text.Rewind();
    CReadOptions options;
    // Each kind gets a filter, even an empty one: if no chosen instrument has an RPN line, the
    // empty filter keeps all RPN lists out, where a null pointer would let them all in.
    for (int kind = 0; kind < kNameListKinds; ++kind)
        options.listFilters[kind] = &filters[kind];
    options.pInstrumentFilter = &chosenTitles;
    options.bSetDefaults = false;
    CDefinitionsReader(options).Read(text);
    return 1;
}

BOOL ExportInstrument(const char* pszPath, const char* pszTitle)
{
    CInstrument* pInstrument = nullptr;
    if (!FindInstrument(pszTitle, &pInstrument))
        return 0;
    CDefinitionsWriter out;
    const std::pair<ENameListKind, const CInstrument::CListMap*> maps[] = {
        {kPatchNameList, &pInstrument->GetPatchMap()}, {kNoteNameList, &pInstrument->GetNoteMap()}};
    for (const auto& [kind, pMap] : maps) {
        WriteSectionHeader(out, kSectionNames[kind]);
        // One list may serve several banks or patches; this record makes sure it is written once.
        std::vector<CNameList*> written;
        for (const auto& [key, pList] : *pMap) {
            if (IsDefaultNames(kind, pList) || !IsWrittenList(pList)
                || std::find(written.begin(), written.end(), pList) != written.end())
                continue;
            written.push_back(pList);
            WriteList(out, pList);
        }
    }
    // The three getters hand out their references before the loop starts, so each round must
    // release its list whether or not it was written.
    const std::pair<ENameListKind, CNameList*> singles[] = {{kControllerNameList, pInstrument->GetControllerNames()},
                                                            {kRpnNameList, pInstrument->GetRpnNames()},
                                                            {kNrpnNameList, pInstrument->GetNrpnNames()}};
    for (const auto& [kind, pList] : singles) {
        if (pList && !IsDefaultNames(kind, pList) && IsWrittenList(pList)) {
            WriteSectionHeader(out, kSectionNames[kind]);
            WriteList(out, pList);
        }
        if (pList)
            pList->Release();
    }
    WriteSectionHeader(out, kSectionNames[kInstrumentSection]);
    WriteInstrument(out, *pInstrument);
    return out.Commit(pszPath);
}
