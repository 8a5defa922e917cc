// TDPanelCanvasMaker: the process-wide maker of panel canvases.
#include "Ifaceset/textdisplay/TDPanelCanvasMaker.h"

#include <atomic>

namespace
{
std::atomic<ITDPanelCanvasMaker*> g_pPanelCanvasMaker{nullptr};
} // namespace

void TDSetPanelCanvasMaker(ITDPanelCanvasMaker* pMaker)
{
    g_pPanelCanvasMaker.store(pMaker);
}

ITDPanelCanvasMaker* TDGetPanelCanvasMaker()
{
    return g_pPanelCanvasMaker.load();
}
