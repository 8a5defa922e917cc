#!/usr/bin/env python3
# The layer check's rules on planted includes: each line is judged as if it stood in the named
# file of the tree, so that a rule that stops failing (or starts failing a tolerated include)
# shows here before a wrong-way include slips through.
import os
import itertools
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layers  # noqa: E402


def problems(rel, line):
    lib = check_layers.owner_of(rel)
    assert lib is not None, rel
    return list(check_layers.problems_of(rel, lib, [line + "\n"]))


EXEC_TYPES = "code/executive/source/include/Execgate/ExecTypes.h"
DIALOG_OPTIONS = "code/executive/source/interfaces/include/ExecgateInterfaces/DialogOptions.h"
CHART_RECORDS = "code/executive/source/interfaces/include/ExecgateInterfaces/ChartRecords.h"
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
SERVER_INTERFACE = "utils/interfaces/linkeight/include/LinkeightInterfaces/ICommZel.h"
CONTAINER_TEMPLATE = "utils/templates/include/Templates/CDataBlockPool.h"


class LayerRules(unittest.TestCase):
    def test_planted_includes(self):
        cases = [
            # (file, include, the words of the problem, or None when the include is fine)
            (EXEC_TYPES, "#include <Sysbase/project/PdProject.h>", "include no header of Sysbase"),
            (EXEC_TYPES, "#include <Stashcheck/PdServiceTypes.h>", "include no header of Stashcheck"),
            (EXEC_TYPES, "#include <Datawarden/online/PdDialogMgr.h>", "include no header of Datawarden"),
            (EXEC_TYPES, "#include <Stashcheck/verbs/AllVerbs.h>", "no verb table"),
            (EXEC_TYPES, "#include <ExecgateInterfaces/DialogRecords.h>", None),
            (EXEC_TYPES, "#include <Ifaceset/object/Pd_ID.h>", None),
            (EXEC_TYPES, "#include <LinkeightInterfaces/ICommZel.h>", None),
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
            (ONLINE_DIALOG, "#include <ExecgateInterfaces/UpDownRecords.h>", None),
            (ONLINE_DIALOG, "#include <Execgate/ExecCom.h>", None),
            (SYSBASE_SOURCE, "#include <Execgate/ExecCht.h>", "which is not below it"),
            (SYSBASE_SOURCE, "#include <ExecgateInterfaces/ChartRecords.h>", None),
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
            (PROTOCOL_SERVER_SOURCE, "#include <LinkeightInterfaces/ICommZel.h>", None),
            (CONNECTION_WINDOW_SOURCE, "#include <CModemPort.h>", "private header of Linkeight"),
            (CONNECTION_WINDOW_SOURCE, "#include <CCommZelHostThrd.h>", "private header of Linkeighthost"),
            (CONNECTION_WINDOW_SOURCE, "#include <LinkeightInterfaces/ICommZel.h>", None),
            (SERVER_SOURCE, "#include <CConnectionRecord.h>", None),
            # The includes that the folders' order refuses and an earlier table let in: the
            # executive's records above the servers and communication, the main program's controls
            # above the connection host.
            ("servers/blocks/BlockDump.cpp", "#include <ExecgateInterfaces/ProjectSettings.h>",
             "Blockwright (layer 11) includes ExecgateInterfaces (layer 17)"),
            (PROTOCOL_SERVER_SOURCE, "#include <ExecgateInterfaces/StatusRecords.h>",
             "Linkseven (layer 12) includes ExecgateInterfaces (layer 17)"),
            ("comm/l8host/LinkeighthostMain.cpp", "#include <Controls/CLabel.h>",
             "LinkeighthostProgram (layer 16) includes PlindoraControls (layer 26)"),
            ("comm/l8host/LinkeighthostMain.cpp", "#include <CommZelUi/CIPAddress.h>", None),
            # The interface-only and template targets sit in the foundation's folder and are checked.
            (SERVER_INTERFACE, "#include <Ifaceset/object/Pd_ID.h>", "ServerInterfaces (layer 8) includes Ifaceset"),
            (SERVER_INTERFACE, "#include <com/ComPtr.h>", None),
            (CONTAINER_TEMPLATE, "#include <Sysbase/project/PdProject.h>", "StashTemplates (layer 8) includes Sysbase"),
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
            (["# Layer 18: project model", "add_subdirectory(code/executive/sysbase)"], None),
            (["# Layer 17: project model", "add_subdirectory(code/executive/sysbase)"],
             "stands under layer 17, but Sysbase is of layer 18"),
            (["# Layers 8-9: templates", "add_subdirectory(utils/templates)", "add_subdirectory(utils/Ifaceset)"], None),
            (["# Layers 8-9: templates", "add_subdirectory(code/executive/stashcheck)"],
             "stands under layers 8-9, but Stashcheck is of layer 23"),
            (["# Layer 23 is the service layer. Layer 24: executive", "add_subdirectory(code/executive/source)"],
             "but Execgate is of layer 24"),
            # The executive's interface-only records stand with the executive, above communication.
            (["# Layer 10: event log", "add_subdirectory(code/executive/source/interfaces)"],
             "but ExecgateInterfaces is of layer 17"),
            (["# Layers 3-6: drivers", "add_subdirectory(devos/drivers/pttrans)"], None),
            (["# Layers 3-6: drivers", "add_subdirectory(utils/registry)"], "but Regcommon is of layer 7"),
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


# One library of each top folder, in the folders' order: a source of it and an include of one of
# its headers (the servers offer no include folder, so theirs is named from beside the including
# file), and one of its targets.
FOLDER_SAMPLES = [
    ("platform", "platform/win/CodePage.cpp", "#include <win/CodePage.h>", "PlatformWin"),
    ("devos", DRIVER_SOURCE, "#include <ktrace/KTrace.h>", "KTrace"),
    ("utils", "utils/Ifaceset/object/CClipboardRow.cpp", "#include <Ifaceset/object/Pd_ID.h>", "Ifaceset"),
    ("servers", "servers/blocks/BlockDump.cpp", '#include "{up}servers/blocks/BlockBytes.h"', "BlockwrightCore"),
    ("comm", "comm/l8/CCommZelModem.cpp", "#include <Linkeight/CConnectionRecord.h>", "LinkeightCore"),
    ("code/executive", "code/executive/datawarden/documents/PdChtDataMgr.cpp",
     "#include <Sysbase/project/PdProject.h>", "Sysbase"),
    ("code/user", "code/user/dlg/controls/CLabel.cpp", "#include <Controls/CLabel.h>", "PlindoraControls"),
    ("tools", "tools/keypad/model/ButtonName.cpp", "#include <Padwright/KeypadButtons.h>", "PadwrightModel"),
]


def planted_include(including, sample):
    """The sample's include line as the including file would write it."""
    up = "../" * os.path.dirname(including).count("/") + "../"
    return sample[2].replace("{up}", up)


class FolderOrder(unittest.TestCase):
    def test_the_samples_follow_the_folders(self):
        self.assertEqual([sample[0] for sample in FOLDER_SAMPLES], check_layers.FOLDER_ORDER)

    def test_the_table_follows_the_folders(self):
        self.assertEqual(list(check_layers.table_order_problems()), [])
        table = [("Low", 2, "model", ["platform/win"], []), ("High", 2, "model", ["utils/x"], [])]
        found = list(check_layers.table_order_problems(table))
        self.assertEqual(len(found), 1, found)
        self.assertIn("Low (layer 2, platform) is not below High (layer 2, utils)", found[0])

    def test_an_include_up_the_folders_is_refused_for_every_pair(self):
        for low, high in itertools.combinations(FOLDER_SAMPLES, 2):
            with self.subTest(lower=low[0], upper=high[0]):
                up = problems(low[1], planted_include(low[1], high))
                self.assertEqual(len(up), 1, up)
                self.assertTrue("which is not below it" in up[0] or "beside it" in up[0], up[0])
                down = problems(high[1], planted_include(high[1], low))
                self.assertFalse([p for p in down if "not below it" in p or "beside it" in p], down)

    def test_a_dependency_up_the_folders_is_refused_for_every_pair(self):
        def cmake(folder, name, dependency):
            return (f"{folder}/CMakeLists.txt",
                    f"zel_add_library({name} STATIC\n    SOURCES Planted.cpp\n    DEPENDS {dependency})\n")

        for low, high in itertools.combinations(FOLDER_SAMPLES, 2):
            low_folder, high_folder = os.path.dirname(low[1]), os.path.dirname(high[1])
            with self.subTest(lower=low[0], upper=high[0]):
                tree = [cmake(low_folder, "PlantedLow", high[3]), cmake(high_folder, high[3], "PlatformWin")]
                up = list(check_layers.dependency_problems(tree))
                self.assertEqual(len(up), 1, up)
                self.assertIn(f"PlantedLow links {high[3]}", up[0])
                tree = [cmake(high_folder, "PlantedHigh", low[3]), cmake(low_folder, low[3], "PlatformWin")]
                down = list(check_layers.dependency_problems(tree))
                self.assertFalse([p for p in down if "not below it" in p or "beside it" in p], down)

    def test_dependencies_as_the_cmake_files_name_them(self):
        cases = [
            # (the files, the words of the problem, or None when every dependency goes down)
            ([("comm/l7/CMakeLists.txt", "zel_add_library(L7 STATIC SOURCES CCommZelL7.cpp)\n"
               "target_link_libraries(L7 PRIVATE ExecI)  # the records\n"),
              ("code/executive/source/interfaces/CMakeLists.txt", "zel_add_library(ExecI INTERFACE)\n")],
             "L7 links ExecI: Linkseven (layer 12) uses ExecgateInterfaces (layer 17)"),
            ([("devos/drivers/sbusk/CMakeLists.txt", "add_library(Drv STATIC SbusShell.cpp)\n"
               "target_link_libraries(Drv PUBLIC Ifc)\n"),
              ("utils/Ifaceset/CMakeLists.txt", "zel_add_library(Ifc SHARED SOURCES object/Pd_ID.cpp)\n")],
             "reaches Ifaceset beside it"),
            ([("servers/blocks/CMakeLists.txt", "zel_add_library(Blk SHARED SOURCES BlockDump.cpp\n"
               "    PRIVATE_DEPENDS Ui)\n"),
              ("platform/ui/CMakeLists.txt", "zel_add_library(Ui SHARED SOURCES CWnd.cpp)\n")],
             "Blockwright is not a window library and uses the windows of PlatformUi"),
            # Test programs use what they test; outside targets are not the tree's to judge.
            ([("comm/l7/CMakeLists.txt", "zel_add_test(L7Tests SOURCES tests/T.cpp DEPENDS Sys)\n"
               "add_executable(Peer tests/Peer.cpp)\ntarget_link_libraries(Peer PRIVATE Sys Qt6::Widgets)\n"),
              ("code/executive/sysbase/CMakeLists.txt", "zel_add_library(Sys SHARED SOURCES project/PdProject.cpp)\n")],
             None),
        ]
        for files, words in cases:
            with self.subTest(files=[f[0] for f in files]):
                found = list(check_layers.dependency_problems(files))
                if words is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(words, found[0])

    def test_the_tree_dependencies_are_read(self):
        # The check reads the tree's targets: a product library and its dependencies are found.
        files = [(rel, "".join(check_layers.lines_of(rel))) for rel in check_layers.cmake_files()]
        self.assertIn("comm/l8host/CMakeLists.txt", [f[0] for f in files])
        self.assertEqual(list(check_layers.dependency_problems(files)), [])


if __name__ == "__main__":
    unittest.main()
