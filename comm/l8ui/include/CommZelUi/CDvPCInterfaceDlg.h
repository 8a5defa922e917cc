// The interface setting: which interface parameter set (logical device) an access point
// uses, and the properties of the PC/Tarvic cable.
//
// CDvPCInterfaceDlg (dialog 230) lists the access points and the interface parameter sets of
// this computer; the user assigns a set to an access point and opens the cable's properties.
// CDvPCCableProperties (dialog 231) edits the cable's station address, time-out, highest
// station address, baud rate and port. Nothing is written before OK of the interface setting;
// Cancel leaves every setting as it was. The connection server takes the new settings when
// the access point is set again.
#pragma once

#include <CommZelUi/CLangString.h>

#include <ui/controls/CDialog.h>
#include <win/WinTypes.h>

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QSpinBox;

// The values of a PC/Tarvic cable as its logical device keeps them.
struct DvPCCableSettings
{
    int address = 0;            // "TS_ADR", 0 to 126
    int highestAddress = 31;    // "HIGHEST_ADR": 15, 31, 63 or 126
    std::string baudText = "0"; // "Baudrate": "0" 9.6 kbit/s, "1" 19.2 kbit/s
    int comPort = 1;            // "ComPort", 1 to 8
    int timeoutSeconds = 15;    // "Timeout": the receive time-out in seconds

    // Reads the logical device's values; a value that is missing or out of range keeps the
    // default above.
    static DvPCCableSettings Read(const std::string& device);
    // Writes every value; false when one of them could not be written.
    bool Write(const std::string& device) const;
};

// The logical devices and access points of this computer, as the device operating system's
// interface setting keeps them.
std::vector<std::string> DvPCAccessPoints();
std::vector<std::string> DvPCLogicalDevices();
// The logical device an access point uses; empty when it has none.
std::string DvPCDeviceOfAccessPoint(const std::string& accessPoint);
// Whether a logical device is a PC/Tarvic cable (the plain or the intelligent cable on a port).
bool DvPCIsTarvicCable(const std::string& device);

class CDvPCCableProperties : public CDialog
{
public:
    static constexpr UINT IDD = 231;
    static constexpr int IDC_ADDRESS = 1101;
    static constexpr int IDC_TIMEOUT = 1102;
    static constexpr int IDC_HIGHEST = 1103;
    static constexpr int IDC_BAUD = 1104;
    static constexpr int IDC_PORT = 1105;

    CDvPCCableProperties(const HLANGLIB& hLangLib, const std::string& device, const DvPCCableSettings& settings,
                         CWnd* pParent = nullptr);

    const DvPCCableSettings& GetSettings() const { return m_settings; }

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    HLANGLIB m_hLangLib;
    std::string m_device;
    DvPCCableSettings m_settings;
    QSpinBox* m_pAddress = nullptr;
    QComboBox* m_pTimeout = nullptr;
    QComboBox* m_pHighest = nullptr;
    QComboBox* m_pBaud = nullptr;
    QComboBox* m_pPort = nullptr;
};

class CDvPCInterfaceDlg : public CDialog
{
public:
    static constexpr UINT IDD = 230;
    static constexpr int IDC_ACCESS_POINT = 1001;
    static constexpr int IDC_DEVICES = 1002;
    static constexpr int IDC_PROPERTIES = 1003;
    static constexpr int IDC_ASSIGNMENT = 1004;

    // accessPoint: the access point of the application, chosen when the dialog opens.
    CDvPCInterfaceDlg(const HLANGLIB& hLangLib, const std::string& accessPoint, CWnd* pParent = nullptr);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // For a test or a caller that shows the cable's properties itself.
    void OnProperties();

private:
    std::string SelectedAccessPoint() const;
    std::string SelectedDevice() const;
    void ShowAccessPoint();
    void OnDeviceChosen();
    void UpdateControls();

    HLANGLIB m_hLangLib;
    std::string m_strAccessPoint;
    // The assignments and cable settings the user changed, written on OK.
    std::map<std::string, std::string> m_assignments;
    std::map<std::string, DvPCCableSettings> m_cables;
    QComboBox* m_pAccessPoints = nullptr;
    QListWidget* m_pDevices = nullptr;
    bool m_bFilling = false;
};
