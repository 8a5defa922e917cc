// Writes the seed corpus of the wizard configuration fuzz target: a list stream holding a
// configuration of every kind, and the description parameter of each
// kind, each behind its selector byte.
#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_IMWizardConfiguration.h>
#include <Ifaceset/wizard/EX_UnknownWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// Fills sample objects of the wizard kinds and writes them in two forms. Six of them are stored in
// one list, whose stream becomes the list seed; the module object is written only as a description
// parameter. WriteParam fetches a parameter from a configuration and hands it to WriteSeed, which
// puts the selector in front. SeedModule supplies its base with a kind so that main can create one
// without arguments.
class SeedModule final : public EX_IMWizardConfiguration
{
public:
    SeedModule() : EX_IMWizardConfiguration(WIZ_KIND_MODEM_MODULE) {}
};

// Writes the selector and then nSize bytes; with nSize 0 the file holds the selector alone.
void WriteSeed(const std::string& dir, const std::string& name, BYTE selector, const BYTE* pData, int nSize)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(pData), nSize);
}

// Takes the base type, so one function serves all kinds. The local array owns the bytes and stays
// alive until WriteSeed has written them.
void WriteParam(const std::string& dir, const std::string& name, BYTE selector, const PdWizardConfiguration& config)
{
    CByteArray param;
    config.GetDescriptionParam(param);
    WriteSeed(dir, name, selector, param.GetData(), param.GetSize());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string dir = argv[1];
    EX_UnknownWizardConfiguration unknown(255);
    unknown.SetConfigurationName("Unknown");
    CByteArray raw;
    // The raw data becomes the 16 bytes 0 to 15 in rising order.
    for (int i = 0; i < 16; ++i)
        raw.Add(static_cast<BYTE>(i));
    unknown.SetRawData(raw);
    EXNETWizardConfiguration net;
    net.SetConfigurationName("Net");
    net.SetSubroutineName("NET_EXE");
    net.GetTransfers().push_back(EXNetTransfer());
    EX_EMQ4WizardConfiguration ethernet;
    ethernet.SetConfigurationName("Ethernet");
    ethernet.m_strCtrlSbrName = "ETH0_CTRL";
    EX_EMQ4Connection connection(0, 0);
    EX_EMQ4PeerMessage transfer;
    transfer.InitFromString("R=4,VB100,DB1.DBB10");
    // push_back stores a copy, so the message must be complete before it goes into the connection,
    // and the connection before it goes into the configuration.
    connection.m_PeerMessages.push_back(transfer);
    ethernet.m_Connections.push_back(connection);
    EXPIDWizardConfiguration pid;
    pid.InitializeFromRegistry();
    pid.SetLoopNumber(1);
    pid.SetConfigurationName("Loop");
    pid.m_strSubroutineName = "PID1_INIT";
    EX_InternetWizardConfiguration internet;
    internet.SetConfigurationName("Internet");
    internet.SetModulePosition(1);
    internet.m_strEmailSbrName = "IT1_EMAIL";
    internet.m_UserFile.ValidateAndSaveAdminLogin("admin");
    EX_EMQ2WizardConfiguration modem;
    modem.SetConfigurationName("Modem");
    modem.SetModulePosition(3);
    modem.SetProgramV11Features(1);
    modem.m_strInitSbrName = "MOD3_CTRL";
    SeedModule module;
    module.SetConfigurationName("Module");
    module.SetModulePosition(2);

    PdWizardConfigList list;
    // The list gets the addresses of locals. They are declared before the list and therefore
    // destroyed after it.
    list.StoreConfig(&unknown, 0);
    list.StoreConfig(&net, 0);
    list.StoreConfig(&ethernet, 0);
    list.StoreConfig(&pid, 0);
    list.StoreConfig(&internet, 0);
    list.StoreConfig(&modem, 0);
    CCompMemFile file;
    list.Store(file);
    // Sized from the stored stream, so that the read after the rewind fetches all of it.
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    WriteSeed(dir, "list", 0, bytes.data(), static_cast<int>(bytes.size()));

    // Base part of a known form for the unknown kind (selector 7 picks it).
    WriteParam(dir, "unknown", 7, net);
    // The selectors have to agree with the cases of KindFor in the fuzz target: 6, 5, 4, 1 and 2
    // name their kinds directly, and 3 reaches the module through the default branch. A change
    // there needs the same change here.
    WriteParam(dir, "modem", 6, modem);
    WriteParam(dir, "internet", 5, internet);
    WriteParam(dir, "pid", 4, pid);
    WriteParam(dir, "net", 1, net);
    WriteParam(dir, "ethernet", 2, ethernet);
    WriteParam(dir, "module", 3, module);
    return 0;
}
