#!/usr/bin/env python3
"""Opens the pages of `dashboard_cards --format html` in a real browser,
headless Chromium driven over its DevTools protocol through a pipe, and
checks what a person would see: the cards and their text, the links, a
hostile name shown as text, no request leaving the page, readable contrast
in both colour schemes, the header's counts showing only their cards, the
badges for missing data and no status, the charts of statuses and ages
(drawn, named for screen readers, their bars links to their cards), and a
screenshot that is not blank.

    page_browser_tests.py PATH_TO_DASHBOARD_CARDS PATH_TO_CHROMIUM [--screenshot FILE]

With --screenshot, the sample page's 1280x800 screenshot is also written to
FILE (the README's picture: docs/cards-page.png).
"""

import json
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

from devtools import DevTools, LoadedPage

BENCH = pathlib.Path(__file__).resolve().parents[3] / "bench"
PROGRAM = None
CHROMIUM = None
SCREENSHOT_OUT = None
NOW = "2026-03-01T12:00:00Z"


# What each card shows, as a person reads it (whitespace folded). Grids away
# from the screen are not drawn, and so have no innerText: they are drawn first.
CARDS_JS = """document.querySelectorAll('.grid').forEach(g => g.style.contentVisibility = 'visible');
JSON.stringify([...document.querySelectorAll('article.card')].map(card => ({
  heading: card.querySelector('h3').textContent,
  text: card.innerText.split(/\\s+/).filter(Boolean).join(' '),
  badge: card.querySelector('.badge').className,
  links: [...card.querySelectorAll('a')].map(a => ({href: a.getAttribute('href'),
                                                   target: a.target})),
  images: [...card.querySelectorAll('img')].map(img => ({src: img.src.slice(0, 22),
                                                         alt: img.alt, ok: img.naturalWidth > 0})),
})))"""

# The lowest contrast ratio of any visible text against the background it is drawn on.
CONTRAST_JS = """(() => {
  document.querySelectorAll('.grid').forEach(g => g.style.contentVisibility = 'visible');
  const rgb = c => c.match(/[\\d.]+/g).map(Number);
  const luminance = ([r, g, b]) => {
    const f = v => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
  };
  const background = el => {
    for (; el; el = el.parentElement) {
      const c = rgb(getComputedStyle(el).backgroundColor);
      if (c.length < 4 || c[3] > 0) return c.slice(0, 3);
    }
    return [255, 255, 255];
  };
  let lowest = 99, where = '';
  for (const el of document.querySelectorAll('body *')) {
    const hasText = [...el.childNodes].some(n => n.nodeType === 3 && n.textContent.trim());
    if (!hasText || el.offsetParent === null) continue;
    const a = luminance(rgb(getComputedStyle(el).color)), b = luminance(background(el));
    const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    if (ratio < lowest) { lowest = ratio; where = el.tagName + '.' + el.className; }
  }
  return JSON.stringify({lowest, where});
})()"""


def png_pixels(png):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA or RGB PNG."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, header = 8, b"", None
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), header
    step = 4 if colour == 6 else 3
    raw, stride, rows, previous = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up, up_left = previous[x], previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, step, rows


def tiny_png():
    """A valid 2x2 red PNG."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    pixels = b"".join(b"\0" + b"\xff\0\0" * 2 for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(pixels)) + chunk(b"IEND", b""))


class PageInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.path = pathlib.Path(cls.folder.name)
        cls.browser = DevTools(CHROMIUM)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def page(self, name, *args, stdin=None, env=None):
        now = () if "--now" in args else ("--now", NOW)  # a row may give its own
        result = subprocess.run([PROGRAM, "--format", "html", *now, *args], input=stdin,
                                capture_output=True, timeout=60, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        file = self.path / name
        file.write_bytes(result.stdout)
        return file

    def test_sample_page(self):
        page = LoadedPage(self.browser, self.page("sample.html", "--sample", "--tz", "-08:00"))
        cards = json.loads(page.evaluate(CARDS_JS))
        self.assertEqual(len(cards), 6)
        # The time in the reader's zone, the instant in UTC for machines.
        self.assertEqual(page.evaluate("document.querySelector('.summary').innerText"),
                         "6 cards · 6 of 6 shown · now 2026-03-01T04:00:00-08:00")
        self.assertEqual(page.evaluate("document.querySelector('.summary time').dateTime"), NOW)
        self.assertEqual(
            page.evaluate("[...document.querySelectorAll('.counts')].map(p => p.innerText)"),
            ["3 need attention: 1 stale · 1 no tracking status · 1 missing partial data · "
             "1 return underway",
             "Statuses: 1 shipped · 1 delivered · 1 returning · 1 returned · 1 other"])
        # The cards that need attention come first, under their own heading.
        self.assertEqual(page.evaluate("[...document.querySelectorAll('main h2')]"
                                       ".map(h => h.textContent)"),
                         ["Needs attention (3)", "Other cards (3)"])
        expected = [
            ("Kestro Lindqvist", "badge returned",
             "K Kestro Lindqvist @kestro Returned r-1004 Stale: updated 2 d ago Attention stale "
             "Latest Returned on 2026-02-20: Beanie, Scarf Items Beanie, Scarf Updated updated "
             "2 d ago (2026-02-27T04:00:00-08:00) Readiness Ready"),
            ("Øyvind Berg", "badge no-status",
             "Ø Øyvind Berg No contact info Missing r-1006 Attention no tracking status Latest "
             "(none) Items Gift Card Updated never updated Readiness Ready"),
            ("ßen Adler", "badge returning",
             "SS ßen Adler @sen.adler Return Underway r-1003 Missing partial data Attention "
             "missing partial data, return underway Latest Returning on 2026-03-02: Canvas Tote "
             "Items Canvas Tote Updated updated 1 h ago (2026-03-01T03:00:00-08:00) Readiness "
             "Missing partial data Order in Shopify admin"),
            ("Wrenna Holloway", "badge shipped",
             "W Wrenna Holloway @wrenna In Transit r-1001 Latest Shipped on 2026-02-27: Hoodie, "
             "Mug Items Hoodie, Mug Updated updated 20 min ago (2026-03-01T03:40:00-08:00) "
             "Readiness Ready Customer in Shopify admin Order in Shopify admin"),
            ("Élodie Marchand", "badge delivered",
             "É Élodie Marchand No contact info Delivered r-1002 Latest Delivered on 2026-02-25: "
             "Poster Items Poster Updated updated 3 h ago (2026-03-01T01:00:00-08:00) Readiness "
             "Ready"),
            ("yem osei", "badge",
             "Y yem osei @yem Shipped r-1005 Latest (none) Items Enamel Pin Updated updated 12 h "
             "ago (2026-02-28T16:00:00-08:00) Readiness Ready"),
        ]
        for card, (heading, badge, text) in zip(cards, expected):
            with self.subTest(heading):
                self.assertEqual((card["heading"], card["badge"], card["text"]),
                                 (heading, badge, text))
                for link in card["links"]:
                    self.assertEqual(link["target"], "")  # the page's <base target="_blank">
        self.assertEqual(
            [link["href"] for link in cards[2]["links"] + cards[3]["links"]],
            ["https://admin.shopify.com/store/maplecrest7/orders/ord-789",
             "https://admin.shopify.com/store/maplecrest7/customers/cust-123",
             "https://admin.shopify.com/store/maplecrest7/orders/ord-456"])
        # Admin links open in a new tab without a referrer; the header's stay on the page.
        self.assertEqual(page.evaluate("document.querySelector('base').target"), "_blank")
        self.assertEqual(page.evaluate("document.querySelector('meta[name=referrer]').content"),
                         "no-referrer")
        self.assertEqual(page.evaluate("[...new Set([...document.querySelectorAll('header a')]"
                                       ".map(a => a.getAttribute('target')))]"), ["_self"])
        self.assertEqual(page.evaluate("document.querySelectorAll('article.card h3').length"), 6)
        self.assertEqual(page.evaluate("document.scripts.length"), 0)

        # Nothing was fetched but the page itself.
        self.assertEqual(page.requested_urls(), [page.url])

        screenshot = page.screenshot()
        if SCREENSHOT_OUT:
            pathlib.Path(SCREENSHOT_OUT).write_bytes(screenshot)
        width, height, step, rows = png_pixels(screenshot)
        self.assertEqual((width, height), (1280, 800))
        colours = {row[x:x + 3] for row in rows[::8] for x in range(0, width * step, 8 * step)}
        self.assertGreater(len(colours), 20, "the screenshot is blank")

    def test_badges_for_missing_data_and_no_status(self):
        page = LoadedPage(self.browser, self.page("badges.html", "--sample", "--sort", "input"))
        badge = """(id => {
          const card = [...document.querySelectorAll('article.card')]
            .find(c => c.querySelector('.id').textContent === id);
          const style = el => { const s = getComputedStyle(el);
            return el.textContent + '|' + s.backgroundColor + '|' + s.borderStyle; };
          return JSON.stringify({badge: style(card.querySelector('.badge')),
            flags: [...card.querySelectorAll('.flag')].map(style)});
        })"""
        no_status = json.loads(page.evaluate(badge + "('r-1006')"))
        unknown = json.loads(page.evaluate(badge + "('r-1005')"))
        partial = json.loads(page.evaluate(badge + "('r-1003')"))
        self.assertEqual(no_status["badge"].split("|")[::2], ["Missing", "dashed"])
        self.assertEqual(unknown["badge"].split("|")[::2], ["Shipped", "none"])
        self.assertNotEqual(no_status["badge"].split("|")[1], unknown["badge"].split("|")[1])
        self.assertEqual([flag.split("|")[0] for flag in partial["flags"]],
                         ["Missing partial data"])
        self.assertNotIn(partial["flags"][0].split("|")[1],
                         (unknown["badge"].split("|")[1], "rgba(0, 0, 0, 0)"))

    def test_header_counts_link_to_their_cards(self):
        # Generated orders, so that each count is large and the cards fill several grids.
        snapshots = self.path / "orders.json"
        subprocess.run([sys.executable, str(BENCH / "generate_snapshots.py"), "400",
                        str(snapshots)], check=True)
        file = self.page("counts.html", "--store", "maplecrest7", str(snapshots))
        visible_ids = """JSON.stringify([...document.querySelectorAll('article.card')]
          .filter(c => getComputedStyle(c).display !== 'none')
          .map(c => c.querySelector('.id').textContent))"""
        page = LoadedPage(self.browser, file)
        links = json.loads(page.evaluate(
            "JSON.stringify([...document.querySelectorAll('.counts a')]"
            ".map(a => [a.getAttribute('href'), a.textContent]))"))
        every = json.loads(page.evaluate(visible_ids))
        self.assertEqual(len(every), 400)
        page.close()
        self.assertEqual(len(links), 10)
        for href, text in links:
            kind = href.removeprefix("#only-")
            with self.subTest(kind):
                page = LoadedPage(self.browser, file, fragment=href)
                shown = json.loads(page.evaluate(visible_ids))
                self.assertEqual(f"{len(shown):,}", text.split(" ")[0])
                self.assertGreater(len(shown), 0)
                self.assertEqual(page.evaluate("getComputedStyle(document.querySelector("
                                               "'.show-all')).display"), "block")
                self.assertEqual(page.evaluate("[...document.querySelectorAll('main h2')]"
                                               ".filter(h => h.offsetParent).length"), 0)
                # The header says how many it shows of them all.
                self.assertIn(f" · {len(shown):,} of 400 shown · ",
                              page.evaluate("document.querySelector('.summary').innerText"))
                if kind != "other-status":  # a kind of the page's alone
                    result = subprocess.run(
                        [PROGRAM, "--format", "ndjson", "--now", NOW, "--only", kind,
                         "--sort", "attention", str(snapshots)], capture_output=True, timeout=60)
                    self.assertEqual(shown, [json.loads(line)["id"]
                                             for line in result.stdout.splitlines()])
                # "Show all cards" brings every card back.
                page.evaluate("document.querySelector('.show-all a').click()")
                self.assertEqual(json.loads(page.evaluate(visible_ids)), every)
                page.close()

    def test_the_page_fits_a_phone_and_a_desktop(self):
        # A day with 1,000 cards gone since a run saved under a long path:
        # at a phone's width and a desktop's, nothing runs off the screen
        # sideways, the cards that need attention start on the first screen,
        # the cards gone follow the cards, folded, and no time breaks.
        snapshots = self.path / "fits-orders.json"
        subprocess.run([sys.executable, str(BENCH / "generate_snapshots.py"), "1500",
                        str(snapshots)], check=True)
        everything = json.loads(snapshots.read_text(encoding="utf-8"))
        today = self.path / "fits-today.json"
        today.write_text(json.dumps(everything[:500]), encoding="utf-8")
        folder = self.path / ("a-folder-with-a-long-name-" * 3)
        folder.mkdir(exist_ok=True)
        earlier = folder / "cards.json"
        result = subprocess.run([PROGRAM, "-f", "json", "--now", NOW, str(snapshots)],
                                capture_output=True, timeout=60, check=True)
        earlier.write_bytes(result.stdout)
        file = self.page("fits.html", "--since", str(earlier), str(today))
        layout_js = """(() => {
          const first = document.querySelector('main article.card');
          const gone = document.querySelector('details.gone');
          const cards = document.querySelectorAll('main article.card');
          document.querySelectorAll('.grid').forEach(g => g.style.contentVisibility = 'visible');
          const broken = [...document.querySelectorAll('time')]
            .filter(t => t.offsetParent && t.getClientRects().length > 1).map(t => t.textContent);
          const wide = [...document.querySelectorAll('body *')]
            .filter(e => e.offsetParent && !e.closest('article, svg')
                         && e.getBoundingClientRect().right > innerWidth + 0.5)
            .map(e => e.tagName + '.' + e.className);
          return JSON.stringify({
            scroll: [document.documentElement.scrollWidth, innerWidth, innerHeight],
            first: [first.classList.contains('attention'), first.getBoundingClientRect().top],
            goneAfterCards: !!(cards[cards.length - 1].compareDocumentPosition(gone)
                               & Node.DOCUMENT_POSITION_FOLLOWING),
            goneOpen: gone.open, goneItems: gone.querySelectorAll('li').length,
            goneHeading: gone.querySelector('h2').textContent,
            broken, wide, times: document.querySelectorAll('time').length,
          });
        })()"""
        for width, height in ((390, 844), (1280, 800)):
            with self.subTest(width=width):
                page = LoadedPage(self.browser, file, size=(width, height))
                layout = json.loads(page.evaluate(layout_js))
                page.close()
                self.assertLessEqual(layout["scroll"][0], layout["scroll"][1], layout)
                self.assertEqual(layout["wide"], [])
                self.assertTrue(layout["first"][0], "the first card needs no attention")
                self.assertLess(layout["first"][1], layout["scroll"][2] - 100, layout["first"])
                self.assertTrue(layout["goneAfterCards"])
                self.assertEqual((layout["goneOpen"], layout["goneItems"]), (False, 1000))
                self.assertTrue(layout["goneHeading"].endswith("cards.json (1,000)"))
                self.assertGreater(layout["times"], 400)
                self.assertEqual(layout["broken"], [])
        # The header's count of the cards gone unfolds their list.
        link = LoadedPage(self.browser, file, size=(390, 844))
        link.evaluate("document.querySelector('header a[href=\"#gone\"]').click()")
        self.assertEqual(link.evaluate("document.querySelector('details.gone').open"), True)
        link.close()
        # Under a count's link each card is laid out as it was: the name
        # beside the avatar.
        for fragment in ("#only-no-status", "#only-stale", ""):
            with self.subTest(fragment=fragment):
                page = LoadedPage(self.browser, file, fragment=fragment, size=(390, 844))
                places = json.loads(page.evaluate("""JSON.stringify([...document.querySelectorAll(
                  'main article.card')].filter(c => c.offsetParent).slice(0, 50).map(c => {
                    const name = c.querySelector('h3').getBoundingClientRect();
                    const avatar = c.querySelector('.avatar').getBoundingClientRect();
                    return [name.left - avatar.right, name.top - avatar.bottom];
                  }))"""))
                page.close()
                self.assertGreater(len(places), 0)
                for right_of_avatar, below_avatar in places:
                    self.assertGreater(right_of_avatar, 0)
                    self.assertLess(below_avatar, 0)

    def test_a_page_of_many_cards_shows_most_as_rows(self):
        # Past 2,000 cards, the first 2,000 that need attention are cards and
        # every other card one row of a list, which the header's links pick
        # out as they pick cards.
        snapshots = self.path / "many-orders.json"
        subprocess.run([sys.executable, str(BENCH / "generate_snapshots.py"), "2600",
                        str(snapshots)], check=True)
        # A row is a line of text: name, status and id, each isolated in
        # its own direction (U+2068 ... U+2069), then the reasons and age.
        shown_js = """JSON.stringify([...document.querySelectorAll('article.card, li.row')]
          .filter(c => getComputedStyle(c).display !== 'none')
          .map(c => [c.tagName, c.tagName === 'LI'
                       ? c.textContent.split(' · ')[2].replace(/[\u2068\u2069]/g, '')
                       : c.querySelector('.id').textContent,
                     c.classList.contains('attention')]))"""
        for now, full in ((NOW, None), ("2027-06-01T00:00:00Z", 2000)):
            with self.subTest(now=now):
                file = self.page(f"many-{now[:4]}.html", "--now", now, str(snapshots))
                page = LoadedPage(self.browser, file)
                shown = json.loads(page.evaluate(shown_js))
                page.close()
                attention = sum(1 for _, _, needs in shown if needs)
                cards = [needs for tag, _, needs in shown if tag == "ARTICLE"]
                rows = [needs for tag, _, needs in shown if tag == "LI"]
                self.assertEqual(len(shown), 2600)
                self.assertEqual(len(cards), full or attention)
                self.assertTrue(all(cards))
                self.assertEqual(rows.count(True), attention - len(cards))
                # The cards first, then the rows, each in --sort attention's order.
                self.assertEqual([tag for tag, _, _ in shown],
                                 ["ARTICLE"] * len(cards) + ["LI"] * len(rows))
                result = subprocess.run([PROGRAM, "-f", "ndjson", "--sort", "attention", "--now",
                                         now, str(snapshots)],
                                        capture_output=True, timeout=60, check=True)
                self.assertEqual([card_id for _, card_id, _ in shown],
                                 [json.loads(line)["id"] for line in result.stdout.splitlines()])
        file = self.path / f"many-{NOW[:4]}.html"
        for kind in ("delivered", "no-status", "stale"):
            with self.subTest(kind=kind):
                page = LoadedPage(self.browser, file, fragment=f"#only-{kind}")
                shown = json.loads(page.evaluate(shown_js))
                summary = page.evaluate("document.querySelector('.summary').innerText")
                page.close()
                result = subprocess.run([PROGRAM, "-f", "ndjson", "--sort", "attention", "--now",
                                         NOW, "--only", kind, str(snapshots)], capture_output=True, timeout=60,
                                        check=True)
                self.assertEqual([card_id for _, card_id, _ in shown],
                                 [json.loads(line)["id"] for line in result.stdout.splitlines()])
                self.assertIn(f" · {len(shown):,} of 2,600 shown · ", summary)
        for width, height in ((390, 844), (1280, 800)):
            with self.subTest(width=width):
                page = LoadedPage(self.browser, file, size=(width, height))
                layout = json.loads(page.evaluate("""(() => {
                  const list = document.querySelector('.rows');
                  list.scrollIntoView();
                  const inside = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5
                    && a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
                  const rows = [...list.querySelectorAll('.row')].slice(0, 30);
                  const text = r => { const range = document.createRange();
                    range.selectNodeContents(r); return range.getBoundingClientRect(); };
                  return JSON.stringify({
                    scroll: [document.documentElement.scrollWidth, innerWidth],
                    outside: rows.filter(r => !inside(r.getBoundingClientRect(),
                                                      list.getBoundingClientRect())
                                              || !inside(text(r), r.getBoundingClientRect())
                                              || getComputedStyle(r).overflowX !== 'clip')
                      .map(r => r.textContent),
                  });
                })()"""))
                page.close()
                self.assertLessEqual(layout["scroll"][0], layout["scroll"][1])
                self.assertEqual(layout["outside"], [])

    def test_hostile_texts_stay_inside_their_rows(self):
        # On a page of rows, a name of stacked marks, of controls or too long
        # for its line wraps or is clipped inside its own row. The hostile
        # rows' text is drawn in magenta for the test, and no magenta may
        # show outside them.
        snapshots = self.path / "row-orders.json"
        subprocess.run([sys.executable, str(BENCH / "generate_snapshots.py"), "2100",
                        str(snapshots)], check=True)
        generated = json.loads(snapshots.read_text(encoding="utf-8"))
        names = ["A" + "\u0e47" * 300, "e" + "\u0301" * 2000, "\u202e" * 60 + "x",
                 "x" * 400]
        cards = generated[:1000]
        for i, name in enumerate(names):
            cards.append({"id": f"r-hostile-{i}", "customer_name": name,
                          "contact_handle": "h", "tracking_status": "Delivered",
                          "tracking_date": "2026-02-27", "updated_at": "2026-03-01T11:00:00Z"})
            cards.append(dict(generated[1000 + i], tracking_status="Delivered",
                              updated_at="2026-03-01T11:00:00Z", partial=False))
        cards += generated[1010:]
        page = LoadedPage(self.browser, self.page("rows-hostile.html", "--sort", "input", "-",
                                                  stdin=json.dumps(cards).encode()),
                          size=(1280, 1000))
        page.evaluate("""(() => {
          const rows = [...document.querySelectorAll('li.row')];
          const first = rows.findIndex(r => r.textContent.includes('r-hostile-0'));
          rows[first].scrollIntoView({block: 'start'});
          scrollBy(0, -100);
          rows.slice(first - 1, first + 8).filter(r => r.textContent.includes('r-hostile'))
            .forEach(r => r.style.color = 'rgb(255, 0, 255)');
        })()""")
        measure = """(() => {
          const rows = [...document.querySelectorAll('li.row')];
          const first = rows.findIndex(r => r.textContent.includes('r-hostile-0'));
          const box = e => { const b = e.getBoundingClientRect();
            return [b.left, b.top, b.right, b.bottom].map(Math.round); };
          return JSON.stringify({
            list: box(rows[first].parentElement),
            rows: rows.slice(first - 1, first + 8)
              .map(r => [r.textContent.includes('r-hostile'), box(r)]),
          });
        })()"""
        # Rows off the screen are laid out when first drawn, which can move
        # the rows on it by a pixel: the pixels are taken from a frame
        # before and after which the boxes measure the same.
        layout = json.loads(page.evaluate(measure))
        for _ in range(10):
            shot = page.screenshot()
            settled = json.loads(page.evaluate(measure))
            if settled == layout:
                break
            layout = settled
        self.assertEqual(settled, layout, "the rows kept moving")
        width, height, step, pixels = png_pixels(shot)
        page.close()
        self.assertEqual([hostile for hostile, _ in layout["rows"]], [False, True] * 4 + [False])
        self.assertLessEqual(layout["rows"][-1][1][3], height, "the test's screen is too short")
        hostile_boxes = [box for hostile, box in layout["rows"] if hostile]
        leaked = [(x, y) for y in range(height) for x in range(width)
                  if not any(b[0] <= x < b[2] and b[1] <= y < b[3] for b in hostile_boxes)
                  and pixels[y][x * step] > 150 and pixels[y][x * step + 2] > 150
                  and pixels[y][x * step + 1] < 120]
        self.assertEqual(leaked[:5], [], "a hostile row drew outside its box")

    def test_charts_draw_the_counts_and_link_to_their_cards(self):
        snapshots = self.path / "chart-orders.json"
        subprocess.run([sys.executable, str(BENCH / "generate_snapshots.py"), "300",
                        str(snapshots)], check=True)
        file = self.page("charts.html", "--store", "maplecrest7", str(snapshots))
        page = LoadedPage(self.browser, file)
        bars = json.loads(page.evaluate("""JSON.stringify([...document.querySelectorAll(
          '.chart rect.bar')].map(bar => {
            const box = bar.getBoundingClientRect(), link = bar.closest('a');
            return {count: Number(bar.nextElementSibling.textContent.replace(/,/g, '')),
                    label: bar.previousElementSibling.textContent, width: box.width,
                    x: box.x + box.width / 2, y: box.y + box.height / 2,
                    fill: getComputedStyle(bar).fill,
                    href: link ? link.getAttribute('href') : null};
          }))"""))
        statuses, ages = bars[:6], bars[6:]
        self.assertEqual([bar["label"] for bar in ages],
                         ["Under 1 h", "1–12 h", "12–24 h", "1–7 days", "Older",
                          "Never refreshed"])
        # Each chart counts every card once; the longest bar is the largest count.
        for chart in (statuses, ages):
            self.assertEqual(sum(bar["count"] for bar in chart), 300)
            most = max(chart, key=lambda bar: bar["count"])
            self.assertEqual(max(bar["width"] for bar in chart), most["width"])
            for bar in chart:
                self.assertEqual(bar["width"] > 0, bar["count"] > 0, bar)
        # The screenshot shows each bar in its colour where the bar is.
        width, height, step, rows = png_pixels(page.screenshot())
        for bar in bars:
            if bar["count"] == 0:
                continue
            with self.subTest(bar["label"]):
                pixel = tuple(rows[round(bar["y"])][round(bar["x"]) * step:][:3])
                self.assertEqual("rgb(%d, %d, %d)" % pixel, bar["fill"])
        self.assertGreater(len({bar["fill"] for bar in statuses}), 4)
        # Each chart is an image whose name says every bar, for screen readers.
        names = json.loads(page.evaluate("""JSON.stringify([...document.querySelectorAll(
          '.chart svg')].map(svg => [svg.getAttribute('role'),
            document.getElementById(svg.getAttribute('aria-labelledby')).textContent]))"""))
        self.assertEqual([role for role, _ in names], ["img", "img"])
        for (_, name), chart in zip(names, (statuses, ages)):
            for bar in chart:
                self.assertIn(f"{bar['label']} {bar['count']:,} (", name)
        page.close()
        # A bar's link shows the cards --only picks: a status's its own, a
        # stale span's every stale card.
        visible = """[...document.querySelectorAll('article.card')]
          .filter(c => getComputedStyle(c).display !== 'none').length"""
        stale = sum(bar["count"] for bar in ages if bar["href"] == "#only-stale")
        for bar in bars:
            if bar["href"] is None:
                continue
            with self.subTest(bar["href"], label=bar["label"]):
                linked = LoadedPage(self.browser, file, fragment=bar["href"])
                expected = stale if bar["href"] == "#only-stale" else bar["count"]
                self.assertEqual(linked.evaluate(visible), expected)
                linked.close()
        self.assertEqual([bar["href"] is None for bar in ages],
                         [True, True, False, False, False, True])

    def test_text_contrast_in_both_schemes(self):
        file = self.page("contrast.html", "--sample")
        for scheme in ("light", "dark"):
            with self.subTest(scheme):
                page = LoadedPage(self.browser, file, scheme)
                contrast = json.loads(page.evaluate(CONTRAST_JS))
                self.assertGreaterEqual(contrast["lowest"], 4.5, contrast)
                # Every kind of badge and flag was on the page and measured.
                self.assertEqual(page.evaluate(
                    "document.querySelectorAll('.badge.no-status, .flag.stale, "
                    ".flag.missing-data, .badge.returning').length"), 4)

    def test_right_to_left_items_keep_their_order(self):
        snapshots = [{
            "id": "r-rtl", "customer_name": "\u0645\u062d\u0645\u062f \u0639\u0644\u064a",
            "tracking_status": "In Transit", "tracking_date": "2026-02-27",
            "items": ["Mug", "\u0642\u0645\u064a\u0635 2", "\u05d7\u05d5\u05dc\u05e6\u05d4 3"],
            "updated_at": "2026-03-01T11:00:00Z",
        }]
        page = LoadedPage(self.browser, self.page(
            "rtl.html", "--store", "acme", "-", stdin=json.dumps(snapshots).encode()))
        # Where each item is laid out, in the Items row and the latest status:
        # left to right in the list's order, each its own run.
        lefts = json.loads(page.evaluate("""
document.querySelectorAll('.grid').forEach(g => g.style.contentVisibility = 'visible');
JSON.stringify([...document.querySelectorAll('dd')].filter(dd => dd.querySelector('bdi'))
  .map(dd => [...dd.querySelectorAll('bdi')].map(b => {
    const box = b.getClientRects()[0];  // an item may wrap: where it starts
    return [b.textContent, box.top, box.left];
  })))"""))
        self.assertEqual(len(lefts), 2)
        for row in lefts:
            self.assertEqual([text for text, _, _ in row], snapshots[0]["items"], row)
            # By line, then left to right: the order the list gives.
            self.assertEqual(row, sorted(row, key=lambda item: (round(item[1]), item[2])), row)
        # The name, handle, status and id each take the direction of their own text.
        self.assertEqual(page.evaluate(
            "[...document.querySelectorAll('h3, .contact, .badge, .id')]"
            ".every(e => e.dir === 'auto')"), True)

    def test_bidi_controls_are_shown_not_obeyed(self):
        # In every field the page shows of the data, an override, an
        # isolate or a mark is shown as the text view shows it, set apart,
        # and the page holds none of them.
        controls = [{
            "id": "r\u2066-1",
            "customer_name": "Evil \u202eRTL override\u202c name",
            "contact_handle": "h\u200fandle",
            "tracking_status": "In \u202dTransit",
            "items": ["Mug\u2028two", "cup\u061c"],
            "notes": [{"date": "2026-02-27", "body": "note \u061c"}],
            "updated_at": "2026-03-01T11:00:00Z",
        }]
        page = LoadedPage(self.browser, self.page(
            "controls.html", "--store", "acme", "-", stdin=json.dumps(controls).encode()))
        cards = json.loads(page.evaluate(CARDS_JS))
        self.assertEqual(len(cards), 1)
        self.assertEqual(cards[0]["heading"], "Evil \\u{202e}RTL override\\u{202c} name")
        shown = page.evaluate(
            "[...document.querySelectorAll('.shown-control')].map(e => e.textContent)")
        self.assertEqual(set(shown), {"\\u{2066}", "\\u{202e}", "\\u{202c}", "\\u{200f}",
                                      "\\u{202d}", "\\u{2028}", "\\u{61c}"})
        text = page.evaluate("document.documentElement.outerHTML")
        for control in "\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\u061c\u200e\u200f\u2028":
            self.assertNotIn(control, text, hex(ord(control)))
        # The page's own isolation stays.
        self.assertEqual(page.evaluate("document.querySelector('h3').dir"), "auto")

    def test_hostile_texts_stay_inside_their_boxes(self):
        # Marks stacked on one letter rise above it, a cluster of them runs
        # sideways and cannot wrap, a long handle, status or id runs on: each
        # stays inside its own field, and every field inside its card.
        def snapshot(key, **fields):
            return {"id": f"r-{key}", "customer_name": f"Plain {key}", "contact_handle": key,
                    "tracking_status": "Shipped", "tracking_date": "2026-02-27",
                    "items": ["Mug"], "updated_at": "2026-03-01T11:00:00Z", **fields}
        hostile = [
            # As many Thai marks as one character shows whole: past them the
            # cut's mark follows, which may wrap to a line of its own.
            snapshot("thai", customer_name="A" + "\u0e47" * 31),
            snapshot("accents", customer_name="e" + "\u0301" * 2000),
            snapshot("handle", contact_handle="x" * 400),
            snapshot("marks-handle", contact_handle="x" + "\u0e47" * 300),
            snapshot("status", tracking_status="S" + "\u0301" * 500 + "T" * 300,
                     id="r-" + "9" * 300),
            snapshot("control", customer_name="\u202eEvil"),
            snapshot("a"), snapshot("b"), snapshot("c"),
        ]
        # The same cards with each name but its first letter taken out: where
        # the name is not, the two pages must draw the same pixels.
        plain = [dict(card, customer_name=card["customer_name"][0]) for card in hostile[:2]]
        files = [self.page(name, "--sort", "input", "-", stdin=json.dumps(cards).encode())
                 for name, cards in (("boxes.html", hostile),
                                     ("boxes-plain.html", plain + hostile[2:]))]
        boxes_js = """(() => {
          const rect = e => { const r = e.getBoundingClientRect();
            return [r.left, r.top, r.right, r.bottom]; };
          const clipped = e => { const s = getComputedStyle(e);
            return ['hidden', 'clip'].includes(s.overflowX) && ['hidden', 'clip'].includes(s.overflowY); };
          return JSON.stringify({
            page: [document.documentElement.scrollWidth, innerWidth],
            background: getComputedStyle(document.body).backgroundColor,
            cards: [...document.querySelectorAll('article.card')].map(card => {
              const avatarText = document.createRange();
              avatarText.selectNodeContents(card.querySelector('.avatar'));
              return {
                id: card.querySelector('.id').textContent.slice(0, 12),
                box: rect(card), clipped: clipped(card),
                avatar: [card.querySelector('.avatar').textContent, rect(avatarText),
                         rect(card.querySelector('.avatar'))],
                fields: [...card.querySelectorAll('h3, .contact, .badge, .id, .flag, dt, dd')]
                  .map(f => ({what: f.tagName + '.' + f.className, box: rect(f),
                              clipped: clipped(f)})),
              };
            }),
          });
        })()"""

        def inside(inner, outer):
            return (inner[0] >= outer[0] - 0.5 and inner[1] >= outer[1] - 0.5
                    and inner[2] <= outer[2] + 0.5 and inner[3] <= outer[3] + 0.5)

        def overlap(a, b):
            return min(a[2], b[2]) - max(a[0], b[0]) > 0.5 and min(a[3], b[3]) - max(a[1], b[1]) > 0.5

        shots = []
        for file in files:
            page = LoadedPage(self.browser, file)
            self.browser.command("Emulation.setDeviceMetricsOverride",
                                 {"width": 1280, "height": 2000, "deviceScaleFactor": 1,
                                  "mobile": False}, session=page.session)
            layout = json.loads(page.evaluate(boxes_js))
            shots.append((layout, png_pixels(page.screenshot())))
            page.close()
        layout, (width, height, step, rows) = shots[0]
        self.assertLessEqual(layout["page"][0], layout["page"][1], "the page scrolls sideways")
        background = bytes(int(v) for v in layout["background"][4:-1].split(","))
        for card in layout["cards"]:
            with self.subTest(card["id"]):
                self.assertTrue(card["clipped"])
                self.assertLessEqual(card["box"][3], height, "the test's screen is too short")
                for field in card["fields"]:
                    self.assertTrue(inside(field["box"], card["box"]), field)
                    self.assertTrue(field["clipped"], field)
                boxes = [f["box"] for f in card["fields"] if f["what"] != "SPAN.id"]
                for i, box in enumerate(boxes):
                    for other in boxes[i + 1:]:
                        self.assertFalse(overlap(box, other), (box, other))
                initial, text, circle = card["avatar"]
                self.assertTrue(inside(text, circle), card["avatar"])
                for other in layout["cards"]:
                    if other is not card:
                        self.assertFalse(overlap(card["box"], other["box"]), other["id"])
                # Around the card, as far as half the gap to its neighbours,
                # only the page's background is drawn.
                left, top, right, bottom = (round(v) for v in card["box"])
                ring = [(x, y) for y in range(top - 7, bottom + 7) for x in (left - 7, left - 3,
                                                                             right + 2, right + 6)]
                ring += [(x, y) for x in range(left - 7, right + 7) for y in (top - 7, top - 3,
                                                                               bottom + 2, bottom + 6)]
                drawn = [(x, y) for x, y in ring
                         if rows[y][x * step:x * step + 3] != background]
                self.assertEqual(drawn[:5], [], "drawn outside the card")
        self.assertEqual(layout["cards"][5]["avatar"][0], "?")
        # The names cover nothing of their cards but their own place.
        plain_layout, (_, _, _, plain_rows) = shots[1]
        for card, plain_card in zip(layout["cards"][:2], plain_layout["cards"][:2]):
            with self.subTest(card["id"], rows="same pixels but the name's"):
                self.assertEqual(card["box"], plain_card["box"])
                name = [round(v) for v in card["fields"][0]["box"]]
                left, top, right, bottom = (round(v) for v in card["box"])
                differ = [(x, y) for y in range(top, bottom) for x in range(left, right)
                          if not (name[0] <= x < name[2] and name[1] <= y < name[3])
                          and rows[y][x * step:x * step + 3] != plain_rows[y][x * step:x * step + 3]]
                self.assertEqual(differ[:5], [])

    def test_a_run_of_controls_costs_a_few_bytes_each(self):
        # A name of 300,000 overrides, and one of overrides between
        # letters: the page grows by a few bytes per byte of them, not by an
        # element each, and the browser draws it.
        base = len(self.page("one-name.html", "-", stdin=b'[{"id":"r-1","customer_name":"x"}]')
                   .read_bytes())
        for what, name, marked_runs in (("one run", "\u202e" * 300_000, 1),
                                        ("between letters", "a\u202e" * 150_000, 16)):
            with self.subTest(what):
                snapshot = json.dumps([{"id": "r-1", "customer_name": name}],
                                      ensure_ascii=False).encode()
                file = self.page("controls-run.html", "-", stdin=snapshot)
                grown = file.stat().st_size - base
                self.assertLessEqual(grown, 3 * len(name.encode()) + 64 * marked_runs, what)
                page = LoadedPage(self.browser, file)
                self.assertEqual(page.evaluate(
                    "document.querySelectorAll('h3 .shown-control').length"), marked_runs)
                self.assertEqual(page.evaluate("document.querySelector('h3').textContent.length"),
                                 len(name.replace("\u202e", "\\u{202e}")))
                page.close()

    def test_hostile_data_is_shown_as_text(self):
        hostile = [{
            "id": "\"><script>alert(2)</script>",
            "customer_name": "<img src=x onerror=alert(1)> &amp; Tom & Jerry\u001b[2J\u0085\tend",
            "contact_handle": "' onmouseover='alert(3)",
            "tracking_status": "<b>bold</b>",
            "items": ["</dd><a href=javascript:alert(4)>x</a>"],
            "shopify_customer_id": "\"><img src=x onerror=alert(5)>",
            "shopify_order_id": "javascript:alert(6)",
            "updated_at": "2026-03-01T11:00:00Z",
        }]
        page = LoadedPage(self.browser, self.page(
            "hostile.html", "--store", "acme", "-",
            stdin=json.dumps(hostile).encode()))
        cards = json.loads(page.evaluate(CARDS_JS))
        self.assertEqual(len(cards), 1)
        # Shown as typed, but for the controls: ESC and NEL (U+0085) become
        # U+FFFD, a tab stays.
        self.assertEqual(cards[0]["heading"],
                         "<img src=x onerror=alert(1)> &amp; Tom & Jerry\ufffd[2J\ufffd\tend")
        markup = (self.path / "hostile.html").read_bytes()
        self.assertIn("&lt;img src=x onerror=alert(1)&gt; &amp;amp; Tom &amp; Jerry\ufffd[2J"
                      "\ufffd\tend</".encode(), markup)
        self.assertNotIn(b"\x1b", markup)
        self.assertNotIn("\u0085".encode(), markup)
        self.assertIn("' onmouseover='alert(3)", cards[0]["text"])
        self.assertIn("</dd><a href=javascript:alert(4)>x</a>", cards[0]["text"])
        self.assertEqual(cards[0]["images"], [])
        self.assertEqual(page.evaluate(
            "document.querySelectorAll('img, script, b, [onerror], [onmouseover]').length"), 0)
        self.assertEqual(len(cards[0]["links"]), 2)
        for link in cards[0]["links"]:
            self.assertTrue(link["href"].startswith("https://admin.shopify.com/store/acme/"), link)
        self.assertEqual(page.dialogs(), [])
        self.assertEqual(page.requested_urls(), [page.url])

    def test_avatar_images_are_embedded_up_to_one_megabyte(self):
        data_home = self.path / "data"
        avatars = data_home / "Zephrin" / "avatars"
        avatars.mkdir(parents=True, exist_ok=True)
        (avatars / "small.png").write_bytes(tiny_png())
        (avatars / "large.png").write_bytes(tiny_png() + b"\0" * (1 << 20))
        (avatars / "not-png.png").write_bytes(b"GIF89a")
        snapshots = [{"id": key, "customer_name": f"Name {key}", "avatar_key": key}
                     for key in ("small", "large", "not-png", "missing")]
        env = dict(os.environ, XDG_DATA_HOME=str(data_home))
        page = LoadedPage(self.browser, self.page("avatars.html", "-", env=env,
                                                  stdin=json.dumps(snapshots).encode()))
        cards = json.loads(page.evaluate(CARDS_JS))
        self.assertEqual(cards[0]["images"],
                         [{"src": "data:image/png;base64,", "alt": "Avatar of Name small",
                           "ok": True}])
        for card in cards[1:]:
            self.assertEqual(card["images"], [], card["heading"])
            self.assertTrue(card["text"].startswith("N Name"), card["text"])
        self.assertEqual(page.requested_urls()[0], page.url)
        self.assertTrue(all(url.startswith("data:") for url in page.requested_urls()[1:]))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv[1])
    CHROMIUM = sys.argv[2]
    if "--screenshot" in sys.argv:
        SCREENSHOT_OUT = os.path.abspath(sys.argv[sys.argv.index("--screenshot") + 1])
    # The pages read times in UTC unless a test names a zone.
    os.environ["TZ"] = "UTC"
    if "--screenshot" in sys.argv:
        at = sys.argv.index("--screenshot")
        del sys.argv[at:at + 2]
    del sys.argv[1:3]  # the rest names tests to run, as unittest reads them
    unittest.main(verbosity=2)
