// The windows of the connection server that the program shows itself: the interface setting
// (Set Dv/PC Interface) and the IP address browser. Installed with the servers at start-up,
// taken back before they go.
#pragma once

void PdInstallCommDialogs();
void PdRemoveCommDialogs();
