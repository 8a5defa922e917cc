#!/usr/bin/env python3
# The road sleep check on planted scripts: a fixed sleep in a road, however it is imported or
# run, and pacing outside the driver's input functions are found; the driver's polls, its
# pacing, comments and files that are no roads are not.
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_road_sleeps  # noqa: E402

ROAD = "code/user/app/tests/xvfb_some_road.py"
DRIVER = check_road_sleeps.DRIVER
OTHER = "tools/keypad/tests/keypad_road.py"  # a road by its import of the driver


class RoadSleeps(unittest.TestCase):
    def test_planted_scripts(self):
        cases = [
            # (file, script, the words of the problems found)
            (ROAD, "import time\ntime.sleep(0.5)\n", ["a fixed sleep"]),
            (ROAD, "import time as t\ndef step():\n    t.sleep(1)\n", ["a fixed sleep in step()"]),
            (ROAD, "from time import sleep\nsleep(2)\n", ["a fixed sleep"]),
            (ROAD, "from time import sleep as nap\nnap(2)\n", ["a fixed sleep"]),
            (ROAD, "import asyncio\nasync def f():\n    await asyncio.sleep(1)\n", ["a fixed sleep"]),
            (ROAD, "import subprocess\nsubprocess.run(['sleep', '1'])\n", ["the sleep command"]),
            (ROAD, "import os\nos.system('sleep 1')\n", ["the sleep command"]),
            (ROAD, "import time\nwhile True:\n    time.sleep(0.25)\n", ["a fixed sleep"]),
            (ROAD, "import xvfb_driver as x\nx.pace(0.5)\n", ["pace() outside"]),
            (ROAD, "from xvfb_driver import key, pace\n", ["pace() imported"]),
            (OTHER, "import xvfb_driver as x\nimport time\ntime.sleep(1)\n", ["a fixed sleep"]),
            (DRIVER, "import time\ndef menu():\n    time.sleep(0.4)\n", ["a fixed sleep in menu()"]),
            (DRIVER, "import time\ndef settle():\n    time.sleep(0.15)\n", ["outside its loop"]),
            (DRIVER, "def wait_up():\n    pace(0.3)\n", ["pace() outside"]),
            # The driver's polls and its pacing, and what is no sleep.
            (DRIVER, "import time\ndef pace(s):\n    time.sleep(s)\n", []),
            (DRIVER, "import time\ndef wait_until(c):\n    while not c():\n        time.sleep(0.25)\n", []),
            (DRIVER, "def key(name):\n    pace(KEY_PAUSE)\n", []),
            (ROAD, "import xvfb_driver as x\nx.wait_until(lambda: True, x.WAIT, 'shown')\nx.settle()\n", []),
            (ROAD, "# time.sleep(1) was here once\nimport time\nstarted = time.time()\n", []),
            (ROAD, "import subprocess\nsubprocess.run(['sleepy', '1'])\n", []),
        ]
        for rel, script, words in cases:
            with self.subTest(rel=rel, script=script):
                found = check_road_sleeps.problems_of(rel, script)
                self.assertEqual(len(found), len(words), found)
                for problem, word in zip(found, words):
                    self.assertIn(word, problem)

    def test_which_files_are_roads(self):
        cases = [(ROAD, "", True), (OTHER, "import xvfb_driver\n", True),
                 ("testing/xvfb/xvfb_session.py", "", True), ("testing/peer.py", "import time\n", False),
                 ("code/user/app/tests/xvfb_notes.txt", "", False)]
        for rel, text, road in cases:
            with self.subTest(rel=rel):
                self.assertEqual(check_road_sleeps.is_road(rel, text), road)


if __name__ == "__main__":
    unittest.main()
