// The What's New page: a local page below the product's What's New folder, one folder per
// language letter; once opened, the tree no longer shows its new entries in bold.
#include <Plindora/navigation/PdTree.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdHelpers.h>

#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>

#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace
{

// The report of a What's New page that is not installed or could not be opened.
constexpr UINT IDS_PD_WHATS_NEW_FAILED = 19404;

} // namespace

void PdTree::OpenWhatsNew()
{
    CString folder;
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        folder = machine->m_Product.m_Version.m_General.m_Paths.m_WhatsNew.GetValue();
    CString letter = "B";
    if (CRDCLg_oRegCmnCUser* common = GetCmnCUser())
        letter = REG_LangIDToLangChar(static_cast<DWORD>(common->m_Common.m_Languages.m_CurrentLangId.GetValue()));
    const QString page = QString::fromLocal8Bit(folder.GetString()) + QLatin1Char('/') +
                         QString::fromLocal8Bit(letter.GetString()) + QStringLiteral("/index.htm");
    // Only a page on this machine is opened: the desktop's viewer gets its path as one argument.
    if (!QFileInfo(page).isFile() ||
        !PdWindowCommands::OpenAddress(CString(QUrl::fromLocalFile(page).toString().toLocal8Bit().constData())))
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(IDS_PD_WHATS_NEW_FAILED));
    if (PdTreeCtrl::ReadOption("BoldWhatsNew", 1))
    {
        PdTreeCtrl::WriteOption("BoldWhatsNew", 0);
        if (QTreeWidget* tree = m_pCtrl->GetTreeWidget())
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
            {
                QFont font = (*it)->font(0);
                font.setBold(false);
                (*it)->setFont(0, font);
            }
    }
}
