// PdPouDataMgr: the document manager of the program units and their networks: insertion
// with the default content, titles and comments with undo, properties, protection,
// compilation through the compilers, and the unit and network clipboard formats.
#pragma once

#include <Datawarden/documents/PdDocClipboard.h>
#include <ExecgateInterfaces/ObjectProperties.h>
#include <ExecgateInterfaces/ServiceRecords.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/project/PdString.h>
#include <afx/CString.h>

inline constexpr STATUSCODE SC_DW_BAD_PASSWORD = ZelResult(0xA000013E);
inline constexpr STATUSCODE SC_DW_NO_DEPENDENCY = ZelResult(0xA00008FE);
inline constexpr STATUSCODE SC_DW_QUIET_COMPILE_ERRORS = ZelResult(0x80004005);
inline constexpr STATUSCODE SC_DW_NOT_SHOWABLE = ZelResult(0xA000002F);

// Networks a new unit receives.
inline constexpr WORD PD_MAIN_NETWORKS = 25;
inline constexpr WORD PD_OTHER_NETWORKS = 10;

class PdPouDataMgr
{
public:
    PdPouDataMgr();
    PdPouDataMgr(const PdPouDataMgr& other);
    PdPouDataMgr& operator=(const PdPouDataMgr& other);
    ~PdPouDataMgr();

    // ---- Forwarded to the program-unit object manager ----
    LONG GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const;
    LONG GetVersion(const Pd_ID& id, VERSION_TAG& version) const;
    LONG SetVersion(const Pd_ID& id, const VERSION_TAG& version);
    LONG GetCount(Pd_IDType type, WORD& count) const;
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const;
    LONG GetOffset(const Pd_ID& id, WORD& offset, Pd_IDType type) const;
    LONG GetName(const Pd_ID& id, PdString& name) const;
    LONG SetName(const Pd_ID& id, const PdString& name);
    LONG GetTitle(const Pd_ID& id, WORD network, PdString& title) const;
    LONG GetComment(const Pd_ID& id, PdString& comment) const;
    LONG GetComment(const Pd_ID& id, WORD network, PdString& comment) const;
    LONG GetNetCnt(const Pd_ID& id, WORD& count) const;
    LONG GetNetwork(const Pd_ID& id, WORD network, PdNetwork*& pNetwork) const;
    LONG GetPou(const Pd_ID& id, PdPou*& pPou) const;
    LONG CanDelete(const Pd_ID& id, int& bCan) const;
    LONG CanCopy(const Pd_ID& id, int& bCan) const;
    LONG IsValidNet(const Pd_ID& id, WORD network, int& bValid, LANGUAGE language) const;
    LONG SetBookmark(const Pd_ID& id, WORD network, int bMarked);
    LONG GetBookmark(const Pd_ID& id, WORD network, int& bMarked) const;
    LONG DeleteAllBookmarks(const Pd_ID& id);
    // From the given place on through every unit; bFound tells whether one was met.
    LONG FindNextBookmark(Pd_ID& id, WORD& network, int& bFound) const;
    LONG FindPrevBookmark(Pd_ID& id, WORD& network, int& bFound) const;
    // The network's symbol information table: the names of the symbols it uses.
    LONG GetSITCount(const Pd_ID& id, WORD network, WORD& count) const;
    LONG GetSITRow(const Pd_ID& id, WORD network, WORD row, CString& name) const;
    LONG RefreshSIT(const Pd_ID& id);
    // The height of the unit's local variable pane.
    LONG GetVarHeight(const Pd_ID& id, int& height) const;
    LONG SetVarHeight(const Pd_ID& id, int height);
    LONG IsUndoAvailable(const Pd_ID& id, int& bAvailable) const;
    LONG FlushUndo(const Pd_ID& id);
    LONG PrepPouForLoad(const Pd_ID& id);
    LONG PrepPousForLoad();
    LONG PrepPouForImport(const Pd_ID& id);
    LONG PrepPousForImport();

    // ---- Units ----
    // A new unit of the type with its default networks, texts and local table.
    LONG Insert(Pd_IDType type, Pd_ID& id, LANGUAGE language);
    // A new unit under exactly this id, without networks, with its local table.
    LONG InsertAt(const Pd_ID& id);
    LONG Delete(const Pd_ID& id);
    // Replaces every unit by a new main program (25 networks).
    LONG Initialize(LANGUAGE language);
    // The default content of a new unit.
    LONG Initialize(const Pd_ID& id, LANGUAGE language);
    LONG DeletePous();

    // ---- Networks ----
    LONG Insert(const Pd_ID& id, WORD network, WORD count, LANGUAGE language, bool bRecord);
    // Network 0xFFFF: the unit comment is emptied and the deletion starts at network 0.
    LONG Delete(const Pd_ID& id, WORD network, WORD count, bool bRecord);
    LONG SetTitle(const Pd_ID& id, WORD network, const PdString& title);
    LONG SetComment(const Pd_ID& id, const PdString& comment);
    LONG SetComment(const Pd_ID& id, WORD network, const PdString& comment);
    // The last network that is not empty (0 when all are); 0xFFFF after a failure.
    LONG GetLastNet(const Pd_ID& id, WORD& last) const;

    LONG GetProperties(const Pd_ID& id, OBJECT_PROPERTIES& properties) const;
    LONG SetProperties(const Pd_ID& id, const OBJECT_PROPERTIES& properties);

    // The password is the first four characters of the text, zero-padded.
    LONG SetProtection(const Pd_ID& id, Pd_PROTECTION level, const CString& password);
    // SC_DW_BAD_PASSWORD when the text does not start with the unit's password; changes
    // nothing (a unit without a password accepts any text).
    LONG CheckPassword(const Pd_ID& id, const CString& password) const;
    // SC_DW_BAD_PASSWORD when the text does not start with the unit's password.
    LONG Authorize(const Pd_ID& id, const CString& password);

    LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event);
    LONG FindPouByName(const char* name, Pd_ID& id) const;
    // A status chart of the operands of the networks first to last; the status loop builds it.
    LONG CreateChart(const Pd_ID& id, WORD first, WORD last, Pd_ID& chart);
    bool TurnStatusOn();
    bool TurnStatusOff();
    bool IsStatusOn() const { return m_bStatus; }

    // ---- Compilation ----
    LONG CompileNetwork(const Pd_ID& id, WORD network, WORD& errors, WORD& size, int stamp, LANGUAGE* pLanguage);
    LONG CompilePou(const Pd_ID& id, WORD& errors, WORD& size, int stamp);
    LONG CompilePous(WORD& errors, WORD& size, int stamp);
    // In RUN-mode edit: one event per instruction whose edge number another instruction
    // uses too; count is the number of events.
    LONG PostCompile(WORD& count);
    LONG ReverseCompileNetwork(const Pd_ID& id, WORD network, LANGUAGE language);
    // Every network that can be shown in the language is converted; one that cannot stays
    // in its own and gets an event with 0xA000002F and its number in the event log.
    LONG ReverseCompilePou(const Pd_ID& id, LANGUAGE language);
    LONG ReverseCompilePous(LANGUAGE language);
    LONG PrepPouForEditor(const Pd_ID& id, PROGRAMMING_EDITOR editor);
    LONG PrepPousForEditor(PROGRAMMING_EDITOR editor);

    // ---- Names and references ----
    // Renames the unit (an empty old name: the unit's name is already entered).
    LONG UpdatePouRefs(const Pd_ID& id, const CString& oldName, const CString& newName);
    // Gives every LAD and FBD call of the subroutine in the project its number.
    LONG UpdatePrjWithSbrId(const CString& name, WORD number);
    LONG Move(const Pd_ID& id, const Pd_ID& target);
    LONG Move(const Pd_ID& id, const CString& oldName, const CString& newName);

    // ---- Dependencies ----
    // Rebuilds the unit's list of the subroutines it calls and the interrupt routines it
    // attaches, by name, with their numbers.
    LONG GenerateDependencyList(const Pd_ID& id);
    LONG GetNumDependencies(const Pd_ID& id, int& count) const;
    // In name order; SC_DW_NO_DEPENDENCY past the end.
    LONG GetDependencyAt(const Pd_ID& id, int index, Pd_ID& dependency, PdString& name) const;

    // ---- Clipboard ----
    static void RegisterClipboardFormats();
    static WORD GetClipFormat(const Pd_ID& id);
    // Networks first to first + count - 1 (first 0xFFFF: the unit comment, then networks
    // from 0). Without a data source the clipboard receives the data; a non-zero result
    // says the data did not reach the clipboard.
    LONG Copy(const Pd_ID& id, WORD first, WORD count, PdClipDataSource* pSource = nullptr);
    // Deletes only what reached the clipboard.
    LONG Cut(const Pd_ID& id, WORD first, WORD count, PdClipDataSource* pSource = nullptr);
    // Replaces count networks from first by the networks of the clipboard, as one undo
    // transaction that a failure rolls back.
    LONG Paste(const Pd_ID& id, WORD first, WORD count);
    LONG Copy(const Pd_ID& id, PdClipDataSource* pSource = nullptr);
    LONG Cut(const Pd_ID& id, PdClipDataSource* pSource = nullptr);
    // The pasted unit's id; a taken id or name gives the pasted unit a new one.
    LONG Paste(Pd_ID& id);
    LONG IsPasteAvailable(int& bAvailable, EDT_CLIP_TYPE& type, WORD* pFormat) const;

private:
    // The quiet compile and conversion of a pasted or authorised network.
    LONG CompileQuiet(const Pd_ID& id, WORD network);
    LONG ReverseCompileQuiet(const Pd_ID& id, WORD network);
    LONG SetText(const Pd_ID& id, WORD network, LONG region, const PdString& text);
    LONG PasteNetworks(const Pd_ID& id, WORD first);
    LONG UpdatePouWithSbrId(const Pd_ID& id, const CString& name, WORD number);
    LONG UpdateNetWithSbrId(const Pd_ID& id, WORD network, const CString& name, WORD number);
    LONG ProjectLanguage(LANGUAGE& language) const;
    void ReportNotShowable(const Pd_ID& id, WORD network, LANGUAGE language) const;

    PdPouObjMgr m_Pou{TRUE};
    PdPrjObjMgr m_Prj;
    bool m_bStatus = false;
};

extern PdPouDataMgr g_PouDataMgr;
