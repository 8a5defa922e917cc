// The three pages of the trace control panel's tab control: Main Level, Driver Level and Set
// Output. Each keeps a working copy of the settings that follows its controls; the main
// dialog loads a page from the master copy (Show) and takes it back (Commit).
#pragma once

#include <tracepanel/PanelSettings.h>

#include <ui/controls/CDialog.h>

#include <string>

class QLineEdit;

// A page: a child dialog whose Enter and Escape do nothing.
class CTracePanelPage : public CDialog
{
public:
    CTracePanelPage(UINT nIDTemplate, const char* caption) : CDialog(nIDTemplate), m_caption(caption) {}
    const char* Caption() const { return m_caption; }
    void OnOK() override {}
    void OnCancel() override {}
    // Loads the working copy into the controls.
    virtual void Reload() = 0;

protected:
    QLineEdit* AddEdit(QWidget* parent, int id, int limit, std::string* field, bool enabled = true);
    void ReadEdits();

    PanelSettings m_work;

private:
    const char* m_caption;
    std::vector<std::pair<int, std::string*>> m_edits;
};

class CMainLevelPage final : public CTracePanelPage
{
public:
    CMainLevelPage() : CTracePanelPage(107, "Main Level") {}
    void CreateControls(QDialog* pDialog) override;
    void Reload() override;
    void Show(const PanelSettings& settings);
    void Commit(PanelSettings* settings);
};

class CDriverLevelPage final : public CTracePanelPage
{
public:
    CDriverLevelPage() : CTracePanelPage(108, "Driver Level") {}
    void CreateControls(QDialog* pDialog) override;
    void Reload() override;
    void Show(const PanelSettings& settings);
    void Commit(PanelSettings* settings);

private:
    void OnDriverCheck(int driver);
};

class COutputPage final : public CTracePanelPage
{
public:
    COutputPage() : CTracePanelPage(110, "Set Output") {}
    void CreateControls(QDialog* pDialog) override;
    void Reload() override;
    void Show(const PanelSettings& settings);
    void Commit(PanelSettings* settings);
};

// The choices of the Set Output page's file buttons: the trace file of a pair (qnfile2.trc)
// names the pair (qnfile.trc); an engine file with its number (name_03.btf) names its set
// (name.btf). Anything else leaves the current name.
std::string TraceFileNameFromChoice(const std::string& chosen, const std::string& current);
std::string EngineFileNameFromChoice(const std::string& chosen, const std::string& current);
