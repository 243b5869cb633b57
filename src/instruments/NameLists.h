#pragma once
// The name lists of the instrument definitions: lists read from a definitions file or built by
// the editor (CRealNameList), the four built-in lists whose names are computed, the five
// collections that hold the lists of each kind in title order, and the default list of each
// kind that an instrument without a list of its own shows.
// Names live in one shared pool of 8 KB blocks: a definitions file holds thousands of short
// names, and one heap block per name would cost more than the names.
// Thread: user-interface thread only (the lists' reference counts are atomic for plug-ins).
// Ownership: collections and defaults hold one reference to each list they name.
#include <vector>

#include "engine/NameList.h"
#include "foundation/Dict.h"

class IDiatonicString;

enum ENameListKind
{
    kPatchNameList = 0,
    kNoteNameList = 1,
    kControllerNameList = 2,
    kRpnNameList = 3,
    kNrpnNameList = 4,
    kNameListKinds = 5,
};

// How many values the read lists of a kind cover.
int GetNameListRange(ENameListKind kind);

// A list of explicitly given names.
class CRealNameList final : public CNameList
{
public:
    // The title is cleaned (CleanInstrumentName); nRange is fixed for the list's life.
    CRealNameList(const char* pszTitle, int nRange);

    // The editor's rename: cleaned like a constructor's title. The caller re-inserts the list
    // into its collection to keep the title order.
    void SetTitle(const char* pszTitle);

    CNameList* Clone(const char* pszTitle) override;
    BOOL IsGenerated() override { return 0; }
    BOOL HasName(int nValue, BOOL bFollow) override;
    BOOL HasNames(BOOL bFollow) override;
    BOOL IsDiatonic() override { return 0; }
    int GetRange() override { return m_nRange; }
    BOOL IsSame(CNameList* pOther) override { return pOther == this; }
    // The text is copied into the name pool; a text longer than a pool block is refused.
    const char* SetName(int nValue, const char* pszName) override;
    // Only own names; the based-on chain is not searched.
    BOOL FindValue(const char* pszName, int* pnValue) override;
    BOOL NextEntry(int* pnPos, int* pnValue, CString* pstrName) override;
    void RemoveAll() override;
    CString GetName(int nValue) override;

private:
    ~CRealNameList() override;

    CDict<int, const char*> m_names;   // value -> text in the pool, ascending values
    int m_nRange;
};

// The built-in lists: names computed from the value.
class CGeneratedNameList : public CNameList
{
public:
    explicit CGeneratedNameList(const char* pszTitle);

    BOOL IsGenerated() override { return 1; }
    BOOL HasName(int, BOOL) override { return 0; }
    BOOL HasNames(BOOL) override { return 0; }
    BOOL IsDiatonic() override { return 0; }
    int GetRange() override { return 128; }
    BOOL IsSame(CNameList* pOther) override { return pOther == this; }
    // The first value of the range whose FormatName equals pszName ignoring case.
    BOOL FindValue(const char* pszName, int* pnValue) override;
    BOOL NextEntry(int*, int*, CString*) override { return 0; }
};

// "Diatonic": pitch names from the speller installed with SetDiatonicSpeller.
class CDiatonicNoteNames final : public CGeneratedNameList
{
public:
    CDiatonicNoteNames() : CGeneratedNameList("Diatonic") {}
    BOOL IsDiatonic() override { return 1; }
    // Empty without a speller, so FormatName shows the number.
    CString GetName(int nValue) override;
    // The pitch name spelt in nKey, or the number without a speller.
    CString FormatPitch(int nValue, int nSpelling, int nKey);
};

// "0..127": the value itself.
class CNumericNames0to127 final : public CGeneratedNameList
{
public:
    CNumericNames0to127() : CGeneratedNameList("0..127") {}
    CString GetName(int nValue) override;
    // The text's leading integer, found when it is 0..127.
    BOOL FindValue(const char* pszName, int* pnValue) override;
};

// "1..128": the value plus one, as devices that count patches from 1 print them.
class CNumericNames1to128 final : public CGeneratedNameList
{
public:
    CNumericNames1to128() : CGeneratedNameList("1..128") {}
    CString GetName(int nValue) override;
    // The text's leading integer n, found when it is 1..128, as the value n - 1.
    BOOL FindValue(const char* pszName, int* pnValue) override;
};

// "0..16383": RPN and NRPN numbers.
class CNumericNames0to16383 final : public CGeneratedNameList
{
public:
    CNumericNames0to16383() : CGeneratedNameList("0..16383") {}
    int GetRange() override { return 16384; }
    CString GetName(int nValue) override;
    // A decimal number that ends the text or is followed by a blank, found when 0..16383.
    BOOL FindValue(const char* pszName, int* pnValue) override;
};

// A collection: counted references in ascending title order, titles unique ignoring case.
using CNameListCollection = std::vector<CWComPtr<CNameList>>;

// Null before the definitions start and after they stop.
CNameListCollection* GetNameLists(ENameListKind kind);
inline CNameListCollection* GetPatchNameLists() { return GetNameLists(kPatchNameList); }
inline CNameListCollection* GetNoteNameLists() { return GetNameLists(kNoteNameList); }
inline CNameListCollection* GetControllerNameLists() { return GetNameLists(kControllerNameList); }
inline CNameListCollection* GetRpnNameLists() { return GetNameLists(kRpnNameList); }
inline CNameListCollection* GetNrpnNameLists() { return GetNameLists(kNrpnNameList); }

// 1, with a reference in *ppList when given, for the list titled pszTitle ignoring case; 0,
// *ppList untouched, for none.
BOOL FindNameList(const CNameListCollection& lists, const char* pszTitle, CNameList** ppList = nullptr);
// 0 when a list of that title (ignoring case) is there; else inserted in title order.
BOOL AddNameList(CNameListCollection& lists, CNameList* pList);
BOOL RemoveNameList(CNameListCollection& lists, CNameList* pList);

// The default list of a kind, with a reference for the caller; null before start-up. Setting
// the controller, RPN or NRPN default also gives it to the default instrument.
CNameList* GetDefaultNames(ENameListKind kind);
void SetDefaultNames(ENameListKind kind, CNameList* pList);
// Whether pList is the default of its kind.
BOOL IsDefaultNames(ENameListKind kind, CNameList* pList);

// Installs (or with null removes) the pitch speller of the diatonic list; stays the caller's.
void SetDiatonicSpeller(IDiatonicString* pSpeller);

// Made by the definitions' start-up and stop.
void CreateNameLists();
void FreeNameLists();
