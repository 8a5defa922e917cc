// A declared registry binary value: a byte buffer of a fixed size that the value owns.
#pragma once

#include <memory>

#include <Regcommon/CRegDeclValue.h>

class CRegDeclBinary : public CRegDeclValue
{
public:
    // A zero-filled buffer of `size` bytes (no buffer for 0).
    CRegDeclBinary(LPCSTR name, int size);
    // The copy gets its own buffer with the same bytes.
    CRegDeclBinary(const CRegDeclBinary& other);
    CRegDeclBinary& operator=(const CRegDeclBinary& other);
    ~CRegDeclBinary() override;

    void ReadCache() override;
    void WriteCache(int force) override;
    BOOL IsValue() const override { return TRUE; }
    BOOL IsBinary() const override { return TRUE; }

    // Copies `size` bytes in, unless null, empty or equal to the buffer.
    void SetValue(const BYTE* bytes);
    CRegDeclBinary& operator=(const BYTE* bytes)
    {
        SetValue(bytes);
        return *this;
    }
    operator const BYTE*() const { return m_pData.get(); }
    // Copies the buffer into `buffer` (size bytes) when both are there.
    void GetValue(BYTE* buffer) const;
    // Replaces the buffer by one of the new size, filled from the registry.
    void SetSize(int size);
    int GetSize() const { return m_nSize; }
    const BYTE* GetData() const { return m_pData.get(); }

    std::unique_ptr<BYTE[]> m_pData;
    int m_nSize = 0;
};
