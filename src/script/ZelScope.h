#pragma once
// The variable table of one script run, and the run's storage. Everything a run allocates for
// itself (expression copies, string values, variables) comes from the table's arena, which is
// created with the run and released with it, so nothing of a run survives it whatever error
// ends it. Variables sit in 64 buckets of singly linked lists, new ones at the head.
// Names are compared case-sensitively and may hold any character.
// Thread: user-interface thread.
// Ownership: the table owns its variables and their texts; the document is borrowed.
#include <cstddef>
#include <cstdint>
#include <memory_resource>

#include "editing/ScriptLink.h"
#include "platform/base/Types.h"

class CBaseDocument;

struct CZelVariable
{
    int32_t nType;
    uint32_t nNumber;
    char* pszText;           // a string variable's own text
    CZelVariable* pNext;     // next in the bucket
    BOOL bConstant;
    char* pszName;           // stored right after the record
};

class CZelScope
{
public:
    static constexpr int kBuckets = 64;

    // Records the selection's From and Thru (ticks, rounded half up) and the current track.
    CZelScope(CBaseDocument* pDocument, size_t nInitialArenaBytes);
    ~CZelScope();
    CZelScope(const CZelScope&) = delete;
    CZelScope& operator=(const CZelScope&) = delete;

    CBaseDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CBaseDocument* pDocument) { m_pDocument = pDocument; }
    int GetFromAtStart() const { return m_nFromAtStart; }
    int GetThruAtStart() const { return m_nThruAtStart; }
    int GetTrackAtStart() const { return m_nTrackAtStart; }

    // Arena memory; std::bad_alloc when it cannot be had.
    void* Allocate(size_t nBytes);
    void Free(void* p, size_t nBytes);
    // A new NUL-terminated copy of nLength bytes; FreeText takes it back (null is ignored).
    char* NewText(const char* psz, size_t nLength);
    char* NewText(const char* psz);
    void FreeText(char* psz);
    // Releases what a value owns (a string's text) and leaves it NIL.
    void Release(CZelValue& value);

    CZelVariable* Find(const char* pszName) const;
    // Puts a new variable at the head of its bucket; the value's text is taken over.
    CZelVariable* Add(const char* pszName, const CZelValue& value, BOOL bConstant);
    // Unlinks and frees the variable; FALSE when there is none of that name.
    BOOL Remove(const char* pszName);

    // The bucket of a name: (length + first byte + second byte) modulo 64, bytes unsigned.
    static int BucketOf(const char* pszName);

private:
    void FreeVariable(CZelVariable* pVariable);

    std::pmr::monotonic_buffer_resource m_initial;
    std::pmr::unsynchronized_pool_resource m_arena;
    CBaseDocument* m_pDocument;
    int m_nFromAtStart = 0;
    int m_nThruAtStart = 0;
    int m_nTrackAtStart = 0;
    CZelVariable* m_buckets[kBuckets] = {};
};

// Reads a variable; a string comes back as a new copy the caller owns. Without a variable of
// the name, Now, From, Thru and End read the document (dwords); any other name raises script
// error 5 when bRaise is set, else returns FALSE ("not found").
BOOL GetZelVariable(CZelScope& scope, const char* pszName, BOOL bRaise, CZelValue& value);
// Assigns value (its text is taken over) converted to the variable's type; Now, From and Thru
// reach the document. Script errors 5, 6 and 10.
void SetZelVariable(CZelScope& scope, const char* pszName, CZelValue value);
// Script error 11 when the name exists; the value's text is taken over.
void DefineZelVariable(CZelScope& scope, const char* pszName, const CZelValue& value,
                       BOOL bConstant);
BOOL UndefZelVariable(CZelScope& scope, const char* pszName);
