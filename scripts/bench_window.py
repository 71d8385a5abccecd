"""The desktop figures that only a real window shows, measured from outside the game: CPU use of the
menu and of a paused level, peak memory in the menu and in level 16 at each quality, and the time
from start to the loading screen's first frame against a bare window's. Needs an X display (the
report starts Xvfb when there is none), and xdotool to press Esc for the pause."""
import os
import shutil
import statistics
import subprocess
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


class Window:
    """One run of the game in a window, with its own store."""

    def __init__(self, build, env, store, args=()):
        self.proc = subprocess.Popen([os.path.join(build, "haulage"), "--store", store, *args], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def cores_over(self, seconds):
        c0, t0 = cpu_seconds(self.proc.pid), time.monotonic()
        time.sleep(seconds)
        return (cpu_seconds(self.proc.pid) - c0) / (time.monotonic() - t0)

    def close(self):
        peak = peak_mib(self.proc.pid)
        self.proc.terminate()
        self.proc.wait()
        return peak


def prepared_store(build, folder, name, quality_setting):
    """A store file holding the quality setting (1, 2, 3: quality levels 0, 2, 4)."""
    path = os.path.join(folder, name + ".db")
    scenario = f"store QualitySetting int {quality_setting}\nstart\nframes 1\nquit\n"
    subprocess.run([os.path.join(build, "haulage"), "--headless", "--scenario", "-", "--store", path],
                   input=scenario, text=True, capture_output=True, check=False)
    return path


def press_escape(env):
    # Without a window manager the window is focused by hand; then the key goes to it.
    found = subprocess.run(["xdotool", "search", "--name", "^Haulage$"], env=env, capture_output=True, text=True,
                           check=False).stdout.split()
    if not found:
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], env=env, capture_output=True, check=False)
    subprocess.run(["xdotool", "key", "Escape"], env=env, capture_output=True, check=False)


def first_frame_ms(cmd, env):
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = None
    for line in p.stderr:
        if "first frame shown" in line:
            elapsed = (time.perf_counter() - t0) * 1000
            break
    p.terminate()
    p.wait()
    return elapsed


def measure(build, display):
    env = dict(os.environ, DISPLAY=display, HAULAGE_MARK_FIRST_FRAME="1")
    env.pop("SDL_VIDEODRIVER", None)
    out = {}
    with tempfile.TemporaryDirectory() as folder:
        # Start-up: the game and the bare window take turns, ten starts each.
        game, bare = [], []
        for i in range(10):
            store = os.path.join(folder, f"start{i}.db")
            game.append(first_frame_ms([os.path.join(build, "haulage"), "--store", store], env))
            bare.append(first_frame_ms([os.path.join(build, "bare_window")], env))
        game = [g for g in game if g is not None]
        bare = [b for b in bare if b is not None]
        if game:
            out["first_frame"] = (statistics.median(game), min(game), max(game))
        if bare:
            out["first_frame_bare"] = (statistics.median(bare), min(bare), max(bare))

        w = Window(build, env, prepared_store(build, folder, "menu", 1))
        time.sleep(4)
        out["menu_cpu"] = w.cores_over(5)
        out["menu_mem"] = w.close()

        for quality, setting in ((0, 1), (2, 2), (4, 3)):
            w = Window(build, env, prepared_store(build, folder, f"q{quality}", setting), ["--demo", "16"])
            time.sleep(12)
            out[f"level16_mem_q{quality}"] = w.close()

        w = Window(build, env, prepared_store(build, folder, "pause", 2), ["--demo", "1"])
        time.sleep(9)
        if shutil.which("xdotool"):
            press_escape(env)
            time.sleep(2)
            out["paused_cpu"] = w.cores_over(5)
        w.close()
    return out


class Display:
    """The display there is, or an Xvfb of its own for as long as the report runs."""

    def __enter__(self):
        self.xvfb = None
        if os.environ.get("DISPLAY"):
            return os.environ["DISPLAY"]
        if not shutil.which("Xvfb"):
            return None
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24", "-nolisten",
                                      "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        return ":" + number

    def __exit__(self, *exc):
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
