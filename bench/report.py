#!/usr/bin/env python3
"""Runs the benchmarks and prints every figure against its aim, measured in this run.

Every figure that compares two things (Velca against a plain loop, a floor or
another tool) measures both sides in interleaved repetitions, A B A B ..., and
takes the ratio pair by pair, so that a machine whose speed drifts slows both
sides alike. Each figure is the median of its repetitions, with the spread
between the first and the third quartile; a ratio that depends on where the
code and its data land (the erasers') is measured in several processes and
given as the median process. The same figures go to build/bench-report.json
beside the table. `report.py SECTION...` runs only the sections named.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BIN = os.path.join(ROOT, "build", "bin")
REPORT = os.path.join(ROOT, "build", "bench-report.json")
FIGURES = []


def binary(name):
    return os.path.join(BIN, name)


def quartiles(values):
    values = sorted(values)
    if len(values) < 2:
        return values[0], values[0], values[0]
    low, median, high = statistics.quantiles(values, n=4, method="inclusive")
    return low, median, high


def figure(section, name, values, unit, aim, good, scale=1.0, digits=2):
    """One figure: the median of its repetitions, its quartiles, and whether the median meets the aim."""
    low, median, high = quartiles(values)
    meets = good(median)
    FIGURES.append({"section": section, "figure": name, "median": median, "first_quartile": low,
                    "third_quartile": high, "repetitions": len(values), "unit": unit, "aim": aim, "meets": meets})
    spread = f"{low * scale:.{digits}f}-{high * scale:.{digits}f}" if len(values) > 1 else "one run"
    print(f"  {name:<62} {median * scale:>10.{digits}f} {unit:<8} ({spread:>13})   aim {aim:<12} "
          f"{'meets' if meets else 'misses'}")


def note(text):
    print(f"  {text}")


def section(title):
    print(f"\n{title}")


# --- in-process figures: Google Benchmark ----------------------------------

def google_benchmarks(repetitions, only=None):
    """Each benchmark (or those matching `only`) `repetitions` times, the repetitions of all of them in a random
    interleaved order, in one process."""
    command = [binary("velca_bench"), "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
               "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1"]
    if only:
        command.append(f"--benchmark_filter={only}")
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    runs = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type", "iteration") == "iteration":
            # A benchmark with a time of its own is named with it ("BM_X/min_time:0.500").
            runs.setdefault(run["run_name"].split("/min_time:")[0], []).append(run)
    return runs


RENDER_SCREENS = (("BM_RenderBoot", "the boot screen"), ("BM_RenderPhoto16", "a photo, 16 colours"),
                  ("BM_RenderPhoto256", "a photo, 256 colours"), ("BM_RenderText16", "a full text screen, 16 colours"),
                  ("BM_RenderText256", "a full text screen, 256 colours"))


def in_process(runs):
    section("The machine, in process")
    for name, label in (("BM_DissolveWait9Colour16", "16-colour"), ("BM_DissolveWait9Colour256", "256-colour")):
        figure("machine", f"wait-9 dissolve, emulated s per wall s ({label})",
               [run["emulated_per_wall"] for run in runs[name]], "", ">= 200", lambda s: s >= 200, digits=0)
    bombs = runs["BM_PictureBombRefused"]
    figure("machine", "JPEG of 12,000 scans refused, s per MB of file",
           [run["seconds_per_megabyte"] if run["refused"] == 1 else float("inf") for run in bombs], "s", "< 0.1",
           lambda s: s < 0.1, digits=4)
    for name, label in (("BM_ReducePhoto16", "16-colour"), ("BM_ReducePhoto256", "256-colour")):
        figure("machine", f"colour reduction of a photo on one thread ({label})",
               [run["real_time"] for run in runs[name]], "ms", "<= 250", lambda ms: ms <= 250, digits=0)
    for name, label in RENDER_SCREENS:
        figure("machine", f"renderer frames per second, {label}", [1e9 / run["cpu_time"] for run in runs[name]],
               "", ">= 5000", lambda f: f >= 5000, digits=0)
    frame_bytes = [1e9 / run["cpu_time"] for run in runs["BM_WriteFrameBytes"]]
    note(f"(writing one frame's 768,000 RGB bytes allows {statistics.median(frame_bytes):.0f} frames/s here)")


def erasers(processes, repetitions):
    """The cell erasers against their plain twins, each in `processes` processes of their own: where the code and its
    data land differs from process to process, and the ratio with it, so each process gives the median of its
    repetitions and the figure is the median process, with the spread between processes."""
    section(f"The erasers, in {processes} processes of their own")
    per_process = {"BM_ErasePlanar": [], "BM_ErasePacked": []}
    for _ in range(processes):
        runs = google_benchmarks(repetitions, "^BM_Erase(Planar|Packed)/")
        for name, results in per_process.items():
            results.append({key: statistics.median(run[key] for run in runs[name])
                            for key in ("ratio", "vectorised_ratio", "machine_ns", "plain_ns", "vectorised_ns")})
    for name, mode in (("BM_ErasePlanar", "16-colour"), ("BM_ErasePacked", "256-colour")):
        results = per_process[name]
        ratios = [r["ratio"] for r in results]
        figure("erasers", f"cell eraser through the machine / plain arrays ({mode}), median process", ratios, "x",
               "<= 2x", lambda r: r <= 2)
        note(f"(each process: {', '.join(f'{r:.2f}' for r in sorted(ratios))}; spread {min(ratios):.2f}-{max(ratios):.2f}; "
             f"a call {statistics.median(r['machine_ns'] for r in results) / 1000:.2f} us through the machine, "
             f"{statistics.median(r['plain_ns'] for r in results) / 1000:.2f} us on plain arrays, "
             f"{statistics.median(r['vectorised_ns'] for r in results) / 1000:.2f} us vectorised)")
        vectorised = [r["vectorised_ratio"] for r in results]
        figure("erasers", f"the same / a vectorised loop along each line ({mode}), median process", vectorised, "x",
               "reported", lambda r: True)


LZW_ENCODERS = (("giflib", "BM_LzwGiflib"), ("libcgif", "BM_LzwCgif"), ("a plain greedy LZW, the floor", "BM_LzwPlain"),
                ("velca's own (media/gif_lzw)", "BM_LzwVelca"))


def recording(runs):
    """GIF's LZW in each encoder on the recorder's own frames, and the recorded wait-1 run of the default preview
    against its floor: the same run rendering the same pictures, plus the fastest LZW measured compressing the same
    frames (bench/record_bench.cpp)."""
    section("Recording, in process")
    plain = [run["real_time"] for run in runs["BM_LzwPlain"]]
    for label, name in LZW_ENCODERS:
        times = [run["real_time"] for run in runs[name]]
        note(f"LZW, {label}: {statistics.median(1e9 / run['pixels_per_second'] for run in runs[name]):.2f} ns a pixel, "
             f"{statistics.median(run['bytes'] for run in runs[name]):.0f} bytes, "
             f"{statistics.median(t / p for t, p in zip(times, plain)):.2f}x the plain LZW")
    fastest_library = [min(g["real_time"], c["real_time"]) for g, c in zip(runs["BM_LzwGiflib"], runs["BM_LzwCgif"])]
    figure("recording", "velca's LZW / the faster library's (velca's is used only if it is the fastest)",
           [v["real_time"] / f for v, f in zip(runs["BM_LzwVelca"], fastest_library)], "x", "< 1x", lambda r: r < 1)
    fastest = [min(run[i]["real_time"] for run in (runs[name] for _, name in LZW_ENCODERS))
               for i in range(len(plain))]
    floors = [r["real_time"] + f for r, f in zip(runs["BM_RenderingRun"], fastest)]
    figure("recording", "recorded wait-1 run / its floor (rendering + fastest LZW)",
           [a["real_time"] / f for a, f in zip(runs["BM_RecordWait1"], floors)], "x", "<= 1.3x", lambda r: r <= 1.3)
    note(f"(the floor: {statistics.median(floors):.0f} ms a run, of which rendering "
         f"{statistics.median(r['real_time'] for r in runs['BM_RenderingRun']):.0f} ms)")


# --- whole-process figures -------------------------------------------------

def run_once(command, env=None, stdin=None):
    """Wall seconds, CPU seconds and peak memory (KiB) of one process run to its end."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode not in (0,):
        raise RuntimeError(f"{' '.join(command)} ended with status {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def paired(a, b, pairs, env=None, prepare=None):
    """A and B in turn, `pairs` times each: the per-pair ratios of wall time and of peak memory, and A's runs."""
    walls, memories, a_runs = [], [], []
    for _ in range(pairs):
        if prepare:
            prepare()
        a_run = run_once(a, env)
        if prepare:
            prepare()
        b_run = run_once(b, env)
        walls.append(a_run[0] / b_run[0])
        memories.append(a_run[2] / b_run[2])
        a_runs.append(a_run)
    return walls, memories, a_runs


def velca(*arguments):
    subprocess.run([binary("velca"), *arguments], check=True, stdout=subprocess.DEVNULL)


def clock_us(state):
    dump = subprocess.run([binary("velca"), "dump", "--state", state, "registers"], check=True,
                          capture_output=True, text=True).stdout
    return int(dict(l.split("=", 1) for l in dump.splitlines())["clock.now_ns"]) // 1000


def start_up(work):
    """wipeplay's usage run: the program starts, loads the machine state (541 KB), prints its usage and saves the state
    again (two fsyncs), against a C++ program that does the same file work and nothing else (bench/startup_floor.cpp),
    with the state on the disk and on a memory file system."""
    section("Start-up")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    places = [("the disk", work)]
    memory = None
    if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
        memory = tempfile.mkdtemp(dir="/dev/shm", prefix="velca-bench-")
        places.append(("a memory file system (/dev/shm)", memory))
    try:
        for where, home in places:
            here = dict(env, XDG_STATE_HOME=home)
            run_once([binary("wipeplay")], here)  # the state the runs load and save
            state = os.path.join(home, "velca", "machine.state")
            ratios, _, runs = paired([binary("wipeplay")], [binary("velca_startup_floor"), state], 30, here)
            figure("start-up", f"wipeplay usage run / reading and saving its state (C++), on {where}", ratios, "x",
                   "<= 1.5x", lambda r: r <= 1.5)
            minimal, _, _ = paired([binary("wipeplay")], [binary("velca_minimal")], 10, here)
            note(f"(wipeplay alone: {statistics.median(run[0] for run in runs) * 1000:.1f} ms; "
                 f"{statistics.median(minimal):.2f}x a C++ program that only prints a line)")
        here = dict(env, XDG_STATE_HOME=work)
        note(f"(page faults of one run: wipeplay {page_faults([binary('wipeplay')], here)}, "
             f"the minimal program {page_faults([binary('velca_minimal')], here)})")
        libraries = mapped_libraries([binary("wipeplay")], here)
        sdl = [name for name in libraries if "SDL" in name]
        note(f"({len(libraries)} shared libraries mapped: {', '.join(libraries)}; "
             f"{'SDL among them: ' + ', '.join(sdl) if sdl else 'no SDL library'})")
    finally:
        if memory:
            shutil.rmtree(memory)


def page_faults(command, env):
    """The page faults of one run of the command, as the kernel counted them."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(process.pid, 0)
    return usage.ru_minflt + usage.ru_majflt


def mapped_libraries(command, env):
    """The shared libraries that the dynamic loader maps for one run of the command (LD_DEBUG=files)."""
    run = subprocess.run(command, env=dict(env, LD_DEBUG="files"), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, errors="replace")
    names = set()
    for line in run.stderr.splitlines():
        if "file=" in line and ("needed by" in line or "dynamically loaded by" in line):
            names.add(line.split("file=", 1)[1].split()[0])
    return sorted(names)


def pacing(work):
    section("Pacing and waiting")
    pattern = os.path.join(work, "pat")
    state = os.path.join(work, "m.state")
    velca("reset", "--state", state)
    start_us = clock_us(state)
    wall, cpu, _ = run_once([binary("velca"), "run", "--real-time", "--state", state, "wipeplay", pattern, "1"])
    emulated = (clock_us(state) - start_us) / 1e6
    figure("pacing", "real-time wait-1 dissolve, wall / emulated duration", [wall / emulated], "", "within 0.5 %",
           lambda r: abs(r - 1) <= 0.005, digits=4)
    velca("reset", "--state", state)
    wall, cpu, _ = run_once([binary("velca"), "run", "--real-time", "--state", state, "wipeplay", pattern, "9"])
    figure("pacing", "CPU s per wall s while the eraser waits (wait 9)", [cpu / wall], "", "<= 0.05",
           lambda r: r <= 0.05, digits=3)

    script = os.path.join(work, "still.txt")
    with open(script, "w") as f:
        # The driver samples at 120 Hz, and a poll waits for the next sample: about 10 s.
        f.write("move 500 300\nreads 1200\n")
    velca("reset", "--state", state)
    # The script ends the run (exit 124) once its reads are spent: that is the measured stretch.
    start = time.perf_counter()
    process = subprocess.Popen([binary("velca"), "run", "--real-time", "--state", state, "--mouse-script", script,
                                "wipemake", "x"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    figure("pacing", "CPU s per wall s while the editor waits for the mouse",
           [(usage.ru_utime + usage.ru_stime) / wall], "", "<= 0.05", lambda r: r <= 0.05, digits=3)


def window(work):
    """The window front end on SDL's offscreen driver: drawing and scaling included, no display server."""
    section("The window (SDL's offscreen driver)")
    env = dict(os.environ, DISPLAY=":velca-offscreen", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               XDG_STATE_HOME=work)
    pattern = os.path.join(work, "pat")
    state = os.path.join(work, "w.state")
    velca("reset", "--state", state)
    start_us = clock_us(state)
    wall, _, _ = run_once([binary("velca"), "run", "--state", state, "wipeplay", pattern, "2"], env)
    emulated = (clock_us(state) - start_us) / 1e6
    figure("window", "wait-2 dissolve, wall (opening included) / emulated", [wall / emulated], "", "within 0.5 %",
           lambda r: abs(r - 1) <= 0.005, digits=4)
    velca("reset", "--state", state)
    wall, cpu, _ = run_once([binary("velca"), "run", "--state", state, "wipeplay", pattern, "9"], env)
    figure("window", "CPU s per wall s while the eraser waits (wait 9)", [cpu / wall], "", "<= 0.05",
           lambda r: r <= 0.05, digits=3)
    # The editor waits for a mouse that never moves; SIGTERM reaches SDL as a quit and ends it.
    velca("reset", "--state", state)
    start = time.perf_counter()
    editor = subprocess.Popen([binary("velca"), "run", "--state", state, "wipemake", "x"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(10)
    editor.terminate()
    _, _, usage = os.wait4(editor.pid, 0)
    wall = time.perf_counter() - start
    figure("window", "CPU s per wall s while the editor waits for the mouse",
           [(usage.ru_utime + usage.ru_stime) / wall], "", "<= 0.05", lambda r: r <= 0.05, digits=3)


def files(work):
    section("Files")
    pattern = os.path.join(work, "pat")
    luma = os.path.join(work, "luma.pgm")
    size = 1920 * 1080 * 2 + len(b"P5\n1920 1080\n65535\n")
    floor = os.path.join(work, "bytes.pgm")
    ratios, _, _ = paired([binary("velca"), "pattern", "export", pattern, luma, "--size", "1920x1080"],
                          ["dd", "if=/dev/zero", f"of={floor}", f"bs={size}", "count=1", "conv=fsync", "status=none"], 10)
    figure("files", "1920x1080 rule image / writing its bytes (dd, fsync), wall time", ratios, "x", "<= 1.5x",
           lambda r: r <= 1.5)
    if shutil.which("gifsicle"):
        gif = os.path.join(work, "velca.gif")
        velca("pattern", "preview", pattern, gif)
        optimised = os.path.join(work, "gifsicle.gif")
        subprocess.run(["gifsicle", "-O3", gif, "-o", optimised], check=True)
        ratio = os.path.getsize(gif) / os.path.getsize(optimised)
        figure("files", "preview GIF size / gifsicle -O3 of the same GIF", [ratio], "x", "<= 1x", lambda r: r <= 1,
               digits=3)
    else:
        note("GIF size not measured: gifsicle is not installed (apt-get install gifsicle)")
    if shutil.which("optipng"):
        state = os.path.join(work, "boot.state")
        velca("reset", "--state", state)
        shot = os.path.join(work, "boot.png")
        velca("screenshot", "--state", state, shot)
        optimised = os.path.join(work, "boot-optipng.png")
        subprocess.run(["optipng", "-quiet", "-o2", "-out", optimised, shot], check=True)
        figure("files", "16-colour boot-screen screenshot size / optipng -o2 of it",
               [os.path.getsize(shot) / os.path.getsize(optimised)], "x", "<= 1.15x", lambda r: r <= 1.15, digits=3)
        note(f"({os.path.getsize(shot)} against {os.path.getsize(optimised)} bytes)")
    else:
        note("screenshot size not measured: optipng is not installed (apt-get install optipng)")


def demo_png(work):
    """The demo picture itself, before it is reduced, as an RGB PNG (written by the tool that makes it)."""
    demo = os.path.join(work, "demo.png")
    if not os.path.exists(demo):
        subprocess.run([binary("velca_demo_picture_maker"), os.path.join(work, "demo-pictures.cpp"), demo], check=True,
                       stdout=subprocess.DEVNULL)
    return demo


def previews(work):
    """A default preview, which starts from the demo picture made at build time, against the same preview given the
    demo picture's PNG with --picture (decoded, fitted and reduced as any picture is)."""
    section("Previews")
    demo = demo_png(work)
    default = os.path.join(work, "default.gif")
    given = os.path.join(work, "given.gif")
    ratios, _, runs = paired([binary("velca"), "pattern", "preview", "random", default],
                             [binary("velca"), "pattern", "preview", "random", given, "--picture", demo], 15)
    figure("previews", "default preview / the same with --picture of the demo picture's PNG, wall time", ratios, "x",
           "<= 1.3x", lambda r: r <= 1.3)
    same = open(default, "rb").read() == open(given, "rb").read()
    note(f"(the default preview {statistics.median(run[0] for run in runs) * 1000:.0f} ms, "
         f"{statistics.median(run[2] for run in runs) / 1024:.0f} MiB; the two GIFs {'are' if same else 'are NOT'} "
         f"the same)")


# --- pictures in -----------------------------------------------------------

def run_to_status(command, status, env=None):
    """Wall seconds and peak memory (KiB) of one process that must end with `status`."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, raw, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(raw) != status:
        raise RuntimeError(f"{' '.join(command)} ended with status {os.waitstatus_to_exitcode(raw)}, not {status}")
    return wall, usage.ru_maxrss


def pictures(work):
    """The picture gate: the hostile files of the tests refused at once and in little memory, leaving no
    file behind; the largest picture read (40 million pixels) of each format, and as rule images."""
    section("Pictures in, through the gate")
    refused, largest, scratch = (os.path.join(work, name) for name in ("refused", "largest", "scratch"))
    tool = binary("velca_test_pictures")
    subprocess.run([tool, "refused", refused], check=True)
    subprocess.run([tool, "largest", largest], check=True)
    os.makedirs(scratch)
    env = dict(os.environ, TMPDIR=scratch)
    state = os.path.join(work, "pictures.state")
    walls, memories = [], []
    for name in sorted(os.listdir(refused)):
        runs = [run_to_status([binary("velca"), "picture", "--state", state, os.path.join(refused, name)], 1, env)
                for _ in range(5)]
        walls.append(statistics.median(run[0] for run in runs))
        memories.append(max(run[1] for run in runs))
    figure("pictures", f"the slowest of {len(walls)} hostile files refused, wall time", [max(walls)], "s",
           "<= 0.2 s", lambda s: s <= 0.2, digits=3)
    figure("pictures", "their largest peak memory", [max(memories) / 1024], "MiB", "<= 64 MiB", lambda m: m <= 64,
           digits=1)
    figure("pictures", "files they left in TMPDIR", [len(os.listdir(scratch))], "files", "0", lambda n: n == 0,
           digits=0)
    # The largest of each format, and 40 million pixels as rule images (a 16-bit PGM, and the 6000 x 6600
    # PNG that took 432 MB when luma was kept in 64 bits).
    velca("pattern", "export", os.path.join(work, "pat"), os.path.join(largest, "rule.pgm"), "--size", "8000x5000")
    velca("pattern", "export", os.path.join(work, "pat"), os.path.join(largest, "rule.png"), "--size", "6000x6600")
    jobs = [(f"velca picture {name}", ["picture", "--state", state, os.path.join(largest, name)])
            for name in sorted(os.listdir(largest)) if name.startswith("largest")]
    jobs += [(f"velca pattern import {name}", ["pattern", "import", os.path.join(largest, name), os.path.join(work, "b")])
             for name in ("rule.pgm", "rule.png")]
    most = 12 * 40_000_000 / 2**20  # twelve bytes for each pixel allowed
    for shown, arguments in jobs:
        runs = [run_to_status([binary("velca"), *arguments], 0) for _ in range(3)]
        figure("pictures", f"{shown}: peak memory", [run[1] / 1024 for run in runs], "MiB", f"<= {most:.0f} MiB",
               lambda m: m <= most, digits=0)
        figure("pictures", f"{shown}: wall time", [run[0] for run in runs], "s", "<= 2 s", lambda t: t <= 2)


# --- against the tools users would pick ------------------------------------

RETRACE_HZ = 1e9 / 17_724_211  # the PC-98's vertical refresh, pc98/raster.hpp


def tools_job(work):
    """What every tool is given for the same dissolve: the demo picture as the PC-98 shows it (a screenshot, 16
    colours; as 8-bit RGB too, for tools that mishandle a paletted PNG), the pattern as a grey image of its steps
    (black first: grey level = step, 8 and 16 bits), and MLT's profile at the PC-98's rate."""
    state = os.path.join(work, "demo.state")
    velca("picture", "--state", state, demo_png(work))
    picture = os.path.join(work, "picture.png")
    velca("screenshot", "--state", state, picture)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", picture, "-vf", "format=rgb24",
                    os.path.join(work, "picture-rgb.png")], check=True)
    velca("pattern", "export", os.path.join(work, "pat"), os.path.join(work, "steps.pgm"), "--for", "mlt")
    velca("pattern", "export", os.path.join(work, "pat"), os.path.join(work, "steps.png"), "--for", "obs")
    with open(os.path.join(work, "profile"), "w") as f:
        f.write(f"description=640x400 at the PC-98 rate\nframe_rate_num={round(RETRACE_HZ * 10000)}\n"
                "frame_rate_den=10000\nwidth=640\nheight=400\nprogressive=1\nsample_aspect_num=1\n"
                "sample_aspect_den=1\ndisplay_aspect_num=8\ndisplay_aspect_den=5\ncolorspace=601\n")
    return picture


def tool_commands(work):
    """The leanest command of each tool that makes the dissolve's frames: wipeplay's 256 steps, one a retrace, as
    GIF frames at 50 a second (2 cs each, the shortest delay browsers keep) with the picture's own colours."""
    w = lambda name: os.path.join(work, name)
    rate = f"{RETRACE_HZ:.4f}"
    timing = f"settb=AVTB,setpts=N/{rate}/TB"
    # Frame n shows the picture where the step is n or more, black elsewhere (threshold: step < n gives its third
    # input): the steps and the picture are each decoded once and repeated, the level n is a 1 x 1 frame enlarged,
    # the all-black end is added after the 256 thresholds, and the palette is the picture's.
    ffmpeg = ["ffmpeg", "-loglevel", "error", "-y", "-i", w("steps.png"), "-i", w("picture.png"), "-filter_complex",
              f"[0]format=gbrp,loop=loop=-1:size=1,{timing}[steps];"
              f"color=c=black:s=1x1,format=gray,geq=lum=N,scale=640:400:flags=neighbor,format=gbrp,{timing}[level];"
              f"color=c=black:s=640x400,format=gbrp,{timing}[black];"
              f"[1]format=rgb24,split[forpalette][rgb];[forpalette]palettegen[palette];"
              f"[rgb]format=gbrp,loop=loop=-1:size=1,{timing}[picture];"
              "[steps][level][black][picture]threshold,trim=end_frame=256,tpad=stop=1:stop_mode=add:color=black,"
              "fps=50[frames];[frames][palette]paletteuse=dither=none", w("ffmpeg.gif")]
    # MLT's luma transition from the picture to black over 256 frames, the steps as its map; its frames go to
    # ffmpeg for the GIF, which MLT's own GIF output would dither to a fixed palette.
    melt = ["sh", "-c",
            f"melt -quiet -profile {w('profile')} {w('picture-rgb.png')} out=255 colour:0x000000ff out=256 -mix 256 "
            f"-mixer luma resource={w('steps.pgm')} softness=0 -consumer avformat:pipe:1 f=rawvideo vcodec=rawvideo "
            f"pix_fmt=rgb24 2>/dev/null | ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgb24 -s 640x400 "
            f"-framerate {rate} -i - -i {w('picture.png')} -filter_complex "
            f"'[1]palettegen[p];[0]fps=50[f];[f][p]paletteuse=dither=none' {w('melt.gif')}"]
    # ImageMagick: each frame the picture multiplied by the steps thresholded at its step, all in one process,
    # then optimised into transparent differences.
    magick = ["convert", w("picture-rgb.png"), "-write", "mpr:picture", "+delete", w("steps.png"), "-write", "mpr:steps",
              "+delete", "-delay", "2"]
    frame = 0
    while True:
        step = min(256, int(frame * 0.02 * RETRACE_HZ))
        magick += ["mpr:picture"] if step == 0 else [
            "(", "mpr:picture", "(", "mpr:steps", "-threshold", str(step * 257 - 1), ")", "-compose", "Multiply",
            "-composite", ")"]
        if step == 256:
            break
        frame += 1
    magick += ["-layers", "Optimize", w("magick.gif")]
    return [("ffmpeg", "ffmpeg", ffmpeg, w("ffmpeg.gif")), ("melt", "melt | ffmpeg", melt, w("melt.gif")),
            ("convert", "ImageMagick", magick, w("magick.gif"))]


def against_tools(work):
    section("Against the tools users would pick: the same 256-step dissolve of a picture into a GIF")
    picture = tools_job(work)
    ours_gif = os.path.join(work, "velca.gif")
    ours = [binary("velca"), "pattern", "preview", os.path.join(work, "pat"), ours_gif, "--picture", picture,
            "--once", "--hold", "0"]

    def verdict(gif):
        check = subprocess.run([binary("velca_frame_check"), picture, os.path.join(work, "pat.wpt"), "1", gif],
                               capture_output=True, text=True)
        return check.stdout.strip() or check.stderr.strip()

    rows = []
    velca_runs = [run_once(ours) for _ in range(3)]
    rows.append(("velca", statistics.median(r[0] for r in velca_runs), statistics.median(r[2] for r in velca_runs),
                 os.path.getsize(ours_gif), verdict(ours_gif), None))
    for program, label, command, output in tool_commands(work):
        if not shutil.which(program):
            note(f"{label}: not installed, skipped")
            continue
        walls, memories, runs = paired(command, ours, 3)
        rows.append((label, statistics.median(r[0] for r in runs), statistics.median(r[2] for r in runs),
                     os.path.getsize(output), verdict(output), (walls, memories)))
    print(f"  {'tool':<14} {'wall s':>8} {'peak MiB':>9} {'bytes':>10}   frames (velca_frame_check)")
    for label, wall, memory, size, check, _ in rows:
        print(f"  {label:<14} {wall:>8.2f} {memory / 1024:>9.0f} {size:>10}   {check}")
    note("(peak memory: the largest process of the command)")
    for label, _, _, _, check, pair in rows:
        if pair:
            exact = check.startswith("exact")
            figure("tools", f"{label} / velca, wall time{'' if exact else ' (its frames are wrong)'}", pair[0], "x",
                   "> 1x", lambda r: r > 1)
            figure("tools", f"{label} / velca, peak memory{'' if exact else ' (its frames are wrong)'}", pair[1], "x",
                   "> 1x", lambda r: r > 1)
    velca_exact = rows[0][4].startswith("exact")
    figure("tools", "velca's own frames, checked", [1.0 if velca_exact else 0.0], "", "exact", lambda r: r == 1,
           digits=0)


def batches(work):
    """16 previews as one --out-dir batch (the picture read once, the previews on as many cores as there are), against
    the same 16 run one by one, and against the batch held to one core (taskset), in three interleaved rounds."""
    section("Batches")
    kinds = ["bayer", "random", "spiral", "rows", "columns", "diagonal", "circle"]
    names = []
    for i in range(16):
        name = os.path.join(work, f"batch{i:02}")
        velca("pattern", "new", kinds[i % len(kinds)], name, *(["--seed", str(i)] if kinds[i % len(kinds)] == "random"
                                                                 else []))
        names.append(name)
    one_by_one_dir = os.path.join(work, "one-by-one")
    os.makedirs(one_by_one_dir, exist_ok=True)

    def one_by_one():
        start = time.perf_counter()
        for name in names:
            run_once([binary("velca"), "pattern", "preview", name,
                      os.path.join(one_by_one_dir, os.path.basename(name) + ".gif")])
        return time.perf_counter() - start

    batch = [binary("velca"), "pattern", "preview", "--out-dir", os.path.join(work, "batch"), *names]
    one_core = shutil.which("taskset")
    alone, together, single = [], [], []
    for _ in range(3):
        alone.append(one_by_one())
        together.append(run_once(batch)[0])
        if one_core:
            single.append(run_once(["taskset", "-c", "0", *batch])[0])
    # What the cores give depends on how many are free: these are readings, with the load printed at the top.
    figure("batches", "16 previews one by one / as one batch, wall time", [a / b for a, b in zip(alone, together)],
           "x", "reported", lambda r: True)
    if one_core:
        figure("batches", f"the batch on one core / on all {os.cpu_count()} (what the cores give)",
               [s / b for s, b in zip(single, together)], "x", "reported", lambda r: True)
        figure("batches", "16 previews one by one / the batch on one core (what sharing gives)",
               [a / s for a, s in zip(alone, single)], "x", "reported", lambda r: True)
    same = all(open(os.path.join(one_by_one_dir, os.path.basename(n) + ".gif"), "rb").read() ==
               open(os.path.join(work, "batch", os.path.basename(n) + ".gif"), "rb").read() for n in names)
    note(f"(one by one {statistics.median(alone):.2f} s, batch {statistics.median(together):.2f} s"
         f"{f', on one core {statistics.median(single):.2f} s' if single else ''}; "
         f"the GIFs {'are' if same else 'are NOT'} the same)")


SECTIONS = ("machine", "erasers", "start-up", "files", "pictures", "previews", "batches", "tools", "pacing", "window")


def main():
    chosen = sys.argv[1:] or list(SECTIONS)
    unknown = [name for name in chosen if name not in SECTIONS]
    if unknown:
        print(f"report.py: no section {', '.join(unknown)} (the sections: {', '.join(SECTIONS)})", file=sys.stderr)
        return 2
    print(f"machine: {os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}; "
          "each figure: median (first-third quartile)")
    if "machine" in chosen:
        runs = google_benchmarks(15, "-BM_Erase")
        in_process(runs)
        recording(runs)
    if "erasers" in chosen:
        erasers(processes=7, repetitions=5)
    work = tempfile.mkdtemp(prefix="velca-bench-")
    try:
        with open(os.path.join(work, "pat.wpt"), "wb") as f:
            f.write(bytes((i * 7) % 256 for i in range(256)))
        for name, run in (("start-up", start_up), ("files", files), ("pictures", pictures), ("previews", previews), ("batches", batches),
                          ("tools", against_tools), ("pacing", pacing), ("window", window)):
            if name in chosen:
                run(work)
    finally:
        shutil.rmtree(work)
    with open(REPORT, "w") as f:
        json.dump({"load_average": os.getloadavg()[0], "cores": os.cpu_count(), "figures": FIGURES}, f, indent=1)
    missed = sum(not f["meets"] for f in FIGURES)
    print(f"\n{len(FIGURES)} figures, {missed} missing their aim; the same as JSON in {os.path.relpath(REPORT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
