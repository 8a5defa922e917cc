// PdTxtDataMgr: the statement-list networks for the STL editor: their lines, the check of a
// line's operands against the instruction, the completion of a call of a library unit, the
// switch of a network to STL, and the program-status requests of STL views (line numbers
// turned into instruction numbers on the way).
#pragma once

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Objkeep/PdDbObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/project/PdString.h>

// Posted to the main window after a library unit's call was completed.
inline constexpr UINT ZEL_WM_LIBRARY_DEPENDENCIES = 0xA006;

class PdTxtDataMgr
{
public:
    LONG GetLineCnt(const Pd_ID& id, WORD network, int& count) const { return m_Txt.GetLineCnt(id, network, count); }
    LONG InsertLine(const Pd_ID& id, WORD network, WORD line, int count)
    {
        return m_Txt.InsertLine(id, network, line, count, 0);
    }
    LONG DeleteLine(const Pd_ID& id, WORD network, WORD line, int count)
    {
        return m_Txt.DeleteLine(id, network, line, count);
    }
    LONG ReplaceLines(const Pd_ID& id, WORD network, WORD line, const PdTxtLineParts* parts, int count)
    {
        return m_Txt.ReplaceLines(id, network, line, parts, count);
    }
    // The line network; SC_OBJ_NOT_STL for one of another language (PdTxtObjMgr::GetNetwork).
    LONG GetNetwork(const Pd_ID& id, WORD network, PdLineNetwork*& pNetwork) const
    {
        return m_Txt.GetNetwork(id, network, pNetwork);
    }

    LONG GetLine(const Pd_ID& id, WORD network, WORD line, PdString& text) const
    {
        return m_Txt.GetLine(id, network, line, text);
    }
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, PdLineElement& element) const
    {
        return m_Txt.GetLine(id, network, line, element);
    }
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, PdComment& comment) const
    {
        return m_Txt.GetLine(id, network, line, comment);
    }
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, const PdString*& pText) const
    {
        return m_Txt.GetLine(id, network, line, pText);
    }
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, const PdLineElement*& pElement) const
    {
        return m_Txt.GetLine(id, network, line, pElement);
    }
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, const PdComment*& pComment) const
    {
        return m_Txt.GetLine(id, network, line, pComment);
    }
    LONG GetLine(const Pd_ID& id, WORD network, WORD line, const PdString*& pText, const PdLineElement*& pElement,
                 const PdComment*& pComment) const
    {
        return m_Txt.GetLine(id, network, line, pText, pElement, pComment);
    }

    LONG SetLine(const Pd_ID& id, WORD network, WORD line, const PdString& text)
    {
        return m_Txt.StoreLine(id, network, line, text, 0);
    }
    LONG SetLine(const Pd_ID& id, WORD network, WORD line, const PdLineElement& element)
    {
        return m_Txt.StoreLine(id, network, line, element, 0);
    }
    LONG SetLine(const Pd_ID& id, WORD network, WORD line, const PdComment& comment)
    {
        return m_Txt.StoreLine(id, network, line, comment);
    }
    // By pointer: a null part is refused (SC_DW_NULL).
    LONG SetLine(const Pd_ID& id, WORD network, WORD line, const PdString* pText);
    LONG SetLine(const Pd_ID& id, WORD network, WORD line, const PdLineElement* pElement);
    LONG SetLine(const Pd_ID& id, WORD network, WORD line, const PdComment* pComment);

    LONG DivNetwork(const Pd_ID& id, WORD network, WORD line) { return m_Txt.DivNetwork(id, network, line); }

    // The undo transaction of text edits.
    LONG RecordOn(const EDT_PATH& path, const EDT_UNDO_EVENT& event) { return m_Txt.RecordOn(path, event); }
    LONG RecordMod(const EDT_PATH& path, const EDT_UNDO_EVENT& event) { return m_Txt.RecordMod(path, event); }
    LONG RecordOff() { return m_Txt.RecordOff(); }
    LONG RecordAbort() { return m_Txt.RecordAbort(); }
    // Marks the open transaction as one that its caller takes back with RecordAbort on any
    // failure, with the steps of this manager's unit and of the other manager on the unit: those
    // steps then take no copy of the unit of their own (PdUndoMgr::SetRollbackWhole), so an edit
    // of thousands of steps stores the unit once instead of once a step.
    LONG SetRollbackWhole(const PdUndoMgr& other)
    {
        LONG status = m_Txt.SetRollbackWhole(TRUE);
        if (status >= 0)
            status = m_Txt.ShareRollbackWhole(m_Pou);
        if (status >= 0)
            status = m_Txt.ShareRollbackWhole(other);
        return status;
    }
    // The typing of one line as one undo step (PdUndoMgr::RecordOnLine, EndLineEdit).
    LONG RecordOnLine(const EDT_PATH& path, const EDT_UNDO_EVENT& event, WORD network, LONG line)
    {
        return m_Txt.RecordOnLine(path, event, network, line);
    }
    void EndLineEdit(const Pd_ID& id, WORD network, LONG line) { m_Txt.EndLineEdit(id, network, line); }
    LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event) { return m_Txt.Undo(path, event); }
    BOOL IsRecording() const { return m_Txt.IsRecording(); }

    // One validation record per operand, and per further parameter of the instruction.
    LONG ValidateLine(const Pd_ID& id, WORD network, WORD line, PdOpFlags& flags) const;
    static LONG ValidateLine(PdLineElement& element, PdOpFlags& flags);
    // A call of a library unit gets the unit's dependencies (0xA006 to the main window).
    LONG CompleteLine(const Pd_ID& id, WORD network, WORD line);
    // Makes the network a statement-list network (one undo record); an STL network is left.
    LONG SetNetLang(const Pd_ID& id, WORD network);

    // Program status of STL views.
    LONG IsStatusOn(int& bOn) const;
    LONG SetStatusRegion(HWND hView, const Pd_ID& id, STAT_RECTANGLE& region);
    LONG StatusOn(HWND hView, const Pd_ID& id, STAT_RECTANGLE& region, SYSTEMTIME& time1, SYSTEMTIME& time2, int a,
                  int b);
    LONG StatusOff();
    LONG SetViewReady(int bReady);
    LONG ColorStatus();

    // The instruction number of the line among the network's valid instruction lines (0 when
    // none comes before).
    LONG GetInstFromLine(const Pd_ID& id, WORD network, WORD line, int& n) const;

private:
    LONG ToInstructions(const Pd_ID& id, STAT_RECTANGLE& region) const;

    PdTxtObjMgr m_Txt;
    PdPouObjMgr m_Pou{TRUE};
    PdSymObjMgr m_Sym;
};

extern PdTxtDataMgr g_TxtDataMgr;
