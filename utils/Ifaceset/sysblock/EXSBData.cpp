// EXSBData: the system-block folder: pages, stored form in its format versions and the
// parameters of the system data block.
#include "Ifaceset/sysblock/EXSBData.h"

#include "Ifaceset/object/CCompMemFile.h"
#include "Ifaceset/object/EXString.h"

// {6054D12F-2599-458A-8113-33363FFD1A5B}
const GUID g_pdEXSBDDataID = {0x6054D12F, 0x2599, 0x458A, {0x81, 0x13, 0x33, 0x36, 0x3F, 0xFD, 0x1A, 0x5B}};

PD_REGISTER_FACTORY(EXSBData, g_pdEXSBDDataID)

namespace
{
constexpr int NAME_ID = 4810;
} // namespace

// Each page receives this folder as its container in the initializer list. Empty(0) then names the
// folder and puts its pages on the child list. The module page is left out of that reset, but its
// own constructor has already set it to defaults.
EXSBData::EXSBData(PdObject* pContainer)
    : PdFolder(pContainer), m_CommParms(this), m_RetentiveRanges(this), m_Protection(this), m_DigitalOutputTable(this),
      m_AnalogOutputTable(this), m_DigitalInputFilters(this), m_AnalogInputFilters(this), m_PulseCatchBits(this),
      m_BackgroundTime(this), m_EMConfiguration(this), m_ConfigureLED(this), m_ProgramEditInRun(this)
{
    Register(g_pdEXSBDDataID, &EXSBData::Factory);
    Empty(0);
}

// Delegating to the default constructor gives the copy its own pages, with the copy as their
// container, before the assignment brings over the values. No page is shared between the two
// folders.
EXSBData::EXSBData(const EXSBData& other) : EXSBData()
{
    *this = other;
}

EXSBData::~EXSBData()
{
    // The pages are members: take them off the child list before they go.
    PdFolder::Empty();
}

// Assignment through the base class, used by Clone. A null source, or one whose QueryBase does not
// answer to this class id, leaves the folder unchanged and reports nothing.
PdObject& EXSBData::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pData = static_cast<const EXSBData*>(pSource->QueryBase(g_pdEXSBDDataID)))
        EXSBData::operator=(*pData);
    return *this;
}

EXSBData& EXSBData::operator=(const EXSBData& other)
{
    // Without this test, Empty would reset the pages of the source before they are copied, because
    // source and target are the same object.
    if (this == &other)
        return *this;
    Empty(0);
    // PdNode's operator is called here and not PdFolder's: the child list must hold this object's
    // own pages, which Empty has just added, and not those of the source. The page values follow
    // one by one, so a new page needs its own line here as well as in operator==, Empty, Store and
    // Retrieve.
    PdNode::operator=(other);
    m_CommParms = other.m_CommParms;
    m_RetentiveRanges = other.m_RetentiveRanges;
    m_Protection = other.m_Protection;
    m_DigitalOutputTable = other.m_DigitalOutputTable;
    m_AnalogOutputTable = other.m_AnalogOutputTable;
    m_DigitalInputFilters = other.m_DigitalInputFilters;
    m_AnalogInputFilters = other.m_AnalogInputFilters;
    m_PulseCatchBits = other.m_PulseCatchBits;
    m_BackgroundTime = other.m_BackgroundTime;
    m_EMConfiguration = other.m_EMConfiguration;
    m_ConfigureLED = other.m_ConfigureLED;
    m_ProgramEditInRun = other.m_ProgramEditInRun;
    return *this;
}

// Two folders are equal when all their pages are equal. The name and the child list take no part,
// and the comparison stops at the first page that differs.
int EXSBData::operator==(const EXSBData& other) const
{
    return m_CommParms == other.m_CommParms && m_RetentiveRanges == other.m_RetentiveRanges &&
                   m_Protection == other.m_Protection && m_DigitalOutputTable == other.m_DigitalOutputTable &&
                   m_AnalogOutputTable == other.m_AnalogOutputTable &&
                   m_DigitalInputFilters == other.m_DigitalInputFilters &&
                   m_AnalogInputFilters == other.m_AnalogInputFilters && m_PulseCatchBits == other.m_PulseCatchBits &&
                   m_BackgroundTime == other.m_BackgroundTime && m_EMConfiguration == other.m_EMConfiguration &&
                   m_ConfigureLED == other.m_ConfigureLED && m_ProgramEditInRun == other.m_ProgramEditInRun
               ? 1
               : 0;
}

const GUID& EXSBData::GetClsId() const
{
    return g_pdEXSBDDataID;
}

void* EXSBData::QueryBase(const GUID& clsid) const
{
    // The result travels as a void pointer and callers cast it straight back to EXSBData, so it
    // must be made from exactly this type. Other ids are left to the base class.
    if (clsid == g_pdEXSBDDataID)
        return const_cast<EXSBData*>(this);
    return PdFolder::QueryBase(clsid);
}

// Makes a default object and assigns this one through the base-class operator, so the copy owns
// its own pages. Returns null when the factory yields no object.
PdObject* EXSBData::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* EXSBData::Factory()
{
    return PdMakeObject<EXSBData>();
}

// Brings the folder back to its start state: child list, name, page contents and node type. With
// bWithModules at 0 the module addresses survive; the page is still put back on the child list.
void EXSBData::Empty(int bWithModules)
{
    // The list must be cleared before the AddNode calls, or a second Empty would add pages that
    // are already on it.
    PdFolder::Empty();
    SetName(EXString(NAME_ID));
    AddNode(m_CommParms.GetHandle());
    AddNode(m_RetentiveRanges.GetHandle());
    AddNode(m_Protection.GetHandle());
    AddNode(m_DigitalOutputTable.GetHandle());
    AddNode(m_DigitalInputFilters.GetHandle());
    AddNode(m_PulseCatchBits.GetHandle());
    AddNode(m_BackgroundTime.GetHandle());
    AddNode(m_EMConfiguration.GetHandle());
    AddNode(m_ConfigureLED.GetHandle());
    AddNode(m_ProgramEditInRun.GetHandle());
    m_CommParms.Empty();
    m_RetentiveRanges.Empty();
    m_Protection.Empty();
    m_DigitalOutputTable.Empty();
    m_AnalogOutputTable.Empty();
    m_DigitalInputFilters.Empty();
    m_AnalogInputFilters.Empty();
    m_PulseCatchBits.Empty();
    m_BackgroundTime.Empty();
    // The module page is the one page whose reset depends on the caller. Assignment can pass 0
    // because it overwrites this page afterwards anyway.
    if (bWithModules)
        m_EMConfiguration.Empty();
    m_ConfigureLED.Empty();
    m_ProgramEditInRun.Empty();
    SetNodeType(PD_NODETYPE_SB_FOLDER);
}

// Passes the same pair of interfaces to every page. Pages such as the digital filters read their
// limits from the features object, and the module page needs pComm to build and decode its address
// records.
void EXSBData::SetPLCFeaturesAccess(IDeviceZelFeatures2* pFeatures, ICommZelAnyPointer* pComm)
{
    m_RetentiveRanges.SetPLCFeaturesAccess(pFeatures, pComm);
    m_PulseCatchBits.SetPLCFeaturesAccess(pFeatures, pComm);
    m_DigitalInputFilters.SetPLCFeaturesAccess(pFeatures, pComm);
    m_AnalogInputFilters.SetPLCFeaturesAccess(pFeatures, pComm);
    m_DigitalOutputTable.SetPLCFeaturesAccess(pFeatures, pComm);
    m_BackgroundTime.SetPLCFeaturesAccess(pFeatures, pComm);
    m_CommParms.SetPLCFeaturesAccess(pFeatures, pComm);
    m_Protection.SetPLCFeaturesAccess(pFeatures, pComm);
    m_EMConfiguration.SetPLCFeaturesAccess(pFeatures, pComm);
    m_AnalogOutputTable.SetPLCFeaturesAccess(pFeatures, pComm);
    m_ConfigureLED.SetPLCFeaturesAccess(pFeatures, pComm);
    m_ProgramEditInRun.SetPLCFeaturesAccess(pFeatures, pComm);
}

// Sets the values of all pages to their defaults, module addresses included, which is more than
// Empty(0) does. Name, child list and node type stay as they are.
void EXSBData::SetPLCDefault()
{
    m_RetentiveRanges.SetPLCDefault();
    m_PulseCatchBits.SetPLCDefault();
    m_DigitalInputFilters.SetPLCDefault();
    m_AnalogInputFilters.SetPLCDefault();
    m_DigitalOutputTable.SetPLCDefault();
    m_BackgroundTime.SetPLCDefault();
    m_CommParms.SetPLCDefault();
    m_Protection.SetPLCDefault();
    m_EMConfiguration.SetPLCDefault();
    m_AnalogOutputTable.SetPLCDefault();
    m_ConfigureLED.SetPLCDefault();
    m_ProgramEditInRun.SetPLCDefault();
}

// The order of the pages is the file format. Retrieve must read them in the same order, which
// differs from the order on the child list, because no tag or length written here marks where a
// page begins.
void EXSBData::Store(CCompMemFile& file) const
{
    file.WriteByte(FORMAT_VERSION);
    m_Protection.Store(file);
    m_DigitalOutputTable.Store(file);
    m_RetentiveRanges.Store(file);
    m_CommParms.Store(file);
    m_DigitalInputFilters.Store(file);
    m_AnalogInputFilters.Store(file);
    m_PulseCatchBits.Store(file);
    m_EMConfiguration.Store(file);
    m_BackgroundTime.Store(file);
    m_AnalogOutputTable.Store(file);
    m_ConfigureLED.Store(file);
    m_ProgramEditInRun.Store(file);
}

void EXSBData::Retrieve(CCompMemFile& file, int nVersion)
{
    // An argument above 13 means that the data starts with the version byte written by Store, and
    // that byte replaces the argument. Up to 13 the argument is itself the format and no byte is
    // consumed, so with 5 the next byte already belongs to the protection page.
    if (nVersion > 13)
        nVersion = file.ReadByte();
    // Tells a page that the data predates the current format. Pages such as the digital filters
    // then skip reading a version byte of their own, so a wrong flag would shift everything read
    // after it.
    const int bOlder = nVersion < FORMAT_VERSION ? 1 : 0;
    m_Protection.Retrieve(file, bOlder);
    m_DigitalOutputTable.Retrieve(file, bOlder);
    m_RetentiveRanges.Retrieve(file, bOlder);
    m_CommParms.Retrieve(file, bOlder);
    m_DigitalInputFilters.Retrieve(file, bOlder);
    // This page has its own limit: from format 2 on it is read in its newer form, even where
    // bOlder is 1 for the other pages.
    m_AnalogInputFilters.Retrieve(file, nVersion < 2 ? 1 : 0);
    m_PulseCatchBits.Retrieve(file, bOlder);
    // The extra flag says whether the data holds module records at all. Format 7 passes 1 and
    // format 6 passes 0; for older data without records the page takes its defaults and reads
    // nothing.
    m_EMConfiguration.Retrieve(file, bOlder, nVersion > 6 ? 1 : 0);
    m_BackgroundTime.Retrieve(file, bOlder);
    m_AnalogOutputTable.Retrieve(file, bOlder);
    m_ConfigureLED.Retrieve(file, bOlder);
    m_ProgramEditInRun.Retrieve(file, bOlder);
}

// Maps a block parameter to the page that holds it. Both port parameters lead to the same page and
// differ only in nPort, which is 0 in all other cases. The digital output table has no parameter
// here, so the block calls and Dump do not reach it. The returned page is a member and must not be
// deleted.
EXSBBase* EXSBData::PageOf(int nParameter, int& nPort)
{
    nPort = 0;
    switch (nParameter)
    {
    case eDEVICEZel_SDBPARAM_COM_BACKGROUND_ID:
        return &m_BackgroundTime;
    case eDEVICEZel_SDBPARAM_COMMPORT0_ID:
        return &m_CommParms;
    case eDEVICEZel_SDBPARAM_COMMPORT1_ID:
        nPort = 1;
        return &m_CommParms;
    case eDEVICEZel_SDBPARAM_RETENTIVERANGE_ID:
        return &m_RetentiveRanges;
    case eDEVICEZel_SDBPARAM_INPUT_DELAY_ID:
        return &m_DigitalInputFilters;
    case eDEVICEZel_SDBPARAM_PASSWORD_ID:
        return &m_Protection;
    case eDEVICEZel_SDBPARAM_AI_FILTER_ID:
        return &m_AnalogInputFilters;
    case eDEVICEZel_SDBPARAM_PULSE_BITS_ID:
        return &m_PulseCatchBits;
    case eDEVICEZel_SDBPARAM_INTELIGENTMOD_ID:
        return &m_EMConfiguration;
    case eDEVICEZel_SDBPARAM_AO_TABLE_ID:
        return &m_AnalogOutputTable;
    case eDEVICEZel_SDBPARAM_RME_SELECT_ID:
        return &m_ProgramEditInRun;
    case eDEVICEZel_SDBPARAM_LED_CONFIG_ID:
        return &m_ConfigureLED;
    default:
        return nullptr;
    }
}

// Routes a received block to its page, which checks and decodes the bytes. A parameter without a
// page gives SC_SDB_PARAM_UNKNOWN and changes nothing.
LONG EXSBData::SetBlockData(int nIndex, int, int nParameter, int nLength, unsigned char* pBytes)
{
    int nPort = 0;
    EXSBBase* pPage = PageOf(nParameter, nPort);
    if (pPage == nullptr)
        return SC_SDB_PARAM_UNKNOWN;
    return pPage->SetBlockData(nIndex, nLength, pBytes);
}

LONG EXSBData::GetBlockData(int nIndex, int, int, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    // pParameter is input as well as output: it selects the page below, so it must be tested
    // before it is read.
    if (pParameter == nullptr)
        return E_OUTOFMEMORY;
    int nPort = 0;
    EXSBBase* pPage = PageOf(*pParameter, nPort);
    if (pPage == nullptr)
        return SC_SDB_PARAM_UNKNOWN;
    // The communication page serves two ports, so the port found by PageOf replaces the caller's
    // index. For the port 1 parameter the page gets index 1, whatever nIndex was. Other pages get
    // the caller's index unchanged.
    if (pPage == &m_CommParms)
        nIndex = nPort;
    return pPage->GetBlockData(nIndex, pParameter, pLength, ppBytes);
}

void EXSBData::Dump(CDumpContext& dc, int nParameter) const
{
    int nPort = 0;
    // PageOf is not const because SetBlockData needs a page it can change. The cast is sound here
    // since the page is held as const and only its Dump is called. An unknown parameter writes
    // nothing.
    const EXSBBase* pPage = const_cast<EXSBData*>(this)->PageOf(nParameter, nPort);
    if (pPage != nullptr)
        pPage->Dump(dc, nPort);
}
