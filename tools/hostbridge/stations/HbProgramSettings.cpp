// HbProgramSettings: the declared tree of the main program's local-machine settings.
#include <Hostbridge/stations/HbProgramSettings.h>

#include <Regcommon/CRegDeclHive.h>
#include <Regcommon/CRegDeclInt.h>
#include <Regcommon/CRegDeclString.h>
#include <registry/Registry.h>

#include <memory>

namespace
{

// Every key in declaration order, each with its whole path below HKEY_LOCAL_MACHINE, its
// values and the keys it declares inside. The module changes no value: nothing is written
// back when the tree goes.
class CProgramSettings final : public CRegDeclHive
{
public:
    struct Key00 final : CRegDeclKey
    {
        Key00() : CRegDeclKey("Software\\Halvren\\VERRICK\\2.0\\General") {}
    } m_key00;
    struct Key01 final : CRegDeclKey
    {
        Key01() : CRegDeclKey("Software\\Halvren\\VERRICK\\2.0\\General\\Languages") {}
        CRegDeclString m_v0{"Current", ""};
        CRegDeclString m_v1{"MnemonicSet", ""};
    } m_key01;
    struct Key02 final : CRegDeclKey
    {
        Key02() : CRegDeclKey("Software\\Halvren\\VERRICK\\2.0\\General\\LangExtensions") {}
    } m_key02;
    struct Key03 final : CRegDeclKey
    {
        Key03() : CRegDeclKey("Software\\Halvren\\VERRICK\\2.0\\General\\Paths") {}
    } m_key03;
    struct Key04 final : CRegDeclKey
    {
        Key04() : CRegDeclKey("Software\\Halvren\\HSTSW") {}
        CRegDeclString m_v0{"Main", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\Bin\\Plindora.exe"};
        CRegDeclString m_v1{"Path", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\Bin"};
        CRegDeclString m_v2{"ProdName", "Verrick-Plindora"};
        CRegDeclString m_v3{"Version", "3.1.1.6"};
    } m_key04;
    struct Key05 final : CRegDeclKey
    {
        Key05() : CRegDeclKey("Software\\Halvren\\HSTSW\\VERRICK") {}
        CRegDeclString m_v0{"Version", ""};
    } m_key05;
    struct Key06 final : CRegDeclKey
    {
        Key06() : CRegDeclKey("Software\\Halvren\\Brunnel\\Applications") {}
    } m_key06;
    struct Key07 final : CRegDeclKey
    {
        Key07() : CRegDeclKey("Software\\Halvren\\Brunnel\\Applications\\Brunnel Communications") {}
    } m_key07;
    struct Key08 final : CRegDeclKey
    {
        Key08() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common") {}
    } m_key08;
    struct Key09 final : CRegDeclKey
    {
        Key09() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\Debug") {}
    } m_key09;
    struct Key10 final : CRegDeclKey
    {
        Key10() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\Debug\\Comm") {}
    } m_key10;
    struct Key11 final : CRegDeclKey
    {
        Key11() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\Communications") {}
        CRegDeclInt m_v0{"SaveProjectSettings", 1, 0, 1};
    } m_key11;
    struct Key12 final : CRegDeclKey
    {
        Key12() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\Communications\\SDBParams") {}
        CRegDeclInt m_v0{"Override", 0, 0, 0};
        CRegDeclInt m_v1{"Port0Tslot", 100, 100, 1000};
        CRegDeclInt m_v2{"Port1Tslot", 100, 100, 1000};
        CRegDeclInt m_v3{"Port0TtrMul", 1, 1, 100};
        CRegDeclInt m_v4{"Port1TtrMul", 1, 1, 100};
    } m_key12;
    struct Key13 final : CRegDeclKey
    {
        Key13() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General") {}
    } m_key13;
    struct Key14 final : CRegDeclKey
    {
        Key14() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\Favorites") {}
        CRegDeclKey m_k0{"Tessaly_LAD"};
        CRegDeclKey m_k1{"Tessaly_FBD"};
        CRegDeclKey m_k2{"Tessaly_STL"};
        CRegDeclKey m_k3{"IEC_LD"};
        CRegDeclKey m_k4{"IEC_FBD"};
    } m_key14;
    struct Key15 final : CRegDeclKey
    {
        Key15() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\PhoneBook") {}
        CRegDeclString m_v0{"CurrentConnection", ""};
        CRegDeclString m_v1{"DefaultConnection", ""};
        CRegDeclInt m_v2{"DefaultConnTimeout", 90, 0, 0};
    } m_key15;
    struct Key16 final : CRegDeclKey
    {
        Key16() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\IPAddressList") {}
    } m_key16;
    struct Key17 final : CRegDeclKey
    {
        Key17() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\Modems") {}
        CRegDeclKey m_k0{"Standard32"};
        CRegDeclKey m_k1{"User32"};
    } m_key17;
    struct Key18 final : CRegDeclKey
    {
        Key18() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\Wizards") {}
    } m_key18;
    struct Key19 final : CRegDeclKey
    {
        Key19() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\Wizards\\Motion") {}
        CRegDeclInt m_v0{"CountApps", 0, 0, -1};
        CRegDeclKey m_k0{"EngineeringUnits"};
    } m_key19;
    struct Key20 final : CRegDeclKey
    {
        Key20() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\Wizards\\Modem") {}
    } m_key20;
    struct Key21 final : CRegDeclKey
    {
        Key21() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\Wizards\\Modem\\Brightcord") {}
        CRegDeclInt m_v0{"Mode", 0, 0, 0};
        CRegDeclInt m_v1{"Baud", 0, 0, 0};
        CRegDeclInt m_v2{"DataBits", 8, 0, 0};
        CRegDeclInt m_v3{"Parity", 0, 0, 0};
        CRegDeclString m_v4{"GenAT", "S0=1"};
        CRegDeclString m_v5{"CellAT", ""};
    } m_key21;
    struct Key22 final : CRegDeclKey
    {
        Key22() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\Wizards\\PTO") {}
    } m_key22;
    struct Key23 final : CRegDeclKey
    {
        Key23() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\General\\Libs") {}
    } m_key23;
    struct Key24 final : CRegDeclKey
    {
        Key24() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\Toolbox") {}
        CRegDeclKey m_k0{"{2D6D3911-EBE2-46E6-B737-FF1038523615}"};
    } m_key24;
    struct Key25 final : CRegDeclKey
    {
        Key25() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common\\Toolbox\\Components") {}
        CRegDeclInt m_v0{"CountApps", 0, 0, -1};
        CRegDeclInt m_v1{"CountLibs", 0, 0, -1};
        CRegDeclInt m_v2{"LibOffset", 2000, 2000, 2000};
    } m_key25;
    struct Key26 final : CRegDeclKey
    {
        Key26() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora") {}
    } m_key26;
    struct Key27 final : CRegDeclKey
    {
        Key27() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35") {}
        CRegDeclString m_v0{"LastInitializedByVersion", ""};
        CRegDeclKey m_k0{"FBD"};
    } m_key27;
    struct Key28 final : CRegDeclKey
    {
        Key28() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\General") {}
        CRegDeclInt m_v0{"DefaultEditor", 0, 0, -1};
        CRegDeclInt m_v1{"CurrentEditor", 0, 0, -1};
        CRegDeclInt m_v2{"CurrentMode", 0, 0, -1};
        CRegDeclInt m_v3{"ShowDescriptor", 0, 0, -1};
        CRegDeclInt m_v4{"Initialized", 1, 0, 1};
        CRegDeclInt m_v5{"StatusDisplay", 0, 0, -1};
        CRegDeclInt m_v6{"SymbolicDisplay", 1, 0, -1};
        CRegDeclInt m_v7{"EnableOutputs", 0, 0, -1};
        CRegDeclString m_v8{"CurrentDeviceType", "CPU M1 REL 01.10"};
        CRegDeclString m_v9{"CurrentDeviceVersion", "01.10"};
        CRegDeclString m_v10{"CurrentDefaultCPU", "CPU M1"};
        CRegDeclInt m_v11{"IsPreviousDefault", 1, 0, 1};
    } m_key28;
    struct Key29 final : CRegDeclKey
    {
        Key29() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\General\\Paths") {}
        CRegDeclString m_v0{"EventLog", "OUTPUT_WINDOW"};
        CRegDeclString m_v1{"Help", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\help\\"};
        CRegDeclString m_v2{"Projects", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\Projects"};
        CRegDeclString m_v3{"DefaultProjects", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\Projects"};
        CRegDeclString m_v4{"Source", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\Source"};
        CRegDeclString m_v5{"Bin", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\Bin"};
        CRegDeclString m_v6{"Lib", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\Lib"};
        CRegDeclString m_v7{"WhatsNew", "C:\\Program Files\\Halvren\\Verrick-Plindora V4.0\\WhatsNew"};
    } m_key29;
    struct Key30 final : CRegDeclKey
    {
        Key30() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Lad") {}
    } m_key30;
    struct Key31 final : CRegDeclKey
    {
        Key31() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Trend") {}
        CRegDeclInt m_v0{"MaxArraySize", 200, 5, 100000};
    } m_key31;
    struct Key32 final : CRegDeclKey
    {
        Key32() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\PIDCtrlPnl") {}
        CRegDeclInt m_v0{"AutoMode0", 1, 0, 1};
        CRegDeclInt m_v1{"AutoMode1", 1, 0, 1};
        CRegDeclInt m_v2{"AutoMode2", 1, 0, 1};
        CRegDeclInt m_v3{"AutoMode3", 1, 0, 1};
        CRegDeclInt m_v4{"AutoMode4", 1, 0, 1};
        CRegDeclInt m_v5{"AutoMode5", 1, 0, 1};
        CRegDeclInt m_v6{"AutoMode6", 1, 0, 1};
        CRegDeclInt m_v7{"AutoMode7", 1, 0, 1};
    } m_key32;
    struct Key33 final : CRegDeclKey
    {
        Key33() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Matrix") {}
        CRegDeclInt m_v0{"Initialized", 0, 0, 1};
    } m_key33;
    struct Key34 final : CRegDeclKey
    {
        Key34() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Setup") {}
        CRegDeclString m_v0{"RegisteredOwner", "user"};
        CRegDeclString m_v1{"RegisteredOrganization", "company"};
    } m_key34;
    struct Key35 final : CRegDeclKey
    {
        Key35() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\STL") {}
        CRegDeclInt m_v0{"StatNormalDelay", 200, 0, 2500};
        CRegDeclInt m_v1{"StatMinDelay", 1, 0, 2500};
        CRegDeclInt m_v2{"StatGatherDelay", 4, 0, 2500};
    } m_key35;
    struct Key36 final : CRegDeclKey
    {
        Key36() : CRegDeclKey("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Tip") {}
        CRegDeclInt m_v0{"StartUp", 1, 0, -1};
    } m_key36;

    CProgramSettings()
    {
        SetRootKey(HKEY_LOCAL_MACHINE);
        SetWriteCacheOnDelete(0);
        s_aChildren.SetIndex(0);
        BindNext(); // Software/Halvren/VERRICK/2.0/General
        EndKey();
        BindNext(); // Software/Halvren/VERRICK/2.0/General/Languages
        BindNext(2);
        EndKey();
        BindNext(); // Software/Halvren/VERRICK/2.0/General/LangExtensions
        EndKey();
        BindNext(); // Software/Halvren/VERRICK/2.0/General/Paths
        EndKey();
        BindNext(); // Software/Halvren/HSTSW
        BindNext(4);
        EndKey();
        BindNext(); // Software/Halvren/HSTSW/VERRICK
        BindNext(1);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Applications
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Applications/Brunnel Communications
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/Debug
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/Debug/Comm
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/Communications
        BindNext(1);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/Communications/SDBParams
        BindNext(5);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/Favorites
        BindNext();
        EndKey();
        BindNext();
        EndKey();
        BindNext();
        EndKey();
        BindNext();
        EndKey();
        BindNext();
        EndKey();
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/PhoneBook
        BindNext(3);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/IPAddressList
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/Modems
        BindNext();
        EndKey();
        BindNext();
        EndKey();
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/Wizards
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/Wizards/Motion
        BindNext(1);
        BindNext();
        EndKey();
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/Wizards/Modem
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/Wizards/Modem/Brightcord
        BindNext(6);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/Wizards/PTO
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/General/Libs
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/Toolbox
        BindNext();
        EndKey();
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Common/Toolbox/Components
        BindNext(3);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35
        BindNext(1);
        BindNext();
        EndKey();
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/General
        BindNext(12);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/General/Paths
        BindNext(8);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/Lad
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/Trend
        BindNext(1);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/PIDCtrlPnl
        BindNext(8);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/Matrix
        BindNext(1);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/Setup
        BindNext(2);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/STL
        BindNext(3);
        EndKey();
        BindNext(); // Software/Halvren/Brunnel/Verrick-Plindora/4.0.6.35/Tip
        BindNext(1);
        EndKey();
        FinishDeclaration();
    }

    const CRegDeclString& Bin() const { return m_key29.m_v5; }
};

} // namespace

namespace
{
// Built when the module first needs the main program's folder, and kept.
CProgramSettings*& Settings()
{
    static CProgramSettings* settings = nullptr;
    return settings;
}
} // namespace

bool HbDeclaredProgramBin(std::string& bin)
{
    CProgramSettings*& settings = Settings();
    if (settings == nullptr)
        settings = new CProgramSettings;
    if (settings->Bin().IsFound() == 0)
        return false;
    bin = static_cast<const char*>(settings->Bin());
    return true;
}

void HbForgetDeclaredSettings()
{
    delete Settings();
    Settings() = nullptr;
}
