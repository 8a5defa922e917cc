// ICommZelL4, the interface of every transport module, and INotifyZel, the events that
// transports and the protocol server fire. Header only: transport modules and the
// connection server include it without linking the protocol server.
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>

#include <com/Unknown.h>

// An identified station as the connection server reports it; the protocol server only
// passes it on.
struct sCOMMZel_DEVICE_LIFE_LIST;

struct INotifyZel : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{ABF28EA8-0B19-4351-83C0-559DD24C99BC}");

    virtual HRESULT FoundStation(sCOMMZel_DEVICE* psDevInfo) = 0;
    virtual HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST* psDevInfo) = 0;
    virtual HRESULT UpdateAddress(sCOMMZel_DEVICE* psDevInfo) = 0;
    virtual HRESULT TransferTotal(int* pnBytes) = 0;
    virtual HRESULT Transferred(int* pnBytes) = 0;
};
ZEL_DECLARE_IID(INotifyZel);

// One transport module object per access point. SCP_Send performs the whole exchange with
// the station and keeps the answer; SCP_Receive hands it back in task memory that the
// caller frees (*ppbyResponsePDUBuffer must be null on entry).
struct ICommZelL4 : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{D008B00C-5783-4A31-9289-9BFE23B282FA}");

    virtual HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) = 0;
    virtual HRESULT SCP_Close() = 0;
    virtual HRESULT SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer) = 0;
    virtual HRESULT SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize) = 0;
    // lAbortHandle is an event (a HANDLE's value) whose signalling ends the scan.
    virtual HRESULT LifeList(LONG_PTR lAbortHandle) = 0;
    virtual HRESULT DoRoleSwap(LONG* pbRoleSwap) = 0;
    virtual HRESULT Is11bit(LONG* pb11bit) = 0;
    virtual HRESULT SoftEntry(int* pnBaudRate, sCOMMZel_AP_DATA* pAPData) = 0;
    virtual HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT GetPDUSize(sCOMMZel_NETWORK_INFO sDestInfo, int* pnPDUSize) = 0;
    virtual HRESULT SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized) = 0;
    virtual HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized) = 0;
    virtual HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    // *paList is task memory that the caller frees.
    virtual HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections) = 0;
    virtual HRESULT DelProcessID(LONG lProcessID) = 0;
};
ZEL_DECLARE_IID(ICommZelL4);

// The private interface of the intelligent-modem transports, with which the protocol server
// programs a remote modem or the intelligent cable over a serial line.
struct ICommZelL4ModemProgram : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{B2B8E460-BCD3-4E55-8AD2-FED2A3B367E4}");

    virtual HRESULT OpenPort(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings) = 0;
    virtual HRESULT SendPINAndConfig(int nPINLength, BYTE* pbyPINBuffer, int nConfigLength, BYTE* pbyConfigBuffer) = 0;
    virtual HRESULT ProgramWithSuffix(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings, int nConfigLength,
                                      BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer) = 0;
    virtual HRESULT ProgramCable(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings, int nConfigLength,
                                 BYTE* pbyConfigBuffer) = 0;
};
ZEL_DECLARE_IID(ICommZelL4ModemProgram);

// The transport classes the protocol server creates by device type.
inline constexpr CLSID CLSID_API = ZelGuidLiteral("{B9733D5B-E8B6-431D-9263-D345B3D0382E}");
inline constexpr CLSID CLSID_TAPI = ZelGuidLiteral("{DC4B1B54-6A6C-4548-8ACB-0180AE2DA847}");
inline constexpr CLSID CLSID_QnDOS = ZelGuidLiteral("{BCC20BD5-89D6-496A-881B-18E104031FC3}");
inline constexpr CLSID CLSID_Radio = ZelGuidLiteral("{3C769787-1B33-48F6-9353-BAB101705BEE}");
inline constexpr CLSID CLSID_Serial = ZelGuidLiteral("{745062AE-33F4-443F-B8F9-2BAE62245636}");
inline constexpr CLSID CLSID_TCPIP = ZelGuidLiteral("{B921C378-46EC-4E98-8EF8-02641EFE3082}");
inline constexpr CLSID CLSID_Brightcord = ZelGuidLiteral("{02DF1FFF-9EC5-4375-BCA6-6B950DC847B1}");
inline constexpr CLSID CLSID_BrightUSB = ZelGuidLiteral("{AC26658D-AD4C-4766-869C-FC25EC2B816B}");
inline constexpr CLSID CLSID_BrightModem = ZelGuidLiteral("{4F271AF4-B1E3-41EC-91C6-F690E945B76C}");
inline constexpr CLSID CLSID_BrightRadio = ZelGuidLiteral("{05BE9175-1B89-4C6E-9D78-0113EE4E6514}");
