"""Checks the DOM headless chromium made of the demo bundle's history.html,
and that its screenshot shows the timeline: the RSSI strokes' colour drawn.
  check_history_rendering.py <dom.html> <screenshot.png>"""
import sys
from html.parser import HTMLParser

from check_rendering import screenshot_problem
from check_watch_rendering import RSSI_COLOUR, drawn


class HistoryDom(HTMLParser):
    def __init__(self):
        super().__init__()
        self.charts = 0
        self.marks = {}  # "path.rssi" and the like: how many
        self.event_kinds = []
        self._cell = 0
        self._kind = None

    def handle_starttag(self, tag, attrs):
        classes = (dict(attrs).get("class") or "").split()
        if tag == "svg" and "history-chart" in classes:
            self.charts += 1
        for name in classes:
            self.marks[f"{tag}.{name}"] = self.marks.get(f"{tag}.{name}", 0) + 1
        if tag == "tr":
            self._cell = 0
        if tag == "td":
            self._cell += 1
            if self._cell == 3:
                self._kind = ""

    def handle_endtag(self, tag):
        if self._kind is not None and tag == "td":
            self.event_kinds.append(self._kind)
            self._kind = None

    def handle_data(self, data):
        if self._kind is not None:
            self._kind += data


def main(dom_path, png_path):
    dom = HistoryDom()
    dom.feed(open(dom_path, encoding="utf-8").read())
    failures = []
    if dom.charts != 1:
        failures.append(f"{dom.charts} timelines, expected one")
    for mark, least in (("path.rssi", 1), ("path.quality", 1), ("rect.down", 1), ("line.roam", 1)):
        if dom.marks.get(mark, 0) < least:
            failures.append(f"{dom.marks.get(mark, 0)} {mark} marks, expected at least {least}")
    for kind in ("disconnected", "reconnected", "roamed"):
        if kind not in dom.event_kinds:
            failures.append(f"events {sorted(set(dom.event_kinds))} lack {kind}")

    problem, shot = screenshot_problem(png_path)
    if problem:
        failures.append(problem)
    strokes = drawn(png_path, RSSI_COLOUR)
    if strokes < 100:
        failures.append(f"only {strokes} pixels of the RSSI strokes' colour: the timeline is not drawn")

    for failure in failures:
        print("FAIL:", failure)
    print(f"history: {len(dom.event_kinds)} events, screenshot {shot}, {strokes} RSSI pixels")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
