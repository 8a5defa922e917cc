// PdProject: the root of the project model: identity, protection, programming settings and
// time stamps of one open project or instruction library.
#pragma once

#include <ExecgateInterfaces/ProjectSettings.h>
#include <afx/CArray.h>
#include <com/ComPtr.h>
#include <Ifaceset/codec/CEdgeTable.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Ifaceset/object/PdFolder.h>
#include <Signserver/SigZelInterfaces.h>
#include <LinkeightInterfaces/ICommZel.h>
#include <Sysbase/project/PdDeviceProfile.h>
#include <Sysbase/project/PdString.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <memory>
#include <vector>

extern const GUID g_pdProjectID;

// Block types of StampCompile and NeedsCompile (the block builder's numbering).
inline constexpr int PD_BLOCKTYPE_OB = 1;
inline constexpr int PD_BLOCKTYPE_DB = 2;

// The mapping between editor, language and mode shared by the project and the project list.
PROGRAMMING_MODE PdEditorMode(PROGRAMMING_EDITOR editor);
// The editor for a language in a mode, or -1 when the pair names none.
PROGRAMMING_EDITOR PdEditorFor(LANGUAGE lang, PROGRAMMING_MODE mode);

class CCompMemFile;
class PdProjectList;

struct GRID_OPERAND_LOCATION;

// Shows the system data view modally for the unit, network and operand given. The model
// library cannot show a window itself: the library of the view installs its handler when it
// is loaded (null removes it).
using PdDebugPropertiesHandler = void (*)(LANGUAGE language, LONG initialView, const Pd_ID& unitId, WORD networkIndex,
                                          const GRID_OPERAND_LOCATION& location);
void PdSetDebugPropertiesHandler(PdDebugPropertiesHandler handler);
class PdCrossRefElementList;
class PdGlbTableMap;
class PdPou;
class PdPouMap;
class PdProjectHost;
class PdStatusChartMap;
class PdWizardConfigList;
class PdDataBlock;
struct sBLOCKZel_ADDRESS_STRUCT;
class PdDataBlockMap;
class PdGlbTable;
class PdStatusChart;
class PdProjectDataZel;

// The maps of units, data blocks, charts and symbol tables, the cross reference and the
// wizard configuration list are owned as model objects made by the object factory from
// their class ids, so the project does not depend on their headers; a map whose class the
// library does not hold stays null. The time stamps of the main program and data block
// read as zero while their maps are missing.
class PdProject : public PdFolder
{
public:
    PdProject();
    PdProject(const PdProject& other);
    ~PdProject() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdProject& operator=(const PdProject& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    CString GetPath() const { return m_strPath.m_Text; }
    void SetPath(const CString& path) { m_strPath = path; }
    // The base name of the file the project was read from or saved as, in the file system's
    // bytes (a name from an older file system need not be UTF-8): a save under the same
    // project name writes that file again, not one of another name beside it.
    CString GetFileName() const { return m_strFileName; }
    void SetFileName(const CString& fileName) { m_strFileName = fileName; }
    GUID GetGuid() const { return m_Guid; }
    void SetGuid(const GUID& guid) { m_Guid = guid; }
    BOOL DefaultName() const { return m_bDefaultName; }
    void SetDirty(BOOL bDirty) { m_bDirty = bDirty; }
    BOOL IsDirty() const { return m_bDirty; }
    void SetCompromised(BOOL b) { m_bCompromised = b; }
    BOOL IsCompromised() const { return m_bCompromised; }
    void DefaultName(BOOL b) { m_bDefaultName = b; }
    // Switching on takes the controller's lock for this process (a refused lock throws its
    // code and leaves the flag off); switching off leaves run-mode edit in every unit and
    // gives the lock back. Nothing when unchanged.
    void SetInRunModeEdit(BOOL bOn);
    BOOL IsInRunModeEdit() const { return m_bInRunModeEdit; }
    OPRND_ADDRESS_MODE GetAddressMode() const { return m_nAddressMode; }
    void SetAddressMode(OPRND_ADDRESS_MODE mode) { m_nAddressMode = mode; }
    STATUS_OPERAND_MODE GetStatusMode() const { return m_nStatusMode; }
    void SetStatusMode(STATUS_OPERAND_MODE mode) { m_nStatusMode = mode; }
    WORD GetStopRunCnt() const { return m_nStopRunCnt; }
    void SetStopRunCnt(WORD n) { m_nStopRunCnt = n; }
    CString GetCommEntryPoint() const { return m_strCommEntryPoint.m_Text; }
    void SetCommEntryPoint(const CString& s) { m_strCommEntryPoint = s; }
    const BAUD_RATE& GetBaudRate() const { return m_nBaudRate; }
    void SetBaudRate(BAUD_RATE rate) { m_nBaudRate = rate; }
    // Ports 0 and 1 also take the rate into the system block.
    void SetBaudRate(BAUD_RATE rate, WORD nPort);
    CString GetVersionText() const { return m_strVersion.m_Text; }

    // Print settings.
    PRINT_PROPERTIES GetPrintProperties() const { return m_PrintProperties; }
    void SetPrintProperties(const PRINT_PROPERTIES& props) { m_PrintProperties = props; }
    EDITOR_PRINT_PROPERTIES GetLadPrintOptions() const { return m_LadPrint; }
    void SetLadPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { m_LadPrint = o; }
    const EDITOR_PRINT_PROPERTIES& GetFBDPrintOptions() const { return m_FbdPrint; }
    void SetFBDPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { m_FbdPrint = o; }
    const EDITOR_PRINT_PROPERTIES& GetSTLPrintOptions() const { return m_StlPrint; }
    void SetSTLPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { m_StlPrint = o; }
    const EDITOR_PRINT_PROPERTIES& GetSYMPrintOptions() const { return m_SymPrint; }
    void SetSYMPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { m_SymPrint = o; }
    const EDITOR_PRINT_PROPERTIES& GetCHTPrintOptions() const { return m_ChtPrint; }
    void SetCHTPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { m_ChtPrint = o; }
    const EDITOR_PRINT_PROPERTIES& GetDBPrintOptions() const { return m_DbPrint; }
    void SetDBPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { m_DbPrint = o; }

    // Data kept for the online services.
    const CEdgeTable& GetEdgeTable() const { return m_EdgeTable; }
    void GetEdgeTable(CByteArray& bytes) const { m_EdgeTable.GetByteArray(bytes); }
    void SetEdgeTable(const CEdgeTable& table) { m_EdgeTable = table; }
    // A byte form whose count runs past its bytes throws and keeps the table.
    void SetEdgeTable(const CByteArray& bytes) { m_EdgeTable = bytes; }
    const CByteArray& GetUnknownParms() const { return m_UnknownParms; }
    void SetUnknownParms(const CByteArray& bytes) { m_UnknownParms.Copy(bytes); }
    void GetFeatureList(CByteArray& bytes) const { bytes.Copy(m_FeatureList); }
    void SetFeatureList(const CByteArray& bytes) { m_FeatureList.Copy(bytes); }
    // The controller the project is for; renames the device node of the project tree. New ids
    // load the device profile and the feature list from the feature server (the result of
    // that load is returned; the ids are stored even when it fails).
    void GetDeviceIDs(CString& type, CString& version) const;
    LONG SetDeviceIDs(const CString& type, const CString& version);
    DWORD GetDeviceNodeHandle() const { return m_nDeviceNode; }
    void SetSDBBlockMode(int nMode1, int nMode2)
    {
        m_nSDBBlockMode[0] = nMode1;
        m_nSDBBlockMode[1] = nMode2;
    }
    int GetSDBBlockMode(int nIndex) const { return nIndex == 0 ? m_nSDBBlockMode[0] : m_nSDBBlockMode[1]; }

    // The system block and the compiler properties, copied out and in.
    void GetSystemBlockData(EXSBData& data) const { data = m_SystemBlockData; }
    void SetSystemBlockData(const EXSBData& data) { m_SystemBlockData = data; }
    EXSBData& SystemBlockData() { return m_SystemBlockData; }
    EXCompilerProperties GetCompilerProperties() const { return m_CompilerProperties; }
    void SetCompilerProperties(const EXCompilerProperties& props) { m_CompilerProperties = props; }

    // The maps, as the object factory made them (null when the library lacks the class).
    PdObject* GetPouMapObject() const { return m_pPouMap.get(); }
    PdObject* GetDBMapObject() const { return m_pDBMap.get(); }
    PdObject* GetSymTableMapObject() const { return m_pSymTableMap.get(); }
    PdObject* GetStatusChartMapObject() const { return m_pChartMap.get(); }
    PdObject* GetElementListObject() const { return m_pCrossRef.get(); }
    PdObject* GetWizardListObject() const { return m_pWizardList.get(); }

    // The instruction signature server; SetSigServer takes a reference and shares the
    // server's instruction signature list again.
    ISigZelServer* GetSigServer() const { return m_pSigServer; }
    void SetSigServer(ISigZelServer* pServer);

    // Loads the system symbol table of the installation ("Zelkor Symbols<language>.sym", or
    // "Zelkor SymbolsIEC<language>.sym" in the IEC mode, the language id in hexadecimal)
    // under type 3000, offset 0xFFFF, named uniquely after text 12357; 1 when loaded.
    int LoadSystemTable(Pd_ID& id);

    // The project tree (the project's children); InitTree for a project, UpdateLibraryInfo
    // for a library. Both leave what is there and add to it; SetProjectType and Empty
    // remove the children first.
    void InitTree();
    void UpdateLibraryInfo(PLIND_PROJECT_TYPE type);

    // Protection follows the password: 0x800 with one, 0x001 without.
    void GetProtectionLevel(Pd_PROTECTION& level) const { level = GetProtection(); }
    void SetProtectionLevel(Pd_PROTECTION level, const CByteArray& password);
    void GetPassword(CByteArray& password) const;

    // In the project list the list's editor is the one setting for all projects.
    PROGRAMMING_EDITOR GetEditor() const;
    void SetEditor(PROGRAMMING_EDITOR editor);
    PROGRAMMING_MODE GetMode() const;
    LANGUAGE GetLang() const;
    void SetLang(LANGUAGE lang);
    void SetMode(PROGRAMMING_MODE mode);
    PLIND_PROJECT_TYPE GetProjectType() const { return m_nProjectType; }
    void SetProjectType(PLIND_PROJECT_TYPE type);
    BOOL IsLIB() const { return m_nProjectType != 0; }

    // Time stamps of the main program and data block (zero while the maps are missing).
    SYSTEMTIME GetTimeCreated() const;
    SYSTEMTIME GetTimeModified() const;
    void SetTimeCreated(const SYSTEMTIME& time);
    void SetTimeModified(const SYSTEMTIME& time, BOOL bFlag);
    SYSTEMTIME GetDbTimeCreated() const;
    SYSTEMTIME GetDbTimeModified() const;
    void SetDbTimeCreated(const SYSTEMTIME& time);
    void SetDbTimeModified(const SYSTEMTIME& time, BOOL bFlag);
    // Also locks or unlocks the units' own time stamps.
    void LockTimeStamp(BOOL bLock);
    BOOL IsTimeStampLocked() const { return m_bTimeStampLock; }

    // Times of the last comparison with a controller.
    void GetComparedTimes(SYSTEMTIME& created, SYSTEMTIME& modified) const;
    void SetComparedTimes(const SYSTEMTIME& created, const SYSTEMTIME& modified);
    // Compared creation = project creation minus one second; compared modification =
    // project modification.
    void CleanComparedTimes();
    // An edit of a program unit or of the data block since the block's last compile: the
    // block needs a compile whatever the times read (they count whole seconds).
    void MarkEdited(int nBlockType);
    BOOL ComparedWithMx() const { return m_bComparedWithMx; }
    void SetComparedWithMx(BOOL b) { m_bComparedWithMx = b; }
    // With flag 1 records the compile time of the program (block type 1) or data block
    // (2). Returns 0.
    LONG StampCompile(int nBlockType, int nFlag);
    // needs = 1, or with flag 1 for block types 1 and 2 whether the compile stamp lies
    // before the modification time (whole seconds). Returns 0.
    LONG NeedsCompile(int nBlockType, int nFlag, int& needs) const;
    // The compile stamps (for the project body and tests).
    SYSTEMTIME GetCompileStamp(int nBlockType) const;
    // What a compile writes into the project, kept before a wizard's first compile so that
    // Cancel puts the project back as it was: the units (their compiled code with them), the
    // data block (its compiled image with it), the compile stamps, the compare times and the
    // changed flag. A second keep replaces the first.
    void KeepCompiledState();
    // Puts back what KeepCompiledState kept (bPutBack) or drops it; nothing kept, nothing done.
    // A wizard that changed the wizard configurations meanwhile (a deletion from its list) has
    // changed the project itself: then the kept state is dropped.
    void PutBackCompiledState(BOOL bPutBack);

    // ---- Project body and project file (PdProjectBody.cpp, PdProjectFile.cpp) ----
    static constexpr BYTE CurrentBodyVersion = 16;
    // Writes the body (version 16) at the stream's position.
    void Store(CCompMemFile& file) const;
    // Empties the project and reads a body of version 0 to 16. A body that runs past the
    // stream or holds a record that contradicts itself throws SC_PRJ_FILE_CORRUPT.
    void Retrieve(CCompMemFile& file);
    // Writes the project file through a temporary file in the same folder that replaces the
    // old file only when complete; 0 or the status code. A failure leaves the old file and
    // the modified flag as they were.
    long SavePrj(const CString& path);
    // Opens a project file into this (empty) project; 0 or the status code. A failure leaves
    // the project empty.
    long OpenPrj(const CString& path, const CString& password, const CString& commEntryPoint);
    // The file version to write, by the first rule that matches.
    PdString SelectFileVersion() const;
    PdWizardConfigList* GetWizardListPointer() const;
    // The controller addresses: the project's and the one communication uses. Setting a
    // non-zero IP address makes the network type TCP/IP; the process id is stamped in.
    const sCOMMZel_NETWORK_INFO& GetPrjRemoteAddress() const { return m_PrjRemoteAddress; }
    void SetPrjRemoteAddress(const sCOMMZel_NETWORK_INFO& info);
    const sCOMMZel_NETWORK_INFO& GetCommRemoteAddress() const { return m_CommRemoteAddress; }
    // Takes the network type of the access point in use (GetActualNetworkType).
    void SetCommRemoteAddress(const sCOMMZel_NETWORK_INFO& info);
    void SetPrjRemoteIPAddress(DWORD dwIPAddress);
    // ---- end of project body and project file ----

    // ---- Device profile and controller link (PdProjectDevice.cpp) ----
    // The profile: a device feature object (one retry after self-registration), handed to
    // the cross reference for its memory sizes.
    HRESULT CreateProfile();
    LONG ReleaseProfile();
    IDeviceZelFeatures2* GetProjectProfile() const { return m_DeviceProfile.GetProfile(); }
    // Adds the feature list to the feature server when both are there. Returns 0.
    LONG SetProfileInformation();
    HRESULT UpdateOpcodeSupport(IDeviceZelOpcode* pOpcodes);
    // The connected controller's features through g_pIComm and the feature server; a
    // destination with a negative station address means the communication remote address.
    HRESULT CacheActualDevObj(const sCOMMZel_NETWORK_INFO& destination);
    void ReleaseActualDevObj() { m_DeviceProfile.ReleaseActualDevObj(); }
    HRESULT GetActualDevice(const sCOMMZel_NETWORK_INFO& destination, IDeviceZelFeatures2** ppDevice);
    HRESULT GetActualDeviceType(const sCOMMZel_NETWORK_INFO& destination, CString& type, CString& version);
    eCOMMZel_NETWORK_TYPE GetActualNetworkType() const;
    // The controller at the communication remote address.
    HRESULT IsPLCPasswordProtected(BOOL& flag);
    HRESULT IsPLCRestrictedUpload(BOOL& flag);
    // (PdProjectLink.cpp) The profile's ladder memory words (with or without program edit in
    // RUN as the system block says).
    HRESULT GetLadMemWords(LONG& count);
    // Logs every setting of the system block that the profile does not support; count is the
    // number of findings counted, first stays 0.
    HRESULT ValidateSystemBlock(WORD& first, WORD& count);
    // Network type from the access point, process id stamped; with bSetStation a Tarvic
    // address gives its station to port 0 or 1 of the system block.
    void SetPrjRemoteAddress(const sCOMMZel_NETWORK_INFO& info, WORD nPort, BOOL bSetStation);
    // Both addresses take the access point's network type (nothing when it cannot be had).
    void SetNetworkInfoType();
    // ---- end of device profile and controller link ----

    // ---- Program code model (PdProject.cpp) ----
    // The owned maps, typed; null while the library lacks the class.
    PdPouMap* GetPouMap() const;
    PdGlbTableMap* GetSymTableMap() const;
    PdStatusChartMap* GetStatusChartMap() const;
    PdCrossRefElementList* GetElementList() const;
    // The unit with that id, or null.
    PdPou* GetPou(const Pd_ID& id) const;
    // A unit's tree node was filed or taken out: the project list's subroutine folder, or a
    // library's own instruction node. A node handle, 0 when nothing was done.
    DWORD AddSbr(DWORD nHandle);
    DWORD DelSbr(DWORD nHandle);
    // Per object, by the id's type: units 1000 to 1004, symbol tables 3000 to 3003, charts
    // 4000 to 4002, data blocks 5000 to 5002; other types answer 0 and do nothing.
    int GetProtectionLevel(const Pd_ID& id, Pd_PROTECTION& level) const;
    int SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION level, const CByteArray& password);
    int GetPassword(const Pd_ID& id, CByteArray& password) const;
    // Model-wide operations, passed to the maps and on to every unit.
    void ShallowCopy(const PdProject& other);
    void ExitStatus();
    void ExitRunModeEdit();
    // With the null GUID every unit and the charts; with a library's GUID (the project's
    // own, for SwitchToSymbol) only that library's units, and its symbol table is prepared.
    void SwitchToSymbol(int mode, const GUID& library);
    void SwitchToValue(int mode, const GUID& library);
    // The data blocks' part of the two switches: every page but those of the wizard
    // configurations.
    void SwitchUserDataBlocks(bool bToSymbols);
    void FixLitPouOps();
    void RefreshSymUses(int flag);
    // ---- end of program code model ----

    // ---- Project contents (PdProjectContents.cpp) ----
    // Passed to the map that owns the objects; 0, null or a null id while the map is missing.
    WORD GetPouCnt(Pd_IDType type) const;
    Pd_ID AddPou(Pd_IDType type, const PdPou* pPou);
    BOOL AddPou(const Pd_ID& id);
    BOOL SetPou(const Pd_ID& id, const PdPou* pPou);
    BOOL DelPou(const Pd_ID& id);
    BOOL ReplacePouAt(const Pd_ID& id, const PdPou* pPou);
    EXString CreateUniqueName(const Pd_ID& id, const EXString& name) const;
    BOOL SetName(const Pd_ID& id, const EXString& name);
    using PdFolder::SetName;
    BOOL SetGuid(const Pd_ID& id, const GUID& guid);
    BOOL MovPou(const Pd_ID& oldId, const Pd_ID& newId);
    BOOL MovPou(const EXString& oldName, const EXString& newName);
    void RenameCall(const Pd_ID& id, const CString& oldName, const CString& newName);
    // 1 and the id of the first unit of that name, else 0.
    int FindPouByName(const EXString& name, Pd_ID& id) const;

    int GetSymTableCnt(Pd_IDType type) const;
    Pd_ID GetSymTableId(Pd_IDType type, int nIndex) const;
    PdGlbTable* GetSymTable(const Pd_ID& id) const;
    PdGlbTable* GetSymTable(const GUID& guid) const;
    // The first table of that name, compared without case; null for none.
    PdGlbTable* GetSymTable(const char* pName) const;
    Pd_ID AddSymTable(Pd_IDType type);
    BOOL AddSymTable(const Pd_ID& id);
    BOOL SetSymTable(const Pd_ID& id, const PdGlbTable& table);
    BOOL DelSymTable(const Pd_ID& id);
    int LoadSymbolTable(const Pd_ID& id, const CString& path);
    int SaveSymbolTable(const Pd_ID& id, const CString& path) const;
    int GetNumLibsInUse() const;
    // The index-th subroutine that is a library instruction (its position among the
    // subroutines in `number`), or null; and how many there are.
    PdPou* GetLibExplicitPou(int nIndex, int& number) const;
    int GetNumLibExplicitPous() const;
    // 1 and the GUID of the index-th library symbol table (type 3002); 0 when there is none.
    int GetLibInUseAt(int nIndex, GUID& guid) const;
    // 1 when the project has a symbol table with the GUID: its version, and in the address
    // (preset to direct V byte, offset -1) the first symbol's offset when that has a name.
    int GetLibSymbolTableStartAddress(const GUID& guid, VERSION_TAG& version, sBLOCKZel_ADDRESS_STRUCT& address) const;
    // Records where the symbols of the library with the GUID start and which version of it
    // the project uses: keeps the project's table when the version matches, else takes a
    // copy of the loaded library's table of that version, else an empty table "LIB<n>".
    void SetLibSymbolTableStartAddress(const GUID& guid, const VERSION_TAG& version,
                                       const sBLOCKZel_ADDRESS_STRUCT& address);

    WORD GetStatusChartCnt(Pd_IDType type) const;
    Pd_ID GetStatusChartId(Pd_IDType type, int nIndex) const;
    WORD GetStatusChartOffset(const Pd_ID& id, Pd_IDType type) const;
    PdStatusChart* GetStatusChart(const Pd_ID& id) const;
    PdStatusChart* GetStatusChart(const char* pName) const;
    Pd_ID AddStatusChart(Pd_IDType type);
    BOOL AddStatusChart(const Pd_ID& id);
    BOOL SetStatusChart(const Pd_ID& id, const PdStatusChart* pChart);
    BOOL DelStatusChart(const Pd_ID& id);

    PdDataBlockMap* GetDBMap() const;
    WORD GetDataBlockCnt(Pd_IDType type) const;
    PdDataBlock* GetDataBlock(const Pd_ID& id) const;
    PdDataBlock* GetDataBlock(Pd_IDType type, WORD nOffset) const;
    PdDataBlock* GetDataBlock(const char* pName) const;
    Pd_ID AddDataBlock(Pd_IDType type);
    BOOL AddDataBlock(const Pd_ID& id);
    BOOL SetDataBlock(const Pd_ID& id, const PdDataBlock* pBlock);
    BOOL DelDataBlock(const Pd_ID& id);
    BOOL ReplaceDBAt(const Pd_ID& id, const PdDataBlock* pBlock);
    BOOL MovDB(const Pd_ID& oldId, const Pd_ID& newId);
    EXString CreateDBName(BOOL flag) const;
    LONG DeleteAllDBBookmarks();
    // The bookmarks of every unit's networks go.
    LONG DeleteAllBookmarks();
    // The data block line whose values fill the byte offset of the data block memory: the
    // table's name, the line (-1 for none) and whether the table is protected; the last
    // enclosing line wins. Returns 0.
    int FindAddressOffset(LONG nOffset, CString& name, int& nLine, int& bProtected) const;
    // The units' base offsets in the compiled program, from 1 on a controller of the Mx
    // group (else 0); the sum of the map's result and that start.
    int SetExeBaseOffsets();

    // Ids and positions of units (type 1004) and data block tables (type 5002) in tree order:
    // the map's own entries, then those of its sub-folders; other types are the map's own
    // numbering. Past the end: the map's "no unit" id (type 0, offset 0xFFFF); an id not
    // found: position 0.
    Pd_ID GetPouId(Pd_IDType type, int nIndex) const;
    WORD GetPouOffset(const Pd_ID& id, Pd_IDType type) const;
    Pd_ID GetDataBlockId(Pd_IDType type, int nIndex) const;
    WORD GetDataBlockOffset(const Pd_ID& id, Pd_IDType type) const;
    // The lowest offset of the symbol table type that no table uses.
    WORD GetSymTableOffset(Pd_IDType type) const;
    // Prepares a unit taken from an instruction library for loading: unprotected, trailing
    // empty networks and code comments dropped, the other networks emptied to STL, only
    // temporary locals kept; a unit other than the main program that is left with a comment
    // and no network is deleted. 0xA0040004 when there is no such unit.
    LONG PrepPouForLoad(const Pd_ID& id);
    // Every unit, last to first; the first failure.
    LONG PrepPousForLoad();

    // What the user may do with an object, by its id's type, offset and protection.
    int CanDelete(const Pd_ID& id) const;
    int CanCut(const Pd_ID& id) const;
    int CanCopy(const Pd_ID& id) const;
    int CanRename(const Pd_ID& id) const;
    int CanShowProperties(const Pd_ID& id) const;
    int CanExport(const Pd_ID& id) const;

    // The system data view of the unit (initial view 1 network, 2 compiled instructions,
    // 3 status charts, else the unit); nothing without a view library. Returns 0.
    int DebugProperties(LANGUAGE language, LONG initialView, const Pd_ID& unitId, WORD networkIndex,
                        const GRID_OPERAND_LOCATION& location);

    // The wizard configurations.
    int GetNumWizardConfigs() const;
    PdWizardConfiguration* GetWizardConfigAt(int nIndex) const;
    int RemoveWizardConfigAt(int nIndex);
    int GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type) const;
    // Replaces the configuration of the same type and unique identifier, else adds a copy; a
    // configuration whose update type is 1 (delete) removes the held one instead, and one of
    // update type 2 (move) is kept with update type 0 and a new modification time.
    void StoreWizardConfig(const PdWizardConfiguration& config);
    void GetTypeAndUIForConfigAtAbsoluteIndex(int nIndex, WIZARD_CONFIG_TYPE& type, LONG& uniqueId) const;
    // The position, among the configurations of the type in list order, of the first one
    // with the unique identifier; -1 when there is none.
    int GetIndexOfConfigTypeAtUniqueIdentifier(WIZARD_CONFIG_TYPE type, LONG uniqueId) const;
    // The unique identifier of the index-th configuration of the type (counted in list order);
    // -1 when there is none.
    LONG GetUniqueIdentifierOfConfigTypeAtIndex(WIZARD_CONFIG_TYPE type, int nIndex) const;
    // -1 for flag 0; else the program block version the wizards in use need (6 to 9).
    LONG SelectBlockVersion(int flag) const;
    // A copy of the index-th configuration of the type (counted in list order; the caller
    // owns it); an index outside the type's range throws 0xE0000AF0.
    std::unique_ptr<PdWizardConfiguration> GetTDQ3WizardConfigAt(int nIndex) const;
    std::unique_ptr<PdWizardConfiguration> GetPIDWizardConfigAt(int nIndex) const;
    std::unique_ptr<PdWizardConfiguration> GetNETWizardConfigAt(int nIndex) const;
    std::unique_ptr<PdWizardConfiguration> GetMotionModuleWizardConfigAt(int nIndex) const;
    std::unique_ptr<PdWizardConfiguration> GetModemModuleWizardConfigAt(int nIndex) const;
    std::unique_ptr<PdWizardConfiguration> GetASiWizardConfigAt(int nIndex) const;
    std::unique_ptr<PdWizardConfiguration> GetEthernetWizardConfigAt(int nIndex) const;
    // Clears the stored configuration's mark of an upload first.
    std::unique_ptr<PdWizardConfiguration> GetInternetWizardConfigAt(int nIndex) const;
    // A file read into the Internet module configuration with that unique identifier (its
    // module position): the file's status, 0 when there is no such configuration.
    long StoreITEmailConfigFileAtPosition(const CString& path, LONG uniqueId);
    long StoreITFtpClientConfigFileAtPosition(const CString& path, LONG uniqueId);
    long StoreITUserConfigFileAtPosition(const CString& path, LONG uniqueId);
    std::unique_ptr<PdWizardConfiguration> GetRecipeWizardConfigAt(int nIndex) const;
    std::unique_ptr<PdWizardConfiguration> GetDataLogWizardConfigAt(int nIndex) const;
    std::unique_ptr<PdWizardConfiguration> GetPTOWizardConfigAt(int nIndex) const;
    // ---- end of project contents ----

    // ---- Data interfaces for the block builder (PdProjectDataZel.cpp) ----
    // IUnknown, IBlockZelRetrieve, IBlockZelStore, ITagDataZel and IWizDataZel of the
    // project's one data object (made on first use, with unit passwords readable by the
    // in-process block builder): every answer is the same object, which keeps the state of
    // an upload once. The caller owns the reference; the project owns the object, so it must
    // outlive every reference. Any other interface: E_NOINTERFACE and a null result.
    HRESULT QueryInterface(REFIID riid, void** ppvObject);
    // As QueryInterface, ignoring a controlling server object.
    HRESULT InnerQueryInterface(REFIID riid, void** ppvObject);
    ULONG AddRef();
    ULONG Release();
    // A project of the project server class: AddRef, Release and IUnknown requests go to the
    // server object, and unit passwords are not handed out in the clear.
    void SetServerObject(IUnknown* pOuter);
    PdProjectDataZel& DataObject();

private:
    friend class PdProjectHost;
    // Device change helpers (PdProjectLink.cpp): the profile loaded for new ids (which may
    // take the feature server's own texts), which system block parts sit at the controller
    // defaults (bit 0 retentive ranges, bit 1 analog filters), and the new features handed
    // to the system block with those parts reset to the new defaults.
    HRESULT LoadDeviceProfile(CString& type, CString& version);
    int SystemBlockAtDefaults();
    void ApplyDeviceFeatures(int defaults);
    // The index-th configuration of the type, copied; throws 0xE0000AF0 when there is none.
    std::unique_ptr<PdWizardConfiguration> WizardConfigOfType(WIZARD_CONFIG_TYPE type, int nIndex) const;
    // Body helpers (PdProjectBody.cpp).
    void RetrieveRemoteAddress(CCompMemFile& file, int nVersion);
    void RetrievePrintSettings(CCompMemFile& file, int nVersion);
    void StoreMaps(CCompMemFile& file) const;
    void RetrieveMaps(CCompMemFile& file);

    PdProjectList* GetList() const;
    void InitProjectSettings();
    // Both remote addresses: a Tarvic link to station 2.
    void ResetRemoteAddresses();
    static constexpr LONG DefaultStationAddress = 2;
    void InitPrintSettings();
    void CreateMaps();
    // The map's node handle as a child of the project tree, 0 without the map.
    static DWORD NodeOf(const PdObject* pObject);

    BOOL m_bDefaultName = FALSE;
    BOOL m_bCompromised = FALSE;
    BOOL m_bDirty = FALSE;
    BOOL m_bTimeStampLock = FALSE;
    BOOL m_bInRunModeEdit = FALSE;
    CByteArray m_Password;
    PdString m_strVersion;
    PdString m_strPath;
    CString m_strFileName;
    PROGRAMMING_EDITOR m_nEditor = PD_EDITOR_LAD;
    PLIND_PROJECT_TYPE m_nProjectType = 0;
    GUID m_Guid = GUID_NULL;
    WORD m_nStopRunCnt = 0xFFFF;
    PdString m_strCommEntryPoint;

    CComPtr<ISigZelServer> m_pSigServer;
    OPRND_ADDRESS_MODE m_nAddressMode = 0;
    STATUS_OPERAND_MODE m_nStatusMode = 0;
    PRINT_PROPERTIES m_PrintProperties{};
    EDITOR_PRINT_PROPERTIES m_LadPrint{};
    EDITOR_PRINT_PROPERTIES m_FbdPrint{};
    EDITOR_PRINT_PROPERTIES m_StlPrint{};
    EDITOR_PRINT_PROPERTIES m_SymPrint{};
    EDITOR_PRINT_PROPERTIES m_ChtPrint{};
    EDITOR_PRINT_PROPERTIES m_DbPrint{};
    CEdgeTable m_EdgeTable;
    CByteArray m_UnknownParms;
    SYSTEMTIME m_ComparedCreated{};
    SYSTEMTIME m_ComparedModified{};
    BOOL m_bComparedWithMx = TRUE;
    SYSTEMTIME m_DbCompileStamp{};
    SYSTEMTIME m_PrgCompileStamp{};
    bool m_bPrgEdited = false;
    bool m_bDbEdited = false;
    int m_nSDBBlockMode[2] = {1, 1};
    EXSBData m_SystemBlockData;
    BAUD_RATE m_nBaudRate = 0;
    PdString m_strDeviceType;
    PdString m_strDeviceVersion;
    CByteArray m_FeatureList;
    DWORD m_nDeviceNode = 0;
    std::unique_ptr<PdObject> m_pDBMap;
    std::unique_ptr<PdObject> m_pSymTableMap;
    std::unique_ptr<PdObject> m_pChartMap;
    std::unique_ptr<PdObject> m_pPouMap;
    std::unique_ptr<PdObject> m_pCrossRef;
    std::unique_ptr<PdObject> m_pWizardList;
    EXCompilerProperties m_CompilerProperties;
    sCOMMZel_NETWORK_INFO m_PrjRemoteAddress{};
    sCOMMZel_NETWORK_INFO m_CommRemoteAddress{};
    // The device profile and the held features of the connected controller.
    PdDeviceProfile m_DeviceProfile;
    // What the code model asks of the project (QueryBase with g_pdProgramHostID).
    std::unique_ptr<PdProjectHost> m_pProgramHost;
    // The project as a COM object: one for its life, made on first use.
    std::unique_ptr<PdProjectDataZel> m_pDataZel;
    // What KeepCompiledState kept, until it is put back or dropped.
    struct KeptCompiledState;
    std::vector<BYTE> StoredWizardList() const;
    std::unique_ptr<KeptCompiledState> m_pKeptCompiled;
};
