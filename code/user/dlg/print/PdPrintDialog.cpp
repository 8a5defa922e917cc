// The print dialog: components in the print order, objects, ranges and the remembered choices.
#include <PrintView/PdPrintDialog.h>

#include "PdPrintItemText.h"

#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintOptionsSheet.h>

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <ui/services/ZelPrint.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

// The object kind and caption of each component.
constexpr std::array<WORD, PRT_COMPONENT_COUNT> kObjectKinds = {1004, 3003, 4002, 5002, 0, 0, 7014};
// Indexed by the component's PRT_EDITOR value, like kObjectKinds, and not by its place in the
// print order. Both tables must follow the enumeration.
constexpr std::array<UINT, PRT_COMPONENT_COUNT> kCaptions = {13282, 10703, 10709, 10706, 10710, 12448, 4827};
// The order fixes the object lines of the cross reference and must match the flags array in
// FillPrintOptions. The fourth view is listed only when the host reports run mode edit.
constexpr std::array<UINT, 4> kXrefViews = {10726, 10745, 10744, 11035};

// The choices remembered per component until the program ends.
struct PdRememberedChoice
{
    std::vector<int> lineChecks; // line 0 is All
    // False until a selection of this component has been saved, and again once the selection went
    // stale; RestoreChoices then leaves the defaults in place.
    bool hasChecks = false;
    bool rangeAvailable = false;
    bool allChosen = true;
    CString from;
    CString to;
};

// Indexed by component value and kept outside the dialog, so a later dialog finds the choices of
// an earlier one.
std::array<PdRememberedChoice, 10> g_remembered;
// While this is set, RestoreChoices does nothing. The next SaveChoices drops the old checks and
// clears it.
bool g_bSelectionStale = false;

// The ids of the object lines of the shown component (index 0 for the All line).
std::vector<Pd_ID> g_lineIds;

bool IsChecked(const QListWidgetItem* item)
{
    return item && item->checkState() == Qt::Checked;
}

// Both calls can make the list emit itemChanged, so callers raise m_bFilling around this to keep
// the change handlers from running. SaveChoices reads the mirrored value, not the check state, so
// a check set without this function has to be mirrored separately.
void SetChecked(QListWidgetItem* item, bool bChecked)
{
    item->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole + 1, bChecked ? 1 : 0); // the item data mirrors the check
}

} // namespace

void PdPrintDialog::SetPrintSelectionStale()
{
    g_bSelectionStale = true;
}

PdPrintDialog::PdPrintDialog(CWnd* pParent) : CDialog(1538, pParent) {}

CString PdPrintDialog::Text(UINT nId) const
{
    CString text;
    text.LoadString(nId);
    return text;
}

// Builds and connects the controls without most of their texts; OnInitDialog supplies those by
// control id, so an id changed here has to change there too.
void PdPrintDialog::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    auto id = [](QWidget* w, int nID)
    {
        ZelSetCtrlId(w, nID);
        return w;
    };
    auto* printer = new QGroupBox(pDialog);
    id(printer, 1075);
    auto* printerLayout = new QHBoxLayout(printer);
    auto* nameLabel = new QLabel(printer);
    id(nameLabel, 10758);
    auto* name = new QLabel(printer);
    id(name, 1139);
    printerLayout->addWidget(nameLabel);
    printerLayout->addWidget(name, 1);
    grid->addWidget(printer, 0, 0, 1, 3);

    auto* what = new QGroupBox(pDialog);
    id(what, 1016);
    auto* whatLayout = new QGridLayout(what);
    m_pComponents = new QListWidget(what);
    id(m_pComponents, 2595);
    m_pUp = new QPushButton(QStringLiteral("\u25B2"), what);
    id(m_pUp, 3676);
    m_pDown = new QPushButton(QStringLiteral("\u25BC"), what);
    id(m_pDown, 1207);
    whatLayout->addWidget(m_pComponents, 0, 0, 2, 1);
    whatLayout->addWidget(m_pUp, 0, 1);
    whatLayout->addWidget(m_pDown, 1, 1);
    grid->addWidget(what, 1, 0);

    m_pRangeGroup = new QGroupBox(pDialog);
    id(m_pRangeGroup, 1017);
    auto* rangeLayout = new QVBoxLayout(m_pRangeGroup);
    m_pObjects = new QListWidget(m_pRangeGroup);
    id(m_pObjects, 1006);
    rangeLayout->addWidget(m_pObjects);
    m_pChoiceGroup = new QGroupBox(m_pRangeGroup);
    id(m_pChoiceGroup, 1183);
    auto* choice = new QGridLayout(m_pChoiceGroup);
    m_pAll = new QRadioButton(m_pChoiceGroup);
    id(m_pAll, 1009);
    m_pRange = new QRadioButton(m_pChoiceGroup);
    id(m_pRange, 1170);
    m_pFrom = new QLineEdit(m_pChoiceGroup);
    id(m_pFrom, 1010);
    m_pToLabel = new QLabel(m_pChoiceGroup);
    id(m_pToLabel, 1021);
    m_pTo = new QLineEdit(m_pChoiceGroup);
    id(m_pTo, 1011);
    choice->addWidget(m_pAll, 0, 0, 1, 4);
    choice->addWidget(m_pRange, 1, 0);
    choice->addWidget(m_pFrom, 1, 1);
    choice->addWidget(m_pToLabel, 1, 2);
    choice->addWidget(m_pTo, 1, 3);
    rangeLayout->addWidget(m_pChoiceGroup);
    grid->addWidget(m_pRangeGroup, 1, 1, 1, 2);

    m_pColor = new QCheckBox(pDialog);
    id(m_pColor, 2553);
    grid->addWidget(m_pColor, 2, 0);

    auto* buttons = new QHBoxLayout;
    m_pPreview = new QPushButton(pDialog);
    id(m_pPreview, 7);
    auto* options = new QPushButton(pDialog);
    id(options, 8);
    auto* setup = new QPushButton(pDialog);
    id(setup, 3620);
    m_pOk = new QPushButton(pDialog);
    id(m_pOk, IDOK);
    m_pOk->setDefault(true);
    auto* cancel = new QPushButton(pDialog);
    id(cancel, IDCANCEL);
    for (QPushButton* b : {m_pPreview, options, setup, m_pOk, cancel})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 3);

    QObject::connect(m_pComponents, &QListWidget::itemChanged, pDialog,
                     [this](QListWidgetItem*)
                     {
                         if (!m_bFilling)
                             OnComponentListChanged();
                     });
    // The handlers answer only to changes by the user or to deliberate ones in code: lists are
    // filled with m_bFilling set, which would otherwise run a handler for each line.
    QObject::connect(m_pObjects, &QListWidget::itemChanged, pDialog,
                     [this](QListWidgetItem* item)
                     {
                         if (!m_bFilling)
                             OnObjectListChanged(m_pObjects->row(item));
                     });
    // clicked, unlike toggled, is not emitted by setChecked. Code that selects a radio button must
    // therefore set the From and To fields itself, as RestoreChoices and OnInitDialog do.
    QObject::connect(m_pAll, &QRadioButton::clicked, pDialog, [this] { OnAll(); });
    QObject::connect(m_pRange, &QRadioButton::clicked, pDialog, [this] { OnRange(); });
    QObject::connect(m_pFrom, &QLineEdit::editingFinished, pDialog, [this] { OnKillFocusFrom(); });
    QObject::connect(m_pTo, &QLineEdit::editingFinished, pDialog, [this] { OnKillFocusTo(); });
    QObject::connect(m_pUp, &QPushButton::clicked, pDialog, [this] { OnUp(); });
    QObject::connect(m_pDown, &QPushButton::clicked, pDialog, [this] { OnDown(); });
    QObject::connect(m_pPreview, &QPushButton::clicked, pDialog, [this] { OnPreview(); });
    QObject::connect(options, &QPushButton::clicked, pDialog, [] { PdShowPrintOptionsSheet(); });
    QObject::connect(setup, &QPushButton::clicked, pDialog, [] { PdGetPrintHost().SendCommand(33129); });
    QObject::connect(m_pColor, &QCheckBox::clicked, pDialog,
                     [this](bool bChecked) { PdSetPrintInColor(bChecked ? 1 : 0); });
    pDialog->resize(620, 420);
}

bool PdPrinterPrintsColor(const QString& printerName)
{
    // An empty name means the job goes to a PDF file, which takes color. A name that Qt finds no
    // printer for counts as without color.
    if (printerName.isEmpty())
        return true;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    return !info.isNull() && info.supportedColorModes().contains(QPrinter::Color);
}

void PdPrintDialog::CheckPrinterColor()
{
    const QString printerName = ZelGetAppPrinter()->printerName();
    // A null name means that no printer has been checked yet. Qt compares null and empty strings
    // as equal, so the separate null test is needed to let the first call through when there is no
    // printer. Later calls for the same printer return here and keep the user's color choice.
    if (!m_lastPrinterName.isNull() && printerName == m_lastPrinterName)
        return;
    // Stored as empty rather than null, so that the check without a printer also counts as done.
    m_lastPrinterName = printerName.isNull() ? QString(QStringLiteral("")) : printerName;
    const bool color = PdPrinterPrintsColor(printerName);
    m_pColor->setChecked(color);
    m_pColor->setEnabled(color);
    // setChecked does not emit clicked, so the setting has to be written here as well.
    PdSetPrintInColor(color ? 1 : 0);
}

BOOL PdPrintDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(Text(10690));
    const std::pair<int, UINT> texts[] = {{1183, 10737}, {7, 12449},    {8, 12450},        {1016, 12452}, {1009, 10728},
                                          {1170, 10729}, {IDOK, 10691}, {IDCANCEL, 10692}, {3620, 10694}, {1017, 10734},
                                          {1021, 10735}, {2553, 10777}, {1075, 10730},     {10758, 10758}};
    for (const auto& [nID, nText] : texts)
        PdSetPrintItemText(*this, nID, Text(nText));
    // Without a printer the job goes to a PDF file.
    const QString printerName = ZelGetAppPrinter()->printerName();
    PdSetPrintItemText(*this, 1139, printerName.isEmpty() ? CString("PDF") : ZelCString(printerName));

    // The component list in the print order.
    PdPrintHost& host = PdGetPrintHost();
    int xrefCurrent = 0;
    const LONG xrefStatus = host.IsXrefCurrent(xrefCurrent);
    m_bFilling = true;
    m_pComponents->clear();
    if (xrefStatus < 0)
    {
        host.ReportError(11030, xrefStatus);
    }
    else
    {
        const bool hasConfigurations = host.GetObjectCount(7014) > 0;
        // Row and print position are the same number, and the component itself is kept in the item
        // data. FillPrintOptions and the preselection find a row through GetComponentPosition and
        // depend on this. When the status query fails, the list stays empty.
        for (int position = 0; position < PRT_COMPONENT_COUNT; ++position)
        {
            const PRT_EDITOR c = GetComponentAt(position);
            auto* item = new QListWidgetItem(ZelQString(Text(kCaptions[static_cast<size_t>(c)])), m_pComponents);
            item->setData(Qt::UserRole, static_cast<int>(c));
            SetChecked(item, false);
            const bool enabled =
                (c != PRT_CROSS_REFERENCE || xrefCurrent) && (c != PRT_WIZARD_CONFIGURATIONS || hasConfigurations);
            if (!enabled)
                item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
    }
    m_bFilling = false;
    m_pObjects->setEnabled(false);
    m_pRangeGroup->setEnabled(false);
    m_pChoiceGroup->setEnabled(false);
    // A provisional range until ComputeRangeLimits knows the size of the chosen object.
    m_pFrom->setValidator(new QIntValidator(1, 9999, m_pFrom));
    m_pTo->setValidator(new QIntValidator(1, 9999, m_pTo));

    // Preselect by the kind of the current Find target.
    const int kind = host.GetFindTargetKind();
    PRT_EDITOR preselect = PRT_PROGRAM_UNITS;
    if (kind == 3)
        preselect = PRT_SYMBOL_TABLES;
    else if (kind == 4)
        preselect = PRT_STATUS_CHARTS;
    else if (kind == 5)
        preselect = PRT_DATA_BLOCK;
    else if (kind >= 7 && kind <= 10 && xrefCurrent)
        preselect = PRT_CROSS_REFERENCE;
    const int line = GetComponentPosition(preselect);
    // The test covers the empty list left by a failed status query.
    if (line < m_pComponents->count())
    {
        m_pComponents->setCurrentRow(line);
        m_pComponents->item(line)->setCheckState(Qt::Checked); // handles the change
    }
    m_pColor->setChecked(PdGetPrintInColor() != 0);
    CheckPrinterColor();
    RestoreChoices();
    // The dialog opens on the selection of the active editor.
    int index = -1;
    int first = 0;
    int last = 0;
    if (host.GetFindTargetSelection(index, first, last) && SingleCheckedComponent() >= 0)
    {
        const int line = index + 1;
        if (line > 0 && line < m_pObjects->count())
        {
            m_bFilling = true;
            for (int i = 0; i < m_pObjects->count(); ++i)
                SetChecked(m_pObjects->item(i), i == line);
            m_bFilling = false;
            // This call decides whether a range is possible, so it must come before the test of
            // m_pRange.
            OnObjectListChanged(-1);
        }
        if (m_pRange->isEnabled())
        {
            m_pRange->setChecked(true);
            // The limits come first because ComputeRangeLimits also writes the full range into
            // both fields, which the selection then replaces.
            ComputeRangeLimits();
            m_pFrom->setText(QString::number(first + 1));
            m_pTo->setText(QString::number(last + 1));
        }
    }
    return TRUE;
}

PRT_EDITOR PdPrintDialog::ComponentOfLine(int nLine) const
{
    return static_cast<PRT_EDITOR>(m_pComponents->item(nLine)->data(Qt::UserRole).toInt());
}

int PdPrintDialog::CheckedComponentCount() const
{
    int count = 0;
    for (int i = 0; i < m_pComponents->count(); ++i)
        count += IsChecked(m_pComponents->item(i)) ? 1 : 0;
    return count;
}

// Gives -1 for no checked component as well as for several. Objects and a range can be chosen only
// when exactly one is checked, so much of the dialog branches on this value.
int PdPrintDialog::SingleCheckedComponent() const
{
    if (CheckedComponentCount() != 1)
        return -1;
    for (int i = 0; i < m_pComponents->count(); ++i)
        if (IsChecked(m_pComponents->item(i)))
            return ComponentOfLine(i);
    return -1;
}

// Fills m_pObjects and g_lineIds in step, so that a row number is also the index of its id. The
// system block has no objects and leaves both empty. m_bFilling is false at the end whatever it
// was before, so a caller that is itself filling must set it again.
void PdPrintDialog::FillObjectList(PRT_EDITOR component)
{
    PdPrintHost& host = PdGetPrintHost();
    m_bFilling = true;
    m_pObjects->clear();
    g_lineIds.clear();
    CString caption = Text(10734);
    if (component != PRT_SYSTEM_BLOCK)
    {
        caption += " - " + Text(kCaptions[static_cast<size_t>(component)]);
        SetChecked(new QListWidgetItem(ZelQString(Text(10736)), m_pObjects), true);
        // A placeholder for the All line; without it each id would sit one place before its row.
        g_lineIds.push_back(Pd_ID(0, 0, 1, GUID_NULL));
        if (component == PRT_CROSS_REFERENCE)
        {
            const int views = host.InRunModeEdit() ? 4 : 3;
            for (int v = 0; v < views; ++v)
            {
                SetChecked(new QListWidgetItem(ZelQString(Text(kXrefViews[static_cast<size_t>(v)])), m_pObjects), true);
                g_lineIds.push_back(Pd_ID(0, static_cast<WORD>(v), 1, GUID_NULL));
            }
        }
        else
        {
            const WORD kind = kObjectKinds[static_cast<size_t>(component)];
            const WORD count = host.GetObjectCount(kind);
            for (WORD i = 0; i < count; ++i)
            {
                const Pd_ID objectId = host.GetObjectId(kind, i);
                SetChecked(new QListWidgetItem(ZelQString(host.GetObjectDisplayName(objectId)), m_pObjects), true);
                g_lineIds.push_back(objectId);
            }
        }
    }
    m_pRangeGroup->setTitle(ZelQString(caption));
    m_bFilling = false;
}

void PdPrintDialog::OnComponentListChanged()
{
    // Writing the mirror emits itemChanged and enters this handler again. The nested run ends
    // because Qt reports no change when an equal value is written.
    for (int i = 0; i < m_pComponents->count(); ++i)
        m_pComponents->item(i)->setData(Qt::UserRole + 1, IsChecked(m_pComponents->item(i)) ? 1 : 0);
    const int single = SingleCheckedComponent();
    if (single >= 0 && single != PRT_SYSTEM_BLOCK)
    {
        m_pObjects->setEnabled(true);
        m_pRangeGroup->setEnabled(true);
        FillObjectList(static_cast<PRT_EDITOR>(single));
    }
    else
    {
        m_bFilling = true;
        m_pObjects->clear();
        g_lineIds.clear();
        m_bFilling = false;
        m_pObjects->setEnabled(false);
        // The group stays enabled for the system block, although it has no object lines. With no
        // single component, fewer than two checked means none, which selects the title 10737;
        // several select 10738.
        m_pRangeGroup->setEnabled(single == PRT_SYSTEM_BLOCK);
        m_pRangeGroup->setTitle(ZelQString(Text(single == PRT_SYSTEM_BLOCK    ? 10734
                                                : CheckedComponentCount() < 2 ? 10737
                                                                              : 10738)));
        m_pChoiceGroup->setTitle(ZelQString(Text(10737)));
        SetRangeChoice(false);
    }
    // The defaults are evaluated first and the remembered choices laid over them. The other way
    // round, SetRangeChoice would wipe a restored range.
    OnObjectListChanged(-1);
    RestoreChoices();
}

// Puts the choice back to All with empty, disabled fields, or clears both buttons when no range is
// possible. The fields are enabled later by ComputeRangeLimits or RestoreChoices.
void PdPrintDialog::SetRangeChoice(bool bAvailable)
{
    m_pChoiceGroup->setEnabled(bAvailable);
    m_pAll->setEnabled(bAvailable);
    m_pRange->setEnabled(bAvailable);
    // An exclusive radio button cannot be unchecked while it is the selected one of its group, so
    // exclusivity is lifted while both are set.
    m_pAll->setAutoExclusive(false);
    m_pRange->setAutoExclusive(false);
    m_pAll->setChecked(bAvailable);
    m_pRange->setChecked(false);
    m_pAll->setAutoExclusive(true);
    m_pRange->setAutoExclusive(true);
    m_pFrom->clear();
    m_pTo->clear();
    m_pFrom->setEnabled(false);
    m_pTo->setEnabled(false);
    m_pToLabel->setEnabled(false);
}

void PdPrintDialog::OnObjectListChanged(int nLine)
{
    m_bFilling = true;
    if (nLine == 0)
    {
        const bool all = IsChecked(m_pObjects->item(0));
        for (int i = 0; i < m_pObjects->count(); ++i)
            SetChecked(m_pObjects->item(i), all);
    }
    else if (nLine > 0)
    {
        // The check itself is already set by the user; the call brings the mirrored value up to
        // date.
        SetChecked(m_pObjects->item(nLine), IsChecked(m_pObjects->item(nLine)));
        bool every = true;
        for (int i = 1; i < m_pObjects->count(); ++i)
            every = every && IsChecked(m_pObjects->item(i));
        SetChecked(m_pObjects->item(0), every);
    }
    m_bFilling = false;
    const int single = SingleCheckedComponent();
    if (single < 0)
    {
        // With several components their objects are not listed, so one checked component is enough
        // to print.
        const bool any = CheckedComponentCount() > 0;
        m_pOk->setEnabled(any);
        m_pPreview->setEnabled(any);
        return;
    }
    int checked = 0;
    int first = -1;
    for (int i = 1; i < m_pObjects->count(); ++i)
        if (IsChecked(m_pObjects->item(i)))
        {
            ++checked;
            if (first < 0)
                first = i;
        }
    // The system block has no object lines to count, so it is counted as one; otherwise OK and
    // Preview would be disabled for it.
    if (single == PRT_SYSTEM_BLOCK)
        checked = 1;
    // From and To refer to the contents of one object, hence exactly one checked line.
    const bool rangeAvailable = checked == 1 && single != PRT_SYSTEM_BLOCK && single != PRT_WIZARD_CONFIGURATIONS;
    m_pOk->setEnabled(checked != 0);
    m_pPreview->setEnabled(checked != 0);
    if (rangeAvailable)
    {
        SetRangeChoice(true);
        m_pAll->setText(ZelQString(Text(single == PRT_PROGRAM_UNITS ? 12445
                                        : single == PRT_DATA_BLOCK  ? 12446
                                                                    : 12447)));
        m_pChoiceGroup->setTitle(m_pObjects->item(first)->text());
    }
    else
    {
        SetRangeChoice(false);
        m_pAll->setText(ZelQString(Text(10728)));
        m_pChoiceGroup->setTitle(ZelQString(Text(10737)));
    }
}

void PdPrintDialog::OnAll()
{
    if (!m_pAll->isChecked())
        return;
    m_pFrom->clear();
    m_pTo->clear();
    m_pFrom->setEnabled(false);
    m_pTo->setEnabled(false);
    m_pToLabel->setEnabled(false);
}

void PdPrintDialog::OnRange()
{
    if (m_pRange->isChecked())
        ComputeRangeLimits();
}

// Asks the host for the limits of the first checked object and offers them as the range. If the
// host fails, the error is reported and the fields stay as they are.
void PdPrintDialog::ComputeRangeLimits()
{
    const int single = SingleCheckedComponent();
    int line = -1;
    for (int i = 1; i < m_pObjects->count() && line < 0; ++i)
        if (IsChecked(m_pObjects->item(i)))
            line = i;
    if (single < 0 || line < 0 || line >= static_cast<int>(g_lineIds.size()))
        return;
    PdPrintHost& host = PdGetPrintHost();
    int n = 0;
    int to = 0;
    const Pd_ID& objectId = g_lineIds[static_cast<size_t>(line)];
    if (const LONG status = host.GetRangeLimits(single, objectId, objectId.offset, n, to); status < 0)
    {
        host.ReportError(4694, status);
        return;
    }
    // An empty object gives 0 for both fields. Otherwise the range starts at 1 and its end is held
    // within the size: n = 12 and to = 40 give 1 to 12. Taking the larger of lower and n keeps the
    // bounds ordered, as std::clamp requires.
    const int lower = n == 0 ? 0 : 1;
    int from = std::clamp(1, lower, std::max(lower, n));
    to = std::clamp(to, lower, std::max(lower, n));
    m_nMaxRange = std::max(1, n);
    m_pFrom->setValidator(new QIntValidator(1, m_nMaxRange, m_pFrom));
    m_pTo->setValidator(new QIntValidator(1, m_nMaxRange, m_pTo));
    m_pFrom->setText(QString::number(from));
    m_pTo->setText(QString::number(to));
    m_pFrom->setEnabled(true);
    m_pTo->setEnabled(true);
    m_pToLabel->setEnabled(true);
}

void PdPrintDialog::OnKillFocusFrom()
{
    // The field just left wins and the other follows: From 8 with To 5 makes To 8, while in
    // OnKillFocusTo a To of 3 with From 8 makes From 3. An empty field reads as 0.
    if (m_pTo->text().toLong() < m_pFrom->text().toLong())
        m_pTo->setText(QString::number(m_pFrom->text().toLong()));
}

void PdPrintDialog::OnKillFocusTo()
{
    if (m_pTo->text().toLong() < m_pFrom->text().toLong())
        m_pFrom->setText(QString::number(m_pTo->text().toLong()));
}

// Moves the lower of the two lines above the other, which is a swap only for neighbours; OnUp and
// OnDown pass nothing else. The item itself is moved, so its check and component go with it. The
// stored print order is swapped with it, since rows are looked up there.
void PdPrintDialog::SwapLines(int nFirst, int nSecond)
{
    m_bFilling = true;
    QListWidgetItem* lower = m_pComponents->takeItem(std::max(nFirst, nSecond));
    m_pComponents->insertItem(std::min(nFirst, nSecond), lower);
    m_bFilling = false;
    PdSwapPrintOrder(nFirst, nSecond);
}

void PdPrintDialog::OnUp()
{
    const int line = m_pComponents->currentRow();
    if (line <= 0)
        return;
    SwapLines(line - 1, line);
    m_pComponents->setCurrentRow(line - 1);
}

void PdPrintDialog::OnDown()
{
    const int line = m_pComponents->currentRow();
    if (line < 0 || line + 1 >= m_pComponents->count())
        return;
    SwapLines(line, line + 1);
    m_pComponents->setCurrentRow(line + 1);
}

void PdPrintDialog::SaveChoices()
{
    // After the selection went stale the saved checks of every component are void, not just those
    // of the one saved below.
    if (g_bSelectionStale)
        for (PdRememberedChoice& choice : g_remembered)
            choice.hasChecks = false;
    g_bSelectionStale = false;
    // Data blocks start again from the whole range whenever choices are saved, unless they are the
    // single checked component, whose actual state is stored below.
    g_remembered[PRT_DATA_BLOCK].rangeAvailable = true;
    g_remembered[PRT_DATA_BLOCK].allChosen = true;
    const int single = SingleCheckedComponent();
    if (single < 0)
        return;
    PdRememberedChoice& choice = g_remembered[static_cast<size_t>(single)];
    choice.lineChecks.clear();
    for (int i = 0; i < m_pObjects->count(); ++i)
        choice.lineChecks.push_back(m_pObjects->item(i)->data(Qt::UserRole + 1).toInt());
    choice.hasChecks = true;
    choice.rangeAvailable = m_pAll->isEnabled();
    choice.allChosen = m_pAll->isChecked();
    choice.from = ZelCString(m_pFrom->text());
    choice.to = ZelCString(m_pTo->text());
}

void PdPrintDialog::RestoreChoices()
{
    if (g_bSelectionStale || m_bRestoring)
        return;
    const int single = SingleCheckedComponent();
    if (single < 0)
        return;
    m_bRestoring = true;
    const PdRememberedChoice& choice = g_remembered[static_cast<size_t>(single)];
    if (choice.hasChecks)
    {
        m_bFilling = true;
        // The list may have grown or shrunk since the checks were saved. Lines beyond the saved
        // ones keep the check they have, and saved checks without a line are ignored.
        for (int i = 0; i < m_pObjects->count() && i < static_cast<int>(choice.lineChecks.size()); ++i)
            SetChecked(m_pObjects->item(i), choice.lineChecks[static_cast<size_t>(i)] != 0);
        m_bFilling = false;
        // Has to run before the range is restored: it decides from the new checks whether a range
        // is possible and resets the choice to All.
        OnObjectListChanged(-1);
        if (choice.rangeAvailable && m_pAll->isEnabled() && !choice.allChosen)
        {
            m_pRange->setChecked(true);
            m_pFrom->setText(ZelQString(choice.from));
            m_pTo->setText(ZelQString(choice.to));
            // No clicked signal comes from setChecked, so OnRange does not run and the fields are
            // enabled here. The remembered texts are shown without asking the host for the limits
            // again.
            m_pFrom->setEnabled(true);
            m_pTo->setEnabled(true);
            m_pToLabel->setEnabled(true);
        }
    }
    m_bRestoring = false;
}

void PdPrintDialog::FillPrintOptions()
{
    if (!m_pOptions)
        return;
    const int k = CheckedComponentCount();
    // The record is emptied first because the ids below are appended to its lists.
    m_pOptions->Clear();
    SaveChoices();
    PdPrintHost& host = PdGetPrintHost();
    for (int c = 0; c < PRT_COMPONENT_COUNT; ++c)
    {
        // The loop runs over component values, so the record is filled in a fixed sequence
        // whatever the print order; only the row of the check is looked up by position.
        const int line = GetComponentPosition(static_cast<PRT_EDITOR>(c));
        if (line >= m_pComponents->count() || !IsChecked(m_pComponents->item(line)))
            continue;
        if (c == PRT_SYSTEM_BLOCK)
        {
            m_pOptions->SystemBlock() = 1;
            continue;
        }
        if (c == PRT_CROSS_REFERENCE)
        {
            std::array<int*, 4> flags = {&m_pOptions->CrossReference(), &m_pOptions->ByteUsage(),
                                         &m_pOptions->BitUsage(), &m_pOptions->EdgeUsage()};
            for (size_t v = 0; v < flags.size(); ++v)
                *flags[v] = k > 1 ? 1
                                  : (static_cast<int>(v) + 1 < m_pObjects->count() &&
                                             IsChecked(m_pObjects->item(static_cast<int>(v) + 1))
                                         ? 1
                                         : 0);
            continue;
        }
        // Lists in the record: program units, symbol tables, status charts, data block pages,
        // wizard configurations.
        const size_t list = c == PRT_WIZARD_CONFIGURATIONS ? 4 : static_cast<size_t>(c);
        if (k > 1)
        {
            // Several checked components print whole, so their objects come from the host; the
            // object list on screen shows none of them.
            const WORD kind = kObjectKinds[static_cast<size_t>(c)];
            const WORD count = host.GetObjectCount(kind);
            for (WORD i = 0; i < count; ++i)
                m_pOptions->m_Ids[list].push_back(host.GetObjectId(kind, i));
        }
        else
        {
            for (int i = 1; i < m_pObjects->count() && i < static_cast<int>(g_lineIds.size()); ++i)
                if (IsChecked(m_pObjects->item(i)))
                    m_pOptions->m_Ids[list].push_back(g_lineIds[static_cast<size_t>(i)]);
        }
    }
    // The record gets row numbers only for a single component with Range selected; in other cases
    // they stay as Clear left them.
    if (k == 1 && m_pRange->isChecked())
    {
        m_pOptions->m_nFirstRow = m_pFrom->text().toInt();
        m_pOptions->m_nLastRow = m_pTo->text().toInt();
    }
}

void PdPrintDialog::OnOK()
{
    // The controls are read before the base class ends the dialog.
    FillPrintOptions();
    CDialog::OnOK();
}

void PdPrintDialog::OnPreview()
{
    // The preview reads the program's own options, so the choices go there and not into a record
    // set by the caller. Ending with Cancel makes PdPreparePrinting return FALSE, so no print job
    // follows, and the preview command is sent afterwards.
    m_pOptions = PdGetAppPrintOptions();
    FillPrintOptions();
    OnCancel();
    PdGetPrintHost().SendCommand(33266);
}

BOOL PdPreparePrinting(CPrintInfo* pInfo, PdPrintDialog& dialog)
{
    if (pInfo)
    {
        // A maximum below the minimum, as when no pages were counted, is raised to it, so the job
        // covers at least one page number. With a minimum of 1 and a maximum of 0 both ends become
        // 1.
        if (pInfo->GetMaxPage() < pInfo->GetMinPage())
            pInfo->SetMaxPage(pInfo->GetMinPage());
        pInfo->m_nFromPage = pInfo->GetMinPage();
        pInfo->m_nToPage = pInfo->GetMaxPage();
    }
    return dialog.DoModal() == IDOK ? TRUE : FALSE;
}
