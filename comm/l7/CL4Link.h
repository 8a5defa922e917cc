// CL4Link: the protocol server's link to its one transport module: transport choice and
// creation by device type, open and close, PDU-size negotiation per destination, and
// the sending and receiving of PDUs with their trace.
#pragma once

#include "CDeviceConfig.h"
#include "CPDUTrace.h"

#include <LinksevenInterfaces/ICommZelL4.h>

#include <com/ComPtr.h>

#include <functional>
#include <string>

// Creates the transport object of a class (the default asks the class registry, and
// registers the transport's library itself when the first creation fails).
using TransportCreator = std::function<HRESULT(REFCLSID clsid, ICommZelL4** ppTransport)>;

class CL4Link
{
public:
    CL4Link();
    ~CL4Link();
    CL4Link(const CL4Link&) = delete;
    CL4Link& operator=(const CL4Link&) = delete;

    void SetTransportCreator(TransportCreator creator) { m_creator = std::move(creator); }

    HRESULT Open();
    HRESULT Close();
    bool HasTransport() const { return m_transport != nullptr; }
    ICommZelL4* Transport() const { return m_transport; }

    HRESULT Send(const sCOMMZel_NETWORK_INFO& destination, int length, const BYTE* buffer);
    // Receives into `buffer` (kPduBufferSize bytes); *pLength the bytes received.
    HRESULT Receive(int* pLength, BYTE* buffer);
    // The PDU size of the destination minus 4 (what services may fill).
    HRESULT GetPDUSize(const sCOMMZel_NETWORK_INFO& destination, int* pSize);
    void ForgetDestination();
    // The smaller of n and the "MaxPDUSize" setting (n when the setting is missing).
    static int ReadMaxPDUSize(int n);
    WORD PDUSize() const { return m_pduSize; }

    HRESULT SetAccessPoint(sCOMMZel_AP_DATA* record, bool force);
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA* record);
    bool IsModemAccessPoint() { return m_config.IsModemAccessPoint(m_overrideType != 0); }
    CDeviceConfig& Config() { return m_config; }
    // The connection of a connected modem, put into the record of every open; null clears it.
    void SetModemConnection(const sCOMMZel_MODEM_CONNECTION* connection);

    // The device type and class chosen for a record (for tests); false for an unknown type.
    static bool ClassForDeviceType(LONG deviceType, CLSID* clsid, const char** name, LONG* effectiveType);

private:
    bool SameDestination(const sCOMMZel_NETWORK_INFO& destination) const;
    HRESULT CreateTransport(REFCLSID clsid, const char* name);
    bool AccessPointChanged(const sCOMMZel_AP_DATA& record);

    CComPtr<ICommZelL4> m_transport;
    TransportCreator m_creator;
    std::string m_apName = "<None>";
    LONG m_overrideType = 0;
    std::string m_overrideName;
    LONG m_overrideComPort = 1;
    sCOMMZel_NETWORK_INFO m_cached{};
    bool m_cacheValid = false;
    WORD m_pduSize = 0;
    CDeviceConfig m_config;
    CPDUTrace m_sendTrace;
    // The switch is read once with the link, not for every PDU received.
    CPDUTrace m_receiveTrace;
    int m_openRetries = 0;
    bool m_apUnset = true;
    LONG m_msgWnd = 0;
    sCOMMZel_MODEM_CONNECTION m_modemConnection{};
    bool m_bModemConnection = false;
};

// Whether a baud rate is allowed for a device type, protocol and bus profile.
HRESULT ValidateBaud(LONG deviceType, LONG protocol, LONG busProfile, LONG baud);

// Self-registration of the system's server libraries by class-id name ("CLSID_TCPIP"):
// loads the library beside this one and calls its DllRegisterServer. 1 on success.
extern "C" int AutoRegister(const char* classIdName);
extern "C" int AutoRegisterAll();
