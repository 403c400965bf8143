#!/usr/bin/env python3
"""Writes the factory presets under resources/presets/ from the table of designs below.

Run after changing a design; the written files are the source of the factory bank (the
build packs them) and are committed. Usage: tools/factory-presets/make_factory_presets.py"""

import math
import shutil
import struct

from designs import DESIGNS, DEFAULT_DESIGN
from preset_format import ROOT, Element, as_float32, old_number, parameter_rows, short_number

OUT = ROOT / "resources" / "presets"
SESSION_ONLY = {"presetup", "presetdown", "midilearn", "midiclear", "midilock"}
# Parameters that documents of versions 1 and 2 did not carry yet.
ADDED_LATER = {"noisePan", "velocityScale", "lfo1Skew", "lfo2Skew", "freeEnvelopeTimeSpecial",
               "arpSeqTempoSyncSpecial", "mpeEnabled", "mpePitchEnabled", "lfo1Mono", "lfo2Mono",
               "mtsEnabled"}
ENVELOPE_TIMES = ["ampAttack", "ampDecay", "ampRelease", "adsr1Attack", "adsr1Decay", "adsr1Release",
                  "adsr2Attack", "adsr2Decay", "adsr2Release"]

DEFAULT_POINTS = [(1, 0, (0.0, 0.5), (0.0, 0.5), (0.1, 0.5)), (0, 1, (1.0, 0.5), (0.9, 0.5), (1.0, 0.5))]


# The inverse of the reader's conversions, so an old document sounds as designed once read.
def f32(x):
    return as_float32(x)


def convert_curve(v):
    y = 1.0 - 0.75 * v
    if y <= 0.0:
        rate = 0.0
    elif y >= 0.9999998807907104:
        rate = f32(0.7)
    else:
        rate = f32(10.0 * math.exp(-6.90875477931522 / y))
    for i in range(6000):
        u = f32(i / 6000.0)
        x = 1.0 - u
        if rate >= 0.002 * x ** 4 + 0.3 * x ** 42:
            return u
    return 1.0


def old_envelope_time(target):
    best, best_error = 0.0, 2.0
    for k in range(0, 1001):
        v = k / 1000.0
        new = convert_curve(min(1.0, f32(v * f32(1.3333334))))
        if abs(new - target) < best_error:
            best, best_error = v, abs(new - target)
    return best


def old_values(values, version):
    old = dict(values)
    if version == 1:
        for key in ("filter1KeyFollow", "filter2KeyFollow"):
            old[key] = min(1.0, max(0.0, (values[key] - 0.5) * 2.0))
    # arpMode: int(6 v + 0.5) / 10 after reading; designs of old versions keep the arpeggiator at mode 0.
    old["arpMode"] = 0.0
    for key in ENVELOPE_TIMES:
        old[key] = old_envelope_time(values[key])
    for key in ("filter1Cutoff", "filter2Cutoff"):
        old[key] = min(1.0, values[key] / 0.961538461538462)
    return old


def build(design, relative):
    rows = parameter_rows()
    values = {pid: default / maximum for pid, maximum, default in rows}
    for key, value in design["params"].items():
        assert key in values, key
        values[key] = value
    version = design.get("version", 6)
    modern = version >= 6
    number = short_number if modern else old_number
    if not modern:
        values = old_values(values, version)

    attributes = [("version", str(version))]
    if modern:
        attributes.append(("legacymode", "0"))
    attributes.append(("presetName", design["name"]))
    for pid, _, _ in rows:
        if pid in SESSION_ONLY or (not modern and pid in ADDED_LATER):
            continue
        attributes.append((pid, number(values[pid])))
    attributes += [("author", design["author"]), ("soundbank", design["bank"]), ("tags", design.get("tags", "")),
                   ("description", design.get("description", "")), ("path", relative), ("tuningFileName", "")]
    root = Element("Quib-One", attributes)

    midimap = root.add("midimap")
    for controller, pid in sorted(design.get("midimap", {}).items()):
        midimap.add("map", [("param", pid), ("controllernumber", str(controller))])

    matrix = root.add("matrix")
    for source, target, intensity, *rest in design.get("matrix", []):
        amount_source = rest[0] if rest else 13
        attributes = [("source", str(source)), ("target", str(target)), ("amountsource", str(amount_source))]
        if modern:
            attributes.append(("snap", "0"))
        attributes.append(("modIntensity", number(intensity)))
        matrix.add("connection", attributes)

    envelope = root.add("envelope")
    for start, end, centre, left, right in design.get("envelope", DEFAULT_POINTS):
        envelope.add("splinePoint", [("isStartPoint", str(start)), ("isEndPoint", str(end)),
                                     ("centerPointX", number(centre[0])), ("centerPointY", number(centre[1])),
                                     ("controlPointLeftX", number(left[0])), ("controlPointLeftY", number(left[1])),
                                     ("controlPointRightX", number(right[0])), ("controlPointRightY", number(right[1]))])

    steps = root.add("steps")
    for value in design.get("steps", [0.0] * 16):
        steps.add("step", [("value", number(value))])

    sequencer = root.add("sequencer")
    for offset, pause, slide, velocity, length in design.get("sequencer", [(0, 0, 0, 0.5, 1.0)] * 16):
        sequencer.add("step", [("noteoffset", str(offset)), ("pause", str(pause)), ("slide", str(slide)),
                               ("slideadsr", "0"), ("velocity", number(velocity)), ("length", number(length))])

    tuning_name, tuning = design.get("tuning", ("", [float(n) for n in range(128)]))
    table = root.add("tuningtable", [("name", tuning_name)] if modern else [])
    for pitch in tuning:
        table.add("entry", [("tuning", number(pitch))])
    return root.text()


def main():
    if OUT.exists():
        shutil.rmtree(OUT)
    written = 0
    for design in [DEFAULT_DESIGN] + DESIGNS:
        relative = design.get("path") or "/".join(
            part for part in (design["bank"], design.get("category"), design["name"] + ".brenor") if part)
        target = OUT / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(build(design, relative).encode("ascii"))
        written += 1
    print(f"{written} presets written to {OUT}")


if __name__ == "__main__":
    main()
