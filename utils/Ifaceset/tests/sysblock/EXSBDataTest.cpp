// Tests of the system block: the folder, its pages, their stored forms and the parameters of
// the controller's system data block.
#include <Ifaceset/sysblock/EXSBData.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/sysblock/EXSBSettings.h>
#include <Ifaceset/object/IfacesetModule.h>

#include <Regbroker/Regbroker.h>

#include <afx/CDumpContext.h>
#include <com/ComPtr.h>
#include <testing/TempDir.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include <testing/FakeAnyPointer.h>
#include <testing/FakeDeviceFeatures.h>
#include <testing/SystemBlockEdits.h>

namespace
{

using Bytes = std::vector<unsigned char>;

// The same family's small model: CPU L1, version 1.00, port 0 at 9.6 kbit/s only, 14 inputs,
// no password, LED, analog, module or edit-in-RUN pages.
CComPtr<FakeDeviceFeatures> MakeL1()
{
    CComPtr<FakeDeviceFeatures> f(new FakeDeviceFeatures);
    f->SetVersion(u"0100");
    f->Set("IsCPUL1", 1).Set("IsCPULx", 1);
    f->Set("Port0", 1).Set("Baud0_0", 1);
    f->Set("IsRetentiveRangeSupported", 1).Set("IsDIFiltersSupported", 1).Set("GetTotalDIFilters", 14);
    f->Set("IsPulseCatchSupported", 1).Set("GetTotalPulseCatch", 14);
    f->Set("IsOutputTableSupported", 1).Set("GetTotalOutputTable", 1);
    return f;
}

Bytes Stored(const EXSBData& data)
{
    CCompMemFile file;
    data.Store(file);
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void Load(CCompMemFile& file, const Bytes& bytes)
{
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
}

// The parameter that the folder hands out, copied out of task memory.
LONG GetParam(EXSBData& data, int nParameter, int nIndex, Bytes& out)
{
    int nParam = nParameter;
    int nLength = 0;
    unsigned char* p = nullptr;
    const LONG status = data.GetBlockData(nIndex, 0, 0, &nParam, &nLength, &p);
    out.assign(p, p + (p != nullptr ? nLength : 0));
    CoTaskMemFree(p);
    if (status == 0)
    {
        EXPECT_EQ(nParam, nParameter);
    }
    return status;
}

Bytes Word(int v)
{
    return {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

class EXSBDataTest : public ::testing::Test
{
protected:
    CComPtr<FakeDeviceFeatures> m_pM3 = MakeM3Features();
    CComPtr<FakeAnyPointer> m_pComm{new FakeAnyPointer};
};

TEST_F(EXSBDataTest, NewFolderHoldsTenChildrenAndUnsupportedDefaults)
{
    EXSBData data;
    EXPECT_EQ(data.GetNodeType(), 40);
    ASSERT_EQ(data.GetNodeCnt(), 10);
    const DWORD expected[] = {data.GetCommunicationParms().GetHandle(),  data.GetRetentiveRanges().GetHandle(),
                              data.GetProtection().GetHandle(),          data.GetDigitalOutputTable().GetHandle(),
                              data.GetDigitalInputFilters().GetHandle(), data.GetPulseCatchBits().GetHandle(),
                              data.GetBackgroundTime().GetHandle(),      data.GetEMConfiguration().GetHandle(),
                              data.GetConfigureLED().GetHandle(),        data.GetProgramEditInRun().GetHandle()};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(data.GetNodeAt(i), expected[i]) << i;
    const EXSBBase* pages[] = {&data.GetCommunicationParms(), &data.GetRetentiveRanges(),
                               &data.GetProtection(),         &data.GetAnalogOutputTable(),
                               &data.GetAnalogInputFilters(), &data.GetEMConfiguration()};
    for (const EXSBBase* page : pages)
    {
        EXPECT_EQ(page->GetNodeType(), 42);
        EXPECT_EQ(page->GetSupportedCount(), 0);
        EXPECT_EQ(page->IsPLCDefault(), 1);
        EXPECT_EQ(page->GetID().type, 6000);
        EXPECT_EQ(page->GetProtection(), 0x080u);
    }
    EXPECT_EQ(data.GetDigitalInputFilters().GetID().offset, 4);
    EXPECT_EQ(data.GetAnalogInputFilters().GetID().offset, 4);
}

TEST_F(EXSBDataTest, CurrentFormatRoundTripsEveryPage)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    EditEveryPage(data);
    const Bytes bytes = Stored(data);
    // The format byte and the twelve pages at their current sizes.
    EXPECT_EQ(bytes.size(), 1u + 14 + 517 + 121 + 41 + 25 + 137 + 97 + 113 + 5 + 133 + 9 + 5);
    EXPECT_EQ(bytes[0], 14);

    EXSBData back;
    back.SetPLCFeaturesAccess(m_pM3, m_pComm);
    EXPECT_NE(back, data);
    CCompMemFile file;
    Load(file, bytes);
    back.Retrieve(file, 14);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(back, data);
    EXPECT_EQ(back.GetProtection().GetPassword(1), CString("SECRET  "));
    EXPECT_EQ(back.GetEMConfiguration().GetModuleAddressString(2), CString("VB100"));
    EXPECT_EQ(Stored(back), bytes);

    // Copies and clones compare equal and share the features.
    std::unique_ptr<PdObject> pClone(data.Clone());
    auto* pCopy = static_cast<EXSBData*>(pClone->QueryBase(g_pdEXSBDDataID));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(*pCopy, data);
    EXPECT_EQ(pCopy->GetProtection().GetFeaturesObject(), m_pM3.p);
}

TEST_F(EXSBDataTest, ReadsTheHandBuiltLayoutOfFormatFive)
{
    std::ifstream in(ZEL_SYSBLOCK_FORMAT5, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 221u);

    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    data.GetEMConfiguration().SetModuleAddress(0, ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BYTE, AREA_V, 8});
    CCompMemFile file;
    Load(file, bytes);
    data.Retrieve(file, 5);
    EXPECT_EQ(file.GetRemaining(), 0u);

    EXSBProtection& pw = data.GetProtection();
    EXPECT_EQ(pw.GetRestrictionClass(), 3);
    EXPECT_EQ(pw.GetPassword(1), CString("ABC     "));
    EXSBProtection typed;
    typed.SetRestrictionClass(3);
    typed.SetPassword(CString("abc"), 1);
    EXPECT_EQ(pw, typed);
    EXPECT_EQ(data.GetDigitalOutputTable().GetOutputTableByte(0), 0x81);
    EXPECT_EQ(data.GetDigitalOutputTable().GetOutputTableByte(15), 0x01);
    EXPECT_EQ(data.GetRetentiveRanges().GetNumberElements(1), 10);
    EXPECT_EQ(data.GetRetentiveRanges().GetAddress(1).m_ulOffset, 100u);
    EXSBCommunicationParms& comm = data.GetCommunicationParms();
    EXPECT_EQ(comm.GetNodeAddress(0), 5);
    EXPECT_EQ(comm.GetHighAddress(0), 63);
    EXPECT_EQ(comm.GetBaudRate(0), 2);
    EXPECT_EQ(comm.GetRetryCount(0), 4);
    EXPECT_EQ(comm.GetGapUpdateFactor(0), 12);
    EXPECT_EQ(comm.GetNodeAddress(1), 6);
    const int codes[] = {1, 2, 3, 4, 6, 6};
    for (int g = 0; g < 6; ++g)
        EXPECT_EQ(data.GetDigitalInputFilters().GetFilter(g), codes[g]) << g;
    EXPECT_EQ(data.GetAnalogInputFilters().GetFilters(), 0xFu);
    EXPECT_EQ(data.GetAnalogInputFilters().GetSamples(), 32);
    EXPECT_EQ(data.GetAnalogInputFilters().GetDeadband(), 10);
    const EXSBPulseCatchBits& pulse = data.GetPulseCatchBits();
    EXPECT_EQ(pulse.GetPulseCatchByte(0), 0x05);
    EXPECT_EQ(pulse.GetPulseCatchByte(1), 0x80);
    EXPECT_EQ(pulse.GetPulseCatchByte(2), 0);
    EXPECT_EQ(data.GetBackgroundTime().GetBackgroundPercent(), 276);
    // Pages the format did not hold: defaults; the module addresses emptied.
    EXPECT_TRUE(data.GetAnalogOutputTable().IsPLCDefault());
    EXPECT_TRUE(data.GetConfigureLED().IsPLCDefault());
    EXPECT_TRUE(data.GetProgramEditInRun().IsPLCDefault());
    EXPECT_TRUE(data.GetEMConfiguration().IsPLCDefault());
    EXPECT_EQ(data.GetEMConfiguration().GetNodeType(), 42);
}

TEST_F(EXSBDataTest, RetrieveRepairsInvalidStoredValues)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    data.GetDigitalInputFilters().SetFilter(0, 9);
    data.GetRetentiveRanges().SetAddress(4, ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_WORD, AREA_NONE, 0});
    data.GetRetentiveRanges().SetNumberElements(0, 1);
    CCompMemFile file;
    Load(file, Stored(data));
    EXSBData back;
    back.SetPLCFeaturesAccess(m_pM3, m_pComm);
    back.Retrieve(file, 14);
    EXPECT_EQ(back.GetDigitalInputFilters().GetFilter(0), 6);
    EXPECT_TRUE(back.GetRetentiveRanges().IsPLCDefault());
    EXPECT_EQ(back.GetRetentiveRanges().GetNumberElements(0), 8192);
}

TEST_F(EXSBDataTest, AShortStoredFormThrowsTheCorruptFileCode)
{
    EXSBData data;
    Bytes bytes = Stored(data);
    bytes.erase(bytes.end() - 3, bytes.end());
    CCompMemFile file;
    Load(file, bytes);
    EXSBData back;
    EXPECT_EQ(ZelCatchStatus([&] { back.Retrieve(file, 14); }), SC_PRJ_FILE_CORRUPT);
}

TEST_F(EXSBDataTest, PortParameterCarriesTheTimingOfEachBaudCode)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    EXSBCommunicationParms& comm = data.GetCommunicationParms();
    comm.SetNodeAddress(0, 2);
    comm.SetHighAddress(0, 31);
    struct Case
    {
        int baud;
        Bytes tail; // offsets 13 to 25 of the record
    };
    const Case cases[] = {
        {0, {10, 0, 11, 0, 0, 0, 100, 0, 39, 0, 39, 0, 1}},
        {2, {10, 0, 11, 0, 0, 0, 100, 0, 39, 0, 39, 0, 1}},
        {4, {10, 0, 22, 0, 0, 0x01, 0x9F, 0, 60, 0x01, 0x90, 0, 1}},
    };
    for (const Case& c : cases)
    {
        comm.SetBaudRate(0, c.baud);
        Bytes p;
        ASSERT_EQ(GetParam(data, 3, 0, p), 0);
        Bytes expected = {0x20, 0, 1, 1, 1, 0, 31, 2, 3, static_cast<unsigned char>(c.baud), 0, 0, 0};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(p, expected) << "baud " << c.baud;
    }
    Bytes p1;
    ASSERT_EQ(GetParam(data, 128, 0, p1), 0);
    ASSERT_EQ(p1.size(), 28u);
    EXPECT_EQ(p1[0], 1);
    EXPECT_EQ(p1[2], 0x20);

    // The short form of port 0, and a port that does not exist.
    auto pOld = MakeM3Features();
    pOld->Set("GetSDBCommStructVersion", 0);
    data.SetPLCFeaturesAccess(pOld, m_pComm);
    Bytes p;
    ASSERT_EQ(GetParam(data, 3, 0, p), 0);
    EXPECT_EQ(p, (Bytes{0, 2}));
    int nParam = 0, nLength = 0;
    unsigned char* pBytes = nullptr;
    EXPECT_EQ(comm.GetBlockData(2, &nParam, &nLength, &pBytes), E_OUTOFMEMORY);
    EXPECT_EQ(pBytes, nullptr);
}

TEST_F(EXSBDataTest, RegistryOverrideReplacesSlotTimeAndRotationMultiplier)
{
    zeltest::ScopedRegistry registry;
    static std::unique_ptr<CRDCLg_oRegLMach> s_pMachine;
    s_pMachine = std::make_unique<CRDCLg_oRegLMach>();
    auto provider = []()
    {
        IfacesetRegistryRoots roots;
        roots.LocalMachine = static_cast<CRegDeclHive*>(s_pMachine.get());
        return roots;
    };
    const IfacesetRootProvider old = IfacesetSetRootProvider(provider);

    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    data.GetCommunicationParms().SetBaudRate(0, 4);
    Bytes p;
    ASSERT_EQ(GetParam(data, 3, 0, p), 0);
    EXPECT_EQ(Bytes(p.begin() + 18, p.begin() + 20), Word(415)); // Override 0: built-in values

    // Values written by another program: the page reads the key again for every parameter.
    const char* path = "Software\\Halvren\\Brunnel\\Common\\Communications\\SDBParams";
    CRegDeclHive& hive = *s_pMachine;
    hive.WriteInt(path, "Override", 1);
    hive.WriteInt(path, "Port0Tslot", 250);
    hive.WriteInt(path, "Port0TtrMul", 7);
    hive.WriteInt(path, "Port1Tslot", 300);
    ASSERT_EQ(GetParam(data, 3, 0, p), 0);
    EXPECT_EQ(Bytes(p.begin() + 18, p.begin() + 20), Word(250));
    EXPECT_EQ(Bytes(p.begin() + 24, p.begin() + 26), Word(7));
    EXPECT_EQ(p[15], 22); // the baud-code values that the registry does not override stay
    ASSERT_EQ(GetParam(data, 128, 0, p), 0);
    EXPECT_EQ(Bytes(p.begin() + 20, p.begin() + 22), Word(300));
    EXPECT_EQ(Bytes(p.begin() + 26, p.begin() + 28), Word(1));

    IfacesetSetRootProvider(old);
    s_pMachine.reset();
}

TEST_F(EXSBDataTest, ParameterBytesOfThePages)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    data.GetPulseCatchBits().SetPulseCatchBit(1, 1);  // I0.1
    data.GetPulseCatchBits().SetPulseCatchBit(15, 1); // I1.7
    data.GetDigitalInputFilters().SetFilterByte(0, 0x21);
    data.GetDigitalInputFilters().SetFilterByte(1, 0x43);
    data.GetDigitalInputFilters().SetFilterByte(2, 0x65);
    data.GetProtection().SetRestrictionClass(3);
    data.GetAnalogOutputTable().SetValue(0, -100);
    data.GetAnalogInputFilters().SetFilters(0x12345678);
    data.GetAnalogInputFilters().SetDeadbandValue(335);
    data.GetProgramEditInRun().SetEnabled(1);
    data.GetConfigureLED().SetOnForced(0);
    data.GetConfigureLED().SetOnModuleError(1);
    data.GetBackgroundTime().SetBackgroundPercent(20);

    Bytes p;
    ASSERT_EQ(GetParam(data, 143, 0, p), 0);
    EXPECT_EQ(p, (Bytes{0x80, 0x02, 0, 0}));
    ASSERT_EQ(GetParam(data, 14, 0, p), 0);
    EXPECT_EQ(p, (Bytes{0x43, 0x21, 0, 0x65}));
    ASSERT_EQ(GetParam(data, 15, 0, p), 0);
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 3);
    ASSERT_EQ(GetParam(data, 145, 0, p), 0);
    ASSERT_EQ(p.size(), 66u);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], 0xFF);
    EXPECT_EQ(p[3], 0x9C);
    ASSERT_EQ(GetParam(data, 142, 0, p), 0);
    EXPECT_EQ(p, (Bytes{0x56, 0x78, 0x12, 0x34, 64, 20}));
    ASSERT_EQ(GetParam(data, 146, 0, p), 0);
    EXPECT_EQ(p, (Bytes{0, 1}));
    ASSERT_EQ(GetParam(data, 147, 0, p), 0);
    EXPECT_EQ(p, (Bytes{0, 1}));
    ASSERT_EQ(GetParam(data, 2, 0, p), 0);
    EXPECT_EQ(p, (Bytes{20, 0}));
    ASSERT_EQ(GetParam(data, 6, 4, p), 0);
    ASSERT_EQ(p.size(), 12u);
    EXPECT_EQ(p[0], 4);
    EXPECT_EQ(Bytes(p.begin() + 4, p.begin() + 6), Word(256)); // C0 x 256
    ASSERT_EQ(GetParam(data, 144, 0, p), 0);
    EXPECT_EQ(p.size(), 70u);
    EXPECT_EQ(GetParam(data, 99, 0, p), SC_SDB_PARAM_UNKNOWN);

    // The short forms of parameters 14 and 143.
    auto pOld = MakeM3Features();
    pOld->Set("GetSDBDIFilterStructVersion", 0).Set("GetSDBPulseStructVersion", 0);
    data.SetPLCFeaturesAccess(pOld, m_pComm);
    data.GetPulseCatchBits().SetPulseCatchBit(16, 1); // I2.0 does not travel
    ASSERT_EQ(GetParam(data, 143, 0, p), 0);
    EXPECT_EQ(p, (Bytes{0x80, 0x02}));
    ASSERT_EQ(GetParam(data, 14, 0, p), 0);
    EXPECT_EQ(p, (Bytes{0x43, 0x21}));
    ASSERT_EQ(data.SetBlockData(0, 0, 143, 2, p.data()), 0);
    EXPECT_EQ(data.GetPulseCatchBits().GetPulseCatchBit(16), 0);
    ASSERT_EQ(data.SetBlockData(0, 0, 14, 2, p.data()), 0);
    EXPECT_EQ(data.GetDigitalInputFilters().GetFilter(4), 6);
}

TEST_F(EXSBDataTest, EveryParameterReadBackComparesEqual)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    EditEveryPage(data);
    EXSBData back;
    back.SetPLCFeaturesAccess(m_pM3, m_pComm);
    struct Param
    {
        int number;
        int index;
    };
    std::vector<Param> params = {{3, 0},   {128, 1}, {14, 0},  {15, 0},  {2, 0},  {142, 0},
                                 {143, 0}, {144, 0}, {145, 0}, {146, 0}, {147, 0}};
    for (int i = 0; i < 6; ++i)
        params.push_back({6, i});
    for (const Param& param : params)
    {
        Bytes p;
        ASSERT_EQ(GetParam(data, param.number, param.index, p), 0) << param.number;
        EXPECT_EQ(back.SetBlockData(param.index, 2, param.number, static_cast<int>(p.size()), p.data()), 0)
            << param.number;
    }
    // The digital output table travels by its own service, byte by byte.
    for (int k = 0; k < 16; ++k)
        back.GetDigitalOutputTable().SetOutputTableByte(k, data.GetDigitalOutputTable().GetOutputTableByte(k));
    EXPECT_EQ(back, data);

    // Parameter 128 with index 1 touches port 1 only.
    Bytes p;
    ASSERT_EQ(GetParam(data, 128, 1, p), 0);
    p[9] = 9;
    back.GetCommunicationParms().SetNodeAddress(0, 17);
    ASSERT_EQ(back.SetBlockData(1, 2, 128, static_cast<int>(p.size()), p.data()), 0);
    EXPECT_EQ(back.GetCommunicationParms().GetNodeAddress(1), 9);
    EXPECT_EQ(back.GetCommunicationParms().GetNodeAddress(0), 17);
}

TEST_F(EXSBDataTest, ShortParametersFailWithAStatusAndChangeNothing)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    EditEveryPage(data);
    struct Param
    {
        int number;
        int index;
    };
    const Param params[] = {{3, 0},   {128, 1}, {6, 2},   {14, 0},  {15, 0},  {2, 0},
                            {142, 0}, {143, 0}, {144, 0}, {145, 0}, {146, 0}, {147, 0}};
    for (const Param& param : params)
    {
        Bytes p;
        ASSERT_EQ(GetParam(data, param.number, param.index, p), 0) << param.number;
        // Port 0 takes a 2-byte short form of its own.
        const int nShort = param.number == 3 ? 1 : static_cast<int>(p.size()) - 1;
        unsigned char garbage[80];
        std::fill(std::begin(garbage), std::end(garbage), 0x7F);
        EXSBData copy(data);
        EXPECT_EQ(copy.SetBlockData(param.index, 2, param.number, nShort, garbage), SC_SDB_PARAM_INVALID)
            << param.number;
        EXPECT_EQ(copy, data) << param.number;
    }
}

TEST_F(EXSBDataTest, ModuleAddressesGiveTheFirstFailingStatusAndKeepEveryPosition)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    EditEveryPage(data);
    Bytes p;
    ASSERT_EQ(GetParam(data, 144, 0, p), 0);

    // A bad record at position 2 fails the whole parameter, even though position 6 decodes.
    Bytes bad = p;
    bad[2 * 10] = 0;
    EXSBEMConfiguration& em = data.GetEMConfiguration();
    em.SetModuleAddress(6, ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_WORD, AREA_V, 500});
    EXSBEMConfiguration edited(em);
    EXPECT_EQ(data.SetBlockData(0, 2, 144, static_cast<int>(bad.size()), bad.data()), E_INVALIDARG);
    EXPECT_EQ(em, edited);

    // An encoding failure hands out nothing rather than a parameter with a position missing.
    m_pComm->m_nCalls = 0;
    m_pComm->m_nFailCall = 3;
    int nParam = 144, nLength = 0;
    unsigned char* pBytes = nullptr;
    EXPECT_EQ(data.GetBlockData(0, 0, 0, &nParam, &nLength, &pBytes), E_FAIL);
    EXPECT_EQ(pBytes, nullptr);

    // Without a connection the pages that need one fail and stay as they were.
    EXSBData alone;
    alone.SetPLCFeaturesAccess(m_pM3, nullptr);
    EXPECT_EQ(alone.SetBlockData(0, 2, 144, static_cast<int>(p.size()), p.data()), SC_SDB_NO_CONNECTION);
    EXPECT_EQ(alone.SetBlockData(0, 2, 6, 12, p.data()), SC_SDB_NO_CONNECTION);
    EXPECT_TRUE(alone.GetEMConfiguration().IsPLCDefault());
}

TEST_F(EXSBDataTest, ARetentiveRangeThatDoesNotDecodeIsRefused)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    Bytes p;
    ASSERT_EQ(GetParam(data, 6, 0, p), 0);
    p[4] = 0x01;
    p[5] = 0x00;
    ASSERT_EQ(data.SetBlockData(0, 2, 6, 12, p.data()), 0);
    EXPECT_EQ(data.GetRetentiveRanges().GetNumberElements(0), 256);
    p[2] = 0x55;
    EXPECT_EQ(data.SetBlockData(0, 2, 6, 12, p.data()), SC_SDB_PARAM_INVALID);
    EXPECT_EQ(data.GetRetentiveRanges().GetNumberElements(0), 256);
}

TEST_F(EXSBDataTest, ControllerTypeChangeMarksPagesResetsBaudsAndRegroupsFilters)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    EXPECT_EQ(data.GetRetentiveRanges().GetNumberElements(0), 5120); // defaults set before the features
    data.SetPLCDefault();
    EXPECT_EQ(data.GetRetentiveRanges().GetNumberElements(0), 8192); // CPU M3 from version 200
    EXSBCommunicationParms& comm = data.GetCommunicationParms();
    comm.SetBaudRate(0, 4);
    comm.SetBaudRate(1, 2);
    EXPECT_EQ(comm.GetBaudRateIndex(0), 2);
    EXPECT_EQ(data.GetProtection().GetNodeType(), 41);
    EXPECT_EQ(data.GetDigitalInputFilters().GetSupportedCount(), 6);

    data.SetPLCFeaturesAccess(MakeL1(), m_pComm);
    // Pages the CPU L1 does not have.
    for (const EXSBBase* page :
         {static_cast<const EXSBBase*>(&data.GetProtection()), static_cast<const EXSBBase*>(&data.GetConfigureLED()),
          static_cast<const EXSBBase*>(&data.GetAnalogInputFilters()),
          static_cast<const EXSBBase*>(&data.GetEMConfiguration()),
          static_cast<const EXSBBase*>(&data.GetProgramEditInRun())})
        EXPECT_EQ(page->GetNodeType(), 42);
    EXPECT_EQ(data.GetRetentiveRanges().GetNodeType(), 41);
    // Port 0 lost 187.5 kbit/s; port 1 no longer exists and is left alone.
    EXPECT_EQ(comm.GetSupportedCount(), 1);
    EXPECT_EQ(comm.GetBaudRate(0), 0);
    EXPECT_EQ(comm.GetBaudRate(1), 2);
    EXPECT_EQ(comm.GetNumberBaudRateStrings(0), 1);
    EXPECT_EQ(comm.GetNodeAddressString(1), CString("."));
    // 14 inputs: four groups, the last covering I1.4 and I1.5.
    EXSBDigitalInputFilters& di = data.GetDigitalInputFilters();
    EXPECT_EQ(di.GetSupportedCount(), 4);
    EXPECT_EQ(di.GetNumberPoints(), 14);
    EXPECT_EQ(di.FormatAddress(3, 0), CString("I1.4 - I1.5:"));
    EXPECT_EQ(di.FormatAddress(1, 0), CString("I0.4 - I0.7:"));
    // The defaults follow the model.
    data.SetPLCDefault();
    const int counts[] = {1024, 0, 32, 0, 64, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(data.GetRetentiveRanges().GetNumberElements(i), counts[i]) << i;
    EXPECT_EQ(data.GetRetentiveRanges().GetAddressString(3), CString("VB"));
    EXPECT_EQ(data.GetRetentiveRanges().GetAddressString(5), CString("MB"));
}

TEST_F(EXSBDataTest, EmptyWithoutModulesKeepsTheModuleAddresses)
{
    EXSBData data;
    data.SetPLCFeaturesAccess(m_pM3, m_pComm);
    EditEveryPage(data);
    data.Empty(0);
    EXPECT_EQ(data.GetNodeCnt(), 10);
    EXPECT_FALSE(data.GetEMConfiguration().IsPLCDefault());
    EXPECT_EQ(data.GetEMConfiguration().GetFeaturesObject(), m_pM3.p);
    EXPECT_TRUE(data.GetProtection().IsPLCDefault());
    EXPECT_EQ(data.GetProtection().GetFeaturesObject(), nullptr);
}

TEST(EXSBProtectionTest, ScramblerRoundTripsAndKeyComesFromTheSettings)
{
    unsigned char field[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0};
    unsigned char work[9];
    std::copy(field, field + 9, work);
    EXSBProtection::EnCrypt(work, 0x1234);
    EXPECT_EQ(work[0] | (work[1] << 8), ('A' | ('B' << 8)) ^ 0x1234);
    EXSBProtection::DeCrypt(work, 0x1234);
    EXPECT_TRUE(std::equal(field, field + 9, work));

    EXSBProtection page;
    page.SetPassword(CString("abc"), 1);
    unsigned char held[9];
    page.GetPassword(held, 9, 0);
    unsigned char expected[9] = {'A', 'B', 'C', ' ', ' ', ' ', ' ', ' ', 0};
    EXSBProtection::EnCrypt(expected, EXSBSettings::DEFAULT_PASSWORD_KEY);
    EXPECT_TRUE(std::equal(expected, expected + 9, held));
    EXPECT_EQ(page.GetPassword(1), CString("ABC     "));
    page.SetPassword(CString("longerthaneight"), 1);
    EXPECT_EQ(page.GetPassword(1), CString("LONGERTH"));

    EXSBProtection fresh;
    EXPECT_EQ(fresh.IsPLCDefault(), 1);
    EXPECT_EQ(fresh.GetPassword(1), CString(EXSBSettings::DEFAULT_PASSWORD));
    fresh.SetPassword(CString("x"), 1);
    EXPECT_EQ(fresh.IsPLCDefault(), 0);
}

TEST(EXSBProtectionTest, ComparePasswordComparesPlainWithPlain)
{
    EXSBProtection a;
    EXSBProtection b;
    a.SetPassword(CString("MIDDLE"), 1);
    b.SetPassword(CString("MIDDLE"), 1);
    EXPECT_EQ(a.ComparePassword(b), 0);
    b.SetPassword(CString("AAA"), 1);
    EXPECT_EQ(a.ComparePassword(b), -1);
    b.SetPassword(CString("ZZZ"), 1);
    EXPECT_EQ(a.ComparePassword(b), 1);
}

TEST(EXSBProtectionTest, TheDumpNeverHoldsThePassword)
{
    EXSBProtection page;
    page.SetRestrictionClass(2);
    page.SetPassword(CString("hunter2"), 1);
    CString text;
    page.GetDumpText(text, 0);
    EXPECT_EQ(text.Find("HUNTER2"), -1);
    EXPECT_NE(text.Find("Restriction Class: "), -1);
    std::ostringstream out;
    CDumpContext dc(out);
    page.Dump(dc, 0);
    dc.Flush();
    EXPECT_EQ(out.str().find("HUNTER2"), std::string::npos);
}

TEST(EXSBProtectionTest, KeyAndDefaultPasswordAreSettings)
{
    zeltest::ScopedRegistry registry;
    static std::unique_ptr<CRDCLg_oRegLMach> s_pMachine;
    s_pMachine = std::make_unique<CRDCLg_oRegLMach>();
    const char* path = "Software\\Halvren\\Brunnel\\Common\\SystemBlock";
    s_pMachine->WriteInt(path, "PasswordKey", 0x1111);
    s_pMachine->WriteString(path, "DefaultPassword", "zelkor");
    s_pMachine->ReadCache();
    const IfacesetRootProvider old = IfacesetSetRootProvider(
        []()
        {
            IfacesetRegistryRoots roots;
            roots.LocalMachine = static_cast<CRegDeclHive*>(s_pMachine.get());
            return roots;
        });
    EXPECT_EQ(EXSBSettings::GetPasswordKey(), 0x1111);
    EXSBProtection page;
    EXPECT_EQ(page.GetPassword(1), CString("ZELKOR  "));
    unsigned char held[9];
    page.GetPassword(held, 9, 0);
    unsigned char expected[9] = {'Z', 'E', 'L', 'K', 'O', 'R', ' ', ' ', 0};
    EXSBProtection::EnCrypt(expected, 0x1111);
    EXPECT_TRUE(std::equal(expected, expected + 9, held));
    s_pMachine.reset();
    // Without a tree the built-in values hold.
    IfacesetSetRootProvider([]() { return IfacesetRegistryRoots{}; });
    EXPECT_EQ(EXSBSettings::GetPasswordKey(), EXSBSettings::DEFAULT_PASSWORD_KEY);
    IfacesetSetRootProvider(old);
}

TEST(EXSBBaseTest, TextsAndSupportCount)
{
    EXPECT_EQ(EXSBBase::FormatAddress(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BYTE, AREA_V, 100}, 1), CString("VB100"));
    EXPECT_EQ(EXSBBase::FormatAddress(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_WORD, AREA_T, 64}, 1), CString("T64"));
    EXPECT_EQ(EXSBBase::FormatAddress(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BYTE, AREA_Q, 0}, 1), CString(".0"));
    EXPECT_EQ(EXSBBase::FormatAddress(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_DWORD, AREA_M, 4}, 0), CString("MD"));
    EXSBBackgroundTime page;
    EXPECT_EQ(page.IsSupported(0), 0);
    page.SetSupportedCount(1);
    EXPECT_EQ(page.IsSupported(0), 1);
    EXPECT_EQ(page.IsSupported(-3), 1);
    EXSBBackgroundTime other;
    other.SetBackgroundPercent(20);
    EXPECT_EQ(page == other, 1); // either page unsupported
    page.SetSupported(1);
    other.SetSupported(1);
    EXPECT_EQ(page == other, 0);
}

} // namespace
