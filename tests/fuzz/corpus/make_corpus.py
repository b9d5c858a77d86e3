#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs: real state documents (the defaults, a
locked session, a preset as saved) and the inputs that once reached undefined
behaviour in a number reader, preset archives (stored, deflated, two entries,
empty) and settings files. Run it after a change of a file format; the files
it writes are checked in."""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

# id, range end, default (in the parameter's own units), in host order
PARAMETERS = [
    ("filt_mode", 1, 0), ("filt_dw", 1, 1), ("svf_mode", 1, 0), ("svf_drive", 1, 0),
    ("svf_drive_prepost", 1, 0), ("svf_cf", 1, 1), ("svf_cf_smth", 1, 0.5), ("svf_reso", 1, 0),
    ("svf_offset", 1, 0.5), ("svf_offset_range", 2, 0), ("svf_lfo_wave", 7, 0), ("svf_lfo_rate", 1, 0.5),
    ("svf_lfo_syncrate", 26, 12), ("svf_lfo_sync", 1, 0), ("svf_lfo_phase", 1, 0), ("svf_lfo_depth", 1, 0.5),
    ("reso_mode", 2, 0), ("reso_bp1", 1, 0.5), ("reso_bp2", 1, 0.5), ("reso_bp3", 1, 0.5),
    ("reso_cfsmooth", 1, 0.5), ("reso_reso", 1, 0), ("reso_sprd", 1, 0), ("reso_lfo_dep", 1, 0),
    ("reso_envf_dep", 1, 0.5), ("reso_drive_onoff", 1, 0), ("reso_drive_drive", 1, 0), ("reso_lfo_wave", 7, 0),
    ("reso_lfo_rate", 1, 0.5), ("reso_lfo_syncrate", 26, 12), ("reso_lfo_sync", 1, 0), ("reso_lfo_phase", 1, 0),
    ("reso_envf_atk", 1, 0.5), ("reso_envf_rel", 1, 0.5), ("reso_envf_gain", 1, 0), ("filt_amp", 1, 1),
    ("filt_pan", 1, 0.5), ("eq_on", 1, 0), ("eq_low_g", 1, 0.5), ("eq_low_f", 1, 0.5),
    ("eq_mid_g", 1, 0.5), ("eq_mid_f", 1, 0.5), ("eq_hi_g", 1, 0.5), ("eq_hi_f", 1, 0.5),
    ("in_lock", 1, 0), ("in_lev", 1, 0.5), ("out_lock", 1, 0), ("out_lev", 1, 0.5),
    ("out_lim", 1, 1), ("out_byp", 1, 0), ("rndrg_f", 1, 1), ("rndrg_a", 1, 1),
]


def number(value):
    """A normalised value as the plug-in writes it: a float, 20 decimals."""
    return "%.20f" % struct.unpack("f", struct.pack("f", value))[0]


def document(name="Preset", folder="", normalised=None, raw=None):
    values = {pid: number(default / end) for pid, end, default in PARAMETERS}
    values.update({pid: number(v) for pid, v in (normalised or {}).items()})
    values.update(raw or {})
    attributes = ['pluginVersion="%s"' % values.get("pluginVersion", number(1.0)), 'presetName="%s"' % name, 'lastPresetFolder="%s"' % folder]
    attributes += ['%s="%s"' % (pid, values[pid]) for pid, _, _ in PARAMETERS]
    return '<?xml version="1.0" encoding="UTF-8"?>\n\n<KVVOREL3FREE ' + " ".join(attributes) + "/>\n"


def chunk(text):
    """The host chunk: JUCE's XML magic number, the text length, the text, a zero."""
    data = text.encode("utf-8")
    return struct.pack("<II", 0x21324356, len(data)) + data + b"\0"


DOCUMENTS = {
    "defaults": document(),
    "locked": document(normalised={"in_lock": 1, "in_lev": 0.3, "out_lock": 1, "out_lev": 0.8, "out_lim": 0,
                                   "filt_mode": 1, "reso_mode": 0.5, "reso_sprd": 0.7}),
    "preset": document("Bright Sweep*", "/home/user/Documents/KV-Sonics/KV-Vorel3_free",
                       {"svf_cf": 0.35, "svf_reso": 0.8, "svf_lfo_sync": 1, "svf_lfo_syncrate": 9 / 26,
                        "svf_lfo_depth": 0.85, "eq_on": 1, "eq_hi_g": 0.7, "filt_dw": 0.6}),
    # Long runs of exponent digits overflowed the int inside JUCE's number reader.
    "exponent-runs": document(raw={"svf_cf": "555555555e5555555555555555555555555555",
                                   "filt_dw": "1e-99999999999999999999999999",
                                   "svf_reso": "0.5E+0000000000000000000000000000001",
                                   "pluginVersion": "9e99999999999999999999"}),
}

# The text fuzzer: byte 0 picks the mode (value % 3, 0 = the text as pasted)
# and the flags (value / 3); the chunk fuzzer: value % 4, 0 = raw chunk bytes,
# 1 = text wrapped as a chunk, and value / 4.
for name, text in DOCUMENTS.items():
    for fuzzer, inputs in (("state_text", [bytes([0]) + text.encode(), bytes([3]) + text.encode()]),
                           ("state_chunk", [bytes([0]) + chunk(text), bytes([1]) + text.encode()])):
        folder = os.path.join(HERE, fuzzer)
        os.makedirs(folder, exist_ok=True)
        for i, data in enumerate(inputs):
            with open(os.path.join(folder, "%s-%d" % (name, i)), "wb") as f:
                f.write(data)


# The preset fuzzer: the whole input is the archive file.
def archive(entries, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 1, 12, 0, 0))
            info.compress_type = method
            z.writestr(info, data, compresslevel=1 if method == zipfile.ZIP_DEFLATED else None)
    return out.getvalue()


PRESET = DOCUMENTS["preset"].encode()
ARCHIVES = {
    "stored": archive([("Bright Sweep.kvpreset", PRESET)], zipfile.ZIP_STORED),
    "deflated": archive([("Bright Sweep.kvpreset", PRESET)]),
    "locked-deflated": archive([("Locked.kvpreset", DOCUMENTS["locked"].encode())]),
    "two-entries": archive([("Bright Sweep.kvpreset", PRESET), ("notes.txt", b"Second entry, never read.\n")]),
    "empty": archive([]),
}

# The settings fuzzer: the whole input is the settings file, in JUCE's XML
# properties format; it puts its own preset folder where "@PRESETS@" stands.
def settings(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", "<PROPERTIES>"]
    lines += ['  <VALUE name="%s" val="%s"/>' % item for item in values]
    return ("\n".join(lines + ["</PROPERTIES>", ""])).encode()


SETTINGS = {
    "written": settings([("basecolor", "ff59bed2"), ("openglonoff", "0"), ("presetLocation", "@PRESETS@"),
                         ("window_height", "301"), ("window_width", "838")]),
    "resized-opengl": settings([("basecolor", "ffd28a59"), ("openglonoff", "1"), ("presetLocation", "@PRESETS@/Leads"),
                                ("window_height", "430"), ("window_width", "1198")]),
    "default-folder": settings([("openglonoff", "0"), ("window_height", "172"), ("window_width", "479")]),
    "empty": b"",
}

for fuzzer, files in (("preset_file", ARCHIVES), ("settings_file", SETTINGS)):
    folder = os.path.join(HERE, fuzzer)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# The host text fuzzer: byte 0 picks the section locks, the rest is the text
# typed into a host's value field. The VST2 dispatcher fuzzer: byte 0 % 4 is
# the mode (0 a host chunk, 1 a text for every parameter, 2 and 3 a session of
# calls).
TEXTS = {"half": b"0.5", "units": b" 0.75 dB", "percent": b"50%", "exponent": b"2.5e-1", "negative": b"-3",
         "micro": "0.5 \u00b5s".encode(), "word": b"On"}

for fuzzer, files in (
        ("host_text", {name: b"\0" + text for name, text in TEXTS.items()}),
        ("vst2_dispatch", dict(
            {"text-" + name: b"\1" + text for name, text in TEXTS.items()},
            **{"chunk-" + name: b"\0" + chunk(text) for name, text in DOCUMENTS.items()},
            **{"session": b"\2" + b"\0\1\4" + b"0.25" + b"\1\2\4" + struct.pack("<f", 0.3)
                           + b"\2\0\4Bass" + b"\3\1\0"}))):
    folder = os.path.join(HERE, fuzzer)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

# The VST3 state fuzzer: byte 0 % 4 is the mode: 0 a whole stream that reports
# its size, 1 one that does not, 2 a trailer tree after our document, 3 the
# same after an 8-byte big-endian size claim.
def private_tree(bypass):
    """The wrapper's bypass tree in ValueTree's binary form."""
    return (b"JUCEPrivateData\0" + b"\x01\x01" + b"Bypass\0" + b"\x01\x01" + (b"\x02" if bypass else b"\x03")
            + b"\x00")


def wrapper_state(text, bypass=False):
    """A component state as the VST3 wrapper writes it: our chunk, then its trailer."""
    tree = private_tree(bypass)
    return chunk(text) + struct.pack("<q", 0) + tree + struct.pack("<q", len(tree)) + b"JUCEPrivateData"


VST3_STATES = {}
for name, text in DOCUMENTS.items():
    VST3_STATES["%s-stream" % name] = bytes([0]) + wrapper_state(text)
    VST3_STATES["%s-plain-stream-bypassed" % name] = bytes([1]) + wrapper_state(text, True)
for bypass in (False, True):
    VST3_STATES["tree-%s" % ("bypassed" if bypass else "playing")] = bytes([2]) + private_tree(bypass)
    VST3_STATES["sized-tree-%s" % ("bypassed" if bypass else "playing")] = (
        bytes([3]) + struct.pack(">Q", len(private_tree(bypass))) + private_tree(bypass))

folder = os.path.join(HERE, "vst3_state")
os.makedirs(folder, exist_ok=True)
for name, data in VST3_STATES.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
