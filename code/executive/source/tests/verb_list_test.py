#!/usr/bin/env python3
# The verb list the build writes: the roads it finds through this tree, and on a small tree of
# its own where a forwarder ends and the member that does the work begins.
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "verbs", "verb_list.py")
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))


def verb_rows(root):
    with tempfile.TemporaryDirectory() as out:
        path = os.path.join(out, "doc", "verbs.md")
        subprocess.run([sys.executable, SCRIPT, root, path], check=True)
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    rows = {}
    for line in lines:
        cells = [c.strip() for c in line.strip("|").split("|")]
        if len(cells) == 4 and " (" in cells[0]:
            rows.setdefault(cells[0].split(" ")[0], cells)
    return rows


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class VerbList(unittest.TestCase):
    def test_roads_of_this_tree(self):
        rows = verb_rows(ROOT)
        cases = [
            # (verb, class, executive function, the members of its road in order from the first)
            ("SRV_PRJ_SetLang", "Store", "PRJ_SetLanguage", ["PdPrjObjMgr::SetLang", "PdProject::SetLang"]),
            ("SRV_PRJ_GetLang", "Retrieve", "PRJ_GetLanguage",
             ["PdPrjDataMgr::GetLang", "PdPrjObjMgr::GetLang", "PdProject::GetLang"]),
            ("SRV_SYS_GetNumFormatTypes", "Retrieve", "SYS_GetNumFormatTypes", ["own body"]),
            # A data manager's member initialised in braces is followed to the object manager.
            ("SRV_POU_PrepPousForEditor", "Store", "POU_PrepPousForEditor",
             ["PdPouDataMgr::PrepPousForEditor", "PdPouObjMgr::PrepPousForEditor"]),
        ]
        for verb, cls, function, road in cases:
            with self.subTest(verb=verb):
                self.assertIn(verb, rows)
                _, of, executive, way = rows[verb]
                self.assertEqual(of, cls)
                self.assertIn(function + " (code/executive/source/", executive)
                self.assertTrue(way.startswith(road[0]), way)
                at = -1
                for member in road:
                    found = way.find(member, at + 1)
                    self.assertGreater(found, at, "%s not after the hops before it in: %s" % (member, way))
                    at = found

    def test_a_road_follows_forwarders_and_ends_at_the_member_that_works(self):
        with tempfile.TemporaryDirectory() as root:
            tables = "code/executive/stashcheck/include/Stashcheck/verbs/"
            write(root, tables + "AllVerbs.h", "#include <Stashcheck/verbs/Prj.h>\n")
            write(root, tables + "Prj.h",
                  "SRV_FWD(Store, long, SRV_PRJ_SetLang, (LANGUAGE language), (language),\n"
                  "        g_PrjDataMgr.SetLang(language))\n"
                  "SRV_OWN(Retrieve, long, SRV_PRJ_Own, (), ())\n")
            write(root, "code/executive/source/verbs/Pending.def",
                  "// EXEC_PENDING(Store, long, SRV_InAComment, (), ())\n"
                  "EXEC_PENDING(Store, long, SRV_PRJ_Later, (int n), (n))\n")
            write(root, "code/executive/source/ExecPrj.cpp",
                  "long PRJ_SetLanguage(LANGUAGE language)\n{\n"
                  "    return FilterStatus(ExecStore().SRV_PRJ_SetLang(language));\n}\n")
            write(root, "code/executive/datawarden/PdPrjDataMgr.h",
                  "class PdPrjDataMgr\n{\npublic:\n"
                  "    LONG SetLang(const LANGUAGE& lang) { return m_Prj.SetLang(lang); }\n\nprivate:\n"
                  "    PdPrjObjMgr m_Prj{TRUE};\n};\nextern PdPrjDataMgr g_PrjDataMgr;\n")
            write(root, "code/executive/objkeep/PdPrjObjMgr.h",
                  "class PdPrjObjMgr\n{\npublic:\n    LONG SetLang(const LANGUAGE& lang);\n\nprivate:\n"
                  "    static PdProject& Current();\n};\n")
            write(root, "code/executive/objkeep/PdPrjObjMgr.cpp",
                  "LONG PdPrjObjMgr::SetLang(const LANGUAGE& lang)\n{\n"
                  "    return ZelCatchStatus([&]() { Current().SetLang(lang); });\n}\n")
            write(root, "code/executive/sysbase/PdProject.cpp",
                  "void PdProject::SetLang(LANGUAGE lang)\n{\n"
                  "    const PROGRAMMING_EDITOR editor = PdEditorFor(lang, GetMode());\n"
                  "    if (editor >= 0)\n        m_Other.SetEditor(editor);\n}\n")
            write(root, "code/executive/sysbase/PdProject.h",
                  "class PdProject\n{\npublic:\n    void SetLang(LANGUAGE lang);\n\nprivate:\n"
                  "    PdOther m_Other;\n};\n")
            rows = verb_rows(root)
            self.assertEqual(sorted(rows), ["SRV_PRJ_Later", "SRV_PRJ_Own", "SRV_PRJ_SetLang"])
            _, of, executive, way = rows["SRV_PRJ_SetLang"]
            self.assertEqual(of, "Store")
            self.assertEqual(executive, "PRJ_SetLanguage (code/executive/source/ExecPrj.cpp:3)")
            self.assertEqual(way, "PdPrjDataMgr::SetLang (code/executive/datawarden/PdPrjDataMgr.h:4) -> "
                                  "PdPrjObjMgr::SetLang (code/executive/objkeep/PdPrjObjMgr.cpp:1) -> "
                                  "PdProject::SetLang (code/executive/sysbase/PdProject.cpp:1)")
            self.assertEqual(rows["SRV_PRJ_Own"][1:], ["Retrieve", "(none)", "own body"])
            self.assertEqual(rows["SRV_PRJ_Later"][3], "not served yet")


if __name__ == "__main__":
    unittest.main()
