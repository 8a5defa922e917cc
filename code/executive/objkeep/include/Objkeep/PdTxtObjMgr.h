// PdTxtObjMgr: the object manager of the statement-list networks: their lines (line
// elements, line texts and line comments), with undo.
#pragma once

#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/project/PdProject.h>

class CBaseOperand;
class COperand;
class PdComment;
class PdLineElement;
class PdLineNetwork;
class PdPou;
class PdString;

// The parts of one line that PdTxtObjMgr::ReplaceLines stores; a null part leaves its slot empty.
// The element's content is moved into the network, not copied: the element is left as the
// replaced one's content leaves it.
struct PdTxtLineParts
{
    PdLineElement* pElement = nullptr;
    const PdComment* pComment = nullptr;
    const PdString* pText = nullptr;
};

// Line i of a network is line element i, code line i and code comment i; any of them may
// be missing. Every operation returns SC_OBJ_NO_PROJECT without a current project,
// SC_OBJ_NO_POU for a unit the project lacks, SC_OBJ_NO_NETWORK for a network the unit
// lacks and SC_OBJ_NO_ELEMENT for a network that holds cells or a line past the end; a
// failed operation changes nothing. Changes are recorded in the unit's undo list while a
// recording is open and stamp the unit modified.
//
// The record flag that the line operations take is accepted for the callers' sake: a change
// made while a transaction is open is always recorded, so that undoing the transaction
// gives back exactly what it found.
class PdTxtObjMgr final : public PdUndoMgr
{
public:
    explicit PdTxtObjMgr(int bRegister = TRUE);
    PdTxtObjMgr(const PdTxtObjMgr& other);
    PdTxtObjMgr& operator=(const PdTxtObjMgr& other);
    ~PdTxtObjMgr() override = default;

    const GUID& GetObjectManagerId() const override;
    LONG GetMaxX() const override { return 4096; }
    LONG GetMaxY() const override { return 4096; }
    PdUndoMgr* New() const override;
    LANGUAGE GetLanguage() const { return PD_LANG_STL; }

    // The line network (the model's own); SC_OBJ_NOT_STL when it is a line network of
    // another language (it is still handed out) or a cell network (null).
    LONG GetNetwork(const Pd_ID& id, WORD network, PdLineNetwork*& pNetwork) const;
    // The number of lines: the longest of the three lists.
    LONG GetLineCnt(const Pd_ID& id, WORD network, int& count) const;

    // Copies of the line's parts; a missing part gives an empty one.
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, PdString& text) const;
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, PdLineElement& element) const;
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, PdComment& comment) const;
    // The stored parts; null for a missing part.
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, const PdString*& pText) const;
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, const PdLineElement*& pElement) const;
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, const PdComment*& pComment) const;
    // The three stored parts at once, for one look-up of the network.
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, const PdString*& pText, const PdLineElement*& pElement,
                 const PdComment*& pComment) const;
    // The same of a line network already found (the unit and network looked up by the caller):
    // SC_OBJ_NO_ELEMENT for a line past its end.
    static LONG GetLine(const PdLineNetwork& net, WORD line, const PdString*& pText, const PdLineElement*& pElement,
                        const PdComment*& pComment);

    // Replaces the line's part by a copy; a part list that does not reach the line is
    // padded with missing entries first.
    LONG StoreLine(const Pd_ID& id, WORD network, WORD line, const PdString& text, int bRecord);
    LONG StoreLine(const Pd_ID& id, WORD network, WORD line, const PdLineElement& element, int bRecord);
    LONG StoreLine(const Pd_ID& id, WORD network, WORD line, const PdComment& comment);
    // Stores operand index of the line's element, creating the slot (and empty slots before
    // it); SC_OBJ_NO_ELEMENT when the line has no element.
    LONG StoreOperand(const Pd_ID& id, WORD network, WORD line, WORD index, const CBaseOperand* pOperand, int bRecord);
    LONG StoreOperand(const Pd_ID& id, WORD network, WORD line, WORD index, const COperand& operand, int bRecord);

    // Inserts count empty lines before the line (the line count at most).
    LONG InsertLine(const Pd_ID& id, WORD network, WORD line, int count, int bRecord);
    LONG InsertElementLine(const Pd_ID& id, WORD network, WORD line, int bRecord);
    // Replaces every part of count lines from the line on in one step; each part list must
    // hold all of those lines (SC_OBJ_NO_ELEMENT otherwise). Each given element's content
    // is moved in (its operands report no symbol use on the way; the stored element's fixes
    // report theirs, as they do for a stored copy).
    LONG ReplaceLines(const Pd_ID& id, WORD network, WORD line, const PdTxtLineParts* parts, int count);
    // Removes count lines from the line on.
    LONG DeleteLine(const Pd_ID& id, WORD network, WORD line, int count);
    // Divides the network at the line: the lines from there on form a new statement-list
    // network right after it.
    LONG DivNetwork(const Pd_ID& id, WORD network, WORD line);

private:
    static PdLineNetwork& LineNetwork(const Pd_ID& id, WORD network);
    // Record of the lines [first, first + span) of the lists a line change of the network alters
    // (the TxtLineLists bits) and the unit's stamp before the change, in place of a snapshot
    // of the whole unit (the unit the network is in).
    void TouchLines(const Pd_ID& id, WORD network, const PdPou& pou, PdLineNetwork& net, int first, int span,
                    unsigned lists) const;
};
