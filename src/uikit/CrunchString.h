#pragma once
// A name shortened to fit a narrow field: blanks between words are dropped and each word
// starts with a capital ("MIDI port" becomes "MIDIPort"). Only the second and further blanks
// of a run stay, so a deliberate gap still shows. Characters are compared as single bytes.
// Thread: any.
#include "platform/base/CString.h"

class CCrunchString
{
public:
    explicit CCrunchString(const CString& strSource);

    const CString& GetSource() const { return m_strSource; }
    const CString& GetCrunched() const { return m_strCrunched; }

private:
    CString m_strSource;
    CString m_strCrunched;
};
