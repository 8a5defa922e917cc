// Loading of the instruction signatures into signature objects, and look-ups over them.
#include "CSigZelInstructionList.h"

#include "CSigZelSignature.h"
#include "SigFileReader.h"

HRESULT CSigZelInstructionList::Load(const std::string& path, CComPtr<ISigZelSignatureList>& out,
                                     std::string* error)
{
    sigzel::SigTable table;
    try
    {
        table = sigzel::SigTable::Load(path);
    }
    catch (const sigzel::SigFileError& e)
    {
        *error = e.what();
        return E_FAIL;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }

    CComPtr<ISigZelSignatureList> created;
    HRESULT hr = ZelCreateInstance<CSigZelInstructionList>(ISigZelSignatureList::iid,
                                                           reinterpret_cast<void**>(&created));
    if (FAILED(hr))
        return hr;
    auto* self = static_cast<CSigZelInstructionList*>(created.p);
    self->m_path = path;
    self->m_signatures.reserve(table.All().size());
    for (const sigzel::SigInstruction& record : table.All())
    {
        CComPtr<ISigZelSignature> signature;
        hr = CSigZelSignature::Create(record, signature);
        if (FAILED(hr))
            return hr;
        self->m_impls.push_back(static_cast<CSigZelSignature*>(signature.p));
        self->m_signatures.push_back(std::move(signature));
    }
    self->m_table = std::move(table);
    out = std::move(created);
    return S_OK;
}

CSigZelSignature* CSigZelInstructionList::ByIndex(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_impls[static_cast<std::size_t>(index)];
}

CSigZelSignature* CSigZelInstructionList::Of(const sigzel::SigInstruction* record) const
{
    if (record == nullptr)
        return nullptr;
    return ByIndex(static_cast<int>(record - m_table.All().data()));
}
