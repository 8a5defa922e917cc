// PdPouObjMgr: the object manager of the program units: units, their texts and settings,
// and their networks, with undo.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/code/PdPou.h>

class PdInstructionList;
class PdNetwork;
class PdPouMap;

// Every operation returns SC_OBJ_NO_PROJECT without a current project, SC_OBJ_NO_POU for a
// unit the project lacks and SC_OBJ_NO_NETWORK for a network the unit lacks; a failed
// operation changes nothing. Changes are recorded in the unit's undo list while a
// recording is open.
class PdPouObjMgr final : public PdUndoMgr
{
public:
    explicit PdPouObjMgr(int bRegister = TRUE);
    PdPouObjMgr(const PdPouObjMgr& other);
    PdPouObjMgr& operator=(const PdPouObjMgr& other);
    ~PdPouObjMgr() override = default;

    const GUID& GetObjectManagerId() const override;
    LONG GetMaxX() const override { return 32767; }
    LONG GetMaxY() const override { return 32767; }
    PdUndoMgr* New() const override;

    LONG ValidateId(const Pd_ID& id) const;
    LONG GetPou(const Pd_ID& id, PdPou*& pPou) const;
    // A new unit of the type under its first free number; SC_OBJ_NO_FREE_POU_NUMBER when
    // there is none.
    LONG Insert(Pd_IDType type, Pd_ID& id);
    // A new unit with exactly that id; SC_OBJ_EXISTS when there is one.
    LONG InsertAt(const Pd_ID& id);
    LONG Delete(const Pd_ID& id);
    // Type 1003 counts and enumerates every unit.
    LONG GetCount(Pd_IDType type, WORD& count) const;
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const;
    // The unit's position among the units of the type (1003: among all units).
    LONG GetOffset(const Pd_ID& id, WORD& offset, Pd_IDType type) const;
    LONG FindPouByName(const CString& name, Pd_ID& id) const;
    // 1 for a unit other than the main program that is not write protected.
    LONG CanDelete(const Pd_ID& id, int& bCan) const;
    LONG CanCopy(const Pd_ID& id, int& bCan) const;

    LONG GetName(const Pd_ID& id, PdString& name) const;
    // SC_OBJ_NAME_IN_USE when another unit has the name.
    LONG SetName(const Pd_ID& id, const PdString& name);
    LONG CreateUniqueName(const Pd_ID& id, const CString& name, CString& unique) const;
    LONG GetComment(const Pd_ID& id, PdString& comment) const;
    LONG SetComment(const Pd_ID& id, const PdString& comment);
    LONG GetAuthor(const Pd_ID& id, PdString& author) const;
    LONG SetAuthor(const Pd_ID& id, const PdString& author);
    LONG GetVersion(const Pd_ID& id, VERSION_TAG& version) const;
    LONG SetVersion(const Pd_ID& id, const VERSION_TAG& version);
    LONG GetGuid(const Pd_ID& id, GUID& guid) const;
    LONG GetTimeCreated(const Pd_ID& id, SYSTEMTIME& time) const;
    LONG GetTimeLastModified(const Pd_ID& id, SYSTEMTIME& time) const;
    LONG GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const;
    // The password is kept scrambled by the unit.
    LONG SetProtection(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password);
    LONG GetPassword(const Pd_ID& id, CByteArray& password) const;
    LONG GetVarHeight(const Pd_ID& id, LONG& height) const;
    LONG SetVarHeight(const Pd_ID& id, LONG height);

    // Networks.
    LONG GetNetCnt(const Pd_ID& id, WORD& count) const;
    LONG IsValidNet(const Pd_ID& id, WORD network, int& bValid, LANGUAGE language) const;
    LONG GetNetwork(const Pd_ID& id, WORD network, PdNetwork*& pNetwork) const;
    // Inserts count empty networks of the language (0: the project's) at the network.
    LONG Insert(const Pd_ID& id, WORD network, WORD count, LANGUAGE language);
    LONG Delete(const Pd_ID& id, WORD network, WORD count);
    LONG GetLanguage(const Pd_ID& id, WORD network, LANGUAGE& language) const;
    LONG SetLanguage(const Pd_ID& id, WORD network, LANGUAGE language);
    LONG GetTitle(const Pd_ID& id, WORD network, PdString& title) const;
    LONG SetTitle(const Pd_ID& id, WORD network, const PdString& title);
    LONG GetComment(const Pd_ID& id, WORD network, PdString& comment) const;
    LONG SetComment(const Pd_ID& id, WORD network, const PdString& comment);
    LONG GetInstructions(const Pd_ID& id, WORD network, PdInstructionList& list) const;
    LONG SetInstructions(const Pd_ID& id, WORD network, const PdInstructionList& list);
    LONG DelInstructions(const Pd_ID& id, WORD network);
    // Removes the network's elements (its picture), and with them the typed line texts unless
    // keepTypedLines: a statement list drawn again as a statement list keeps what the user typed.
    LONG ClearView(const Pd_ID& id, WORD network, bool keepTypedLines = false);
    // For a recording that this manager has open and that changes one network of the unit and
    // nothing else of it but the unit's time stamp (a redraw): the recording keeps the network's
    // stored form and the stamp in place of a snapshot of the whole unit, and Undo puts that
    // network back. SC_UNDO_NOT_RECORDING without an open recording.
    // With bPictureGoes the caller's first change of the network's cells is their removal
    // (ClearView, or a language change that drops them), or a recorded operation of an object
    // manager: the record then takes the cells themselves when they go (or what they are
    // before that operation, or when the recording closes) instead of storing them now.
    LONG RecordNetworkOnly(const Pd_ID& id, WORD network, bool bPictureGoes = false);
    LONG GetBookmark(const Pd_ID& id, WORD network, int& bMarked) const;
    LONG SetBookmark(const Pd_ID& id, WORD network, int bMarked);
    LONG DeleteAllBookmarks(const Pd_ID& id);
    // From the network (0xFFFF: from the start in the direction) to the next bookmarked
    // network. With the user setting "BookmarksSpanPou" on (the default) the search goes on
    // through the following units, once around, and the id and network name what it found
    // (SC_OBJ_EXISTS when the id is no unit); with it off only the unit is searched, with
    // wrap-around. Nothing is searched when bFound is set on entry.
    LONG FindNextBookmark(Pd_ID& id, WORD& network, int& bFound) const;
    LONG FindPrevBookmark(Pd_ID& id, WORD& network, int& bFound) const;

    // The symbol information table of a network: the global symbol names its operands use,
    // in name order. GetSITRow gives SC_OBJ_ROW_FAILED for a row the table lacks.
    LONG GetSITCount(const Pd_ID& id, WORD network, WORD& count) const;
    LONG GetSITRow(const Pd_ID& id, WORD network, WORD row, CString& name) const;
    // Gathers the symbol uses of every network of the unit again (no edit of the unit).
    LONG RefreshSIT(const Pd_ID& id);

    // Gives the unit the other id (its calls in every unit follow); SC_OBJ_EXISTS when
    // that id is taken.
    LONG Move(const Pd_ID& id, const Pd_ID& newId);
    // Renames the unit of the old name (its calls in every unit follow); SC_OBJ_NO_POU when
    // no unit has the old name, SC_OBJ_NAME_IN_USE when another has the new one.
    LONG Move(const CString& oldName, const CString& newName);

    // Prepares the unit (every unit) for an editor of the language (1 FBD, 2 LAD, 6 STL):
    // networks without content take that language, so that they open in the editor;
    // networks with content keep theirs for the reverse compile. Language 0 changes
    // nothing.
    LONG PrepPouForEditor(const Pd_ID& id, LANGUAGE language);
    LONG PrepPousForEditor(LANGUAGE language);
    // Prepares a unit for a load from the controller: unprotected, trailing empty networks
    // and comments gone, every other network emptied to a statement-list network that keeps
    // its title and comments, only the temporary locals kept; a unit other than the main
    // program that is left with a comment and no networks is deleted.
    // SC_OBJ_LOAD_NO_POU when there is no such unit. The Pous form runs over every unit
    // from the last to the first and stops at the first failure.
    LONG PrepPouForLoad(const Pd_ID& id);
    LONG PrepPousForLoad();
    // Empties an existing unit for an import (networks and locals go, its name, id and
    // texts stay) and drops its undo lists.
    LONG PrepPouForImport(const Pd_ID& id);
    LONG PrepPousForImport();

private:
    static LONG FindBookmark(Pd_ID& id, WORD& network, int& bFound, int bForward);
    // Snapshots of every unit: for a change that follows a unit's calls into the others.
    void TouchAllPous() const;
    // For a change of one network and the unit's time stamp and nothing else of the unit: the
    // network's stored form and the stamp stand for a snapshot of the whole unit, so that an
    // edit of a network costs in proportion to the network, not the unit.
    void TouchNetwork(const Pd_ID& id, WORD network) const;
    // The network's cells are about to go: the open recording's record of the network
    // (RecordNetworkOnly) that waits for them takes them over, leaving the network none.
    void GiveCellsToRecord(const Pd_ID& id, WORD network, PdNetwork& net) const;
    LONG PrepOneForEditor(const Pd_ID& id, LANGUAGE language) const;
    LONG PrepOneForLoad(const Pd_ID& id) const;
    LONG PrepOneForImport(const Pd_ID& id);

public:
    // The unit map of the current project, thrown codes as above.
    static PdPouMap& Map();
    static PdPou& Pou(const Pd_ID& id);
    static PdNetwork& Network(const Pd_ID& id, WORD network);
};
