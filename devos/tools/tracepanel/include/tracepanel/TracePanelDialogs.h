// The trace control panel's small modal dialogs: the format and output kind choosers and the
// trace level and special online level dialogs.
#pragma once

#include <tracepanel/PanelSettings.h>

#include <ui/controls/CDialog.h>

#include <string>
#include <vector>

// A chooser of one text among radio buttons (format chooser 132, output kind chooser 131).
class CChoiceDlg : public CDialog
{
public:
    struct Choice
    {
        int id;
        const char* caption;
        const char* text;
    };
    CChoiceDlg(UINT nIDTemplate, const char* caption, const char* group, std::vector<Choice> choices,
               std::string current, CWnd* pParent = nullptr);
    // The loaded text until a radio button is clicked.
    const std::string& Result() const { return m_result; }

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;

private:
    const char* m_caption;
    const char* m_group;
    std::vector<Choice> m_choices;
    std::string m_result;
};

class CFormatDlg final : public CChoiceDlg
{
public:
    explicit CFormatDlg(std::string current, CWnd* pParent = nullptr);
};

class COutputKindDlg final : public CChoiceDlg
{
public:
    explicit COutputKindDlg(std::string current, CWnd* pParent = nullptr);
};

// Check boxes over the bits of a record (trace level dialog 134, special online level 133).
class CFlagsDlg : public CDialog
{
public:
    struct Flag
    {
        int id;
        const char* caption;
        const char* name = nullptr; // the check box's object name, when the record names it
    };
    CFlagsDlg(UINT nIDTemplate, const char* caption, const char* group, std::vector<Flag> flags,
              std::vector<int> values, CWnd* pParent = nullptr);
    const std::vector<int>& Values() const { return m_values; }

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;

private:
    const char* m_caption;
    const char* m_group;
    std::vector<Flag> m_flags;
    std::vector<int> m_values;
};

// Level active and the eight level flags.
class CTraceLevelDlg final : public CFlagsDlg
{
public:
    // levelActivName names the level-active check box after the record's field (a driver's
    // LevelActiv<Word>).
    explicit CTraceLevelDlg(const TraceLevelFlags& flags, CWnd* pParent = nullptr,
                            const char* levelActivName = nullptr);
    TraceLevelFlags Flags() const;
};

class COnlineLevelDlg final : public CFlagsDlg
{
public:
    explicit COnlineLevelDlg(const OnlineLevelFlags& flags, CWnd* pParent = nullptr);
    OnlineLevelFlags Flags() const;
};

// The about box: the program's name and version.
class CAboutDlg final : public CDialog
{
public:
    explicit CAboutDlg(CWnd* pParent = nullptr) : CDialog(100, pParent) {}
    void CreateControls(QDialog* pDialog) override;
};
