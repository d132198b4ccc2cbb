#!/usr/bin/env python3
"""Runs the benchmarks and prints every figure against its aim, measured in this run.

Every figure that compares two things (Velca against a plain loop, a floor or
another tool) measures both sides in interleaved repetitions, A B A B ..., and
takes the ratio pair by pair, so that a machine whose speed drifts slows both
sides alike. Each figure is the median of its repetitions, with the spread
between the first and the third quartile. The same figures go to
build/bench-report.json beside the table.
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

def google_benchmarks(repetitions):
    """Each benchmark `repetitions` times, the repetitions of all of them in a random interleaved order."""
    out = subprocess.run([binary("velca_bench"), "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
                          "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1"],
                         check=True, capture_output=True, text=True).stdout
    runs = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type", "iteration") == "iteration":
            # A benchmark with a time of its own is named with it ("BM_X/min_time:0.500").
            runs.setdefault(run["run_name"].split("/min_time:")[0], []).append(run)
    return runs


def in_process(runs):
    section("The machine, in process")
    for mode, name in (("16-colour", "BM_ErasePlanar"), ("256-colour", "BM_ErasePacked")):
        figure("machine", f"cell eraser through the machine / plain arrays ({mode})",
               [run["ratio"] for run in runs[name]], "x", "<= 2x", lambda r: r <= 2)
        note(f"(a call: {statistics.median(run['machine_ns'] for run in runs[name]) / 1000:.2f} us through the "
             f"machine, {statistics.median(run['plain_ns'] for run in runs[name]) / 1000:.2f} us on plain arrays)")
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
    for name, label in (("BM_RenderScreen16", "16-colour"), ("BM_RenderScreen256", "256-colour")):
        figure("machine", f"renderer frames per second ({label})", [1e9 / run["cpu_time"] for run in runs[name]],
               "", ">= 5000", lambda f: f >= 5000, digits=0)
    frame_bytes = [1e9 / run["cpu_time"] for run in runs["BM_WriteFrameBytes"]]
    note(f"(writing one frame's 768,000 RGB bytes allows {statistics.median(frame_bytes):.0f} frames/s here)")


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
    libraries = [min(g["real_time"], c["real_time"]) / p for g, c, p in zip(runs["BM_LzwGiflib"], runs["BM_LzwCgif"], plain)]
    figure("recording", "the faster library's LZW / a plain LZW (a library is used within 1.3x)", libraries, "x",
           "> 1.3x", lambda r: r > 1.3)
    figure("recording", "velca's LZW / a plain LZW", [v["real_time"] / p for v, p in zip(runs["BM_LzwVelca"], plain)],
           "x", "<= 1x", lambda r: r <= 1)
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
    section("Start-up")
    env = dict(os.environ, XDG_STATE_HOME=work)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    ratios, _, runs = paired([binary("wipeplay")], [binary("velca_minimal")], 30, env)
    figure("start-up", "wipeplay usage text / a minimal C++ program, wall time", ratios, "x", "<= 3x",
           lambda r: r <= 3)
    note(f"(wipeplay alone: {statistics.median(run[0] for run in runs) * 1000:.1f} ms)")
    # The run ends by saving the machine (fsync of the file and of its folder): where that costs
    # nothing, what is left is the process itself.
    if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
        with tempfile.TemporaryDirectory(dir="/dev/shm") as memory:
            ratios, _, _ = paired([binary("wipeplay")], [binary("velca_minimal")], 30, dict(env, XDG_STATE_HOME=memory))
        note(f"(the same with the machine state on a memory file system, /dev/shm: {statistics.median(ratios):.2f}x)")
    note(f"(page faults of one run: wipeplay {page_faults([binary('wipeplay')], env)}, "
         f"the minimal program {page_faults([binary('velca_minimal')], env)})")
    libraries = mapped_libraries([binary("wipeplay")], env)
    sdl = [name for name in libraries if "SDL" in name]
    note(f"({len(libraries)} shared libraries mapped: {', '.join(libraries)}; "
         f"{'SDL among them: ' + ', '.join(sdl) if sdl else 'no SDL library'})")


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


# --- against the tools users would pick ------------------------------------

def preview_job(work):
    """What each tool is given: the boot picture as a PNG and the pattern as a rule image."""
    state = os.path.join(work, "pic.state")
    velca("reset", "--state", state)
    picture = os.path.join(work, "picture.png")
    velca("screenshot", "--state", state, picture)
    velca("pattern", "export", os.path.join(work, "pat"), os.path.join(work, "luma.pgm"), "--for", "mlt")
    velca("pattern", "export", os.path.join(work, "pat"), os.path.join(work, "luma.png"), "--for", "mlt")
    with open(os.path.join(work, "profile"), "w") as f:
        f.write("description=640x400 at the PC-98 rate\nframe_rate_num=5642\nframe_rate_den=100\nwidth=640\n"
                "height=400\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\ndisplay_aspect_num=8\n"
                "display_aspect_den=5\ncolorspace=601\n")
    return picture


def against_tools(work):
    section("Against the tools users would pick: dissolve a picture into a GIF along a pattern (256 steps)")
    picture = preview_job(work)
    ours = [binary("velca"), "pattern", "preview", os.path.join(work, "pat"), os.path.join(work, "velca.gif"),
            "--picture", picture]
    velca_run = run_once(ours)
    note(f"velca pattern preview: {velca_run[0]:.2f} s, {velca_run[2] / 1024:.0f} MiB, "
         f"{os.path.getsize(os.path.join(work, 'velca.gif'))} bytes")
    tools = []
    if shutil.which("melt"):
        # MLT's luma transition from the picture to black over 256 frames, the rule image as its map.
        tools.append(("melt", ["melt", "-quiet", "-profile", os.path.join(work, "profile"), picture, "out=255",
                               "colour:0x000000ff", "out=255", "-mix", "256", "-mixer", "luma",
                               f"resource={os.path.join(work, 'luma.pgm')}", "softness=0", "-consumer",
                               f"avformat:{os.path.join(work, 'melt.gif')}"]))
    else:
        note("melt: not installed, skipped (apt-get install melt)")
    if shutil.which("ffmpeg"):
        # An exact mask: frame n shows the picture where the rule image's step is above n, black elsewhere.
        tools.append(("ffmpeg", ["ffmpeg", "-loglevel", "error", "-y", "-loop", "1", "-i",
                                 os.path.join(work, "luma.png"), "-loop", "1", "-i", picture, "-filter_complex",
                                 "[0]format=gbrp,fps=56.42[luma];"
                                 "color=black:s=640x400:r=56.42,format=gbrp[black];"
                                 "[black]split[low][level0];[level0]geq=r='N':g='N':b='N'[level];"
                                 "[1]format=gbrp,fps=56.42[picture];"
                                 "[luma][level][low][picture]threshold,trim=end_frame=257,format=rgb24,split[a][b];"
                                 "[a]palettegen[p];[b][p]paletteuse", os.path.join(work, "ffmpeg.gif")]))
    else:
        note("ffmpeg: not installed, skipped (apt-get install ffmpeg)")
    for name, command in tools:
        walls, memories, runs = paired(command, ours, 3)
        output = os.path.join(work, f"{name}.gif")
        note(f"{name}: {statistics.median(r[0] for r in runs):.2f} s, "
             f"{statistics.median(r[2] for r in runs) / 1024:.0f} MiB, {os.path.getsize(output)} bytes")
        figure("tools", f"{name} / velca pattern preview, wall time", walls, "x", "> 1x", lambda r: r > 1)
        figure("tools", f"{name} / velca pattern preview, peak memory", memories, "x", "> 1x", lambda r: r > 1)


def batches(work):
    section("Batches")
    kinds = ["bayer", "random", "spiral", "rows", "columns", "diagonal", "circle"]
    names = []
    for i in range(16):
        name = os.path.join(work, f"batch{i:02}")
        velca("pattern", "new", kinds[i % len(kinds)], name, *(["--seed", str(i)] if kinds[i % len(kinds)] == "random"
                                                                 else []))
        names.append(name)
    one_by_one = os.path.join(work, "one-by-one")
    os.makedirs(one_by_one, exist_ok=True)

    def each():
        for name in names:
            run_once([binary("velca"), "pattern", "preview", name,
                      os.path.join(one_by_one, os.path.basename(name) + ".gif")])

    start = time.perf_counter()
    each()
    alone = time.perf_counter() - start
    batch = run_once([binary("velca"), "pattern", "preview", "--out-dir", os.path.join(work, "batch"), *names])[0]
    speedup = alone / batch
    aim = min(os.cpu_count(), len(names)) / 2
    figure("batches", f"16 previews one by one / as one batch, wall time", [speedup], "x", f">= {aim:.1f}x",
           lambda r: r >= aim)
    same = all(open(os.path.join(one_by_one, os.path.basename(n) + ".gif"), "rb").read() ==
               open(os.path.join(work, "batch", os.path.basename(n) + ".gif"), "rb").read() for n in names)
    note(f"(one by one {alone:.1f} s, batch {batch:.1f} s; the GIFs {'are' if same else 'are NOT'} the same)")


def main():
    print(f"machine: {os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}; "
          "each figure: median (first-third quartile)")
    runs = google_benchmarks(repetitions=15)
    in_process(runs)
    recording(runs)
    work = tempfile.mkdtemp(prefix="velca-bench-")
    try:
        with open(os.path.join(work, "pat.wpt"), "wb") as f:
            f.write(bytes((i * 7) % 256 for i in range(256)))
        start_up(work)
        files(work)
        batches(work)
        against_tools(work)
        pacing(work)
        window(work)
    finally:
        shutil.rmtree(work)
    with open(REPORT, "w") as f:
        json.dump({"load_average": os.getloadavg()[0], "cores": os.cpu_count(), "figures": FIGURES}, f, indent=1)
    missed = sum(not f["meets"] for f in FIGURES)
    print(f"\n{len(FIGURES)} figures, {missed} missing their aim; the same as JSON in {os.path.relpath(REPORT)}")


if __name__ == "__main__":
    sys.exit(main())
