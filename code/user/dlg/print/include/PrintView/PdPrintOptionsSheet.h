// The print options sheet: how the editors print their objects, stored in the product's
// current-user settings: the program editor page (properties block, local variable table,
// networks not split across pages) and the data block page (properties block).
#pragma once

#include <ui/controls/CDialog.h>

class QCheckBox;

class CLadderPrintOptsPage : public CPropertyPage
{
public:
    CLadderPrintOptsPage();
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    // Stores the check boxes (the sheet's OK).
    BOOL OnApply() override;
};

class CDBPrintOptsPage : public CPropertyPage
{
public:
    CDBPrintOptsPage();
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
};

// Runs the sheet modally; OK stores the pages' check boxes, Cancel nothing.
void PdShowPrintOptionsSheet();
