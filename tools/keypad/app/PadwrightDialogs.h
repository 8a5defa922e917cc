// PadwrightDialogs: the small windows of the keypad editor: the family dialog, the help link
// buttons, the in-place label editor, the button properties dialog, the options sheet, the
// print options and the About dialog.
#pragma once

#include "Padwright/KeypadButtons.h"

#include <QDialog>
#include <QFileDialog>
#include <QIcon>
#include <QPrintDialog>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>

class CPanelApp;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QCheckBox;

// The help link: a flat button with a help bitmap and blue text that opens the help file.
class CHelpButton : public QPushButton
{
    Q_OBJECT
public:
    CHelpButton(const QString& text, int nHelpContext, QWidget* pParent);
    int HelpContext() const { return m_nHelpContext; }
    void SetHelpContext(int nContext) { m_nHelpContext = nContext; }
    // The bitmap drawn at the button's top left.
    void LoadBitmaps(const QIcon& bitmap) { m_Bitmap = bitmap; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    int m_nHelpContext;
    QIcon m_Bitmap;
};

// The main frame's help link (context 1).
class CTDHelpButton final : public CHelpButton
{
    Q_OBJECT
public:
    using CHelpButton::CHelpButton;
};

// The in-place edit of a button label: Escape puts back the text SetText gave.
class CEditLC final : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    void SetText(const QString& text)
    {
        m_Remembered = text;
        setText(text);
    }
    const QString& RememberedText() const { return m_Remembered; }

private:
    QString m_Remembered;
};

// A dialog with the white header band (title, subtitle) above its own controls and the help
// link at its bottom.
class CHeaderDlg : public QDialog
{
    Q_OBJECT
public:
    CHeaderDlg(const QString& title, const QString& subtitle, QWidget* pParent);

protected:
    QWidget* Body() const { return m_pBody; }

private:
    QWidget* m_pBody = nullptr;
};

// The family of a new keypad.
class KeypadTypes final : public CHeaderDlg
{
    Q_OBJECT
public:
    KeypadTypes(CPanelApp& app, QWidget* pParent);
    // The chosen family after OK: 0 for TD Q1c, 2 for TD Q5c, 1 otherwise.
    int Family() const;

private:
    QRadioButton* m_pQ3 = nullptr;
    QRadioButton* m_pQ1 = nullptr;
    QRadioButton* m_pQ5 = nullptr;
};

// The normalised name of the properties dialog: blanks trimmed; unless quoted, inner blanks
// become underscores and runs of underscores one; at most 23 characters.
std::string NormaliseButtonName(const std::string& name);
// The function codes the dialog offers for the family, in order.
std::vector<std::int32_t> OfferedFunctions(int nFamily);

class CPropertiesDialog final : public CHeaderDlg
{
    Q_OBJECT
public:
    CPropertiesDialog(std::int32_t nId, const Padwright::ButtonLabelList& labels, int nFamily, QWidget* pParent);

    void SetName(const std::string& name);
    std::string Name() const { return m_Name; }
    void SetFunction(std::int32_t nFunction);
    std::int32_t Function() const { return m_nFunction; }
    void SetSetBit(std::int32_t nSetBit) { m_nSetBit = nSetBit; }
    std::int32_t SetBit() const { return m_nSetBit; }
    void accept() override;

private:
    void OnSelectionChange();

    std::int32_t m_nId;
    const Padwright::ButtonLabelList& m_Labels;
    int m_nFamily;
    std::string m_Name;
    std::int32_t m_nFunction = 0;
    std::int32_t m_nSetBit = 0;
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pFunction = nullptr;
    QLabel* m_pDescription = nullptr;
    QLabel* m_pHint = nullptr;
};

// The General page of the Options sheet: the user-interface language.
class COptionsGeneralPage final : public QWidget
{
    Q_OBJECT
public:
    explicit COptionsGeneralPage(QWidget* pParent);
    // Stores the chosen language in the common user settings; true when it is another one
    // than the page started with.
    bool Apply();

private:
    QListWidget* m_pLanguages = nullptr;
    std::vector<unsigned> m_LanguageIds;
    unsigned m_nStartId = 1033;
};

class COptionsPropertySheet final : public QDialog
{
    Q_OBJECT
public:
    explicit COptionsPropertySheet(QWidget* pParent);
    void accept() override;

private:
    COptionsGeneralPage* m_pGeneral = nullptr;
};

// The print options: orientation, outlines, offsets and bleed, applied at once.
class CSettingsDialog final : public QDialog
{
    Q_OBJECT
public:
    CSettingsDialog(CPanelApp& app, QWidget* pParent);
    void reject() override;

signals:
    void settingsChanged();

private:
    void Apply();
    void Refresh();

    CPanelApp& m_App;
    int m_Saved[8] = {};
    QCheckBox* m_pFlipH = nullptr;
    QCheckBox* m_pFlipV = nullptr;
    QCheckBox* m_pButtons = nullptr;
    QCheckBox* m_pLcd = nullptr;
    QCheckBox* m_pBorder = nullptr;
    QSpinBox* m_pTop = nullptr;
    QSpinBox* m_pLeft = nullptr;
    QSpinBox* m_pBleed = nullptr;
};

class CAboutDlg final : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* pParent);
};

// The print setup of the keypad editor: landscape on envelope paper, the portrait choice off.
class PadwrightPrintDialog final : public QPrintDialog
{
    Q_OBJECT
public:
    PadwrightPrintDialog(QPrinter* pPrinter, QWidget* pParent);
};

// The program's file dialog: its own dialog on every desktop, answering IDOK or IDCANCEL.
class CFileDialogEx final : public QFileDialog
{
    Q_OBJECT
public:
    CFileDialogEx(bool bOpen, const QString& title, const QString& fileName, const QString& filter, QWidget* pParent);
    // 1 (IDOK) or 2 (IDCANCEL); the owner gets the focus back afterwards.
    int DoModal();
    QString PathName() const;
};

// The file prompt of the keypad documents.
class CDocManagerEx final
{
public:
    // Open offers every keypad family and all files; save offers the family's own filter,
    // proposes the name and adds the family's extension. True when the user chose a file.
    static bool DoPromptFileName(QString& fileName, const QString& title, bool bOpen, int nFamily,
                                 const QString& initialDirectory, QWidget* pParent);
};
