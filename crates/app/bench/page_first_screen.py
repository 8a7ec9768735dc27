#!/usr/bin/env python3
"""How long the page of `dashboard_cards --format html` takes to show its
first screen in headless Chromium, for 10 cards and for 20,000 side by side
in one run, and the ratio of the two; and the 20,000-card page against the
same page with its charts taken out, and the ratio of those.

    page_first_screen.py PATH_TO_DASHBOARD_CARDS PATH_TO_CHROMIUM [RUNS]

Each page is opened RUNS times (default 5), the pages taking turns, in
two ways:
- cold: a new browser for each load, `chromium --headless --screenshot`,
  timed from its start to its exit, which writes the 1280x800 first screen
  once the page has loaded: what opening the file costs from nothing;
- warm: one browser, a fresh 1280x800 tab for each load, timed from the
  navigation to a captured screenshot after the load event; the browser's
  own first-contentful-paint time is printed beside it;
- drawn: one browser, a fresh tab for each load, the frames it draws
  recorded until two seconds after the load event, timed from the
  navigation to the first frame of the first screen as it stays.
The pages are made from generate_snapshots.py's files, with a fixed --now
and a store. Medians are compared.

    page_first_screen.py PATH_TO_DASHBOARD_CARDS PATH_TO_CHROMIUM --sizes 50,50000,1000000 [RUNS]

gives instead, for each number of cards, a table of the page's size, the
time the tool takes to write it, and, in a fresh 1280x800 tab of one
browser (medians of RUNS, default 3), the browser's first contentful paint
and the time from the navigation to the load event.
"""

import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tools" / "dashboard_cards" / "tests"))
from devtools import DevTools, LoadedPage  # noqa: E402

SIZES = (10, 20_000)
BARE = "20000-bare"  # the 20,000-card page without its charts
PAGES = (*SIZES, BARE)
NOW = "2026-12-01T00:00:00Z"


def make_page(program, folder, count):
    snapshots = folder / f"snapshots-{count}.json"
    subprocess.run([sys.executable, str(HERE / "generate_snapshots.py"), str(count),
                    str(snapshots)], check=True)
    page = folder / f"page-{count}.html"
    with open(page, "wb") as out:
        subprocess.run([program, "--format", "html", "--store", "maplecrest7", "--now", NOW,
                        str(snapshots)], stdout=out, check=True)
    return page


def without_charts(page, folder):
    """The page with its charts' markup taken out, all else as it is."""
    text = page.read_text(encoding="utf-8")
    start = text.index('<div class="charts">')
    end = text.index("</div>\n", start) + len("</div>\n")
    bare = folder / "page-bare.html"
    bare.write_text(text[:start] + text[end:], encoding="utf-8")
    return bare


def cold_first_screen(chromium, page, folder):
    """Seconds from starting a browser to its screenshot of the loaded page."""
    with tempfile.TemporaryDirectory() as profile:
        start = time.perf_counter()
        subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update",
                        "--disable-sync", "--disable-extensions", "--mute-audio",
                        f"--user-data-dir={profile}", "--window-size=1280,800",
                        f"--screenshot={folder / 'screen.png'}", page.as_uri()],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       timeout=600)
        elapsed = time.perf_counter() - start
    os.remove(folder / "screen.png")
    return elapsed


def first_screen(browser, page):
    """(seconds to a screenshot after the load event, first contentful paint in seconds)"""
    start = time.perf_counter()
    loaded = LoadedPage(browser, page)  # navigates and waits for the load event
    loaded.screenshot()
    elapsed = time.perf_counter() - start
    paint = loaded.evaluate(
        "performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? -1")
    loaded.close()
    return elapsed, paint / 1000


def drawn_first_screen(browser, page):
    """Seconds from the navigation to the frame from which on the first screen
    no longer changes: frames are recorded as the browser draws them (a
    screencast) until a while after the load event, and the first of the
    final run of identical frames is when the first screen was ready."""
    target = browser.command("Target.createTarget", {"url": "about:blank"})["targetId"]
    session = browser.command("Target.attachToTarget",
                              {"targetId": target, "flatten": True})["sessionId"]
    browser.command("Page.enable", session=session)
    browser.command("Emulation.setDeviceMetricsOverride",
                    {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False},
                    session=session)
    browser.command("Page.startScreencast", {"format": "png", "everyNthFrame": 1},
                    session=session)
    while browser.next_event(0.5) is not None:  # the blank page's own frames
        pass
    start = time.time()
    browser.post("Page.navigate", {"url": page.as_uri()}, session=session)
    frames, loaded_at = [], None
    while loaded_at is None or time.time() - loaded_at < 2:
        event = browser.next_event(0.25)
        if event is None or event.get("sessionId") != session:
            continue
        if event.get("method") == "Page.screencastFrame":
            params = event["params"]
            frames.append((params["metadata"]["timestamp"], params["data"]))
            browser.post("Page.screencastFrameAck", {"sessionId": params["sessionId"]},
                         session=session)
        elif event.get("method") == "Page.loadEventFired":
            loaded_at = time.time()
    browser.command("Page.stopScreencast", session=session)
    browser.command("Target.closeTarget", {"targetId": target})
    final = frames[-1][1]
    first_final = len(frames) - 1
    while first_final > 0 and frames[first_final - 1][1] == final:
        first_final -= 1
    return frames[first_final][0] - start


def report(kind, pages, times, paints=None):
    for count in PAGES:
        size = pages[count].stat().st_size
        name = "20000 no charts" if count == BARE else f"{count:>6} cards"
        line = (f"{kind}: {name}, {size / 1e6:5.2f} MB: first screen median "
                f"{statistics.median(times[count]):.2f} s (min {min(times[count]):.2f}, "
                f"max {max(times[count]):.2f})")
        if paints:
            line += f", first contentful paint median {statistics.median(paints[count]):.2f} s"
        print(line)
    ratio = statistics.median(times[SIZES[1]]) / statistics.median(times[SIZES[0]])
    print(f"{kind}: ratio {SIZES[1]:,} to {SIZES[0]} cards: {ratio:.2f} (target: at most 3)")
    charts = statistics.median(times[SIZES[1]]) / statistics.median(times[BARE])
    print(f"{kind}: ratio {SIZES[1]:,} cards with charts to without: {charts:.2f} "
          "(target: at most 1.2)")


def opened(browser, page):
    """(first contentful paint, seconds from the navigation to the load event)"""
    start = time.perf_counter()
    loaded = LoadedPage(browser, page)  # navigates and waits for the load event
    elapsed = time.perf_counter() - start
    # A short page may paint only after its load event: the paint is waited for.
    paint = -1
    for _ in range(600):
        paint = loaded.evaluate(
            "performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? -1")
        if paint >= 0:
            break
        time.sleep(0.05)
    loaded.close()
    return paint / 1000, elapsed


def size_table(program, chromium, sizes, runs):
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        rows = []
        for count in sizes:
            snapshots = folder / "snapshots.json"
            subprocess.run([sys.executable, str(HERE / "generate_snapshots.py"), str(count),
                            str(snapshots)], check=True)
            page = folder / f"page-{count}.html"
            start = time.perf_counter()
            with open(page, "wb") as out:
                subprocess.run([program, "--format", "html", "--store", "maplecrest7", "--now",
                                NOW, str(snapshots)], stdout=out, check=True)
            written = time.perf_counter() - start
            os.remove(snapshots)
            browser = DevTools(chromium, "--hide-scrollbars")
            try:
                opened(browser, page)  # unmeasured: the browser's own start-up
                times = [opened(browser, page) for _ in range(runs)]
            finally:
                browser.close()
            rows.append((count, page.stat().st_size, written,
                         statistics.median(t[0] for t in times),
                         statistics.median(t[1] for t in times)))
            os.remove(page)
        print("| cards | page | written in | first contentful paint | load event |")
        print("|---|---|---|---|---|")
        for count, size, written, paint, load in rows:
            print(f"| {count:,} | {size / 1e6:.1f} MB | {written:.2f} s | {paint:.2f} s | "
                  f"{load:.2f} s |")


def main():
    program, chromium = sys.argv[1], sys.argv[2]
    if "--sizes" in sys.argv:
        at = sys.argv.index("--sizes")
        sizes = [int(size) for size in sys.argv[at + 1].split(",")]
        rest = sys.argv[3:at] + sys.argv[at + 2:]
        size_table(program, chromium, sizes, int(rest[0]) if rest else 3)
        return
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        pages = {count: make_page(program, folder, count) for count in SIZES}
        pages[BARE] = without_charts(pages[SIZES[1]], folder)

        cold = {count: [] for count in PAGES}
        for run in range(runs):
            for count in PAGES if run % 2 == 0 else reversed(PAGES):
                cold[count].append(cold_first_screen(chromium, pages[count], folder))

        # Scroll bars hidden: the thumb shrinks as the page grows, which is
        # not the first screen changing.
        browser = DevTools(chromium, "--hide-scrollbars")
        try:
            for count in PAGES:  # once each, unmeasured: the browser's own start-up
                first_screen(browser, pages[count])
            warm = {count: [] for count in PAGES}
            paints = {count: [] for count in PAGES}
            drawn = {count: [] for count in PAGES}
            for run in range(runs):
                for count in PAGES if run % 2 == 0 else reversed(PAGES):
                    elapsed, paint = first_screen(browser, pages[count])
                    warm[count].append(elapsed)
                    paints[count].append(paint)
                    drawn[count].append(drawn_first_screen(browser, pages[count]))
        finally:
            browser.close()
        report("cold", pages, cold)
        report("warm", pages, warm, paints)
        report("drawn", pages, drawn)


if __name__ == "__main__":
    main()
