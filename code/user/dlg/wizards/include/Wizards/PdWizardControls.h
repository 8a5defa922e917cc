// Building blocks of the wizard pages: the controls a page creates by id, and the reads and
// writes of those controls by id.
#pragma once

#include <afx/CString.h>
#include <ui/windows/CWnd.h>

#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pdwiz
{

QLabel* Label(QWidget* parent, int nID, const CString& text = CString(), bool bWrap = false);
QLineEdit* Edit(QWidget* parent, int nID, int nMaxLength = 0);
QCheckBox* CheckBox(QWidget* parent, int nID, const CString& text = CString());
QComboBox* Combo(QWidget* parent, int nID);
QPushButton* Button(QWidget* parent, int nID, const CString& text = CString());
// An up-down pair beside an edit; each click reports the position change as a spin control
// does (-1 for the up arrow, +1 for the down arrow).
QWidget* Spin(QWidget* parent, int nID, std::function<void(int nDelta)> onDelta);
// The page's picture; hidden when the page has none or it does not load.
QLabel* Bitmap(QWidget* parent, int nID, UINT nBitmapId);
// The head of a page: its title in bold over its text, beside the page's picture.
QHBoxLayout* IntroHeader(QWidget* parent, int nTitleId, int nTextId, int nBitmapCtrlId, UINT nBitmapId);

CString GetText(const CWnd& wnd, int nID);
void SetText(CWnd& wnd, int nID, const CString& text);
bool IsChecked(const CWnd& wnd, int nID);
void SetChecked(CWnd& wnd, int nID, bool bChecked);
void Enable(CWnd& wnd, int nID, bool bEnable);
void Show(CWnd& wnd, int nID, bool bShow);
bool IsShown(const CWnd& wnd, int nID);
int GetSel(const CWnd& wnd, int nID);
void SetSel(CWnd& wnd, int nID, int nIndex);
// The edit takes digits only, as a range edit does (other characters typed are dropped).
void DigitsOnly(QLineEdit* edit);
// Runs fn when the edit loses the focus (or its text is confirmed with Enter).
void OnFocusLost(QLineEdit* edit, std::function<void()> fn);
// Runs fn each time the widget gains the keyboard focus.
void OnFocusGained(QWidget* widget, std::function<void()> fn);
void OnClicked(QWidget* button, std::function<void()> fn);
void OnSelChange(QComboBox* combo, std::function<void()> fn);

} // namespace pdwiz
