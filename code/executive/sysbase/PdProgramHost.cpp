// PdProgramHost: finding the project host of a code-model object and the unit addresses.
#include "Sysbase/PdProgramHost.h"

CComPtr<ISigZelServer> g_pISigServer;

// {6C1D4E2A-5B7F-4C3D-9E8A-2F4B6D8C0A13}
const GUID g_pdProgramHostID = {
    0x6C1D4E2A, 0x5B7F, 0x4C3D, {0x9E, 0x8A, 0x2F, 0x4B, 0x6D, 0x8C, 0x0A, 0x13}};

IPdProgramHost* PdFindProgramHost(const PdObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    return static_cast<IPdProgramHost*>(pObject->QueryContainer(g_pdProgramHostID));
}

CComPtr<ISigZelServer>& PdSigServerOf(const PdObject* pObject)
{
    if (IPdProgramHost* pHost = PdFindProgramHost(pObject))
        return pHost->GetSigServer();
    return g_pISigServer;
}

ADDRESS_STRUCT PdUnitAddress(const Pd_ID& id)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_ulOffset = id.offset;
    switch (id.type)
    {
    case PD_IDTYPE_OB:
        address.m_eSize = OPSIZE_DWORD;
        address.m_eArea = AREA_OB;
        break;
    case PD_IDTYPE_SBR:
        address.m_eSize = OPSIZE_WORD;
        address.m_eArea = AREA_SBR;
        break;
    case PD_IDTYPE_INT:
        address.m_eSize = OPSIZE_BYTE;
        address.m_eArea = AREA_INT;
        break;
    default:
        address.m_eSize = OPSIZE_UNDEFINED;
        address.m_eArea = AREA_NONE;
        break;
    }
    return address;
}

Pd_ID PdUnitIdFromAddress(const ADDRESS_STRUCT& address)
{
    Pd_ID id;
    id.offset = static_cast<WORD>(address.m_ulOffset);
    if (address.m_eMode == ADDR_DIRECT && address.m_eArea == AREA_SBR &&
        address.m_eSize == OPSIZE_WORD)
        id.type = PD_IDTYPE_SBR;
    else if (address.m_eMode == ADDR_DIRECT && address.m_eArea == AREA_OB &&
             address.m_eSize == OPSIZE_DWORD)
        id.type = PD_IDTYPE_OB;
    else if (address.m_eMode == ADDR_DIRECT && address.m_eArea == AREA_INT &&
             address.m_eSize == OPSIZE_BYTE)
        id.type = PD_IDTYPE_INT;
    else
        id.offset = 0xFFFF;
    return id;
}
