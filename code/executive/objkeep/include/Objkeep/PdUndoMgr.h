// PdUndoMgr: the base of every object manager: undo transactions per document, the
// snapshots they hold, and the registry of object managers by id.
#pragma once

#include <Objkeep/ObjkeepTypes.h>
#include <win/WinTypes.h>

#include <functional>
#include <memory>
#include <utility>

class CCompMemFile;
class PdEventMap;
class PdProject;

// The undo lists of a document: the unit's edits (the unit, its networks, STL text), its
// local variable table, a symbol table, a status chart, a data page, the project's own
// settings (one document per project, its id the null id).
enum PdUndoList : int
{
    PD_UNDO_LIST_UNIT = 0,
    PD_UNDO_LIST_VAR = 1,
    PD_UNDO_LIST_SYM = 2,
    PD_UNDO_LIST_CHT = 3,
    PD_UNDO_LIST_DB = 4,
    PD_UNDO_LIST_PRJ = 5,
};

// The parts of the model a snapshot can hold, each one document (or the part of a document
// an edit changes) by id. Each manager's source file supplies the store and restore of the
// areas it changes (PdUndoMgr::SetAreaOps).
enum PdUndoArea : int
{
    // One unit with its networks and its unit symbol; its local table is not part of it.
    PD_UNDO_AREA_POU = 0,
    // The local variable table of one unit, with the unit's modification time.
    PD_UNDO_AREA_LOC_TABLE,
    PD_UNDO_AREA_SYM_TABLE,
    PD_UNDO_AREA_CHART,
    // One data page with its time stamps.
    PD_UNDO_AREA_DB,
    // The project's wizard configurations.
    PD_UNDO_AREA_WIZARD_LIST,
    PD_UNDO_AREA_COUNT
};

// The undo list of the document an area belongs to.
PdUndoList PdUndoListOf(PdUndoArea area);

// How one area is stored and put back. Store writes the area's stored form, or returns
// false when the object (of that id) does not exist; Restore reads it back in place, or,
// with a null file, removes the object that did not exist when the snapshot was taken.
struct PdUndoAreaOps
{
    bool (*m_pfnStore)(PdProject& project, const Pd_ID& id, CCompMemFile& file) = nullptr;
    void (*m_pfnRestore)(PdProject& project, const Pd_ID& id, CCompMemFile* pFile) = nullptr;
};

// What puts back the part of an area that one change alters (some lines of a data page),
// kept in place of a snapshot of the whole area where the area is large and the change small.
// PutBack runs after every later change of the area has been put back, so it finds the area
// as the change left it.
class PdUndoPart
{
public:
    virtual ~PdUndoPart() = default;
    virtual void PutBack(PdProject& project) const = 0;
    // A part that takes some of what it puts back only when that is about to change takes
    // all of it now: the area is about to change through a recorded operation that the part
    // does not follow, or the transaction is being filed. Never throws.
    virtual void Settle() const {}
    // Whether putting this part back puts back, too, what the later part would: the later one
    // records a change of the area made right after this part was recorded in the same
    // transaction, with no other record of the area between them. The transaction then needs
    // no record of the later change. Never throws.
    virtual bool Absorbs(const PdUndoPart& later) const
    {
        static_cast<void>(later);
        return false;
    }
};

// The ops of an area that is one object stored whole and read back in place; find gives
// the project's object, or null when it has none (nothing stored, nothing put back).
template <auto Find> PdUndoAreaOps PdWholeAreaOps()
{
    return {[](PdProject& project, const Pd_ID&, CCompMemFile& file) -> bool
            {
                auto* pObject = Find(project);
                if (pObject == nullptr)
                    return false;
                pObject->Store(file);
                return true;
            },
            [](PdProject& project, const Pd_ID&, CCompMemFile* pFile)
            {
                auto* pObject = Find(project);
                if (pObject != nullptr && pFile != nullptr)
                    pObject->Retrieve(*pFile);
            }};
}

// What a table recording carries besides its path and event: the option and rectangle of
// a symbol table, local variable table or status chart.
struct PdUndoDetail
{
    LONG option = 0;
    LONG startColumn = 0;
    WORD startRow = 0;
    LONG endColumn = 0;
    WORD endRow = 0;
    WORD extra = 0;

    // The detail of a table rectangle and option; extra is the rectangle's own last word
    // (the symbol table's flag, the chart's appended rows; none for a local table).
    template <class Rect> static PdUndoDetail Of(const Rect& rect, LONG option, WORD extra = 0)
    {
        PdUndoDetail detail;
        detail.option = option;
        detail.startColumn = rect.startColumn;
        detail.startRow = rect.startRow;
        detail.endColumn = rect.endColumn;
        detail.endRow = rect.endRow;
        detail.extra = extra;
        return detail;
    }
    // Gives the rectangle and option back; returns extra for the rectangle's own last word.
    template <class Rect> WORD Get(Rect& rect, LONG& tableOption) const
    {
        tableOption = option;
        rect.startColumn = startColumn;
        rect.startRow = startRow;
        rect.endColumn = endColumn;
        rect.endRow = endRow;
        return extra;
    }
};

// A transaction belongs to one document (one unit, one local table, one symbol table, one
// status chart, one data page, the project's settings). While it is open it collects, once
// per area and before the change, a snapshot of every change that a recording manager
// makes to that document, and of every change that the manager that opened it makes
// elsewhere (an object it creates, the other unit of a move); a line edit of a data page or
// a statement-list network takes, instead, a record of the lines it changes (PdUndoPart)
// each time, unless the transaction's last record holds those lines already (Absorbs).
// Undo puts the snapshots and records back in reverse order, so that the document's stored
// form is byte for byte what it was at RecordOn while every other document keeps its own
// state: transactions of different documents can be undone in any order.
// Filed snapshots are kept compressed, all but those of the last transaction filed, which are
// compressed when the next one is filed; each document's list keeps at most MaxDepth
// transactions.
// The lists belong to the project and go when it is removed.
class PdUndoMgr
{
public:
    static constexpr int MaxDepth = 100;

    // With bRegister the manager enters the registry under its id and records its changes;
    // without, it changes the model unrecorded.
    explicit PdUndoMgr(int bRegister = TRUE);
    // Copies are never registered; they carry the source's recording flag.
    PdUndoMgr(const PdUndoMgr& other);
    PdUndoMgr& operator=(const PdUndoMgr& other);
    virtual ~PdUndoMgr();

    virtual const GUID& GetObjectManagerId() const;
    virtual LONG GetMaxX() const { return 0; }
    virtual LONG GetMaxY() const { return 0; }
    // A new unregistered manager of the same class; the caller owns it. Null on failure.
    virtual PdUndoMgr* New() const;

    // Opens the transaction of the path's unit; SC_UNDO_RECORDING_OPEN when this manager or
    // another has one open on that document, or there is no current project.
    LONG RecordOn(const EDT_PATH& path, const EDT_UNDO_EVENT& event);
    // Opens the transaction of an edit within one line of a text document (the network's
    // line): a typed or deleted character. When the document's last step is the typing of the
    // same network and line and nothing else has happened to the document since (another
    // step, an undo, EndLineEdit), RecordOff joins the edit to that step, so that the typing
    // of a line is undone at once. Fails as RecordOn.
    LONG RecordOnLine(const EDT_PATH& path, const EDT_UNDO_EVENT& event, WORD network, LONG line);
    // Ends the typing of the network's line (the caret has left it): the next edit of the
    // line is a step of its own. Nothing when the document's last step is not that typing.
    void EndLineEdit(const Pd_ID& document, WORD network, LONG line);
    // Changes the open transaction's path and event; SC_UNDO_NOT_RECORDING without one.
    LONG RecordMod(const EDT_PATH& path, const EDT_UNDO_EVENT& event);
    // Closes the open transaction and files it in its document's list; SC_UNDO_NOT_RECORDING
    // without one.
    LONG RecordOff();
    // Closes the open transaction of a failed edit: puts back everything it recorded and files
    // nothing, so that the document's list, even a full one, stays as it was.
    // SC_UNDO_NOT_RECORDING without one.
    LONG RecordAbort();
    // Marks this manager's open transaction as one that its caller puts back whole when any
    // step fails (RecordOff, then Undo: the data managers' abort path). The operations then
    // take no snapshot of their own of what the transaction holds already, so that an edit of
    // a thousand steps costs one snapshot of its document instead of one a step; a failing
    // operation leaves its part-done change to that rollback. SC_UNDO_NOT_RECORDING without
    // an open transaction.
    LONG SetRollbackWhole(BOOL bWhole);
    // Takes the other manager's operations on this transaction's document into that whole
    // put-back: the caller edits the document through both managers and puts the whole
    // transaction back when a step of either fails. While the transaction is put back whole,
    // those operations take no snapshot of their own either. Until the transaction closes;
    // SC_UNDO_NOT_RECORDING without an open transaction.
    LONG ShareRollbackWhole(const PdUndoMgr& other);
    // Undoes the last transaction of the unit that the path names (any document of this
    // manager's list when the path names none) and fills in its path and event;
    // SC_UNDO_NOTHING when the list is empty.
    LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event);
    // Drops the document's list; SC_UNDO_NOTHING when it held nothing.
    LONG FlushUndo(const Pd_ID& id);
    LONG IsUndoAvailable(const Pd_ID& id, int& bAvailable) const;
    // Drops every list of every project (before an upload replaces the project contents).
    static LONG FlushAllUndo();
    // Drops every list of one project (when it is removed).
    static void FlushProjectUndo(const PdProject* pProject);

    BOOL IsRecording() const { return m_bRecording != 0 ? TRUE : FALSE; }
    // The recording flag of the instance registered under the id; FALSE when none is.
    static BOOL IsRecording(const GUID& managerId);
    // The registered instance of the id, or null.
    static PdUndoMgr* GetRegistered(const GUID& managerId);

    static void SetAreaOps(PdUndoArea area, const PdUndoAreaOps& ops);

protected:
    // The list this manager's plain RecordOn and Undo work on.
    virtual PdUndoList GetUndoList() const { return PD_UNDO_LIST_UNIT; }

    LONG OpenRecording(PdUndoList list, const Pd_ID& document, const EDT_PATH& path, const EDT_UNDO_EVENT& event,
                       const PdUndoDetail& detail);
    LONG UndoDocument(PdUndoList list, const Pd_ID& document, EDT_PATH& path, EDT_UNDO_EVENT& event,
                      PdUndoDetail& detail);
    LONG FlushDocument(PdUndoList list, const Pd_ID& document);
    bool HasUndo(PdUndoList list, const Pd_ID& document) const;
    // The recording of a table document (symbol table, local table, status chart) in this
    // manager's list: opened with no path but the table's id and no event, its detail kept
    // in the manager's event map once it is open; undone giving back only the detail.
    LONG OpenTableRecording(const Pd_ID& id, const PdUndoDetail& detail, PdEventMap& events);
    LONG UndoTable(const Pd_ID& id, PdUndoDetail& detail);
    // Takes the snapshot of the area before a change, into the open transaction of the
    // document the area belongs to and into this manager's own open transaction, when they
    // lack it; into no transaction when the manager does not record. A running operation
    // (Edit) takes it too, so that its failure puts the area back.
    void Touch(PdUndoArea area, const Pd_ID& id = Pd_ID()) const;
    // The same for an object the change has just created: its snapshot says it did not
    // exist, so that putting it back removes the object.
    void TouchAdded(PdUndoArea area, const Pd_ID& id) const;
    // Snapshot of one unit before a change of the unit or its networks.
    void TouchPou(const Pd_ID& id) const { Touch(PD_UNDO_AREA_POU, id); }
    // The same for a change of part of an area: the part is recorded, in order, into every
    // transaction and running operation Touch would give a snapshot, unless that one holds a
    // snapshot of the whole area already (which puts the part back too).
    void TouchPart(PdUndoArea area, const Pd_ID& id, std::shared_ptr<const PdUndoPart> pPart) const;
    // The same with the part made only when a transaction or running operation takes it: a
    // step inside a transaction that holds the whole area already costs nothing.
    void TouchPart(PdUndoArea area, const Pd_ID& id,
                   const std::function<std::shared_ptr<const PdUndoPart>()>& makePart) const;
    // Records the part into this manager's open transaction as what puts back everything the
    // transaction changes in the area: the transaction then holds the area, and no change in
    // it takes a snapshot of the whole area. The caller answers for every change recorded in
    // the area lying within the part. Nothing is recorded when the transaction holds a
    // snapshot of the area already; SC_UNDO_NOT_RECORDING without an open transaction.
    LONG CoverByPart(PdUndoArea area, const Pd_ID& id, std::shared_ptr<const PdUndoPart> pPart);
    // The part that CoverByPart recorded for the area into the open transaction of the area's
    // document or into this manager's open one; null when none holds such a part.
    const PdUndoPart* CoveringPart(PdUndoArea area, const Pd_ID& id) const;
    int IsRegistered() const { return m_bRegistered; }
    int Records() const { return m_bRecords; }
    // Enters the registry; each derived constructor calls it once its id is known.
    void Register();

    // Runs one operation: a failure (a negative status or a thrown code) puts back every
    // area the operation changed, so that a failed operation changes nothing.
    template <class F> LONG Edit(F&& body) const;

private:
    void Unregister();
    void TouchSnapshot(PdUndoArea area, const Pd_ID& id, bool bAdded) const;

    // The 32-bit recording flag: non-zero while this manager has a transaction open.
    LONG m_bRecording = 0;
    int m_bRegistered = 0;
    int m_bRecords = 1;
};

// The snapshots of one running operation (PdUndoMgr::Edit), taken uncompressed on the
// operation's first change of each area.
class PdUndoEdit final
{
public:
    PdUndoEdit();
    PdUndoEdit(const PdUndoEdit&) = delete;
    PdUndoEdit& operator=(const PdUndoEdit&) = delete;
    ~PdUndoEdit();
    // Puts every area back as the operation found it.
    LONG Rollback();

    struct Scratch;

private:
    std::unique_ptr<Scratch> m_pScratch;
};

template <class F> LONG PdUndoMgr::Edit(F&& body) const
{
    PdUndoEdit edit;
    const LONG status = ZelCatchStatus(std::forward<F>(body));
    if (status < 0)
        edit.Rollback();
    return status;
}
