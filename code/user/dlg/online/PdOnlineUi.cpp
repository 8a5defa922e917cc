// The online dialogs' shared widget and text helpers.
#include <Online/PdOnlineUi.h>

#include <Online/PdOnlineServices.h>

#include <Regbroker/Regbroker.h>
#include <ui/controls/CDialog.h>
#include <ui/windows/CWnd.h>
#include <ui/windows/UiTypes.h>
#include <ui/controls/ZelItemText.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel* PdOnlineLabel(QWidget* parent, int nID)
{
    auto* label = new QLabel(parent);
    ZelSetCtrlId(label, nID);
    return label;
}

QPushButton* PdOnlineButton(QWidget* parent, int nID)
{
    auto* button = new QPushButton(parent);
    ZelSetCtrlId(button, nID);
    return button;
}

QCheckBox* PdOnlineCheck(QWidget* parent, int nID)
{
    auto* check = new QCheckBox(parent);
    ZelSetCtrlId(check, nID);
    return check;
}

void PdSetItemText(CWnd& wnd, int nID, const CString& text)
{
    ZelSetItemText(wnd, nID, text);
}

CString PdGetItemText(CWnd& wnd, int nID)
{
    return ZelGetItemText(wnd, nID);
}

void PdSetItemTextId(CWnd& wnd, int nID, LONG nTextId)
{
    PdSetItemText(wnd, nID, PdOnlineText(nTextId));
}

void PdShowItem(CWnd& wnd, int nID, BOOL bShow)
{
    if (QWidget* w = wnd.GetDlgItemWidget(nID))
        w->setVisible(bShow != 0);
}

void PdEnableItem(CWnd& wnd, int nID, BOOL bEnable)
{
    if (QWidget* w = wnd.GetDlgItemWidget(nID))
        w->setEnabled(bEnable != 0);
}

BOOL PdIsItemEnabled(CWnd& wnd, int nID)
{
    QWidget* w = wnd.GetDlgItemWidget(nID);
    return w && w->isEnabled();
}

BOOL PdIsItemShown(CWnd& wnd, int nID)
{
    QWidget* w = wnd.GetDlgItemWidget(nID);
    return w && !w->isHidden();
}

void PdSetCaption(CWnd& wnd, LONG nTextId)
{
    if (QWidget* w = wnd.GetWidget())
        w->setWindowTitle(ZelQString(PdOnlineText(nTextId)));
}

int PdReadOnlineOption(const char* name, int nDefault)
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? user->m_Product.ReadIntValue(name, nDefault) : nDefault;
}

void PdWriteOnlineOption(const char* name, int nValue)
{
    if (CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject())
        user->m_Product.WriteIntValue(name, nValue);
}

CString PdFormatInt(const CString& format, int nValue)
{
    CString text;
    text.Format(format.GetString(), nValue);
    return text;
}

CString PdFormatText(const CString& format, const CString& value)
{
    CString text;
    text.Format(format.GetString(), value.GetString());
    return text;
}
