// HbSheetDialog: the window of a station property sheet and its pages: the general page
// (template 131), the interfaces page (100) with the type choice of a new node (102), and the
// assignment page (133). The windows show the module's page models and hand every command to
// them. Loading this library installs the module's sheet runner.
#pragma once

#include <Hostbridge/sheets/CMyPropertySheet.h>

#include <QDialog>

#include <vector>

class AllgemeinDlg;
class CFullRowListCtrl;
class CIsoEditbox;
class FremdStDlg;
class NodeTypeDlg;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class ZuordnungDlg;

// Dialog units of the module's templates (MS Sans Serif 8) in pixels.
QRect HbDialogRect(int x, int y, int width, int height);

// A page window: shows its model and takes its controls' values back.
class HbPageWidget : public QWidget
{
public:
    explicit HbPageWidget(QWidget* parent) : QWidget(parent) {}
    // Shows the model's state.
    virtual void Sync() = 0;
    // Hands the controls' values to the model (before OK).
    virtual void Store() {}
};

class HbGeneralPageWidget final : public HbPageWidget
{
public:
    HbGeneralPageWidget(AllgemeinDlg& page, QWidget* parent);
    ~HbGeneralPageWidget() override;
    void Sync() override;
    void Store() override;
    CIsoEditbox* NameEdit() const { return m_name; }

private:
    AllgemeinDlg& m_page;
    CIsoEditbox* m_name;
    QWidget* m_path;
    QWidget* m_location;
    QWidget* m_author;
    QLabel* m_created;
    QLabel* m_changed;
    QPlainTextEdit* m_comment;
};

class HbInterfacesPageWidget final : public HbPageWidget
{
public:
    HbInterfacesPageWidget(FremdStDlg& page, QWidget* parent);
    void Sync() override;
    CFullRowListCtrl* List() const { return m_list; }
    QPushButton* Button(int id) const;

private:
    FremdStDlg& m_page;
    CFullRowListCtrl* m_list;
    std::vector<QPushButton*> m_buttons;
};

class HbAssignmentPageWidget final : public HbPageWidget
{
public:
    HbAssignmentPageWidget(ZuordnungDlg& page, QWidget* parent);
    ~HbAssignmentPageWidget() override;
    void Sync() override;
    CFullRowListCtrl* List(int id) const;
    QPushButton* Button(int id) const;
    QCheckBox* ActiveBox() const { return m_active; }

private:
    ZuordnungDlg& m_page;
    CFullRowListCtrl* m_nodes;
    CFullRowListCtrl* m_devices;
    CFullRowListCtrl* m_pairs;
    QPushButton* m_assign;
    QPushButton* m_release;
    QCheckBox* m_active;
};

// The type choice of a new node (template 102).
class HbNodeTypeDialog final : public QDialog
{
public:
    HbNodeTypeDialog(NodeTypeDlg& choice, QWidget* parent);
    QListWidget* List() const { return m_list; }
    // OK or a double click: the selected item's type becomes the choice.
    void TakeChoice();

private:
    NodeTypeDlg& m_choice;
    QListWidget* m_list;
};

class HbSheetDialog final : public QDialog
{
public:
    explicit HbSheetDialog(CMyPropertySheet& sheet, QWidget* parent = nullptr);
    ~HbSheetDialog() override;

    // OK: the pages take their values, and the sheet decides whether and how it ends.
    void PressOk();
    void PressCancel();
    // Escape and the window's close: Cancel, which every page hears of.
    void reject() override;
    CMyPropertySheet::Result Result() const { return m_result; }
    QTabWidget* Tabs() const { return m_tabs; }
    HbPageWidget* PageWidget(size_t index) const { return index < m_pages.size() ? m_pages[index] : nullptr; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Activate(int index);
    bool m_placed = false;
    QMetaObject::Connection m_focusWatch;

    CMyPropertySheet& m_sheet;
    QTabWidget* m_tabs;
    std::vector<HbPageWidget*> m_pages;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_help;
    CMyPropertySheet::Result m_result = CMyPropertySheet::Result::Cancel;
};
