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
# never Qt, never a window), "ui" (windows over Qt) and "tool". A library may use its own and
# every lower layer; libraries of one layer do not use each other. The layers follow the order
# of the top folders (FOLDER_ORDER): every library of a lower folder has a lower layer.
LIBRARIES = [
    # Layers 1-2: the platform stand-ins. Their window layer (ui) is the only one with Qt.
    ("Platform", 1, "platform", ["platform/win", "platform/afx", "platform/registry", "platform/texts",
                                 "platform/com", "platform/serial", "platform/telephony", "platform/kernel"],
     ["platform/win/include", "platform/afx/include", "platform/registry/include", "platform/texts/include",
      "platform/com/include", "platform/serial/include", "platform/telephony/include",
      "platform/kernel/include"]),
    ("PlatformUi", 2, "ui", ["platform/ui"], ["platform/ui/include"]),
    # Layers 3-6: the device operating system's drivers, its online interface and its tools.
    # They know the platform and each other only (DEVOS below), in this order; the transports
    # above include the online interface and the host that loads the drivers.
    ("KTrace", 3, "model", ["devos/common/ktrace"], ["devos/common/ktrace/include"]),
    ("Onlinegate", 3, "model", ["devos/onlinegate"], ["devos/onlinegate/include"]),
    ("TraceClient", 3, "model", ["devos/tools/trace"], ["devos/tools/trace/include"]),
    ("sbusk", 4, "model", ["devos/drivers/sbusk"], ["devos/drivers/sbusk/include"]),
    ("mtransk", 4, "model", ["devos/drivers/mtransk"], ["devos/drivers/mtransk/include"]),
    ("l2shell", 4, "model", ["devos/drivers/l2shell"], ["devos/drivers/l2shell/include"]),
    ("slotk", 4, "model", ["devos/drivers/slotk"], ["devos/drivers/slotk/include"]),
    ("seradk", 5, "model", ["devos/drivers/seradk"], ["devos/drivers/seradk/include"]),
    ("ptplain", 5, "model", ["devos/drivers/ptplain"], ["devos/drivers/ptplain/include"]),
    ("nodenamek", 5, "model", ["devos/drivers/nodenamek"], ["devos/drivers/nodenamek/include"]),
    ("pcicardk", 5, "model", ["devos/drivers/pcicardk"], ["devos/drivers/pcicardk/include"]),
    ("pttrans", 6, "model", ["devos/drivers/pttrans"], ["devos/drivers/pttrans/include"]),
    ("Devoshost", 5, "model", ["devos/host"], ["devos/host/include"]),
    ("TracepanelCore", 4, "model", ["devos/tools/tracepanel"], ["devos/tools/tracepanel/include"]),
    ("TracepanelUi", 5, "ui", ["devos/tools/tracepanel/" + f for f in (
        "CTracePanelDlg.cpp", "TracePanelDialogs.cpp", "TracePanelPages.cpp", "Tracepanel.cpp",
        "include/tracepanel/CTracePanelDlg.h", "include/tracepanel/TracePanelDialogs.h",
        "include/tracepanel/TracePanelPages.h")], []),
    ("IfserviceCore", 4, "model", ["devos/tools/ifservice"], ["devos/tools/ifservice/include"]),
    ("SetupparseCore", 4, "model", ["devos/tools/setupparse"], ["devos/tools/setupparse/include"]),
    ("CoinstCore", 4, "model", ["devos/tools/coinst"], ["devos/tools/coinst/include"]),
    ("CardprogCore", 4, "model", ["devos/tools/cardprog"], ["devos/tools/cardprog/include"]),
    ("Cardprog", 5, "ui", ["devos/tools/cardprog/" + f for f in (
        "CCardprogApp.cpp", "CDialogResources.cpp", "CEpromDlg.cpp", "CardprogApplet.cpp", "cardprogcpl.cpp",
        "include/cardprog/CCardprogApp.h", "include/cardprog/CDialogResources.h",
        "include/cardprog/CEpromDlg.h", "include/cardprog/CardprogApplet.h")], []),
    ("TraywatchCore", 5, "model", ["devos/tools/traywatch"], ["devos/tools/traywatch/include"]),
    ("Traywatch", 6, "ui", ["devos/tools/traywatch/traywatch.cpp"], []),
    # Layer 7: registry declarations.
    ("Regcommon", 7, "model", ["utils/registry"], ["utils/registry/include", "utils/registry/regbroker/include"]),
    # Layer 8: the container templates, and the interface-only targets of the servers (their COM
    # interfaces and records, header-only for the libraries that call them).
    ("StashTemplates", 8, "model", ["utils/templates"], ["utils/templates/include"]),
    ("ServerInterfaces", 8, "model", ["utils/interfaces"],
     ["utils/interfaces/signature/include", "utils/interfaces/features/include",
      "utils/interfaces/linkseven/include", "utils/interfaces/linkeight/include",
      "utils/interfaces/sysbase/include", "utils/interfaces/blocks/include"]),
    # Layer 9: the core object model.
    ("Ifaceset", 9, "model", ["utils/Ifaceset"], ["utils/Ifaceset/include"]),
    # Layer 10: the event log.
    ("Eventkeep", 10, "model", ["utils/eventlog"], ["utils/eventlog/include"]),
    # Layer 11: the servers the project model creates: signature and device feature servers and
    # the block builder. Layers 12-14: the protocol server, its transports, the connection server
    # and its host.
    ("Signserver", 11, "model", ["servers/signature"], []),
    ("Featserver", 11, "model", ["servers/features"], []),
    ("Blockwright", 11, "model", ["servers/blocks"], []),
    ("Linkseven", 12, "model", ["comm/l7"], []),
    ("Transports", 13, "model", ["comm/l4"], []),
    # The connection server's public headers (for its windows) sit in its include folder.
    ("Linkeight", 13, "model", ["comm/l8"], ["comm/l8/include"]),
    ("Linkeighthost", 14, "model", ["comm/l8host"], []),
    # Layers 15-16: the connection server's windows, which know no model above the communication
    # layer, and the host program, which shows them where it has a desktop.
    ("CommZelUi", 15, "ui", ["comm/l8ui"], ["comm/l8ui/include"]),
    ("LinkeighthostProgram", 16, "ui", ["comm/l8host/LinkeighthostMain.cpp"], []),
    # Layers 17 to 24: the executive's interface-only records (the types its functions take and
    # give that the service layer below it names as well), the project model, object managers,
    # compilers, data managers, service layer with the legacy readers, and the executive
    # interface.
    ("ExecgateInterfaces", 17, "model", ["code/executive/source/interfaces"],
     ["code/executive/source/interfaces/include"]),
    ("Sysbase", 18, "model", ["code/executive/sysbase"], ["code/executive/sysbase/include"]),
    ("Objkeep", 19, "model", ["code/executive/objkeep"], ["code/executive/objkeep/include"]),
    ("Netcompile", 20, "model", ["code/executive/netcompile"], ["code/executive/netcompile/include"]),
    ("Datawarden", 21, "model", ["code/executive/datawarden"], ["code/executive/datawarden/include"]),
    ("LegacyImport", 22, "model", ["code/executive/stashcheck/legacy"],
     ["code/executive/stashcheck/legacy/include"]),
    ("Stashcheck", 23, "model", ["code/executive/stashcheck"], ["code/executive/stashcheck/include"]),
    ("Execgate", 24, "model", ["code/executive/source"], ["code/executive/source/include"]),
    # Layer 25 on: the windows over the model. The system data view knows no main program; the
    # main program's libraries follow in the order they link.
    ("SysdataView", 25, "ui", ["code/executive/sysbase/view"], ["code/executive/sysbase/view/include"]),
    ("PlindoraControls", 26, "ui", ["code/user/dlg/controls"], ["code/user/dlg/controls/include"]),
    ("PlindoraSheets", 27, "ui", ["code/user/dlg/sheets"], ["code/user/dlg/sheets/include"]),
    ("PlindoraPrint", 27, "ui", ["code/user/dlg/print"], ["code/user/dlg/print/include"]),
    ("PlindoraOnline", 28, "ui", ["code/user/dlg/online"], ["code/user/dlg/online/include"]),
    ("PlindoraEditorFramework", 28, "ui", ["code/user/editors/framework"],
     ["code/user/editors/framework/include"]),
    ("PlindoraPanels", 29, "ui", ["code/user/dlg/panels"], ["code/user/dlg/panels/include"]),
    ("PlindoraWizards", 29, "ui", ["code/user/dlg/wizards"], ["code/user/dlg/wizards/include"]),
    ("PlindoraTableEditors", 29, "ui", ["code/user/editors/tables"], ["code/user/editors/tables/include"]),
    ("PlindoraProgramEditor", 30, "ui", ["code/user/editors/program"], ["code/user/editors/program/include"]),
    ("PlindoraDataBlockEditor", 31, "ui", ["code/user/editors/datablock"],
     ["code/user/editors/datablock/include"]),
    ("Plindora", 32, "ui", ["code/user/app"], ["code/user/app/include"]),
    # Layers 33-34, the tools: the host-tool module reaches the project model only through its COM interfaces;
    # the keypad editor's model knows no Qt.
    ("Hostbridge", 33, "tool", ["tools/hostbridge"], ["tools/hostbridge/include"]),
    ("HostbridgeUi", 34, "ui", ["tools/hostbridge/ui"], ["tools/hostbridge/ui/include"]),
    ("PadwrightModel", 33, "model", ["tools/keypad/model"], ["tools/keypad/model/include"]),
    ("Padwright", 34, "ui", ["tools/keypad"], []),
]

# The top folders in the layers' order: a library's folder says where it stands, and every
# library of a lower folder has a lower layer than every library of a higher one.
FOLDER_ORDER = ["platform", "devos", "utils", "servers", "comm", "code/executive", "code/user", "tools"]


def folder_rank(lib):
    """The place in FOLDER_ORDER of the top folder that holds the library's code."""
    for rank, top in enumerate(FOLDER_ORDER):
        if all(folder == top or folder.startswith(top + "/") for folder in lib[3]):
            return rank
    raise ValueError(f"{lib[0]}: its folders {lib[3]} lie in no one top folder of FOLDER_ORDER")


def table_order_problems(libraries=None):
    """The pairs of libraries whose layers do not follow the order of their top folders."""
    libraries = LIBRARIES if libraries is None else libraries
    for lower in libraries:
        for upper in libraries:
            if folder_rank(lower) < folder_rank(upper) and lower[1] >= upper[1]:
                yield (f".ci/check_layers.py: {lower[0]} (layer {lower[1]}, {FOLDER_ORDER[folder_rank(lower)]}) "
                       f"is not below {upper[0]} (layer {upper[1]}, {FOLDER_ORDER[folder_rank(upper)]})")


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


# The targets' link dependencies follow the same rules as the includes: each CMakeLists.txt of a
# library's folders names the lower libraries its targets use (zel_add_library's DEPENDS and
# PRIVATE_DEPENDS, target_link_libraries), and a dependency that runs up the layers, beside the
# device operating system or from a model library to a window library is refused. Test programs,
# benchmarks, fuzz targets and test peers may use what they test.
CMAKE_COMMAND = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
TEST_COMMANDS = {"zel_add_test", "zel_add_xvfb_test", "zel_add_benchmark", "zel_add_fuzzer"}
TARGET_COMMANDS = {"zel_add_library", "add_library", "add_executable"} | TEST_COMMANDS
TARGET_KINDS = {"STATIC", "SHARED", "MODULE", "INTERFACE", "OBJECT", "IMPORTED", "ALIAS", "GLOBAL", "WIN32",
                "EXCLUDE_FROM_ALL"}
LINK_SCOPES = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}
ZEL_LIBRARY_KEYWORDS = {"SOURCES", "DEPENDS", "PRIVATE_DEPENDS"}


def cmake_commands(text):
    """The commands of a CMake text as (name, arguments, line number), its comments left out."""
    text = "\n".join(re.sub(r'(^|\s)#.*$', "", line) for line in text.split("\n"))
    at = 0
    while True:
        m = CMAKE_COMMAND.search(text, at)
        if not m:
            return
        depth, end = 1, m.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        arguments = [a.strip('"') for a in text[m.end():end - 1].split()]
        yield m.group(1), arguments, text.count("\n", 0, m.start()) + 1
        at = end


def cmake_files():
    """The CMakeLists.txt files of the libraries' folders, their tests' folders left out."""
    tops = sorted({folder for lib in LIBRARIES for folder in lib[3]
                   if os.path.isdir(os.path.join(ROOT, folder))})
    seen = set()
    for top in tops:
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
            dirnames[:] = [d for d in dirnames if d not in SKIPPED_PARTS]
            if "CMakeLists.txt" in filenames:
                rel = os.path.relpath(os.path.join(dirpath, "CMakeLists.txt"), ROOT)
                if rel not in seen:
                    seen.add(rel)
                    yield rel


def is_test_path(rel):
    return any(part in ("tests", "testing", "bench", "fuzz") for part in rel.split("/"))


def target_of(command, arguments, folder):
    """The (name, library, whether it is test code) of a command that makes a target, or None."""
    if command not in TARGET_COMMANDS or not arguments:
        return None
    name, rest = arguments[0], arguments[1:]
    if command == "zel_add_library" and "SOURCES" in rest:
        rest = rest[rest.index("SOURCES") + 1:]
    sources = []
    for a in rest:
        if a in ZEL_LIBRARY_KEYWORDS or a in ("DEPENDS", "LABELS"):
            break
        if a in TARGET_KINDS or a.startswith("$"):
            continue
        sources.append(os.path.normpath(os.path.join(folder, a)))
    test = command in TEST_COMMANDS or (bool(sources) and all(is_test_path(src) for src in sources))
    lib = owner_of(sources[0]) if sources else owner_of(folder)
    return name, lib, test


def link_dependencies(command, arguments):
    """The (target, dependency) pairs a command names."""
    if command == "zel_add_library" and arguments:
        keyword = None
        for a in arguments[1:]:
            if a in ZEL_LIBRARY_KEYWORDS:
                keyword = a
            elif keyword in ("DEPENDS", "PRIVATE_DEPENDS"):
                yield arguments[0], a
    elif command == "target_link_libraries" and arguments:
        for a in arguments[1:]:
            if a not in LINK_SCOPES:
                yield arguments[0], a


def dependency_problems(files=None):
    """The link dependencies of product targets that go the wrong way, as lines like the includes'.
    files: (path, text) pairs to read in place of the tree's CMakeLists.txt files."""
    if files is None:
        files = [(rel, "".join(lines_of(rel))) for rel in cmake_files()]
    targets, links = {}, []
    for rel, text in files:
        folder = os.path.dirname(rel)
        for command, arguments, number in cmake_commands(text):
            made = target_of(command, arguments, folder)
            if made is not None:
                targets[made[0]] = made[1:]
            links += [(rel, number, t, d) for t, d in link_dependencies(command, arguments)]
    for rel, number, name, dependency in links:
        user, used = targets.get(name), targets.get(dependency)
        if user is None or used is None or user[1] or used[0] is None or user[0] is None:
            continue
        lib, target = user[0], used[0]
        if target is lib:
            continue
        where = f"{rel}:{number}: {name} links {dependency}"
        if in_part(lib, DEVOS) and not in_part(target, DEVOS) and not in_part(target, PLATFORM):
            yield f"{where}: {lib[0]} is a library of the device operating system and reaches {target[0]} beside it"
        elif target[1] > lib[1] or (target[1] == lib[1] and target[0] != lib[0]):
            yield f"{where}: {lib[0]} (layer {lib[1]}) uses {target[0]} (layer {target[1]}), which is not below it"
        elif lib[2] != "ui" and target[2] == "ui":
            yield f"{where}: {lib[0]} is not a window library and uses the windows of {target[0]}"


def main():
    found = [p for rel, lib in source_files() for p in problems_of(rel, lib)]
    found += list(layer_comment_problems(lines_of("CMakeLists.txt")))
    found += list(table_order_problems())
    found += list(dependency_problems())
    for problem in found:
        print(problem)
    if found:
        print(f"check_layers: {len(found)} include(s) or dependencies go the wrong way between libraries", file=sys.stderr)
        return 1
    print("check_layers: every include and link dependency goes down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
