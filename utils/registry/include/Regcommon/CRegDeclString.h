// A declared registry string value with its cached text and default.
#pragma once

#include <Regcommon/CRegDeclValue.h>

class CRegDeclString : public CRegDeclValue
{
public:
    // A value of that name whose cache starts as the default (empty for null).
    CRegDeclString(LPCSTR name, LPCSTR defaultText);
    CRegDeclString(const CRegDeclString& other) = default;
    CRegDeclString& operator=(const CRegDeclString& other) = default;
    // Writes a pending change when the hive writes on destruction.
    ~CRegDeclString() override;

    void ReadCache() override;
    void WriteCache(int force) override;
    BOOL IsValue() const override { return TRUE; }
    BOOL IsString() const override { return TRUE; }

    // Takes the text unless it is null or equals the cache ignoring case.
    void SetValue(LPCSTR text);
    CRegDeclString& operator=(LPCSTR text)
    {
        SetValue(text);
        return *this;
    }
    operator LPCSTR() const { return m_strValue; }
    const CString& GetValue() const { return m_strValue; }
    // Declared strings have nothing below them to mirror.
    void MirrorRegistry() {}

    CString m_strValue;
    CString m_strDefault;
};
