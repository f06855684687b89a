"""A Windows console program under wine on a pseudo-terminal, as the tests and the probe drive it:
wine's console draws on the terminal (its Unix console), and pyte reads the screen back."""

import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time

import pyte

COLUMNS, ROWS = 80, 30
ENTER = b"\r"


class Session:
    """A Windows program under wine (through tests/windows/under-wine and its prefix) on a
    pseudo-terminal of 80 by 30, in `folder`; the screen read back through pyte."""

    def __init__(self, folder, under_wine, prefix, program):
        self.folder = folder
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.exit_status = None
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.chdir(folder)
            os.environ["TERM"] = "xterm"
            os.execv(under_wine, [under_wine, prefix, program])

    def pump(self, wait):
        ready, _, _ = select.select([self.fd], [], [], wait)
        if not ready:
            return
        try:
            self.stream.feed(os.read(self.fd, 65536))
        except OSError:  # the program has ended and the terminal is gone
            self.reap(block=False)
            time.sleep(wait)

    def text(self, row):
        """Row `row` of the screen (from 1), as shown."""
        return self.screen.display[row - 1]

    def shows(self, text):
        return any(text in line for line in self.screen.display)

    def wait_for(self, text, patience=30):
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            if self.shows(text):
                return
            self.pump(0.05)
        raise AssertionError("not shown within %ds: %r; the screen shows:\n%s" %
                             (patience, text, "\n".join(self.screen.display)))

    def keys(self, *keys):
        for key in keys:
            os.write(self.fd, key.encode() if isinstance(key, str) else key)
            time.sleep(0.05)

    def end_prompt(self):
        """Waits out the prompt's short pause (keys typed in it are thrown away), then a key."""
        self.wait_for("Hit any key to return to system")
        time.sleep(1.5)
        self.keys(" ")

    def answer(self, text):
        """Types an answer, waits until it is shown, and ends it with Enter."""
        self.keys(text)
        if text:
            self.wait_for(text, patience=10)
        self.keys(ENTER)

    def reap(self, block):
        if self.exit_status is None:
            pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
            if pid == self.pid:
                self.exit_status = os.waitstatus_to_exitcode(status)
        return self.exit_status

    def wait_for_end(self, patience=30):
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            self.pump(0.05)
            if self.reap(block=False) is not None:
                self.pump(0.2)
                return self.exit_status
        raise AssertionError("still running after %ds; the screen shows:\n%s" %
                             (patience, "\n".join(self.screen.display)))

    def close(self):
        if self.reap(block=False) is None:
            os.killpg(self.pid, signal.SIGKILL)
            self.reap(block=True)
        os.close(self.fd)

    def file(self, name):
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()
