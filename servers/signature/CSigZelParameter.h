// One formal parameter of a signature, as a COM object (class SigZelParameter).
#pragma once

#include "SigRecord.h"
#include "SigZelInternal.h"

#include "com/ComPtr.h"
#include "com/ZelComObject.h"

#include <string>

// Holds one formal parameter as a record plus a wide-text name, and answers the COM getters and
// setters from the two. A change of direction or data types recomputes the size and the address
// qualifier, while the other setters only store their value. Create takes the record over as
// given, so its size stands until such a change.
class CSigZelParameter final : public ZelComObject<CSigZelParameter, ISigZelParameter, ISigZelParameterAccess>
{
public:
    static constexpr CLSID clsid = CLSID_SigZelParameter;

    CSigZelParameter();

    // A new parameter object holding `record`, whose name is given as wide text.
    static HRESULT Create(const sigzel::SigParameter& record, std::u16string name, CComPtr<ISigZelParameter>& out);

    HRESULT GetName(BSTR* pName) override;
    HRESULT SetName(LPCOLESTR name) override;
    HRESULT GetVarType(eSIGZel_VAR_TYPE* pVarType) override;
    HRESULT SetVarType(eSIGZel_VAR_TYPE varType) override;
    HRESULT GetDataTypes(DWORD* pDataTypes) override;
    HRESULT SetDataTypes(DWORD dataTypes) override;
    HRESULT SetMemoryAreas(DWORD memoryAreas) override;
    HRESULT GetDefStatusFormat(eSIGZel_LITERAL_TYPE* pFormat) override;
    HRESULT SetDefStatusFormat(eSIGZel_LITERAL_TYPE format) override;
    HRESULT GetSize(int* pSize) override;
    HRESULT GetAddrRangeQual(int* pQual) override;

    CSigZelParameter* Self() override { return this; }

    const sigzel::SigParameter& Record() const { return m_record; }
    const std::u16string& Name() const { return m_name; }

private:
    // The qualifier goes back to 0 first, so a parameter that stops being a string loses its -8 or
    // -9.
    void UpdateDerived();

    sigzel::SigParameter m_record;
    std::u16string m_name;
};
