// The tab windows of the open editors.
#include <Plindora/navigation/PdEditorTabs.h>

#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

PdTabManager* PdGetEditorTabManager(int nCategory)
{
    PdPlindoraApp* app = PdGetApp();
    auto* doc = dynamic_cast<PdDocument*>(app ? app->GetEditorDocument(nCategory) : nullptr);
    return doc ? doc->GetTabManager() : nullptr;
}

void PdActivateEditorTab(int nCategory, int nTabIndex)
{
    if (PdTabManager* manager = PdGetEditorTabManager(nCategory))
        manager->ActivateTabAndFocus(nTabIndex, 1);
}

int PdRefreshEditorTabs(Pd_IDType type, int nTabIndex)
{
    PdTabManager* manager = PdGetEditorTabManager(PdGetTypeCategory(type));
    if (!manager)
        return 0;
    const int count = PdGetObjectCount(type);
    if (nTabIndex < 0 || nTabIndex >= count)
        return 0;
    return manager->LoadTabs(nTabIndex);
}

int PdActivateObject(Pd_IDType type)
{
    return PdRefreshEditorTabs(type, 0);
}
