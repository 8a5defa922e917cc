// PEWriteForceDlg: the small modal dialog that writes a value to an operand of the running
// controller once, or forces it. The caller says where the operand is (a LAD/FBD cell, an STL
// line and operand, a status chart row) and what it shows now; the dialog proposes a value,
// sends the request and closes only when the controller accepted it. A controller that wants
// its password first gets it through the password prompt, and the request is sent once more.
#pragma once

#include <Execgate/ExecGrid.h>
#include <Ifaceset/object/Pd_ID.h>
#include <ui/controls/CDialog.h>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QLabel;

// What the dialog does, by mode.
enum PEWriteForceMode : int
{
    PE_FORCE_GRID = 1,
    PE_FORCE_TEXT = 2,
    PE_FORCE_CHART = 3,
    PE_WRITE_GRID = 4,
    PE_WRITE_TEXT = 5,
    PE_WRITE_CHART = 6,
};

// The controller's password record as the password dialog hands it over.
using PEPasswordRecord = std::array<char, 10>;
// Asks for the controller's password; fills the record and answers TRUE on OK.
using PEPasswordPrompt = std::function<BOOL(PEPasswordRecord& record)>;

// The answer of a controller that wants its password before it writes or forces.
inline constexpr LONG PE_PASSWORD_REQUIRED = static_cast<LONG>(0xA0080010);

// Sets the prompt the editors ask the password with (the main program's password dialog);
// answers the previous one. Without one, a password-protected controller refuses.
PEPasswordPrompt PESetPasswordPrompt(PEPasswordPrompt prompt);
// Passes a password to the controller (COM_Authorize unless replaced, as tests do).
using PEAuthorizer = std::function<LONG(char* password)>;
PEAuthorizer PESetAuthorizer(PEAuthorizer authorizer);
// Asks for the password and authorises with it; the record is wiped before returning.
// Answers the status of the authorisation, or `refused` when the prompt was cancelled.
LONG PEAuthorizeWithPassword(LONG refused);

class PEWriteForceDlg : public CDialog
{
public:
    PEWriteForceDlg(int nMode, BOOL bFlag = FALSE);

    void SetAddress(const CString& text) { addressText = text; }
    void SetValue(const CString& text) { valueText = text; }
    void SetChartLocation(const Pd_ID& chart, unsigned short nRow);
    void SetGridLocation(const Pd_ID& pou, unsigned short nNetwork, const GRID_OPERAND_LOCATION& location);
    void SetTextLocation(const Pd_ID& pou, unsigned short nNetwork, int nLine, int nColumn);

    // A mode the dialog does not know is refused: it does not open and answers IDCANCEL.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    int GetMode() const { return mode; }
    const CString& GetValue() const { return valueText; }
    BOOL IsWrite() const { return mode >= PE_WRITE_GRID && mode <= PE_WRITE_CHART; }
    static BOOL IsKnownMode(int nMode) { return nMode >= PE_FORCE_GRID && nMode <= PE_WRITE_CHART; }
    // The text sent for a typed value: blanks trimmed, "ON" and "OFF" in any case as 1 and 0.
    static CString RequestValue(const CString& typed);
    // The value proposed for the one shown now: a Boolean is offered its opposite state.
    static CString ProposedValue(const CString& shown);

protected:
    // Sends the request of the mode with the value; answers the executive's status.
    virtual LONG SendRequest(const CString& value);

private:
    void UpdateButton();

    int mode;
    Pd_ID objectId;
    unsigned short network = 0;
    GRID_OPERAND_LOCATION gridLocation{};
    int textLine = 0;
    int textColumn = 0;
    unsigned short chartRow = 0;
    CString addressText;
    CString valueText;
    QLineEdit* valueEdit = nullptr;
    QPushButton* m_pOk = nullptr;
};
