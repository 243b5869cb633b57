#pragma once
// Named blobs of data kept with a song and written back unchanged: chunks of the work file the
// reader does not interpret, older data kept only to be saved again, and views' own settings.
// The sequence owns one array of them; names are unique within an array.
// Thread: user-interface thread.
// Ownership: a bag owns its data; the array owns its bags and deletes them when destroyed.
#include "foundation/WArray.h"
#include "platform/base/Types.h"

class CFile;

class CSeqBag
{
public:
    static constexpr int kMaxNameLength = 31;

    // An empty bag (empty name, no data); null when memory fails.
    static CSeqBag* Create();
    // A new bag with pBag's name and a copy of its data; null, nothing kept, when memory fails.
    static CSeqBag* Clone(const CSeqBag* pBag);
    // Frees the data and the bag; a null bag is ignored.
    static void Delete(CSeqBag* pBag);

    const char* GetName() const { return m_szName; }
    // Copies at most kMaxNameLength bytes of pszName.
    void SetName(const char* pszName);
    DWORD GetSize() const { return m_nSize; }
    const BYTE* GetData() const { return m_pData; }
    // Replaces the data with a copy; false, and no data, when memory fails.
    bool SetData(const BYTE* pData, DWORD nSize);
    // Reads exactly nSize bytes from the file's position. False, leaving no data, for a size of
    // 0, a short read or a failed allocation. The caller checks nSize against the bytes its
    // chunk holds before calling.
    bool ReadData(CFile* pFile, DWORD nSize);
    void FreeData();

private:
    CSeqBag() = default;
    ~CSeqBag();
    CSeqBag(const CSeqBag&) = delete;
    CSeqBag& operator=(const CSeqBag&) = delete;

    char m_szName[kMaxNameLength + 1] = {};
    DWORD m_nSize = 0;
    BYTE* m_pData = nullptr;   // owned, null when the size is 0
};

class CSeqBagArray : public CWArray<CSeqBag*>
{
public:
    CSeqBagArray() : CWArray<CSeqBag*>(16) {}
    ~CSeqBagArray() override { RemoveAll(TRUE); }
    CSeqBagArray(const CSeqBagArray&) = delete;
    CSeqBagArray& operator=(const CSeqBagArray&) = delete;

    // The first bag named pszName (case-sensitive); false, *ppBag untouched, when none.
    bool FindBag(const char* pszName, CSeqBag** ppBag) const;
    // Inserts the bag at the front. False, nothing kept, when a bag of that name is present.
    bool AddBag(CSeqBag* pBag);
    // Removes the bag named as pBag (which may be another object), deleting it with bDelete.
    // False when no bag has that name.
    bool RemoveBag(const CSeqBag* pBag, BOOL bDelete);
    void RemoveAll(BOOL bDelete);
    // Adds a clone of each of other's bags in its order; false at the first clone that cannot
    // be made or added (that clone is deleted, the ones before stay).
    bool CopyFrom(const CSeqBagArray& other);

private:
    int IndexOf(const char* pszName) const;
};
