/*
 * The constructor saves the previous state and the destructor puts it back, so overrides of the
 * same variable must end in reverse order, as nested scopes do.
 */
#pragma once
// Test support: sets or clears an environment variable for the life of the object.
#include <cstdlib>
#include <optional>
#include <string>

class CEnvOverride
{
public:
    CEnvOverride(const char* pszName, const char* pszValue) : m_name(pszName)
    {
        // m_old stays empty only if the variable was unset; an empty value is saved and restored
        // as such.
        if (const char* pszOld = std::getenv(pszName))
            m_old = pszOld;
        if (pszValue)
            setenv(pszName, pszValue, 1);
        else
            unsetenv(pszName);
    }
    ~CEnvOverride()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    CEnvOverride(const CEnvOverride&) = delete;
    CEnvOverride& operator=(const CEnvOverride&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
