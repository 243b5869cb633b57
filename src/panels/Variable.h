#pragma once
// A named value of a panel. Variables are not stored: one exists because an expression, a
// formula or a widget names it, and lives exactly as long as something links to it. Each link
// entry pointing at a variable holds one reference; when the last is returned the variable
// deletes itself and leaves its panel's variable list. Names compare without regard to case,
// for Cyrillic as for Latin letters.
// Thread: user-interface thread only.
#include <string>
#include <string_view>

#include "panels/Dependent.h"

class CVariable : public CDependent
{
public:
    // Copies strName and, when that succeeded and pPanel is not null, enters the panel's
    // variable list. A variable whose name could not be copied stays unnamed and unlisted.
    CVariable(CPanel* pPanel, std::string_view strName);
    ~CVariable() override;

    ULONG AddRef() override { return ++m_nRefs; }
    // At 0 the variable deletes itself and 0 is returned. Releases that reach a variable while
    // its destructor unlinks it go to the base and change nothing.
    ULONG Release() override;
    // Unlike other nodes, a variable pushes a new value at once into the variables and widgets
    // that read it, and queues the rest.
    int SetValue(int nValue, BOOL bNotify, CDependent* pSource, BOOL bForce) override;
    CVariable* GetTargetVariable() override { return this; }
    CVariable* GetVariable() override { return this; }
    int IsVariable() override { return 1; }
    int GetKind() override { return kVariable; }
    std::string_view GetName() const override { return m_strName; }
    ULONG GetRefCount() const { return m_nRefs; }
    // The name in the case form that names are compared by.
    const std::string& GetFoldedName() const { return m_strFolded; }

    void PushToOutputs(BOOL bForce);

private:
    std::string m_strName;
    std::string m_strFolded;
    ULONG m_nRefs = 0;
};
