// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Com: one row each (see README.md in this folder). No include guard.
// The online dialog manager's requests, with their arguments unchanged.
SRV_OWN(Store, void, SRV_COM_LogDownloadCompileError, (long& status), (status))
SRV_FWD(Store, long, SRV_COM_SetAccessPoint, (sCOMMZel_AP_DATA& data), (data), g_DialogMgr.SetAccessPoint(data))
SRV_FWD(Store, long, SRV_COM_SetAccessPointByName, (const CString& name), (name),
        g_DialogMgr.SetAccessPointByName(name))
SRV_FWD(Store, long, SRV_COM_Force, (PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count),
        (destination, items, count), g_DialogMgr.Force(destination, items, count))
SRV_FWD(Store, long, SRV_COM_DebugWrite, (PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count),
        (destination, items, count), g_DialogMgr.DebugWrite(destination, items, count))
SRV_FWD(Store, long, SRV_COM_Write, (PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count),
        (destination, items, count), g_DialogMgr.DataWrite(destination, items, count))
SRV_FWD(Store, long, SRV_COM_ProgramRemoteModem, (int tenBit, EXRemoteModemConfig& config), (tenBit, config),
        g_DialogMgr.ProgramRemoteModem(tenBit, config))
SRV_FWD(Store, long, SRV_COM_SetDSTStatus, (PdNetworkInfo& destination, sCOMMZel_DST_STATUS& status),
        (destination, status), g_DialogMgr.SetDSTStatus(destination, status))
SRV_FWD(Store, long, SRV_COM_SetDefaultLocale, (long locale), (locale), g_DialogMgr.SetDefaultLocale(locale))
SRV_FWD(Retrieve, long, SRV_COM_GetAccessPointData, (sCOMMZel_AP_DATA& data), (data),
        g_DialogMgr.GetAccessPointData(data))
SRV_FWD(Retrieve, long, SRV_COM_DataRead, (PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count),
        (destination, items, count), g_DialogMgr.DataRead(destination, items, count))
SRV_FWD(Retrieve, long, SRV_COM_ExecuteScans, (PdNetworkInfo& destination, int count), (destination, count),
        g_DialogMgr.ExecuteScans(destination, count))
SRV_FWD(Retrieve, long, SRV_COM_GetDeviceIdentities,
        (int autoBaud, int newList, sCOMMZel_DEVICE_LIFE_LIST** list, int& count), (autoBaud, newList, list, count),
        g_DialogMgr.GetDeviceIdentities(autoBaud, newList, list, count))
SRV_FWD(Retrieve, long, SRV_COM_GetDeviceInformation,
        (PdNetworkInfo& destination, sCOMMZel_DEVICE_INFORMATION** info, sCOMMZel_DEVICE_MODULE_INFORMATION** modules,
         int& count, int& total, int& cpuGroup, int& memory),
        (destination, info, modules, count, total, cpuGroup, memory),
        g_DialogMgr.GetDeviceInformation(destination, info, modules, count, total, cpuGroup, memory))
SRV_FWD(Retrieve, long, SRV_COM_GetDPModuleInfo, (PdNetworkInfo& destination, int offset, sCOMMZel_DP_MODULE_INFO** info),
        (destination, offset, info), g_DialogMgr.GetDPModuleInfo(destination, offset, info))
SRV_FWD(Retrieve, long, SRV_COM_GetUnknownIntModule,
        (PdNetworkInfo& destination, int offset, sCOMMZel_INTELLIGENT_MODULE_HEADER** info), (destination, offset, info),
        g_DialogMgr.GetUnknownIntModule(destination, offset, info))
SRV_FWD(Retrieve, long, SRV_COM_GetL3Info, (PdNetworkInfo& destination, sCOMMZel_L3_INFO** info), (destination, info),
        g_DialogMgr.GetL3Info(destination, info))
SRV_FWD(Retrieve, long, SRV_COM_ClearDeviceIdentitiesCache, (), (), g_DialogMgr.ClearDeviceIdentitiesCache())
SRV_FWD(Retrieve, long, SRV_COM_IsModemConnected, (int& connected), (connected),
        g_DialogMgr.IsModemConnected(connected))
SRV_FWD(Retrieve, long, SRV_COM_IsModemConfigured, (int& configured), (configured),
        g_DialogMgr.IsModemConfigured(configured))
SRV_FWD(Retrieve, long, SRV_COM_ModemConnect, (HWND window), (window), g_DialogMgr.ModemConnect(window))
SRV_FWD(Retrieve, long, SRV_COM_ModemDisconnect, (HWND window), (window), g_DialogMgr.ModemDisconnect(window))
SRV_FWD(Retrieve, long, SRV_COM_SendPoll, (PdNetworkInfo& destination), (destination),
        g_DialogMgr.SendPoll(destination))
SRV_FWD(Retrieve, long, SRV_COM_ValidateBaudRate, (eCOMMZel_BAUDRATES baudRate, int& valid), (baudRate, valid),
        g_DialogMgr.ValidateBaudRate(baudRate, valid))
SRV_FWD(Retrieve, long, SRV_COM_GetMCSize, (PdNetworkInfo& destination, sCOMMZel_MC_DATA& data), (destination, data),
        g_DialogMgr.GetMCSize(destination, data))
SRV_FWD(Retrieve, long, SRV_COM_GetEventLog, (PdNetworkInfo& destination, sCOMMZel_EVENT_LOG** entries, int& count),
        (destination, entries, count), g_DialogMgr.GetEventLog(destination, entries, count))
SRV_FWD(Retrieve, long, SRV_COM_GetDSTStatus, (PdNetworkInfo& destination, sCOMMZel_DST_STATUS& status),
        (destination, status), g_DialogMgr.GetDSTStatus(destination, status))
SRV_FWD(Retrieve, long, SRV_COM_Directory1,
        (PdNetworkInfo& destination, int& programBlocks, int& dataBlocks, int& systemBlocks),
        (destination, programBlocks, dataBlocks, systemBlocks),
        g_DialogMgr.Directory1(destination, programBlocks, dataBlocks, systemBlocks))
SRV_FWD(Retrieve, long, SRV_COM_Directory2,
        (PdNetworkInfo& destination, eCOMMZel_BLOCK_TYPES type, sCOMMZel_DIR2_DATA** entries, int& count),
        (destination, type, entries, count), g_DialogMgr.Directory2(destination, type, entries, count))
SRV_FWD(Retrieve, long, SRV_COM_Directory3,
        (PdNetworkInfo& destination, eCOMMZel_BLOCK_TYPES type, int number, eCOMMZel_BLOCK_STATUS status,
         sCOMMZel_DIR3_DATA& data),
        (destination, type, number, status, data), g_DialogMgr.Directory3(destination, type, number, status, data))
SRV_FWD(Retrieve, long, SRV_COM_ShowIPAddressBrowser, (PdNetworkInfo& destination, DWORD helpContext),
        (destination, helpContext), g_DialogMgr.ShowIPAddressBrowser(destination, helpContext))
SRV_FWD(Retrieve, long, SRV_COM_IsEventLogSupported, (PdNetworkInfo& destination, int& supported),
        (destination, supported), g_DialogMgr.IsEventLogSupported(destination, supported))
SRV_FWD(Retrieve, long, SRV_COM_IsAutoTuneSupported, (PdNetworkInfo& destination, int& supported),
        (destination, supported), g_DialogMgr.IsAutoTuneSupported(destination, supported))
// One call of the connection server for the project's controller.
SRV_OWN(Store, long, SRV_COM_ResetScanTimes, (), ())
SRV_OWN(Store, long, SRV_COM_ExecuteScans, (unsigned short count), (count))
SRV_OWN(Store, long, SRV_COM_SetOpMode, (unsigned short mode), (mode))
SRV_OWN(Store, long, SRV_COM_PowerUpReset, (), ())
SRV_OWN(Store, long, SRV_COM_SetTimeDate, (TIME_DATE_STRUCT* clock), (clock))
SRV_OWN(Retrieve, long, SRV_COM_Authorize, (const char* password), (password))
SRV_OWN(Retrieve, long, SRV_COM_DeAuthorize, (), ())
SRV_OWN(Retrieve, long, SRV_COM_GetOpMode, (unsigned short* mode), (mode))
SRV_OWN(Retrieve, long, SRV_COM_GetScanTimes, (SCAN_TIMES_STRUCT* times), (times))
SRV_OWN(Retrieve, long, SRV_COM_GetTimeDate, (TIME_DATE_STRUCT* clock), (clock))
SRV_OWN(Retrieve, long, SRV_COM_GetConnectedPLCPort, (unsigned short* port), (port))
SRV_OWN(Retrieve, long, SRV_COM_GetPlcTimeStamps, (SYSTEMTIME& created, SYSTEMTIME& modified), (created, modified))
SRV_OWN(Retrieve, long, SRV_COM_Advise, (HWND window, long cookie), (window, cookie))
SRV_OWN(Retrieve, long, SRV_COM_UnAdvise, (HWND window), (window))
SRV_OWN(Retrieve, long, SRV_COM_GetAbortHandle, (long processId, LONG_PTR& handle), (processId, handle))
// The project model's own connection server, with a reference the caller releases.
SRV_OWN(Retrieve, long, SRV_COM_GetConnectionServer, (ICommZel*& server), (server))
// Verbs with work of their own.
SRV_OWN(Store, long, SRV_COM_ProgramEEPROM, (int which), (which))
SRV_OWN(Store, long, SRV_COM_EraseEEPROM, (int unused), (unused))
SRV_OWN(Store, long, SRV_COM_CreateDataBlockFromRAM, (), ())
SRV_OWN(Retrieve, long, SRV_COM_CacheActualDevObj, (), ())
SRV_OWN(Retrieve, long, SRV_COM_ReleaseActualDevObj, (), ())
SRV_OWN(Retrieve, long, SRV_COM_GetNonFatalError,
        (unsigned short code, unsigned short address, CString& text, int flag), (code, address, text, flag))
SRV_OWN(Retrieve, long, SRV_COM_GetStatusInfo, (unsigned short* fatal, unsigned short* nonFatal, unsigned short* mode),
        (fatal, nonFatal, mode))
SRV_OWN(Retrieve, long, SRV_COM_GetModuleInformation,
        (eCOMMZel_MODULE_TYPES type, DWORD inputStart, DWORD outputStart, CString& inputs, CString& outputs),
        (type, inputStart, outputStart, inputs, outputs))
SRV_OWN(Retrieve, long, SRV_COM_ValidPLC_InRunMode, (), ())
SRV_OWN(Retrieve, long, SRV_COM_GetDownloadProgress, (unsigned short& progress, unsigned short& finished),
        (progress, finished))
SRV_OWN(Retrieve, long, SRV_COM_GetASiMasterVersion,
        (PdNetworkInfo& destination, int status, int control, int input, int output, CString& version),
        (destination, status, control, input, output, version))
SRV_OWN(Retrieve, long, SRV_COM_GetASiExtTotalConfiguration,
        (PdNetworkInfo& destination, int status, int control, int input, int output, sASI_EXT_TOTAL_CONFIG** config),
        (destination, status, control, input, output, config))
SRV_OWN(Retrieve, long, SRV_COM_ChangeASiSlaveAddress,
        (PdNetworkInfo& destination, int status, int control, int input, int output, BYTE oldAddress,
         BYTE newAddress),
        (destination, status, control, input, output, oldAddress, newAddress))
SRV_OWN(Retrieve, long, SRV_COM_GetActualDevice, (PdNetworkInfo& destination, LPOLESTR* type, LPOLESTR* version),
        (destination, type, version))
SRV_OWN(Retrieve, long, SRV_COM_GetActualCPUOnlyDevice, (PdNetworkInfo& destination, CString& type, CString& version),
        (destination, type, version))
SRV_OWN(Retrieve, long, SRV_COM_GetMotionModuleInfo,
        (PdNetworkInfo& destination, int offset, sCOMMZel_MOTION_MODULE_INFO** info, CString& configuration),
        (destination, offset, info, configuration))
SRV_OWN(Retrieve, long, SRV_COM_GetModemModuleInfo,
        (PdNetworkInfo& destination, int offset, sCOMMZel_MODEM_MODULE_INFO** info, CString& configuration),
        (destination, offset, info, configuration))
SRV_OWN(Retrieve, long, SRV_COM_GetEthernetModuleInfo,
        (PdNetworkInfo& destination, int offset, sCOMMZel_ETHERNET_MODULE_INFO** info, CString& configuration),
        (destination, offset, info, configuration))
SRV_OWN(Retrieve, long, SRV_COM_GetAllTypesAndVersions,
        (int cpuOnly, CArray<sDEVICEZel_TYPE_AND_VERSION>& list, ePLC_TYPE_FILTER filter), (cpuOnly, list, filter))
SRV_OWN(Retrieve, long, SRV_COM_CloseAllDevices, (int processId), (processId))
SRV_OWN(Retrieve, long, SRV_COM_RunDvPCInterface, (), ())
