#!/usr/bin/python3
"""The balance lab end to end on a few rounds: its CSV and report, an A/B run of an override
that cannot change play, and a bad argument. Usage: balance_test.py SKIFFS_BINARY"""

import csv
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BALANCE = os.path.join(ROOT, "scripts", "balance")
SKIFFS = None


def run(*args):
    return subprocess.run([BALANCE, "--skiffs", SKIFFS, *args], capture_output=True, text=True)


class BalanceLab(unittest.TestCase):
    def test_two_fresh_rounds_give_a_row_per_skiff_and_a_report_with_its_images(self):
        with tempfile.TemporaryDirectory() as out:
            r = run("--rounds", "2", "--jobs", "2", "--seed", "7", "--out", out)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("2/2 rounds", r.stderr)  # the progress bar
            with open(os.path.join(out, "rounds.csv")) as f:
                rows = list(csv.DictReader(f))
            self.assertEqual(len(rows), 20)
            for col in ("side", "round", "seed", "end", "player_rank", "skiff_id", "is_player", "entry",
                        "range_level", "score", "kills", "escorts", "peak_escorts", "destroyed_at",
                        "destroyed_by", "gold_paid", "ex_paid", "time_alive"):
                self.assertIn(col, rows[0])
            self.assertEqual(sorted({r["seed"] for r in rows}), ["7", "8"])
            self.assertEqual(sum(int(r["is_player"]) for r in rows), 2)
            for r in rows:
                self.assertEqual(r["entry"] == "", r["is_player"] == "1")
            with open(os.path.join(out, "report.html")) as f:
                page = f.read()
            self.assertGreaterEqual(page.count("src='data:image/png;base64,"), 6)
            self.assertIn("Failed rounds: 0", page)

    def test_an_override_that_cannot_matter_shows_no_measurable_difference(self):
        with tempfile.TemporaryDirectory() as out:
            # wallNum is carried in the arena's record and read by nothing.
            r = run("--rounds", "2", "--jobs", "4", "--out", out, "--against", "--set", "MainConfig.wallNum=99")
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(out, "report.html")) as f:
                page = f.read()
            self.assertIn("Verdict: no measurable difference", page)
            self.assertNotIn("Verdict: differs", page)
            with open(os.path.join(out, "rounds.csv")) as f:
                rows = list(csv.DictReader(f))
            self.assertEqual(sorted({r["side"] for r in rows}), ["A", "B"])
            self.assertEqual(len(rows), 40)

    def test_a_failed_round_is_counted_and_shown_with_its_seed(self):
        with tempfile.TemporaryDirectory() as out:
            fake = os.path.join(out, "skiffs")
            with open(fake, "w") as f:
                f.write('#!/bin/sh\ncase " $* " in *" --seed 5 "*) echo "skiffs: stuck" >&2; exit 1;; esac\n'
                        'exec "%s" "$@"\n' % SKIFFS)
            os.chmod(fake, 0o755)
            r = subprocess.run([BALANCE, "--skiffs", fake, "--rounds", "2", "--jobs", "2", "--seed", "4",
                                "--out", out], capture_output=True, text=True)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn("1 failed", r.stderr)
            with open(os.path.join(out, "report.html")) as f:
                page = f.read()
            self.assertIn("Failed rounds: 1", page)
            self.assertIn("<td>5</td><td>skiffs: stuck</td>", page)
            with open(os.path.join(out, "rounds.csv")) as f:
                self.assertEqual({r["seed"] for r in csv.DictReader(f)}, {"4"})

    def test_bad_arguments_get_one_message_and_status_2(self):
        with tempfile.TemporaryDirectory() as out:
            for args, says in ((["--rounds", "0", "--out", out], "--rounds"),
                               (["--rounds", "2"], "--out"),
                               (["--rounds", "2", "--out", out, "--fresh", "--career"], "not allowed"),
                               (["--rounds", "2", "--out", out, "--set", "Nope.X=1"], "no data file \"Nope\""),
                               (["--rounds", "2", "--out", out, "--against"], "--against needs")):
                r = run(*args)
                self.assertEqual(r.returncode, 2, args)
                self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)
                self.assertIn(says, r.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, "rounds.csv")))


if __name__ == "__main__":
    SKIFFS = sys.argv.pop(1)
    unittest.main()
