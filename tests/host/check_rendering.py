"""Checks the DOM headless chromium made of report.html against the scenario
it was collected from, and that the screenshot shows more than a blank page.
  check_rendering.py <scenario.json> <dom.html> <screenshot.png>"""
import json
import struct
import sys
import zlib
from html.parser import HTMLParser


class Dom(HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags = []
        self.handlers = []
        self.adapters = []
        self.tables = []  # per scan table, the SSID cells in row order
        self._capture = None
        self._text = ""
        self.cards = []  # id or class of each card in page order
        self.findings = []  # (rule, where) of each finding
        self.connected = []  # per scan table, the BSSIDs of the rows marked connected

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        attributes = dict(attrs)
        self.handlers += [name for name in attributes if name.startswith("on")]
        classes = (attributes.get("class") or "").split()
        if tag in ("section", "article") and "card" in classes:
            self.cards.append(attributes.get("id") or " ".join(classes))
        if tag == "li" and "finding" in classes:
            self.findings.append([attributes.get("data-rule"), ""])
        if tag == "span" and "where" in classes and self.findings and self.cards[-1] == "findings":
            self._capture, self._text = "where", ""
        if tag == "table" and "scan" in classes:
            self.tables.append([])
            self.connected.append([])
        if tag == "tr" and "connected" in classes:
            self._connected_row = True
        if tag == "td" and "bssid" in classes and getattr(self, "_connected_row", False):
            self._capture, self._text = "bssid", ""
        if tag == "h2" and "adapter-name" in classes:
            self._capture, self._text = "adapter", ""
        if tag == "td" and "ssid" in classes:
            self._capture, self._text = "ssid", ""

    def handle_endtag(self, tag):
        if self._capture == "adapter" and tag == "h2":
            self.adapters.append(self._text)
            self._capture = None
        if self._capture == "where" and tag == "span":
            self.findings[-1][1] = self._text.rstrip(":")
            self._capture = None
        if self._capture == "bssid" and tag == "td":
            self.connected[-1].append(self._text.split()[0] if self._text.split() else "")
            self._connected_row = False
            self._capture = None
        if self._capture == "ssid" and tag == "td":
            self.tables[-1].append(self._text)
            self._capture = None

    def handle_data(self, data):
        if self._capture:
            self._text += data


def png_pixels(path):
    """(width, height, rows of RGBA-or-RGB bytes) of an 8-bit PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA expected"
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, step, rows


def screenshot_problem(png_path):
    """(why the screenshot looks blank or None, what it shows)."""
    width, height, step, rows = png_pixels(png_path)
    colours, background = {}, rows[0][:3]
    differing = 0
    for row in rows[::4]:
        for x in range(0, width * step, step * 4):
            pixel = row[x:x + 3]
            colours[pixel] = colours.get(pixel, 0) + 1
            differing += pixel != background
    sampled = sum(colours.values())
    shown = f"{width}x{height} with {len(colours)} sampled colours"
    if len(colours) < 16 or differing < sampled // 20:
        return (f"the screenshot looks blank: {len(colours)} colours, {differing} of {sampled} "
                "sampled pixels differ from the page's corner"), shown
    return None, shown


def main(scenario_path, dom_path, png_path):
    scenario = json.load(open(scenario_path, encoding="utf-8"))
    dom = Dom()
    dom.feed(open(dom_path, encoding="utf-8").read())
    failures = []

    names = [adapter["AdapterName"] for adapter in scenario["adapters"]]
    if dom.adapters != names:
        failures.append(f"adapter cards {dom.adapters}, expected {names}")

    networks = scenario["adapters"][0]["functions"]["WifiGetScanList"]["networks"]
    strongest_first = sorted(networks, key=lambda n: -n["RSSI"])
    expected = [n["SSID"] or "(hidden network)" for n in strongest_first]
    if not dom.tables or dom.tables[0] != expected:
        failures.append(f"networks {dom.tables[:1]}, expected in signal order {expected}")

    # The connected network is marked: of the profile's network, the entry
    # nearest the adapter's RSSI, or without one (its signal call fails
    # here) the strongest.
    profile = scenario["adapters"][0]["functions"]["WifiGetCurrentProfile"]["SSID"]
    ours = [n for n in strongest_first if n["SSID"] == profile]
    if not dom.connected or dom.connected[0] != [ours[0]["BSSID"]]:
        failures.append(f"connected rows {dom.connected[:1]}, expected {ours[0]['BSSID']} marked alone")

    # Findings open the page; the second adapter's radio is off.
    if not dom.cards or dom.cards[0] != "findings":
        failures.append(f"the page opens with {dom.cards[:1]}, not the findings")
    if ["radio-off", names[1]] not in dom.findings:
        failures.append(f"findings {dom.findings} lack radio-off for {names[1]}")
    if dom.findings and dom.findings[0][0] != "radio-off":
        failures.append(f"the serious finding is not first: {dom.findings}")

    hostile = "<img src=x onerror=alert(1)>"
    if hostile not in (dom.tables[0] if dom.tables else []):
        failures.append("the hostile network name is not shown as text")
    made = [tag for tag in dom.tags if tag in ("img", "script", "iframe", "object")]
    if made or dom.handlers:
        failures.append(f"elements made from report text: {made} {dom.handlers}")

    problem, shot = screenshot_problem(png_path)
    if problem:
        failures.append(problem)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(dom.adapters)} adapters, {len(dom.findings)} findings, {len(dom.tables[0]) if dom.tables else 0} networks, "
          f"screenshot {shot}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
