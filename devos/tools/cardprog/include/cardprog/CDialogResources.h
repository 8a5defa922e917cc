// The resources dialog: the interrupt, memory range, input/output range and DMA channel that
// a driver service may use, marked where it uses them now and where others use them too.
#pragma once

#include <cardprog/DriverResources.h>

#include <ui/controls/CDialog.h>

#include <string>

class CDialogResources final : public CDialog
{
public:
    CDialogResources(const std::string& title, std::string service, CWnd* pParent = nullptr);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The help page of the dialog.
    void OnHelp();
    const std::string& Caption() const { return m_caption; }

private:
    int FillResourceCombo(int id, ResourceKind kind);

    std::string m_caption;
    std::string m_service;
    ResourceUse m_use;
};
