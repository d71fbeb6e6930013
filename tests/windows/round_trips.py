#!/usr/bin/env python3
"""Round trips of karvelin-cli.exe under Wine, as a user on Windows makes them.

Usage: round_trips.py KARVELIN_CLI_EXE SCRATCH_FOLDER

WINEPREFIX names a prefix that wineboot has made. Runs in a mount namespace of its own (it
enters one when it is not root there yet), since the floppy drive A: is a small tmpfs mounted
for it; no wineserver of that prefix may be running outside the namespace. Prints one line per
round trip and "N passed, N failed" at the end; exits 1 when any failed.
"""

import os
import pty
import re
import select
import shutil
import subprocess
import sys
import time

CLI = os.path.abspath(sys.argv[1])
SCRATCH = os.path.abspath(sys.argv[2])
ENVIRONMENT = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
FLOPPY_BYTES = 1474560
# Wine's console draws with escape sequences (cursor, clearing) around the text.
ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


def pattern(size, seed):
    """`size` bytes that differ from position to position, the same for the same seed."""
    block = bytes((i * 31 + seed * 7 + i // 251) % 256 for i in range(65536))
    return (block * (size // len(block) + 1))[:size]


def fresh_folder(name):
    folder = os.path.join(SCRATCH, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def cli(folder, *args):
    return subprocess.run(["wine", CLI, *args], cwd=folder, env=ENVIRONMENT,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)


def expect(run, what):
    if run.returncode != 0:
        raise AssertionError(f"{what} exited {run.returncode}: {run.stdout}{run.stderr}")
    return run.stdout + run.stderr


def names_with_umlauts_and_cyrillic():
    folder = fresh_folder("names")
    name = "Größe-ф.zip"
    source = pattern(3_000_000, 1)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(source)
    expect(cli(folder, "split", name, "--size", "1000000"), "split")
    written = set(os.listdir(folder))
    wanted = {"Größe-ф.001", "Größe-ф.002", "Größe-ф.003", "Größe-ф.KVL", "Größe-ф.sha256"}
    if not wanted <= written:
        raise AssertionError(f"the disk holds {sorted(written)}")
    said = expect(cli(folder, "verify", "Größe-ф.kvl"), "verify")
    if "3 of 3" not in said:
        raise AssertionError(f"verify said: {said}")
    os.makedirs(os.path.join(folder, "out"))
    expect(cli(folder, "join", "Größe-ф.001", "--to", "out"), "join")
    with open(os.path.join(folder, "out", name), "rb") as joined:
        if joined.read() != source:
            raise AssertionError("the joined file differs from the source")


def batch_file_under_cmd():
    folder = fresh_folder("batch")
    name = "Größe.zip"
    source = pattern(2_500_000, 2)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(source)
    expect(cli(folder, "split", name, "--size", "1000000"), "split")
    os.rename(os.path.join(folder, name), os.path.join(folder, "source"))
    batch = [entry for entry in os.listdir(folder) if entry.lower().endswith(".bat")]
    if len(batch) != 1:
        raise AssertionError(f"no batch file among {sorted(os.listdir(folder))}")
    # Its "pause" waits for a key.
    subprocess.run(["wine", "cmd", "/c", batch[0]], cwd=folder, env=ENVIRONMENT,
                   input="\n", capture_output=True, text=True, timeout=120)
    rebuilt = os.path.join(folder, name)
    if not os.path.exists(rebuilt):
        raise AssertionError(f"cmd rebuilt nothing: {sorted(os.listdir(folder))}")
    with open(rebuilt, "rb") as joined:
        if joined.read() != source:
            raise AssertionError("the batch file's copy differs from the source")


def map_floppy(mount_point):
    """A: as a floppy drive of 1.44 MB: a tmpfs that size, of type "floppy" in Wine's registry."""
    os.makedirs(mount_point, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={FLOPPY_BYTES}", "tmpfs", mount_point],
                   check=True)
    link = os.path.join(os.environ["WINEPREFIX"], "dosdevices", "a:")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(mount_point, link)
    subprocess.run(["wine", "reg", "add", r"HKLM\Software\Wine\Drives", "/v", "a:", "/d",
                    "floppy", "/f"], env=ENVIRONMENT, capture_output=True, check=True)


def run_on_terminal(folder, args, on_question, seconds=120):
    """Runs the CLI with a terminal for its input; `on_question(text)` gives each answer.
    Returns the exit code and everything shown."""
    main, side = pty.openpty()
    process = subprocess.Popen(["wine", CLI, *args], cwd=folder, env=ENVIRONMENT, stdin=side,
                               stdout=side, stderr=side)
    os.close(side)
    shown = unanswered = b""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        if not select.select([main], [], [], 0.5)[0]:
            continue
        try:
            chunk = os.read(main, 4096)
        except OSError:
            break
        shown += chunk
        unanswered += chunk
        question = ESCAPES.sub(b"", unanswered).rstrip()
        if question.endswith(b"]"):
            # Typed once Wine's console reads: keys typed before would stay with the terminal.
            time.sleep(1)
            os.write(main, on_question(question.decode("utf-8", "replace")).encode() + b"\r")
            unanswered = b""
    if process.poll() is None:
        process.kill()
    code = process.wait()
    os.close(main)
    return code, ESCAPES.sub(b"", shown).decode("utf-8", "replace")


def floppy_spanning_with_disk_changes():
    """A split onto A: across three disks, the user changing the disk at each prompt, then a
    join of what the three disks hold."""
    folder = fresh_folder("floppies")
    floppy = os.path.join(folder, "drive-a")
    map_floppy(floppy)
    name = "Größe-ф.zip"
    source = pattern(3_000_000, 4)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(source)
    disks = []

    def answer(question):
        if question.endswith("Delete them? [y/N]"):
            return "n"  # the disk's files stay; the next disk is asked for
        if question.endswith("Continue? [y/N]"):
            disks.append(os.path.join(folder, f"disk{len(disks) + 1}"))
            shutil.copytree(floppy, disks[-1])
            for entry in os.listdir(floppy):
                os.remove(os.path.join(floppy, entry))
            return "y"
        raise AssertionError(f"unexpected question: {question}")

    code, shown = run_on_terminal(
        folder, ["split", name, "--size", "1400000", "--to", "A:\\"], answer)
    if code != 0:
        raise AssertionError(f"split onto three disks exited {code}: {shown}")
    disks.append(floppy)
    if len(disks) != 3 or "Next to be written: A:\\Größe-ф.003." not in shown:
        raise AssertionError(f"{len(disks)} disks, not 3: {shown}")
    gathered = fresh_folder("floppies-gathered")
    for disk in disks:
        for entry in os.listdir(disk):
            shutil.copy(os.path.join(disk, entry), gathered)
    expect(cli(gathered, "join", "Größe-ф.001"), "join of the three disks")
    with open(os.path.join(gathered, name), "rb") as joined:
        if joined.read() != source:
            raise AssertionError("the file joined from three disks differs from the source")


def floppy_split_without_a_terminal():
    """A split onto A: fills the first disk and asks for the next. Without a terminal to answer,
    the question gets its stopping answer: the run ends unfinished, and says so."""
    folder = fresh_folder("floppy")
    floppy = os.path.join(folder, "drive-a")
    map_floppy(floppy)
    name = "Größe-ф.zip"
    with open(os.path.join(folder, name), "wb") as out:
        out.write(pattern(3_000_000, 3))
    run = cli(folder, "split", name, "--size", "1400000", "--to", "A:\\")
    shown = run.stdout + run.stderr
    if run.returncode == 0:
        raise AssertionError(f"an unfinished split exited 0: {shown}")
    for line in ("Please insert the next disk.", "Next to be written: A:\\Größe-ф.002."):
        if line not in shown:
            raise AssertionError(f"no '{line}' in: {shown}")
    on_disk = sorted(os.listdir(floppy))
    if "Größe-ф.001" not in on_disk or os.path.getsize(os.path.join(floppy, "Größe-ф.001")) != 1_400_000:
        raise AssertionError(f"the first disk holds {on_disk}")
    said = cli(floppy, "verify", "Größe-ф.001")
    if said.returncode == 0:
        raise AssertionError(f"verify calls one disk of three a whole set: {said.stdout}")


def main():
    if os.geteuid() != 0 or os.environ.get("KARVELIN_MOUNT_NAMESPACE") != "1":
        # A namespace of our own: the floppy's mount is private and goes with the run.
        command = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-rm"]
        os.execvpe(command[0], command + [sys.executable, *sys.argv],
                   dict(os.environ, KARVELIN_MOUNT_NAMESPACE="1"))
    os.makedirs(SCRATCH, exist_ok=True)
    passed = failed = 0
    for trip in (names_with_umlauts_and_cyrillic, batch_file_under_cmd,
                 floppy_split_without_a_terminal, floppy_spanning_with_disk_changes):
        try:
            trip()
            print(f"ok: {trip.__name__}", flush=True)
            passed += 1
        except Exception as error:  # noqa: BLE001 - every failure is reported and counted
            print(f"FAILED: {trip.__name__}: {error}", flush=True)
            failed += 1
    subprocess.run(["wineserver", "-k"], env=ENVIRONMENT, capture_output=True)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
