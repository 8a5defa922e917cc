#!/usr/bin/env python3
# The layer check: every #include of a library's own code (tests, test peers, benchmarks and
# fuzz targets aside) must name a header of its own library or of one below it, in the order
# the root CMakeLists.txt adds them; the model, server and communication libraries include no
# Qt and no window code; and the user interface reaches the model only through the executive
# interface and its interface-only records, the core classes, the registry and the event log
# (plus the model headers listed below, each with its reason): the main program's libraries are the
# ones named Plindora*; and the executive's public headers expand no verb table of the service
# layer and include no model header. The device operating system's libraries reach beside
# themselves only the platform, and the headers a library keeps beside its sources are its own.
# Exits with 1 and one line per offending include when one goes the wrong way.
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Each library: its name, its layer, its tier, the folders of its code and the folders from
# which its headers are included. Tiers: "platform", "model" (model, servers and communication:
# never Qt, never a window), "ui" (windows over Qt) and "tool". A layer may use its own and
# every lower layer; libraries of one layer do not use each other.
LIBRARIES = [
    # Layer 1: the platform stand-ins. Their window layer (ui) is the only one with Qt.
    ("Platform", 1, "platform", ["platform/win", "platform/afx", "platform/registry", "platform/texts",
                                 "platform/com", "platform/serial", "platform/telephony", "platform/kernel"],
     ["platform/win/include", "platform/afx/include", "platform/registry/include", "platform/texts/include",
      "platform/com/include", "platform/serial/include", "platform/telephony/include",
      "platform/kernel/include"]),
    ("PlatformUi", 2, "ui", ["platform/ui"], ["platform/ui/include"]),
    # Beside the layers: the device operating system's drivers, its online interface and its
    # tools. They know the platform and each other only (DEVOS below), in this order; the
    # transports above include the online interface and the host that loads the drivers.
    ("KTrace", 2, "model", ["devos/common/ktrace"], ["devos/common/ktrace/include"]),
    ("Onlinegate", 2, "model", ["devos/onlinegate"], ["devos/onlinegate/include"]),
    ("TraceClient", 2, "model", ["devos/tools/trace"], ["devos/tools/trace/include"]),
    ("sbusk", 3, "model", ["devos/drivers/sbusk"], ["devos/drivers/sbusk/include"]),
    ("mtransk", 3, "model", ["devos/drivers/mtransk"], ["devos/drivers/mtransk/include"]),
    ("l2shell", 3, "model", ["devos/drivers/l2shell"], ["devos/drivers/l2shell/include"]),
    ("slotk", 3, "model", ["devos/drivers/slotk"], ["devos/drivers/slotk/include"]),
    ("seradk", 4, "model", ["devos/drivers/seradk"], ["devos/drivers/seradk/include"]),
    ("ptplain", 4, "model", ["devos/drivers/ptplain"], ["devos/drivers/ptplain/include"]),
    ("nodenamek", 4, "model", ["devos/drivers/nodenamek"], ["devos/drivers/nodenamek/include"]),
    ("pcicardk", 4, "model", ["devos/drivers/pcicardk"], ["devos/drivers/pcicardk/include"]),
    ("pttrans", 5, "model", ["devos/drivers/pttrans"], ["devos/drivers/pttrans/include"]),
    ("Devoshost", 4, "model", ["devos/host"], ["devos/host/include"]),
    ("TracepanelCore", 3, "model", ["devos/tools/tracepanel"], ["devos/tools/tracepanel/include"]),
    ("TracepanelUi", 4, "ui", ["devos/tools/tracepanel/" + f for f in (
        "CTracePanelDlg.cpp", "TracePanelDialogs.cpp", "TracePanelPages.cpp", "Tracepanel.cpp",
        "include/tracepanel/CTracePanelDlg.h", "include/tracepanel/TracePanelDialogs.h",
        "include/tracepanel/TracePanelPages.h")], []),
    ("IfserviceCore", 3, "model", ["devos/tools/ifservice"], ["devos/tools/ifservice/include"]),
    ("SetupparseCore", 3, "model", ["devos/tools/setupparse"], ["devos/tools/setupparse/include"]),
    ("CoinstCore", 3, "model", ["devos/tools/coinst"], ["devos/tools/coinst/include"]),
    ("CardprogCore", 3, "model", ["devos/tools/cardprog"], ["devos/tools/cardprog/include"]),
    ("Cardprog", 4, "ui", ["devos/tools/cardprog/" + f for f in (
        "CCardprogApp.cpp", "CDialogResources.cpp", "CEpromDlg.cpp", "CardprogApplet.cpp", "cardprogcpl.cpp",
        "include/cardprog/CCardprogApp.h", "include/cardprog/CDialogResources.h",
        "include/cardprog/CEpromDlg.h", "include/cardprog/CardprogApplet.h")], []),
    ("TraywatchCore", 4, "model", ["devos/tools/traywatch"], ["devos/tools/traywatch/include"]),
    ("Traywatch", 5, "ui", ["devos/tools/traywatch/traywatch.cpp"], []),
    # Layer 2: registry declarations.
    ("Regcommon", 2, "model", ["utils/registry"], ["utils/registry/include", "utils/registry/regbroker/include"]),
    # Layer 3: the container templates, and the interface-only targets of the servers (their COM
    # interfaces and records, header-only for the libraries that call them).
    ("StashTemplates", 3, "model", ["utils/templates"], ["utils/templates/include"]),
    ("ServerInterfaces", 3, "model", ["utils/interfaces"],
     ["utils/interfaces/signature/include", "utils/interfaces/features/include",
      "utils/interfaces/linkseven/include", "utils/interfaces/linkeight/include",
      "utils/interfaces/sysbase/include", "utils/interfaces/blocks/include"]),
    # Layer 4: the core object model.
    ("Ifaceset", 4, "model", ["utils/Ifaceset"], ["utils/Ifaceset/include"]),
    # Layer 5: the event log, and the executive's interface-only records (the types its functions
    # take and give that the service layer below it names as well).
    ("Eventkeep", 5, "model", ["utils/eventlog"], ["utils/eventlog/include"]),
    ("ExecgateInterfaces", 5, "model", ["code/executive/source/interfaces"],
     ["code/executive/source/interfaces/include"]),
    # Layer 6: the servers the project model creates: signature and device feature servers, the
    # block builder, the protocol server with its transports, the connection server and its host.
    ("Signserver", 6, "model", ["servers/signature"], []),
    ("Featserver", 6, "model", ["servers/features"], []),
    ("Blockwright", 6, "model", ["servers/blocks"], []),
    ("Linkseven", 6, "model", ["comm/l7"], []),
    ("Transports", 7, "model", ["comm/l4"], []),
    # The connection server's public headers (for its windows) sit in its include folder.
    ("Linkeight", 7, "model", ["comm/l8"], ["comm/l8/include"]),
    ("Linkeighthost", 8, "model", ["comm/l8host"], []),
    # Layers 9 to 15: the project model, object managers, compilers, data managers, service
    # layer with the legacy readers, and the executive interface.
    ("Sysbase", 9, "model", ["code/executive/sysbase"], ["code/executive/sysbase/include"]),
    ("Objkeep", 10, "model", ["code/executive/objkeep"], ["code/executive/objkeep/include"]),
    ("Netcompile", 11, "model", ["code/executive/netcompile"], ["code/executive/netcompile/include"]),
    ("Datawarden", 12, "model", ["code/executive/datawarden"], ["code/executive/datawarden/include"]),
    ("LegacyImport", 13, "model", ["code/executive/stashcheck/legacy"],
     ["code/executive/stashcheck/legacy/include"]),
    ("Stashcheck", 14, "model", ["code/executive/stashcheck"], ["code/executive/stashcheck/include"]),
    ("Execgate", 15, "model", ["code/executive/source"], ["code/executive/source/include"]),
    # Layer 16 on: the windows. The connection server's windows and the system data view know
    # no main program; the main program's libraries follow in the order they link.
    ("CommZelUi", 16, "ui", ["comm/l8ui"], ["comm/l8ui/include"]),
    # The host program shows the connection server's windows where it has a desktop.
    ("LinkeighthostProgram", 17, "ui", ["comm/l8host/LinkeighthostMain.cpp"], []),
    ("SysdataView", 16, "ui", ["code/executive/sysbase/view"], ["code/executive/sysbase/view/include"]),
    ("PlindoraControls", 16, "ui", ["code/user/dlg/controls"], ["code/user/dlg/controls/include"]),
    ("PlindoraSheets", 17, "ui", ["code/user/dlg/sheets"], ["code/user/dlg/sheets/include"]),
    ("PlindoraPrint", 17, "ui", ["code/user/dlg/print"], ["code/user/dlg/print/include"]),
    ("PlindoraOnline", 18, "ui", ["code/user/dlg/online"], ["code/user/dlg/online/include"]),
    ("PlindoraEditorFramework", 18, "ui", ["code/user/editors/framework"],
     ["code/user/editors/framework/include"]),
    ("PlindoraPanels", 19, "ui", ["code/user/dlg/panels"], ["code/user/dlg/panels/include"]),
    ("PlindoraWizards", 19, "ui", ["code/user/dlg/wizards"], ["code/user/dlg/wizards/include"]),
    ("PlindoraTableEditors", 19, "ui", ["code/user/editors/tables"], ["code/user/editors/tables/include"]),
    ("PlindoraProgramEditor", 20, "ui", ["code/user/editors/program"], ["code/user/editors/program/include"]),
    ("PlindoraDataBlockEditor", 21, "ui", ["code/user/editors/datablock"],
     ["code/user/editors/datablock/include"]),
    ("Plindora", 22, "ui", ["code/user/app"], ["code/user/app/include"]),
    # The tools: the host-tool module reaches the project model only through its COM interfaces;
    # the keypad editor's model knows no Qt.
    ("Hostbridge", 23, "tool", ["tools/hostbridge"], ["tools/hostbridge/include"]),
    ("HostbridgeUi", 24, "ui", ["tools/hostbridge/ui"], ["tools/hostbridge/ui/include"]),
    ("PadwrightModel", 23, "model", ["tools/keypad/model"], ["tools/keypad/model/include"]),
    ("Padwright", 24, "ui", ["tools/keypad"], []),
]

# What the main program's windows may include of the model beside the executive interface and its
# interface-only records: the core classes, the registry, the event log and the servers' interface
# records.
UI_MODEL_ACCESS = {"Execgate", "ExecgateInterfaces", "Ifaceset", "Regcommon", "Eventkeep", "ServerInterfaces",
                   "StashTemplates"}

# The model headers that windows may still include, each with its reason beside it: none left.
UI_MODEL_TYPES = set()

# Includes of a higher library that an interface-only header may still make, each with its
# reason beside it: none left.
UPWARD_TOLERATED = set()

# The executive's public headers declare its functions and their types; the service layer's verb
# tables behind the functions stay inside it, and so does every model header: what the public
# headers name of the model comes from what the windows may include (UI_MODEL_ACCESS).
EXEC_PUBLIC = "code/executive/source/include/"
VERB_TABLES = "Stashcheck/verbs/"

# The libraries whose own headers sit beside their sources: the folders they include them from,
# private to them (their tests, benchmarks and fuzz targets aside).
PRIVATE_HEADERS = {"Linkseven": ["comm/l7"], "Linkeight": ["comm/l8"], "Linkeighthost": ["comm/l8host"]}


# The device operating system's libraries, which reach beside themselves only the platform.
DEVOS = "devos/"
PLATFORM = "platform/"

SKIPPED_PARTS = {"tests", "testing", "bench", "fuzz", "build"}
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Z]\w*$|^Qt\w*/")


def owner_of(path):
    """The library whose code the file is: the one with the longest folder that holds it."""
    best = None
    for lib in LIBRARIES:
        for folder in lib[3]:
            if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > best[0]):
                best = (len(folder), lib)
    return best[1] if best else None


def in_part(lib, prefix):
    """Whether the library's code lies in the given part of the tree."""
    return bool(lib[3]) and all(folder.startswith(prefix) for folder in lib[3])


def inner_owner_of(header, root):
    """The library whose own folder or file inside the include folder holds the header, or None."""
    best = None
    for lib in LIBRARIES:
        for folder in lib[3]:
            inside = folder.startswith(root + "/")
            if inside and (header == folder or header.startswith(folder + "/")) and (best is None or len(folder) > best[0]):
                best = (len(folder), lib)
    return best[1] if best else None


def private_owner(included):
    """The library whose private header an include names, or None."""
    for lib in LIBRARIES:
        for root in PRIVATE_HEADERS.get(lib[0], []):
            if os.path.isfile(os.path.join(ROOT, root, included)):
                return lib
    return None


def header_owner(included, quoted, including_dir):
    """The library of the header an include names, or None for a system or outside header."""
    if quoted:
        beside = os.path.normpath(os.path.join(including_dir, included))
        if os.path.isfile(os.path.join(ROOT, beside)):
            return owner_of(beside)
    # A header on an include folder belongs to the library that offers that folder, unless a
    # library names the header, or a folder of the include folder that holds it, as its own.
    for lib in LIBRARIES:
        for root in lib[4]:
            header = os.path.normpath(os.path.join(root, included))
            if os.path.isfile(os.path.join(ROOT, header)):
                return inner_owner_of(header, root) or lib
    return None


def source_files():
    for folder_lib in LIBRARIES:
        for folder in folder_lib[3]:
            # A library may name single files of a folder that another library holds.
            if os.path.isfile(os.path.join(ROOT, folder)):
                if folder.endswith(SOURCE_SUFFIXES):
                    yield folder, folder_lib
                continue
            for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, folder)):
                dirnames[:] = [d for d in dirnames if d not in SKIPPED_PARTS]
                for name in filenames:
                    if name.endswith(SOURCE_SUFFIXES):
                        rel = os.path.relpath(os.path.join(dirpath, name), ROOT)
                        if owner_of(rel) is folder_lib:
                            yield rel, folder_lib


def lines_of(rel):
    with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
        return f.readlines()


def problems_of(rel, lib, lines=None):
    """The offending includes of a file of the library (its lines as given, else as stored)."""
    name, layer, tier = lib[0], lib[1], lib[2]
    if lines is None:
        lines = lines_of(rel)
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quoted, included = m.group(1) == '"', m.group(2)
        closing = '"' if quoted else ">"
        where = f"{rel}:{number}: #include {m.group(1)}{included}{closing}"
        if tier in ("model", "platform", "tool") and QT_HEADER.match(included):
            yield f"{where}: {name} is not a window library and includes Qt"
            continue
        if rel.startswith(EXEC_PUBLIC) and included.startswith(VERB_TABLES):
            yield f"{where}: the executive's public headers give its callers no verb table"
            continue
        target = header_owner(included, quoted, os.path.dirname(rel))
        if target is None:
            hidden = private_owner(included)
            if hidden is not None and hidden is not lib:
                yield f"{where}: {name} includes a private header of {hidden[0]}, which offers it no one"
            continue
        if target is lib:
            continue
        if (rel, included) in UPWARD_TOLERATED:
            continue
        if in_part(lib, DEVOS) and not in_part(target, DEVOS) and not in_part(target, PLATFORM):
            yield f"{where}: {name} is a library of the device operating system and reaches {target[0]} beside it"
        elif target[1] > layer or (target[1] == layer and target[0] != name):
            yield f"{where}: {name} (layer {layer}) includes {target[0]} (layer {target[1]}), which is not below it"
        elif tier != "ui" and target[2] == "ui":
            yield f"{where}: {name} is not a window library and includes the windows of {target[0]}"
        elif rel.startswith(EXEC_PUBLIC) and target[2] == "model" and target[0] not in UI_MODEL_ACCESS:
            yield (f"{where}: the executive's public headers include no header of {target[0]}; the type "
                   "its functions name goes into an interface-only record (ExecgateInterfaces)")
        elif (name.startswith("Plindora") and target[2] == "model" and target[0] not in UI_MODEL_ACCESS and
              included not in UI_MODEL_TYPES):
            yield (f"{where}: the window library {name} reaches {target[0]} directly; it goes through "
                   "the executive interface (Execgate)")


# The root CMakeLists.txt adds the libraries under comments that name their layers ("# Layer 9:",
# "# Layers 16-24:"), and the device operating system's under one that puts them beside the
# layers: a library added under a layer that is not its own here makes the two lists disagree.
LAYER_COMMENT = re.compile(r"^#\s*Layers?\s+(\d+)(?:\s*-\s*(\d+))?\b")
BESIDE_COMMENT = re.compile(r"^#\s*Beside the layers\b")
ADD_SUBDIRECTORY = re.compile(r"^\s*add_subdirectory\(([\w/]+)\)")


def layer_comment_problems(lines, where="CMakeLists.txt"):
    """The libraries the root CMakeLists' lines add under a layer comment that is not theirs."""
    span = None
    for number, line in enumerate(lines, 1):
        m = LAYER_COMMENT.match(line)
        if m:
            span = (int(m.group(1)), int(m.group(2) or m.group(1)))
            continue
        if BESIDE_COMMENT.match(line):
            span = None
            continue
        m = ADD_SUBDIRECTORY.match(line)
        if not m or span is None:
            continue
        lib = owner_of(m.group(1))
        if lib is not None and not span[0] <= lib[1] <= span[1]:
            named = f"layer {span[0]}" if span[0] == span[1] else f"layers {span[0]}-{span[1]}"
            yield (f"{where}:{number}: add_subdirectory({m.group(1)}) stands under {named}, "
                   f"but {lib[0]} is of layer {lib[1]} in .ci/check_layers.py")


def main():
    found = [p for rel, lib in source_files() for p in problems_of(rel, lib)]
    found += list(layer_comment_problems(lines_of("CMakeLists.txt")))
    for problem in found:
        print(problem)
    if found:
        print(f"check_layers: {len(found)} include(s) go the wrong way between libraries", file=sys.stderr)
        return 1
    print("check_layers: every include goes down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
