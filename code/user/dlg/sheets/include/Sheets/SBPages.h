// The twelve pages of the System Block sheet: communication ports, background time, retentive
// ranges, password, digital and analog output tables, digital and analog input filters, pulse
// catch, LED, program edit in RUN and the module configuration addresses.
#pragma once

#include <Sheets/SBBasePage.h>

class SBCommunicationPortPage final : public SBBasePage
{
public:
    SBCommunicationPortPage();
    int StoreToBlock() override;
    int LoadFromBlock() override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBCommunicationBackgroundPage final : public SBBasePage
{
public:
    SBCommunicationBackgroundPage();
    int StoreToBlock() override;
    int LoadFromBlock() override;
    BOOL OnKillActive() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBRetentiveRangePage final : public SBBasePage
{
public:
    SBRetentiveRangePage();
    int StoreToBlock() override;
    int LoadFromBlock() override;
    BOOL OnKillActive() override;
    // Range k back to V bytes, offset 0, count 0.
    void ClearRange(int k);

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBPasswordPage final : public SBBasePage
{
public:
    SBPasswordPage();
    int StoreToBlock() override;
    int LoadFromBlock() override;
    BOOL OnKillActive() override;
    void ShowLevel(int nLevel);

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;

private:
    int CheckedLevel() const;
};

// The four pages shown in pairs take a long tab title when the sheet shows all pages.
class SBPairedPage : public SBBasePage
{
public:
    SBPairedPage(UINT nIDTemplate, UINT nShortTitle, UINT nLongTitle, UINT nHeaderTitle, UINT nHeaderText);
    void SetTitleForAllPages(int bAllPages);

private:
    UINT m_nShortTitle;
    UINT m_nLongTitle;
};

class SBOutputTablePage final : public SBPairedPage
{
public:
    SBOutputTablePage();
    int StoreToBlock() override;
    int LoadFromBlock() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBAnalogOutputTablePage final : public SBPairedPage
{
public:
    SBAnalogOutputTablePage();
    int StoreToBlock() override;
    int LoadFromBlock() override;
    BOOL OnKillActive() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBDigitalInputFilterPage final : public SBPairedPage
{
public:
    SBDigitalInputFilterPage();
    int StoreToBlock() override;
    int LoadFromBlock() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBAnalogInputFilterPage final : public SBPairedPage
{
public:
    SBAnalogInputFilterPage();
    int StoreToBlock() override;
    int LoadFromBlock() override;
    BOOL OnKillActive() override;
    // The deadband's arrows move from one multiple of 16 to the next.
    int SpinStep(int nSpinID, int nPosition, int nDelta, int nSpinMin, int nSpinMax) override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBPulseCatchBitsPage final : public SBBasePage
{
public:
    SBPulseCatchBitsPage();
    int StoreToBlock() override;
    int LoadFromBlock() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBConfigureLEDPage final : public SBBasePage
{
public:
    SBConfigureLEDPage();
    int StoreToBlock() override;
    int LoadFromBlock() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class SBProgramEditInRunPage final : public SBBasePage
{
public:
    SBProgramEditInRunPage();
    int StoreToBlock() override;
    int LoadFromBlock() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};

class CSystemBlockIMPointersPage final : public SBBasePage
{
public:
    CSystemBlockIMPointersPage();
    int LoadFromBlock() override;

protected:
    void BuildControls(QWidget* pPage, QGridLayout* pGrid) override;
};
