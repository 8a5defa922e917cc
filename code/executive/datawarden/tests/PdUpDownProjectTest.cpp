// The up/down run with a real project and the block builder, through the connection server
// in process down to the simulated controller: a project with units of the three editor
// languages and a data page goes into the controller and comes back.
#include <testing/BlockTestSupport.h>
#include <testing/CommZelFixture.h>
#include <testing/PdUpDownFakeProject.h>
#include "ConfigurationSamples.h"

#include <Datawarden/documents/PdTxtDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Datawarden/updown/PdUpDownMgr.h>
#include <Datawarden/updown/PdUpDownProjectModel.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/PdProjectDataZel.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <com/ClassRegistry.h>
#include <win/Time.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

PdPouMap& Pous(PdProject& project)
{
    return *static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
}

void Add(PdNetwork& network, WORD id, DWORD area, OPERAND_SIZE size, DWORD offset)
{
    PdInstruction instruction;
    instruction.SetID(id);
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_ulOffset = offset;
    PdAddressOperand operand(address);
    instruction.AddOperand(&operand);
    if (id == 781)
    {
        address.m_ulOffset = offset + 100;
        PdAddressOperand out(address);
        instruction.AddOperand(&out);
    }
    network.GetCompInsts().Add(instruction);
}

// A unit of `networks` networks of four instructions each.
void AddUnit(PdProject& project, Pd_IDType type, WORD number, const char* name, LANGUAGE language, int networks)
{
    Pd_ID id(type, number, PD_PROT_DEFAULT, GUID_NULL);
    PdPouMap& map = Pous(project);
    ASSERT_TRUE(map.AddAt(id));
    map.SetName(id, EXString(name));
    PdPou* pPou = nullptr;
    ASSERT_TRUE(map.GetAt(id, pPou));
    pPou->InsertNetwork(0, language, static_cast<WORD>(networks + 1));
    for (int n = 0; n < networks; ++n)
    {
        PdNetwork& network = *pPou->GetNetwork(static_cast<WORD>(n));
        Add(network, 510, AREA_I, OPSIZE_BIT, static_cast<DWORD>(n % 64));
        Add(network, 511, AREA_M, OPSIZE_BIT, static_cast<DWORD>(8 + n % 64));
        Add(network, 532, AREA_Q, OPSIZE_BIT, static_cast<DWORD>(n % 64));
        Add(network, 781, AREA_V, OPSIZE_WORD, static_cast<DWORD>(2 * (n % 500) + number));
    }
}

// The project is made for the controller of the simulation, with its profile.
void MadeFor(PdProject& project)
{
    ASSERT_EQ(project.SetDeviceIDs("CPU M4X", "02.01"), S_OK);
    ASSERT_EQ(project.CreateProfile(), S_OK);
    LONG length = 0;
    BYTE* pRecord = nullptr;
    ASSERT_EQ(g_pIDeviceZelFeatureServer->DeSerializeToBuffer(u"CPU M4X", u"02.01", &length, &pRecord), S_OK);
    ASSERT_EQ(project.GetProjectProfile()->SerializeUsingBuffer(length, pRecord), S_OK);
    CoTaskMemFree(pRecord);
}

void Fill(PdProject& project)
{
    MadeFor(project);
    ASSERT_TRUE(
        project.GetSymTableMap()->InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), PdGlbTable()));
    AddUnit(project, PD_IDTYPE_OB, 0, "MAIN", PD_LANG_LAD, 3);
    AddUnit(project, PD_IDTYPE_SBR, 0, "Filler", PD_LANG_FBD, 2);
    AddUnit(project, PD_IDTYPE_INT, 1, "Timer", PD_LANG_STL, 2);
    PdDataBlockMap& tabs = *static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
    PdDataBlock tab;
    tab.SetName(EXString("Setpoints"));
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_WORD;
    address.m_eArea = AREA_V;
    address.m_ulOffset = 10;
    PdDBLine line;
    PdAddressOperand lineAddress(address);
    line.AddOperand(&lineAddress);
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_UNSIGNED;
    literal.m_eSize = OPSIZE_WORD;
    literal.m_Data.m_ulValue = 1234;
    PdLiteralOperand value(literal);
    line.AddOperand(&value);
    line.SetType(1);
    tab.InsertAt(0, &line);
    ASSERT_TRUE(tabs.InsertAt(Pd_ID(PD_IDTYPE_DB, 0, PD_PROT_DEFAULT, GUID_NULL), &tab));
    // Every unit has the local table the editor gives it.
    PdProject* pOld = g_pProject;
    g_pProject = &project;
    for (const Pd_ID& unit :
         {Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL), Pd_ID(PD_IDTYPE_SBR, 0, PD_PROT_DEFAULT, GUID_NULL),
          Pd_ID(PD_IDTYPE_INT, 1, PD_PROT_DEFAULT, GUID_NULL)})
        EXPECT_EQ(g_VarDataMgr.CompleteVarTable(unit), 0);
    g_pProject = pOld;
    SYSTEMTIME created{};
    created.wYear = 2020;
    created.wMonth = 6;
    created.wDay = 15;
    created.wHour = 14;
    project.SetTimeCreated(created);
    SYSTEMTIME page{};
    page.wYear = 2021;
    page.wMonth = 3;
    page.wDay = 4;
    page.wHour = 5;
    project.SetDbTimeCreated(page);
    page.wDay = 5;
    project.SetDbTimeModified(page, FALSE);
}

// The stored stream of a project, with what an upload stamps with today's date and the new
// random identities of uploaded objects blanked (as the block builder's own round trip does).
std::vector<BYTE> Stream(const PdProject& project)
{
    CCompMemFile file;
    project.Store(file);
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    SYSTEMTIME today{};
    GetLocalTime(&today);
    const WORD date[] = {today.wYear, today.wMonth, today.wDayOfWeek, today.wDay};
    for (size_t at = 0; at + 16 <= bytes.size(); ++at)
    {
        bool same = true;
        for (int w = 0; w < 4 && same; ++w)
            same = (bytes[at + 2 * w] | (bytes[at + 2 * w + 1] << 8)) == date[w];
        if (same)
            std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 16, 0);
    }
    return bytes;
}

// Each upload gives its new objects new random identities: where the streams differ inside
// 16 bytes that read as a random identity in both, those bytes are blanked in both. Two
// identities can begin with the same bytes, so every identity that can hold a difference is
// looked for, in the streams as they came (blanking one must not hide the next one's marks).
void BlankNewIdentities(std::vector<BYTE>& a, std::vector<BYTE>& b)
{
    const auto isGuid = [](const std::vector<BYTE>& v, size_t at)
    { return (v[at + 7] >> 4) == 4 && (v[at + 8] & 0xC0) == 0x80; };
    if (a.size() != b.size())
        return;
    std::vector<bool> blank(a.size(), false);
    for (size_t at = 0; at < a.size(); ++at)
    {
        if (a[at] == b[at])
            continue;
        for (size_t start = at >= 15 ? at - 15 : 0; start <= at && start + 16 <= a.size(); ++start)
        {
            if (isGuid(a, start) && isGuid(b, start))
                std::fill(blank.begin() + static_cast<long>(start), blank.begin() + static_cast<long>(start) + 16,
                          true);
        }
    }
    for (size_t at = 0; at < a.size(); ++at)
    {
        if (blank[at])
            a[at] = b[at] = 0;
    }
}

std::vector<BYTE> Areas(const std::vector<BYTE>& block)
{
    return block.size() > 36 ? std::vector<BYTE>(block.begin() + 36, block.end()) : std::vector<BYTE>();
}

class UpDownProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        m_plc->SetPassword("", CCommSettings::PasswordMask());
        // The shipped feature server for the connection server, the project and the run.
        ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
        ASSERT_EQ(m_features.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
        CCommZel::SetFeatureServerFactory(
            [this](IDeviceZelFeatureServer** pp) -> HRESULT
            { return m_features->QueryInterface(IDeviceZelFeatureServer::iid, reinterpret_cast<void**>(pp)); });
        std::memcpy(m_plc->Area(3).data(), "CPU M4X         0201", 20);
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_comm)), S_OK);
        ASSERT_EQ(m_comm->SetAccessPointByName(u"SIM"), S_OK);
        m_pSig = CallerSigServer();
        m_pOldSig = g_pISigServer;
        g_pISigServer = m_pSig;
        m_pBuilder = NewBlockZel();
        m_pOldComm = g_pIComm;
        g_pIComm = m_comm;
        m_pOldFeatures = g_pIDeviceZelFeatureServer;
        g_pIDeviceZelFeatureServer = m_features;
        UDM_SetConnection(m_comm);
        UDMGR_DATA::sSelectedCacheDownloading = {0, 0, 1, 1, 1, 1};
        UDMGR_DATA::sSelectedCacheUploading = {0, 0, 1, 1, 1, 1};
    }
    void TearDown() override
    {
        UDM_SetConnection(nullptr);
        UDM_SetProject(nullptr);
        g_sState = UDMGR_DATA();
        g_pProject = nullptr;
        g_pIComm = m_pOldComm;
        g_pIDeviceZelFeatureServer = m_pOldFeatures;
        g_pISigServer = m_pOldSig;
        m_comm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
        CCommZel::SetFeatureServerFactory(nullptr);
    }

    // One whole run of the task on the project: state 1, then state 5; the result of state 5.
    // With bGlobals the run finds the project and its servers as the program keeps them
    // (the current project and the project model's server pointers), nothing bound.
    HRESULT Run(PdProject& project, bool bUpload, std::function<void()> beforeStart = nullptr, bool bGlobals = false)
    {
        // A project of the program always has the signature server (its start-up attaches it).
        if (project.GetSigServer() == nullptr)
            project.SetSigServer(m_pSig);
        PdUpDownProjectModel model(project, m_pBuilder, m_pSig, m_features);
        IBlockZel* pOldBuilder = g_pIBlockwright;
        if (bGlobals)
        {
            UDM_SetConnection(nullptr);
            g_pIBlockwright = m_pBuilder;
        }
        else
            UDM_SetProject(&model);
        g_pProject = &project;
        g_sState = UDMGR_DATA();
        g_sState.m_bUpload = bUpload ? 1 : 0;
        g_sState.m_bDownload = bUpload ? 0 : 1;
        UDM_SetState(eUDM_STATE_INIT);
        EXPECT_TRUE(g_sState.m_bAllClear) << std::hex << g_sState.m_sConditions.hrError;
        g_sState.m_bRecipes = g_sState.m_bDataLogs = 0;
        if (beforeStart)
            beforeStart();
        const HRESULT hr = UDM_SetState(eUDM_STATE_COMPILE);
        UDM_SetProject(nullptr);
        UDM_SetConnection(m_comm);
        g_pIBlockwright = pOldBuilder;
        g_pProject = nullptr;
        return hr;
    }

    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    CComPtr<IDeviceZelFeatureServer> m_features;
    CComPtr<ICommZel> m_comm;
    CComPtr<ISigZelServer> m_pSig;
    CComPtr<ISigZelServer> m_pOldSig;
    CComPtr<CBlockZel> m_pBuilder;
    ICommZel* m_pOldComm = nullptr;
    IDeviceZelFeatureServer* m_pOldFeatures = nullptr;
};

TEST_F(UpDownProject, UploadOfWhatWasDownloadedGivesTheSameProject)
{
    PdProject source;
    Fill(source);
    ASSERT_EQ(Run(source, false), S_OK) << std::hex << g_sState.m_sConditions.hrError << " step " << g_sState.m_nTask;
    const std::vector<BYTE> program = m_plc->Block('8', 1, 'A');
    const std::vector<BYTE> data = m_plc->Block('A', 1, 'A');
    ASSERT_GT(program.size(), 36u);
    ASSERT_GT(data.size(), 36u);
    EXPECT_TRUE(m_plc->HasBlock('B', 0, 'A'));

    // Two projects read it back: they are the same project, and the first gives the
    // controller the same blocks again.
    // The first had a unit of its own that the controller does not hold: it goes.
    PdProject first;
    MadeFor(first);
    ASSERT_TRUE(
        first.GetSymTableMap()->InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), PdGlbTable()));
    AddUnit(first, PD_IDTYPE_SBR, 5, "Stale", PD_LANG_STL, 1);
    ASSERT_EQ(Run(first, true), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    PdProject second;
    MadeFor(second);
    ASSERT_TRUE(
        second.GetSymTableMap()->InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), PdGlbTable()));
    ASSERT_EQ(Run(second, true, nullptr, true), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    std::vector<BYTE> a = Stream(first);
    std::vector<BYTE> b = Stream(second);
    BlankNewIdentities(a, b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Pous(first).GetCount(), 3);
    PdPou* pStale = nullptr;
    EXPECT_FALSE(Pous(first).GetAt(Pd_ID(PD_IDTYPE_SBR, 5, PD_PROT_DEFAULT, GUID_NULL), pStale));

    ASSERT_EQ(Run(first, false), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    EXPECT_EQ(Areas(m_plc->Block('8', 1, 'A')), Areas(program));
    EXPECT_EQ(Areas(m_plc->Block('A', 1, 'A')), Areas(data));
}

TEST_F(UpDownProject, FailedUploadLeavesTheProjectAsItWas)
{
    PdProject source;
    Fill(source);
    ASSERT_EQ(Run(source, false), S_OK);

    // A project with content of its own; the controller fails the data block part way.
    PdProject target;
    Fill(target);
    AddUnit(target, PD_IDTYPE_SBR, 1, "Extra", PD_LANG_STL, 5);
    const std::vector<BYTE> before = Stream(target);
    const HRESULT hr = Run(target, true,
                           [this]
                           {
                               UDM_SetUpdateHandler(
                                   [this](HWND)
                                   {
                                       if (g_sState.m_nTask == eUDM_STEP_UPLOAD_DB)
                                           m_plc->InjectError(0x1E, 0x81, 0x04);
                                   });
                               g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
                           });
    UDM_SetUpdateHandler(nullptr);
    EXPECT_NE(hr, S_OK);
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    const std::vector<BYTE> after = Stream(target);
    size_t at = 0;
    while (at < after.size() && at < before.size() && after[at] == before[at])
        ++at;
    EXPECT_EQ(after, before) << "first difference at " << at << " of " << before.size();
}

TEST_F(UpDownProject, UploadShowsEveryUnitWithItsTextLocalsAndTheControllersTimes)
{
    PdProject source;
    Fill(source);
    ASSERT_EQ(Run(source, false), S_OK) << std::hex << g_sState.m_sConditions.hrError;

    PdProject target;
    MadeFor(target);
    ASSERT_TRUE(
        target.GetSymTableMap()->InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), PdGlbTable()));
    ASSERT_EQ(Run(target, true), S_OK) << std::hex << g_sState.m_sConditions.hrError;

    g_pProject = &target;
    // Every network of every unit has its text without a reverse compile being asked for.
    const Pd_ID units[] = {Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL),
                           Pd_ID(PD_IDTYPE_SBR, 0, PD_PROT_DEFAULT, GUID_NULL),
                           Pd_ID(PD_IDTYPE_INT, 1, PD_PROT_DEFAULT, GUID_NULL)};
    for (const Pd_ID& unit : units)
    {
        PdPou* pPou = nullptr;
        ASSERT_TRUE(Pous(target).GetAt(unit, pPou)) << unit.type;
        ASSERT_GE(pPou->GetNumNetworks(), 1);
        PdNetwork* pNetwork = pPou->GetNetwork(0);
        EXPECT_GT(pNetwork->GetCompInsts().GetSize(), 0) << unit.type;
        EXPECT_TRUE(pNetwork->GetLanguage() == PD_LANG_LAD || pNetwork->GetLanguage() == PD_LANG_STL ||
                    pNetwork->GetLanguage() == PD_LANG_FBD);
        // The editor's view is built: a ladder or diagram network has its elements, a
        // statement-list network its lines.
        int lines = 0;
        if (pNetwork->GetLanguage() == PD_LANG_STL)
        {
            ASSERT_EQ(g_TxtDataMgr.GetLineCnt(unit, 0, lines), 0);
            EXPECT_GT(lines, 0) << unit.type;
        }
        else
            EXPECT_FALSE(pNetwork->IsEmpty()) << unit.type;
        // The local table is complete: a subroutine starts with its enable input, and
        // every unit has open rows to type into.
        EXPECT_GE(pPou->GetLocTable().GetSize(), 4) << unit.type;
    }
    PdPou* pSub = nullptr;
    ASSERT_TRUE(Pous(target).GetAt(units[1], pSub));
    const PdLocal* pFirst = nullptr;
    ASSERT_TRUE(pSub->GetLocTable().GetAt(0, pFirst));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetName().m_Text, CString("EN"));
    g_pProject = nullptr;

    // The project carries the controller's times, which are the source project's.
    const SYSTEMTIME created = target.GetTimeCreated();
    EXPECT_EQ(created.wYear, 2020);
    EXPECT_EQ(created.wMonth, 6);
    EXPECT_EQ(created.wDay, 15);
    EXPECT_EQ(created.wHour, 14);
    SYSTEMTIME comparedCreated{}, comparedModified{};
    target.GetComparedTimes(comparedCreated, comparedModified);
    EXPECT_EQ(comparedCreated.wYear, 2020);
    // The data page carries the data block's times, though the upload empties and completes
    // its pages on the way: downloaded again the block is the same to the byte.
    const SYSTEMTIME pageCreated = target.GetDbTimeCreated();
    const SYSTEMTIME pageModified = target.GetDbTimeModified();
    EXPECT_EQ(std::vector<int>({pageCreated.wYear, pageCreated.wMonth, pageCreated.wDay, pageCreated.wHour}),
              std::vector<int>({2021, 3, 4, 5}));
    EXPECT_EQ(std::vector<int>({pageModified.wYear, pageModified.wMonth, pageModified.wDay, pageModified.wHour}),
              std::vector<int>({2021, 3, 5, 5}));
    const std::vector<BYTE> data = m_plc->Block('A', 1, 'A');
    ASSERT_EQ(Run(target, false), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    EXPECT_EQ(m_plc->Block('A', 1, 'A'), data);
}

TEST_F(UpDownProject, UploadOfAnUnchangedCompiledProgramKeepsTheProjectsUnits)
{
    PdProject source;
    Fill(source);
    ASSERT_EQ(Run(source, false), S_OK);
    // A title the block cannot carry: when the comparison finds the same units the project
    // keeps its own, title and all.
    PdPou* pMain = nullptr;
    ASSERT_TRUE(Pous(source).GetAt(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL), pMain));
    PdString title;
    title.m_Text = "Conveyor start";
    pMain->GetNetwork(0)->SetTitle(title);
    source.StampCompile(1, 1);
    // The compared times no longer match the controller's, so the block is read.
    source.CleanComparedTimes();
    ASSERT_EQ(Run(source, true), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    ASSERT_TRUE(Pous(source).GetAt(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL), pMain));
    PdString after;
    pMain->GetNetwork(0)->GetTitle(after);
    EXPECT_EQ(after.m_Text, "Conveyor start");
}

TEST_F(UpDownProject, AuthorizePouAcceptsTheUnitsOwnPasswordOnly)
{
    PdProject project;
    Fill(project);
    const Pd_ID sub(PD_IDTYPE_SBR, 0, PD_PROT_DEFAULT, GUID_NULL);
    CByteArray password;
    for (char c : std::string("ab12"))
        password.Add(static_cast<BYTE>(c));
    Pous(project).SetProtectionLevel(sub, 0x100, password);
    CComPtr<IBlockZelRetrieve> retrieve;
    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve)), S_OK);
    ASSERT_EQ(project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store)), S_OK);
    const BYTE right[4] = {'a', 'b', '1', '2'};
    const BYTE wrong[4] = {'a', 'b', '1', '3'};
    EXPECT_EQ(m_pBuilder->AuthorizePOU(retrieve, store, m_pSig, 1, 1001, 0, right), S_OK);
    EXPECT_EQ(m_pBuilder->AuthorizePOU(retrieve, store, m_pSig, 1, 1001, 0, wrong), eBLOCKZel_ERROR_INVALID_PASSWORD);
    // An open unit has no password to check.
    EXPECT_EQ(m_pBuilder->AuthorizePOU(retrieve, store, m_pSig, 1, 1000, 0, right), eBLOCKZel_ERROR_AUTHORIZE_ERROR);
}

} // namespace

#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

namespace
{
std::string Text(const CByteArray& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

// The Internet module's login and its three files come from the project's first Internet
// module configuration, and an upload reads the files back into it.
TEST_F(UpDownProject, InternetModuleFilesAndLoginComeFromItsConfiguration)
{
    PdProject project;
    EX_InternetWizardConfiguration internet;
    internet.SetConfigurationName("Web");
    internet.SetModulePosition(1);
    internet.m_UserFile.ValidateAndSaveAdminLogin("admin");
    internet.m_UserFile.ValidateAndSaveAdminPassword("password1");
    internet.m_EmailFile.ValidateAndSaveFromName("line3");
    EX_CPQ09_EMail mail;
    mail.ValidateAndSaveMailTo("ops@example.com");
    mail.ValidateAndSaveMailSubject("Alarm");
    mail.ValidateAndSaveMailText("Tank high");
    internet.m_EmailFile.SetEmailAt(2, mail);
    EX_CPQ09_User user;
    user.ValidateAndSaveUserLogin("viewer");
    user.ValidateAndSaveUserPassword("viewpass");
    internet.m_UserFile.SetUserAt(0, user);
    project.GetWizardListPointer()->StoreConfig(&internet, 0);

    PdUpDownProjectModel model(project, m_pBuilder, m_pSig, m_features);
    g_pProject = &project;
    UDM_WIZARD_INFO info;
    EXPECT_EQ(model.GetWizardInfo(&info), 0);
    g_pProject = nullptr;
    EXPECT_EQ(info.strAdminLogin, CString("admin"));
    EXPECT_EQ(info.strAdminPassword, CString("password1"));

    CByteArray fdb, udb, edb;
    ASSERT_EQ(model.GenerateModuleFiles(fdb, udb, edb), 0);
    EXPECT_NE(Text(edb).find("FILETYPE=EDB\r\nFILEFORMAT=01\r\nFROM=line3\r\n"), std::string::npos);
    EXPECT_NE(Text(edb).find("02|TO|ops@example.com\r\n"), std::string::npos);
    EXPECT_NE(Text(udb).find("00|00000000|viewer|"), std::string::npos);
    EXPECT_EQ(Text(udb).find("viewpass"), std::string::npos);
    EXPECT_NE(Text(fdb).find("31|||||||\r\nEND\r\n"), std::string::npos);

    // Read back into another project's configuration, which keeps its own administrator.
    PdProject other;
    EX_InternetWizardConfiguration empty;
    empty.SetModulePosition(1);
    empty.m_UserFile.ValidateAndSaveAdminLogin("boss");
    other.GetWizardListPointer()->StoreConfig(&empty, 0);
    PdUpDownProjectModel otherModel(other, m_pBuilder, m_pSig, m_features);
    ASSERT_EQ(otherModel.StoreModuleFiles(fdb, udb, edb), 0);
    const auto* pBack = static_cast<const EX_InternetWizardConfiguration*>(
        other.GetWizardListPointer()->GetAt(0)->QueryBase(g_exInternetWizardConfigurationID));
    ASSERT_NE(pBack, nullptr);
    EXPECT_TRUE(pBack->m_EmailFile == internet.m_EmailFile);
    EXPECT_TRUE(pBack->m_UserFile.GetUserAt(0) == user);
    EXPECT_EQ(pBack->GetAdminLogin(), CString("boss"));
    // A file that does not read leaves the project's configuration as it was.
    CByteArray broken;
    broken.Add('x');
    EXPECT_NE(otherModel.StoreModuleFiles(fdb, udb, broken), 0);
    EXPECT_TRUE(pBack->m_UserFile.GetUserAt(0) == user);
    // A project without an Internet module has no files to give and none to take.
    PdProject none;
    PdUpDownProjectModel noneModel(none, m_pBuilder, m_pSig, m_features);
    EXPECT_EQ(noneModel.GenerateModuleFiles(fdb, udb, edb), 0);
    EXPECT_EQ(fdb.GetSize(), 0);
    EXPECT_EQ(noneModel.StoreModuleFiles(fdb, udb, edb), E_POINTER);
}

} // namespace

// ---- wizard configurations through the controller ----

namespace
{
using namespace reportsamples;

// Every kind that travels in the program block, as the wizards leave it, each at its own
// module position where it has one.
std::vector<std::unique_ptr<PdWizardConfiguration>> ProgramBlockWizards()
{
    std::vector<std::unique_ptr<PdWizardConfiguration>> all;
    all.push_back(MakeDisplayConfig());
    all.push_back(MakePid());
    all.push_back(MakeNetwork());
    all.push_back(MakePositionModule());
    all.push_back(MakeModem());
    static_cast<EX_IMWizardConfiguration&>(*all.back()).SetModulePosition(4);
    all.push_back(MakeASi());
    all.push_back(MakeEthernet());
    all.push_back(MakeInternet());
    all.push_back(MakePulseTrain());
    return all;
}

std::vector<BYTE> DescriptionOf(const PdWizardConfiguration& config)
{
    CByteArray param;
    config.GetDescriptionParam(param);
    return std::vector<BYTE>(param.GetData(), param.GetData() + param.GetSize());
}

// Each configuration of the program block goes to the controller with the block, and an
// upload into a new project gives the same configurations, byte for byte, of their own
// classes: nothing is left as unknown data and the project is not marked compromised.
TEST_F(UpDownProject, ProgramBlockWizardsComeBackFromTheControllerByteForByte)
{
    PdProject source;
    Fill(source);
    PdWizardConfigList& list = *source.GetWizardListPointer();
    for (const auto& pConfig : ProgramBlockWizards())
        list.StoreConfig(pConfig.get(), 0);
    ASSERT_EQ(list.GetSize(), 9);
    ASSERT_EQ(Run(source, false), S_OK) << std::hex << g_sState.m_sConditions.hrError << " step " << g_sState.m_nTask;

    PdProject target;
    MadeFor(target);
    ASSERT_TRUE(
        target.GetSymTableMap()->InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), PdGlbTable()));
    ASSERT_EQ(Run(target, true), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    const PdWizardConfigList& back = *target.GetWizardListPointer();
    ASSERT_EQ(back.GetSize(), list.GetSize());
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const PdWizardConfiguration& sent = *list.GetAt(i);
        SCOPED_TRACE(sent.GetConfigType());
        const PdWizardConfiguration* pBack = back.GetWizardConfigOfTypeAtIndex(sent.GetConfigType(), 0);
        ASSERT_NE(pBack, nullptr);
        EXPECT_EQ(pBack->GetClsId(), PdWizardConfigList::New(sent.GetConfigType())->GetClsId());
        EXPECT_EQ(DescriptionOf(*pBack), DescriptionOf(sent));
    }
    // The display came back whole, with its messages, not as its common part.
    EXPECT_GT(DescriptionOf(*back.GetWizardConfigOfTypeAtIndex(WIZ_KIND_TEXT_DISPLAY, 0)).size(), 69u);
    // Nothing was kept as unknown wizard data.
    EXPECT_EQ(target.GetUnknownParms().GetSize(), 0);
}

// The run reads each recipe's data sets and each data log's records from its configuration:
// their counts, their encoded sizes and the log's options, beside name, number and times.
TEST_F(UpDownProject, RecipesAndDataLogsGiveTheRunTheirDataSetsAndRecords)
{
    PdProject project;
    PdWizardConfigList& list = *project.GetWizardListPointer();
    auto recipe = MakeRecipe();
    auto& bread = static_cast<EX_RecipeWizardConfiguration&>(*recipe);
    bread.SetIdentifier(2);
    bread.AddDefaultDataSet(bread.GetIdentifier(), -1);
    bread.SetDataSetNameAt(1, "Rolls");
    list.StoreConfig(recipe.get(), 0);
    auto empty = MakeEmptyRecipe();
    static_cast<EX_RecipeWizardConfiguration&>(*empty).SetIdentifier(0);
    list.StoreConfig(empty.get(), 0);
    auto stamped = MakeDataLog();
    auto& oven = static_cast<EX_DataLogWizardConfiguration&>(*stamped);
    oven.SetDataLogNumber(1);
    oven.SetUseTimeStamp(1);
    oven.SetUseDateStamp(1);
    oven.SetClearOnUpload(0);
    oven.SetMaxRecords(99);
    list.StoreConfig(stamped.get(), 0);
    auto plain = MakeDataLog();
    auto& flat = static_cast<EX_DataLogWizardConfiguration&>(*plain);
    flat.SetDataLogNumber(3);
    flat.SetUseDateStamp(0);
    list.StoreConfig(plain.get(), 0);

    PdUpDownProjectModel model(project, m_pBuilder, m_pSig, m_features);
    g_pProject = &project;
    UDM_WIZARD_INFO info;
    EXPECT_EQ(model.GetWizardInfo(&info), 0);
    g_pProject = nullptr;

    struct Expected
    {
        const std::vector<UDM_WIZARD_ITEM>& items;
        WIZARD_CONFIG_TYPE type;
        int index;
        DWORD count;
        BOOL clear;
        BOOL time;
        BOOL date;
    };
    const Expected cases[] = {
        {info.recipes, WIZ_KIND_RECIPE, 0, 2, FALSE, FALSE, FALSE},
        {info.recipes, WIZ_KIND_RECIPE, 1, 0, FALSE, FALSE, FALSE},
        {info.dataLogs, WIZ_KIND_DATA_LOG, 0, 99, FALSE, TRUE, TRUE},
        {info.dataLogs, WIZ_KIND_DATA_LOG, 1, 500, TRUE, FALSE, FALSE},
    };
    ASSERT_EQ(info.recipes.size(), 2u);
    ASSERT_EQ(info.dataLogs.size(), 2u);
    for (const Expected& c : cases)
    {
        const PdWizardConfiguration* pStored = list.GetWizardConfigOfTypeAtIndex(c.type, c.index);
        ASSERT_NE(pStored, nullptr);
        const UDM_WIZARD_ITEM& item = c.items[static_cast<size_t>(c.index)];
        SCOPED_TRACE(static_cast<const char*>(item.strName));
        EXPECT_EQ(item.nIdentifier, pStored->GetUniqueIdentifier());
        EXPECT_EQ(item.dwCount, c.count);
        const int setSize = c.type == 130
                                ? static_cast<const EX_RecipeWizardConfiguration*>(pStored)->GetEncodedDataSetSize()
                                : static_cast<const EX_DataLogWizardConfiguration*>(pStored)->GetEncodedDataSetSize();
        EXPECT_EQ(item.dwSetSize, static_cast<DWORD>(setSize));
        EXPECT_EQ(item.bClearOnUpload, c.clear);
        EXPECT_EQ(item.bTimeStamp, c.time);
        EXPECT_EQ(item.bDateStamp, c.date);
    }
    // Two stamps of three bytes each make the stamped log's records larger than the other's.
    EXPECT_EQ(info.dataLogs[0].dwSetSize, info.dataLogs[1].dwSetSize + 6);
    EXPECT_GT(info.recipes[0].dwSetSize, 2u);
}

// A download of the recipes and data logs alone, through the block builder to the simulated
// controller: the cartridge's directory block describes each by its data sets or records.
TEST_F(UpDownProject, DownloadOfRecipesAndDataLogsDescribesTheirDataSetsAndRecords)
{
    PdProject project;
    MadeFor(project);
    PdWizardConfigList& list = *project.GetWizardListPointer();
    auto recipe = MakeRecipe();
    auto& bread = static_cast<EX_RecipeWizardConfiguration&>(*recipe);
    bread.SetIdentifier(2);
    bread.AddDefaultDataSet(bread.GetIdentifier(), -1);
    bread.AddDefaultDataSet(bread.GetIdentifier(), -1);
    list.StoreConfig(recipe.get(), 0);
    auto log = MakeDataLog();
    auto& oven = static_cast<EX_DataLogWizardConfiguration&>(*log);
    oven.SetDataLogNumber(1);
    oven.SetUseDateStamp(1);
    list.StoreConfig(log.get(), 0);
    const auto& storedRecipe =
        *static_cast<const EX_RecipeWizardConfiguration*>(list.GetWizardConfigOfTypeAtIndex(WIZ_KIND_RECIPE, 0));
    const auto& storedLog =
        *static_cast<const EX_DataLogWizardConfiguration*>(list.GetWizardConfigOfTypeAtIndex(WIZ_KIND_DATA_LOG, 0));
    ASSERT_EQ(storedRecipe.GetNumberDataSets(), 3);

    project.SetSigServer(m_pSig);
    PdUpDownProjectModel model(project, m_pBuilder, m_pSig, m_features);
    UDM_SetProject(&model);
    g_pProject = &project;
    g_sState = UDMGR_DATA();
    g_sState.m_bDownload = 1;
    UDMGR_DATA::sSelectedCacheDownloading = {1, 1, 0, 0, 0, 0};
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_TRUE(g_sState.m_bRecipes);
    ASSERT_TRUE(g_sState.m_bDataLogs);
    ASSERT_TRUE(g_sState.m_bAllClear) << std::hex << g_sState.m_sConditions.hrError;
    EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    UDM_SetProject(nullptr);
    g_pProject = nullptr;
    EXPECT_TRUE(g_sState.m_bSucceeded);

    ASSERT_TRUE(m_plc->HasBlock('A', 0xFF00 + 2, 'A'));
    ASSERT_TRUE(m_plc->HasBlock('A', 0xFF80 + 1, 'A'));
    const std::vector<BYTE> directory = m_plc->Block('A', 0xFFFF, 'A');
    ASSERT_FALSE(directory.empty());
    CComPtr<IGPBZel> read;
    CComPtr<CBlockZel> builder = NewBlockZel();
    ASSERT_EQ(builder->QueryInterface(IGPBZel::iid, reinterpret_cast<void**>(&read)), S_OK);
    ASSERT_EQ(read->SetGPB(directory.data(), static_cast<LONG>(directory.size())), S_OK);
    sGPBZel_RECIPE_INFO recipeInfo;
    ASSERT_EQ(read->GetRecipe(2, &recipeInfo), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(recipeInfo.byaName), "Recipes");
    EXPECT_EQ(recipeInfo.dwDataSetCount, 3u);
    EXPECT_EQ(recipeInfo.dwDataSetSize, static_cast<DWORD>(storedRecipe.GetEncodedDataSetSize()));
    EXPECT_EQ(recipeInfo.dwSize, static_cast<DWORD>(m_plc->Block('A', 0xFF00 + 2, 'A').size()));
    sGPBZel_DATA_LOG_INFO logInfo;
    ASSERT_EQ(read->GetDataLog(1, &logInfo), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(logInfo.byaName), "Log");
    const DWORD records = static_cast<DWORD>(storedLog.GetMaxRecords()) + 1;
    const DWORD recordSize = static_cast<DWORD>(storedLog.GetEncodedDataSetSize());
    EXPECT_EQ(logInfo.dwMaxRecords, records);
    EXPECT_EQ(logInfo.dwRecordSize, recordSize);
    // The log's block and the data area its records fill on the cartridge.
    EXPECT_EQ(logInfo.dwSize, m_plc->Block('A', 0xFF80 + 1, 'A').size() + records * recordSize);
    EXPECT_TRUE(logInfo.bDoesClearOnUpload);
    EXPECT_TRUE(logInfo.bDateStampEnabled);
    EXPECT_FALSE(logInfo.bTimeStampEnabled);
}

// A recipe and a data log give their cartridge blocks' data: the definition is the
// configuration's description, the recipe's data sets its instance data; the block number
// names the configuration by its number.
TEST_F(UpDownProject, RecipeAndDataLogGiveTheirCartridgeBlockData)
{
    PdProject project;
    MadeFor(project);
    PdWizardConfigList& list = *project.GetWizardListPointer();
    const auto recipe = MakeRecipe();
    const auto log = MakeDataLog();
    list.StoreConfig(recipe.get(), 0);
    list.StoreConfig(log.get(), 0);
    const auto& storedRecipe =
        *static_cast<const EX_RecipeWizardConfiguration*>(list.GetWizardConfigOfTypeAtIndex(WIZ_KIND_RECIPE, 0));
    const auto& storedLog =
        *static_cast<const EX_DataLogWizardConfiguration*>(list.GetWizardConfigOfTypeAtIndex(WIZ_KIND_DATA_LOG, 0));
    PdProjectDataZel& data = project.DataObject();

    BYTE* pDefinition = nullptr;
    LONG nDefinition = 0;
    BYTE* pInstance = nullptr;
    LONG nInstance = 0;
    sIWIZZelDATA_INFO info;
    const LONG recipeBlock = 0xFF00 + storedRecipe.GetUniqueIdentifier();
    ASSERT_EQ(data.GetDBWizardConfigData(recipeBlock, &pDefinition, &nDefinition, &pInstance, &nInstance, &info), S_OK);
    EXPECT_EQ(std::vector<BYTE>(pDefinition, pDefinition + nDefinition), DescriptionOf(storedRecipe));
    int nExpected = 0;
    storedRecipe.GetInstanceDataParamSize(&nExpected);
    ASSERT_GT(nExpected, 0);
    std::vector<BYTE> expected(static_cast<size_t>(nExpected));
    unsigned char* pCursor = expected.data();
    storedRecipe.CreateInstanceDataParam(pCursor);
    EXPECT_EQ(std::vector<BYTE>(pInstance, pInstance + nInstance), expected);
    EXPECT_EQ(info.nCount, storedRecipe.GetNumberDataSets());
    EXPECT_EQ(info.nSize, storedRecipe.GetEncodedDataSetSize());
    CString name;
    storedRecipe.GetConfigurationName(name);
    EXPECT_STREQ(info.szName, static_cast<const char*>(name));
    EXPECT_GT(info.dtCreated, 36526.0); // after 1 January 2000
    CoTaskMemFree(pDefinition);
    CoTaskMemFree(pInstance);

    // The block the builder makes of it, and a project that reads it back has the recipe.
    PdUpDownProjectModel model(project, m_pBuilder, m_pSig, m_features);
    BYTE* pImage = nullptr;
    LONG nImage = 0;
    ASSERT_EQ(model.AssembleBlock(2, recipeBlock, -1, TRUE, FALSE, FALSE, &pImage, &nImage, nullptr, nullptr), S_OK);
    EXPECT_GT(nImage, nDefinition);
    CoTaskMemFree(pImage);

    pDefinition = pInstance = nullptr;
    const LONG logBlock = 0xFF80 + storedLog.GetUniqueIdentifier();
    ASSERT_EQ(data.GetDBWizardConfigData(logBlock, &pDefinition, &nDefinition, &pInstance, &nInstance, &info), S_OK);
    EXPECT_EQ(std::vector<BYTE>(pDefinition, pDefinition + nDefinition), DescriptionOf(storedLog));
    EXPECT_EQ(nInstance, 0);
    EXPECT_EQ(pInstance, nullptr);
    EXPECT_EQ(info.nCount, storedLog.GetMaxRecords() + 1);
    EXPECT_EQ(info.nAttrs, static_cast<LONG>(storedLog.GenerateOptionControlWord()));
    CoTaskMemFree(pDefinition);

    // A block number without its configuration, and a block that is no wizard block.
    for (LONG block : {0xFF00L + 3, 0xFF80L + 3, 1L})
        EXPECT_EQ(data.GetDBWizardConfigData(block, &pDefinition, &nDefinition, &pInstance, &nInstance, &info),
                  static_cast<HRESULT>(0xA0040007))
            << std::hex << block;
    EXPECT_EQ(data.GetDBWizardConfigData(recipeBlock, nullptr, &nDefinition, &pInstance, &nInstance, &info), E_POINTER);
}

} // namespace
