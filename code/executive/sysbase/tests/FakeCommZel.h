// FakeCommZel: a connection server stand-in that answers the controller queries of the
// project model from settable values and counts the calls.
#pragma once

#include <Sysbase/ICommZel.h>

#include <com/ZelComObject.h>
#include <win/TaskMem.h>

#include <cstring>
#include <string>

class FakeCommZel final : public ZelComObject<FakeCommZel, ICommZel>
{
public:
    HRESULT m_hrPoll = S_OK;
    HRESULT m_hrRead = S_OK;
    HRESULT m_hrAccessPoint = S_OK;
    LONG m_nProtocol = 0;
    std::u16string m_Type = u"CPU M3P";
    std::u16string m_Version = u"0201";
    // The reply of DataRead, big-endian as the controller sends it.
    std::string m_ReadBytes = std::string("\x00\x01", 2);
    int m_nPolls = 0;
    int m_nDeviceQueries = 0;
    sCOMMZel_NETWORK_INFO m_LastDestination;
    sCOMMZel_MEM_STRUCT m_LastRead;
    DWORD m_dwLockedBy = 0;

    HRESULT BuildAnyPointerFromAddrStruct(ADDRESS_STRUCT, int, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT DecodeAnyPointerFromAddrStruct(const BYTE*, int, ADDRESS_STRUCT*) override { return E_NOTIMPL; }
    HRESULT UploadBlock(const sCOMMZel_NETWORK_INFO&, LONG, LONG, LONG, BYTE**, LONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetEdgeTable(const sCOMMZel_NETWORK_INFO&, LONG, BYTE**, LONG*) override { return E_NOTIMPL; }
    HRESULT ReadOutputTable(const sCOMMZel_NETWORK_INFO&, BYTE**, LONG*, BOOL*, LONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT DataRead(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* pItems, LONG nCount) override
    {
        m_LastDestination = destination;
        if (FAILED(m_hrRead) || nCount != 1)
            return FAILED(m_hrRead) ? m_hrRead : E_INVALIDARG;
        m_LastRead = pItems[0];
        pItems[0].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(m_ReadBytes.size() + 1));
        std::memcpy(pItems[0].m_pData, m_ReadBytes.data(), m_ReadBytes.size());
        pItems[0].m_nDataLength = static_cast<LONG>(m_ReadBytes.size());
        return S_OK;
    }
    HRESULT GetActualDevice(const sCOMMZel_NETWORK_INFO& destination, LPOLESTR* pType, LPOLESTR* pVersion) override
    {
        m_LastDestination = destination;
        ++m_nDeviceQueries;
        *pType = Copy(m_Type);
        *pVersion = Copy(m_Version);
        return S_OK;
    }
    HRESULT SendPoll(const sCOMMZel_NETWORK_INFO&) override
    {
        ++m_nPolls;
        return m_hrPoll;
    }
    HRESULT GetMCSize(const sCOMMZel_NETWORK_INFO&, sCOMMZel_MC_DATA*) override { return E_NOTIMPL; }
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA* pData) override
    {
        pData->m_eProtocol = m_nProtocol;
        return m_hrAccessPoint;
    }
    HRESULT LockSemaphore(DWORD processId) override
    {
        m_dwLockedBy = processId;
        return S_OK;
    }
    HRESULT UnlockSemaphore(DWORD) override
    {
        m_dwLockedBy = 0;
        return S_OK;
    }
    HRESULT GetServerObject(REFIID, void**) override { return E_NOINTERFACE; }

private:
    static LPOLESTR Copy(const std::u16string& text)
    {
        auto* p = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
        std::memcpy(p, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return p;
    }
};
