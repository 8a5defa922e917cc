// The up/down record and the decisions of the state machine that need no controller.
#include "FakeCommZel.h"

#include <testing/PdUpDownFakeProject.h>

#include <Datawarden/updown/PdUpDownMgr.h>

#include <texts/Resbroker.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

namespace
{

// Fixture for all tests here. The manager works on the global record g_sState, so the record is
// replaced by a fresh one before and after each test; otherwise flags set by one test would steer
// the next.
class UpDownState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_sState = UDMGR_DATA();
        UDM_SetProject(&m_project);
        // Tests start without a connection. One that installs its own has to take it out again,
        // because TearDown resets only the project and the record.
        UDM_SetConnection(nullptr);
    }
    void TearDown() override
    {
        // m_project is a member of the fixture and dies with it, so the global project pointer
        // must be cleared first or it would dangle.
        UDM_SetProject(nullptr);
        g_sState = UDMGR_DATA();
    }
    FakeUpDownProject m_project;
    CUpDownMgr m_mgr;
};

TEST_F(UpDownState, ConstructionAndInitialisation)
{
    UDMGR_DATA s;
    EXPECT_TRUE(s.m_bProgramBlock && s.m_bDataBlock && s.m_bSystemBlock && s.m_bModuleConfig);
    EXPECT_FALSE(s.m_bRecipes);
    EXPECT_TRUE(s.m_bRecipesEnabled && s.m_bModuleConfigEnabled);
    EXPECT_EQ(s.m_nPortInfo, -1);
    EXPECT_EQ(s.m_nModulePos, -1);
    EXPECT_EQ(s.m_nDuplicateModulePos, -1);
    EXPECT_TRUE(s.ConditionsClear());

    // Initialize keeps the access point, the enable flags and the controller facts, and
    // frees the images.
    s.m_sAccessPoint.m_eProtocol = static_cast<eCOMMZel_PROTOCOLS>(3);
    // Values that must survive Initialize are mixed with values that must not. Each differs from
    // what a fresh record or a reset would hold, so a field wrongly kept or wrongly cleared shows
    // up.
    s.m_bPlcIsMx = 1;
    s.m_bDataBlockEnabled = 0;
    s.m_bDownload = 1;
    s.m_strFtpPassword = "geheim";
    s.m_sConditions.bTooLarge = 1;
    // The images are blocks from the COM task allocator. The test never frees them, so releasing
    // them is left to the record.
    s.m_pContainer = static_cast<BYTE*>(CoTaskMemAlloc(16));
    s.m_nContainerSize = 16;
    s.m_apRecipeBlock[2] = static_cast<BYTE*>(CoTaskMemAlloc(8));
    s.m_nPortInfo = 0;
    s.Initialize();
    EXPECT_EQ(s.m_sAccessPoint.m_eProtocol, 3);
    EXPECT_EQ(s.m_bPlcIsMx, 1);
    EXPECT_EQ(s.m_bDataBlockEnabled, 0);
    EXPECT_EQ(s.m_bDownload, 0);
    EXPECT_TRUE(s.m_strFtpPassword.IsEmpty());
    EXPECT_TRUE(s.ConditionsClear());
    EXPECT_EQ(s.m_pContainer, nullptr);
    EXPECT_EQ(s.m_apRecipeBlock[2], nullptr);
    EXPECT_EQ(s.m_nContainerSize, 0);
    EXPECT_EQ(s.m_nPortInfo, -1);

    // A copy takes the strings but none of the images.
    s.m_sActualType = "CPU M4X";
    s.m_pContainer = static_cast<BYTE*>(CoTaskMemAlloc(4));
    // If the copy took the image pointer too, two records would refer to one block and both could
    // free it.
    UDMGR_DATA copy(s);
    EXPECT_EQ(copy.m_sActualType, "CPU M4X");
    EXPECT_EQ(copy.m_pContainer, nullptr);
}

TEST_F(UpDownState, TaskOrderAndStepTexts)
{
    // The flags are added without clearing the earlier ones. With none set the task counts as a
    // download; at the end upload, cartridge and clear are all 1, and clear wins over programming.
    UDMGR_DATA s;
    EXPECT_TRUE(s.IsDownloading());
    s.m_bUpload = 1;
    EXPECT_TRUE(s.IsUploading());
    s.m_bProgramCartridge = 1;
    EXPECT_TRUE(s.IsProgramming());
    s.m_bClear = 1;
    EXPECT_TRUE(s.IsClearing());
    EXPECT_FALSE(s.IsProgramming());
    EXPECT_EQ(UDM_StepTextId(eUDM_STEP_DOWNLOAD_OB), 15726);
    EXPECT_EQ(UDM_StepTextId(eUDM_STEP_COMPILE), 15714);
    // A number outside the known steps gives 0, meaning no text, rather than some neighbouring id.
    EXPECT_EQ(UDM_StepTextId(99), 0);
}

TEST_F(UpDownState, EveryTextTheDialogIsGivenHasItsEnglishText)
{
    std::vector<LONG> ids;
    // Relies on the step constants being contiguous. A step numbered after eUDM_STEP_COMPILE would
    // not be covered unless this bound moves.
    for (LONG step = eUDM_STEP_DOWNLOAD_OB; step <= eUDM_STEP_COMPILE; ++step)
        ids.push_back(UDM_StepTextId(step));
    // The texts of the four tasks, as initialisation and validation set them.
    for (LONG* task : {&g_sState.m_bClear, &g_sState.m_bProgramCartridge, &g_sState.m_bUpload, &g_sState.m_bDownload})
    {
        // The reset must come before the flag is set, since it would wipe it. The task pointers
        // stay valid because the assignment overwrites g_sState in place.
        g_sState = UDMGR_DATA();
        *task = 1;
        int next = 0;
        // The two handlers are called directly instead of through SetState, so no gathering takes
        // place and no connection is needed. The follow-up state they write to next is ignored.
        m_mgr.DoInitializationState(next);
        m_mgr.DoValidationState(next);
        // The ids are collected whether or not the task set them, so a text a task leaves unset
        // goes through the lookup below as well.
        for (LONG id :
             {g_sState.m_nCaptionTextId, g_sState.m_nButtonTextId, g_sState.m_nDoneTextId, g_sState.m_nReadyTextId,
              g_sState.m_nHeadingTextId, g_sState.m_nSubtitleTextId, g_sState.m_nBlocksTextId, g_sState.m_nLabelTextId,
              g_sState.m_nModuleTextId, g_sState.m_nRecipesTextId, g_sState.m_nAbortedTextId, g_sState.m_nTitleTextId,
              g_sState.m_nForcedTextId, g_sState.m_nModuleConfigTextId, g_sState.m_nModuleConfigHintTextId})
            ids.push_back(id);
    }
    for (LONG id : ids)
    {
        std::string text;
        EXPECT_TRUE(Resbroker_GetStringA(static_cast<int>(id), text)) << id;
        EXPECT_FALSE(text.empty()) << id;
    }
}

TEST_F(UpDownState, ReadyAndClosedRunNoHandlerButRecordTheError)
{
    for (LONG state : {eUDM_STATE_READY, eUDM_STATE_CLOSED})
    {
        g_sState = UDMGR_DATA();
        // A gather error is planted beforehand. Entering either state must carry it into the
        // conditions and withhold the all-clear, although SetState itself returns S_OK.
        g_sState.m_hrGather = static_cast<HRESULT>(0xA0088063);
        EXPECT_EQ(m_mgr.SetState(state), S_OK);
        EXPECT_EQ(g_sState.m_nState, state);
        EXPECT_EQ(g_sState.m_sConditions.hrError, static_cast<HRESULT>(0xA0088063));
        EXPECT_TRUE(g_sState.m_sConditions.bCommunicationFault);
        EXPECT_FALSE(g_sState.m_bAllClear);
        // An empty list shows that the project was not asked to assemble anything.
        EXPECT_TRUE(m_project.assembled.empty());
    }
}

TEST_F(UpDownState, WithoutConnectionTheGatherFailsAndValidationStillEndsInReady)
{
    g_sState.m_bDownload = 1;
    // One call runs the whole chain from initialisation through gathering and validation to ready.
    // The missing connection is reported as E_POINTER in the conditions, not in the return value,
    // so a caller has to look at hrError.
    EXPECT_EQ(m_mgr.SetState(eUDM_STATE_INIT), S_OK);
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    EXPECT_EQ(g_sState.m_sConditions.hrError, E_POINTER);
    EXPECT_FALSE(g_sState.m_bAllClear);
    // The texts of the task are there for the dialog all the same.
    EXPECT_EQ(g_sState.m_nCaptionTextId, 15721);
    // Data logs and recipes share one text id.
    EXPECT_EQ(g_sState.m_nDataLogsTextId, g_sState.m_nRecipesTextId);
}

TEST_F(UpDownState, WithoutProjectNothingIsAskedAndTheRunEndsInReady)
{
    UDM_SetProject(nullptr);
    g_sState.m_bDownload = 1;
    EXPECT_EQ(m_mgr.SetState(eUDM_STATE_INIT), S_OK);
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    EXPECT_EQ(g_sState.m_sConditions.hrError, E_POINTER);
    // Unlike the run from the initial state, compiling without a project fails in the return value
    // itself, and the machine is found in ready again.
    EXPECT_EQ(m_mgr.SetState(eUDM_STATE_COMPILE), E_POINTER);
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
}

TEST_F(UpDownState, CommunicationFaultIsTheConnectionServersOwnCodes)
{
    struct Case
    {
        DWORD code;
        // The second code shares its upper half 0xA008 with the first and still is no
        // communication fault, so the upper half alone does not decide.
        LONG fault;
    } cases[] = {{0xA0088063, 1}, {0xA008000B, 0}, {0xA0000329, 0}, {0xA0048001, 0}, {0, 0}};
    for (const Case& c : cases)
    {
        // The record is not reset between cases. The first one sets the flag, so the following
        // ones also prove that SetError clears it.
        m_mgr.SetError(static_cast<HRESULT>(c.code));
        EXPECT_EQ(g_sState.m_sConditions.bCommunicationFault, c.fault) << std::hex << c.code;
    }
}

TEST_F(UpDownState, DownloadSizeCheck)
{
    struct Case
    {
        LONG limit, ob, obNoWiz, db, plcOb, plcDb;
        LONG selOb, selDb;
        // Expected results. The required size adds the project's size for a selected block and the
        // controller's for one left out. Second row: 800 + 300 = 1100 exceeds 1000, but 600 + 300
        // = 900 fits, so the wizard information is dropped. Last row: 800 + 400 = 1200 is too
        // much, 600 + 400 = 1000 equals the limit and still fits.
        LONG omit, tooLarge, required;
    } cases[] = {
        {1000, 500, 400, 300, 0, 0, 1, 1, 0, 0, 800},
        {1000, 800, 600, 300, 0, 0, 1, 1, 1, 0, 900},    // fits without the wizard information
        {1000, 800, 750, 300, 0, 0, 1, 1, 0, 1, 1050},   // does not fit at all
        {1000, 800, 600, 300, 650, 50, 0, 1, 0, 0, 950}, // data block alone: the controller's program block
        {1000, 800, 600, 300, 650, 400, 1, 0, 1, 0, 1000},
    };
    for (const Case& c : cases)
    {
        g_sState = UDMGR_DATA();
        // A fresh record selects the system block and the module configuration. They are switched
        // off so that only the two blocks varied by the table are in play.
        g_sState.m_bSystemBlock = 0;
        g_sState.m_bModuleConfig = 0;
        g_sState.m_bProgramBlock = c.selOb;
        g_sState.m_bDataBlock = c.selDb;
        g_sState.m_nPlcMemoryLimit = c.limit;
        g_sState.m_nProjectOBSize = c.ob;
        g_sState.m_nProjectOBSizeNoWiz = c.obNoWiz;
        g_sState.m_nProjectDBSize = c.db;
        g_sState.m_nPlcOBSize = c.plcOb;
        g_sState.m_nPlcDBSize = c.plcDb;
        g_sState.m_bCartSizeReadable = 1;
        EXPECT_EQ(m_mgr.DoValidationStateDownloading(), S_OK);
        // The required size differs in every row, so it identifies the failing case.
        SCOPED_TRACE(c.required);
        EXPECT_EQ(g_sState.m_bOmitWizardInfo, c.omit);
        EXPECT_EQ(g_sState.m_sConditions.bTooLarge, c.tooLarge);
        EXPECT_EQ(g_sState.m_nRequiredSize, c.required);
        EXPECT_EQ(g_sState.m_sNotes.bWizardInfoOmitted, c.selOb ? c.omit : 0);
    }
}

TEST_F(UpDownState, GenerationAndTypeChecks)
{
    g_sState.m_bSystemBlock = 0;
    g_sState.m_bProjectIsMx = 1;
    g_sState.m_bPlcIsLx = 1;
    g_sState.m_sProjectType = "CPU M4X";
    g_sState.m_sActualType = "CPU K2";
    m_mgr.DoValidationStateDownloading();
    // The generation conflict is raised as a condition. The mismatch is still recorded in
    // m_bTypeMismatch, but the milder note stays off.
    EXPECT_TRUE(g_sState.m_sConditions.bMxProjectOnLx);
    EXPECT_FALSE(g_sState.m_sNotes.bTypeMismatchNote);
    EXPECT_TRUE(g_sState.m_bTypeMismatch);

    // Same type, older firmware than the project's: a note only.
    g_sState = UDMGR_DATA();
    g_sState.m_bSystemBlock = 0;
    g_sState.m_sProjectType = g_sState.m_sActualType = "CPU M4X";
    // The major number decides: 01.22 is older than 02.01 although its minor number is higher.
    // 02.10 below is newer and no longer a mismatch.
    g_sState.m_sProjectVersion = "02.01";
    g_sState.m_sActualVersion = "01.22";
    m_mgr.DoValidationStateDownloading();
    EXPECT_FALSE(g_sState.m_sConditions.bMxProjectOnLx);
    EXPECT_TRUE(g_sState.m_sNotes.bTypeMismatchNote);
    g_sState.m_sActualVersion = "02.10";
    EXPECT_FALSE(m_mgr.CheckPLCMismatch());
}

TEST_F(UpDownState, ModulePositionsAndTargets)
{
    g_sState.m_sAccessPoint.m_eProtocol = static_cast<eCOMMZel_PROTOCOLS>(3);
    g_sState.m_anPlcModuleType[2] = UDM_WIZ_INTERNET;
    // Only position 2 holds an Internet module. Position 7 and the -1 of a fresh record must give
    // no target; -1 used as an index would read in front of the array.
    for (LONG pos : {2L, 7L, -1L})
    {
        g_sState.m_nModulePos = pos;
        EXPECT_EQ(m_mgr.CheckTargetInternet(), pos == 2 ? 1 : 0) << pos;
        EXPECT_FALSE(m_mgr.CheckTargetEthernet());
    }
    // Download: the project puts an Internet module where the controller has an Ethernet one.
    g_sState.m_nModulePos = 1;
    g_sState.m_anPlcModuleType[1] = UDM_WIZ_ETHERNET;
    g_sState.m_anProjectModuleType[1] = UDM_WIZ_INTERNET;
    // Position 2 has an Internet module on both sides and agrees, so the mismatch comes from
    // position 1 alone.
    g_sState.m_anProjectModuleType[2] = UDM_WIZ_INTERNET;
    m_mgr.ValidateConfiguration();
    EXPECT_TRUE(g_sState.m_sConditions.bModuleBecomesInternet);
    EXPECT_TRUE(g_sState.m_sNotes.bModuleMismatch);
    EXPECT_TRUE(g_sState.m_sNotes.bModuleConfigNotTransferable);
    // The link runs through position 1, where the controller has an Ethernet module at present.
    // What the project would put there does not count for the current link.
    EXPECT_FALSE(g_sState.m_bLinkViaInternetModule);
}

TEST_F(UpDownState, UploadWithNothingSelectedAndCartridgeChecks)
{
    g_sState.m_bUpload = 1;
    g_sState.m_bProgramBlock = g_sState.m_bDataBlock = g_sState.m_bSystemBlock = 0;
    // The module configuration alone does not count as a selection for an upload.
    g_sState.m_bModuleConfig = 1;
    m_mgr.DoValidationStateUploading();
    EXPECT_TRUE(g_sState.m_sConditions.bNothingSelected);

    // Recipes do count, so the second validation must take back the condition set by the first.
    // They need the cartridge, whose size cannot be read here.
    g_sState.m_bRecipes = 1;
    g_sState.m_bCartSizeReadable = 0;
    m_mgr.DoValidationStateUploading();
    EXPECT_FALSE(g_sState.m_sConditions.bNothingSelected);
    EXPECT_TRUE(g_sState.m_sConditions.bCartNotSupported);
}

TEST_F(UpDownState, CartridgeProgrammingConditions)
{
    // One record goes through three validations, each changing a few flags. Conditions are worked
    // out anew every time: bSdbWithoutProgram is gone once the program block is selected.
    g_sState.m_bProgramCartridge = 1;
    g_sState.m_bProgramBlock = 0;
    g_sState.m_bSystemBlock = 1;
    m_mgr.DoValidationStateProgramming();
    EXPECT_TRUE(g_sState.m_sConditions.bSdbWithoutProgram);
    g_sState.m_bProgramBlock = 1;
    g_sState.m_bSystemBlock = 0;
    // Leaving out the system block becomes a condition here together with the controller's
    // password protection.
    g_sState.m_bPlcPasswordProtected = 1;
    m_mgr.DoValidationStateProgramming();
    EXPECT_FALSE(g_sState.m_sConditions.bSdbWithoutProgram);
    EXPECT_TRUE(g_sState.m_sConditions.bProgramWithoutSdbProtected);
    g_sState.m_bCart32K = 1;
    g_sState.m_bRecipes = 1;
    m_mgr.DoValidationStateProgramming();
    EXPECT_TRUE(g_sState.m_sConditions.bCartSizeUnknown);
}

TEST_F(UpDownState, AddressTextAndTheModulesFileServer)
{
    g_sState.m_sDest.m_nPROFIBUSAddress = 6;
    m_mgr.GetAddressString();
    EXPECT_STREQ(g_sState.m_szAddress, "6");
    EXPECT_TRUE(g_sState.m_strFtpHost.IsEmpty());

    g_sState.m_sAccessPoint.m_eProtocol = static_cast<eCOMMZel_PROTOCOLS>(3);
    // The lowest byte is the first part of the address: 0xC0 = 192, 0xA8 = 168, 0x01 = 1, 0x0A =
    // 10.
    g_sState.m_sDest.m_sTCPIPInfo.m_lIPAddress = 0x0A01A8C0; // 192.168.1.10 in network order
    m_mgr.CheckTargetEthernet();
    m_mgr.GetAddressString();
    EXPECT_STREQ(g_sState.m_szAddress, "192.168.1.10");
    EXPECT_EQ(g_sState.m_strFtpHost, "192.168.1.10");
}

TEST_F(UpDownState, ANewStationAddressFromTheSystemBlock)
{
    g_sState.m_sDest.m_nPROFIBUSAddress = 2;
    g_sState.m_nPortInfo = 0;
    // The system block names the address already in use, which is no change.
    m_project.sdb.nStationAddress = 2;
    EXPECT_FALSE(m_mgr.CheckSDBAddressChanging());
    m_project.sdb.nStationAddress = 4;
    EXPECT_TRUE(m_mgr.CheckSDBAddressChanging());
    EXPECT_EQ(g_sState.m_sNewAddress.m_nPROFIBUSAddress, 4);
    // A link through a module port does not take the system block's address.
    g_sState.m_nPortInfo = 0x12;
    // The system block still says 4, so the port information alone turns the answer to no.
    EXPECT_FALSE(m_mgr.CheckSDBAddressChanging());
}

// A connection server that knows one baud rate its access point cannot run at.
class BaudCheckingComm final : public CommZelNotImplemented<BaudCheckingComm>
{
public:
    HRESULT ValidateBaudRate(LONG eBaud, LONG* pbIsValid) override
    {
        // Recorded before any outcome is chosen, so a failing check counts as asked too. On
        // failure *pbIsValid is left untouched, and the caller is left with its own initial value.
        asked.push_back(eBaud);
        if (eBaud == failing)
            return E_FAIL;
        *pbIsValid = eBaud == refused ? 0 : 1;
        return S_OK;
    }
    // Any rate other than these two is accepted.
    LONG refused = eCOMMZel_BAUDRATE_187_5K;
    LONG failing = eCOMMZel_BAUDRATE_19_2K;
    std::vector<LONG> asked;
};

TEST_F(UpDownState, TheSystemBlocksNewBaudRateIsCheckedByTheConnectionServer)
{
    CComPtr<BaudCheckingComm> comm = new BaudCheckingComm;
    UDM_SetConnection(comm);
    struct Case
    {
        LONG changing;
        LONG rate;
        BOOL invalid;
        bool asked;
    } cases[] = {
        {1, eCOMMZel_BAUDRATE_187_5K, TRUE, true},  // the access point's device cannot run at it
        {1, eCOMMZel_BAUDRATE_9_6K, FALSE, true},   // it can
        {1, eCOMMZel_BAUDRATE_19_2K, FALSE, true},  // the check fails: the answer stays valid
        {0, eCOMMZel_BAUDRATE_187_5K, FALSE, false} // the rate does not change: nothing is asked
    };
    for (const Case& c : cases)
    {
        // One connection object serves all cases, so the list must be emptied or the earlier rates
        // would still be in it.
        comm->asked.clear();
        g_sState.m_bSdbBaudChanging = c.changing;
        g_sState.m_nNewBaudRate = c.rate;
        EXPECT_EQ(m_mgr.CheckSDBBaudChangingInvalid(), c.invalid) << c.rate;
        // Comparing the whole list proves that the rate was asked for exactly once, or not at all.
        EXPECT_EQ(comm->asked, c.asked ? std::vector<LONG>{c.rate} : std::vector<LONG>{}) << c.rate;
    }
    // comm is local and goes out of scope before TearDown, which does not clear the connection, so
    // it is taken out here.
    UDM_SetConnection(nullptr);
}

TEST_F(UpDownState, SelectionOfEditingInRunAndOfTheDataBlockAlone)
{
    // The remembered selections are static and not part of what the fixture resets, so both are
    // given known values first.
    UDMGR_DATA::sSelectedCacheDownloading = {0, 0, 1, 1, 1, 1};
    UDMGR_DATA::sSelectedCacheUploading = {0, 0, 1, 1, 1, 1};
    int next = 0;
    g_sState.m_bDownload = 1;
    g_sState.m_bRunModeEdit = 1;
    m_mgr.DoInitializationState(next);
    EXPECT_EQ(next, eUDM_STATE_GATHER);
    // Editing in run transfers the program block alone, whatever else the remembered selection
    // holds.
    EXPECT_TRUE(g_sState.m_bProgramBlock);
    EXPECT_FALSE(g_sState.m_bDataBlock || g_sState.m_bSystemBlock || g_sState.m_bModuleConfig || g_sState.m_bRecipes ||
                 g_sState.m_bDataLogs);
    EXPECT_FALSE(g_sState.m_bAutoCloseApplies);

    g_sState = UDMGR_DATA();
    g_sState.m_bUpload = 1;
    g_sState.m_bDataBlockOnly = 1;
    m_mgr.DoInitializationState(next);
    EXPECT_TRUE(g_sState.m_bDataBlock);
    EXPECT_FALSE(g_sState.m_bProgramBlock || g_sState.m_bSystemBlock || g_sState.m_bModuleConfig);
    // The forced selections must not leak into the remembered ones. The program block was off in
    // this upload and the data block off in the download before, yet both caches still hold 1.
    EXPECT_EQ(UDMGR_DATA::sSelectedCacheUploading.bProgramBlock, 1);
    EXPECT_EQ(UDMGR_DATA::sSelectedCacheDownloading.bDataBlock, 1);
}

TEST_F(UpDownState, CartridgeSpace)
{
    // Recipes, data logs and container add up to 32768 + 28672 + 4096 = 65536 bytes, exactly the
    // cartridge size. The overhead of 356 bytes no longer fits and is therefore the whole
    // overflow.
    g_sState.m_nCartSize = 0x10000;
    g_sState.m_nCartOverhead = 356;
    g_sState.m_nRecipeBytes = 0x8000;
    g_sState.m_nDataLogBytes = 0x7000;
    g_sState.m_nContainerSize = 0x1000;
    m_mgr.CheckMCUsage();
    EXPECT_TRUE(g_sState.m_sConditions.bCartOverflow);
    EXPECT_EQ(g_sState.m_sConditions.nCartOverflowBytes, 356);
}

} // namespace
