#!/usr/bin/env python3
"""Scenarios of the report benchmark: 1, 5 and 20 adapters, each seeing 10,
100 or 256 networks, written as report-AxN.json into the given folder.

Every adapter is the simulator's built-in connected adapter under its own id,
MAC address and names; its scan list cycles through the built-in networks,
each with a BSSID, a signal and a channel of its own and, where it has one, a
numbered name, so that the report carries the text of a crowded office.

    report_scenarios.py SOURCE_TREE OUT_FOLDER
"""
import copy
import json
import pathlib
import re
import sys

ADAPTERS = (1, 5, 20)
NETWORKS = (10, 100, 256)
CHANNELS = (1, 6, 11, 36, 44, 149)


def built_in_scenario(source_tree):
    text = (pathlib.Path(source_tree) / "simulator" / "default_scenario.cpp").read_text(encoding="utf-8")
    return json.loads(re.search(r'R"json\((.*)\)json"', text, re.S).group(1))


def mac(prefix, number):
    return prefix + ":" + ":".join(f"{(number >> shift) & 0xFF:02X}" for shift in (16, 8, 0))


def networks(template, count, adapter):
    listed = []
    for index in range(count):
        network = copy.deepcopy(template[index % len(template)])
        if network["SSID"]:
            # A network name holds at most 32 bytes.
            network["SSID"] = f"{network['SSID'][:26]} {index}"
        network["BSSID"] = mac("02:5A:" + f"{adapter:02X}", index)
        network["RSSI"] = -40 - index % 55
        network["Channel"] = CHANNELS[index % len(CHANNELS)]
        listed.append(network)
    return listed


def scenario(built_in, adapters, count):
    template = built_in["adapters"][0]
    scan = template["functions"]["WifiGetScanList"]["networks"]
    made = []
    for number in range(1, adapters + 1):
        adapter = copy.deepcopy(template)
        address = mac("00:1B:21", number)
        adapter["AdapterId"] = number
        adapter["MACAddress"] = address
        adapter["AdapterName"] = f"Wireless Network Connection {number}"
        adapter["functions"]["WifiGetDeviceInfo"]["MACAddress"] = address
        adapter["functions"]["WifiGetScanList"]["networks"] = networks(scan, count, number)
        made.append(adapter)
    return {"WifiGetAdapterList": built_in["WifiGetAdapterList"], "adapters": made}


def main(source_tree, out_folder):
    built_in = built_in_scenario(source_tree)
    out = pathlib.Path(out_folder)
    out.mkdir(parents=True, exist_ok=True)
    for adapters in ADAPTERS:
        for count in NETWORKS:
            path = out / f"report-{adapters}x{count}.json"
            path.write_text(json.dumps(scenario(built_in, adapters, count), indent=1), encoding="utf-8")
            print(path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
