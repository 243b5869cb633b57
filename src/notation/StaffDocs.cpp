/*
 * Keeps one staff document for each project and hands it to all the project's registered views.
 * Registration fills the project dictionary first and the view dictionary second, and undoes the
 * first step if the second fails. The view dictionary also serves as the reference count.
 */
#include "notation/StaffDocs.h"

#include <new>

#include "foundation/Dict.h"
#include "notation/StaffDoc.h"

namespace {

constexpr int kGrowStep = 16;

CDict<CZentrickDoc*, CStaffDoc*>& DocDict()
{
    static CDict<CZentrickDoc*, CStaffDoc*> dict(kGrowStep);
    return dict;
}

CDict<CStaffView*, CStaffDoc*>& ViewDict()
{
    static CDict<CStaffView*, CStaffDoc*> dict(kGrowStep);
    return dict;
}

}   // namespace

CStaffDoc* RegisterStaffView(CZentrickDoc* pDoc, CStaffView* pView)
{
    CStaffDoc* pStaffDoc = nullptr;
    bool bCreated = false;
    if (!DocDict().Lookup(pDoc, &pStaffDoc)) {
        pStaffDoc = new (std::nothrow) CStaffDoc(pDoc);
        if (!pStaffDoc || !DocDict().Insert(pDoc, pStaffDoc)) {
            delete pStaffDoc;
            return nullptr;
        }
        bCreated = true;
    }
    if (!ViewDict().SetAt(pView, pStaffDoc)) {
        // Only a document created by this call is taken back; an existing one is still used by
        // other views.
        if (bCreated) {
            DocDict().RemoveKey(pDoc);
            delete pStaffDoc;
        }
        return nullptr;
    }
    return pStaffDoc;
}

void UnregisterStaffView(CStaffView* pView)
{
    CStaffDoc* pStaffDoc = nullptr;
    if (!ViewDict().Lookup(pView, &pStaffDoc))
        return;
    ViewDict().RemoveKey(pView);
    // The view's own entry is already gone, so a match here means another view still needs the
    // document.
    for (int i = 0; i < ViewDict().GetCount(); ++i) {
        if (ViewDict().GetAt(i) == pStaffDoc)
            return;
    }
    // The key is read from the staff document, so this must come before the delete.
    DocDict().RemoveKey(pStaffDoc->GetDocument());
    delete pStaffDoc;
}

CStaffDoc* LookupStaffDoc(CStaffView* pView)
{
    CStaffDoc* pStaffDoc = nullptr;
    ViewDict().Lookup(pView, &pStaffDoc);
    return pStaffDoc;
}
