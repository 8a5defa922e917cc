// The program editor's model calls answered by the executive interface.
#include <ProgramEditor/model/IPEModel.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include <algorithm>
#include <array>

// Puts the program editor's model on top of the executive's POU_, TAB_, TXT_, GRID_ and COM_
// functions and decides which model the editor talks to. PEGetModel looks at g_pModel on each call
// and falls back to the one PEExecModel while that pointer is null. The calls hand the executive's
// status straight back, with 0 for success, and results travel through reference parameters. This
// base version of GetProperties serves models that do not override it: it resets the record and
// reports success.
LONG IPEModel::GetProperties(const Pd_ID&, OBJECT_PROPERTIES& properties)
{
    properties = OBJECT_PROPERTIES{};
    return 0;
}

namespace
{

// Holds no data of its own, so one shared instance serves all callers. Nothing is caught here: an
// exception thrown by an executive function passes on to the editor.
class PEExecModel final : public IPEModel
{
public:
    LONG GetNetCnt(const Pd_ID& pou, WORD& count) override
    {
        // The local starts at 0 and is copied out whatever the status is, so after a failure the
        // caller reads 0 unless the executive had already stored a number.
        unsigned short n = 0;
        const LONG rc = POU_GetNetCnt(pou, n);
        count = n;
        return rc;
    }
    LONG GetLastNet(const Pd_ID& pou, WORD& network) override
    {
        unsigned short n = 0;
        const LONG rc = POU_GetLastNet(pou, n);
        network = n;
        return rc;
    }
    LONG IsValidNet(const Pd_ID& pou, WORD network, int& valid) override { return POU_IsValidNet(pou, network, valid); }
    LONG InsNet(const Pd_ID& pou, WORD at, WORD count) override { return POU_InsNet(pou, at, count); }
    LONG GetVarTblHeight(const Pd_ID& pou, int& height) override { return POU_GetVarTblHeight(pou, height); }
    LONG SetVarTblHeight(const Pd_ID& pou, int height) override { return POU_SetVarTblHeight(pou, height); }
    LONG GetProperties(const Pd_ID& pou, OBJECT_PROPERTIES& properties) override
    {
        return TAB_GetProperties(pou, properties);
    }
    LONG DelNet(const Pd_ID& pou, int start, WORD count) override
    {
        // start is cut to 16 bits without a range check: 65537 would arrive as 1 and -1 as 65535.
        // Callers have to keep it within 0 to 65535, here and in CutNet and CopyNet.
        return POU_DelNet(pou, static_cast<unsigned short>(start), count);
    }
    LONG CutNet(const Pd_ID& pou, int start, WORD count) override
    {
        return POU_CutNet(pou, static_cast<unsigned short>(start), count);
    }
    LONG CopyNet(const Pd_ID& pou, int start, WORD count) override
    {
        return POU_CopyNet(pou, static_cast<unsigned short>(start), count);
    }
    LONG IsPasteAvailable(int& available, LONG& clipType) override
    {
        // clipType goes both ways: its incoming value is passed to the executive, and what comes
        // back replaces it even when the status is an error.
        EDT_CLIP_TYPE type = clipType;
        const LONG rc = POU_IsPasteAvailable(available, type);
        clipType = type;
        return rc;
    }
    LONG PasteNet(const Pd_ID& pou, WORD at, WORD replaced) override { return POU_PasteNet(pou, at, replaced); }
    LONG CreateChart(const Pd_ID& pou, WORD first, WORD last, Pd_ID& chart) override
    {
        return POU_CreateChart(pou, first, last, chart);
    }

    LONG GetComment(const Pd_ID& pou, CString& text) override { return POU_GetComment(pou, text); }
    LONG SetComment(const Pd_ID& pou, const CString& text) override { return POU_SetComment(pou, text); }
    LONG GetNetTitle(const Pd_ID& pou, WORD network, CString& text) override
    {
        return POU_GetNetTitle(pou, network, text);
    }
    LONG SetNetTitle(const Pd_ID& pou, WORD network, const CString& text) override
    {
        return POU_SetNetTitle(pou, network, text);
    }
    LONG GetNetComment(const Pd_ID& pou, WORD network, CString& text) override
    {
        return POU_GetNetComment(pou, network, text);
    }
    LONG SetNetComment(const Pd_ID& pou, WORD network, const CString& text) override
    {
        return POU_SetNetComment(pou, network, text);
    }
    LONG GetCodeLines(const Pd_ID& pou, WORD network, std::vector<CString>& lines) override
    {
        // Cleared before the first call that can fail, so a caller never sees lines of a
        // previously read network.
        lines.clear();
        int count = 0;
        LONG rc = TXT_GetLineCount(pou, network, count);
        if (rc != 0)
            return rc;
        for (int line = 0; line < count; ++line)
        {
            PdClrString text;
            rc = TXT_GetBlock(pou, network, line, 0, line, -1, text);
            if (rc != 0)
                return rc;
            lines.push_back(static_cast<CString>(text));
        }
        return 0;
    }

    LONG OpenPou(const Pd_ID& pou) override { return GRID_OpenPOU(pou, 0); }
    LONG CloseCurrentNetwork() override { return GRID_CloseCurrentNetwork(); }
    LONG IsUndoAvailable(const Pd_ID& pou, int& available) override { return TAB_IsUndoAvailable(pou, available); }
    LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event) override { return TAB_Undo(path, event); }
    LONG FlushUndo(const Pd_ID& pou) override { return POU_FlushUndo(pou); }

    LONG StatusOn(void* window, const Pd_ID& pou, STAT_RECTANGLE& region, int retry, int confirmed,
                  SYSTEMTIME& plcCreated, SYSTEMTIME& plcModified) override
    {
        // The executive wants the two time stamps before retry and confirmed, while this interface
        // has them last. Both pairs have matching types within themselves, so take care to keep
        // their inner order too.
        return POU_StatusOn(window, pou, region, plcCreated, plcModified, retry, confirmed);
    }
    LONG StatusOff() override { return POU_StatusOff(); }
    LONG SetStatusRegion(void* window, const Pd_ID& pou, STAT_RECTANGLE& region) override
    {
        return POU_SetStatusRegion(window, pou, region);
    }
    LONG ColorStatus() override { return POU_ColorStatus(); }
    LONG SetViewReady(int ready) override { return POU_SetViewReady(ready); }
    LONG GetOpMode(WORD& mode) override
    {
        unsigned short m = 0;
        const LONG rc = COM_GetOpMode(&m);
        mode = m;
        return rc;
    }
    // Builds a fixed-size record from the password, hands it to the controller and wipes the copy
    // before returning. The status is kept in a local so that the wipe can come between the call
    // and the return.
    LONG Authorize(const CString& password) override
    {
        // The controller's password record: ten bytes, padded with zeros.
        std::array<char, 11> record{};
        // At most ten characters are copied into eleven zeroed bytes, so the last byte stays zero
        // and ends the string. A password of 4 characters is followed by 7 zeros; one of 12 loses
        // its last 2.
        std::copy_n(password.GetString(), std::min<size_t>(10, static_cast<size_t>(password.GetLength())),
                    record.begin());
        const LONG status = COM_Authorize(record.data());
        // Writing through a volatile pointer keeps the compiler from dropping these stores, which
        // it could otherwise do because record is not read again.
        volatile char* bytes = record.data();
        for (size_t i = 0; i < record.size(); ++i)
            bytes[i] = '\0';
        return status;
    }

    LONG GetBookmark(const Pd_ID& pou, WORD network, WORD line, int& set) override
    {
        return TAB_GetBookmark(pou, network, line, set);
    }
    LONG SetBookmark(const Pd_ID& pou, WORD network, WORD line, int set) override
    {
        return TAB_SetBookmark(pou, network, line, set);
    }
    LONG FindNextBookmark(Pd_ID& pou, WORD& network, WORD& line, int& found) override
    {
        // network and line are the starting point on entry and the place found on return. They are
        // copied back even if found is 0 or the call failed, so check both before moving the
        // cursor; pou can be changed as well.
        unsigned short n = network, l = line;
        const LONG rc = TAB_FindNextBookmark(pou, n, l, found);
        network = n, line = l;
        return rc;
    }
    LONG FindPrevBookmark(Pd_ID& pou, WORD& network, WORD& line, int& found) override
    {
        unsigned short n = network, l = line;
        const LONG rc = TAB_FindPrevBookmark(pou, n, l, found);
        network = n, line = l;
        return rc;
    }
    LONG DeleteAllBookmarks(const Pd_ID& pou) override { return TAB_DeleteAllBookmarks(pou); }
    LONG SetFindOptions(Pd_IDType kind, const FIND_REPLACE_OPTIONS& options, const EDT_PATH& start) override
    {
        return TAB_SetFindOptions(kind, options, start);
    }
    LONG Find(Pd_IDType kind, EDT_PATH& location) override { return TAB_Find(kind, location); }
    LONG Replace(Pd_IDType kind, EDT_PATH& location) override { return TAB_Replace(kind, location); }
    LONG ReplaceAll(Pd_IDType kind, WORD& count) override
    {
        unsigned short n = 0;
        const LONG rc = TAB_ReplaceAll(kind, n);
        count = n;
        return rc;
    }
};

// Lives as long as the program, so the reference PEGetModel returns for it need not be released.
PEExecModel g_execModel;
// Null selects g_execModel. The pointer is borrowed: nothing here deletes the model, so its owner
// must take it out with PESetModel before destroying it.
IPEModel* g_pModel = nullptr;

} // namespace

IPEModel& PEGetModel()
{
    return g_pModel ? *g_pModel : g_execModel;
}

// Returns the former pointer so that a caller can put it back later; null means that the executive
// model was in use. A separate overload takes a PENetworkModel*, with its own pointer, so
// installing one model leaves the other alone, and a bare nullptr is ambiguous where both are
// declared.
IPEModel* PESetModel(IPEModel* pModel)
{
    IPEModel* previous = g_pModel;
    g_pModel = pModel;
    return previous;
}
