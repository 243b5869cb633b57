/*
 * Opens a module on the first GetEntry, asks it for its entry object and remembers the outcome,
 * success or failure, until Forget. Load does the work under the library's own mutex and prepares
 * the error text; GetEntry logs and shows that text after letting the mutex go. Each library also
 * enters itself in a process-wide list under a second mutex, through which the per-test reset
 * reaches them all.
 */
#include "platform/base/LateLibrary.h"

#include <dlfcn.h>

#include <vector>

#include "platform/base/InterfaceLanguage.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/PerTestReset.h"
#include "platform/base/ProgramLog.h"

namespace {

// Every late library of the process, so that a test's reset makes each look again (a module
// once loaded stays mapped; only the answer is forgotten).
std::mutex g_allMutex;
// A function's static, so it exists as soon as the first library registers, even during static
// initialisation. It is complete before that library's constructor ends, hence destroyed after a
// static library has erased itself.
std::vector<CLateLibrary*>& AllLateLibraries()
{
    static std::vector<CLateLibrary*> s_all;
    return s_all;
}

} // namespace

struct CLateLibraryReset
{
    // Takes g_allMutex and then each library's m_mutex, so it waits for a load in progress. Code
    // that runs under m_mutex must not ask for g_allMutex, or the two orders could deadlock.
    static void ForgetAll()
    {
        const std::lock_guard<std::mutex> lock(g_allMutex);
        for (CLateLibrary* pLibrary : AllLateLibraries())
            pLibrary->Forget();
    }
};

CLateLibrary::CLateLibrary(const char* pszModule, const char* pszLibrary, const char* pszNeededForRussian,
                           const char* pszNeededForEnglish)
    : m_pszModule(pszModule), m_pszLibrary(pszLibrary), m_pszNeededForRussian(pszNeededForRussian),
      m_pszNeededForEnglish(pszNeededForEnglish)
{
    static const bool bResetAdded = [] {
        AddPerTestReset(&CLateLibraryReset::ForgetAll);
        return true;
    }();
    (void)bResetAdded;
    const std::lock_guard<std::mutex> lock(g_allMutex);
    AllLateLibraries().push_back(this);
}

CLateLibrary::~CLateLibrary()
{
    const std::lock_guard<std::mutex> lock(g_allMutex);
    std::erase(AllLateLibraries(), this);
}

void* CLateLibrary::GetEntry()
{
    std::string strMessage;
    void* pEntry = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A remembered failure returns null here without a second message box.
        if (m_bTried)
            return m_pEntry;
        Load();
        pEntry = m_pEntry;
        // Copied under the lock, since Forget may clear the member once the lock is gone.
        strMessage = m_strMessage;
    }
    // Outside the lock: the box runs a nested loop, in which another command may ask again.
    if (!pEntry) {
        ProgramLog("%s", strMessage.c_str());
        CMessageBoxCall call;
        call.strText = strMessage;
        call.nType = MB_OK | MB_ICONERROR;
        ShowMessageBox(call);
    }
    return pEntry;
}

std::string CLateLibrary::GetMessage() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_strMessage;
}

void CLateLibrary::Forget()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bTried = false;
    m_pEntry = nullptr;
    m_strMessage.clear();
}

void CLateLibrary::Load()
{
    m_bTried = true;
    const std::string strPath = GetModuleFolder() + "/" + m_pszModule;
    // RTLD_LOCAL: the module's libraries stay out of the program's own symbol lookups.
    void* pHandle = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string strWhy;
    if (pHandle) {
        using EntryProc = void* (*)();
        const auto pfnEntry = reinterpret_cast<EntryProc>(dlsym(pHandle, "ZkLateLibraryEntry"));
        // The module's function runs with m_mutex held, so it must not call back into this
        // library's GetEntry. The handle is never closed, which keeps the returned object's code
        // mapped.
        m_pEntry = pfnEntry ? pfnEntry() : nullptr;
        if (!m_pEntry)
            strWhy = InterfaceText("модуль не отвечает", "the module does not answer");
    } else {
        // dlerror must be read before another dl call replaces its text; it may be null, and the
        // path then serves as the reason.
        const char* pszError = dlerror();
        strWhy = pszError ? pszError : strPath;
    }
    if (m_pEntry)
        return;
    m_strMessage = std::string(InterfaceText("Не удаётся загрузить библиотеку ", "Cannot load the ")) + m_pszLibrary +
                   InterfaceText(", нужную для: ", " library, needed for ") +
                   InterfaceText(m_pszNeededForRussian, m_pszNeededForEnglish) + ".\n" + strWhy;
}
