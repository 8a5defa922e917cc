// The PlinDOS project set (".vpu" and its companion files) read into plain records. Every
// function works on the bytes of the files only: nothing here touches a project.
#pragma once

#include "LegacyImport/LegacyCommon.h"

#include <Ifaceset/codec/COperand.h>

#include <functional>
#include <optional>
#include <vector>

// The bytes of the files of one set; an optional that holds nothing is a file that is absent.
struct PlinDOSFiles
{
    std::optional<std::vector<BYTE>> m_vpu;
    std::optional<std::vector<BYTE>> m_vmm;
    std::optional<std::vector<BYTE>> m_ch2;
    std::optional<std::vector<BYTE>> m_sip;
    std::optional<std::vector<BYTE>> m_svp;
    std::optional<std::vector<BYTE>> m_syn;
    std::optional<std::vector<BYTE>> m_ttl;
    std::optional<std::vector<BYTE>> m_cmt;
    std::optional<std::vector<BYTE>> m_cjp;
};

// The program block: the editor and the code of every network of the table, in file order.
struct PlinDOSProgram
{
    LONG m_lEditor = 1; // 0 LAD, 1 STL
    std::vector<std::vector<BYTE>> m_Networks;
};

// What the code model says of a network's code, for the split into program units.
struct PlinDOSNetworkRole
{
    enum Kind
    {
        Plain,          // stored as decoded
        Emptied,        // one instruction that is stored as an empty network
        OpenSubroutine, // opens subroutine m_wNumber
        OpenInterrupt,  // opens interrupt routine m_wNumber
    };
    Kind m_eKind = Plain;
    WORD m_wNumber = 0;
};
// Classifies one network's code; throws the decoder's status for code it cannot decode.
using PlinDOSClassifier = std::function<PlinDOSNetworkRole(const std::vector<BYTE>&)>;

struct PlinDOSNetwork
{
    std::size_t m_nSource = 0; // index in the network table
    bool m_bEmptied = false;
    CString m_strComment;
};

// A program unit: kind 1000 (main, "MAIN"), 1001 subroutine or 1002 interrupt routine.
struct PlinDOSUnit
{
    LONG m_lType = 1000;
    WORD m_wNumber = 0;
    std::vector<PlinDOSNetwork> m_Networks;
};

// One chart row: the address, and the display format when the file's code has one (-1: none).
struct PlinDOSChartRow
{
    ADDRESS_STRUCT m_Address;
    DWORD m_dwFlags = 0x80;
    LONG m_lFormat = -1;
};

struct PlinDOSSymbol
{
    CString m_strName;
    CString m_strComment;
    ADDRESS_STRUCT m_Address;
    CString m_strAddress;
};

struct PlinDOSPort
{
    BYTE m_bNodeAddress = 0;
    BYTE m_bHighAddress = 0;
    BYTE m_bRetryCount = 0;
    BYTE m_bBaudRate = 0;
    BYTE m_bGapUpdateFactor = 0;
};

struct PlinDOSRange
{
    ADDRESS_STRUCT m_Address;
    WORD m_wElements = 0;
};

// The system block settings of the main file. Filters and output table are present from
// format level 2, the ports (beyond port 0's node address) from level 3.
struct PlinDOSSystemBlock
{
    BYTE m_bFormatLevel = 0;
    LONG m_lRestrictionClass = 1;
    LegacyPassword m_Password; // eight bytes and the terminating zero
    bool m_bHasFilters = false;
    BYTE m_FilterCodes[4] = {}; // validated: a code above 7 becomes 6
    bool m_bHasOutputTable = false;
    BYTE m_bFreezeOutputs = 0;
    BYTE m_OutputTable[8] = {};
    bool m_bHasPorts = false;
    PlinDOSPort m_Ports[2];
    WORD m_wControllerType = 0;
    CString m_strDeviceName;
    CString m_strDeviceVersion;
    PlinDOSRange m_Ranges[6];
};

struct PlinDOSProject
{
    PlinDOSProgram m_Program;
    CString m_strTitle;
    // The comment of network k of the table (empty: none); as many as there are networks.
    std::vector<CString> m_NetworkComments;
    // The V memory bytes for the data block, VB 0 up to the last non-zero byte; empty when
    // the data block stays as created.
    std::vector<BYTE> m_DataBlock;
    std::vector<PlinDOSChartRow> m_ChartRows;
    PlinDOSSystemBlock m_SystemBlock;
    std::vector<PlinDOSSymbol> m_Symbols;
};

// The readers throw their status (SC_LEGACY_FILE_CORRUPT, SC_RECORD_NO_MEMORY) as a
// CStatusException.
PlinDOSProgram ReadPlinDOSProgram(LegacyBytes vpu);
CString ReadPlinDOSTitle(LegacyBytes ttl);
// Comments of networks 0 to nNetworks - 1; the chain of every index entry is read, the
// last one included, and a chain that comes back to a record it has read ends there.
std::vector<CString> ReadPlinDOSComments(LegacyBytes cmt, LegacyBytes cjp, std::size_t nNetworks);
std::vector<BYTE> ReadPlinDOSDataBlock(LegacyBytes vpu, const std::optional<std::vector<BYTE>>& vmm);
std::vector<PlinDOSChartRow> ReadPlinDOSChart(LegacyBytes ch2);
std::vector<PlinDOSSymbol> ReadPlinDOSSymbols(const PlinDOSFiles& files);
PlinDOSSystemBlock ReadPlinDOSSystemBlock(LegacyBytes vpu);
void LookUpPlinDOSController(WORD wType, CString& name, CString& version);

// The validation over the main file's bytes: 0 or SC_LEGACY_FILE_CORRUPT.
LONG ValidatePlinDOSBytes(const std::optional<std::vector<BYTE>>& vpu);
// Splits the networks into the main program and the routines that opening networks begin.
// The comments are attached by table index. A routine number that occurs twice throws
// SC_LEGACY_UNIT_EXISTS.
std::vector<PlinDOSUnit> SplitPlinDOSUnits(const PlinDOSProgram& program, const std::vector<CString>& comments,
                                           const PlinDOSClassifier& classify);
// The whole set in the order of the conversion: program block with title and comments,
// data block, system block, symbols, chart. Returns 0 or the status; never throws. On
// failure the project holds what was read before it.
LONG DecodePlinDOSProject(const PlinDOSFiles& files, PlinDOSProject& project);
