// The intelligent cable on USB.
#include "CBrightUSB.h"

#include <registry/Registry.h>

#include <cstdio>

CBrightUSB::~CBrightUSB()
{
    if (m_hPort != nullptr)
        SCP_Close();
}

WORD CBrightUSB::VendorId()
{
    DWORD value = 0x1A1A;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\Brunnel\\Common\\Communications", 0, KEY_READ, &key) ==
        ERROR_SUCCESS)
    {
        DWORD type = 0, data = 0, size = sizeof(data);
        if (RegQueryValueExA(key, "USBVendorID", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && data <= 0xFFFF)
            value = data;
        RegCloseKey(key);
    }
    return static_cast<WORD>(value);
}

LONG CBrightUSB::DataReceiveTimeout(const BYTE* pdu, int length)
{
    char line[96];
    if (length > 10 && IsProgramInvocation(pdu[10]))
    {
        const LONG timeout = ReceiveTimeout();
        std::snprintf(line, sizeof(line), "################## Insert/Delete type request, dwTimeout = %d",
                      static_cast<int>(timeout));
        TraceString(line);
        return timeout;
    }
    DWORD value = 13000;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\Brunnel\\Common\\Communications\\Timeouts", 0, KEY_READ,
                      &key) == ERROR_SUCCESS)
    {
        DWORD type = 0, data = 0, size = sizeof(data);
        if (RegQueryValueExA(key, "USBCommonReadTimeout", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && data > 0 && data <= 0x7FFFFFFF)
            value = data;
        RegCloseKey(key);
    }
    std::snprintf(line, sizeof(line), "################## Common request, dwTimeout = %d", static_cast<int>(value));
    TraceString(line);
    return static_cast<LONG>(value);
}

void CBrightUSB::NoteCommandReceive(LONG timeoutMs)
{
    char line[96];
    if (m_bOpenInProgress)
        std::snprintf(line, sizeof(line), "################## Opening sequence request, dwTimeout = %d",
                      static_cast<int>(timeoutMs));
    else
        std::snprintf(line, sizeof(line), "################## Control message, dwTimeout = %d",
                      static_cast<int>(timeoutMs));
    TraceString(line);
}

HRESULT CBrightUSB::CheckDataAnswer(const std::vector<BYTE>& message)
{
    if (message.size() < 12 || IsOpeningSequence(message[2]))
        return S_OK;
    const WORD reference = static_cast<WORD>((message[10] << 8) | message[11]);
    if (reference == m_wPDURef)
        return S_OK;
    char line[96];
    std::snprintf(line, sizeof(line), "The PDU Refs did not match!!  wPDURef = %d; m_wPDURef = %d", reference,
                  m_wPDURef);
    TraceString(line);
    return eCOMMZel_ERROR_TIMEOUT;
}

bool CBrightUSB::ReadUsbCaps(usbhid::IHidDevice& device)
{
    // An input report holds at least the report id and the frame's start and length bytes.
    return device.InputReportLength() >= 3 && device.OutputReportLength() >= 2;
}

void CBrightUSB::ReportUsbError(const char* text)
{
    char line[160];
    std::snprintf(line, sizeof(line), "%s : %s\n", text, "the device could not be used");
    TraceString(line);
    if (m_hPort != nullptr)
        m_hPort->PurgeInput();
    ClosePort();
    m_bNeedsOpening = true;
    StopConnections();
}

HRESULT CBrightUSB::PrepareTransmit()
{
    if (m_bNeedsOpening && !m_bOpenInProgress)
        return OpenUsbCable();
    return S_OK;
}

HRESULT CBrightUSB::WriteFailed(serial::IoResult result)
{
    if (result == serial::IoResult::TimedOut)
    {
        ReportUsbError("MsgWaitForMultipleObjects timed out (WAIT_TIMEOUT) in transmit.");
        return eCOMMZel_ERROR_TIMEOUT;
    }
    ReportUsbError("Error in WriteFile");
    return eCOMMZel_ERROR_TRANSMIT_ERROR;
}

HRESULT CBrightUSB::ReceiveFailed(serial::IoResult result, HRESULT hr)
{
    if (result == serial::IoResult::TimedOut)
    {
        ReportUsbError("WAIT_TIMEOUT during MsgWaitForMultipleObjects in Receive");
        return eCOMMZel_ERROR_TIMEOUT;
    }
    ReportUsbError("Error during MsgWaitForMultipleObjects");
    return eCOMMZel_ERROR_RECEIVE_ERROR;
}

void CBrightUSB::CableDroppedAll()
{
    ClosePort();
    m_bNeedsOpening = true;
}

HRESULT CBrightUSB::ReinitCable()
{
    if (FAILED(OpenUsbCable()))
        return eCOMMZel_ERROR_TIMEOUT;
    m_bCableLost = false;
    return S_OK;
}

HRESULT CBrightUSB::FindUsbDevice()
{
    ClosePort();
    const WORD vendor = VendorId();
    for (const std::string& path : m_bus->List())
    {
        std::unique_ptr<usbhid::IHidDevice> device = m_bus->Open(path);
        if (device == nullptr)
            continue;
        if (device->VendorId() != vendor || device->ProductId() != usbhid::kCableProduct)
            continue; // a foreign device: closed as it goes
        if (!ReadUsbCaps(*device))
            return eCOMMZel_ERROR_NO_CREATE_USB_DEVICE;
        m_hPort = std::make_unique<usbhid::CHidPort>(std::move(device));
        return S_OK;
    }
    ReportUsbError("Error in SetupDiEnumDeviceInterfaces");
    return eCOMMZel_ERROR_NO_USB_DEVICE_FOUND;
}

HRESULT CBrightUSB::OpenUsbCable()
{
    if (m_bOpenInProgress)
        return S_OK;
    m_bOpenInProgress = true;
    HRESULT hr = FindUsbDevice();
    if (SUCCEEDED(hr))
    {
        hr = SendCloseRequest();
        if (hr == eCOMMZel_ERROR_TIMEOUT)
        {
            // Once more on a freshly opened device.
            hr = FindUsbDevice();
            if (SUCCEEDED(hr))
                hr = SendCloseRequest();
        }
        if (SUCCEEDED(hr))
            hr = SetNetworkParams();
    }
    if (FAILED(hr))
        ClosePort();
    m_bNeedsOpening = FAILED(hr);
    m_bOpenInProgress = false;
    return hr;
}

HRESULT CBrightUSB::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    m_sAPData = *pAPData;
    m_byFunctionCode = tarvic::kFcFirst;
    m_bCableLost = false;
    HRESULT hr = OpenUsbCable();
    if (SUCCEEDED(hr))
    {
        ReadNetworkStatus(false, true);
        hr = CBaseComm::SCP_Open(pAPData);
    }
    return TraceHResult(hr);
}
