// The user instruction libraries the program loads (one settings subkey per library, named
// by its GUID, with the file in "path"), the functions that read, extend and write that list,
// and the Add/Remove Instruction Libraries dialog.
#pragma once

#include <ui/controls/CDialog.h>

#include <vector>

class QListWidget;
class QPushButton;

struct UserLibRegEntry
{
    CString m_strId;
    CString m_strPath;
};

using UserLibRegArray = std::vector<UserLibRegEntry>;

// The GUID in the list's text form: "{%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}".
CString PdFormatLibraryId(const GUID& guid);
void PdReadUserLibraries(UserLibRegArray& list);
void PdWriteUserLibraries(const UserLibRegArray& list);
// Checks the file with the model and appends it; 0xA00008D7 when the library is listed.
LONG PdAddUserLibrary(const CString& path, UserLibRegArray& list);

class PdAddRemoveLibs final : public CDialog
{
public:
    explicit PdAddRemoveLibs(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    void OnAdd();
    void OnRemove();
    const UserLibRegArray& GetList() const { return m_list; }
    BOOL IsChanged() const { return m_bChanged; }

private:
    void ShowList();

    UserLibRegArray m_list;
    BOOL m_bChanged = FALSE;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pRemove = nullptr;
};
