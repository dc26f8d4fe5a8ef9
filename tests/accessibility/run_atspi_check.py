#!/usr/bin/python3
"""Runs the program where a screen reader would meet it and checks it through AT-SPI.

Starts a private X server on a free display, a private D-Bus session with the
accessibility bus, the program itself and then the AT-SPI client script that
reads and drives it. Every process started here, and everything those start,
is ended before this script returns.

Usage: run_atspi_check.py PROGRAM CLIENT-SCRIPT
Exit codes: 0 passed, 1 failed, 77 skipped (no X server or no pyatspi here).
"""

import ctypes
import importlib.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
PR_SET_CHILD_SUBREAPER = 36
# Generous, so that a loaded machine or a sanitizer build only waits longer.
START_TIMEOUT = 60
CLIENT_TIMEOUT = 300
EXIT_TIMEOUT = 60


class Failure(Exception):
    pass


def read_line_from(fd, what, timeout=START_TIMEOUT):
    """Reads one line that a starting process writes to the pipe `fd`."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure(f"{what} did not start within {timeout} s")
        chunk = os.read(fd, 4096)
        if not chunk:
            raise Failure(f"{what} ended before it was ready")
        data += chunk
    return data.decode().strip()


def descendants():
    """The ids of every process below this one. As a subreaper this process
    also adopts the daemons that detach from their parents, so none escapes."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [os.getpid()]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def end_everything():
    """Ends every process started from here: politely first, then by force."""
    for sig, grace in ((signal.SIGTERM, 5.0), (signal.SIGKILL, 5.0)):
        pids = descendants()
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            reap()
            if not descendants():
                return
            time.sleep(0.05)


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def start_x_server(env):
    read_fd, write_fd = os.pipe()
    subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         # Without it the server resets when the probe below leaves, and
         # refuses the program if it connects just then.
         "-noreset"],
        pass_fds=[write_fd], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        display = ":" + read_line_from(read_fd, "Xvfb")
    finally:
        os.close(read_fd)
    # The program gets one try at connecting: make sure a client gets in.
    deadline = time.monotonic() + START_TIMEOUT
    while subprocess.run(["xdpyinfo", "-display", display], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL).returncode != 0:
        if time.monotonic() > deadline:
            raise Failure(f"the X server on {display} accepts no client within {START_TIMEOUT} s")
        time.sleep(0.1)
    return display


def start_session_bus(env):
    read_fd, write_fd = os.pipe()
    subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_fd}"],
        pass_fds=[write_fd], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        return read_line_from(read_fd, "the D-Bus session")
    finally:
        os.close(read_fd)


def start_accessibility_bus(env):
    # Asking for the accessibility bus's address starts its launcher (and it
    # the bus and, on demand, the registry) and answers once it is up.
    subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--reply-timeout=%d" % (START_TIMEOUT * 1000),
         "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
        env=env, check=True, stdout=subprocess.DEVNULL, timeout=START_TIMEOUT + 5)


def show_output(name, path):
    with open(path, errors="replace") as f:
        text = f.read().strip()
    if text:
        print(f"--- {name}:")
        print(text)


def run(program, client, work):
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"):
        env.pop(name, None)
    env["XDG_RUNTIME_DIR"] = work
    env["DISPLAY"] = start_x_server(env)
    env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(env)
    start_accessibility_bus(env)
    print(f"X server on {env['DISPLAY']}, private D-Bus session and accessibility bus are up")

    program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program_out = os.path.join(work, "program.log")
    with open(program_out, "w") as out:
        app = subprocess.Popen([program], env=program_env, stdout=out, stderr=subprocess.STDOUT)
    try:
        code = subprocess.run(["/usr/bin/python3", client, str(app.pid)], env=env,
                              timeout=CLIENT_TIMEOUT).returncode
    except subprocess.TimeoutExpired:
        show_output("program output", program_out)
        raise Failure(f"the AT-SPI check did not finish within {CLIENT_TIMEOUT} s")
    if code != 0:
        show_output("program output", program_out)
        raise Failure("the AT-SPI check failed")
    # The check ends by pressing "Exit" through AT-SPI.
    try:
        exit_code = app.wait(timeout=EXIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        show_output("program output", program_out)
        raise Failure(f"the program did not end within {EXIT_TIMEOUT} s of pressing Exit")
    show_output("program output", program_out)
    if exit_code != 0:
        raise Failure(f"the program ended with exit code {exit_code}, not 0")
    print("ok: pressing Exit through AT-SPI ends the program with exit code 0")


def stopped(signum, _frame):
    raise Failure(f"stopped by signal {signum}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, client = sys.argv[1:]
    for tool in ("Xvfb", "xdpyinfo"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            return SKIP
    if importlib.util.find_spec("pyatspi") is None:
        print("SKIP: the pyatspi module is not installed")
        return SKIP
    for tool in ("dbus-daemon", "dbus-send", "xdotool"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} is not installed")
            return 1

    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    signal.signal(signal.SIGTERM, stopped)  # a test runner's timeout still cleans up
    work = tempfile.mkdtemp(prefix="quendle-atspi-")
    os.chmod(work, 0o700)
    try:
        run(program, client, work)
        return 0
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL: {e}")
        return 1
    finally:
        end_everything()
        left = descendants()
        if left:
            print(f"FAIL: processes still running after cleanup: {left}")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
