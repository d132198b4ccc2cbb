#!/usr/bin/env python3
"""Runs the benchmarks and prints every figure as a ratio measured in this run.

In-process figures come from velca_bench (Google Benchmark); whole-process
figures are timed here, each against its baseline in the same run, so that a
busy machine slows both sides alike.
"""
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

BIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "bin")


def binary(name):
    return os.path.join(BIN, name)


def line(figure, value, aim, good):
    verdict = "meets" if good else "misses"
    print(f"{figure:<58} {value:>14}   aim {aim:<14} {verdict}")


def google_benchmarks():
    out = subprocess.run([binary("velca_bench"), "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def in_process(results):
    for mode, through, plain in (("16-colour", "BM_ErasePlanarThroughMachine", "BM_ErasePlanarPlainArrays"),
                                 ("256-colour", "BM_ErasePackedThroughMachine", "BM_ErasePackedPlainArrays")):
        ratio = results[through]["cpu_time"] / results[plain]["cpu_time"]
        line(f"cell eraser through the machine / plain arrays ({mode})", f"{ratio:.1f}x", "<= 2x", ratio <= 2)
    for name, label in (("BM_DissolveWait9Colour16", "16-colour"), ("BM_DissolveWait9Colour256", "256-colour")):
        speed = results[name]["emulated_per_wall"]
        line(f"wait-9 dissolve, emulated s per wall s ({label})", f"{speed:.0f}", ">= 200", speed >= 200)
    bomb = results["BM_PictureBombRefused"]
    line("JPEG of 12,000 scans refused, s per MB of file", f"{bomb['seconds_per_megabyte']:.4f}", "< 0.1",
         bomb["refused"] == 1 and bomb["seconds_per_megabyte"] < 0.1)
    for name, bench in results.items():
        if name.startswith("BM_Render"):
            fps = 1e9 / bench["cpu_time"] if bench.get("time_unit") == "ns" else bench.get("items_per_second", 0)
            line(f"renderer frames per second ({name[len('BM_Render'):]})", f"{fps:.0f}", ">= 2000", fps >= 2000)


def timed(command, **kwargs):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def clock_us(state):
    dump = subprocess.run([binary("velca"), "dump", "--state", state, "registers"], check=True,
                          capture_output=True, text=True).stdout
    return int(dict(l.split("=", 1) for l in dump.splitlines())["clock.now_ns"]) // 1000


def whole_process(work):
    pattern = os.path.join(work, "pat.wpt")
    with open(pattern, "wb") as f:
        f.write(bytes((i * 7) % 256 for i in range(256)))
    state = os.path.join(work, "m.state")
    env = dict(os.environ, XDG_STATE_HOME=work)

    runs = 30
    startup = min(timed([binary("wipeplay")], env=env)[0] for _ in range(runs))
    baseline = min(timed(["/bin/true"])[0] for _ in range(runs))
    line("wipeplay usage text, wall time (best of 30)", f"{startup * 1000:.1f} ms", "< 20 ms", startup < 0.020)
    line("  ... against starting /bin/true", f"{startup / baseline:.1f}x", "-", True)

    subprocess.run([binary("velca"), "reset", "--state", state], check=True)
    start_us = clock_us(state)
    wall, cpu = timed([binary("velca"), "run", "--real-time", "--state", state, "wipeplay", pattern[:-4], "1"])
    emulated = (clock_us(state) - start_us) / 1e6
    drift = abs(wall - emulated) / emulated
    line("real-time wait-1 dissolve, wall / emulated duration", f"{wall / emulated:.4f}", "within 0.5 %",
         drift <= 0.005)
    subprocess.run([binary("velca"), "reset", "--state", state], check=True)
    wall, cpu = timed([binary("velca"), "run", "--real-time", "--state", state, "wipeplay", pattern[:-4], "9"])
    line("CPU s per wall s while the eraser waits (wait 9)", f"{cpu / wall:.3f}", "<= 0.05", cpu / wall <= 0.05)

    script = os.path.join(work, "still.txt")
    with open(script, "w") as f:
        # The driver samples at 120 Hz, and a poll waits for the next sample: about 10 s.
        f.write("move 500 300\nreads 1200\n")
    subprocess.run([binary("velca"), "reset", "--state", state], check=True)
    # The script ends the run (exit 124) once its reads are spent: that is the measured stretch.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run([binary("velca"), "run", "--real-time", "--state", state, "--mouse-script", script,
                    "wipemake", "x"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    line("CPU s per wall s while the editor waits for the mouse", f"{cpu / wall:.3f}", "<= 0.05", cpu / wall <= 0.05)


def window(work):
    """The window front end on SDL's offscreen driver: drawing and scaling included, no display server."""
    env = dict(os.environ, DISPLAY=":velca-offscreen", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               XDG_STATE_HOME=work)
    pattern = os.path.join(work, "pat")
    state = os.path.join(work, "w.state")
    subprocess.run([binary("velca"), "reset", "--state", state], check=True)
    start_us = clock_us(state)
    wall, _ = timed([binary("velca"), "run", "--state", state, "wipeplay", pattern, "2"], env=env)
    emulated = (clock_us(state) - start_us) / 1e6
    line("window: wait-2 dissolve, wall (opening included) / emulated", f"{wall / emulated:.4f}", "within 0.5 %",
         abs(wall - emulated) / emulated <= 0.005)
    subprocess.run([binary("velca"), "reset", "--state", state], check=True)
    wall, cpu = timed([binary("velca"), "run", "--state", state, "wipeplay", pattern, "9"], env=env)
    line("window: CPU s per wall s while the eraser waits (wait 9)", f"{cpu / wall:.3f}", "<= 0.05", cpu / wall <= 0.05)

    # The editor waits for a mouse that never moves; closing the machine (SIGTERM reaches SDL as a quit) ends it.
    subprocess.run([binary("velca"), "reset", "--state", state], check=True)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    editor = subprocess.Popen([binary("velca"), "run", "--state", state, "wipemake", "x"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(10)
    editor.terminate()
    editor.wait()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    line("window: CPU s per wall s while the editor waits for the mouse", f"{cpu / wall:.3f}", "<= 0.05",
         cpu / wall <= 0.05)


def gif_against_ffmpeg(work):
    if not shutil.which("ffmpeg") or not shutil.which("gifsicle"):
        print("GIF figures not measured: ffmpeg and gifsicle are not installed (apt-get install ffmpeg gifsicle)")
        return
    pattern = os.path.join(work, "pat")
    state = os.path.join(work, "gif.state")
    subprocess.run([binary("velca"), "reset", "--state", state], check=True)
    shutil.copy(state, state + ".before")
    ours = os.path.join(work, "velca.gif")
    velca_wall, _ = timed([binary("velca"), "run", "--state", state, "--record", ours, "wipeplay", pattern, "1"])
    frames = os.path.join(work, "frames")
    subprocess.run([binary("velca_frames"), state + ".before", pattern, frames], check=True)
    # passthrough: every retrace frame is encoded; ffmpeg's default output rate would drop half of them.
    theirs = os.path.join(work, "ffmpeg.gif")
    ffmpeg_wall, _ = timed(["ffmpeg", "-loglevel", "error", "-y", "-f", "concat", "-safe", "0", "-i",
                            os.path.join(frames, "frames.txt"), "-fps_mode", "passthrough", "-lavfi",
                            "split[a][b];[a]palettegen[p];[b][p]paletteuse", theirs])
    optimised = os.path.join(work, "gifsicle.gif")
    subprocess.run(["gifsicle", "-O3", theirs, "-o", optimised], check=True)
    ratio = velca_wall / ffmpeg_wall
    line("wait-1 dissolve to GIF, velca / ffmpeg wall time", f"{ratio:.2f}x", "< 1x", ratio < 1)
    size = os.path.getsize(ours) / os.path.getsize(optimised)
    line("  GIF size, velca / gifsicle -O3 of ffmpeg's", f"{size:.2f}x", "<= 1x", size <= 1)
    print(f"  (velca {os.path.getsize(ours)} bytes in {velca_wall:.2f} s; ffmpeg {os.path.getsize(theirs)} bytes "
          f"in {ffmpeg_wall:.2f} s; gifsicle -O3 {os.path.getsize(optimised)} bytes)")


def main():
    print(f"machine: {os.cpu_count()} cores")
    in_process(google_benchmarks())
    work = tempfile.mkdtemp(prefix="velca-bench-")
    try:
        whole_process(work)
        window(work)
        gif_against_ffmpeg(work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
