#!/usr/bin/env python3
# The layer check's rules on planted includes: each line is judged as if it stood in the named
# file of the tree, so that a rule that stops failing (or starts failing a tolerated include)
# shows here before a wrong-way include slips through.
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layers  # noqa: E402


def problems(rel, line):
    lib = check_layers.owner_of(rel)
    assert lib is not None, rel
    return list(check_layers.problems_of(rel, lib, [line + "\n"]))


EXEC_TYPES = "code/executive/source/include/Execgate/ExecTypes.h"
DIALOG_OPTIONS = "code/executive/source/interfaces/include/Execgate/DialogOptions.h"
CHART_RECORDS = "code/executive/source/interfaces/include/Execgate/ChartRecords.h"
ONLINE_DIALOG = "code/user/dlg/online/CDialogCompare.cpp"
SYSBASE_SOURCE = "code/executive/sysbase/project/PdProject.cpp"
DRIVER_SOURCE = "devos/drivers/sbusk/SbusShell.cpp"
LINK_DRIVER_SOURCE = "devos/drivers/l2shell/L2Core.cpp"
PANEL_CORE_SOURCE = "devos/tools/tracepanel/PanelSettings.cpp"
PANEL_WINDOW_SOURCE = "devos/tools/tracepanel/CTracePanelDlg.cpp"
MODEL_SOURCE = "code/executive/sysbase/project/PdProject.cpp"
CONNECTION_WINDOW_SOURCE = "comm/l8ui/CIPAddress.cpp"
SERVER_SOURCE = "comm/l8/CCommZelModem.cpp"
PROTOCOL_SERVER_SOURCE = "comm/l7/CCommZelL7.cpp"
SERVER_INTERFACE = "utils/interfaces/linkeight/include/CommZel/ICommZel.h"
CONTAINER_TEMPLATE = "utils/templates/include/Stashcheck/CDataBlockPool.h"


class LayerRules(unittest.TestCase):
    def test_planted_includes(self):
        cases = [
            # (file, include, the words of the problem, or None when the include is fine)
            (EXEC_TYPES, "#include <Sysbase/project/PdProject.h>", "include no header of Sysbase"),
            (EXEC_TYPES, "#include <Stashcheck/PdServiceTypes.h>", "include no header of Stashcheck"),
            (EXEC_TYPES, "#include <Datawarden/online/PdDialogMgr.h>", "include no header of Datawarden"),
            (EXEC_TYPES, "#include <Stashcheck/verbs/AllVerbs.h>", "no verb table"),
            (EXEC_TYPES, "#include <Execgate/DialogRecords.h>", None),
            (EXEC_TYPES, "#include <Ifaceset/object/Pd_ID.h>", None),
            (EXEC_TYPES, "#include <CommZel/ICommZel.h>", None),
            # The dialog options hold the controller's address by value, from the core classes.
            (DIALOG_OPTIONS, "#include <Ifaceset/sysblock/PdNetworkInfo.h>", None),
            (DIALOG_OPTIONS, "#include <Sysbase/project/PdNetworkInfo.h>", "which is not below it"),
            (CHART_RECORDS, "#include <Sysbase/project/PdNetworkInfo.h>", "which is not below it"),
            (ONLINE_DIALOG, "#include <Sysbase/project/PdNetworkInfo.h>", "reaches Sysbase directly"),
            (ONLINE_DIALOG, "#include <Datawarden/documents/PdClipboard.h>", "reaches Datawarden directly"),
            (ONLINE_DIALOG, "#include <Ifaceset/sysblock/PdNetworkInfo.h>", None),
            (DIALOG_OPTIONS, "#include <Sysbase/project/PdProject.h>", "which is not below it"),
            (ONLINE_DIALOG, "#include <Datawarden/online/PdDialogMgr.h>", "reaches Datawarden directly"),
            (ONLINE_DIALOG, "#include <Datawarden/updown/PdUpDownState.h>", "reaches Datawarden directly"),
            (ONLINE_DIALOG, "#include <Stashcheck/PdServiceTypes.h>", "reaches Stashcheck directly"),
            (ONLINE_DIALOG, "#include <Execgate/UpDownRecords.h>", None),
            (ONLINE_DIALOG, "#include <Execgate/ExecCom.h>", None),
            (SYSBASE_SOURCE, "#include <Execgate/ExecCht.h>", "which is not below it"),
            (SYSBASE_SOURCE, "#include <Execgate/ChartRecords.h>", None),
            (SYSBASE_SOURCE, "#include <QWidget>", "includes Qt"),
            # The device operating system knows the platform and its own lower libraries only.
            (DRIVER_SOURCE, "#include <Plindora/app/PdPlindoraApp.h>", "reaches Plindora beside it"),
            (DRIVER_SOURCE, "#include <Ifaceset/object/Pd_ID.h>", "reaches Ifaceset beside it"),
            (DRIVER_SOURCE, "#include <ktrace/KTrace.h>", None),
            (DRIVER_SOURCE, "#include <win/WinTypes.h>", None),
            (LINK_DRIVER_SOURCE, "#include <seradk/CommPort.h>", "which is not below it"),
            (LINK_DRIVER_SOURCE, "#include <QWidget>", "includes Qt"),
            # A tool's windows and its core share an include folder; the core reaches no window.
            (PANEL_CORE_SOURCE, "#include <tracepanel/CTracePanelDlg.h>", "which is not below it"),
            (PANEL_WINDOW_SOURCE, "#include <tracepanel/PanelSettings.h>", None),
            (PANEL_WINDOW_SOURCE, "#include <QWidget>", None),
            # The headers beside a library's sources are its own; its interface folder is not.
            (MODEL_SOURCE, "#include <CModemLine.h>", "private header of Linkeight"),
            # The connection server's public headers are the server's, not its interface's.
            (CONNECTION_WINDOW_SOURCE, "#include <Linkeight/CConnectionRecord.h>", None),
            (PROTOCOL_SERVER_SOURCE, "#include <Linkeight/CConnectionRecord.h>", "which is not below it"),
            (PROTOCOL_SERVER_SOURCE, "#include <CommZel/ICommZel.h>", None),
            (CONNECTION_WINDOW_SOURCE, "#include <CModemPort.h>", "private header of Linkeight"),
            (CONNECTION_WINDOW_SOURCE, "#include <CCommZelHostThrd.h>", "private header of Linkeighthost"),
            (CONNECTION_WINDOW_SOURCE, "#include <CommZel/ICommZel.h>", None),
            (SERVER_SOURCE, "#include <CConnectionRecord.h>", None),
            # The interface-only and template targets sit in the foundation's folder and are checked.
            (SERVER_INTERFACE, "#include <Ifaceset/object/Pd_ID.h>", "ServerInterfaces (layer 3) includes Ifaceset"),
            (SERVER_INTERFACE, "#include <com/ComPtr.h>", None),
            (CONTAINER_TEMPLATE, "#include <Sysbase/project/PdProject.h>", "StashTemplates (layer 3) includes Sysbase"),
        ]
        for rel, line, words in cases:
            with self.subTest(file=rel, include=line):
                found = problems(rel, line)
                if words is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(words, found[0])

    def test_layer_comments_of_the_root_cmakelists(self):
        cases = [
            # (the lines, the words of the problem, or None when the comments agree)
            (["# Layer 9: project model", "add_subdirectory(code/executive/sysbase)"], None),
            (["# Layer 8: project model", "add_subdirectory(code/executive/sysbase)"],
             "stands under layer 8, but Sysbase is of layer 9"),
            (["# Layers 3-4: templates", "add_subdirectory(utils/templates)", "add_subdirectory(utils/Ifaceset)"], None),
            (["# Layers 3-4: templates", "add_subdirectory(code/executive/stashcheck)"],
             "stands under layers 3-4, but Stashcheck is of layer 14"),
            (["# Layer 14 is the service layer. Layer 15: executive", "add_subdirectory(code/executive/source)"],
             "but Execgate is of layer 15"),
            (["# Layer 2: registry", "# Beside the layers: the drivers", "add_subdirectory(devos/drivers/pttrans)"], None),
            (["# Layer 1: platform", "add_subdirectory(testing/plcsim)"], None),
        ]
        for lines, words in cases:
            with self.subTest(lines=lines):
                found = list(check_layers.layer_comment_problems([line + "\n" for line in lines]))
                if words is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(words, found[0])


if __name__ == "__main__":
    unittest.main()
