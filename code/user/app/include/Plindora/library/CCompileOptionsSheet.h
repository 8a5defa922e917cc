// CCompileOptionsSheet: the Create Library sheet on a copy of the project's compiler
// properties: which subroutines become instructions, the library's name, file and version,
// and its password protection.
#pragma once

#include <Ifaceset/object/EXCompilerProperties.h>
#include <ui/controls/CDialog.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class CCompileOptionsSheet;

class CLibPropsInstructions final : public CPropertyPage
{
public:
    explicit CLibPropsInstructions(CCompileOptionsSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnApply() override;
    void AddSelected();
    void RemoveSelected();
    QTreeWidget* GetProjectTree() const { return m_pProject; }
    QTreeWidget* GetLibraryTree() const { return m_pLibrary; }

private:
    CCompileOptionsSheet& m_sheet;
    QTreeWidget* m_pProject = nullptr;
    QTreeWidget* m_pLibrary = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
};

class CLibPropsNameVersion final : public CPropertyPage
{
public:
    explicit CLibPropsNameVersion(CCompileOptionsSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void UpdatePreview();
    // The path as the library is stored: ".pdl" added when the name has no extension, a bare
    // name placed in the default library folder; empty when the path is no library file.
    static CString CheckLibraryPath(const CString& path, const CString& defaultFolder);

private:
    CCompileOptionsSheet& m_sheet;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pPath = nullptr;
    QSpinBox* m_pMajor = nullptr;
    QSpinBox* m_pMinor = nullptr;
    QLabel* m_pPreview = nullptr;
};

class CLibPropsProtection final : public CPropertyPage
{
public:
    explicit CLibPropsProtection(CCompileOptionsSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void ApplyCheck();

private:
    CCompileOptionsSheet& m_sheet;
    QCheckBox* m_pProtect = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pVerify = nullptr;
};

class CCompileOptionsSheet final : public CPropertySheet
{
public:
    CCompileOptionsSheet(const CString& caption, const EXCompilerProperties& properties, CWnd* pParent = nullptr);
    ~CCompileOptionsSheet() override;
    EXCompilerProperties& GetProperties() { return m_properties; }
    BOOL OnInitDialog() override;
    CLibPropsInstructions& GetInstructionsPage() { return m_instructions; }

private:
    EXCompilerProperties m_properties;
    CLibPropsInstructions m_instructions;
    CLibPropsNameVersion m_nameVersion;
    CLibPropsProtection m_protection;
};
