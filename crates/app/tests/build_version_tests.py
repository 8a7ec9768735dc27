"""The build's version (cmake/zephrin_dashboard_build_version.cmake) on
sources a user really has: a release's tag, commits after it, shallow and
full clones of them, and a folder without git history. Each is a small git
repository made here, with committer dates of its own, whose project
includes the version module and prints the version at configuration; apt's
order of the versions is dpkg's own (dpkg --compare-versions).

    build_version_tests.py <version module>
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

MODULE = pathlib.Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None
RELEASE = "0.3.0"


def run(*command, cwd=None, env=None):
    return subprocess.run(command, cwd=cwd, env=env, check=True, capture_output=True,
                          text=True).stdout


def configured_version(source, build):
    """The version the module gives for `source`, configured in `build`."""
    output = run("cmake", "-S", str(source), "-B", str(build))
    found = re.search(r"^-- zephrin_dashboard (\S+)$", output, re.MULTILINE)
    if found is None:
        raise AssertionError(f"no version in the configuration's output:\n{output}")
    return found.group(1)


def sorts_before(earlier, later):
    """Whether dpkg takes package `later` as an upgrade of `earlier`."""
    return subprocess.run(["dpkg", "--compare-versions", f"{earlier}-1", "lt", f"{later}-1"],
                          check=False).returncode == 0


class BuildVersion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = pathlib.Path(tempfile.mkdtemp())
        cls.origin = cls.scratch / "origin"
        cls.origin.mkdir()
        (cls.origin / "CMakeLists.txt").write_text(
            "cmake_minimum_required(VERSION 3.25)\n"
            f"project(zephrin_dashboard VERSION {RELEASE} LANGUAGES NONE)\n"
            f"include({MODULE.as_posix()})\n")
        cls.git = ["git", "-c", "user.name=Builder", "-c", "user.email=builder@example.invalid",
                   "-c", "init.defaultBranch=main", "-c", "tag.gpgSign=false",
                   "-c", "commit.gpgSign=false"]
        run(*cls.git, "init", "--quiet", str(cls.origin))
        # Commit times in zones of their own: the version gives them in UTC.
        # The second commit's committer says an earlier local hour than the
        # first's, yet is later.
        cls.commits = {}
        for name, date in [("first", "2026-03-04T23:42:23+02:00"),
                           ("second", "2026-03-04T17:00:05-05:00"),
                           ("release", "2026-03-05T09:30:00+00:00"),
                           ("after release", "2026-03-06T01:02:03+01:00")]:
            (cls.origin / "notes.txt").write_text(name + "\n")
            env = dict(os.environ, GIT_COMMITTER_DATE=date, GIT_AUTHOR_DATE=date)
            run(*cls.git, "add", "--all", cwd=cls.origin)
            run(*cls.git, "commit", "--quiet", "-m", name, cwd=cls.origin, env=env)
            cls.commits[name] = run("git", "rev-parse", "HEAD", cwd=cls.origin).strip()
        run(*cls.git, "tag", f"v{RELEASE}", cls.commits["release"], cwd=cls.origin)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def version_of(self, name, depth=None, archive=False):
        """The version a checkout of commit `name` builds: a full clone, a
        clone `depth` commits deep, or its files without git history."""
        where = self.scratch / f"{name}-{depth}-{archive}".replace(" ", "_")
        if not where.exists():
            commit = self.commits[name]
            if archive:
                where.mkdir()
                archived = run("git", "archive", "--format=tar", commit, cwd=self.origin)
                subprocess.run(["tar", "-x", "-m", "-C", str(where)], input=archived.encode(),
                               check=True)
            else:
                # A branch at the commit, so that a shallow clone fetches it.
                run(*self.git, "branch", "--force", "checkout", commit, cwd=self.origin)
                shallow = ["--depth", str(depth)] if depth else []
                run("git", "clone", "--quiet", *shallow, "--branch", "checkout",
                    f"file://{self.origin}", str(where))
        return configured_version(where, where / "build")

    def test_every_clone_of_a_commit_gives_the_same_version(self):
        rows = [
            ("first", f"{RELEASE}~git20260304T214223.{self.commits['first'][:8]}"),
            ("second", f"{RELEASE}~git20260304T220005.{self.commits['second'][:8]}"),
            ("release", RELEASE),
            ("after release", f"{RELEASE}~git20260306T000203.{self.commits['after release'][:8]}"),
        ]
        for name, expected in rows:
            for depth in (None, 1, 2):
                with self.subTest(commit=name, depth=depth or "full"):
                    self.assertEqual(self.version_of(name, depth), expected)

    def test_a_source_without_git_history_is_not_the_release(self):
        for name in ("first", "release"):
            with self.subTest(commit=name):
                self.assertEqual(self.version_of(name, archive=True), f"{RELEASE}~~unknown")

    def test_a_later_build_upgrades_an_earlier_one_whatever_either_clone(self):
        # (earlier, later): dpkg must take `later` as the upgrade.
        first_full, first_shallow = self.version_of("first"), self.version_of("first", 1)
        second_full, second_shallow = self.version_of("second"), self.version_of("second", 1)
        release = self.version_of("release", 1)
        rows = [
            ("the release before", "0.2.0", first_shallow),
            ("a full clone's earlier build", first_full, second_shallow),
            ("a shallow clone's earlier build", first_shallow, second_full),
            ("the builds before the release", second_full, release),
            ("a source without history", self.version_of("second", archive=True), first_shallow),
            ("a source without history and the release", f"{RELEASE}~~unknown", release),
            ("a build versioned by its count of commits", f"{RELEASE}~git308.e10f46b3eab6",
             first_shallow),
            ("the next release", self.version_of("after release", 1), "0.3.1"),
        ]
        for what, earlier, later in rows:
            with self.subTest(what):
                self.assertTrue(sorts_before(earlier, later), f"{earlier} should sort before {later}")
                self.assertFalse(sorts_before(later, earlier))


if __name__ == "__main__":
    unittest.main()
