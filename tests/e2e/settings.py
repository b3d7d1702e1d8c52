"""Reading (and spoiling) the two settings files the app keeps under $HOME:

* the standalone wrapper's own file, ~/.config/<App>.settings, a JUCE
  properties file whose "filterState" holds the processor state as JUCE's
  MemoryBlock base64 text ("<size>.<chars>", JUCE's own alphabet and bit order)
  of the binary XML wrapper: "VC2!", 32-bit little-endian length, XML, a zero;
* the engine's user-kit file, ~/.config/<App>/<App>.settings, a JUCE
  properties file with "popnum", "kitname<k>", "<k>tr<j>", "<k>note<j>".
"""

import os
import struct
import xml.etree.ElementTree as ET

_B64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
_B64_INDEX = {c: i for i, c in enumerate(_B64)}


def wrapper_file(home, app):
    return os.path.join(home, ".config", app + ".settings")


def engine_file(home, app):
    """The engine's user-kit file: the one properties file inside the folder
    named after the app in ~/.config (Orvandel keeps it there as
    <App>.settings; Tessivox, whose wrapper file would otherwise clash, may use
    a subfolder). None when there is none."""
    folder = os.path.join(home, ".config", app)
    found = []
    for root, _dirs, files in os.walk(folder):
        found += [os.path.join(root, f) for f in files if f.endswith(".settings")]
    preferred = os.path.join(folder, app + ".settings")
    if preferred in found:
        return preferred
    return sorted(found)[0] if found else None


def orvandel_engine_file(home):
    return os.path.join(home, ".config", "Orvandel", "Orvandel.settings")


def juce_base64_decode(text):
    """Inverse of juce::MemoryBlock::toBase64Encoding."""
    dot = text.find(".")
    if dot < 0:
        raise ValueError("no size prefix in JUCE base64 text")
    size = int(text[:dot])
    out = bytearray(size)
    bitpos = 0
    for ch in text[dot + 1:]:
        if ch not in _B64_INDEX:
            continue
        value = _B64_INDEX[ch]
        for b in range(6):
            byte, bit = (bitpos + b) >> 3, (bitpos + b) & 7
            if byte < size and value & (1 << b):
                out[byte] |= 1 << bit
        bitpos += 6
    return bytes(out)


def juce_base64_encode(data):
    """juce::MemoryBlock::toBase64Encoding, for writing doctored states."""
    nchars = (len(data) * 8 + 5) // 6
    chars = []
    for i in range(nchars):
        v = 0
        for b in range(6):
            pos = i * 6 + b
            byte, bit = pos >> 3, pos & 7
            if byte < len(data) and data[byte] & (1 << bit):
                v |= 1 << b
        chars.append(_B64[v])
    return "%d.%s" % (len(data), "".join(chars))


def unwrap_binary_xml(blob):
    """The XML text of a state blob, or raises ValueError."""
    if len(blob) < 9 or blob[:4] != b"VC2!":
        raise ValueError("state blob has no VC2! header")
    length = struct.unpack("<i", blob[4:8])[0]
    if length <= 0:
        raise ValueError("state blob has no XML length")
    return blob[8:8 + length].rstrip(b"\0").decode("utf-8")


def read_properties(path):
    """{name: value} of a JUCE XML properties file. A value stored as an XML
    element comes back as that element. Raises on anything that is not one."""
    root = ET.parse(path).getroot()
    if root.tag != "PROPERTIES":
        raise ValueError("%s: root element is %s, not PROPERTIES" % (path, root.tag))
    props = {}
    for v in root.findall("VALUE"):
        name = v.get("name")
        children = list(v)
        props[name] = children[0] if children else v.get("val", "")
    return props


class ProcessorState:
    def __init__(self, xml_text):
        self.xml_text = xml_text
        self.root = ET.fromstring(xml_text)
        self.params = {p.get("id"): p.get("value") for p in self.root.iter("PARAM")}

    @property
    def tag(self):
        return self.root.tag

    def param(self, pid):
        v = self.params.get(pid)
        return None if v is None else float(v)

    def inst(self, track_index):
        return self.root.get("inst%d" % track_index)

    def note(self, track_index):
        return self.root.get("note%d" % track_index)

    @property
    def kit_name(self):
        return self.root.get("disKit")


def read_wrapper_state(home, app):
    """(properties, ProcessorState) of the wrapper's settings file."""
    return read_wrapper_state_file(wrapper_file(home, app))


def read_wrapper_state_file(path):
    """(properties, ProcessorState) of a wrapper's settings file, wherever it lies."""
    props = read_properties(path)
    text = props.get("filterState")
    if not isinstance(text, str) or not text:
        raise ValueError("no filterState in the wrapper's settings file")
    return props, ProcessorState(unwrap_binary_xml(juce_base64_decode(text)))


def write_wrapper_settings(home, app, audio_setup_xml=None, extra=None):
    """A fresh wrapper settings file, e.g. to point the wrapper at JACK."""
    path = wrapper_file(home, app)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", "<PROPERTIES>"]
    if audio_setup_xml:
        lines.append('  <VALUE name="audioSetup">')
        lines.append("    " + audio_setup_xml)
        lines.append("  </VALUE>")
    for k, v in (extra or {}).items():
        lines.append('  <VALUE name="%s" val="%s"/>' % (k, v))
    lines.append("</PROPERTIES>")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


JACK_AUDIO_SETUP = ('<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" '
                    'audioInputDeviceName="system" audioDeviceRate="44100.0" '
                    'audioDeviceBufferSize="256"/>')
