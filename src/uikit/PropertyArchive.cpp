/*
 * Stores the properties' values through a buffered archive with neither a count nor names, so a
 * reader must go through the same kinds of property in the same order.
 */
#include "uikit/PropertyArchive.h"

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantArchive.h"
#include "uikit/Property.h"

namespace {

constexpr int kArchiveBufferBytes = 4096;

}  // namespace

HRESULT WritePropertyValues(CFile& file, const std::vector<CProperty*>& props)
{
    try {
        CArchive ar(&file, CArchive::store, kArchiveBufferBytes);
        for (const CProperty* pProp : props) {
            VARIANT var;
            VariantInit(&var);
            pProp->GetValue(var);
            try {
                ar << var;
            } catch (...) {
                VariantClear(&var);
                throw;
            }
            VariantClear(&var);
        }
        // Closed inside the try, so that an exception from the last flush also becomes E_FAIL.
        ar.Close();
    } catch (CException* pException) {
        pException->Delete();
        return E_FAIL;
    }
    return S_OK;
}
