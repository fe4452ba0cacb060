"""Checks report.json of a demo bundle against the scenario it was collected
from: the schema, the adapters and their networks in report order, numbers
as numbers, switches as booleans, null for what is not there, each error's
adapter, section and call, and the files as the folder holds them.
  check_report_json.py <scenario.json> <bundle folder>"""
import json
import os
import sys


def main(scenario_path, folder):
    scenario = json.load(open(scenario_path, encoding="utf-8"))
    report = json.load(open(os.path.join(folder, "report.json"), encoding="utf-8"))
    failures = []

    def expect(what, got, wanted):
        if got != wanted or type(got) is not type(wanted):
            failures.append(f"{what}: {got!r}, expected {wanted!r}")

    expect("schema", report.get("schema"), 2)

    # One convention for what the report does not carry: null, never "".
    def empty_texts(value, path):
        if value == "":
            yield path
        elif isinstance(value, dict):
            for key, inner in value.items():
                yield from empty_texts(inner, f"{path}.{key}")
        elif isinstance(value, list):
            for i, inner in enumerate(value):
                yield from empty_texts(inner, f"{path}[{i}]")
    for path in empty_texts(report, "report.json"):
        failures.append(f"{path} is an empty text, not null")
    expect("well-formed", report["report"]["wellFormed"], True)
    expect("redaction of a bundle made without it", report["redaction"], None)
    adapters = report["adapters"]
    expect("adapter titles", [a["title"] for a in adapters], [a["AdapterName"] for a in scenario["adapters"]])
    for got, wanted in zip(adapters, scenario["adapters"]):
        expect("MAC address", got["identity"]["macAddress"], wanted["MACAddress"])
        expect("description", got["identity"]["description"], wanted["AdapterDescription"])

    office, lab = adapters[0], adapters[1]
    functions = scenario["adapters"][0]["functions"]
    expect("radio", office["connection"]["radioOn"], functions["GetHwRadioState"]["value"] != 0)
    expect("associated", office["connection"]["associated"], functions["GetAssociationStatus"]["value"] != 0)
    expect("profile SSID", office["profile"]["ssid"], functions["WifiGetCurrentProfile"]["SSID"])
    expect("scan outcome", office["scan"]["outcome"], "networks")
    networks = functions["WifiGetScanList"]["networks"]
    expect("networks", [(n["ssid"], n["bssid"], n["rssi"], n["channel"]) for n in office["scan"]["networks"]],
           [(n["SSID"] or None, n["BSSID"], n["RSSI"], n["Channel"]) for n in networks])
    profile_bssids = [n["BSSID"] for n in networks if n["SSID"] == functions["WifiGetCurrentProfile"]["SSID"]]
    if (office["connectedNetwork"] or {}).get("bssid") not in profile_bssids:
        failures.append(f"connected network {office['connectedNetwork']} is none of {profile_bssids}")
    expect("radio-off scan", lab["scan"]["outcome"], "radioOff")

    # Every failed call names its adapter, section and function; the
    # scenario leaves the preference calls to fail, so both are named.
    for error in report["errors"]:
        if error["adapterIndex"] not in (1, 2) or not error["section"] or not error["function"]:
            failures.append(f"error without its adapter, section or call: {error}")
        elif " or " in error["function"]:
            failures.append(f"error whose call is left open although every function is there: {error}")
    expect("failed preference calls of the first adapter",
           [e["function"] for e in report["errors"] if e["adapterIndex"] == 1 and e["section"] == "Policies"],
           ["GetProtocolPreference", "GetConnectionPreference"])
    expect("findings' adapters", sorted({f["adapterIndex"] for f in report["findings"]}), [1, 2])

    for entry in report["files"]:
        if entry["collected"]:
            path = os.path.join(folder, entry["bundleName"])
            if not os.path.isfile(path) or os.path.getsize(path) != entry["size"]:
                failures.append(f"file {entry['bundleName']} of {entry['size']} bytes is not in the bundle")

    for failure in failures:
        print("FAIL: report.json", failure)
    print(f"report.json: {len(adapters)} adapters, {len(report['files'])} files")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
