#!/usr/bin/env python3
# The file access check's rules on planted sources: a raw writer and a blocking read fail the
# check where they stand in a product source, the helper's safe forms do not, and the
# allow-list lets through only as many as it names.
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_file_access  # noqa: E402

PRODUCT = "code/user/app/app/PdPlanted.cpp"


def kinds(text):
    return [kind for _, kind, _ in check_file_access.findings_of(text)]


class FileAccessRules(unittest.TestCase):
    def test_planted_lines(self):
        cases = [
            # (source text, the kinds found)
            ('int fd = ::open(p, O_WRONLY | O_CREAT | O_TRUNC, 0644);', ["raw-write"]),
            ('int fd = open(p,\n    O_RDWR | O_CREAT | O_CLOEXEC, 0600);', ["raw-write"]),
            ('int fd = ::open(p, O_WRONLY | O_APPEND);', ["raw-write"]),
            ('int fd = ::openat(dir, p, O_WRONLY | O_CREAT, 0644);', ["raw-write"]),
            ('FILE* f = std::fopen(p, "w");', ["raw-write"]),
            ('FILE* f = fopen(p.c_str(), "ab");', ["raw-write"]),
            ('FILE* f = std::fopen(p, "r+b");', ["raw-write"]),
            ('std::ofstream out(p, std::ios::trunc);', ["raw-write"]),
            ('std::fstream both(p);', ["raw-write"]),
            ('QSaveFile file(path);', ["raw-write"]),
            ('file.open(QIODevice::WriteOnly | QIODevice::Text);', ["raw-write"]),
            ('file.open(QFile::Append);', ["raw-write"]),
            ('int fd = ::open(p, O_RDONLY | O_CLOEXEC);', ["blocking-read"]),
            ('std::ifstream in(p, std::ios::binary);', ["blocking-read"]),
            ('FILE* f = std::fopen(p, "rb");', ["blocking-read"]),
            # The safe forms.
            ('int fd = ::open(p, O_WRONLY | O_CREAT | O_NOFOLLOW, 0644);', []),
            ('int fd = ::open(p, O_RDWR | O_CREAT | O_EXCL, 0600);', []),
            ('int fd = ::open(p, O_RDONLY | O_NONBLOCK | O_CLOEXEC);', []),
            ('int fd = ::open(dir, O_RDONLY | O_DIRECTORY);', []),
            ('int fd = ZelOpenOwnFile(p, O_WRONLY | O_CREAT | O_TRUNC, 0644);', []),
            ('FILE* f = ZelFopenOwnFile(p, "w");', []),
            ('file.open(QIODevice::ReadOnly);', []),
            ('socket.open(QIODevice::ReadWrite)', ["raw-write"]),
            ('#include <fstream>', []),
            ('// std::ofstream out(p); fopen(p, "w") in a comment', []),
            ('/* ::open(p, O_WRONLY | O_CREAT) */ int x;', []),
            ('m_file.Open(p, CFile::modeWrite);', []),
        ]
        for text, want in cases:
            with self.subTest(text=text):
                self.assertEqual(kinds(text), want)

    def test_a_planted_raw_writer_fails_the_check(self):
        planted = 'void Save(const char* p)\n{\n    FILE* f = std::fopen(p, "w");\n    std::ifstream in(p);\n}\n'
        problems, _ = check_file_access.check([PRODUCT], {}, lambda rel: planted)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("PdPlanted.cpp raw-write 1 time(s) (allowed 0) at lines 3", problems[0] + problems[1])
        self.assertIn("blocking-read", problems[0] + problems[1])

    def test_the_allow_list_lets_through_as_many_as_it_names(self):
        two = '::open(a, O_WRONLY | O_CREAT);\n::open(b, O_WRONLY | O_CREAT);\n'
        allowed = {(PRODUCT, "raw-write"): (1, "a reason")}
        problems, _ = check_file_access.check([PRODUCT], allowed, lambda rel: two)
        self.assertEqual(len(problems), 1)
        allowed = {(PRODUCT, "raw-write"): (3, "a reason")}
        problems, notes = check_file_access.check([PRODUCT], allowed, lambda rel: two)
        self.assertEqual(problems, [])
        self.assertEqual(len(notes), 1)
        self.assertIn("can say 2", notes[0])

    def test_only_product_sources_and_not_the_helper(self):
        sources = set(check_file_access.product_sources())
        self.assertIn("platform/win/DebugOutput.cpp", sources)
        self.assertIn("code/executive/sysbase/project/PdProjectFileHeader.cpp", sources)
        self.assertNotIn("platform/win/OwnFile.cpp", sources)
        self.assertFalse(any("/tests/" in s or s.startswith(("testing/", "fuzz/", "bench/")) for s in sources))

    def test_every_allow_list_entry_has_a_reason(self):
        allowed, problems = check_file_access.read_allow_list(check_file_access.ALLOW_LIST)
        self.assertEqual(problems, [])
        for key, (count, reason) in allowed.items():
            self.assertGreater(count, 0, key)
            self.assertGreater(len(reason.split()), 2, key)


if __name__ == "__main__":
    unittest.main()
