// A declared registry 32-bit integer value with its cached number, default and range.
#pragma once

#include <Regcommon/CRegDeclValue.h>

class CRegDeclInt : public CRegDeclValue
{
public:
    // A value of that name whose cache starts as the default. When minimum and maximum
    // differ, SetValue clamps to them comparing as unsigned 32-bit numbers (so 0 and -1
    // accept every number).
    CRegDeclInt(LPCSTR name, int defaultValue, int minimum, int maximum);
    CRegDeclInt(const CRegDeclInt& other) = default;
    CRegDeclInt& operator=(const CRegDeclInt& other) = default;
    ~CRegDeclInt() override;

    void ReadCache() override;
    void WriteCache(int force) override;
    BOOL IsValue() const override { return TRUE; }
    BOOL IsInt() const override { return TRUE; }

    void SetValue(int value);
    CRegDeclInt& operator=(int value)
    {
        SetValue(value);
        return *this;
    }
    operator int() const { return m_nValue; }
    int GetValue() const { return m_nValue; }

    int m_nValue;
    int m_nDefault;
    int m_nMin;
    int m_nMax;
};
