// The Options sheet and its General, Project, Colours and STL status pages.
#include <Sheets/PdOptionSheet.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>

#include <ui/controls/CRangeEdit.h>
#include <Controls/PdColor.h>
#include <Execgate/ExecCom.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <afx/CArray.h>
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The tree rows are inserted in this order and then numbered by NumberChildItems. PagesOf has the
// cases 1 to 10 for them, so adding or moving a topic here means changing the cases there as well.
constexpr UINT kOptionTopicTexts[10] = {4880, 13282, 4802, 13285, 13284, 13286, 13287, 13288, 13289, 0x3400};

QString OptionText(UINT nId)
{
    QString text = ZelQString(PdSheetText(nId));
    return text;
}

QPixmap OptionTreeIcon(int nKind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(nKind == 0 ? QColor(200, 200, 230) : QColor(250, 250, 250));
    p.drawRect(2, 2, 11, 11);
    p.drawLine(4, 6, 11, 6);
    p.drawLine(4, 9, 11, 9);
    return pixmap;
}

// Works as a shared slot: SetFolderChooser fills it and BrowseForFolder reads it. While it is
// empty, the folder dialog of Qt is used.
PdOptionsProjectTab::FolderChooser& InstalledFolderChooser()
{
    static PdOptionsProjectTab::FolderChooser chooser;
    return chooser;
}

} // namespace

// --- page base

PdOptionsPage::PdOptionsPage(UINT nIDTemplate, UINT nCaptionId, UINT nHeaderTitleId, UINT nHeaderTextId, DWORD dwHelpId)
    : PdWizardPage(nIDTemplate, 0), m_nHeaderTitleId(nHeaderTitleId), m_nHeaderTextId(nHeaderTextId)
{
    // Only the caption is resolved at construction. The two header ids are kept and looked up
    // again each time the header is asked for.
    m_strCaption = PdSheetText(nCaptionId);
    SetHelpID(dwHelpId);
}

CString PdOptionsPage::GetHeaderTitle()
{
    return PdSheetText(m_nHeaderTitleId);
}

CString PdOptionsPage::GetHeaderDescription()
{
    return PdSheetText(m_nHeaderTextId);
}

// A QLabel without a buddy would show the "&" of a shortcut as a plain character, so it is
// removed. Buttons keep theirs, because Qt turns it into the shortcut key. A text id of 0 gives an
// empty label.
QWidget* PdOptionsPage::MakeLabel(QWidget* pParent, int nID, UINT nTextId)
{
    QString text = nTextId ? OptionText(nTextId) : QString();
    text.remove(QLatin1Char('&'));
    auto* label = new QLabel(text, pParent);
    ZelSetCtrlId(label, nID);
    return label;
}

QAbstractButton* PdOptionsPage::MakeRadio(QWidget* pParent, int nID, UINT nTextId)
{
    auto* radio = new QRadioButton(nTextId ? OptionText(nTextId) : QString(), pParent);
    ZelSetCtrlId(radio, nID);
    // Qt would treat all radio buttons with the same parent as one group, but a page can hold
    // several groups, such as editor, mode and mnemonic on the General page. With this off, a
    // click on a checked button would clear it, so the command handlers set the whole group again
    // through Check.
    radio->setAutoExclusive(false);
    // The radio button is also the context object of the connection, so the connection ends with
    // the widget. A click is passed on as a command with the control's id, the same route the
    // other controls take.
    QObject::connect(radio, &QRadioButton::clicked, radio,
                     [this, nID]
                     {
                         ZelGuard(
                             [this, nID]
                             {
                                 if (!m_bFilling)
                                     OnCmdMsg(static_cast<UINT>(nID), nullptr);
                             });
                     });
    return radio;
}

QAbstractButton* PdOptionsPage::MakeCheck(QWidget* pParent, int nID, UINT nTextId)
{
    auto* box = new QCheckBox(nTextId ? OptionText(nTextId) : QString(), pParent);
    ZelSetCtrlId(box, nID);
    // Qt emits clicked after the state has changed, so a handler that calls IsChecked reads the
    // new value.
    QObject::connect(box, &QCheckBox::clicked, box,
                     [this, nID]
                     {
                         ZelGuard(
                             [this, nID]
                             {
                                 if (!m_bFilling)
                                     OnCmdMsg(static_cast<UINT>(nID), nullptr);
                             });
                     });
    return box;
}

QAbstractButton* PdOptionsPage::MakeButton(QWidget* pParent, int nID, UINT nTextId)
{
    auto* button = new QPushButton(OptionText(nTextId), pParent);
    ZelSetCtrlId(button, nID);
    // In a dialog a push button is otherwise a candidate for the Enter key; this keeps Enter from
    // pressing it by accident.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button,
                     [this, nID] { ZelGuard([this, nID] { OnCmdMsg(static_cast<UINT>(nID), nullptr); }); });
    return button;
}

QComboBox* PdOptionsPage::MakeCombo(QWidget* pParent, int nID)
{
    auto* combo = new QComboBox(pParent);
    ZelSetCtrlId(combo, nID);
    // This signal also fires when code fills the box or sets its index, not only when the user
    // chooses. Code that does so raises m_bFilling first, or the change would come back as a
    // command and be stored as a choice.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [this, nID]
                     {
                         ZelGuard(
                             [this, nID]
                             {
                                 if (!m_bFilling)
                                     OnCmdMsg(static_cast<UINT>(nID), nullptr);
                             });
                     });
    return combo;
}

QLineEdit* PdOptionsPage::MakeEdit(QWidget* pParent, int nID)
{
    auto* edit = new QLineEdit(pParent);
    ZelSetCtrlId(edit, nID);
    // As with the combo boxes, setText from code fires this signal too, so it has to be wrapped in
    // m_bFilling whenever the text is not user input.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [this, nID]
                     {
                         ZelGuard(
                             [this, nID]
                             {
                                 if (!m_bFilling)
                                     OnCmdMsg(static_cast<UINT>(nID), nullptr);
                             });
                     });
    return edit;
}

// Sets a minimum width at which the longest entry fits beside the scroll bar. With a widest text
// of 100, a frame of 1 on each side and a scroll bar of 16, the result is 100 + 2 + 16 + 12 = 130.
// It measures the present items, so it has to run after the list is filled.
void PdOptionsPage::FitListToItems(QListWidget* pList)
{
    if (!pList)
        return;
    int widest = 0;
    for (int row = 0; row < pList->count(); ++row)
        widest = std::max(widest, pList->fontMetrics().horizontalAdvance(pList->item(row)->text()));
    const int frame = 2 * pList->frameWidth();
    const int scroll = pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pList);
    pList->setMinimumWidth(widest + frame + scroll + 12);
}

// Gives null when the id has no control or the control is of another type. The same holds for the
// three lookups below; handlers that use their result directly rely on CreateControls having made
// that id.
QAbstractButton* PdOptionsPage::ButtonOf(int nID) const
{
    return qobject_cast<QAbstractButton*>(GetDlgItemWidget(nID));
}

QComboBox* PdOptionsPage::ComboOf(int nID) const
{
    return qobject_cast<QComboBox*>(GetDlgItemWidget(nID));
}

QLineEdit* PdOptionsPage::EditOf(int nID) const
{
    return qobject_cast<QLineEdit*>(GetDlgItemWidget(nID));
}

QListWidget* PdOptionsPage::ListOf(int nID) const
{
    return qobject_cast<QListWidget*>(GetDlgItemWidget(nID));
}

void PdOptionsPage::Check(int nID, int bChecked)
{
    if (QAbstractButton* b = ButtonOf(nID))
    {
        // setChecked has no effect on a button that is not checkable, so that is set first.
        // Neither call emits clicked, so no command results from it.
        b->setCheckable(true);
        b->setChecked(bChecked != 0);
    }
}

// A control that does not exist counts as unchecked.
int PdOptionsPage::IsChecked(int nID) const
{
    QAbstractButton* b = ButtonOf(nID);
    return b && b->isChecked() ? 1 : 0;
}

void PdOptionsPage::Enable(int nID, BOOL bEnable)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setEnabled(bEnable != 0);
}

void PdOptionsPage::Show(int nID, BOOL bShow)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setVisible(bShow != 0);
}

// --- General

int PdGeneralPrefsPage::s_bIntegrated = 0;

PdGeneralPrefsPage::PdGeneralPrefsPage() : PdOptionsPage(151, 4880, 13337, 13338, 131223)
{
    // The handlers share one pattern: write the choice into the static fields of PdOptionsData,
    // then call UpdateControls, which settles dependent options and redraws the radio groups from
    // the data.
    OnCommand(1018, [this] { OnMode(0); });
    OnCommand(1019, [this] { OnMode(1); });
    OnCommand(1020,
              [this]
              {
                  PdOptionsData::DefaultEditor = 1;
                  UpdateControls();
              });
    OnCommand(1021,
              [this]
              {
                  // The value stored depends on the programming mode at the moment of the click: 3
                  // in mode 1, otherwise 0. UpdateControls accepts either ladder value when it
                  // sets this button.
                  PdOptionsData::DefaultEditor = PdOptionsData::ProgrammingMode == 1 ? 3 : 0;
                  UpdateControls();
              });
    OnCommand(1022,
              [this]
              {
                  PdOptionsData::DefaultEditor = PdOptionsData::ProgrammingMode == 1 ? 4 : 2;
                  UpdateControls();
              });
    OnCommand(1023,
              [this]
              {
                  PdOptionsData::Mnemonic = 1;
                  UpdateControls();
              });
    OnCommand(1024,
              [this]
              {
                  PdOptionsData::Mnemonic = 0;
                  UpdateControls();
              });
    OnCommand(1207,
              [this]
              {
                  // The index is -1 when nothing is selected, and as a WORD that would become
                  // 65535; max turns it into 0.
                  PdOptionsData::MeasurementSystem = static_cast<WORD>(std::max(0, ComboOf(1207)->currentIndex()));
                  UpdateControls();
              });
    OnCommand(1664,
              [this]
              {
                  PdOptionsData::TimeFormat = static_cast<WORD>(std::max(0, ComboOf(1664)->currentIndex()));
                  UpdateControls();
              });
    OnCommand(1666,
              [this]
              {
                  PdOptionsData::DateFormat = static_cast<WORD>(std::max(0, ComboOf(1666)->currentIndex()));
                  UpdateControls();
              });
    OnCommand(1029,
              [this]
              {
                  // The list stores the number of the installed language with each item, not the
                  // row, because rows and numbers differ once a language has been left out.
                  if (QListWidget* list = ListOf(1029); list && list->currentItem())
                      PdOptionsData::LanguageIndex = static_cast<WORD>(list->currentItem()->data(Qt::UserRole).toInt());
                  UpdateControls();
              });
}

void PdGeneralPrefsPage::CreateControls(QDialog* pDialog)
{
    // Two columns, each heading right above its own choices: the height of the language list
    // does not spread the radio buttons beside it.
    auto* columns = new QHBoxLayout(pDialog);
    auto* choices = new QVBoxLayout;
    // Pairs of control id and text id, in the order in which they stand from top to bottom. The
    // three ids tested in the loop are headings and become labels; the others become radio
    // buttons.
    const int entries[][2] = {{1031, 4881}, {1020, 4886}, {1021, 4889}, {1022, 4891}, {1030, 4883},
                              {1018, 4892}, {1019, 4893}, {1033, 4882}, {1023, 4895}, {1024, 4894}};
    for (const auto& [id, text] : entries)
    {
        const bool heading = id == 1031 || id == 1030 || id == 1033;
        if (heading && id != 1031)
            choices->addSpacing(8);
        choices->addWidget(heading ? MakeLabel(pDialog, id, static_cast<UINT>(text))
                                   : MakeRadio(pDialog, id, static_cast<UINT>(text)));
    }
    choices->addStretch(1);
    columns->addLayout(choices);
    auto* language = new QVBoxLayout;
    language->addWidget(MakeLabel(pDialog, 1032, 4884));
    auto* languages = new QListWidget(pDialog);
    ZelSetCtrlId(languages, 1029);
    QObject::connect(languages, &QListWidget::currentRowChanged, languages,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 if (!m_bFilling)
                                     OnCmdMsg(1029, nullptr);
                             });
                     });
    // Room for four languages; the list scrolls when more are installed.
    languages->setFixedHeight(4 * languages->fontMetrics().height() + 12);
    language->addWidget(languages);
    language->addSpacing(8);
    language->addWidget(MakeLabel(pDialog, 2554, 4909));
    // Each regional format's box stands beside its label.
    auto* regional = new QGridLayout;
    const int formats[][2] = {{1197, 4910}, {1204, 4916}, {1205, 4919}};
    const int boxes[] = {1207, 1664, 1666};
    for (int row = 0; row < 3; ++row)
    {
        auto* label = qobject_cast<QLabel*>(MakeLabel(pDialog, formats[row][0], formats[row][1]));
        QComboBox* box = MakeCombo(pDialog, boxes[row]);
        label->setBuddy(box);
        regional->addWidget(label, row, 0);
        regional->addWidget(box, row, 1);
    }
    // Column 2 is empty and takes up the spare width, so the boxes stay next to their labels.
    regional->setColumnStretch(2, 1);
    language->addLayout(regional);
    language->addStretch(1);
    columns->addLayout(language, 1);
    // The headings are found by id, so this runs after all of them have been created.
    for (int id : {1031, 1030, 1033, 1032, 2554})
    {
        auto* heading = qobject_cast<QLabel*>(GetDlgItemWidget(id));
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
    }
}

// Looks through the top-level windows of this process only. The main window, the sheet passed as
// pOwn and hidden windows don't count; another one does when the product's name appears in the
// first 4000 characters of its title. OnInitDialog uses the answer to lock the programming mode.
int PdGeneralPrefsPage::IsAnotherProductWindowOpen(QWidget* pOwn)
{
    QWidget* main = AfxGetMainWnd() ? AfxGetMainWnd()->GetWidget() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
    {
        if (w == main || w == pOwn || !w->isVisible())
            continue;
        if (w->windowTitle().left(4000).contains(QStringLiteral("Verrick-Plindora")))
            return 1;
    }
    return 0;
}

BOOL PdGeneralPrefsPage::OnInitDialog()
{
    PdOptionsPage::OnInitDialog();
    // Selecting the current language below changes the list's row, which would send command 1029
    // back to the page; the flag holds that back until the lists are complete.
    m_bFilling = 1;
    QListWidget* list = ListOf(1029);
    CDWordArray ids;
    REG_GetInstalledLanguages(&ids);
    struct KnownLanguage
    {
        DWORD id;
        UINT text;
        const char* code;
    };
    const KnownLanguage known[] = {{1031, 10431, "de"}, {1033, 10430, "en"}, {1034, 10434, "es"},
                                   {1036, 10432, "fr"}, {1040, 10433, "it"}, {2052, 10435, "zh"}};
    // Only a language whose texts are installed is offered; each entry keeps the number of
    // its installed language.
    for (int p = 0; p < ids.GetSize(); ++p)
    {
        CString name = REG_GetLangString(p);
        const char* code = nullptr;
        for (const auto& language : known)
            if (ids[p] == language.id)
            {
                name = PdSheetText(language.text);
                code = language.code;
            }
        // Both conditions are needed: the installed language must be in the table above, and its
        // texts must be available under the code found there.
        if (!code || !Resbroker_HasLanguage(code))
            continue;
        auto* item = new QListWidgetItem(ZelQString(name), list);
        // Numbers count from 1 over all installed languages, skipped ones included. If the second
        // of three is not offered, the items carry 1 and 3. LanguageIndex is compared with this
        // number.
        item->setData(Qt::UserRole, p + 1);
        if (p + 1 == PdOptionsData::LanguageIndex)
            list->setCurrentItem(item);
    }
    FitListToItems(list);
    list->setEnabled(!s_bIntegrated);
    Check(1018, PdOptionsData::ProgrammingMode == 0);
    Check(1019, PdOptionsData::ProgrammingMode == 1);
    if (IsAnotherProductWindowOpen(GetSheet() ? GetSheet()->GetWidget() : nullptr))
    {
        Enable(1018, FALSE);
        Enable(1019, FALSE);
    }
    // OnMode goes back to this value when the mode changes, because mode 1 forces the mnemonic to
    // 1 and would otherwise lose what was set before.
    m_nMnemonicAtOpen = PdOptionsData::Mnemonic;
    if (s_bIntegrated)
    {
        Enable(1023, FALSE);
        Enable(1024, FALSE);
    }
    // The position of a text in its list is the value stored in the options, so entries must not
    // be reordered and new ones belong at the end.
    for (auto [id, texts] : std::initializer_list<std::pair<int, std::vector<UINT>>>{
             {1207, {4911, 4912}}, {1664, {4917, 4918}}, {1666, {4920, 4921, 4928}}})
    {
        QComboBox* combo = ComboOf(id);
        combo->clear();
        for (UINT text : texts)
            combo->addItem(OptionText(text));
    }
    // Cleared before OnReset, which raises and lowers the flag itself while it selects the
    // entries.
    m_bFilling = 0;
    OnReset();
    return TRUE;
}

void PdGeneralPrefsPage::OnReset()
{
    m_bFilling = 1;
    ComboOf(1207)->setCurrentIndex(PdOptionsData::MeasurementSystem);
    ComboOf(1664)->setCurrentIndex(PdOptionsData::TimeFormat);
    ComboOf(1666)->setCurrentIndex(PdOptionsData::DateFormat);
    m_bFilling = 0;
    UpdateControls();
}

void PdGeneralPrefsPage::OnMode(int nMode)
{
    PdOptionsData::ProgrammingMode = nMode;
    // Say the page opened with mnemonic 0. Choosing mode 1 makes UpdateControls set it to 1; going
    // back to mode 0 brings back 0 from here.
    PdOptionsData::Mnemonic = m_nMnemonicAtOpen;
    if (nMode == 0)
        Enable(1024, TRUE);
    PdOptionsData::Mnemonic = m_nMnemonicAtOpen;
    UpdateControls();
}

// Brings data and controls into agreement, in that order: first the options that the mode does not
// allow are corrected, then the radio groups are set from the result. It therefore writes options
// as well as showing them.
void PdGeneralPrefsPage::UpdateControls()
{
    m_bFilling = 1;
    const int iec = PdOptionsData::ProgrammingMode == 1;
    if (iec)
        PdOptionsData::Mnemonic = 1;
    Check(1018, !iec);
    Check(1019, iec);
    Check(1023, PdOptionsData::Mnemonic == 1);
    Check(1024, PdOptionsData::Mnemonic != 1);
    // This is a reference, so the correction below changes the stored option itself. Mode 1 has no
    // STL choice on this page, and an STL editor is replaced by 3, the value the ladder button
    // stores in that mode.
    int& editor = PdOptionsData::DefaultEditor;
    if ((editor == PD_EDITOR_STL || editor == PD_EDITOR_IEC_STL) && iec)
        editor = 3;
    // Each group accepts two editor values, so a value from the other mode still checks the right
    // button: after a switch from mode 1 to 0, ladder stays selected.
    const int ladder = editor == PD_EDITOR_LAD || editor == PD_EDITOR_IEC_LD;
    const int stl = editor == PD_EDITOR_STL || editor == PD_EDITOR_IEC_STL;
    const int fbd = editor == PD_EDITOR_FBD || editor == PD_EDITOR_IEC_FBD;
    Check(1021, ladder);
    Check(1020, stl);
    Check(1022, fbd);
    Enable(1020, !iec);
    Enable(1024, !iec && !s_bIntegrated);
    m_bFilling = 0;
    SetModeTexts();
}

// Only the texts of 1020 and 1021 depend on the mode. UpdateControls calls this last, so the
// wording follows each change of mode.
void PdGeneralPrefsPage::SetModeTexts()
{
    const int iec = PdOptionsData::ProgrammingMode == 1;
    const std::pair<int, UINT> texts[] = {{1020, iec ? 4887u : 4886u},
                                          {1021, iec ? 4890u : 4889u},
                                          {1022, 4891},
                                          {1018, 4892},
                                          {1019, 4893},
                                          {1023, 4895},
                                          {1024, 4894}};
    for (const auto& [id, text] : texts)
        if (QAbstractButton* b = ButtonOf(id))
            b->setText(OptionText(text));
}

// --- Project

PdOptionsProjectTab::FolderChooser PdOptionsProjectTab::SetFolderChooser(FolderChooser chooser)
{
    // The old chooser is copied before it is replaced and returned, so the caller can put it back
    // afterwards.
    FolderChooser old = InstalledFolderChooser();
    InstalledFolderChooser() = std::move(chooser);
    return old;
}

int PdOptionsProjectTab::BrowseForFolder(CString& result, const CString& title, CWnd* pOwner, const CString* pRoot,
                                         const CString* pInitial)
{
    // The starting folder is pInitial if given, else pRoot, else empty. An installed chooser
    // receives it in the same variable that it fills with its answer.
    CString folder = pInitial ? *pInitial : (pRoot ? *pRoot : CString());
    if (const FolderChooser& choose = InstalledFolderChooser())
    {
        if (!choose(folder, title, pInitial ? *pInitial : CString()))
        {
            // Cancelling empties the result as well as returning 0, so a caller may test either
            // one.
            result.Empty();
            return 0;
        }
    }
    else
    {
        const QString chosen = QFileDialog::getExistingDirectory(pOwner ? pOwner->GetWidget() : nullptr,
                                                                 ZelQString(title), ZelPathQString(folder));
        if (chosen.isEmpty())
        {
            result.Empty();
            return 0;
        }
        folder = ZelPathCString(chosen);
    }
    // A chooser may agree and still leave the folder empty; that counts as no choice, and the
    // result is left as it was.
    if (folder.IsEmpty())
        return 0;
    result = folder;
    return 1;
}

PdOptionsProjectTab::PdOptionsProjectTab() : PdOptionsPage(461, 13402, 13339, 13340, 131533)
{
    OnCommand(2639,
              [this]
              {
                  CString folder;
                  const CString initial = ZelPathCString(EditOf(2635)->text());
                  if (!BrowseForFolder(folder, PdSheetText(13326), this, nullptr, &initial) || folder.IsEmpty())
                      return;
                  PdOptionsData::ProjectDirectory = folder;
                  // The directory has already been stored, so the edit's own command, which would
                  // store the text a second time, is held back while the new path is shown.
                  m_bFilling = 1;
                  EditOf(2635)->setText(ZelPathQString(folder));
                  m_bFilling = 0;
              });
    OnCommand(2635, [this] { PdOptionsData::ProjectDirectory = ZelPathCString(EditOf(2635)->text()); });
    OnCommand(1300, [this] { OnUseLast(); });
    OnCommand(1301, [this] { OnAlwaysDefault(); });
    OnCommand(2640,
              [this]
              {
                  m_nType = ComboOf(2640)->currentIndex();
                  // A new type makes the old version index meaningless; -1 tells FillVersions to
                  // take the first version, and the pair is stored only after that.
                  m_nVersion = -1;
                  FillVersions();
                  StoreTypeAndVersion();
              });
    OnCommand(2641,
              [this]
              {
                  m_nVersion = ComboOf(2641)->currentIndex();
                  StoreTypeAndVersion();
              });
    OnCommand(2638, [this] { PdOptionsData().SetValue("AddSymbolsToProject", IsChecked(2638)); });
}

void PdOptionsProjectTab::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(MakeLabel(pDialog, 2634, 13395), 0, 0, 1, 3);
    QLineEdit* folder = MakeEdit(pDialog, 2635);
    folder->setMaxLength(255);
    grid->addWidget(folder, 1, 0, 1, 2);
    grid->addWidget(MakeButton(pDialog, 2639, 13396), 1, 2);
    grid->addWidget(MakeLabel(pDialog, 2636, 13399), 2, 0, 1, 3);
    grid->addWidget(MakeRadio(pDialog, 1300, 13397), 3, 0, 1, 3);
    grid->addWidget(MakeRadio(pDialog, 1301, 13398), 4, 0, 1, 3);
    grid->addWidget(MakeLabel(pDialog, 2642, 13403), 5, 0);
    grid->addWidget(MakeCombo(pDialog, 2640), 5, 1);
    grid->addWidget(MakeLabel(pDialog, 2643, 13404), 6, 0);
    grid->addWidget(MakeCombo(pDialog, 2641), 6, 1);
    grid->addWidget(MakeLabel(pDialog, 2637, 13400), 7, 0, 1, 3);
    grid->addWidget(MakeCheck(pDialog, 2638, 13401), 8, 0, 1, 3);
    grid->setRowStretch(9, 1);
}

BOOL PdOptionsProjectTab::OnInitDialog()
{
    PdOptionsPage::OnInitDialog();
    m_bFilling = 1;
    EditOf(2635)->setText(ZelPathQString(PdOptionsData::ProjectDirectory));
    Check(2638, PdOptionsData().GetValue("AddSymbolsToProject"));
    QComboBox* types = ComboOf(2640);
    types->clear();
    // The list has a row for each pair of type and version. This box takes the types from it, and
    // FillVersions later takes the versions of the chosen type.
    CArray<sDEVICEZel_TYPE_AND_VERSION> list;
    if (const long status = COM_GetAllTypesAndVersions(1, list, static_cast<ePLC_TYPE_FILTER>(0)); status != 0)
    {
        // A failed query is reported and leaves the type box empty; the page still opens with its
        // other settings.
        PdSheetReportError(IDS_PD_SHEET_REPORT, static_cast<LONG>(status));
    }
    else
    {
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const QString type = QString::fromLatin1(reinterpret_cast<const char*>(list[i].aszDeviceType));
            // A type that comes with three versions appears three times in the list, so it is
            // added only if the box does not hold it yet.
            if (types->findText(type, Qt::MatchExactly) < 0)
                types->addItem(type);
        }
    }
    m_bFilling = 0;
    // The two handlers are called directly to bring the boxes into the state that fits the stored
    // choice. The type box has to be filled by then, because OnAlwaysDefault searches it.
    if (PdOptionsData::UseLastPlcType)
    {
        Check(1300, 1);
        Check(1301, 0);
        OnUseLast();
    }
    else
    {
        Check(1300, 0);
        Check(1301, 1);
        OnAlwaysDefault();
    }
    return TRUE;
}

void PdOptionsProjectTab::OnUseLast()
{
    for (int id : {2642, 2643, 2640, 2641})
        Enable(id, FALSE);
    PdOptionsData::UseLastPlcType = 1;
    Check(1300, 1);
    Check(1301, 0);
    m_bFilling = 1;
    // The boxes are emptied only on screen. The stored default type and version are left alone, so
    // OnAlwaysDefault can show them again when the user switches back.
    ComboOf(2640)->setCurrentIndex(-1);
    ComboOf(2641)->setCurrentIndex(-1);
    m_bFilling = 0;
}

void PdOptionsProjectTab::OnAlwaysDefault()
{
    for (int id : {2642, 2643, 2640, 2641})
        Enable(id, TRUE);
    PdOptionsData::UseLastPlcType = 0;
    Check(1300, 0);
    Check(1301, 1);
    // A version stored without a dot gets one after its second character to match the entries in
    // the box: "0201" becomes "02.01". Texts of two characters or fewer stay as they are.
    QString version = ZelQString(PdOptionsData::DefaultPlcVersion);
    if (!version.contains(QLatin1Char('.')) && version.size() > 2)
        version.insert(2, QLatin1Char('.'));
    QString type = ZelQString(PdOptionsData::DefaultPlcType);
    // Anything from " REL" on is cut off before the search, so "ABC REL 1" is looked up as "ABC".
    if (const int rel = type.indexOf(QStringLiteral(" REL")); rel >= 0)
        type = type.left(rel);
    // Without the flag, selecting the type would run the handler of 2640, which picks the first
    // version and stores it over the saved default.
    m_bFilling = 1;
    m_nType = ComboOf(2640)->findText(type, Qt::MatchExactly);
    ComboOf(2640)->setCurrentIndex(m_nType);
    m_nVersion = 0;
    // The order matters: FillVersions reads the selected type, and the version can be searched
    // only once its box is filled. An unknown type or version gives -1 and leaves the box blank.
    FillVersions();
    m_nVersion = ComboOf(2641)->findText(version, Qt::MatchExactly);
    ComboOf(2641)->setCurrentIndex(m_nVersion);
    m_bFilling = 0;
}

void PdOptionsProjectTab::FillVersions()
{
    QComboBox* versions = ComboOf(2641);
    // The flag's former value is kept and put back at the end, because this runs both from
    // OnAlwaysDefault, where filling is already under way, and from the type box's handler, where
    // it is not.
    const int filling = m_bFilling;
    m_bFilling = 1;
    versions->clear();
    const QString type = ComboOf(2640)->currentText();
    CArray<sDEVICEZel_TYPE_AND_VERSION> list;
    if (m_nType >= 0 && COM_GetAllTypesAndVersions(1, list, static_cast<ePLC_TYPE_FILTER>(0)) == 0)
        for (int i = 0; i < list.GetSize(); ++i)
            if (QString::fromLatin1(reinterpret_cast<const char*>(list[i].aszDeviceType)) == type)
                versions->addItem(QString::fromLatin1(reinterpret_cast<const char*>(list[i].aszDeviceVersion)));
    if (m_nVersion < 0)
        m_nVersion = 0;
    // An index beyond the list selects nothing: with three versions, index 2 is accepted while 3
    // gives -1. An empty list gives -1 as well.
    versions->setCurrentIndex(versions->count() > m_nVersion ? m_nVersion : -1);
    m_bFilling = filling;
}

void PdOptionsProjectTab::StoreTypeAndVersion()
{
    const CString type = ZelCString(ComboOf(2640)->currentText());
    const CString version = ZelCString(ComboOf(2641)->currentText());
    // Both parts must be there, so a box that is blank at the moment can't overwrite the stored
    // default with half a pair.
    if (!type.IsEmpty() && !version.IsEmpty())
        PdOptionsData().SetDefaultPlc(type, version);
}

void PdOptionsProjectTab::OnReset()
{
    // The directory is read again from the registry, which discards what was typed. Without a
    // registry object the present value stays.
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        PdOptionsData::ProjectDirectory = machine->m_Product.m_Version.m_General.m_Paths.m_DefaultProjects.GetValue();
    m_bFilling = 1;
    EditOf(2635)->setText(ZelPathQString(PdOptionsData::ProjectDirectory));
    Check(2638, PdOptionsData().GetValue("AddSymbolsToProject"));
    m_bFilling = 0;
}

// --- Colours

namespace
{
// The position in this table is the category number n, and its text colour sits at slot 4 + n of a
// group. With 26 categories the last one uses slot 29, exactly the end of a block of 30; one more
// would run into the next group.
constexpr UINT kColorCategoryTexts[26] = {4965,  4967,  4970,  4966,  4971,  4969,  13217, 13195, 13196,
                                          13197, 13198, 13199, 13200, 13201, 13202, 13203, 13204, 13205,
                                          13207, 13208, 13211, 13212, 13213, 13214, 13215, 13216};
} // namespace

// Slots 0 to 3 of a group hold backgrounds. Three categories have one of their own; the rest share
// slot 0, which is the background shown behind them.
int PdOptionsColorTab::BackgroundSlotOf(int nCategory)
{
    switch (nCategory)
    {
    case 1:
        return 1;
    case 18:
        return 3;
    case 23:
        return 2;
    default:
        return 0;
    }
}

PdOptionsColorTab::PdOptionsColorTab() : PdOptionsPage(458, 4954, 13359, 13360, 131530)
{
    OnCommand(1344, [this] { OnCategoryChanged(); });
    auto pick = [this](CColorBtn& button)
    {
        // Colours are stored only when the picker reports a choice; the sample is redrawn in both
        // cases.
        if (button.PickColor())
            StoreColors();
        UpdateSample();
    };
    // pick is a local of the constructor, so the handler keeps a copy of it; a reference would be
    // left dangling after the constructor returns.
    OnCommand(2620, [this, pick] { pick(m_fore); });
    OnCommand(1207, [this, pick] { pick(m_back); });
}

void PdOptionsColorTab::CreateControls(QDialog* pDialog)
{
    // The category list under its label on the left; the colour buttons and the sample at the
    // top on the right.
    auto* columns = new QHBoxLayout(pDialog);
    auto* categories = new QVBoxLayout;
    categories->addWidget(MakeLabel(pDialog, 1015, 4961));
    auto* list = new QListWidget(pDialog);
    ZelSetCtrlId(list, 1344);
    QObject::connect(list, &QListWidget::currentRowChanged, list,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 if (!m_bFilling)
                                     OnCmdMsg(1344, nullptr);
                             });
                     });
    categories->addWidget(list, 1);
    columns->addLayout(categories, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(pDialog, 2618, 4983), 1, 1);
    grid->addWidget(MakeLabel(pDialog, 2619, 4984), 2, 1);
    for (const auto& entry : {std::tuple{&m_fore, 2620, 1}, std::tuple{&m_back, 1207, 2}})
    {
        auto [button, bound, row] = entry;
        const int id = bound; // a named copy: the lambda below captures it
        auto* w = new QPushButton(pDialog);
        ZelSetCtrlId(w, id);
        // The swatch (5 pixels in from the left, 15 from the right) holds the word Automatic.
        const QFontMetrics metrics = w->fontMetrics();
        w->setFixedSize(std::max(60, metrics.horizontalAdvance(OptionText(4985)) + 28),
                        std::max(22, metrics.height() + 10));
        // The colour button is a member of the page and draws on this widget, so the widget has to
        // exist before the two are joined.
        button->SubclassWindow(w);
        button->SetOwnerDraw(TRUE);
        grid->addWidget(w, row, 2);
        QObject::connect(w, &QPushButton::clicked, w,
                         [this, id] { ZelGuard([this, id] { OnCmdMsg(static_cast<UINT>(id), nullptr); }); });
    }
    auto* sample = new QLabel(pDialog);
    ZelSetCtrlId(sample, 1023);
    sample->setMinimumSize(200, 60);
    m_sample.SubclassWindow(sample);
    grid->addWidget(sample, 3, 1, 1, 2);
    // The label row of the list on the left: the buttons start level with the list.
    grid->setRowMinimumHeight(0, GetDlgItemWidget(1015)->sizeHint().height());
    grid->setRowStretch(4, 1);
    columns->addLayout(grid);
}

BOOL PdOptionsColorTab::OnInitDialog()
{
    PdOptionsPage::OnInitDialog();
    m_bFilling = 1;
    QListWidget* list = ListOf(1344);
    for (UINT text : kColorCategoryTexts)
        list->addItem(OptionText(text));
    FitListToItems(list);
    // The flag is still up here, so this selection sends no command; that is why OnCategoryChanged
    // is called by hand below to load the first colours.
    list->setCurrentRow(0);
    m_sample.SetText(PdSheetText(4958));
    m_sample.SetPointSize(14);
    m_bFilling = 0;
    OnCategoryChanged();
    return TRUE;
}

int PdOptionsColorTab::GetCategory() const
{
    QListWidget* list = ListOf(1344);
    // No selected row counts as category 0, which keeps the table indexes built from it from going
    // below their block.
    return list ? std::max(0, list->currentRow()) : 0;
}

void PdOptionsColorTab::OnCategoryChanged()
{
    const int n = GetCategory();
    // Category 23 is a background only, so its text colour can't be chosen.
    Enable(2618, n != 23);
    Enable(2620, n != 23);
    const BOOL withBack = n == 0 || n == 1 || n == 18 || n == 23;
    Enable(2619, withBack);
    Enable(1207, withBack);
    // The buttons show the colours of the first group. For category 18 these are entry 23 for the
    // text and entry 4 for the background.
    m_fore.m_currentColor = PdColor::s_edit[1 + 4 + n];
    m_back.m_currentColor = PdColor::s_edit[1 + BackgroundSlotOf(n)];
    m_fore.Invalidate();
    m_back.Invalidate();
    UpdateSample();
}

// Writes the chosen pair into all nine groups of the edit table, so a choice here overrides what
// the groups had for this category. For category 2 in group 1 the entries are 30 + 1 + 4 + 2 = 37
// and 31. Both colours are written even if only one was picked.
void PdOptionsColorTab::StoreColors()
{
    const int n = GetCategory();
    for (int g = 0; g < 9; ++g)
    {
        PdColor::s_edit[30 * g + 1 + 4 + n] = m_fore.m_currentColor;
        PdColor::s_edit[30 * g + 1 + BackgroundSlotOf(n)] = m_back.m_currentColor;
    }
}

void PdOptionsColorTab::UpdateSample()
{
    m_sample.SetColors(PdColor::GetEditColor(1 + 4 + GetCategory()) == m_fore.m_currentColor ? m_fore.m_currentColor
                                                                                             : m_fore.m_currentColor,
                       m_back.m_currentColor);
    m_sample.Invalidate();
}

// --- STL status

namespace
{
// Ties a check box to its text and to the name under which its option is stored, so the creation,
// the command handlers and the refresh can all run over one table.
struct StlBit
{
    int id;
    UINT text;
    const char* option;
};
constexpr StlBit kStlBits[11] = {
    {1002, 12262, "ShowENABLEOUTPUT"}, {1196, 12263, "ShowSCR"},           {1198, 12264, "ShowSCRR"},
    {1004, 12265, "ShowZero"},         {1005, 12266, "ShowOverFlow"},      {1006, 12267, "ShowNegative"},
    {1007, 12268, "ShowDivideByZero"}, {2481, 12273, "ShowTableOverFlow"}, {2482, 12274, "ShowEmptyTable"},
    {2483, 12275, "ShowBCDToBinary"},  {1328, 12276, "ShowASCIIToHex"},
};
} // namespace

PdSTLStatusPropPage::PdSTLStatusPropPage() : PdOptionsPage(110, 12255, 13361, 13362, 131182)
{
    OnCommand(1011, [this] { OnOperandStatus(); });
    OnCommand(1010, [this] { OnLogicStack(); });
    OnCommand(1172, [this] { OnInstructionStatusBits(); });
    for (const StlBit& bit : kStlBits)
        OnCommand(static_cast<UINT>(bit.id),
                  [this, bit]
                  {
                      // The option changes only while the box is enabled. When the status bits are
                      // switched off the boxes are cleared for display, and that must not count as
                      // the user's choice.
                      if (QAbstractButton* b = ButtonOf(bit.id); b && b->isEnabled())
                          PdOptionsData().SetValue(bit.option, b->isChecked() ? 1 : 0);
                  });
    auto number = [this](int id, const char* option)
    {
        QLineEdit* edit = EditOf(id);
        int value = 0;
        // Text that does not parse as a number, such as a field just emptied for retyping, leaves
        // the last stored value in place; so does a disabled field.
        if (edit && edit->isEnabled() && PdRangeParse(ZelCString(edit->text()), value))
            PdOptionsData().SetValue(option, value);
    };
    OnCommand(2479, [number] { number(2479, "NumOperands"); });
    OnCommand(1202, [number] { number(1202, "NumStacks"); });
}

void PdSTLStatusPropPage::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(MakeLabel(pDialog, 2474, 12256), 0, 0);
    grid->addWidget(MakeCheck(pDialog, 1011, 12257), 1, 0);
    grid->addWidget(MakeCheck(pDialog, 1010, 12258), 2, 0);
    grid->addWidget(MakeCheck(pDialog, 1172, 12259), 3, 0);
    grid->addWidget(MakeLabel(pDialog, 2475, 12269), 4, 0);
    grid->addWidget(MakeLabel(pDialog, 2477, 12271), 5, 0);
    QLineEdit* operands = MakeEdit(pDialog, 2479);
    grid->addWidget(operands, 6, 0);
    grid->addWidget(MakeLabel(pDialog, 2476, 12270), 7, 0);
    grid->addWidget(MakeLabel(pDialog, 2478, 12272), 8, 0);
    QLineEdit* stacks = MakeEdit(pDialog, 1202);
    grid->addWidget(stacks, 9, 0);
    grid->addWidget(MakeLabel(pDialog, 1008, 12260), 0, 1);
    // Table order is row order: the eleven boxes take rows 1 to 11 of the second column, and row
    // 12 takes the spare height.
    for (size_t i = 0; i < std::size(kStlBits); ++i)
        grid->addWidget(MakeCheck(pDialog, kStlBits[i].id, kStlBits[i].text), static_cast<int>(i) + 1, 1);
    grid->setRowStretch(12, 1);
    // The range edits are owned by the page and attached to the line edits just made. They have to
    // exist before OnReset runs, because it sets the texts through them.
    m_pOperands = std::make_unique<CRangeEdit>();
    m_pOperands->SubclassWindow(operands);
    m_pOperands->SetRange(1, 17);
    m_pStacks = std::make_unique<CRangeEdit>();
    m_pStacks->SubclassWindow(stacks);
    m_pStacks->SetRange(1, 4);
}

BOOL PdSTLStatusPropPage::OnInitDialog()
{
    PdOptionsPage::OnInitDialog();
    OnReset();
    return TRUE;
}

void PdSTLStatusPropPage::OnReset()
{
    PdOptionsData options;
    m_bFilling = 1;
    // The three main boxes are set first, because the handlers called below read them with
    // IsChecked, write the same values back and fill the controls that depend on them.
    Check(1011, options.GetValue("ShowOperands"));
    Check(1010, options.GetValue("ShowStacks"));
    Check(1172, options.GetValue("ShowFlags"));
    m_bFilling = 0;
    OnOperandStatus();
    OnLogicStack();
    OnInstructionStatusBits();
}

void PdSTLStatusPropPage::OnOperandStatus()
{
    PdOptionsData options;
    const int on = IsChecked(1011);
    options.SetValue("ShowOperands", on);
    for (int id : {2479, 2477, 2475})
        Enable(id, on);
    m_bFilling = 1;
    // Switching off blanks the field but keeps NumOperands, so the number returns when the box is
    // checked again. The flag keeps the blank text from reaching the handler of 2479.
    m_pOperands->SetWindowText(on ? CString(std::to_string(options.GetValue("NumOperands")).c_str()) : CString());
    m_bFilling = 0;
}

void PdSTLStatusPropPage::OnLogicStack()
{
    PdOptionsData options;
    const int on = IsChecked(1010);
    options.SetValue("ShowStacks", on);
    for (int id : {1202, 2478, 2476})
        Enable(id, on);
    m_bFilling = 1;
    // Follows the operand field: the stored NumStacks survives while the field is blank.
    m_pStacks->SetWindowText(on ? CString(std::to_string(options.GetValue("NumStacks")).c_str()) : CString());
    m_bFilling = 0;
}

void PdSTLStatusPropPage::OnInstructionStatusBits()
{
    PdOptionsData options;
    const int on = IsChecked(1172);
    options.SetValue("ShowFlags", on);
    Enable(1008, on);
    m_bFilling = 1;
    for (const StlBit& bit : kStlBits)
    {
        Enable(bit.id, on);
        // With the flags off, each box is shown unchecked while its option keeps its value. If
        // "ShowZero" was 1, its box is checked again as soon as the flags come back on.
        Check(bit.id, on ? options.GetValue(bit.option) : 0);
    }
    m_bFilling = 0;
}

// --- the sheet

PdOptionSheet::PdOptionSheet(int nStartTopic, int nStartPage)
    : CTreePropertySheet(nullptr, 1), m_nStartTopic(nStartTopic), m_nStartPage(nStartPage)
{
    PdOptionsData::FontChanged = 0;
    PdOptionsData::ResetAllDone = 0;
    // The pages are members of the sheet, which gets plain pointers to them; adding and removing a
    // page does not create or destroy it here.
    for (PdOptionsPage* page : AllPages())
        AddPage(page);
    SetBannerBitmap(859);
    OnCommand(ID_PD_OPTIONS_RESET_ALL, [this] { OnResetAll(); });
}

PdOptionSheet::~PdOptionSheet() = default;

// The pointers stay valid as long as the sheet does. The order is that of the pages for topic 0,
// where the start page given to the constructor is an index into this list.
std::vector<PdOptionsPage*> PdOptionSheet::AllPages()
{
    return {&m_general,        &m_project, &m_colors, &m_programEditor, &m_symbolTable, &m_dataBlock, &m_statusChart,
            &m_crossReference, &m_output,  &m_tree,   &m_bar,           &m_print,       &m_stlStatus};
}

// Topic 0 stands for all pages, and 1 to 10 are the rows of the tree. An unknown topic gives an
// empty list, which ShowPagesForItem takes as a reason to keep the present pages.
std::vector<PdOptionsPage*> PdOptionSheet::PagesOf(int nTopic)
{
    switch (nTopic)
    {
    case 0:
        return AllPages();
    case 1:
        return {&m_general, &m_project, &m_colors};
    case 2:
        return {&m_programEditor, &m_stlStatus};
    case 3:
        return {&m_symbolTable};
    case 4:
        return {&m_statusChart};
    case 5:
        return {&m_dataBlock};
    case 6:
        return {&m_crossReference};
    case 7:
        return {&m_output};
    case 8:
        return {&m_tree};
    case 9:
        return {&m_bar};
    case 10:
        return {&m_print};
    default:
        return {};
    }
}

BOOL PdOptionSheet::OnInitDialog()
{
    // The edit copies have to be set up before the base class gets to work, since the pages read
    // and write them from their first display on.
    PdOptionsData().BeginEdit();
    CTreePropertySheet::OnInitDialog();
    SetWindowText(PdSheetText(4879));
    if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDOK)))
        ok->setText(ZelQString(PdSheetText(4730)));
    if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDCANCEL)))
        cancel->setText(ZelQString(PdSheetText(4731)));
    // The topic comes first because it decides which pages the sheet holds; the start page is an
    // index among those. An index out of range is ignored and the first page stays in front.
    SelectItemByData(m_nStartTopic);
    if (m_nStartPage > 0 && m_nStartPage < GetPageCount())
        SetActivePage(m_nStartPage);
    return TRUE;
}

void PdOptionSheet::OnCancel()
{
    // The pages show the working copy again; nothing is stored.
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = dynamic_cast<PdOptionsPage*>(GetPage(i)); page && page->GetWidget() && page->IsInitDone())
            page->OnReset();
    CTreePropertySheet::OnCancel();
}

void PdOptionSheet::CreateExtraButtons()
{
    AddExtraButton(ID_PD_OPTIONS_RESET_ALL, PdSheetText(13258));
}

void PdOptionSheet::CreateNavigationTree()
{
    CTreePropertySheet::CreateNavigationTree();
    CImageList& images = GetImageList();
    images.Create(16, 16, 0, 1, 0);
    // The order fixes the image numbers used below: 0 for the root and 1 for the topics.
    images.Add(OptionTreeIcon(0));
    images.Add(OptionTreeIcon(1));
    CSheetTreeCtrl& tree = GetTreeCtrl();
    tree.SetImageList(&images);
    HTREEITEM root = tree.InsertItem(PdSheetText(4879));
    tree.SetItemImage(root, 0, 0);
    for (UINT text : kOptionTopicTexts)
        tree.SetItemImage(tree.InsertItem(PdSheetText(text), root), 1, 1);
    // Numbering has to wait until all topics are inserted and come before the selection, because
    // the pages are chosen by an item's number.
    NumberChildItems(root);
    tree.SelectItem(tree.GetChildItem(root));
}

void PdOptionSheet::ShowPagesForItem(int nItemData)
{
    const std::vector<PdOptionsPage*> pages = PagesOf(nItemData);
    // The test for an empty list comes before any page is removed, so the sheet is not left
    // without pages. The focus goes back to the tree in this case too.
    if (pages.empty() && nItemData != 0)
    {
        if (GetTreeCtrl().GetWidget())
            GetTreeCtrl().SetFocus();
        return;
    }
    // Pages are removed from the end, so the index in use stays valid. A page that has been opened
    // is applied first, which gives it the chance to hand over its input before it leaves the
    // sheet.
    while (GetPageCount() > 0)
    {
        const int last = GetPageCount() - 1;
        if (GetPage(last)->IsInitDone())
            GetPage(last)->OnApply();
        RemovePage(last);
    }
    for (PdOptionsPage* page : pages)
        AddPage(page);
    SetActivePage(0);
    // Activating a page may take the focus; returning it lets the user go on through the topics
    // with the arrow keys.
    if (GetTreeCtrl().GetWidget())
        GetTreeCtrl().SetFocus();
}

void PdOptionSheet::OnResetAll()
{
    // The defaults have to be in the options before the pages are asked, because OnReset on the
    // pages above reads its values back from there.
    PdOptionsData().ResetToDefaults();
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = dynamic_cast<PdOptionsPage*>(GetPage(i)); page && page->GetWidget() && page->IsInitDone())
            page->OnReset();
}
