// PadwrightDialogs: family dialog, help links, properties dialog, options, print options, About.
#include "PadwrightDialogs.h"

#include "CPanelApp.h"
#include "PadwrightCommandLine.h"
#include "PadwrightSettings.h"
#include "PadwrightTexts.h"

#include "Padwright/ButtonName.h"

#include <Regcommon/Regcommon.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Padwright;

namespace
{

// Builds the editor's dialogs: keypad family, button properties, language options, print settings,
// About, printing and file choice. The family and properties dialogs fill the body widget that
// CHeaderDlg lays out, and the properties dialog draws its function list and texts from one table,
// filtered by family. The print settings dialog works directly on the application's settings, so
// that each change shows at once, and keeps a copy to put back on Cancel. Visible texts come
// mostly from PwText by number. Results are read from the dialogs after they have closed.
struct FunctionItem
{
    std::int32_t nCode;
    int nText;
    int nDescription;
    int nExtra; // 506 or 507 appended, or 0
    int nHint;
    bool bQ1; // offered for TD Q1c
    bool bQ5Only;
};

// One row for each function code. The order of the rows is the order in the function list, since
// OfferedFunctions keeps it. A 0 for a description, extra or hint means that there is no such
// text. A code must not appear twice, as FindItem stops at the first match.
const FunctionItem kFunctionItems[] = {
    {71, 598, 0, 0, 0, false, true},        {1, 511, 478, 0, 497, true, false},
    {41, 512, 479, 0, 498, true, false},    {42, 513, 480, 0, 499, true, false},
    {43, 514, 481, 0, 0, false, false},     {44, 515, 482, 0, 501, true, false},
    {45, 516, 483, 0, 502, true, false},    {46, 517, 484, 0, 503, true, false},
    {47, 518, 485, 0, 504, true, false},    {48, 566, 578, 0, 590, true, false},
    {50, 555, 567, 0, 579, true, false},    {51, 556, 568, 0, 580, true, false},
    {52, 557, 569, 0, 581, true, false},    {53, 558, 570, 0, 582, true, false},
    {54, 559, 571, 0, 583, true, false},    {55, 560, 572, 0, 584, true, false},
    {56, 561, 573, 0, 585, false, false},   {57, 562, 574, 0, 586, false, false},
    {58, 563, 575, 0, 587, false, false},   {59, 564, 576, 0, 588, false, false},
    {60, 519, 486, 506, 505, true, false},  {61, 520, 487, 506, 505, false, false},
    {62, 521, 488, 0, 505, true, false},    {63, 522, 489, 506, 505, false, false},
    {64, 523, 490, 506, 505, true, false},  {65, 524, 491, 506, 505, true, false},
    {66, 525, 492, 506, 505, false, false}, {67, 526, 493, 507, 505, false, false},
    {68, 527, 494, 507, 505, false, false}, {69, 529, 496, 507, 505, false, false},
    {70, 565, 577, 0, 589, true, false},
};

// Gives nullptr for a code without a row, such as 0 or 49. The pointer refers to the static table,
// so it stays valid and is not to be deleted.
const FunctionItem* FindItem(std::int32_t nCode)
{
    for (const FunctionItem& item : kFunctionItems)
        if (item.nCode == nCode)
            return &item;
    return nullptr;
}

// Joins the function's own text and the shared extra text. A row with neither, such as code 71,
// gives an empty string.
QString DescriptionOf(const FunctionItem& item)
{
    QString description = item.nDescription != 0 ? PwText(item.nDescription) : QString();
    if (item.nExtra != 0)
        description += PwText(item.nExtra);
    return description;
}

// Must be called only for a row whose nHint is not 0; both callers test that first.
QString HintOf(const FunctionItem& item)
{
    // The hints name one button a line; the label breaks lines at a line feed alone.
    QString hint = PwText(item.nHint);
    hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return hint;
}

} // namespace

// The font set here is the starting point for paintEvent, which works on a copy and narrows that
// one to fit.
CHelpButton::CHelpButton(const QString& text, int nHelpContext, QWidget* pParent)
    : QPushButton(text, pParent), m_nHelpContext(nHelpContext)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setFamily(QStringLiteral("Haettenschweiler"));
    f.setPointSizeF(14.5);
    setFont(f);
    setAccessibleName(text);
}

// Replaces the button's whole painting; the base class is not called, so no frame or background of
// a push button is drawn here.
void CHelpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    (m_Bitmap.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxQuestion) : m_Bitmap)
        .paint(&painter, QRect(0, 0, 24, 24));
    painter.setPen(QColor(0, 0, 255));
    // The narrow face the text is set in is not on every desktop; a wider stand-in is made
    // smaller until the text fits the button (it is still cut at 330 pixels from the left
    // edge).
    const int nRoom = std::min(300, width() - 30);
    QFont f = font();
    f.setStretch(QFont::Condensed);
    // Goes down in half points and ends at 8 at the latest, so from 14.5 it takes at most 13 steps
    // even if the text never fits.
    while (f.pointSizeF() > 8.0 && QFontMetrics(f).horizontalAdvance(text()) > nRoom)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    painter.setFont(f);
    painter.drawText(QRect(30, 0, 300, height()), Qt::AlignLeft | Qt::AlignTop, text());
}

// Lays out a white header, an empty body and a help button, from top to bottom. The body gets no
// layout here: a derived constructor puts its own on Body(), which is why m_pBody must exist
// before this constructor ends.
CHeaderDlg::CHeaderDlg(const QString& title, const QString& subtitle, QWidget* pParent) : QDialog(pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 5);
    auto* pHeader = new QWidget(this);
    // Without this a plain child widget would not paint its palette's window colour, and the white
    // header would not show.
    pHeader->setAutoFillBackground(true);
    QPalette palette = pHeader->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pHeader->setPalette(palette);
    pHeader->setMinimumHeight(68);
    auto* pHeaderLayout = new QVBoxLayout(pHeader);
    auto* pTitle = new QLabel(title, pHeader);
    QFont bold = pTitle->font();
    bold.setBold(true);
    pTitle->setFont(bold);
    pHeaderLayout->addWidget(pTitle);
    auto* pSubtitle = new QLabel(subtitle, pHeader);
    pSubtitle->setContentsMargins(15, 0, 0, 0);
    pHeaderLayout->addWidget(pSubtitle);
    pLayout->addWidget(pHeader);
    m_pBody = new QWidget(this);
    // The stretch of 1 gives extra height to the body, while the header and the help button keep
    // theirs.
    pLayout->addWidget(m_pBody, 1);
    auto* pHelp = new CHelpButton(PwText(477), 1, this);
    pHelp->setObjectName(QStringLiteral("HelpButton"));
    pHelp->setFixedSize(250, 35);
    pLayout->addWidget(pHelp, 0, Qt::AlignLeft);
}

KeypadTypes::KeypadTypes(CPanelApp& app, QWidget* pParent) : CHeaderDlg(PwText(595), PwText(596), pParent)
{
    setObjectName(QStringLiteral("KeypadTypes"));
    setWindowTitle(PwText(597));
    // The debug switch is declared as it always was; the TD Q5c layout is offered either way.
    app.MachineSettings().ReadDebugInt("EnableTDQ5C", 0);
    auto* pLayout = new QVBoxLayout(Body());
    auto* pGroup = new QGroupBox(PwText(600), Body());
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    m_pQ3 = new QRadioButton(QString::fromLatin1(GetFamilyInfo(kFamilyQ3).pszLabel), pGroup);
    m_pQ3->setObjectName(QStringLiteral("Radio1054"));
    m_pQ1 = new QRadioButton(QString::fromLatin1(GetFamilyInfo(kFamilyQ1).pszLabel), pGroup);
    m_pQ1->setObjectName(QStringLiteral("Radio1055"));
    m_pQ5 = new QRadioButton(QString::fromLatin1(GetFamilyInfo(kFamilyQ5).pszLabel), pGroup);
    m_pQ5->setObjectName(QStringLiteral("Radio1056"));
    // The buttons share pGroup as parent, which makes Qt treat them as exclusive: checking one
    // clears the others.
    for (QRadioButton* p : {m_pQ3, m_pQ1, m_pQ5})
        pGroupLayout->addWidget(p);
    m_pQ3->setChecked(true);
    pLayout->addWidget(pGroup);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Body());
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

// Falls back to kFamilyQ3, the choice preset in the constructor, when neither of the other two is
// checked. It reports the choice even after Cancel, so the caller has to look at the dialog's
// result first.
int KeypadTypes::Family() const
{
    if (m_pQ1->isChecked())
        return kFamilyQ1;
    if (m_pQ5->isChecked())
        return kFamilyQ5;
    return kFamilyQ3;
}

// Brings a typed name into its stored form: outer blanks go, then runs of blanks and underscores
// in an unquoted name become one underscore, then the length is limited. "  Set   bit_ 1 " becomes
// "Set_bit_1". Input that is empty or all blanks gives an empty name.
std::string NormaliseButtonName(const std::string& input)
{
    const auto first = input.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    std::string name = input.substr(first, input.find_last_not_of(' ') - first + 1);
    // Quotes count only when the same sign stands at both ends, and the name needs two characters
    // so that a single quote is not taken for both. The blanks inside a quoted name are kept.
    const bool bQuoted = name.size() >= 2 &&
                         ((name.front() == '"' && name.back() == '"') || (name.front() == '\'' && name.back() == '\''));
    if (!bQuoted)
    {
        std::string out;
        for (char c : name)
        {
            if (c == ' ')
                c = '_';
            // Looks at what was written last rather than at the input, so mixed runs of blanks and
            // underscores collapse too.
            if (c == '_' && !out.empty() && out.back() == '_')
                continue;
            out += c;
        }
        name = out;
    }
    // Cutting comes last, so that blanks already trimmed or collapsed do not use up the permitted
    // length.
    return name.substr(0, kMaxButtonNameLength);
}

// Filters the table by family. Of its 31 rows, kFamilyQ5 gets all 31, kFamilyQ3 gets 30 without
// the row marked bQ5Only, and kFamilyQ1 gets 19, as the rows without bQ1 fall away too.
std::vector<std::int32_t> OfferedFunctions(int nFamily)
{
    std::vector<std::int32_t> out;
    for (const FunctionItem& item : kFunctionItems)
    {
        if (item.bQ5Only && nFamily != kFamilyQ5)
            continue;
        if (!item.bQ1 && !item.bQ5Only && nFamily == kFamilyQ1)
            continue;
        out.push_back(item.nCode);
    }
    return out;
}

// Builds the controls, then measures the texts of the functions offered to this family. It leaves
// the description and hint empty; the caller fills the dialog with SetName and SetFunction before
// showing it.
CPropertiesDialog::CPropertiesDialog(std::int32_t nId, const ButtonLabelList& labels, int nFamily, QWidget* pParent)
    : CHeaderDlg(PwText(508), PwText(509), pParent), m_nId(nId), m_Labels(labels), m_nFamily(nFamily)
{
    setObjectName(QStringLiteral("CPropertiesDialog"));
    setWindowTitle(PwText(508));
    // The template's 304 × 252 units: the texts below the function list wrap at the body's
    // width, and each takes the height of the longest text it can show, so that no text is cut
    // and none runs into the next whatever function is chosen.
    constexpr int kTextWidth = 430;
    auto* pLayout = new QGridLayout(Body());
    pLayout->setContentsMargins(12, 10, 12, 6);
    pLayout->setVerticalSpacing(6);
    pLayout->setColumnStretch(1, 1);
    m_pName = new QLineEdit(Body());
    m_pName->setObjectName(QStringLiteral("Name1034"));
    pLayout->addWidget(new QLabel(PwText(530), Body()), 0, 0);
    pLayout->addWidget(m_pName, 0, 1);
    m_pFunction = new QComboBox(Body());
    m_pFunction->setObjectName(QStringLiteral("Function1035"));
    // The code travels as the item's data, so that the position in the list, which differs by
    // family, never has to be turned back into a code. FindItem cannot fail here, because the
    // codes come from the same table.
    for (std::int32_t nCode : OfferedFunctions(nFamily))
        m_pFunction->addItem(PwText(FindItem(nCode)->nText), nCode);
    pLayout->addWidget(new QLabel(PwText(531), Body()), 1, 0);
    pLayout->addWidget(m_pFunction, 1, 1);
    pLayout->addWidget(new QLabel(PwText(532), Body()), 2, 0, 1, 2);
    m_pDescription = new QLabel(Body());
    m_pDescription->setObjectName(QStringLiteral("Description1036"));
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescription->setContentsMargins(12, 0, 0, 0);
    pLayout->addWidget(m_pDescription, 3, 0, 1, 2);
    auto* pNote = new QLabel(PwText(533), Body());
    pNote->setObjectName(QStringLiteral("Note1041"));
    pNote->setWordWrap(true);
    pNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLayout->addWidget(pNote, 4, 0, 1, 2);
    m_pHint = new QLabel(Body());
    m_pHint->setObjectName(QStringLiteral("Hint1042"));
    m_pHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pHint->setContentsMargins(12, 0, 0, 0);
    pLayout->addWidget(m_pHint, 5, 0, 1, 2);
    const QFontMetrics metrics(m_pDescription->font());
    // Gives the height of a text wrapped at nWidth; the 10000 is only a height large enough not to
    // limit the result.
    const auto height = [&metrics](const QString& text, int nWidth)
    { return metrics.boundingRect(QRect(0, 0, nWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, text).height(); };
    // One line is the least height, for the case that no offered function has a longer text.
    int nDescription = metrics.lineSpacing();
    int nHint = metrics.lineSpacing();
    for (std::int32_t nCode : OfferedFunctions(nFamily))
    {
        const FunctionItem* pItem = FindItem(nCode);
        // The labels have a left margin of 12, so their text wraps 12 pixels earlier than the
        // note, which is measured at the full width.
        nDescription = std::max(nDescription, height(DescriptionOf(*pItem), kTextWidth - 12));
        if (pItem->nHint != 0)
            nHint = std::max(nHint, height(HintOf(*pItem), kTextWidth - 12));
    }
    m_pDescription->setMinimumHeight(nDescription + 2);
    m_pHint->setMinimumHeight(nHint + 2);
    pNote->setMinimumHeight(height(pNote->text(), kTextWidth) + 2);
    // The 24 pixels are the layout's left and right margins of 12, which leaves the texts the
    // width they were measured at.
    Body()->setMinimumWidth(kTextWidth + 24);
    pLayout->setRowStretch(6, 1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Body());
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons, 7, 0, 1, 2);
    // Connected after the list is filled: adding the first item already changes the current index,
    // and would call the slot during construction.
    connect(m_pFunction, &QComboBox::currentIndexChanged, this, &CPropertiesDialog::OnSelectionChange);
}

// Takes the name in the code page form that the document uses. The edit field shows the converted
// text, and accept converts it back.
void CPropertiesDialog::SetName(const std::string& name)
{
    m_Name = name;
    m_pName->setText(PwFromCodePage(name));
}

void CPropertiesDialog::SetFunction(std::int32_t nFunction)
{
    m_nFunction = nFunction;
    // A code not offered to this family gives index -1, so nothing is selected, and m_nFunction
    // still keeps the code.
    m_pFunction->setCurrentIndex(m_pFunction->findData(nFunction));
    // Called directly as well, because the combo box sends no signal when the index stays the
    // same. For kFamilyQ3, code 1 is at index 0, which is already current after filling, and its
    // texts would otherwise stay empty.
    OnSelectionChange();
}

// Brings m_nFunction, the description and the hint into line with the list. With nothing selected
// it leaves all three alone, which lets SetFunction keep a code that is not in the list.
void CPropertiesDialog::OnSelectionChange()
{
    if (m_pFunction->currentIndex() < 0)
        return;
    m_nFunction = m_pFunction->currentData().toInt();
    const FunctionItem* pItem = FindItem(m_nFunction);
    if (pItem == nullptr)
    {
        m_pHint->clear();
        return;
    }
    m_pDescription->setText(DescriptionOf(*pItem));
    // For kFamilyQ1 the hint of kFunctionSetBit is held back, although its description is still
    // shown.
    const bool bNoShiftHint = pItem->nCode == kFunctionSetBit && m_nFamily == kFamilyQ1;
    m_pHint->setText(pItem->nHint != 0 && !bNoShiftHint ? HintOf(*pItem) : QString());
}

// Checks the input before the dialog may close. Each refusal returns without calling the base
// class, so the dialog stays open and m_Name keeps its earlier value.
void CPropertiesDialog::accept()
{
    // The name is normalised first, so that validity and duplicates are judged on the form that
    // will be stored, not on what was typed.
    const std::string name = NormaliseButtonName(PwToCodePage(m_pName->text()));
    const bool bParsed = IsValidButtonName(name);
    // Three ways lead through: a valid name with a function, kFunctionNoFunction whatever the
    // name, or, for kFamilyQ5 alone, an empty name with function 0.
    const bool bAccepted = (bParsed && m_nFunction != 0) || m_nFunction == kFunctionNoFunction ||
                           (m_nFamily == kFamilyQ5 && name.empty() && m_nFunction == 0);
    if (!bAccepted)
    {
        QMessageBox::warning(this, PwText(57344), PwText(475));
        return;
    }
    // An empty name is not looked up, so more than one button can be without a name.
    if (!name.empty() && m_Labels.NameInUse(m_nId, name))
    {
        QMessageBox::warning(this, PwText(57344), PwText(594));
        return;
    }
    m_Name = name;
    m_pName->setText(PwFromCodePage(name));
    QDialog::accept();
}

// Lists the languages and preselects the current one. m_LanguageIds runs parallel to the rows, so
// entry n of one belongs to row n of the other; Apply relies on that, and the list must not be
// sorted on its own.
COptionsGeneralPage::COptionsGeneralPage(QWidget* pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("COptionsGeneralPage"));
    auto* pLayout = new QVBoxLayout(this);
    // The label holds markup, so the texts are escaped; a "<" or "&" in a translation would
    // otherwise be read as part of it.
    auto* pHeader = new QLabel(QStringLiteral("<b>%1</b><br>&nbsp;&nbsp;&nbsp;%2")
                                   .arg(PwText(463).toHtmlEscaped(), PwText(464).toHtmlEscaped()),
                               this);
    pLayout->addWidget(pHeader);
    auto* pGroup = new QGroupBox(PwText(465), this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    m_pLanguages = new QListWidget(pGroup);
    m_pLanguages->setObjectName(QStringLiteral("Languages1049"));
    pGroupLayout->addWidget(m_pLanguages);
    pLayout->addWidget(pGroup);
    // The languages the editor's texts come in, by their names in the current language.
    static constexpr struct
    {
        int nText;
        unsigned nId;
    } kLanguages[] = {{466, 1031}, {467, 1033}, {468, 1036}, {469, 1034}, {470, 1040}, {471, 2052}};
    // The id at the start is kept so that Apply can tell whether the choice has changed. Without a
    // user settings object 1033 stands in.
    m_nStartId = GetCmnCUser() != nullptr
                     ? static_cast<unsigned>(GetCmnCUser()->m_Common.m_Languages.m_CurrentLangId.GetValue())
                     : 1033u;
    // Row 1 is the entry for 1033 and stays selected when the current id is not in the table.
    int nRow = 1;
    for (const auto& language : kLanguages)
    {
        // The count is read before the item is added, so it is the row the item is about to get:
        // for 1036 two rows exist already, which gives row 2.
        if (language.nId == m_nStartId)
            nRow = m_pLanguages->count();
        m_LanguageIds.push_back(language.nId);
        m_pLanguages->addItem(PwText(language.nText));
    }
    m_pLanguages->setCurrentRow(nRow);
}

// Stores the chosen language and returns true only if it differs from the one at the start. If the
// stored id was not in the list, row 1 was preselected, and confirming it stores 1033 and returns
// true. Without a selection or a user settings object nothing is stored.
bool COptionsGeneralPage::Apply()
{
    const int nRow = m_pLanguages->currentRow();
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= m_LanguageIds.size() || GetCmnCUser() == nullptr)
        return false;
    const unsigned nId = m_LanguageIds[static_cast<std::size_t>(nRow)];
    GetCmnCUser()->m_Common.m_Languages.m_CurrentLangId.SetValue(static_cast<int>(nId));
    return nId != m_nStartId;
}

COptionsPropertySheet::COptionsPropertySheet(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("COptionsPropertySheet"));
    setWindowTitle(PwText(462));
    auto* pLayout = new QVBoxLayout(this);
    m_pGeneral = new COptionsGeneralPage(this);
    pLayout->addWidget(m_pGeneral);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pRow = new QHBoxLayout;
    auto* pHelp = new CHelpButton(PwText(451), 2001, this);
    pRow->addWidget(pHelp);
    pRow->addWidget(pButtons);
    pLayout->addLayout(pRow);
}

void COptionsPropertySheet::accept()
{
    // Another language takes effect at the next start.
    const bool bRestart = m_pGeneral->Apply();
    QDialog::accept();
    if (bRestart)
    {
        // The sheet is already hidden at this point, so the message takes the sheet's parent as
        // its own.
        QMessageBox box(QMessageBox::Information, PwText(57344), PwText(472), QMessageBox::Ok, parentWidget());
        box.setObjectName(QStringLiteral("Message472"));
        box.exec();
    }
}

// Shows the application's print settings and changes them in place. The controls are filled first
// and connected afterwards; in the other order the first filled control would run Apply and
// overwrite the settings with controls not yet set.
CSettingsDialog::CSettingsDialog(CPanelApp& app, QWidget* pParent) : QDialog(pParent), m_App(app)
{
    setObjectName(QStringLiteral("CSettingsDialog"));
    setWindowTitle(PwText(534));
    PadwrightPrintSettings& p = app.Print();
    // The order of this array is a contract with reject, which reads m_Saved by index. Horizontal
    // offset comes before vertical here, unlike in the controls below.
    const int saved[8] = {p.nFlipHorizontal, p.nFlipVertical, p.nButtonOutlines,   p.nLcdOutline,
                          p.nPanelOutline,   p.nBleedSize,    p.nHorizontalOffset, p.nVerticalOffset};
    std::copy(std::begin(saved), std::end(saved), m_Saved);
    auto* pLayout = new QFormLayout(this);
    m_pFlipH = new QCheckBox(PwText(535), this);
    m_pFlipV = new QCheckBox(PwText(536), this);
    m_pButtons = new QCheckBox(PwText(537), this);
    m_pLcd = new QCheckBox(PwText(538), this);
    m_pBorder = new QCheckBox(PwText(539), this);
    m_pTop = new QSpinBox(this);
    m_pLeft = new QSpinBox(this);
    m_pBleed = new QSpinBox(this);
    // Ranges are set before values, because a spin box limits a value to its current range. With
    // Qt's default range of 0 to 99 a stored offset of -250 would turn into 0.
    m_pTop->setRange(-1000, 1000);
    m_pLeft->setRange(-1000, 1000);
    m_pBleed->setRange(0, 10);
    m_pFlipH->setChecked(p.nFlipHorizontal != 0);
    m_pFlipV->setChecked(p.nFlipVertical != 0);
    m_pButtons->setChecked(p.nButtonOutlines != 0);
    m_pLcd->setChecked(p.nLcdOutline != 0);
    m_pBorder->setChecked(p.nPanelOutline != 0);
    m_pTop->setValue(p.nVerticalOffset);
    m_pLeft->setValue(p.nHorizontalOffset);
    m_pBleed->setValue(p.nBleedSize);
    for (QCheckBox* pBox : {m_pFlipH, m_pFlipV, m_pButtons, m_pLcd, m_pBorder})
    {
        pLayout->addRow(pBox);
        connect(pBox, &QCheckBox::toggled, this, &CSettingsDialog::Apply);
    }
    pLayout->addRow(PwText(541), m_pTop);
    pLayout->addRow(PwText(542), m_pLeft);
    pLayout->addRow(PwText(543), m_pBleed);
    for (QSpinBox* pSpin : {m_pTop, m_pLeft, m_pBleed})
        connect(pSpin, &QSpinBox::valueChanged, this, &CSettingsDialog::Apply);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                                              QDialogButtonBox::RestoreDefaults,
                                          this);
    // Every print setting back to the family's defaults, with the printer defaults.
    connect(pButtons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this]
            {
                m_App.ResetPrintSettings();
                Refresh();
                m_App.UpdateAllViews();
                emit settingsChanged();
            });
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // In Qt the Save button has the accept role, so the same click also ends the dialog through
    // the accepted connection above. The values are written under "Print" as numbers, the switches
    // as 0 or 1.
    connect(pButtons->button(QDialogButtonBox::Save), &QPushButton::clicked, this,
            [this]
            {
                Apply();
                PadwrightPrintSettings& s = m_App.Print();
                CRDCLg_oRegCUser& user = m_App.UserSettings();
                user.WriteInt("Print", "FlipHorizontal", s.nFlipHorizontal);
                user.WriteInt("Print", "FlipVertical", s.nFlipVertical);
                user.WriteInt("Print", "ButtonOutlines", s.nButtonOutlines);
                user.WriteInt("Print", "LCDOutline", s.nLcdOutline);
                user.WriteInt("Print", "PanelOutline", s.nPanelOutline);
                user.WriteInt("Print", "BleedSize", s.nBleedSize);
                user.WriteInt("Print", "VerticalOffset", s.nVerticalOffset);
                user.WriteInt("Print", "HorizontalOffset", s.nHorizontalOffset);
            });
    pLayout->addRow(pButtons);
}

// Copies all eight controls into the application's settings, whichever of them has changed, then
// has the views redrawn and tells listeners. It therefore needs each control to hold its current
// value when it runs.
void CSettingsDialog::Apply()
{
    PadwrightPrintSettings& p = m_App.Print();
    p.nFlipHorizontal = m_pFlipH->isChecked() ? 1 : 0;
    p.nFlipVertical = m_pFlipV->isChecked() ? 1 : 0;
    p.nButtonOutlines = m_pButtons->isChecked() ? 1 : 0;
    p.nLcdOutline = m_pLcd->isChecked() ? 1 : 0;
    p.nPanelOutline = m_pBorder->isChecked() ? 1 : 0;
    p.nVerticalOffset = m_pTop->value();
    p.nHorizontalOffset = m_pLeft->value();
    p.nBleedSize = m_pBleed->value();
    m_App.UpdateAllViews();
    emit settingsChanged();
}

// Fills the controls from the settings after these have been changed elsewhere, as the reset does.
void CSettingsDialog::Refresh()
{
    // The controls show the application's values; filling them stores nothing.
    const PadwrightPrintSettings& p = m_App.Print();
    // Each setter would otherwise call Apply, which copies all controls, including those not yet
    // refreshed, over the very settings being read. The blockers last until the method returns.
    const QSignalBlocker blocks[] = {QSignalBlocker(m_pFlipH), QSignalBlocker(m_pFlipV),  QSignalBlocker(m_pButtons),
                                     QSignalBlocker(m_pLcd),   QSignalBlocker(m_pBorder), QSignalBlocker(m_pTop),
                                     QSignalBlocker(m_pLeft),  QSignalBlocker(m_pBleed)};
    m_pFlipH->setChecked(p.nFlipHorizontal != 0);
    m_pFlipV->setChecked(p.nFlipVertical != 0);
    m_pButtons->setChecked(p.nButtonOutlines != 0);
    m_pLcd->setChecked(p.nLcdOutline != 0);
    m_pBorder->setChecked(p.nPanelOutline != 0);
    m_pTop->setValue(p.nVerticalOffset);
    m_pLeft->setValue(p.nHorizontalOffset);
    m_pBleed->setValue(p.nBleedSize);
}

// Undoes the changes made while the dialog was open, since Apply has already stored them. The
// indices follow the order of the array in the constructor. Views and listeners are told before
// the dialog closes, so that they drop the values being cancelled.
void CSettingsDialog::reject()
{
    PadwrightPrintSettings& p = m_App.Print();
    p.nFlipHorizontal = m_Saved[0];
    p.nFlipVertical = m_Saved[1];
    p.nButtonOutlines = m_Saved[2];
    p.nLcdOutline = m_Saved[3];
    p.nPanelOutline = m_Saved[4];
    p.nBleedSize = m_Saved[5];
    p.nHorizontalOffset = m_Saved[6];
    p.nVerticalOffset = m_Saved[7];
    m_App.UpdateAllViews();
    emit settingsChanged();
    QDialog::reject();
}

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(PwText(544));
    auto* pLayout = new QHBoxLayout(this);
    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    pLayout->addWidget(pIcon);
    auto* pTexts = new QVBoxLayout;
    // Uses the same constant as PwVersionText, so that the dialog and the command line cannot show
    // different versions.
    auto* pVersion = new QLabel(QStringLiteral("V%1").arg(QLatin1String(kPadwrightVersion)), this);
    pVersion->setObjectName(QStringLiteral("Version1029"));
    pTexts->addWidget(pVersion);
    auto* pNotice = new QLabel(PwText(545), this);
    pNotice->setObjectName(QStringLiteral("Notice1052"));
    pTexts->addWidget(pNotice);
    pLayout->addLayout(pTexts);
    auto* pOk = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(pOk, &QDialogButtonBox::accepted, this, &QDialog::accept);
    pLayout->addWidget(pOk);
}

// Sets the caller's printer to a landscape Envelope10 page, replacing the orientation and page
// size it had. The printer is used without a test and must not be null.
PadwrightPrintDialog::PadwrightPrintDialog(QPrinter* pPrinter, QWidget* pParent) : QPrintDialog(pPrinter, pParent)
{
    setObjectName(QStringLiteral("PadwrightPrintDialog"));
    pPrinter->setPageOrientation(QPageLayout::Landscape);
    pPrinter->setPageSize(QPageSize(QPageSize::Envelope10));
    setWindowTitle(PwText(554));
}

CFileDialogEx::CFileDialogEx(bool bOpen, const QString& title, const QString& fileName, const QString& filter,
                             QWidget* pParent)
    : QFileDialog(pParent, title, fileName, filter)
{
    // Chooses Qt's own dialog, and replaces the whole set of options rather than adding one.
    setOptions(QFileDialog::DontUseNativeDialog);
    setAcceptMode(bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
}

// Runs the dialog and returns 1 when it was accepted with at least one file, otherwise 2. The
// owner is made the active window again in either case.
int CFileDialogEx::DoModal()
{
    QWidget* pOwner = parentWidget();
    const int nResult = exec() == QDialog::Accepted && !selectedFiles().isEmpty() ? 1 : 2;
    if (pOwner != nullptr)
        pOwner->activateWindow();
    return nResult;
}

// Gives the first selected file, or an empty string when there is none.
QString CFileDialogEx::PathName() const
{
    return selectedFiles().isEmpty() ? QString() : selectedFiles().front();
}

// Asks for a file to open or to save. For saving, fileName comes in as the proposed name; for
// opening, its value is not used. It is changed only when the result is true, so after Cancel the
// caller still has its old name.
bool CDocManagerEx::DoPromptFileName(QString& fileName, const QString& title, bool bOpen, int nFamily,
                                     const QString& initialDirectory, QWidget* pParent)
{
    QString filter;
    QString proposed = fileName;
    if (bOpen)
    {
        // The keypad filter names its patterns with ';'; the dialog separates them with blanks.
        filter = PwText(593);
        // Has to run before the next line: ";;" separates whole filters in Qt, and replacing
        // afterwards would destroy that separator. Patterns such as "*.a;*.b" become "*.a *.b".
        filter.replace(QLatin1Char(';'), QLatin1Char(' '));
        filter += QStringLiteral(";;All Files (*.*)");
    }
    else
    {
        const QChar digit = nFamily == kFamilyQ1   ? QLatin1Char('1')
                            : nFamily == kFamilyQ5 ? QLatin1Char('5')
                                                   : QLatin1Char('3');
        filter = QStringLiteral("TD Keypads (*.tq3)");
        // The digit occurs once in the text, in the pattern, so kFamilyQ1 gives "TD Keypads
        // (*.tq1)". A family that is neither kFamilyQ1 nor kFamilyQ5 keeps the 3.
        filter.replace(QLatin1Char('3'), digit);
    }
    CFileDialogEx dialog(bOpen, title, QString(), filter, pParent);
    dialog.setDirectory(initialDirectory);
    if (!bOpen)
    {
        // The first character of the extension is left out, as the default suffix is given without
        // its dot. Qt adds the suffix to a typed name that has none.
        dialog.setDefaultSuffix(QString::fromLatin1(GetFamilyInfo(nFamily).pszExtension).mid(1));
        dialog.selectFile(proposed);
    }
    if (dialog.DoModal() != 1)
        return false;
    fileName = dialog.PathName();
    return true;
}
