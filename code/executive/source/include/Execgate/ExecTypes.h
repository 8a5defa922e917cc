// The records, codes and model types that the executive's flat functions take and give: all a
// caller of the functions needs. The service layer's verb tables behind the functions stay
// inside the executive, and so do the model's headers: what the functions name of the model
// comes from the executive's interface-only records, the core classes and the servers'
// interfaces.
#pragma once

#include <ExecgateInterfaces/ChartRecords.h>
#include <ExecgateInterfaces/DialogRecords.h>
#include <ExecgateInterfaces/EditRecords.h>
#include <Execgate/ExecStatus.h>
#include <ExecgateInterfaces/FindReplaceOptions.h>
#include <ExecgateInterfaces/GridRecords.h>
#include <ExecgateInterfaces/ObjectProperties.h>
#include <ExecgateInterfaces/OperandFlags.h>
#include <ExecgateInterfaces/PdComVerbTypes.h>
#include <ExecgateInterfaces/PdSymVerbTypes.h>
#include <ExecgateInterfaces/PdWizVerbTypes.h>
#include <ExecgateInterfaces/ProjectSettings.h>
#include <ExecgateInterfaces/ServiceRecords.h>
#include <ExecgateInterfaces/StatusRecords.h>
#include <ExecgateInterfaces/XrefPaths.h>

#include <LinkeightInterfaces/ICommZel.h>
#include <Featserver/DeviceZelTypes.h>
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Ifaceset/object/EXInstuctionLibProperties.h>
#include <Ifaceset/object/EXSymbolsVector.h>
#include <Ifaceset/object/PdClrString.h>
#include <Ifaceset/object/PdObject.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Ifaceset/print/EXPrintData.h>
#include <Ifaceset/sysblock/EXRemoteModemConfig.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// The address of a controller, which the online functions take and fill.
class PdNetworkInfo;
// The options of a compare, which the compare dialog keeps (Execgate/DialogOptions.h).
struct COMPARE_DLG_OPTIONS;
// The controller's communication data of the system verbs: passed through untouched.
struct PLC_COMM_DATA;
// The device context that a panel is drawn into.
class CDC;
