// IPEModel: the executive calls of the program editor's view, its text and number parts,
// commands, program status, find and bookmarks, as one narrow interface. The program uses
// the executive itself (PEGetModel's default); tests install a fake with thousands of
// networks. Every call answers the executive's status code (0 success).
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <ExecgateInterfaces/StatusRecords.h>
#include <ExecgateInterfaces/EditRecords.h>
#include <ExecgateInterfaces/FindReplaceOptions.h>

#include <vector>

struct OBJECT_PROPERTIES;

class IPEModel
{
public:
    virtual ~IPEModel() = default;

    // Networks of a program unit.
    virtual LONG GetNetCnt(const Pd_ID& pou, WORD& count) = 0;
    virtual LONG GetLastNet(const Pd_ID& pou, WORD& network) = 0;
    virtual LONG IsValidNet(const Pd_ID& pou, WORD network, int& valid) = 0;
    virtual LONG InsNet(const Pd_ID& pou, WORD at, WORD count) = 0;
    // start -1 stands for a range that begins with the POU comment.
    virtual LONG DelNet(const Pd_ID& pou, int start, WORD count) = 0;
    virtual LONG CutNet(const Pd_ID& pou, int start, WORD count) = 0;
    virtual LONG CopyNet(const Pd_ID& pou, int start, WORD count) = 0;
    virtual LONG IsPasteAvailable(int& available, LONG& clipType) = 0;
    virtual LONG PasteNet(const Pd_ID& pou, WORD at, WORD replaced) = 0;
    virtual LONG CreateChart(const Pd_ID& pou, WORD first, WORD last, Pd_ID& chart) = 0;

    // Texts of the POU and its networks.
    virtual LONG GetComment(const Pd_ID& pou, CString& text) = 0;
    virtual LONG SetComment(const Pd_ID& pou, const CString& text) = 0;
    virtual LONG GetNetTitle(const Pd_ID& pou, WORD network, CString& text) = 0;
    virtual LONG SetNetTitle(const Pd_ID& pou, WORD network, const CString& text) = 0;
    virtual LONG GetNetComment(const Pd_ID& pou, WORD network, CString& text) = 0;
    virtual LONG SetNetComment(const Pd_ID& pou, WORD network, const CString& text) = 0;
    // The statement-list lines of a network (read only).
    virtual LONG GetCodeLines(const Pd_ID& pou, WORD network, std::vector<CString>& lines) = 0;

    // Editing of the network in the model.
    virtual LONG OpenPou(const Pd_ID& pou) = 0;
    virtual LONG CloseCurrentNetwork() = 0;
    virtual LONG IsUndoAvailable(const Pd_ID& pou, int& available) = 0;
    virtual LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event) = 0;
    // Empties the POU's undo list; models without one have nothing to empty.
    virtual LONG FlushUndo(const Pd_ID& pou) { return 0; }

    // Program status.
    // The controller's created and modified times of its program come back for the
    // time-stamp question.
    virtual LONG StatusOn(void* window, const Pd_ID& pou, STAT_RECTANGLE& region, int retry, int confirmed,
                          SYSTEMTIME& plcCreated, SYSTEMTIME& plcModified) = 0;
    virtual LONG StatusOff() = 0;
    virtual LONG SetStatusRegion(void* window, const Pd_ID& pou, STAT_RECTANGLE& region) = 0;
    virtual LONG ColorStatus() = 0;
    virtual LONG SetViewReady(int ready) = 0;
    virtual LONG GetOpMode(WORD& mode) = 0;
    virtual LONG Authorize(const CString& password) = 0;

    // Bookmarks and find.
    virtual LONG GetBookmark(const Pd_ID& pou, WORD network, WORD line, int& set) = 0;
    virtual LONG SetBookmark(const Pd_ID& pou, WORD network, WORD line, int set) = 0;
    virtual LONG FindNextBookmark(Pd_ID& pou, WORD& network, WORD& line, int& found) = 0;
    virtual LONG FindPrevBookmark(Pd_ID& pou, WORD& network, WORD& line, int& found) = 0;
    virtual LONG DeleteAllBookmarks(const Pd_ID& pou) = 0;
    virtual LONG SetFindOptions(Pd_IDType kind, const FIND_REPLACE_OPTIONS& options, const EDT_PATH& start) = 0;
    virtual LONG Find(Pd_IDType kind, EDT_PATH& location) = 0;
    virtual LONG Replace(Pd_IDType kind, EDT_PATH& location) = 0;
    virtual LONG ReplaceAll(Pd_IDType kind, WORD& count) = 0;

    // The height of the local variable table above a POU's networks, kept per POU in the
    // project, and the POU's properties for the printed properties block. Models without
    // them answer a height of 100 and empty properties.
    virtual LONG GetVarTblHeight(const Pd_ID& pou, int& height)
    {
        height = 100;
        return 0;
    }
    virtual LONG SetVarTblHeight(const Pd_ID& pou, int height) { return 0; }
    virtual LONG GetProperties(const Pd_ID& pou, OBJECT_PROPERTIES& properties);
};

// The model in use: the installed one, else the executive. Never null.
IPEModel& PEGetModel();
// Installs a model (not owned; null restores the executive) and answers the previous one.
IPEModel* PESetModel(IPEModel* pModel);
