/*
 * Fills a caller's list of properties from the words of one script call, pairing word 1 with the
 * first property, word 2 with the second and so on. Each word is evaluated, turned into a variant
 * and offered to its property before the next word is touched, so an error part way leaves the
 * earlier properties already set.
 */
#include "script/ZelArguments.h"

#include "platform/base/Variant.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelScope.h"
#include "uikit/Property.h"

namespace {

// Frees the variant's text, also when a script error leaves the loop.
class CVariantHolder
{
public:
    CVariantHolder() { VariantInit(&m_var); }
    ~CVariantHolder() { VariantClear(&m_var); }
    CVariantHolder(const CVariantHolder&) = delete;
    CVariantHolder& operator=(const CVariantHolder&) = delete;
    VARIANT& Get() { return m_var; }

private:
    VARIANT m_var;
};

} // namespace

void ReadZelArgumentList(int nWords, char** ppWords, CZelScope& scope,
                         std::span<CProperty* const> properties)
{
    if (properties.size() > static_cast<size_t>(kMaxZelArgumentProperties))
        return;
    if (nWords - 1 != static_cast<int>(properties.size()))
        ThrowZelError(kZelErrArgCount, nWords > 0 ? ppWords[0] : nullptr);
    int nWord = 1;
    for (CProperty* pProperty : properties) {
        const char* pszWord = ppWords[nWord++];
        CZelValue value = EvalZelExpression(pszWord, scope);
        CVariantHolder holder;
        VARIANT& var = holder.Get();
        if (value.nType <= kZelDword) {
            var.vt = VT_I4;
            var.lVal = static_cast<LONG>(ZelNumber(value));
        } else if (value.nType == kZelString) {
            const HRESULT hr = InitVariantFromUtf8(&var, value.pszText ? value.pszText : "");
            // The text goes into the variant first and the script's value is released next, ahead
            // of the failure check, so it is given back on both paths.
            scope.Release(value);
            if (FAILED(hr))
                ThrowZelError(kZelErrOutOfMemory, nullptr);
        }
        if (!pProperty || !pProperty->SetValue(var))
            ThrowZelError(kZelErrOutOfRange, pszWord);
    }
}
