// What the text display wizard's pages and dialogs share: texts by id, formatted texts, the
// radio buttons and lists by id, and the title with the language set's name.
#pragma once

#include <afx/CString.h>

#include <functional>

class CWnd;
class EX_TDQ3WizardConfiguration;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tdwiz
{

// The caption of the wizard's sheet and the title of the first-generation pages.
inline constexpr UINT IDS_TD_CAPTION = 10415;

CString T(UINT nId);
// The text of the id with its one placeholder filled.
CString Fmt(UINT nId, const CString& a);
CString FmtInt(UINT nId, int n);
QRadioButton* Radio(QWidget* parent, int nID, const CString& text = CString());
void SetGroupTitle(CWnd& wnd, int nID, const CString& text);
QComboBox* ComboOf(const CWnd& wnd, int nID);
// The item data of a list's selected entry; -1 without a selection.
int ItemData(const CWnd& wnd, int nID);
// Selects the entry with the item data (the first entry when none has it).
void SelectData(CWnd& wnd, int nID, int nData);
// The header text of a step's introduction and completion pages: large and blue.
void BlueHeader(CWnd& wnd, int nID);
// The title with the current language set's name (inside the parentheses of a stored one).
// Runs fn each time the widget gains the focus.
void OnFocusIn(QWidget* widget, std::function<void()> fn);
CString WithLanguageSet(const EX_TDQ3WizardConfiguration& config, const CString& title, bool bExisting);

// The navigation group of the first-generation message pages: previous, next, go to, the
// go-to number and its spin.
struct GoToControls
{
    QGroupBox* group = nullptr;
    QPushButton* go = nullptr;
    QLineEdit* number = nullptr;
};
GoToControls NavigationGroup(QWidget* parent, int nGroup, QPushButton* previous, QPushButton* next, int nGo,
                             int nNumber, int nSpin, std::function<void(int nDelta)> onSpin);

} // namespace tdwiz
