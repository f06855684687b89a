"""DOSBox under a virtual X server, for the tests and probes of the DOS program: a drive C of
its own with the program on it, keys typed with xdotool, the picture read back with ImageMagick's
import, the program's exit status left by the batch file in STATUS.TXT."""

import os
import shutil
import subprocess
import tempfile
import time

CELL_WIDTH = 8
CELL_HEIGHT = 16
GRAPHICS_SIZE = (640, 480)  # mode 12h
TEXT_SIZE = (640, 400)  # the 80 by 25 text mode as DOSBox shows it

# After the program, the batch file writes its exit status and goes back to the prompt.
AUTOEXEC_AFTER = [
    "IF ERRORLEVEL 255 GOTO FAILED",
    "ECHO 0 >STATUS.TXT",
    "GOTO DONE",
    ":FAILED",
    "ECHO 255 >STATUS.TXT",
    ":DONE",
]


class Display:
    """An Xvfb of its own, on the display number it chose itself (-displayfd)."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


class Picture:
    """A screenshot of the DOSBox window: width, height and RGB pixels."""

    def __init__(self, data):
        # P6 header: magic, width, height, maximum, each ended by whitespace.
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        self.width = int(fields[1])
        self.height = int(fields[2])
        self.pixels = data[at + 1:]

    def size(self):
        return (self.width, self.height)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def cell_pixels(self, row, column):
        """The 8 by 16 pixels of a cell, row and column counted from 1."""
        x0 = (column - 1) * CELL_WIDTH
        y0 = (row - 1) * CELL_HEIGHT
        return [self.pixel(x0 + x, y0 + y) for y in range(CELL_HEIGHT) for x in range(CELL_WIDTH)]

    def cell_colours(self, row, column):
        """The colours of the lit pixels of a cell (black is the background)."""
        return {p for p in self.cell_pixels(row, column) if p != (0, 0, 0)}

    def cell_shape(self, row, column):
        """Which pixels of a cell are lit, whatever their colour."""
        return tuple(p != (0, 0, 0) for p in self.cell_pixels(row, column))


class DosBoxEnded(RuntimeError):
    """DOSBox ended before its window showed."""


class Session:
    """One DOSBox run of the program from a drive C of its own."""

    def __init__(self, display, program, drive=None, autoexec=None):
        self.display = display
        self.drive = drive or tempfile.mkdtemp(prefix="obcapp-c-")
        self.own_drive = drive is None
        shutil.copy(program, os.path.join(self.drive, "OBCAPP.COM"))
        # The batch lines may name the session's drive as {drive}.
        lines = [line.replace("{drive}", self.drive) for line in autoexec or
                 ["mount c {drive}", "c:", "OBCAPP.COM"] + AUTOEXEC_AFTER]
        self.config = os.path.join(self.drive, "..", os.path.basename(self.drive) + ".conf")
        with open(self.config, "w") as conf:
            conf.write("\n".join([
                "[sdl]", "output=surface", "[dosbox]", "machine=svga_s3", "memsize=4",
                "[cpu]", "cycles=max", "[mixer]", "nosound=true", "[speaker]",
                "pcspeaker=false", "[autoexec]"] + lines) + "\n")
        # X11 alone: without the display SDL would fall back to drawing in a terminal.
        self.environment = dict(os.environ, DISPLAY=display.name, SDL_VIDEODRIVER="x11",
                                SDL_AUDIODRIVER="dummy")
        # DOSBox opens its window before it runs the batch file. Once in a while, with the
        # machine loaded, it cannot open the display and ends: nothing has run yet, so it is
        # started once more.
        for attempt in (1, 2):
            self.launch()
            try:
                self.window = self.find_window()
                break
            except DosBoxEnded:
                if attempt == 2:
                    self.close()
                    raise
                self.stop()
                time.sleep(1)
            except BaseException:
                self.close()  # no DOSBox is left behind when the session never started
                raise

    def launch(self):
        self.started = time.monotonic()
        # What DOSBox says, for the message of a session that did not start.
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["dosbox", "-conf", self.config],
                                        env=self.environment, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def run(self, *command):
        # A tool that hangs on the X server (a grab, a window being mapped) fails the call
        # instead of the whole run.
        return subprocess.run(command, env=self.environment, check=True, timeout=10,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

    def find_window(self, patience=20.0):
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--class", "dosbox"],
                                   env=self.environment, stdout=subprocess.PIPE, timeout=10,
                                   stderr=subprocess.DEVNULL).stdout.split()
            if found:
                return found[-1].decode()
            if self.process.poll() is not None:
                raise DosBoxEnded("DOSBox ended with status %d before its window showed: %s"
                                   % (self.process.returncode, self.said()))
            time.sleep(0.05)
        raise RuntimeError("no DOSBox window within %.0f s: %s"
                           % (patience, self.said()))

    def said(self):
        """The end of what DOSBox wrote."""
        self.log.seek(0)
        return self.log.read()[-2000:].decode(errors="replace")

    def picture(self):
        return Picture(self.run("import", "-window", self.window, "-depth", "8", "ppm:-"))

    def picture_if_taken(self):
        """A screenshot, or None where import failed this once (the window being mapped or
        changing mode)."""
        try:
            return self.picture()
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
            return None

    def wait_for(self, condition, patience=15.0, what="the picture"):
        """The first picture for which condition holds."""
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            shot = self.picture_if_taken()
            if shot is None:
                time.sleep(0.05)
                continue
            if condition(shot):
                return shot
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def keys(self, *names):
        """Presses keys (xdotool names); an item "t:TEXT" types TEXT."""
        self.run("xdotool", "mousemove", "--window", self.window, "50", "50")
        for name in names:
            if name.startswith("t:"):
                self.run("xdotool", "type", "--delay", "30", name[2:])
            else:
                self.run("xdotool", "key", "--delay", "30", name)
            time.sleep(0.03)

    def status(self, patience=20.0):
        """The exit status the batch file wrote once the program ended."""
        path = os.path.join(self.drive, "STATUS.TXT")
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            if os.path.exists(path):
                time.sleep(0.2)
                with open(path) as status:
                    return int(status.read().split()[0])
            time.sleep(0.05)
        raise AssertionError("the program did not end")

    def file(self, name):
        path = os.path.join(self.drive, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def stop(self):
        """Ends DOSBox."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    def close(self):
        """Ends DOSBox and removes the session's files."""
        self.stop()
        if os.path.exists(self.config):
            os.remove(self.config)
        if self.own_drive:
            shutil.rmtree(self.drive, ignore_errors=True)
