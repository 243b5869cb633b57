/*
 * Lets a script call a procedure in a shared library that it names at run time. A single function
 * does the work in a fixed order: evaluate both names, refuse a library name with a folder part,
 * open the library, find the procedure, evaluate the arguments into records that own their text,
 * and let libffi make the call from pointers into those records. A handle object closes the
 * library again on every way out, script errors included, so the function keeps no handle between
 * calls.
 */
#include "script/ZelDll.h"

#include <dlfcn.h>
#include <ffi.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Paths.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelScope.h"

namespace {

constexpr const char* kLibraryFolder = "ZelLibraries";

// Called by unique_ptr only for a non-null handle, so a failed dlopen never reaches dlclose.
struct CLibraryCloser
{
    void operator()(void* pLibrary) const { dlclose(pLibrary); }
};
using LibraryHandle = std::unique_ptr<void, CLibraryCloser>;

// A bare file name only: no folder part, so the name cannot leave the library folder.
bool IsBareFileName(const std::string& strName)
{
    return !strName.empty() && strName != "." && strName != ".." &&
           strName.find_first_of("/\\:") == std::string::npos;
}

std::string StringArgument(const char* pszWord, CZelScope& scope)
{
    // The text is copied out before the value is released, so the result does not depend on the
    // scope's storage.
    CZelValue value = EvalZelTyped(pszWord, kZelString, scope);
    std::string strText = value.pszText ? value.pszText : "";
    scope.Release(value);
    return strText;
}

// One argument as the procedure receives it; strings keep their text alive until the call.
struct CCallArgument
{
    ffi_type* pType = nullptr;
    uint32_t nNumber = 0;
    std::string strText;
    // libffi takes the address of each argument, so a string needs a pointer variable of its own
    // to point at.
    const char* pszText = nullptr;
};

} // namespace

std::string GetZelLibraryFolder()
{
    return GetConfigFolder() + "/" + kLibraryFolder;
}

CZelValue ZelCallLibrary(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords < 3)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    const std::string strLibrary = StringArgument(ppWords[1], scope);
    const std::string strProcedure = StringArgument(ppWords[2], scope);
    if (!IsBareFileName(strLibrary))
        ThrowZelError(kZelErrMiscellaneous, ppWords[1]);
    const std::string strPath = GetZelLibraryFolder() + "/" + strLibrary;
    // RTLD_NOW makes a library with unresolved functions fail here, as a script error, and not in
    // the middle of the call.
    const LibraryHandle library(dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library)
        ThrowZelError(kZelErrMiscellaneous, ppWords[1]);
    void* pProcedure = dlsym(library.get(), strProcedure.c_str());
    if (!pProcedure)
        ThrowZelError(kZelErrMiscellaneous, ppWords[2]);

    const int nArguments = nWords - 3;
    // Sized once and never grown, because the call gets addresses of its elements.
    std::vector<CCallArgument> arguments(static_cast<size_t>(nArguments));
    // Evaluated from the last to the first, as they are pushed.
    for (int i = nArguments - 1; i >= 0; --i) {
        CZelValue value = EvalZelExpression(ppWords[3 + i], scope);
        CCallArgument& argument = arguments[static_cast<size_t>(i)];
        switch (value.nType) {
        case kZelInt:
            argument.pType = &ffi_type_sint32;
            // Sign-extended from 16 bits: an int of 0xFFFF is -1 and is passed as 0xFFFFFFFF,
            // whereas a word of 0xFFFF is passed as 65535.
            argument.nNumber = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value.nNumber)));
            break;
        case kZelWord:
            argument.pType = &ffi_type_uint32;
            argument.nNumber = value.nNumber & 0xFFFF;
            break;
        case kZelLong:
        case kZelDword:
            argument.pType = &ffi_type_uint32;
            argument.nNumber = value.nNumber;
            break;
        case kZelString:
            argument.pType = &ffi_type_pointer;
            argument.strText = value.pszText ? value.pszText : "";
            break;
        default:
            scope.Release(value);
            ThrowZelError(kZelErrTypes, ppWords[0]);
        }
        scope.Release(value);
    }
    std::vector<ffi_type*> types;
    std::vector<void*> values;
    for (CCallArgument& argument : arguments) {
        types.push_back(argument.pType);
        if (argument.pType == &ffi_type_pointer) {
            argument.pszText = argument.strText.c_str();
            values.push_back(&argument.pszText);
        } else {
            values.push_back(&argument.nNumber);
        }
    }
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(nArguments), &ffi_type_uint32, types.data()) !=
        FFI_OK)
        ThrowZelError(kZelErrMiscellaneous, ppWords[2]);
    // Wide enough for libffi's widened integer result.
    ffi_arg result = 0;
    ffi_call(&cif, FFI_FN(pProcedure), &result, values.data());
    return CZelValue{kZelDword, static_cast<uint32_t>(result), nullptr};
}
