// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area PRJ (the project as a whole): one row each (see README.md in this
// folder). No include guard.
SRV_FWD(Store, long, SRV_PRJ_New, (const CString& path, const CString& accessPoint, WORD& handle, const CString& type, const CString& version), (path, accessPoint, handle, type, version),
        g_PrjDataMgr.New(path, accessPoint, handle, type, version))
SRV_FWD(Store, long, SRV_PRJ_StampCompile, (eBLOCKZel_BLOCKTYPES block, BOOL flag), (block, flag),
        g_PrjDataMgr.StampCompile(block, flag))
SRV_FWD(Store, long, SRV_PRJ_KeepCompiledState, (), (), g_PrjDataMgr.KeepCompiledState())
SRV_FWD(Store, long, SRV_PRJ_PutBackCompiledState, (BOOL putBack), (putBack),
        g_PrjDataMgr.PutBackCompiledState(putBack))
SRV_FWD(Store, long, SRV_PRJ_NeedsCompile, (eBLOCKZel_BLOCKTYPES block, BOOL flag, BOOL& needs), (block, flag, needs),
        g_PrjDataMgr.NeedsCompile(block, flag, needs))
SRV_FWD(Store, long, SRV_PRJ_SetAccessPoint, (const CString& name), (name),
        g_PrjDataMgr.SetAccessPoint(name))
SRV_FWD(Store, long, SRV_PRJ_GetAccessPoint, (CString& name), (name),
        g_PrjDataMgr.GetAccessPoint(name))
SRV_FWD(Store, long, SRV_PRJ_GetCommZelHostGUID, (GUID& guid), (guid),
        g_PrjDataMgr.GetCommZelHostGUID(guid))
SRV_FWD(Store, long, SRV_PRJ_InitNewPdProject, (), (),
        SrvCatch([&]() { WORD handle = 0; return g_PrjDataMgr.InitNewPdProject(handle); }))
SRV_FWD(Store, long, SRV_PRJ_SetTimeStampLock, (BOOL lock), (lock),
        g_PrjDataMgr.SetTimeStampLock(lock))
SRV_FWD(Store, long, SRV_PRJ_SetDirty, (BOOL dirty), (dirty),
        g_PrjDataMgr.SetDirty(dirty))
SRV_FWD(Store, long, SRV_PRJ_DrawPanel, (int panel, CDC* pDC), (panel, pDC),
        g_PrjDataMgr.DrawPanel(panel, pDC))
SRV_FWD(Store, long, SRV_PRJ_Close, (const WORD& handle), (handle),
        g_PrjDataMgr.Close(handle))
SRV_FWD(Store, long, SRV_PRJ_SetCurrentProject, (const WORD& handle), (handle),
        g_PrjDataMgr.SetCurrentProject(handle))
SRV_FWD(Store, long, SRV_PRJ_SetLang, (LANGUAGE language), (language),
        g_PrjDataMgr.Objects().SetLang(language))
SRV_FWD(Store, long, SRV_PRJ_SetEditor, (const PROGRAMMING_EDITOR& editor), (editor),
        g_PrjDataMgr.SetEditor(editor))
SRV_FWD(Store, long, SRV_PRJ_SetAddressMode, (const OPRND_ADDRESS_MODE& mode), (mode),
        g_PrjDataMgr.SetAddressMode(mode))
SRV_FWD(Store, long, SRV_PRJ_SetPrintProperties, (PRINT_PROPERTIES properties), (properties),
        g_PrjDataMgr.SetPrintProperties(properties))
SRV_FWD(Store, long, SRV_PRJ_SetLadPrintOptions, (EDITOR_PRINT_PROPERTIES options), (options),
        g_PrjDataMgr.SetLadPrintOptions(options))
SRV_FWD(Store, long, SRV_PRJ_SetFBDPrintOptions, (EDITOR_PRINT_PROPERTIES options), (options),
        g_PrjDataMgr.SetFBDPrintOptions(options))
SRV_FWD(Store, long, SRV_PRJ_SetSTLPrintOptions, (EDITOR_PRINT_PROPERTIES options), (options),
        g_PrjDataMgr.SetSTLPrintOptions(options))
SRV_FWD(Store, long, SRV_PRJ_SetSymPrintOptions, (EDITOR_PRINT_PROPERTIES options), (options),
        g_PrjDataMgr.SetSymPrintOptions(options))
SRV_FWD(Store, long, SRV_PRJ_SetChtPrintOptions, (EDITOR_PRINT_PROPERTIES options), (options),
        g_PrjDataMgr.SetChtPrintOptions(options))
SRV_FWD(Store, long, SRV_PRJ_SetDBPrintOptions, (EDITOR_PRINT_PROPERTIES options), (options),
        g_PrjDataMgr.SetDBPrintOptions(options))
SRV_FWD(Store, long, SRV_PRJ_SetCommRemoteAddress, (const PdNetworkInfo& partner), (partner),
        g_PrjDataMgr.SetCommRemoteAddress(partner))
SRV_FWD(Store, long, SRV_PRJ_SetSystemBlockData, (const EXSBData& data), (data),
        g_PrjDataMgr.SetSystemBlockData(data))
SRV_FWD(Store, long, SRV_PRJ_SetCommEntryPoint, (const CString& entryPoint), (entryPoint),
        g_PrjDataMgr.SetCommEntryPoint(PdString(entryPoint)))
SRV_FWD(Store, long, SRV_PRJ_SetDefaultName, (BOOL isDefault), (isDefault),
        g_PrjDataMgr.SetDefaultName(isDefault))
SRV_FWD(Store, long, SRV_PRJ_SwitchToSymbols, (BOOL all), (all),
        g_PrjDataMgr.SwitchToSymbols(all))
SRV_FWD(Store, long, SRV_PRJ_SwitchToValues, (BOOL all), (all),
        g_PrjDataMgr.SwitchToValues(all))
SRV_FWD(Store, long, SRV_PRJ_ValidateSystemBlock, (WORD& first, WORD& count), (first, count),
        g_PrjDataMgr.ValidateSystemBlock(first, count))
SRV_FWD(Store, long, SRV_PRJ_SetStatusOperandMode, (const STATUS_OPERAND_MODE& mode), (mode),
        g_PrjDataMgr.SetStatusOperandMode(mode))
SRV_FWD(Store, long, SRV_PRJ_SetRunModeEdit, (BOOL on), (on),
        g_PrjDataMgr.SetRunModeEdit(on))
SRV_OWN(Store, long, SRV_PRJ_SetCompilerProperties, (const EXCompilerProperties& properties), (properties))
SRV_FWD(Store, long, SRV_PRJ_VersionCheckLibraryUsage, (const GUID& library, CString& text, int option),
        (library, text, option), g_PrjDataMgr.VersionCheckLibraryUsage(library, text, option))
SRV_FWD(Store, long, PrjOpenPanelData, (const CString& path), (path),
        g_PrjDataMgr.OpenPanelData(path))
SRV_OWN(Store, long, SRV_PRJ_UnforceAll, (), ())
SRV_OWN(Store, long, SRV_PRJ_SetName, (const CString& name), (name))
SRV_OWN(Store, long, SRV_PRJ_SetPassword, (const CString& password), (password))
SRV_OWN(Store, long, SRV_PRJ_SetDeviceIDs, (const CString& type, const CString& version), (type, version))
SRV_OWN(Store, long, SRV_PRJ_SetPrjRemoteAddress, (const PdNetworkInfo& partner, BOOL store, int option), (partner, store, option))
SRV_OWN(Store, long, SRV_PRJ_SetBaudRate, (const BAUD_RATE& rate), (rate))
SRV_OWN(Store, long, SRV_PRJ_CreateUserLibrary, (), ())
SRV_FWD(Retrieve, long, SRV_PRJ_ReloadInstructionLibs, (), (),
        g_PrjDataMgr.ReloadInstructionLibs())
SRV_FWD(Retrieve, long, SRV_PRJ_LoadInstructionLibs, (), (),
        g_PrjDataMgr.LoadInstructionLibs())
SRV_FWD(Retrieve, long, SRV_PRJ_GetCurrentProject, (WORD& handle), (handle),
        g_PrjDataMgr.GetCurrentProject(handle))
SRV_FWD(Retrieve, long, SRV_PRJ_IsPLCPasswordProtected, (BOOL& on), (on),
        g_PrjDataMgr.IsPLCPasswordProtected(on))
SRV_FWD(Retrieve, long, SRV_PRJ_IsPLCUploadRestricted, (BOOL& on), (on),
        g_PrjDataMgr.IsPLCUploadRestricted(on))
SRV_FWD(Retrieve, long, SRV_PRJ_GetName, (CString& name), (name),
        g_PrjDataMgr.GetName(name))
SRV_FWD(Retrieve, long, SRV_PRJ_GetProgrammingMode, (PROGRAMMING_MODE& mode), (mode),
        g_PrjDataMgr.GetMode(mode))
SRV_FWD(Retrieve, long, SRV_PRJ_GetEditor, (PROGRAMMING_EDITOR& editor), (editor),
        g_PrjDataMgr.GetEditor(editor))
SRV_FWD(Retrieve, long, SRV_PRJ_GetProtection, (Pd_PROTECTION& protection), (protection),
        g_PrjDataMgr.GetProtection(protection))
SRV_FWD(Retrieve, long, SRV_PRJ_GetLang, (LANGUAGE& language), (language),
        g_PrjDataMgr.GetLang(language))
SRV_FWD(Retrieve, long, SRV_PRJ_GetAddressMode, (OPRND_ADDRESS_MODE& mode), (mode),
        g_PrjDataMgr.GetAddressMode(mode))
SRV_FWD(Retrieve, long, SRV_PRJ_GetStatusOperandMode, (STATUS_OPERAND_MODE& mode), (mode),
        g_PrjDataMgr.GetStatusOperandMode(mode))
SRV_FWD(Retrieve, long, SRV_PRJ_GetBaudRate, (BAUD_RATE& rate), (rate),
        g_PrjDataMgr.GetBaudRate(rate))
SRV_FWD(Retrieve, long, SRV_PRJ_GetCompilerSwitch, (COMPILER_SWITCH& compilerSwitch), (compilerSwitch),
        g_PrjDataMgr.GetCompilerSwitch(compilerSwitch))
SRV_FWD(Retrieve, long, SRV_PRJ_GetPrintProperties, (PRINT_PROPERTIES& properties), (properties),
        g_PrjDataMgr.GetPrintProperties(properties))
SRV_FWD(Retrieve, long, SRV_PRJ_GetLadPrintOptions, (EDITOR_PRINT_PROPERTIES& options), (options),
        g_PrjDataMgr.GetLadPrintOptions(options))
SRV_FWD(Retrieve, long, SRV_PRJ_GetFBDPrintOptions, (EDITOR_PRINT_PROPERTIES& options), (options),
        g_PrjDataMgr.GetFBDPrintOptions(options))
SRV_FWD(Retrieve, long, SRV_PRJ_GetSTLPrintOptions, (EDITOR_PRINT_PROPERTIES& options), (options),
        g_PrjDataMgr.GetSTLPrintOptions(options))
SRV_FWD(Retrieve, long, SRV_PRJ_GetSymPrintOptions, (EDITOR_PRINT_PROPERTIES& options), (options),
        g_PrjDataMgr.GetSymPrintOptions(options))
SRV_FWD(Retrieve, long, SRV_PRJ_GetChtPrintOptions, (EDITOR_PRINT_PROPERTIES& options), (options),
        g_PrjDataMgr.GetChtPrintOptions(options))
SRV_FWD(Retrieve, long, SRV_PRJ_GetDBPrintOptions, (EDITOR_PRINT_PROPERTIES& options), (options),
        g_PrjDataMgr.GetDBPrintOptions(options))
SRV_FWD(Retrieve, long, SRV_PRJ_GetCommRemoteAddress, (PdNetworkInfo& partner), (partner),
        g_PrjDataMgr.GetCommRemoteAddress(partner))
SRV_FWD(Retrieve, long, SRV_PRJ_GetPrjRemoteAddress, (PdNetworkInfo& partner), (partner),
        g_PrjDataMgr.GetPrjRemoteAddress(partner))
SRV_FWD(Retrieve, long, SRV_PRJ_GetSystemBlockData, (EXSBData& data), (data),
        g_PrjDataMgr.GetSystemBlockData(data))
SRV_FWD(Retrieve, long, SRV_PRJ_GetCommEntryPoint, (CString& entryPoint), (entryPoint),
        SrvCopyOnSuccess(entryPoint, [&](PdString& text) { return g_PrjDataMgr.GetCommEntryPoint(text); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsDefaultName, (BOOL& on), (on),
        g_PrjDataMgr.IsDefaultName(on))
SRV_FWD(Retrieve, long, SRV_PRJ_IsDirty, (BOOL& on), (on),
        g_PrjDataMgr.IsDirty(on))
SRV_FWD(Retrieve, long, SRV_PRJ_InRunModeEdit, (BOOL& on), (on),
        g_PrjDataMgr.InRunModeEdit(on))
SRV_FWD(Retrieve, long, SRV_PRJ_ComparePrjToPlcTimeStamps, (BOOL& equal), (equal),
        g_PrjDataMgr.ComparePrjToPlcTimeStamps(equal))
SRV_FWD(Retrieve, long, SRV_PRJ_GetPrjComparedTimeStamps, (SYSTEMTIME& created, SYSTEMTIME& modified), (created, modified),
        g_PrjDataMgr.GetComparedTimes(created, modified))
SRV_FWD(Retrieve, long, SRV_PRJ_GetLibInfo, (const GUID& library, LIB_CATEGORY_INFO& info), (library, info),
        g_PrjDataMgr.GetLibInfo(library, info))
SRV_FWD(Retrieve, long, SRV_PRJ_GetCompilerProperties, (EXCompilerProperties& properties), (properties),
        g_PrjDataMgr.GetCompilerProperties(properties))
SRV_FWD(Retrieve, long, SRV_PRJ_VerifyLib, (CString& path, GUID& guid, int skipChecks), (path, guid, skipChecks),
        g_PrjDataMgr.VerifyLib(path, guid, skipChecks))
SRV_FWD(Retrieve, long, SRV_PRJ_GetInstLibraryProperties, (const GUID& library, EXInstuctionLibProperties& properties), (library, properties),
        g_PrjDataMgr.GetInstLibraryProperties(library, properties))
SRV_FWD(Retrieve, long, SRV_PRJ_GetNumLibsInUse, (int& count), (count),
        g_PrjDataMgr.GetNumLibsInUse(count))
SRV_FWD(Retrieve, long, SRV_PRJ_GetLibInUseAt, (int index, GUID& guid), (index, guid),
        g_PrjDataMgr.GetLibInUseAt(index, guid))
SRV_FWD(Retrieve, long, SRV_PRJ_GetPath, (PdString& path), (path),
        g_PrjDataMgr.GetPath(path.m_Text))
SRV_OWN(Retrieve, long, SRV_PRJ_IsOpen, (BOOL& open), (open))
SRV_FWD(Retrieve, long, SRV_PRJ_GetLadMemWords, (int& words), (words),
        SrvProject([&](PdProject& project) { return project.GetLadMemWords(words); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetIMemBytes, (int& bytes), (bytes),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetMemoryLimits(0, &bytes); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetQMemBytes, (int& bytes), (bytes),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetMemoryLimits(1, &bytes); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetVMemBytes, (int& bytes), (bytes),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetMemoryLimits(5, &bytes); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetAIMemBytes, (int& bytes), (bytes),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetMemoryLimits(9, &bytes); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetAQMemBytes, (int& bytes), (bytes),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetMemoryLimits(10, &bytes); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetOnBoardAIMemBytes, (int& bytes), (bytes),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetMemoryLimits(20, &bytes); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetOnBoardAQMemBytes, (int& bytes), (bytes),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetMemoryLimits(21, &bytes); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetNumRecipes, (int& count), (count),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetTotalRecipeSets(&count); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsHSCSupported, (int counter, BOOL& supported), (counter, supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsHSCSupported(counter, &supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsHSCModeSupported, (int counter, int mode, BOOL& supported), (counter, mode, supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsHSCModeSupported(counter, mode, &supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUK0, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUK0(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUK1, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUK1(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUL1, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUL1(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUL2, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUL2(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUL3, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUL3(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUL4, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUL4(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPULx, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPULx(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUM1, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUM1(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUM2, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUM2(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUM3, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUM3(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUM3P, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUM3P(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUM4, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUM4(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUM4X, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUM4X(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsCPUMx, (BOOL& is), (is),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsCPUMx(&is); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsAutoTuneSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsPIDAutoTuningSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetTotalPIDs, (int& count), (count),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetTotalPIDs(&count); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetMaxSubroutines, (int& count), (count),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetTotalSubroutines(&count); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetMaxInterruptRoutines, (int& count), (count),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetTotalInterruptRoutines(&count); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsExecutionStatusSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsExecutionStatusSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsSTLStatusSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsSTLStatusSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsResetScanSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsResetScanSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsWriteAnyModeSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsWriteAnyModeSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsForceSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsForceSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsMultipleScanSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsMultipleScanSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsPowerupResetSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsPowerupResetSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsReadTODSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsReadTODSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsWriteTODSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsWriteTODSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsReadVarSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsReadVarSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsWriteVarSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsWriteVarSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsWriteMCSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsWriteMCSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsStartSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsStartSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsStopSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsStopSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsDataBlockSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsDataBlockSupported(&supported); }))
SRV_OWN(Retrieve, long, SRV_PRJ_IsRunModeEditSupported, (BOOL& supported), (supported))
SRV_FWD(Retrieve, long, SRV_PRJ_IsUploadBeginSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsUploadSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsDownloadBeginSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsDownloadSupported(&supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsLinearPTOSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsPTOLinearAccelSupported(0, &supported); }))
SRV_FWD(Retrieve, long, SRV_PRJ_GetLinearPTOClockSpeed, (int& megahertz), (megahertz),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetPTOSpeed(&megahertz); }))
SRV_FWD(Retrieve, long, SRV_PRJ_IsDSTSupported, (BOOL& supported), (supported),
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsDaylightSavingsSupported(&supported); }))
SRV_OWN(Retrieve, long, SRV_PRJ_VerifyPrj, (const CString& path, const CString& password), (path, password))
SRV_OWN(Retrieve, long, SRV_PRJ_Open, (const CString& path, const CString& password, const CString& accessPoint, WORD& handle), (path, password, accessPoint, handle))
SRV_OWN(Retrieve, long, SRV_PRJ_Save, (), ())
SRV_OWN(Retrieve, long, SRV_PRJ_SaveAs, (const CString& path), (path))
SRV_OWN(Retrieve, long, SRV_PRJ_IsProtected, (BOOL& on), (on))
SRV_OWN(Retrieve, long, SRV_PRJ_GetDeviceIDs, (CString& type, CString& version), (type, version))
SRV_OWN(Retrieve, long, SRV_PRJ_GetCPUOnlyDeviceIDs, (CString& type, CString& version), (type, version))
SRV_OWN(Retrieve, long, SRV_PRJ_ExportDB, (const Pd_ID& id, const CString& path), (id, path))
SRV_OWN(Retrieve, long, SRV_PRJ_Export, (const Pd_ID& id, const CString& path), (id, path))
SRV_OWN(Retrieve, long, SRV_PRJ_HasPLCModeChanged, (BOOL& changed), (changed))
SRV_OWN(Retrieve, long, SRV_PRJ_GetPrjTimeStamps, (SYSTEMTIME& created, SYSTEMTIME& modified), (created, modified))
SRV_OWN(Retrieve, long, SRV_PRJ_GetNumDataLogsAndMaxRecordSize, (int& logs, int& recordSize), (logs, recordSize))
SRV_OWN(Retrieve, long, SRV_PRJ_GetNumPorts, (int& count), (count))
SRV_OWN(Retrieve, long, SRV_PRJ_GetNumHSCs, (int& count), (count))
SRV_OWN(Retrieve, long, SRV_PRJ_GetNumHSCModes, (int counter, int& count), (counter, count))
SRV_OWN(Retrieve, long, SRV_PRJ_GetCPUType, (CPU_TYPE_MASK& mask), (mask))
SRV_OWN(Retrieve, long, SRV_PRJ_IsAuthorized, (BOOL& authorized), (authorized))
SRV_OWN(Retrieve, long, SRV_PRJ_SetUDMState, (int state), (state))
// The project import of a program or data-block export file (no SRV_ prefix: reached
// through the executive's import function).
SRV_OWN(Store, long, PrjImport, (const CString& path, WORD& errors), (path, errors))
// The compare of the project with the controller, run by the online dialog manager.
SRV_FWD(Retrieve, long, SRV_PRJ_ExecuteCompare,
        (const COMPARE_DLG_OPTIONS& options, COMPARE_RESULTS& results, int flagA, int flagB),
        (options, results, flagA, flagB), g_DialogMgr.ExecuteCompare(options, results, flagA, flagB))
