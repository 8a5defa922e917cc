// EX_InternetWizardConfiguration: the Internet module wizard's configuration (type 129), the
// Ethernet module's configuration with e-mail, an FTP client, an FTP server and a web server:
// the service switches, the e-mail and FTP subroutine names, the three module configuration
// files and the mark of a configuration rebuilt from the controller.
#pragma once

#include <Ifaceset/wizard/EX_CPQ09ConfigFile.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>

extern const GUID g_exInternetWizardConfigurationID;

// Project stream after the Ethernet record: format 0, the e-mail and FTP subroutine names,
// e-mail switch and file, FTP switch and file, the fourth switch and the user file, the HTTP
// switch. Description parameter after the Ethernet part: version 1, 0, the two subroutine
// names, the administrator's login and password (they travel to the module as its edit lock).
class EX_InternetWizardConfiguration : public EX_EMQ4WizardConfiguration
{
public:
    static constexpr int TitleTextId = 4822;
    // The Internet part that follows the Ethernet block.
    static constexpr int InternetBlockSize = 136;

    explicit EX_InternetWizardConfiguration(PdObject* pContainer = nullptr);
    EX_InternetWizardConfiguration(const EX_InternetWizardConfiguration& other);
    ~EX_InternetWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    // A source rebuilt from the controller carries no file contents: its e-mails, FTP
    // operations, users and web access are not taken, only its administrator login and
    // password.
    EX_InternetWizardConfiguration& operator=(const EX_InternetWizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    // The switches and the upload mark; names and files stay.
    void Empty() override;
    // Assigns, then clears the upload mark.
    void Copy(const EX_InternetWizardConfiguration& other);

    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    // Marks the configuration as created from upload.
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    int CalculateConfigSize() const override;
    // The last 32 bytes of the block.
    int GetScratchpadOffset() const override;
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardTitle(int nTextId, int bWithName) const override;
    CString GetCompletionUsageText() const override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    void AddTreeNodesForConfig() override;
    // The Ethernet report, the Internet functions and the three configuration files; no
    // password of any of them is printed.
    void Print(EXPrintData& data) const override;
    // No password appears in it.
    void Dump(CDumpContext& dc) const override;

    int IsEmailEnabled() const { return m_bEmail; }
    void SetEmailEnabled(int bEnabled) { m_bEmail = bEnabled; }
    int IsFTPEnabled() const { return m_bFTP; }
    void SetFTPEnabled(int bEnabled) { m_bFTP = bEnabled; }
    int IsHTTPEnabled() const { return m_bHTTP; }
    void SetHTTPtEnabled(int bEnabled) { m_bHTTP = bEnabled; }
    int GetCreatedFromUpload() const { return m_bCreatedFromUpload; }
    void SetCreatedFromUpload(int bCreated) { m_bCreatedFromUpload = bCreated; }

    // The module configuration files, to a named file (the extension is appended) or to a
    // file, and read back.
    long GenerateEmailConfigFile(CString& path) const { return m_EmailFile.CreateOutputFile(path); }
    long GenerateFtpClientConfigFile(CString& path) const { return m_FtpFile.CreateOutputFile(path); }
    long GenerateUserConfigFile(CString& path) const { return m_UserFile.CreateOutputFile(path); }
    long GenerateEmailConfigFile(CFile& file) const { return m_EmailFile.CreateOutputArchive(file); }
    long GenerateFtpClientConfigFile(CFile& file) const { return m_FtpFile.CreateOutputArchive(file); }
    long GenerateUserConfigFile(CFile& file) const { return m_UserFile.CreateOutputArchive(file); }
    long ValidateAndStoreEmailConfigFile(const CString& path) { return m_EmailFile.ValidateAndParseConfigFile(path); }
    long ValidateAndStoreFtpClientConfigFile(const CString& path) { return m_FtpFile.ValidateAndParseConfigFile(path); }
    long ValidateAndStoreUserConfigFile(const CString& path) { return m_UserFile.ValidateAndParseConfigFile(path); }
    long ValidateAndStoreEmailConfigFile(CFile& file) { return m_EmailFile.ValidateAndParseConfigFile(file); }
    long ValidateAndStoreFtpClientConfigFile(CFile& file) { return m_FtpFile.ValidateAndParseConfigFile(file); }
    long ValidateAndStoreUserConfigFile(CFile& file) { return m_UserFile.ValidateAndParseConfigFile(file); }

    // The password scrambler of the module: 1 and the scrambled text (0 refused); 1 and the
    // text (-1 for a character outside 32 to 126, 0 refused); the scrambled length or -1.
    // The output buffers hold the result and its terminator.
    static int EncryptPassword(const char* pszText, char* pszOut);
    static int DecryptPassword(const char* pszScrambled, char* pszOut);
    static int GetEncryptedLength(const char* pszText);
    // The key phrase of the scrambler's grid: a setting, by default the one every module
    // and earlier file was written with.
    static void SetPasswordKeyPhrase(const CString& phrase);
    static CString GetPasswordKeyPhrase();

    CString GetAdminLogin() const { return m_UserFile.GetAdminLogin(); }
    CString GetAdminPassword() const { return m_UserFile.GetAdminPassword(); }
    int IsWebAccessEnabled() const { return m_UserFile.IsWebAccessEnabled(); }
    int GetNumberConfiguredEmails() const;
    int GetNumberConfiguredDataTransfers() const;
    int GetNumberConfiguredUsers() const;
    int NeedInternetSymbols() const;

    int ValidateAndSaveEmailServer1(unsigned long address);
    int ValidateAndSaveEmailServer2(unsigned long address);
    int ValidateAndSaveFtpPartnerAddress(unsigned long address, int nOperation);

    int m_bEmail = 0;
    int m_bFTP = 0;
    int m_bFourthService = 0;
    int m_bHTTP = 0;
    CString m_strEmailSbrName;
    CString m_strFtpSbrName;
    EX_CPQ09_EMailConfigFile m_EmailFile;
    EX_CPQ09_FTPConfigFile m_FtpFile;
    EX_CPQ09_UserConfigFile m_UserFile;
    CString m_strNewEmailSbrName;
    CString m_strNewFtpSbrName;
    int m_bCreatedFromUpload = 0;

protected:
    CString* POUNameOf(WIZ_NAME_SET set, int slot) override;

private:
    void EmptyInternet();
};

// The Ethernet module's addresses and those of the Internet services (s the module position,
// p the scratchpad offset).
class EX_InternetModuleAddresses : public EX_EMQ4ModuleAddresses
{
public:
    explicit EX_InternetModuleAddresses(const EX_InternetWizardConfiguration& config);

    ADDRESS_STRUCT Mail_Status;       // SMB 234+50s
    ADDRESS_STRUCT Mail_Ready;        // SM 234+50s.5
    ADDRESS_STRUCT Mail_6;            // SM 234+50s.6
    ADDRESS_STRUCT Mail_7;            // SM 234+50s.7
    ADDRESS_STRUCT FTPC_Status;       // SMB 235+50s
    ADDRESS_STRUCT FTPC_Ready;        // SM 235+50s.5
    ADDRESS_STRUCT FTPC_6;            // SM 235+50s.6
    ADDRESS_STRUCT FTPC_7;            // SM 235+50s.7
    ADDRESS_STRUCT FTPS_Ready;        // SM 236+50s.5
    ADDRESS_STRUCT HTTP_Ready;        // SM 237+50s.5
    ADDRESS_STRUCT LastGlobal_Status; // VB p+27
    ADDRESS_STRUCT Mail_Last_Action;  // VB p+28
    ADDRESS_STRUCT Mail_FTP_Status_W; // VW p+28
    ADDRESS_STRUCT Mail_Cmd_Status;   // VB p+29
    ADDRESS_STRUCT FTPC_Last_Action;  // VB p+30
    ADDRESS_STRUCT FTPC_Cmd_Status;   // VB p+31
    ADDRESS_STRUCT Mail_Done_Reset;   // V p+29.5
    ADDRESS_STRUCT Mail_Cmd_NotAbort; // V p+29.6
    ADDRESS_STRUCT Mail_Cmd_Active;   // V p+29.7
    ADDRESS_STRUCT FTPC_Done_Reset;   // V p+31.5
    ADDRESS_STRUCT FTPC_Cmd_NotAbort; // V p+31.6
    ADDRESS_STRUCT FTPC_Cmd_Active;   // V p+31.7
};
