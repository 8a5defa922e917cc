// The base of the declared registry values (string, integer, binary): the changed mark.
#pragma once

#include <Regcommon/CRegDeclObject.h>

class CRegDeclValue : public CRegDeclObject
{
public:
    CRegDeclValue() = default;
    CRegDeclValue(const CRegDeclValue& other) = default;
    CRegDeclValue& operator=(const CRegDeclValue& other) = default;
    ~CRegDeclValue() override;

    // Deletes the registry value through the parent key; 0 without a parent.
    BOOL Delete() override;

    // The declaration step of the value constructors: takes the current hive and joins
    // the list of declared objects.
    void Initialize(LPCSTR name);

    int IsChanged() const { return m_bChanged; }

    // 1 while the cache holds a change that the registry does not have yet.
    int m_bChanged = 0;

protected:
    // Whether the destructor should write the value: it holds a change and its hive
    // writes changes when values are destroyed.
    bool WantsWriteOnDestroy() const;
    // After a change through SetValue: marks it and writes it at once when the hive
    // does not wait for destruction.
    void AfterChange();
    // Registry results that mean "the value (or its key) is not there", as opposed to a
    // value that exists but could not be read.
    static bool IsAbsent(LONG result);
};
