#!/usr/bin/env python3
"""Writes one input per class of document that once crashed or hung a reader,
for each fuzzer that can reach it. scripts/test.sh runs every fuzzer over its
folder here before fuzzing. The files are checked in; run this again only to
add a class."""
import io
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TAG = "KVVOREL3FREE"


def state(attributes=""):
    return '<?xml version="1.0" encoding="UTF-8"?>\n\n<%s %s/>\n' % (TAG, attributes)


# Documents that reach the state reader. Each is text as bytes.
XML = {
    # F0 80 81 81 is "A" in four bytes: JUCE's UTF-8 check lets it pass. The
    # number reader trims the leading blank, and the trimmed copy is sized for
    # one byte per character but copies all four.
    "overlong-utf8-attribute": state('pluginVersion="1.0" presetName="Bright Sweep" lastPresetFolder="" '
                                     'filt_mode="0.00000000000000000000" filt_dw="1.00000000000000000000" '
                                     'svf_mode=" ' + "\xf0\x80\x81\x81" * 12 + '" '
                                     'svf_cf="1.00000000000000000000"').encode("latin-1"),
    # The entity's text holds ';' and '&', and its expansion starts over forever.
    "dtd-entity-loop": ('<?xml version="1.0"?>\n<!DOCTYPE %s [<!ENTITY e "xx;&">]>\n<%s svf_cf="&e;"/>\n'
                        % (TAG, TAG)).encode(),
    # An entity that names itself recurses until the stack runs out (JUCE
    # looks for the inner name at the entity's place in the DTD, hence "x").
    "dtd-entity-recursion": ('<?xml version="1.0"?>\n<!DOCTYPE %s [<!ENTITY e "x&e;">]>\n<%s svf_cf="&e;"/>\n'
                             % (TAG, TAG)).encode(),
    # Text after a processing instruction inside the element is never consumed.
    "processing-instruction-text": ("<%s><?x?>y</%s>" % (TAG, TAG)).encode(),
    # Every level of nesting is a level of recursion in the parser.
    "deep-nesting": ("<%s>" % TAG + "<a>" * 50000).encode(),
}


def chunk(text):
    """A host chunk as copyXmlToBinary writes it: magic, text length, text, zero."""
    return struct.pack("<II", 0x21324356, len(text)) + text + b"\0"


def zip_bytes(name, data, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        info = zipfile.ZipInfo(name, date_time=(2024, 5, 1, 12, 0, 0))
        info.compress_type = method
        z.writestr(info, data, compresslevel=9 if method == zipfile.ZIP_DEFLATED else None)
    return out.getvalue()


def stored_entry_claiming_4gib():
    """One stored entry of no bytes whose central header claims a compressed
    size of 4 GiB - 1 and an uncompressed size of 0; reading it preallocates
    the claimed size."""
    name = b"p.kvpreset"
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0, 0, 0, 0, len(name), 0) + name
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0, 0,
                          0xFFFFFFFF, 0, len(name), 0, 0, 0, 0, 0, 0) + name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(local), 0)
    return local + central + end


def deflate_bomb(inflated_mib=160):
    """A deflated entry whose headers claim 0 bytes inflated: it inflates to
    `inflated_mib` MiB of zero bytes from about a thousandth of that."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    block = b"\0" * (1 << 20)
    data = b"".join(compressor.compress(block) for _ in range(inflated_mib)) + compressor.flush()
    name = b"p.kvpreset"
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, 0, len(data), 0, len(name), 0) + name
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, 0,
                          len(data), 0, len(name), 0, 0, 0, 0, 0, 0) + name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(local) + len(data), 0)
    return local + data + central + end


def settings(values, header='<?xml version="1.0" encoding="UTF-8"?>\n\n'):
    body = "".join('  <VALUE name="%s" val="%s"/>\n' % item for item in values)
    return (header + "<PROPERTIES>\n" + body + "</PROPERTIES>\n").encode("latin-1")


def as_settings(text):
    """A state-reader document made into a settings file: the same construct
    around the properties element."""
    return text.replace(TAG.encode(), b"PROPERTIES")


INPUTS = {
    # Byte 0 is the fuzzers' mode: 0 takes the rest as it is.
    "state_chunk": {name: b"\0" + chunk(text) for name, text in XML.items()},
    "state_text": {name: b"\0" + text for name, text in XML.items()},
    "preset_file": dict(
        {name: zip_bytes("Preset.kvpreset", text) for name, text in XML.items()},
        **{"stored-entry-claiming-4gib": stored_entry_claiming_4gib(),
           "deflate-bomb": deflate_bomb()}),
    "settings_file": dict(
        {name: as_settings(text) for name, text in XML.items() if name != "overlong-utf8-attribute"},
        **{
            # Not UTF-8: a lead byte at the very end; the parser steps over the
            # two bytes it promises, past the end of the text.
            "not-utf8": b"<PROPERTIES a=\"\xe1",
            # A lead byte followed by more continuation bytes than it announces:
            # the DTD tokenizer steps back over all of them and copies a token
            # of negative length.
            "dtd-negative-copy": b'<!DOCTYPE PROPERTIES [<!ENTITY e \xd2\x94\x89\x8f>]>'
                                 b'<PROPERTIES><VALUE name="openglonoff" val="&e;"/></PROPERTIES>',
            "overlong-utf8-opengl-switch": settings([("openglonoff", " " + "\xf0\x80\x81\x81" * 12)]),
            # "~/" sends the path through JUCE's home-folder expansion, which
            # copies the rest with the same sizing fault as the number reader.
            "overlong-utf8-preset-location": settings([("presetLocation", "~/" + "\xf0\x80\x81\x81" * 12)]),
            # The lead byte hides the "//" from the replacing but not from the
            # search, so JUCE's path clean-up never ends.
            "broken-utf8-preset-folder": settings([("presetLocation", "/\xe2//x")]),
        }),
}


def many_names(size=1 << 20):
    """A state of one attribute name after another, each new: every name went
    into JUCE's global sorted name pool, at a cost growing with the pool."""
    text, n = "<%s>" % TAG, 0
    while len(text) < size - 400:
        text += "<b" + "".join(' n%d=""' % i for i in range(n, n + 100)) + "/>"
        n += 100
    return (text + "</%s>" % TAG).encode()


def text_bytes(text):
    """A host text as the fuzzers take it: byte 0 the mode, then the bytes."""
    return bytes([1]) + text


HOST_TEXTS = {
    # Overlong forms: JUCE's UTF-8 reader sizes its copy for fewer bytes than it writes.
    "overlong-utf8-nul": b"\xc0\x80",
    "overlong-utf8-four-bytes": b"\xf0\x80\x80\x80",
    "truncated-utf8": b"0.5\xe2\x82",
    # Read as NaN, then held by every parameter and saved as "nan".
    "nan": b"nan",
    "inf": b"inf",
    # The exponent overflows the int inside JUCE's number reader.
    "endless-exponent": b"1e2147483648",
    "below-the-doubles": b"-1e400",
    "over-long": b"0.5" + b" " * 400,
}

INPUTS["vst2_dispatch"] = dict(
    {name: text_bytes(text) for name, text in HOST_TEXTS.items()},
    **{"many-distinct-names": b"\0" + chunk(many_names()),
       # setParameter with a NaN's bits, then an infinity's: [op 1][index][length 4][float].
       "set-parameter-nan": b"\2" + b"\1\5\4" + struct.pack("<f", float("nan"))
                            + b"\1\6\4" + struct.pack("<f", float("inf"))})
# The text fuzzer's byte 0 picks the section locks; the rest is the text.
INPUTS["host_text"] = {name: b"\0" + text for name, text in HOST_TEXTS.items()}


def tree(body):
    """A trailer tree: the wrapper's type name, then `body`."""
    return b"JUCEPrivateData\0" + body


def trailer_claiming(document, tree_bytes, excess):
    """A whole component state whose trailer claims `excess` bytes more than
    the state holds."""
    total = len(document) + 8 + len(tree_bytes) + 8 + 15
    return (document + struct.pack("<q", 0) + tree_bytes + struct.pack("<Q", total - 23 + excess)
            + b"JUCEPrivateData")


def nested_arrays(depth):
    """A "Bypass" property whose value nests arrays `depth` deep: each level
    is one more recursion of JUCE's var reader."""
    return tree(b"\x01\x01Bypass\0" + b"\x01\x01\x07\x01\x01" * depth + b"\x01\x01\x02" + b"\x00")


# The VST3 state fuzzer: byte 0 is the mode (0 a whole stream, 1 one without
# a size, 2 a trailer tree after our document, 3 the same after an 8-byte
# big-endian size claim).
INPUTS["vst3_state"] = {
    # 31 bytes: our magic and a 1 MiB text length, then a trailer whose size
    # wraps the remaining length round: the processor was handed 1 MiB past the chunk.
    "trailer-size-wrapping": b"\0" + struct.pack("<IIQ", 0x21324356, 1 << 20, (1 << 64) - (8 + (1 << 20)))
                             + b"JUCEPrivateData",
    # A size that claims 16 bytes more than the chunk holds: the tree was read
    # from 16 bytes before the chunk's start.
    "trailer-size-past-the-chunk": b"\0" + trailer_claiming(chunk(state('presetName="x"').encode()),
                                                            tree(b"\x01\x01Bypass\0\x01\x01\x02\x00"), 16),
    # Correctly sized trees: deep recursion, and counts the reader allocates from.
    "trailer-nested-arrays": b"\2" + nested_arrays(100000),
    "trailer-child-count-2g": b"\2" + tree(b"\x00\x04\xff\xff\xff\x7f"),
    "trailer-binary-value-2gib": b"\2" + tree(b"\x01\x01Blob\0\x04\xff\xff\xff\x7f\x08\x01\x02\x03\x00"),
    # A stream longer than any state, from a host that does not report its size:
    # it was read to its end.
    "stream-longer-than-any-state": b"\1" + b"x" * ((1 << 20) + (64 << 10)),
}

for fuzzer, files in INPUTS.items():
    folder = os.path.join(HERE, fuzzer)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# Preset-folder recipes: each operation is a kind byte (0 folder, 1 file,
# 2 named pipe, 3 link into the tree, 4 link round a loop, 5 link to nowhere,
# 6 long name), a flags byte (the parent folder's index modulo the folders so
# far; 0x80 adds ".zip", 0x02 writes a real preset, 0x01 makes a long name a
# file), a name-length byte and the name; kinds 3, 4 and 6 take one more byte.
def op(kind, flags, name, extra=None):
    data = bytes([kind, flags, len(name)]) + name
    return data + (bytes([extra]) if extra is not None else b"")


FOLDER_RECIPES = {
    # JUCE sizes such a name by decoding it but copies its raw bytes.
    "not-utf8-names": op(1, 0x82, b"a\xc0bbbbbbbbb") + op(1, 0x80, b"b\xc3") + op(1, 0x00, b"ends.zip\xc3")
                      + op(0, 0x00, b"Bad\xc0") + op(1, 0x81, b"p") + op(3, 0x00, b"Link", 1),
    # Listed as a preset, a pipe blocked whoever opened it.
    "named-pipe": op(1, 0x82, b"A") + op(2, 0x80, b"B") + op(1, 0x82, b"C"),
    "link-loops": op(0, 0x00, b"Sub") + op(3, 0x01, b"up", 0) + op(4, 0x00, b"self", 0) + op(4, 0x01, b"dot", 1)
                  + op(4, 0x01, b"dotdot", 2) + op(5, 0x80, b"gone"),
    # JUCE reads a child name beginning with "~" as a user's home folder.
    "tilde-names": op(1, 0x82, b"~root") + op(0, 0x00, b"~") + op(1, 0x81, b"~"),
    # As long as the file system takes: a 255-byte folder and a 255-byte preset.
    "long-names": op(6, 0x00, b"D", 55) + op(6, 0x83, b"P", 55) + op(1, 0x81, b"inside"),
}

for name, data in FOLDER_RECIPES.items():
    folder = os.path.join(HERE, "preset_folder")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
