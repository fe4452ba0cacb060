"""Checks the DOM headless chromium made of the demo's watch.html, and that
its screenshot shows the chart: the RSSI line's colour must be drawn. With
"stopped", of a watch stopped early: its time axis must end where it
stopped, so that the RSSI line spans the chart.
  check_watch_rendering.py <dom.html> <screenshot.png> [stopped]"""
import sys
from html.parser import HTMLParser

from check_rendering import png_pixels, screenshot_problem

RSSI_COLOUR = (0x25, 0x63, 0xC9)
ROAM = "00:1B:2F:6A:10:C2 \u2192 00:1B:2F:6A:10:C7"


class WatchDom(HTMLParser):
    def __init__(self):
        super().__init__()
        self.charts = 0
        self.marks = {}  # "line.rssi" and the like: how many
        self.roam_labels = []
        self.event_kinds = []
        self.axes = []  # (recorded, planned) seconds of each adapter's axis
        self._capture = None
        self._cell = 0
        self._text = ""

    def handle_starttag(self, tag, attrs):
        classes = (dict(attrs).get("class") or "").split()
        if tag == "svg" and "watch-chart" in classes:
            self.charts += 1
        for name in classes:
            self.marks[f"{tag}.{name}"] = self.marks.get(f"{tag}.{name}", 0) + 1
        if tag == "text" and "roam-label" in classes:
            self._capture, self._text = "roam", ""
        if tag == "span" and "kind" in classes:
            self._capture, self._text = "kind", ""
        if tag == "g" and "recorded-axis" in classes:
            attributes = dict(attrs)
            self.axes.append((float(attributes["data-seconds"]), float(attributes["data-planned"])))

    def handle_endtag(self, tag):
        if self._capture == "roam" and tag == "text":
            self.roam_labels.append(self._text)
            self._capture = None
        if self._capture == "kind" and tag == "span":
            self.event_kinds.append(self._text)
            self._capture = None

    def handle_data(self, data):
        if self._capture:
            self._text += data


def drawn(png_path, colour, tolerance=40):
    """How many pixels of the screenshot are near `colour`."""
    width, height, step, rows = png_pixels(png_path)
    count = 0
    for row in rows:
        for x in range(0, width * step, step):
            if sum(abs(row[x + k] - colour[k]) for k in range(3)) <= tolerance:
                count += 1
    return count


def span_of(png_path, colour, tolerance=40):
    """The leftmost and rightmost columns that hold `colour`."""
    width, height, step, rows = png_pixels(png_path)
    columns = [x // step for row in rows for x in range(0, width * step, step)
               if sum(abs(row[x + k] - colour[k]) for k in range(3)) <= tolerance]
    return (min(columns), max(columns)) if columns else (0, 0)


def main(dom_path, png_path, mode="full"):
    dom = WatchDom()
    dom.feed(open(dom_path, encoding="utf-8").read())
    failures = []
    if dom.charts != 1:
        failures.append(f"{dom.charts} charts, expected one")
    for mark, least in (("line.rssi", 5), ("line.quality", 5), ("rect.down", 1), ("rect.retry", 5)):
        if dom.marks.get(mark, 0) < least:
            failures.append(f"{dom.marks.get(mark, 0)} {mark} marks, expected at least {least}")
    if mode == "stopped":
        # The axis ends where the watch stopped, so the line crosses the
        # chart (988 px of plot) instead of filling its first part.
        if not dom.axes or not all(recorded < planned for recorded, planned in dom.axes):
            failures.append(f"axes {dom.axes}: the stopped watch's axis is the planned one")
        left, right = span_of(png_path, RSSI_COLOUR)
        if right - left < 740:
            failures.append(f"the RSSI line spans {right - left} px of the chart's 988")
    else:
        if ROAM not in dom.roam_labels:
            failures.append(f"roam labels {dom.roam_labels}, expected {ROAM}")
        for kind in ("disconnected", "reconnected", "roamed"):
            if kind not in dom.event_kinds:
                failures.append(f"events {dom.event_kinds} lack {kind}")

    problem, shot = screenshot_problem(png_path)
    if problem:
        failures.append(problem)
    line = drawn(png_path, RSSI_COLOUR)
    if line < 200:
        failures.append(f"only {line} pixels of the RSSI line's colour: the chart is not drawn")

    for failure in failures:
        print("FAIL:", failure)
    print(f"watch: {dom.marks.get('line.rssi', 0)} RSSI segments, events {dom.event_kinds}, "
          f"screenshot {shot}, {line} RSSI pixels")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
