// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Txt: one row each (see README.md in this folder). No include guard.
// The statement-list text model: lines as plain text or as colour-coded lines with status.
SRV_OWN(Store, long, TxtGetLine, (const Pd_ID& id, WORD net, int line, CString& text, int bResolve),
        (id, net, line, text, bResolve))
SRV_OWN(Store, long, TxtGetLines, (const Pd_ID& id, WORD net, int first, int last, CStringArray& lines),
        (id, net, first, last, lines))
SRV_OWN(Store, long, TxtGetBlock,
        (const Pd_ID& id, WORD net, int firstLine, int firstCol, int lastLine, int lastCol, CString& text),
        (id, net, firstLine, firstCol, lastLine, lastCol, text))
SRV_OWN(Store, long, TxtGetLine, (const Pd_ID& id, WORD net, int line, PdClrString& text),
        (id, net, line, text))
SRV_OWN(Store, long, TxtGetLines, (const Pd_ID& id, WORD net, int first, int last, PdClrStringList& lines),
        (id, net, first, last, lines))
SRV_OWN(Store, long, TxtGetBlock,
        (const Pd_ID& id, WORD net, int firstLine, int firstCol, int lastLine, int lastCol, PdClrString& text),
        (id, net, firstLine, firstCol, lastLine, lastCol, text))
SRV_FWD(Store, long, TxtGetLineCnt, (const Pd_ID& id, WORD net, int& count), (id, net, count),
        g_TxtDataMgr.GetLineCnt(id, net, count))
SRV_OWN(Store, long, TxtGetLineLen, (const Pd_ID& id, WORD net, int line, int& length),
        (id, net, line, length))
// Editing: insert, replace and delete text, each one undoable edit.
SRV_OWN(Store, long, TxtSetBlock,
        (const Pd_ID& id, WORD net, int line, int col, int& outLine, int& outCol, const CString& text, int bRecord),
        (id, net, line, col, outLine, outCol, text, bRecord))
SRV_OWN(Store, long, TxtSetLine, (const Pd_ID& id, WORD net, int line, const CString& text),
        (id, net, line, text))
SRV_OWN(Store, long, TxtRepLine, (const Pd_ID& id, WORD net, int line, const CString& text),
        (id, net, line, text))
SRV_OWN(Store, long, TxtRepBlock,
        (const Pd_ID& id, WORD net, int firstLine, int firstCol, int& lastLine, int& lastCol, const CString& text, int bRecord),
        (id, net, firstLine, firstCol, lastLine, lastCol, text, bRecord))
SRV_OWN(Store, long, TxtDelBlock,
        (const Pd_ID& id, WORD net, int firstLine, int firstCol, int lastLine, int lastCol, int bRecord),
        (id, net, firstLine, firstCol, lastLine, lastCol, bRecord))
SRV_OWN(Store, long, TxtFmtLine, (const Pd_ID& id, WORD net, int line), (id, net, line))
// The operand under the caret.
SRV_OWN(Store, long, TxtIsOperand, (const Pd_ID& id, WORD net, int line, int position, int& bOperand),
        (id, net, line, position, bOperand))
SRV_OWN(Store, long, TxtGetOperandFlags,
        (const Pd_ID& id, WORD net, int line, int position, OPERAND_FLAGS& flags),
        (id, net, line, position, flags))
SRV_OWN(Store, long, TxtGetOperand,
        (const Pd_ID& id, WORD net, int line, int position, OPERAND_ELEMENT& operand),
        (id, net, line, position, operand))
SRV_OWN(Store, long, TxtGetOperandDataType,
        (const Pd_ID& id, WORD net, int line, int position, DATA_TYPE_MASK& types),
        (id, net, line, position, types))
SRV_OWN(Store, long, TxtGetHelpId,
        (const Pd_ID& id, WORD net, int line, int position, unsigned long& helpId),
        (id, net, line, position, helpId))
// Online actions on the operand under the caret.
SRV_OWN(Store, long, TxtWriteOperand,
        (const Pd_ID& id, WORD net, int line, int position, const CString& value),
        (id, net, line, position, value))
SRV_OWN(Store, long, TxtForceOperand,
        (const Pd_ID& id, WORD net, int line, int position, const CString& value),
        (id, net, line, position, value))
SRV_OWN(Store, long, TxtUnforceOperand, (const Pd_ID& id, WORD net, int line, int position),
        (id, net, line, position))
SRV_OWN(Store, long, TxtIsOperandForced,
        (const Pd_ID& id, WORD net, int line, int position, int& bForced, int& bCanForce),
        (id, net, line, position, bForced, bCanForce))
SRV_OWN(Store, long, TxtIsWriteValid, (const Pd_ID& id, WORD net, int line, int position, int& bValid),
        (id, net, line, position, bValid))
// The unit and the program status of STL views.
SRV_FWD(Store, long, TxtOpenPou, (const Pd_ID& id), (id), g_PouDataMgr.RefreshSIT(id))
SRV_FWD(Store, long, TxtIsStatusOn, (int& bOn), (bOn), g_TxtDataMgr.IsStatusOn(bOn))
SRV_FWD(Store, long, TxtSetStatusRegion, (HWND hView, const Pd_ID& id, STAT_RECTANGLE& region),
        (hView, id, region), g_TxtDataMgr.SetStatusRegion(hView, id, region))
SRV_FWD(Store, long, TxtStatusOn,
        (HWND hView, const Pd_ID& id, STAT_RECTANGLE& region, SYSTEMTIME& time1, SYSTEMTIME& time2, int a, int b),
        (hView, id, region, time1, time2, a, b),
        g_TxtDataMgr.StatusOn(hView, id, region, time1, time2, a, b))
SRV_FWD(Store, long, TxtStatusOff, (), (), g_TxtDataMgr.StatusOff())
SRV_FWD(Store, long, TxtColorStatus, (), (), g_TxtDataMgr.ColorStatus())
SRV_FWD(Store, long, TxtSetViewReady, (int bReady), (bReady), g_TxtDataMgr.SetViewReady(bReady))
SRV_OWN(Store, long, TxtDebugProperties, (int kind, const Pd_ID& id, WORD net, int a, int b),
        (kind, id, net, a, b))
