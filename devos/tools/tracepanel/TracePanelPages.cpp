// The trace control panel's pages.
#include <tracepanel/TracePanelPages.h>

#include <tracepanel/TracePanelCore.h>
#include <tracepanel/TracePanelDialogs.h>

#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace
{
// Settings texts are Latin-1 on both ways: this turns them into Qt text, and the edits use
// toLatin1 on the way back. Characters outside Latin-1 do not survive that return trip.
QString Q(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

// The handler runs inside ZelGuard, and with owner as the connection's context it is no longer
// called once that dialog is destroyed.
QPushButton* AddButton(QWidget* parent, int id, const char* caption, QDialog* owner, std::function<void()> handler)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    ZelSetCtrlId(button, id);
    // Inside a QDialog a push button is auto-default unless told otherwise, so Enter in an edit
    // could press one of the "..." buttons.
    button->setAutoDefault(false);
    // The std::string makes this a comparison of characters; two const char* would compare
    // addresses.
    if (std::string(caption) == "...")
        button->setMaximumWidth(32);
    QObject::connect(button, &QPushButton::clicked, owner, [handler] { ZelGuard(handler); });
    return button;
}

// The handler hangs on clicked and not on toggled, so that SetChecked during a Reload does not
// call it again. Qt has already flipped the box when the handler runs; the handlers change the
// working copy and then Reload, which sets the box to what the copy really says.
QCheckBox* AddCheck(QWidget* parent, int id, const char* caption, QDialog* owner, std::function<void()> handler,
                    bool pushLike = false)
{
    auto* check = new QCheckBox(QString::fromLatin1(caption), parent);
    ZelSetCtrlId(check, id);
    if (pushLike)
    {
        // A tag button: shown as a push button that stays pressed.
        check->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 0; height: 0; }"
                                            "QCheckBox { border: 1px solid palette(mid); padding: 2px 6px; }"
                                            "QCheckBox:checked { background: palette(midlight); }"));
    }
    QObject::connect(check, &QCheckBox::clicked, owner, [handler] { ZelGuard(handler); });
    return check;
}

// An id without a check box is passed over, because qobject_cast gives null for a null pointer or
// another widget type.
void SetChecked(CWnd& page, int id, bool checked)
{
    if (auto* check = qobject_cast<QCheckBox*>(page.GetDlgItemWidget(id)))
        check->setChecked(checked);
}
} // namespace

// Ties an edit to one string of the page's working copy m_work in two ways: textEdited stores each
// typed change at once, and the pair kept in m_edits lets ReadEdits fetch the text later.
// textEdited is not sent for setText, so Reload can fill an edit without writing back. QLineEdit
// cuts a text longer than limit when it is set, and the next ReadEdits then stores the shortened
// text.
QLineEdit* CTracePanelPage::AddEdit(QWidget* parent, int id, int limit, std::string* field, bool enabled)
{
    auto* edit = new QLineEdit(parent);
    ZelSetCtrlId(edit, id);
    edit->setMaxLength(limit);
    edit->setEnabled(enabled);
    // This also takes in the three-character module edit: its minimum width is that of "000" plus
    // 16 pixels.
    if (limit <= 8)
    {
        // A level text shows its eight digits whole.
        const int digits = edit->fontMetrics().horizontalAdvance(QString(limit, QLatin1Char('0')));
        edit->setMinimumWidth(digits + 16);
    }
    // The field lives in the working copy, which stays where it is for the page's life.
    m_edits.emplace_back(id, field);
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [field](const QString& text) { *field = text.toLatin1().toStdString(); });
    return edit;
}

// Copies the text of each registered edit into its field, disabled edits included. Code that
// changes a field of m_work must therefore call Reload before the next ReadEdits, or the old text
// in the edit overwrites the new value. Before CreateControls m_edits is empty and m_work stays as
// Show left it.
void CTracePanelPage::ReadEdits()
{
    for (const auto& [id, field] : m_edits)
    {
        // If the edit cannot be found, the field keeps its value and is not emptied.
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id)))
            *field = edit->text().toLatin1().toStdString();
    }
}

// ---- Main Level ---------------------------------------------------------------------------

void CMainLevelPage::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    auto* level = new QGroupBox(QStringLiteral("Level"), pDialog);
    auto* grid = new QGridLayout(level);
    // row moves on with the last widget of each line: Trace Id and Consult share row 0, Fct Name
    // and String row 1, Format is row 2, Modul row 3 and the trigger level row 4.
    int row = 0;
    // Captures by reference, which is fine only because label is called within this function and
    // is not kept by a signal.
    const auto label = [&](const char* text, int r, int c)
    { grid->addWidget(new QLabel(QString::fromLatin1(text), level), r, c); };
    label("Trace Id", row, 0);
    grid->addWidget(AddEdit(level, 1031, 16, &m_work.TraceId), row, 1);
    label("Consult", row, 2);
    grid->addWidget(AddEdit(level, 1032, 16, &m_work.Consult), row++, 3);
    label("Fct Name", row, 0);
    grid->addWidget(AddEdit(level, 1033, 512, &m_work.FctName), row, 1);
    label("String", row, 2);
    grid->addWidget(AddEdit(level, 1034, 512, &m_work.String), row++, 3);
    label("Format", row, 0);
    // Disabled for typing: the text changes through the chooser next to it, which offers the fixed
    // words.
    grid->addWidget(AddEdit(level, 1035, 16, &m_work.Format, false), row, 1);
    grid->addWidget(AddButton(level, 1038, "...", pDialog,
                              [this]
                              {
                                  CFormatDlg chooser(m_work.Format, this);
                                  if (chooser.DoModal() == IDOK)
                                      m_work.Format = chooser.Result();
                                  Reload();
                              }),
                    row, 2);
    ++row;
    label("Modul", row, 0);
    grid->addWidget(AddEdit(level, 1036, 3, &m_work.ModulAiSm), row++, 1);
    label("Trigger with  0x", row, 0);
    grid->addWidget(AddEdit(level, 1039, 8, &m_work.LevelAiSm), row, 1);
    // Cancel leaves m_work as it was. On OK the flags are stored first and then merged into the
    // level text, so that the flags and the text change together. The old text goes into the merge
    // because the user can also type in this edit.
    grid->addWidget(AddButton(level, 1044, "...", pDialog,
                              [this]
                              {
                                  CTraceLevelDlg dialog(m_work.LevelButtonAiSm, this);
                                  if (dialog.DoModal() != IDOK)
                                      return;
                                  m_work.LevelButtonAiSm = dialog.Flags();
                                  m_work.LevelAiSm = MergeLevelText(m_work.LevelAiSm, m_work.LevelButtonAiSm);
                                  Reload();
                              }),
                    row++, 2);
    layout->addWidget(level);

    auto* special = new QGroupBox(QStringLiteral("Add Special Level  -  Modul"), pDialog);
    auto* g = new QGridLayout(special);
    // Makes a click handler for one marker box. The inner lambda holds its own copy of box, since
    // the parameter is gone when the click comes. ReadEdits comes first so that ToggleMarkerBox
    // works on the texts now shown, and Reload last because the toggle gets the whole working copy
    // and may change more than its own box.
    const auto marker = [this](LevelMarkerBox box)
    {
        return [this, box]
        {
            ReadEdits();
            ToggleMarkerBox(&m_work, box);
            Reload();
        };
    };
    // Like marker, but for the tag buttons and without ReadEdits: typed text has already reached
    // m_work through textEdited, so Reload does not lose it.
    const auto tag = [this](PanelModuleTag t)
    {
        return [this, t]
        {
            ToggleModuleTag(&m_work, t);
            Reload();
        };
    };
    g->addWidget(AddCheck(special, 1041, "Shared Memory", pDialog, marker(LevelMarkerBox::SharedMemory)), 0, 0);
    g->addWidget(
        AddCheck(special, 1042, "Application Interface", pDialog, marker(LevelMarkerBox::ApplicationInterface)), 0, 1,
        1, 3);
    g->addWidget(AddCheck(special, 1047, "QnEPA", pDialog, marker(LevelMarkerBox::QnEpa)), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("0x"), special), 1, 1);
    // The QnEPA and QnSOI levels can be typed; the other three level edits of this group are
    // disabled and show what the handlers put into m_work.
    g->addWidget(AddEdit(special, 1048, 8, &m_work.epa), 1, 2);
    g->addWidget(AddCheck(special, 1045, "SSP", pDialog, tag(TAG_SSP), true), 1, 3);
    g->addWidget(AddCheck(special, 1076, "MCP", pDialog, tag(TAG_MCP), true), 1, 4);
    g->addWidget(AddCheck(special, 1066, "QnSOI", pDialog, marker(LevelMarkerBox::QnSoi)), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("0x"), special), 2, 1);
    g->addWidget(AddEdit(special, 1067, 8, &m_work.soi), 2, 2);
    g->addWidget(AddCheck(special, 1077, "SOI", pDialog, tag(TAG_SOI), true), 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Layer 7"), special), 3, 5);
    g->addWidget(AddCheck(special, 1052, "T+ B Lib", pDialog, marker(LevelMarkerBox::Library)), 3, 0);
    g->addWidget(new QLabel(QStringLiteral("0x"), special), 3, 1);
    g->addWidget(AddEdit(special, 1053, 8, &m_work.Library, false), 3, 2);
    g->addWidget(AddCheck(special, 1079, "TBL", pDialog, tag(TAG_TBL), true), 3, 3);
    // This button looks like a tag button but has its own toggle function and its own field,
    // RadioLibrary.
    g->addWidget(AddCheck(
                     special, 1081, "...", pDialog,
                     [this]
                     {
                         ToggleLibraryButton(&m_work);
                         Reload();
                     },
                     true),
                 3, 4);
    g->addWidget(new QLabel(QStringLiteral("Layer 4"), special), 4, 5);
    g->addWidget(AddCheck(special, 1054, "Online DLL", pDialog, marker(LevelMarkerBox::OnlineDll)), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("0x"), special), 4, 1);
    g->addWidget(AddEdit(special, 1055, 8, &m_work.Online, false), 4, 2);
    g->addWidget(AddCheck(special, 1080, "ONL", pDialog, tag(TAG_ONL), true), 4, 3);
    // The level text is built from the flags alone, with no merge of the old text as for the
    // trigger level; the edit is disabled, so there is no typed text to keep.
    g->addWidget(AddButton(special, 1056, "...", pDialog,
                           [this]
                           {
                               COnlineLevelDlg dialog(m_work.LevelButtonOnline, this);
                               if (dialog.DoModal() != IDOK)
                                   return;
                               m_work.LevelButtonOnline = dialog.Flags();
                               m_work.Online = FormatOnlineLevel(m_work.LevelButtonOnline);
                               Reload();
                           }),
                 4, 4);
    g->addWidget(AddCheck(special, 1069, "QnRMX", pDialog, marker(LevelMarkerBox::QnRmx)), 5, 0);
    g->addWidget(new QLabel(QStringLiteral("0x"), special), 5, 1);
    g->addWidget(AddEdit(special, 1070, 8, &m_work.rmxlib, false), 5, 2);
    g->addWidget(AddCheck(special, 1078, "RMX", pDialog, tag(TAG_RMX), true), 5, 3);
    layout->addWidget(special);
    layout->addStretch();
}

// Shows all of m_work in the controls, one way only: setText and setChecked do not trigger the
// handlers that write to m_work. With no widget yet there is nothing to fill, so Show may run
// before the page is created.
void CMainLevelPage::Reload()
{
    if (GetWidget() == nullptr)
        return;
    // Each id in this list needs an edit made in CreateControls, since the result of the cast is
    // used directly. The list holds pointers, so the strings are not copied. A new edit needs an
    // entry here as well as its AddEdit call, or it stays blank and ReadEdits stores that blank.
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const std::string*>>{{1031, &m_work.TraceId},
                                                                                            {1032, &m_work.Consult},
                                                                                            {1033, &m_work.FctName},
                                                                                            {1034, &m_work.String},
                                                                                            {1035, &m_work.Format},
                                                                                            {1036, &m_work.ModulAiSm},
                                                                                            {1039, &m_work.LevelAiSm},
                                                                                            {1048, &m_work.epa},
                                                                                            {1067, &m_work.soi},
                                                                                            {1053, &m_work.Library},
                                                                                            {1055, &m_work.Online},
                                                                                            {1070, &m_work.rmxlib}})
        qobject_cast<QLineEdit*>(GetDlgItemWidget(id))->setText(Q(*text));
    // Marker boxes are ticked for a value other than 0, the opposite sense to the tag buttons
    // below.
    SetChecked(*this, 1041, m_work.LevelActivSm != 0);
    SetChecked(*this, 1042, m_work.LevelActivAi != 0);
    SetChecked(*this, 1047, m_work.LevelActivEpa != 0);
    SetChecked(*this, 1066, m_work.LevelActivSoi != 0);
    SetChecked(*this, 1052, m_work.LevelActivLibrary != 0);
    SetChecked(*this, 1054, m_work.LevelActivOnline != 0);
    SetChecked(*this, 1069, m_work.LevelActivRmxlib != 0);
    // Tag buttons: stored 0 is pressed.
    SetChecked(*this, 1045, m_work.ModulEpa1 == 0);
    // For example, ModulEpa2 of 0 shows "MCP" pressed and 1 shows it released.
    SetChecked(*this, 1076, m_work.ModulEpa2 == 0);
    SetChecked(*this, 1077, m_work.ModulSoi == 0);
    SetChecked(*this, 1079, m_work.ModulLibrary == 0);
    SetChecked(*this, 1081, m_work.RadioLibrary == 0);
    SetChecked(*this, 1080, m_work.ModulOnline == 0);
    SetChecked(*this, 1078, m_work.ModulRmxlib == 0);
}

// Replaces the whole working copy, including fields that belong to the other pages, and drops
// changes that were not committed. The assignment fills m_work in place, so the field pointers
// given to AddEdit go on pointing at its members.
void CMainLevelPage::Show(const PanelSettings& settings)
{
    m_work = settings;
    Reload();
}

// Copies back only the fields this page owns. Each page holds a full and possibly outdated copy of
// the settings, so assigning m_work as a whole would undo what the other pages commit. A setting
// added to this page must be added here too, or its change is lost.
void CMainLevelPage::Commit(PanelSettings* s)
{
    // Must come before the copying, so that the texts now in the edits are the ones handed over.
    ReadEdits();
    const PanelSettings& w = m_work;
    s->TraceId = w.TraceId, s->Consult = w.Consult, s->FctName = w.FctName, s->String = w.String;
    s->Format = w.Format, s->ModulAiSm = w.ModulAiSm, s->LevelAiSm = w.LevelAiSm;
    s->LevelButtonAiSm = w.LevelButtonAiSm;
    s->LevelActivSm = w.LevelActivSm, s->LevelActivAi = w.LevelActivAi;
    s->LevelActivEpa = w.LevelActivEpa, s->epa = w.epa, s->ModulEpa1 = w.ModulEpa1, s->ModulEpa2 = w.ModulEpa2;
    s->LevelActivSoi = w.LevelActivSoi, s->soi = w.soi, s->ModulSoi = w.ModulSoi;
    s->LevelActivLibrary = w.LevelActivLibrary, s->Library = w.Library, s->LibraryOn = w.LibraryOn;
    s->ModulLibrary = w.ModulLibrary, s->RadioLibrary = w.RadioLibrary;
    s->LevelActivOnline = w.LevelActivOnline, s->Online = w.Online, s->LevelButtonOnline = w.LevelButtonOnline;
    s->ModulOnline = w.ModulOnline;
    s->LevelActivRmxlib = w.LevelActivRmxlib, s->rmxlib = w.rmxlib, s->ModulRmxlib = w.ModulRmxlib;
    // These fields and tags have no edit on the page, but the toggle functions receive the whole
    // working copy, so their possible changes go back as well.
    s->AiSm = w.AiSm, s->Layer2 = w.Layer2, s->Layer4 = w.Layer4;
    s->tags = w.tags;
}

// ---- Driver Level -------------------------------------------------------------------------

void CDriverLevelPage::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    auto* format = new QHBoxLayout;
    format->addWidget(new QLabel(QStringLiteral("Format"), pDialog));
    // Id 1080 is the format edit here and the "ONL" tag button on the main page; each page looks
    // ids up among its own controls.
    format->addWidget(AddEdit(pDialog, 1080, 16, &m_work.FormatDriver, false));
    format->addWidget(AddButton(pDialog, 1038, "...", pDialog,
                                [this]
                                {
                                    CFormatDlg chooser(m_work.FormatDriver, this);
                                    if (chooser.DoModal() == IDOK)
                                        m_work.FormatDriver = chooser.Result();
                                    Reload();
                                }));
    format->addStretch();
    layout->addLayout(format);
    // The page's order: the first five drivers in "Layer 4", the other ten in "Layer 2".
    const char* order[] = {"mtrans",  "pttransx", "mcard", "nodename", "pttrans", "pcmcard", "N3",  "ptlink",
                           "pcicard", "serad",    "sbus",  "ptplain",  "slotkx",  "slotk",   "tsad"};
    QGroupBox* groups[2] = {new QGroupBox(QStringLiteral("Layer 4"), pDialog),
                            new QGroupBox(QStringLiteral("Layer 2"), pDialog)};
    QGridLayout* grids[2] = {new QGridLayout(groups[0]), new QGridLayout(groups[1])};
    // n is the place on the page, driver the index in kTraceDrivers and m_work.drivers. The order
    // array must hold kTraceDriverCount names that DriverIndex knows, as its result is used
    // directly as an index.
    for (int n = 0; n < kTraceDriverCount; ++n)
    {
        const int driver = DriverIndex(order[n]);
        const TraceDriverInfo& info = kTraceDrivers[driver];
        // For example, "ptlink" has n = 7, so it lands in group 1, "Layer 2", at row 7 - 5 = 2,
        // while "pttrans" with n = 4 is the last row of "Layer 4".
        const int group = n < 5 ? 0 : 1;
        const int row = group == 0 ? n : n - 5;
        QWidget* box = groups[group];
        // The handler captures driver and not n, because the working copy is indexed in table
        // order.
        QCheckBox* enabled =
            AddCheck(box, info.checkId, info.caption, pDialog, [this, driver] { OnDriverCheck(driver); });
        enabled->setObjectName(QString::fromLatin1(info.activName));
        grids[group]->addWidget(enabled, row, 0);
        grids[group]->addWidget(new QLabel(QStringLiteral("0x"), box), row, 1);
        grids[group]->addWidget(AddEdit(box, info.editId, 8, &m_work.drivers[driver].level), row, 2);
        QPushButton* levels = AddButton(box, info.buttonId, "...", pDialog,
                                        [this, driver]
                                        {
                                            // Brings a level typed in the edit into d.level, the
                                            // text that MergeLevelText starts from below.
                                            ReadEdits();
                                            // A reference, so the writes after OK land in the
                                            // working copy itself.
                                            DriverTraceSettings& d = m_work.drivers[driver];
                                            CTraceLevelDlg dialog(d.flags, this, kTraceDrivers[driver].levelActivName);
                                            if (dialog.DoModal() != IDOK)
                                                return;
                                            d.flags = dialog.Flags();
                                            d.level = MergeLevelText(d.level, d.flags);
                                            Reload();
                                        });
        levels->setObjectName(QString::fromLatin1(info.levelButtonName));
        grids[group]->addWidget(levels, row, 3);
    }
    auto* columns = new QHBoxLayout;
    // AlignTop keeps the group with five rows at its natural height; without it the group would be
    // stretched to the height of the ten-row group beside it.
    columns->addWidget(groups[0], 0, Qt::AlignTop);
    columns->addWidget(groups[1]);
    layout->addLayout(columns);
}

// Decides by the stored state and not by the box, which Qt has already flipped. Switching off
// needs no check. Switching on asks CheckDriverBox, where an empty string means yes; otherwise its
// text is shown and enabled stays 0. For example, a refused click first shows a tick, then the
// message, and the final Reload takes the tick away again.
void CDriverLevelPage::OnDriverCheck(int driver)
{
    ReadEdits();
    DriverTraceSettings& d = m_work.drivers[driver];
    if (d.enabled != 0)
        d.enabled = 0;
    else
    {
        const std::string error = CheckDriverBox(driver, m_work.newerWindows);
        if (error.empty())
            d.enabled = 1;
        else
            AfxMessageBox(CString(error.c_str()), MB_OK | MB_ICONERROR);
    }
    Reload();
}

// kTraceDrivers and m_work.drivers share the index i, so the display order of CreateControls plays
// no part here. Each editId must belong to an existing edit, whereas a missing check box is passed
// over.
void CDriverLevelPage::Reload()
{
    if (GetWidget() == nullptr)
        return;
    qobject_cast<QLineEdit*>(GetDlgItemWidget(1080))->setText(Q(m_work.FormatDriver));
    for (int i = 0; i < kTraceDriverCount; ++i)
    {
        SetChecked(*this, kTraceDrivers[i].checkId, m_work.drivers[i].enabled != 0);
        qobject_cast<QLineEdit*>(GetDlgItemWidget(kTraceDrivers[i].editId))->setText(Q(m_work.drivers[i].level));
    }
}

void CDriverLevelPage::Show(const PanelSettings& settings)
{
    m_work = settings;
    Reload();
}

// Hands back the format and the whole driver array, the only settings this page changes; all
// others in settings stay as they are.
void CDriverLevelPage::Commit(PanelSettings* settings)
{
    ReadEdits();
    settings->FormatDriver = m_work.FormatDriver;
    settings->drivers = m_work.drivers;
}

// ---- Set Output ---------------------------------------------------------------------------

std::string TraceFileNameFromChoice(const std::string& chosen, const std::string& current)
{
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // the name.
    const std::string name = chosen.substr(chosen.find_last_of("/\\") + 1);
    const size_t dot = name.rfind('.');
    // dot == 0 is tested before name[dot - 1] is read, because dot is unsigned and the index would
    // wrap.
    if (dot == std::string::npos || dot == 0 || (name[dot - 1] != '1' && name[dot - 1] != '2'))
        return current;
    return name.substr(0, dot - 1) + name.substr(dot);
}

// Drops an underscore and the two characters after it: "trace_01.btf" has dot = 8, name[5] is '_',
// and the result is "trace.btf". The two characters may be anything, so "trace_ab.btf" gives the
// same. "trace_1.btf" has 'e' at that place and keeps the current name.
std::string EngineFileNameFromChoice(const std::string& chosen, const std::string& current)
{
    const std::string name = chosen.substr(chosen.find_last_of("/\\") + 1);
    const size_t dot = name.rfind('.');
    // dot < 3 keeps dot - 3 from wrapping below zero.
    if (dot == std::string::npos || dot < 3 || name[dot - 3] != '_')
        return current;
    return name.substr(0, dot - 3) + name.substr(dot);
}

void COutputPage::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Output to"), pDialog), 0, 0);
    top->addWidget(AddEdit(pDialog, 1008, 16, &m_work.Output, false), 0, 1);
    top->addWidget(AddButton(pDialog, 1009, "...", pDialog,
                             [this]
                             {
                                 COutputKindDlg chooser(m_work.Output, this);
                                 if (chooser.DoModal() == IDOK)
                                     m_work.Output = chooser.Result();
                                 Reload();
                             }),
                   0, 2);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    // Makes the handler for the four file buttons. With folder set, only *folderField changes and
    // the name and engine arguments have no effect; otherwise only *nameField changes, so a file
    // picked in another folder does not alter the path. The pointers lead into m_work, which stays
    // in place while the page lives.
    const auto chooseFile = [this](const char* title, const char* filter, std::string* folderField,
                                   std::string* nameField, bool folder, bool engine)
    {
        return [=, this]
        {
            // The dialog starts from the path or name in m_work, so the edits are read first.
            ReadEdits();
            ZelFileRequest request;
            request.bOpen = TRUE;
            request.title = title;
            request.filter = filter;
            // In folder mode a file dialog stands in for a folder dialog: it is given a name
            // inside the current folder, and afterwards only the folder part of the chosen path is
            // used.
            request.fileName = folder ? CString((*folderField + "/BinaryTraces").c_str()) : CString(nameField->c_str());
            if (ZelRunFileDialog(request, GetWidget()) != IDOK)
                return;
            const std::string path = request.path.GetString();
            // For example, C:\logs\run1.trc gives C:\logs; the file name itself is ignored.
            if (folder)
                *folderField = path.substr(0, path.find_last_of("/\\"));
            else
                *nameField =
                    engine ? EngineFileNameFromChoice(path, *nameField) : TraceFileNameFromChoice(path, *nameField);
            Reload();
        };
    };
    // Filter texts list descriptions and patterns in pairs separated by bars, with a double bar at
    // the end.
    const char* trcFilter = "QnDOS Trace Files (*.trc)|*.trc|All Files (*.*)|*.*||";
    const char* btfFilter = "Traceforge Files (*.btf)|*.btf|All Files (*.*)|*.*||";
    auto* file = new QGroupBox(QStringLiteral("File"), pDialog);
    auto* f = new QGridLayout(file);
    f->addWidget(new QLabel(QStringLiteral("Path"), file), 0, 0);
    f->addWidget(AddEdit(file, 1023, 512, &m_work.Path), 0, 1);
    f->addWidget(AddButton(file, 1010, "...", pDialog,
                           chooseFile("Path (Output: File)", trcFilter, &m_work.Path, &m_work.FileName, true, false)),
                 0, 2);
    f->addWidget(new QLabel(QStringLiteral("FileName"), file), 1, 0);
    f->addWidget(AddEdit(file, 1024, 512, &m_work.FileName), 1, 1);
    f->addWidget(
        AddButton(file, 1011, "...", pDialog,
                  chooseFile("FileName (Output: File)", trcFilter, &m_work.Path, &m_work.FileName, false, false)),
        1, 2);
    f->addWidget(new QLabel(QStringLiteral("Byte/File (bytes)"), file), 2, 0);
    QLineEdit* bytes = AddEdit(file, 1027, 16, &m_work.Byte);
    f->addWidget(bytes, 2, 1);
    layout->addWidget(file);

    auto* engine = new QGroupBox(QStringLiteral("Traceforge"), pDialog);
    auto* e = new QGridLayout(engine);
    e->addWidget(new QLabel(QStringLiteral("Path"), engine), 0, 0);
    e->addWidget(AddEdit(engine, 1025, 512, &m_work.Path_Engine), 0, 1);
    e->addWidget(AddButton(engine, 1012, "...", pDialog,
                           chooseFile("Path (Output: Traceforge)", btfFilter, &m_work.Path_Engine,
                                      &m_work.FileName_Engine, true, true)),
                 0, 2);
    e->addWidget(new QLabel(QStringLiteral("FileName"), engine), 1, 0);
    e->addWidget(AddEdit(engine, 1026, 512, &m_work.FileName_Engine), 1, 1);
    e->addWidget(AddButton(engine, 1013, "...", pDialog,
                           chooseFile("FileName (Output: Traceforge)", btfFilter, &m_work.Path_Engine,
                                      &m_work.FileName_Engine, false, true)),
                 1, 2);
    e->addWidget(new QLabel(QStringLiteral("File Size (bytes)"), engine), 2, 0);
    QLineEdit* size = AddEdit(engine, 1028, 16, &m_work.Size_Engine);
    e->addWidget(size, 2, 1);
    e->addWidget(new QLabel(QStringLiteral("File Count (number)"), engine), 3, 0);
    QLineEdit* count = AddEdit(engine, 1029, 16, &m_work.Count_Engine);
    e->addWidget(count, 3, 1);
    layout->addWidget(engine);
    layout->addStretch();

    // Runs on each typed change, after the handler from AddEdit has stored the text, since Qt
    // calls slots in the order they were connected. It only warns: the number stays as typed.
    // 256000000 passes and 256000001 warns. Empty or non-numeric text converts to 0 and gives no
    // message, and values set by Reload are not tested, as setText does not send textEdited.
    const auto sizeWarning = [](const QString& text)
    {
        if (text.toULongLong() > 256000000ull)
            ZelGuard(
                []
                {
                    AfxMessageBox(CString("Maybe you will get problems using files \ngreater than "
                                          "256000000 bytes"),
                                  MB_OK | MB_ICONERROR);
                });
    };
    QObject::connect(bytes, &QLineEdit::textEdited, bytes, sizeWarning);
    QObject::connect(size, &QLineEdit::textEdited, size, sizeWarning);
    QObject::connect(
        count, &QLineEdit::textEdited, count,
        [](const QString& text)
        {
            // 99 is accepted quietly and 100 brings the message; here too the text is left as
            // typed.
            if (text.toULongLong() > 99)
                ZelGuard([] { AfxMessageBox(CString("File Count is limited to 99  \n"), MB_OK | MB_ICONERROR); });
        });
}

// Follows the same rules as the main page: nothing happens before the widget exists, and each id
// listed needs its edit from CreateControls.
void COutputPage::Reload()
{
    if (GetWidget() == nullptr)
        return;
    for (const auto& [id, text] :
         std::initializer_list<std::pair<int, const std::string*>>{{1008, &m_work.Output},
                                                                   {1023, &m_work.Path},
                                                                   {1024, &m_work.FileName},
                                                                   {1027, &m_work.Byte},
                                                                   {1025, &m_work.Path_Engine},
                                                                   {1026, &m_work.FileName_Engine},
                                                                   {1028, &m_work.Size_Engine},
                                                                   {1029, &m_work.Count_Engine}})
        qobject_cast<QLineEdit*>(GetDlgItemWidget(id))->setText(Q(*text));
}

void COutputPage::Show(const PanelSettings& settings)
{
    m_work = settings;
    Reload();
}

// Writes the eight output fields and nothing else. The three pages commit separate sets of fields,
// so their commits into one PanelSettings can run in whatever order.
void COutputPage::Commit(PanelSettings* s)
{
    ReadEdits();
    s->Output = m_work.Output, s->Path = m_work.Path, s->FileName = m_work.FileName, s->Byte = m_work.Byte;
    s->Path_Engine = m_work.Path_Engine, s->FileName_Engine = m_work.FileName_Engine;
    s->Size_Engine = m_work.Size_Engine, s->Count_Engine = m_work.Count_Engine;
}
