/*
 * Keeps one table of window classes for the whole program, keyed by case-folded name, which
 * registration, lookup and removal all go through. Each entry holds its own copy of the class and
 * of the name's text.
 */
#include "platform/ui/WndClass.h"

#include <map>
#include <string>

#include <QString>

namespace {

struct CRegisteredClass
{
    WNDCLASS wc;
    std::string strName;
    WORD nAtom = 0;
};

// By name folded to lower case; the pointer of lpszClassName in each copy points at strName.
std::map<QString, CRegisteredClass>& Classes()
{
    static std::map<QString, CRegisteredClass> s_classes;
    return s_classes;
}

QString Key(LPCTSTR lpszName)
{
    return QString::fromUtf8(lpszName).toCaseFolded();
}

} // namespace

WORD RegisterClass(const WNDCLASS* lpWndClass)
{
    static WORD s_nNextAtom = 0xC000;
    if (!lpWndClass || !lpWndClass->lpszClassName || !*lpWndClass->lpszClassName)
        return 0;
    auto [it, bNew] = Classes().try_emplace(Key(lpWndClass->lpszClassName));
    // A name already present keeps its first registration, and no atom is used up.
    if (!bNew)
        return 0;
    it->second.wc = *lpWndClass;
    it->second.strName = lpWndClass->lpszClassName;
    // The caller's buffer may go away after the call; std::map nodes do not move, so this pointer
    // holds until the entry is erased.
    it->second.wc.lpszClassName = it->second.strName.c_str();
    it->second.wc.lpszMenuName = nullptr;
    it->second.nAtom = s_nNextAtom++;
    return it->second.nAtom;
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR lpszClassName, WNDCLASS* lpWndClass)
{
    if (!lpszClassName || !*lpszClassName)
        return FALSE;
    const auto it = Classes().find(Key(lpszClassName));
    if (it == Classes().end())
        return FALSE;
    // A null output merely asks whether the class exists.
    if (lpWndClass)
        *lpWndClass = it->second.wc;
    return TRUE;
}

BOOL UnregisterClass(LPCTSTR lpszClassName, HINSTANCE)
{
    return lpszClassName && Classes().erase(Key(lpszClassName)) != 0 ? TRUE : FALSE;
}
