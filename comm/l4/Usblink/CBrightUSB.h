// CBrightUSB: the intelligent cable with a USB connector. The PC sees it as a HID device and
// exchanges the cable's frames inside HID reports; the whole cable protocol is that of
// the serial cable, over a port that wraps the HID device.
#pragma once

#include "CBrightcord.h"
#include "UsbHid.h"

class CBrightUSB final : public CBrightcord
{
public:
    static constexpr CLSID clsid = CLSID_BrightUSB;
    CBrightUSB() : CBrightUSB(&usbhid::SystemBus()) {}
    explicit CBrightUSB(usbhid::IHidBus* bus) : CBrightcord("CBrightUSB"), m_bus(bus) {}
    ~CBrightUSB() override;

    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;

    // The cable maker's USB vendor id: the setting "USBVendorID" (DWORD under the
    // communication settings), 0x1A1A when missing.
    static WORD VendorId();

protected:
    LONG SendTimeout() override { return m_sAPData.m_sTimeouts.SND_BC_USB_TIMEOUT; }
    LONG ReceiveTimeout() override { return m_sAPData.m_sTimeouts.RCV_BC_USB_TIMEOUT; }
    LONG ShortReceiveTimeout() override { return m_sAPData.m_sTimeouts.RCV_BC_USB_SHORT_TIMEOUT; }
    // There is no DSR line on USB.
    HRESULT CheckCablePresent() override { return S_OK; }
    HRESULT ReopenPort() override { return FindUsbDevice(); }
    // The device is found and opened again, with the close requests and network parameters.
    HRESULT ReinitCable() override;
    // A device that an I/O error closed is opened again before the next frame goes out.
    HRESULT PrepareTransmit() override;
    // Every USB I/O error closes the device and stops the connections; the next operation
    // opens it again.
    HRESULT WriteFailed(serial::IoResult result) override;
    HRESULT ReceiveFailed(serial::IoResult result, HRESULT hr) override;
    // The network parameters are not sent again: the device is closed and opened afresh.
    void CableDroppedAll() override;
    // A program invocation waits the USB receive time-out, every other request the setting
    // "USBCommonReadTimeout" (13000 ms when missing).
    LONG DataReceiveTimeout(const BYTE* pdu, int length) override;
    // A command's wait is traced as the opening sequence's while the device is being opened,
    // else as a control message's.
    void NoteCommandReceive(LONG timeoutMs) override;
    // An answer with another PDU reference than the request's counts as lost.
    HRESULT CheckDataAnswer(const std::vector<BYTE>& message) override;

private:
    HRESULT FindUsbDevice();
    HRESULT OpenUsbCable();
    // The device's input and output report lengths; false when they cannot be had.
    static bool ReadUsbCaps(usbhid::IHidDevice& device);
    // Traces a USB failure, closes the device and stops every connection; the next
    // operation opens the device again.
    void ReportUsbError(const char* text);

    usbhid::IHidBus* m_bus;
    bool m_bOpenInProgress = false;
    bool m_bNeedsOpening = false;

public:
    // True while an I/O error has closed the device and nothing has opened it since.
    bool NeedsOpening() const { return m_bNeedsOpening; }
};
