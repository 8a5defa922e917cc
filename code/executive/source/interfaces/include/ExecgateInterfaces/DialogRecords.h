// DialogRecords: what the online dialogs exchange with the dialog manager through the
// executive: the ids of the kept dialog records, the differences a compare found, and the
// connection server's windows that the program installs.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <string>

enum DIALOG_ID : LONG
{
    DIALOG_ID_CLEAR = 0,
    DIALOG_ID_COMPARE = 1,
    DIALOG_ID_2 = 2,
    DIALOG_ID_3 = 3,
    DIALOG_ID_SCANS = 4,
    DIALOG_ID_CLOCK = 5,
    DIALOG_ID_6 = 6,
    DIALOG_ID_7 = 7,
    DIALOG_ID_8 = 8,
    DIALOG_ID_COUNT = 9,
};

// The differences that a compare found, one list per part of the controller.
struct COMPARE_RESULTS
{
    CStringArray aProgramBlock;
    CStringArray aDataBlock;
    CStringArray aSystemBlock;
    CStringArray aRecipes;
    CStringArray aDataLogs;
};

// The windows of the connection server that the user interface shows: the IP address
// browser and the interface setting. The program installs its own; without one both answer
// eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED. The dialog manager does the model's part around
// them, so that the windows need nothing of the model.
class IPdCommDialogs
{
public:
    virtual ~IPdCommDialogs() = default;
    // Fills the chosen station into the record (24 bytes) and returns a status. pServer is the
    // project model's connection server (null without one); it is not the callee's to release.
    virtual HRESULT ShowIPAddressBrowser(ICommZel* pServer, sCOMMZel_NETWORK_INFO& chosen, LONG langId,
                                         DWORD helpContext, BOOL bShowSAPs) = 0;
    // Shows the interface setting of the named access point: S_OK when the user confirmed it,
    // S_FALSE when the window was closed without, else the failure.
    virtual HRESULT RunDvPCInterface(LONG langId, const std::string& accessPoint) = 0;
};
