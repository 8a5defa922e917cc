// EXSBCommunicationParms: the system-block page of the controller's two communication ports
// (parameters 3 and 128).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

#include <afx/CArray.h>

extern const GUID g_pdEXSBCommunicationParmsID;

// A port's baud rate code: 0 is 9.6 kbit/s, 2 is 19.2 kbit/s, 4 is 187.5 kbit/s; a controller
// may report 1 as a second code for 9.6 kbit/s, which the page stores as 0.
using BAUD_RATE = int;

class EXSBCommunicationParms final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBCommunicationParms)

public:
    static constexpr int PORT_COUNT = 2;
    static constexpr int PORT_RECORD_SIZE = 26;

    int operator==(const EXSBCommunicationParms& other) const;
    int Compare(const EXSBCommunicationParms& other, int nPort) const;
    void Empty() override;

    eDEVICEZel_SDBPARAMS GetBlockId(int nPort) const override;
    void SetPLCDefault() override;
    void ValidateRanges() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nPort, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nPort, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nPort) const override;

    int GetNodeAddress(int nPort) const { return m_nNodeAddress[Port(nPort)]; }
    void SetNodeAddress(int nPort, int nValue) { m_nNodeAddress[Port(nPort)] = nValue; }
    int GetHighAddress(int nPort) const { return m_nHighAddress[Port(nPort)]; }
    void SetHighAddress(int nPort, int nValue) { m_nHighAddress[Port(nPort)] = nValue; }
    BAUD_RATE GetBaudRate(int nPort) const { return m_nBaudRate[Port(nPort)]; }
    void SetBaudRate(int nPort, BAUD_RATE nValue) { m_nBaudRate[Port(nPort)] = nValue; }
    int GetRetryCount(int nPort) const { return m_nRetryCount[Port(nPort)]; }
    void SetRetryCount(int nPort, int nValue) { m_nRetryCount[Port(nPort)] = nValue; }
    int GetGapUpdateFactor(int nPort) const { return m_nGapUpdateFactor[Port(nPort)]; }
    void SetGapUpdateFactor(int nPort, int nValue) { m_nGapUpdateFactor[Port(nPort)] = nValue; }
    int GetPortRecordVersion() const { return m_nPortRecordVersion; }

    // The position of the port's rate in its list, -1 when the list does not hold it.
    int GetBaudRateIndex(int nPort) const;
    // Takes the rate at that position of the port's list; a position outside the list
    // changes nothing.
    void SetBaudRateIndex(int nPort, int nIndex);
    int GetNumberBaudRateStrings(int nPort) const;
    CString GetBaudRateIndexString(int nPort, int nIndex) const;

    CString GetNodeAddressString(int nPort) const;
    CString GetHighAddressString(int nPort) const;
    CString GetRetryCountString(int nPort) const;
    CString GetGapUpdateFactorString(int nPort) const;
    CString GetBaudRateString(int nPort) const;

protected:
    int GetFeatures() override;

private:
    // Ports outside 0 and 1 are taken as port 1 by the accessors.
    static int Port(int nPort) { return nPort == 0 ? 0 : 1; }
    void FillPortRecord(int nPort, unsigned char* pRecord) const;

    int m_nNodeAddress[PORT_COUNT] = {};
    int m_nHighAddress[PORT_COUNT] = {};
    BAUD_RATE m_nBaudRate[PORT_COUNT] = {};
    int m_nRetryCount[PORT_COUNT] = {};
    int m_nGapUpdateFactor[PORT_COUNT] = {};
    CArray<BAUD_RATE, BAUD_RATE> m_aPortBauds[PORT_COUNT];
    CArray<BAUD_RATE, BAUD_RATE> m_aCandidateBauds;
    int m_nPortRecordVersion = 0;
};
