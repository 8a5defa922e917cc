// Sample configurations of every kind, for the tests of the printed reports: each sets the
// values that its report prints in more than one way (a pulse output moved, a server
// connection that accepts anyone, a slave profile that is not printed, ...).
#pragma once

#include <Ifaceset/wizard/EXHSCWizardConfiguration.h>
#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EXPagingPhoneNumber.h>
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/EX_UnknownWizardConfiguration.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <Ifaceset/print/EXPrintData.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace reportsamples
{

inline SYSTEMTIME ReportTestTime(WORD day, WORD hour)
{
    SYSTEMTIME time{};
    time.wYear = 2004;
    time.wMonth = 3;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = 7;
    time.wSecond = 9;
    return time;
}

inline void Stamp(PdWizardConfiguration& config, const char* name)
{
    config.SetConfigurationName(name);
    config.SetTimes(ReportTestTime(5, 14), ReportTestTime(6, 9));
    config.SetExistingConfiguration(1);
}

inline ADDRESS_STRUCT V(DWORD offset, OPERAND_SIZE size = OPSIZE_BYTE, MEMORY_AREA_MASK area = AREA_V)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = offset;
    return address;
}

inline MotionStep Step(float speedEngr, DWORD speedPulses, float targetEngr, LONG targetPulses)
{
    MotionStep step;
    step.m_fEndingSpeedEngr = speedEngr;
    step.m_dwEndingSpeedPulses = speedPulses;
    step.m_fTargetPosEngr = targetEngr;
    step.m_lTargetPosPulses = targetPulses;
    return step;
}

inline MotionProfile Profile(int mode, const char* name, const std::vector<MotionStep>& steps)
{
    MotionProfile profile(static_cast<MOTION_PROFILE_MODE>(mode));
    profile.SetSymbolicName(name);
    profile.RemoveAllSteps();
    for (const MotionStep& step : steps)
        profile.AddStep(step);
    return profile;
}

// ---- one configuration of each kind ----

inline std::unique_ptr<PdWizardConfiguration> MakePositionModule()
{
    auto config = std::make_unique<EX_EMQ6WizardConfiguration>();
    config->InitializeFromRegistry();
    Stamp(*config, "Axis");
    config->SetModulePosition(1);
    config->SetCommandByte(2);
    config->SetStartingAddress(100);
    config->m_nFilterTime1 = 4;
    config->m_nFilterTime2 = 7;
    config->m_nLmtPlusResponse = 0;
    config->m_nLmtMinusResponse = 2;
    config->m_nStpResponse = 9;
    config->m_bRpsActiveLevel = 1;
    config->m_bDirectionalConfig = 1;
    config->m_nRpSearchSequence = 3;
    config->m_nRpzCount = 5;
    config->m_fRpFastSpeedEngr = 2.5F;
    config->m_fRpSlowSpeedEngr = 0.25F;
    config->m_fRpOffsetEngr = 1.5F;
    config->m_fBacklashEngr = 0.125F;
    config->AddProfile(Profile(0, "Home_Run", {Step(1.0F, 10000, 0.0F, 0), Step(2.0F, 20000, 12.5F, 125000)}));
    config->AddProfile(Profile(1, "Nudge", {Step(1.0F, 10000, 3.0F, 30000), Step(1.0F, 10000, -1.0F, -10000)}));
    config->AddProfile(Profile(6, "Seek", {Step(3.0F, 30000, 4.0F, 40000)}));
    config->AddProfile(Profile(4, "Two", {Step(3.0F, 30000, 0.0F, 0), Step(1.0F, 10000, 0.0F, 0)}));
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakePulseTrain()
{
    auto config = std::make_unique<EX_PTOWizardConfiguration>();
    config->InitializeFromRegistry();
    Stamp(*config, "Pulses");
    config->SetPulseGenerator(ePULSE_GENERATOR_1);
    config->SetStartingAddress(300);
    config->ValidateAndSetMaxSpeedPulses(99999);
    config->AddProfile(Profile(1, "Feed", {Step(0.0F, 20000, 0.0F, 5000), Step(0.0F, 8000, 0.0F, 3000)}));
    config->AddProfile(Profile(10, "Spin", {Step(0.0F, 15000, 0.0F, 0)}));
    config->AddProfile(Profile(11, "SpinStop", {Step(0.0F, 12000, 0.0F, 700)}));
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakePulseWidth()
{
    auto config = std::make_unique<EX_PTOWizardConfiguration>();
    config->InitializeFromRegistry();
    Stamp(*config, "Width");
    config->SetPulseConfigType(ePULSE_CONFIG_PWM);
    config->SetTimeBase(eTIME_BASE_0);
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakePid()
{
    auto config = std::make_unique<EXPIDWizardConfiguration>();
    Stamp(*config, "Loop");
    config->SetLoopNumber(3);
    config->SetIntegralTime(std::numeric_limits<float>::infinity());
    config->SetOutputHighRange(32000.7F);
    config->SetEnableHighAlarm(1);
    config->SetEnableModuleError(1);
    config->SetAnalogModulePosition(2);
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeDigitalPid()
{
    auto config = std::make_unique<EXPIDWizardConfiguration>();
    Stamp(*config, "Heater");
    config->SetLoopNumber(0);
    config->SetIntegralTime(1.0e30F);
    config->SetOutputType(1);
    config->SetEnableLowAlarm(1);
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeNetwork()
{
    auto config = std::make_unique<EXNETWizardConfiguration>();
    Stamp(*config, "Net");
    config->SetPort(1);
    auto& transfers = config->GetTransfers();
    transfers[0].m_nDataLength = 4;
    transfers[0].m_LocalTableStart = V(100);
    transfers[0].m_RemoteTableStart = V(200);
    transfers[0].m_StepBit1 = V(8 * 40, OPSIZE_BIT);
    transfers[0].m_StepBit2 = V(8 * 40 + 1, OPSIZE_BIT);
    EXNetTransfer write;
    write.m_nOpType = 1;
    write.m_nRemoteAddress = 5;
    write.m_nDataLength = 1;
    write.m_LocalTableStart = V(110);
    write.m_RemoteTableStart = V(0);
    transfers.push_back(write);
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeRecipe()
{
    auto config = std::make_unique<EX_RecipeWizardConfiguration>();
    Stamp(*config, "Recipes");
    config->SetStartingAddress(500);
    (*config)[0].SetName("Flour");
    (*config)[0].SetDescription("Grams of flour");
    (*config)[1].SetName("Sugar");
    config->RemoveEmptyFields();
    config->AddDefaultDataSet(config->GetIdentifier(), -1);
    config->SetDataSetNameAt(0, "Bread");
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeEmptyRecipe()
{
    auto config = std::make_unique<EX_RecipeWizardConfiguration>();
    Stamp(*config, "NoSets");
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeDataLog()
{
    auto config = std::make_unique<EX_DataLogWizardConfiguration>();
    Stamp(*config, "Log");
    config->SetMaxRecords(500);
    config->SetClearOnUpload(1);
    config->SetUseTimeStamp(0);
    (*config)[0].SetName("Temperature");
    (*config)[0].SetDescription("Oven, degrees");
    config->RemoveEmptyFields();
    return config;
}

// A log without fields: its header table line and then the empty line.
inline std::unique_ptr<PdWizardConfiguration> MakeEmptyDataLog()
{
    auto config = std::make_unique<EX_DataLogWizardConfiguration>();
    Stamp(*config, "Nothing");
    config->RemoveEmptyFields();
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeASi()
{
    auto config = std::make_unique<EX_ASiWizardConfiguration>();
    Stamp(*config, "Bus");
    config->SetModulePosition(2);
    ASIWIZ_SLAVE_MAP& slaves = config->GetSlaves();
    ASIWIZ_ASI_SLAVE b;
    b.SetProfileAndType(17);
    b.SetAddress(35);
    b.Symbol(0).m_strName = "B_In";
    slaves[35] = b;
    ASIWIZ_ASI_SLAVE digital;
    digital.SetProfileAndType(0);
    digital.SetAddress(4);
    digital.Symbol(1).m_strName = "Door";
    digital.Symbol(5).m_strName = "Lamp";
    slaves[4] = digital;
    ASIWIZ_ASI_SLAVE analog;
    analog.SetProfileAndType(50);
    analog.SetAddress(6);
    analog.Symbol(2).m_strName = "Level";
    slaves[6] = analog;
    ASIWIZ_ASI_SLAVE unused;
    unused.SetAddress(9);
    slaves[9] = unused;
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeEthernet()
{
    auto config = std::make_unique<EX_EMQ4WizardConfiguration>(WIZ_KIND_ETHERNET_MODULE);
    Stamp(*config, "Ethernet");
    config->SetModulePosition(0);
    config->m_IPAddress = IPAddress(0xC0A80102UL);
    config->m_SubnetMask = IPAddress(0xFFFFFF00UL);
    EX_EMQ4Connection client;
    client.m_bClient = 1;
    client.m_strSymbolicName = "ToPress";
    client.m_ServerAddress = IPAddress(0UL);
    EX_EMQ4PeerMessage message;
    message.m_strSymbolicName = "Counts";
    message.m_nLength = 10;
    message.m_LocalAddress = V(200);
    client.m_PeerMessages.push_back(message);
    config->m_Connections.push_back(client);
    EX_EMQ4Connection server;
    server.m_bClient = 0;
    server.m_bOperatorPanel = 1;
    config->m_Connections.push_back(server);
    EX_EMQ4Connection restricted;
    restricted.m_bClient = 0;
    restricted.m_PartnerAddress = IPAddress(0xC0A80109UL);
    config->m_Connections.push_back(restricted);
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeBootpEthernet()
{
    auto config = std::make_unique<EX_EMQ4WizardConfiguration>(WIZ_KIND_ETHERNET_MODULE);
    Stamp(*config, "Bootp");
    config->SetUseBOOTP(1);
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeInternet()
{
    auto config = std::make_unique<EX_InternetWizardConfiguration>();
    Stamp(*config, "Web");
    config->SetModulePosition(3);
    config->SetEmailEnabled(1);
    config->SetFTPEnabled(1);
    config->m_UserFile.ValidateAndSaveAdminLogin("admin");
    config->m_UserFile.ValidateAndSaveAdminPassword("adminpass1");
    config->m_EmailFile.ValidateAndSaveFromName("plant");
    EX_CPQ09_EMail email;
    email.ValidateAndSaveMailTo("ops@example.com");
    email.ValidateAndSaveMailSubject("Alarm");
    email.ValidateAndSaveSymbol("Mail_Alarm");
    config->m_EmailFile.SetEmailAt(0, email);
    EX_CPQ09_FtpOperation operation;
    operation.ValidateAndSaveSymbolicName("Upload");
    operation.ValidateAndSaveUserLogin("ftpuser");
    operation.ValidateAndSaveUserPassword("ftpsecret9");
    operation.ValidateAndSaveRemotePath("log.bin");
    config->m_FtpFile.SetFtpOpAt(1, operation);
    EX_CPQ09_User user;
    user.ValidateAndSaveUserLogin("viewer");
    user.ValidateAndSaveUserPassword("viewpass7");
    user.ValidateAndSaveUserPrivileges(1, 0, 0, 1);
    config->m_UserFile.SetUserAt(0, user);
    return config;
}

inline EXPagingPhoneNumber PhoneNumber(const char* symbol, const char* name, const char* number, const char* pager,
                                       LONG category)
{
    EXPagingPhoneNumber phone;
    phone.m_strSymbolName = symbol;
    phone.m_strDescription = name;
    phone.m_strPhoneNumber = number;
    phone.m_strPagerID = pager;
    phone.m_strPassword = "pin4321";
    phone.m_nCategory = category;
    return phone;
}

inline std::unique_ptr<PdWizardConfiguration> MakeModem()
{
    auto config = std::make_unique<EX_EMQ2WizardConfiguration>();
    Stamp(*config, "Modem");
    config->SetModulePosition(1);
    config->SetModbusEnabled(1);
    config->SetModbusAddress(0);
    config->SetPasswordEnabled(1);
    config->m_strPassword = "secret12";
    config->SetCallbackEnabled(1);
    config->m_CallbackNumbers.push_back(PhoneNumber("Home", "Office", "5551234", "", 1));
    config->SetPagingEnabled(1);
    config->m_MessageTexts.push_back("Tank full");
    config->m_MessageNames.push_back("Msg_Full");
    config->m_PagingNumbers.push_back(PhoneNumber("Duty", "Duty pager", "5559999", "77", 3));
    config->SetPeerToPeerEnabled(1);
    EXPeerPagingMessage both;
    both.m_nKind = 2;
    both.m_strName = "Sync";
    both.m_Read.m_nWords = 3;
    both.m_Read.m_nLocalOffset = 10;
    both.m_Write.m_nWords = 1;
    both.m_Write.m_nRemoteOffset = 40;
    config->m_PeerTransfers.push_back(both);
    config->m_PeerNumbers.push_back(PhoneNumber("Far", "Far plant", "5550000", "", 4));
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeSingleCallbackModem()
{
    auto config = std::make_unique<EX_EMQ2WizardConfiguration>();
    Stamp(*config, "AnyNumber");
    config->SetCallbackEnabled(1);
    config->m_bCallbackAnyNumber = 1;
    config->m_CallbackNumbers.push_back(PhoneNumber("Home", "Office", "5551234", "", 3));
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeCounter()
{
    auto config = std::make_unique<EXHSCWizardConfiguration>();
    Stamp(*config, "Counter");
    return config;
}

inline std::unique_ptr<PdWizardConfiguration> MakeUnknown()
{
    auto config = std::make_unique<EX_UnknownWizardConfiguration>();
    Stamp(*config, "Other");
    return config;
}

inline EX_TDQ3Message Message(const char* text)
{
    EX_TDQ3Message message;
    for (int c = 0; text[c] != '\0'; ++c)
    {
        const char cell[2] = {text[c], '\0'};
        message.SetTextAtCharOffset(c, cell);
    }
    return message;
}

// A text display of two language sets: alarms with an embedded value and symbols, a menu
// with a default screen, a protected panel.
inline EX_TDQ3WizardConfiguration MakeDisplay()
{
    EX_TDQ3WizardConfiguration display;
    display.SetHardwareVersion(2);
    display.SetUpdateRate(3);
    EXTDLanguageSetArray& sets = display.GetLanguageSets();
    EXTDLanguageSet& first = sets.GetAt(0);
    first.SetSymbolicName("Main");
    // A value of five cells in the first cell: "X", its placeholder, then the sixth cell on.
    EX_TDQ3Message alarm = Message("X    Y");
    EX_TDQ3EmbeddedData value(0);
    value.SetLength(5);
    value.SetDisplayFormat(4);
    value.SetEditAllowed(TRUE);
    value.SetAutoEdit(TRUE);
    value.SetRequirePassword(TRUE);
    value.ValidateAndSaveEditNotifySymbol("Set_T");
    alarm.AddData(value);
    alarm.SetIconAtMsgOffset(8, 7938);
    alarm.SetIconAtMsgOffset(10, 7941);
    alarm.ValidateAndSetSymbolicName("Alarm_T");
    alarm.SetRequireAcknowledge(TRUE);
    alarm.ValidateAndSetAckSymbolicName("Ack_T");
    first.AddMessage(alarm);
    first.AddMessage(Message("Plain"));
    EXTDMenuChoice& choice = first.GetMenuRef().GetAt(0);
    choice.ValidateAndSaveChoiceString("Status");
    EX_TDQ3Message screen = Message("Running");
    screen.SetIsDefault(TRUE);
    choice.AddTopicScreen(screen);
    display.AddLanguageSetAsCopyOf(0);
    sets.GetAt(1).SetSymbolicName("");
    sets.GetAt(1).RemoveAllMessages();
    sets.GetAt(1).GetMenuRef().Initialize();
    display.ValidateAndSetPassword(9731);
    return display;
}

inline std::unique_ptr<PdWizardConfiguration> MakeDisplayConfig()
{
    auto config = std::make_unique<PdWizardConfiguration>(WIZ_KIND_TEXT_DISPLAY);
    Stamp(*config, "Panel");
    config->SetStartingAddress(1000);
    PdWriteTextDisplayKind(MakeDisplay(), *config);
    return config;
}

struct ReportKind
{
    const char* m_pszName;
    std::function<std::unique_ptr<PdWizardConfiguration>()> m_Make;
};

inline const std::vector<ReportKind>& ReportKinds()
{
    static const std::vector<ReportKind> kinds = {
        {"position_module", MakePositionModule},
        {"pulse_train", MakePulseTrain},
        {"pulse_width", MakePulseWidth},
        {"pid_analog", MakePid},
        {"pid_digital", MakeDigitalPid},
        {"network", MakeNetwork},
        {"recipe", MakeRecipe},
        {"recipe_empty", MakeEmptyRecipe},
        {"data_log", MakeDataLog},
        {"data_log_empty", MakeEmptyDataLog},
        {"asi", MakeASi},
        {"ethernet", MakeEthernet},
        {"ethernet_bootp", MakeBootpEthernet},
        {"internet", MakeInternet},
        {"modem", MakeModem},
        {"modem_single_callback", MakeSingleCallbackModem},
        {"counter", MakeCounter},
        {"unknown", MakeUnknown},
        {"text_display", MakeDisplayConfig},
    };
    return kinds;
}

// The report as the print service makes it: the text display adds its own part behind the
// common header.
inline EXPrintData Report(const PdWizardConfiguration& config)
{
    EXPrintData data;
    config.Print(data);
    EX_TDQ3WizardConfiguration display;
    if (PdReadTextDisplayKind(config, display))
        display.Print(data);
    return data;
}

} // namespace reportsamples
