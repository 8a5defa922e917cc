// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area SYS (system): one row each (see README.md in this folder). No include guard.
SRV_FWD(Retrieve, long, SRV_SYS_CreateCOMServers, (CString& accessPoint), (accessPoint),
        g_Projects.CreateCOMServers(accessPoint))
SRV_FWD(Retrieve, long, SRV_SYS_ReleaseCOMServers, (), (), g_Projects.ReleaseCOMServers())
SRV_OWN(Retrieve, long, SRV_SYS_GetNumFormatTypes, (unsigned short* count), (count))
SRV_OWN(Store, long, SRV_SYS_SetMainWindowHandle, (void* window), (window))
SRV_OWN(Store, long, SRV_SYS_SetMnemonic, (MNEMONIC_SET set), (set))
SRV_OWN(Retrieve, long, SRV_SYS_CtrlF11DebugEvent, (), ())
SRV_OWN(Retrieve, long, SRV_SYS_GetSigProfilePath, (BYTE* buffer, int length), (buffer, length))
SRV_OWN(Retrieve, long, SRV_SYS_GetDevProfilePath, (BYTE* buffer, int length), (buffer, length))
SRV_OWN(Retrieve, long, SRV_SYS_GetDataTypes, (DATA_TYPE_MASK filter, CStringArray& names, CUIntArray& masks),
        (filter, names, masks))
SRV_OWN(Retrieve, long, SRV_SYS_GetPlcCommData, (PLC_COMM_DATA& record), (record))
SRV_OWN(Retrieve, long, SRV_SYS_GetFormatType, (unsigned short id, char* buffer, unsigned short length),
        (id, buffer, length))
// The operand routines that several areas share (no SRV_ prefix: the executive interface
// does not reach them, apart from the two SRV_ ones).
SRV_OWN(Store, long, ScopeOperand, (const Pd_ID& pou, COperand& operand), (pou, operand))
SRV_OWN(Store, long, SelectOperand, (const COperand& typed, const CBaseOperand* element, COperand& out),
        (typed, element, out))
SRV_OWN(Store, long, ConvertOperand, (const Pd_ID& pou, const COperand& in, COperand& out), (pou, in, out))
SRV_OWN(Retrieve, BOOL, SRV_IsValidSymbol, (const Pd_ID& pou, COperand& operand), (pou, operand))
SRV_OWN(Retrieve, long, SRV_BuildMixedOperand, (const Pd_ID& pou, BOOL& built, COperand& symbol, COperand& out),
        (pou, built, symbol, out))
