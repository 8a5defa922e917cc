// HbSheetDialog: the property sheet's window and its pages.
#include "HostbridgeUi/HbSheetDialog.h"

#include "HostbridgeUi/HbControls.h"

#include <Hostbridge/sheets/FremdStDlg.h>
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/host/HbStartup.h>
#include <Hostbridge/sheets/ZuordnungDlg.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Builds the property sheet's window and pages over page objects that hold the data and the rules.
// Sync copies a page object's state into the controls and Store takes typed fields back; the list
// pages pass an action to the page object at once. HbSheetDialog makes a widget for each known
// page type, reports tab and focus changes to the sheet and lets it decide on OK and Cancel.
// Controls are told apart by an id kept as a dynamic property under this name. The object at the
// end of the file installs the functions that show sheets and messages.
constexpr const char* kControlId = "hbId";

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

// Takes dialog units and returns the widget, so that creating and placing fit in one expression.
// With id 0 no property is set, and ControlId then reports 0.
template <typename W> W* Place(W* widget, int id, int x, int y, int width, int height)
{
    widget->setGeometry(HbDialogRect(x, y, width, height));
    if (id != 0)
        widget->setProperty(kControlId, id);
    return widget;
}

// A label; its mnemonic ("&") leads to the buddy control, or is dropped without one.
QLabel* Label(QWidget* parent, const char* text, int id, int x, int y, int width, int height, QWidget* buddy = nullptr)
{
    // QLabel turns the ampersand into a mnemonic only when it has a buddy; otherwise it would show
    // as a character. The buddy must exist already, which is why the pages create a control before
    // its label.
    QString shown = QString::fromUtf8(text);
    if (buddy == nullptr)
        shown.remove(QLatin1Char('&'));
    auto* label = new QLabel(shown, parent);
    label->setWordWrap(height > 8);
    if (buddy != nullptr)
        label->setBuddy(buddy);
    Place(label, id, x, y, width, height);
    // A one-line label is never cut: it takes the width its text needs.
    if (height <= 8)
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    return label;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, int id, int x, int y, int width, int height)
{
    auto* edit = Place(new QLineEdit(parent), id, x, y, width, height);
    edit->setReadOnly(true);
    return edit;
}

// A page's size from its template.
void SizePage(QWidget* page, int width, int height)
{
    page->setMinimumSize(HbDialogRect(0, 0, width, height).size());
}

int ControlId(const QWidget* widget)
{
    return widget != nullptr ? widget->property(kControlId).toInt() : 0;
}

} // namespace

QRect HbDialogRect(int x, int y, int width, int height)
{
    // A dialog unit is a quarter of the font's average character width and an eighth of its
    // height.
    const QFontMetrics metrics(QApplication::font());
    // The lower limits keep a unit at one pixel or more. With a base of 6 by 13, x 80 becomes 80 *
    // 6 / 4 = 120 and a height of 8 becomes 13. The division drops fractions, so y 7 becomes 11,
    // not 11.375.
    const int baseX = std::max(4, metrics.averageCharWidth());
    const int baseY = std::max(8, metrics.height());
    return QRect(x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8);
}

// ---- General page ----

HbGeneralPageWidget::HbGeneralPageWidget(AllgemeinDlg& page, QWidget* parent) : HbPageWidget(parent), m_page(page)
{
    SizePage(this, 326, 178);
    m_name = Place(new CIsoEditbox(this), AllgemeinDlg::kIdName, 80, 7, 239, 13);
    Label(this, "&Name:", 1071, 7, 7, 64, 8, m_name);
    m_name->SetPattern(page.NamePattern().Text());
    Label(this, "Projektpfad:", 1028, 7, 25, 64, 8);
    m_path = ReadOnlyEdit(this, AllgemeinDlg::kIdPath, 80, 25, 239, 12);
    Label(this, "Speicherort\ndes Projekts:", 1092, 7, 39, 64, 16);
    m_location = ReadOnlyEdit(this, 1093, 80, 43, 239, 12);
    m_author = Place(new QLineEdit(this), AllgemeinDlg::kIdAuthor, 80, 60, 239, 13);
    Label(this, "&Autor:", 1029, 7, 62, 64, 8, m_author);
    Label(this, "Erstellt am:", 1030, 7, 85, 66, 8);
    m_created = Label(this, "", AllgemeinDlg::kIdCreated, 80, 85, 132, 8);
    Label(this, "Zuletzt geändert am:", 1032, 7, 97, 66, 8);
    m_changed = Label(this, "", AllgemeinDlg::kIdChanged, 80, 97, 132, 8);
    m_comment = Place(new QPlainTextEdit(this), AllgemeinDlg::kIdComment, 80, 118, 239, 53);
    Label(this, "&Kommentar:", 1034, 7, 118, 64, 8, m_comment);
    // The values start right of the widest label, so that no label runs into its value.
    const int valueX = HbDialogRect(80, 0, 0, 0).x();
    int labelsEnd = 0;
    for (QLabel* label : findChildren<QLabel*>())
    {
        // Labels that start at valueX are the two date values themselves and do not count. The
        // added 1 turns the inclusive right edge into the first free pixel.
        if (label->x() < valueX)
            labelsEnd = std::max(labelsEnd, label->geometry().right() + 1);
    }
    // With valueX at 120 and the widest label ending at 131 the values move by 131 + 6 - 120 = 17;
    // with labels ending at 110 the sum is -4 and nothing moves.
    const int shift = std::max(0, labelsEnd + 6 - valueX);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        // Only the left edge moves, so the controls get narrower and their right edges stay in
        // line.
        if (child->x() == valueX && shift > 0)
            child->setGeometry(child->geometry().adjusted(shift, 0, 0, 0));
    }
    // The page needs the typed name before it hears of the focus change, so the text is stored
    // first. A target outside this window, or none, is reported as kHbFocusOutside, and a control
    // without an id as 0.
    m_name->onFocusLeft = [this](CIsoEditbox*, QWidget* next)
    {
        m_page.m_name = m_name->text().toStdString();
        m_page.OnNameFocusLost(next != nullptr && window()->isAncestorOf(next) ? ControlId(next) : kHbFocusOutside);
    };
}

// The edit is a child and is deleted after this body, by the base class; losing the focus then
// would call the handler on a page widget already half gone.
HbGeneralPageWidget::~HbGeneralPageWidget()
{
    m_name->onFocusLeft = nullptr;
}

void HbGeneralPageWidget::Sync()
{
    m_name->setText(Text(m_page.m_name));
    static_cast<QLineEdit*>(m_path)->setText(Text(m_page.m_path));
    static_cast<QLineEdit*>(m_author)->setText(Text(m_page.m_author));
    m_created->setText(Text(m_page.m_created));
    m_changed->setText(Text(m_page.m_changed));
    m_comment->setPlainText(Text(m_page.m_comment));
    // The name is changed through the host; the other edits follow the page's editability.
    m_name->setEnabled(false);
    m_author->setEnabled(m_page.IsEditable());
    m_comment->setEnabled(m_page.IsEditable());
}

// Takes back the three fields that hold typed text; path and dates are display only. It copies
// whatever the controls hold, so Sync must have filled them before.
void HbGeneralPageWidget::Store()
{
    m_page.m_name = m_name->text().toStdString();
    m_page.m_author = static_cast<QLineEdit*>(m_author)->text().toStdString();
    m_page.m_comment = m_comment->toPlainText().toStdString();
}

// ---- Interfaces page ----

HbInterfacesPageWidget::HbInterfacesPageWidget(FremdStDlg& page, QWidget* parent) : HbPageWidget(parent), m_page(page)
{
    SizePage(this, 326, 155);
    m_list = Place(new CFullRowListCtrl(this), FremdStDlg::kIdList, 7, 7, 311, 99);
    const struct
    {
        int id;
        const char* text;
        int x;
    } buttons[] = {{FremdStDlg::kIdNew, "&Neu...", 7},
                   {FremdStDlg::kIdProperties, "&Eigenschaften...", 79},
                   {FremdStDlg::kIdGenerate, "LDB &Generieren...", 151},
                   {FremdStDlg::kIdDelete, "&Löschen", 254}};
    // Buttons take the width their text needs and keep their order from left to right.
    int right = 0;
    for (const auto& b : buttons)
    {
        QPushButton* button = Place(new QPushButton(QString::fromUtf8(b.text), this), b.id, b.x, 112, 65, 14);
        button->resize(std::max(button->width(), button->sizeHint().width()), button->height());
        // A widened button pushes the next one along. If one ends at 115 and the next is due at
        // 118, that one moves to 121; due at 125 it stays.
        if (button->x() < right + 6)
            button->move(right + 6, button->y());
        right = button->geometry().right();
        m_buttons.push_back(button);
    }
    // The page learns the row first, then Sync redraws from its model. ShowModel blocks the list's
    // signals, so this handler does not call itself.
    QObject::connect(m_list, &QTreeWidget::itemSelectionChanged, this,
                     [this]
                     {
                         m_page.OnSelect(m_list->SelectedRow());
                         Sync();
                     });
    QObject::connect(m_list, &QTreeWidget::itemDoubleClicked, this,
                     [this]
                     {
                         m_page.OnProperties();
                         Sync();
                     });
    QObject::connect(Button(FremdStDlg::kIdNew), &QPushButton::clicked, this,
                     [this]
                     {
                         // OnNew supplies the choice and calls back to have it shown. The dialog
                         // is modal and puts the selected row into the choice, so the page finds
                         // the answer there once the callback returns true.
                         m_page.OnNew(
                             [this](NodeTypeDlg& choice)
                             {
                                 HbNodeTypeDialog dialog(choice, this);
                                 return dialog.exec() == QDialog::Accepted;
                             });
                         Sync();
                     });
    QObject::connect(Button(FremdStDlg::kIdProperties), &QPushButton::clicked, this,
                     [this]
                     {
                         m_page.OnProperties();
                         Sync();
                     });
    QObject::connect(Button(FremdStDlg::kIdDelete), &QPushButton::clicked, this,
                     [this]
                     {
                         m_page.OnDelete();
                         Sync();
                     });
    QObject::connect(Button(FremdStDlg::kIdGenerate), &QPushButton::clicked, this,
                     [this]
                     {
                         const int row = m_page.List().Selected();
                         if (row < 0)
                             return;
                         // The filter text is read as pairs of description and pattern divided by
                         // pipes, while Qt wants the descriptions alone, joined by two semicolons.
                         // From "Texts (*.txt)|*.txt|All (*.*)|*.*" the loop takes parts 0 and 2
                         // and gives "Texts (*.txt);;All (*.*)". A last part without a partner is
                         // dropped.
                         QString filter = Text(HbModuleString(308));
                         filter.replace(QLatin1Char('|'), QStringLiteral(";;"));
                         const QStringList parts = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
                         QStringList filters;
                         for (int i = 0; i + 1 < parts.size(); i += 2)
                             filters << parts[i];
                         const QString path = QFileDialog::getSaveFileName(
                             this, QString(), Text(HbModuleString(307)) + ".ldb", filters.join(QStringLiteral(";;")));
                         if (path.isEmpty())
                             return;
                         QApplication::setOverrideCursor(Qt::WaitCursor);
                         m_page.GenerateDatabase(static_cast<size_t>(row), path.toStdString());
                         QApplication::restoreOverrideCursor();
                     });
}

QPushButton* HbInterfacesPageWidget::Button(int id) const
{
    for (QPushButton* button : m_buttons)
    {
        if (ControlId(button) == id)
            return button;
    }
    return nullptr;
}

// Rebuilds the list and the button states from the page, so it has to follow each call that may
// change the page. The database button is hidden, not just disabled, when the page does not offer
// it.
void HbInterfacesPageWidget::Sync()
{
    m_list->ShowModel(m_page.List());
    Button(FremdStDlg::kIdNew)->setEnabled(m_page.NewEnabled());
    Button(FremdStDlg::kIdProperties)->setEnabled(m_page.PropertiesEnabled());
    Button(FremdStDlg::kIdDelete)->setEnabled(m_page.DeleteEnabled());
    Button(FremdStDlg::kIdGenerate)->setEnabled(m_page.GenerateEnabled());
    Button(FremdStDlg::kIdGenerate)->setVisible(m_page.OffersDatabase());
}

// ---- Assignment page ----

HbAssignmentPageWidget::HbAssignmentPageWidget(ZuordnungDlg& page, QWidget* parent) : HbPageWidget(parent), m_page(page)
{
    SizePage(this, 326, 200);
    m_assign = Place(new QPushButton(QStringLiteral("&Zuordnen"), this), ZuordnungDlg::kIdAssign, 247, 112, 65, 14);
    m_release = Place(new QPushButton(QString::fromUtf8("&Lösen"), this), ZuordnungDlg::kIdRelease, 247, 138, 65, 14);
    auto* group = Place(new QGroupBox(QStringLiteral("Nicht zugeordnet"), this), 0, 7, 7, 312, 126);
    // The group box is a sibling of the controls, not their parent. The assign button was created
    // before it and would be covered by it without this call.
    group->lower();
    m_nodes = Place(new CFullRowListCtrl(this), ZuordnungDlg::kIdNodes, 13, 29, 225, 40);
    Label(this, "&Projektierte Schnittstellen:", 0, 13, 18, 131, 8, m_nodes);
    m_devices = Place(new CFullRowListCtrl(this), ZuordnungDlg::kIdDevices, 13, 86, 225, 40);
    Label(this, "&Schnittstellenparametrierungen im Dv/PC:", 0, 13, 75, 299, 8, m_devices);
    m_pairs = Place(new CFullRowListCtrl(this), ZuordnungDlg::kIdPairs, 13, 153, 225, 40);
    Label(this, "Zuge&ordnet:", 0, 13, 140, 40, 8, m_pairs);
    Label(this, "QnONLINE-Zugriff:", 0, 247, 173, 65, 8);
    m_active = Place(new QCheckBox(QStringLiteral("&aktiv"), this), ZuordnungDlg::kIdActive, 247, 184, 67, 10);

    QObject::connect(m_nodes, &QTreeWidget::itemSelectionChanged, this,
                     [this]
                     {
                         m_page.OnNodeSelected(m_nodes->SelectedRow());
                         Sync();
                     });
    QObject::connect(m_devices, &QTreeWidget::itemSelectionChanged, this,
                     [this]
                     {
                         // The model takes the row first, because OnDeviceOrPairSelected is called
                         // without one. No selection arrives as -1.
                         m_page.DeviceList().Select(m_devices->SelectedRow());
                         m_page.OnDeviceOrPairSelected();
                         Sync();
                     });
    QObject::connect(m_pairs, &QTreeWidget::itemSelectionChanged, this,
                     [this]
                     {
                         m_page.PairList().Select(m_pairs->SelectedRow());
                         m_page.OnDeviceOrPairSelected();
                         Sync();
                     });
    for (CFullRowListCtrl* list : {m_nodes, m_devices, m_pairs})
    {
        list->onFocusIn = [this](CFullRowListCtrl* focused)
        {
            m_page.OnListFocus(ControlId(focused));
            Sync();
        };
    }
    QObject::connect(m_assign, &QPushButton::clicked, this,
                     [this]
                     {
                         m_page.OnAssign();
                         Sync();
                     });
    QObject::connect(m_release, &QPushButton::clicked, this,
                     [this]
                     {
                         m_page.OnRelease();
                         Sync();
                     });
    // setChecked does not send clicked. With toggled, the setChecked call in Sync could run
    // OnActive without any action by the user.
    QObject::connect(m_active, &QCheckBox::clicked, this,
                     [this]
                     {
                         m_page.OnActive();
                         Sync();
                     });
}

// The lists are deleted later by the base class, and the focus can pass from one to the next
// meanwhile; the handlers must be gone by then.
HbAssignmentPageWidget::~HbAssignmentPageWidget()
{
    for (CFullRowListCtrl* list : {m_nodes, m_devices, m_pairs})
        list->onFocusIn = nullptr;
}

CFullRowListCtrl* HbAssignmentPageWidget::List(int id) const
{
    return id == ZuordnungDlg::kIdNodes ? m_nodes : id == ZuordnungDlg::kIdDevices ? m_devices : m_pairs;
}

QPushButton* HbAssignmentPageWidget::Button(int id) const
{
    return id == ZuordnungDlg::kIdAssign ? m_assign : m_release;
}

void HbAssignmentPageWidget::Sync()
{
    m_nodes->ShowModel(m_page.NodeList());
    m_devices->ShowModel(m_page.DeviceList());
    m_pairs->ShowModel(m_page.PairList());
    m_assign->setEnabled(m_page.AssignEnabled());
    m_release->setEnabled(m_page.ReleaseEnabled());
    m_active->setEnabled(m_page.ActiveEnabled());
    m_active->setChecked(m_page.ActiveChecked());
}

// ---- Type choice ----

HbNodeTypeDialog::HbNodeTypeDialog(NodeTypeDlg& choice, QWidget* parent) : QDialog(parent), m_choice(choice)
{
    setWindowTitle(QStringLiteral("Neuer Teilnehmer - Typauswahl"));
    setFixedSize(HbDialogRect(0, 0, 178, 119).size());
    // The list reaches the right margin, so that the longest type name fits.
    m_list = Place(new QListWidget(this), 109, 55, 7, 116, 72);
    Label(this, "&Typ:", 108, 7, 7, 40, 8, m_list);
    // Added in the order of Items, so the list row is the index that TakeChoice passes to Choose.
    for (const NodeTypeDlg::Item& item : choice.Items())
        m_list->addItem(Text(item.text));
    Place(new C3dFrame(this), 128, 0, 90, 178, 1);
    auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), 1, 7, 98, 50, 14);
    auto* cancel = Place(new QPushButton(QStringLiteral("Abbrechen"), this), 2, 63, 98, 50, 14);
    auto* help = Place(new QPushButton(QStringLiteral("Hilfe"), this), 57670, 121, 98, 50, 14);
    help->setEnabled(false);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this,
            [this]
            {
                // The choice has to be stored before accept, as the caller reads it once exec has
                // returned.
                TakeChoice();
                accept();
            });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this]
            {
                TakeChoice();
                accept();
            });
}

void HbNodeTypeDialog::TakeChoice()
{
    m_choice.Choose(m_list->currentRow());
}

// ---- Sheet ----

HbSheetDialog::HbSheetDialog(CMyPropertySheet& sheet, QWidget* parent) : QDialog(parent), m_sheet(sheet)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    for (size_t i = 0; i < sheet.PageCount(); ++i)
    {
        CMyDialogPage* page = sheet.Page(i);
        HbPageWidget* widget = nullptr;
        QString caption;
        if (auto* general = dynamic_cast<AllgemeinDlg*>(page))
        {
            widget = new HbGeneralPageWidget(*general, m_tabs);
            caption = QStringLiteral(" Allgemein ");
        }
        else if (auto* interfaces = dynamic_cast<FremdStDlg*>(page))
        {
            widget = new HbInterfacesPageWidget(*interfaces, m_tabs);
            caption = QStringLiteral(" Schnittstellen ");
        }
        else if (auto* assignment = dynamic_cast<ZuordnungDlg*>(page))
        {
            widget = new HbAssignmentPageWidget(*assignment, m_tabs);
            caption = QStringLiteral(" Zuordnung ");
        }
        if (widget == nullptr)
            continue;
        // Widget and tab are added together, so a tab index is also the index into m_pages, as
        // Activate needs. The tab widget owns the pages; m_pages only refers to them.
        m_pages.push_back(widget);
        m_tabs->addTab(widget, caption);
    }
    // OK at the left edge, Cancel where Apply was, Apply hidden; a read-only sheet has only
    // its "Schließen".
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_help = new QPushButton(QStringLiteral("Hilfe"), this);
    m_ok->setProperty(kControlId, kHbIdOk);
    m_cancel->setProperty(kControlId, kHbIdCancel);
    m_help->setProperty(kControlId, kHbIdHelp);
    buttons->addWidget(m_ok);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    layout->addLayout(buttons);

    // Read before Show and used to pick the tab further down. Title, button text and read-only
    // state are asked for after Show, and the pages are filled after it too.
    const size_t active = sheet.ActivePage();
    sheet.Show();
    setWindowTitle(Text(sheet.Title()));
    m_ok->setText(Text(sheet.OkText()));
    m_ok->setDefault(true);
    m_cancel->setVisible(!sheet.IsReadOnly());
    // Every page is filled now, including those the user may not open, because PressOk stores them
    // all and empty controls would wipe the pages' data.
    for (HbPageWidget* widget : m_pages)
        widget->Sync();
    // Done before currentChanged is connected, so choosing the first tab does not run Activate.
    m_tabs->setCurrentIndex(static_cast<int>(active));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { Activate(index); });
    connect(m_ok, &QPushButton::clicked, this, [this] { PressOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { PressCancel(); });
    // focusChanged covers the whole application, so widgets outside this dialog, and no widget at
    // all, are reported as kHbFocusOutside. The connection is kept for the destructor to cut.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now)
                { m_sheet.SetFocusControl(now != nullptr && isAncestorOf(now) ? ControlId(now) : kHbFocusOutside); });
    if (auto* interfaces = dynamic_cast<FremdStDlg*>(sheet.Page(active));
        interfaces != nullptr && interfaces->WantsSheetClosed())
        PressCancel();
}

// Leaving this to the base class would be too late: QObject cuts the connections only after the
// members of this class are gone.
HbSheetDialog::~HbSheetDialog()
{
    // The focus and the tabs move while the window goes; the sheet hears nothing of it any more.
    disconnect(m_focusWatch);
    disconnect(m_tabs, nullptr, this, nullptr);
}

void HbSheetDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once placed, the sheet stands 7 pixels right of and 21 below its place.
    if (!m_placed)
    {
        // Set once, so that hiding and showing the dialog again does not move it further.
        m_placed = true;
        move(pos() + QPoint(7, 21));
    }
}

void HbSheetDialog::Activate(int index)
{
    // Qt reports -1 when no tab is left; the sign is tested before the conversion to size_t, which
    // would turn it into a huge number.
    if (index < 0 || static_cast<size_t>(index) >= m_pages.size())
        return;
    m_sheet.SetActivePage(static_cast<size_t>(index));
    m_pages[static_cast<size_t>(index)]->Sync();
    // A page can ask for the whole sheet to close once it is active; that counts as Cancel.
    if (auto* interfaces = dynamic_cast<FremdStDlg*>(m_sheet.Page(static_cast<size_t>(index)));
        interfaces != nullptr && interfaces->WantsSheetClosed())
        PressCancel();
}

void HbSheetDialog::PressOk()
{
    for (HbPageWidget* widget : m_pages)
        widget->Store();
    CMyPropertySheet::Result result = CMyPropertySheet::Result::Cancel;
    // When the sheet refuses, the dialog stays open and the controls are filled again, which shows
    // whatever the page objects now hold.
    if (!m_sheet.PressOk(result))
    {
        for (HbPageWidget* widget : m_pages)
            widget->Sync();
        return;
    }
    // Stored before done ends the event loop, as the runner reads Result after exec. done does not
    // go through reject, so the sheet gets no PressCancel after its PressOk.
    m_result = result;
    done(result == CMyPropertySheet::Result::Ok ? QDialog::Accepted : QDialog::Rejected);
}

void HbSheetDialog::PressCancel()
{
    reject();
}

// Escape, the window's close button and PressCancel all meet here, so the sheet hears of the
// cancel whichever way the user leaves.
void HbSheetDialog::reject()
{
    m_result = m_sheet.PressCancel();
    QDialog::reject();
}

namespace
{

// Loading the window layer installs the module's sheet runner; a process without a window
// application cannot show sheets.
struct HbWindowLayer
{
    // Runs while the module loads, perhaps before an application object exists; the functions
    // therefore look for it when they are called.
    HbWindowLayer()
    {
        HbSetMessageShower(
            [](const std::string& caption, const std::string& text)
            {
                // A QCoreApplication without windows also fails this cast; false tells the caller
                // that nothing was shown.
                if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
                    return false;
                QMessageBox::critical(nullptr, Text(caption), Text(text));
                return true;
            });
        HbSetSheetRunner(
            [](CMyPropertySheet& sheet, CMyPropertySheet::Result& result)
            {
                if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
                    return false;
                // The sheet's parent is the window given, else the process's active window; it
                // becomes the active window again afterwards.
                QWidget* parent =
                    sheet.Parent() != nullptr ? static_cast<QWidget*>(sheet.Parent()) : QApplication::activeWindow();
                HbSheetDialog dialog(sheet, parent);
                dialog.exec();
                result = dialog.Result();
                if (parent != nullptr)
                    parent->activateWindow();
                return true;
            });
    }
};
// The object holds no data; defining it at namespace scope is what makes the constructor run.
const HbWindowLayer g_windowLayer;

} // namespace
