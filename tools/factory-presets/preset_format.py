"""Writes preset documents in the program's preset-file text form.

The form is the framework's default XML text: declaration, empty line, two spaces of
indentation per level, a start tag's attributes wrapped once the attributes already on the
line exceed 60 characters, CR LF line ends. Numbers are written either short (version 6
designs, readable by hand) or as older versions wrote them (20 decimals)."""

import re
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WRAP = 60
NEWLINE = "\r\n"
HEADER = '<?xml version="1.0" encoding="UTF-8"?>'


def parameter_rows():
    """(id, maximum, default) for every host parameter, in host order, read from the table."""
    text = (ROOT / "processor" / "Params.cpp").read_text()
    rows = re.findall(r'\{ParamId::(\w+), "[^"]*", ([0-9.]+)f, ([0-9.]+)f,', text)
    assert len(rows) == 170, len(rows)
    return [(i, float(m), float(d)) for i, m, d in rows]


def as_float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def short_number(value):
    """Readable decimal: the float's value rounded to six places."""
    text = f"{as_float32(value):.6f}".rstrip("0")
    return text + "0" if text.endswith(".") else text


def old_number(value):
    return f"{as_float32(value):.20f}"


def escape(text):
    out = []
    for ch in text:
        if ch == "&":
            out.append("&amp;")
        elif ch == '"':
            out.append("&quot;")
        elif ch == "<":
            out.append("&lt;")
        elif ch == ">":
            out.append("&gt;")
        elif ord(ch) < 32 or ord(ch) > 126:
            raise ValueError("factory texts are plain ASCII")
        else:
            out.append(ch)
    return "".join(out)


class Element:
    def __init__(self, tag, attributes=None, children=None):
        self.tag = tag
        self.attributes = list(attributes or [])
        self.children = list(children or [])

    def add(self, tag, attributes=None):
        child = Element(tag, attributes)
        self.children.append(child)
        return child

    def write(self, out, indent):
        out.append(" " * indent + "<" + self.tag)
        attribute_indent = indent + len(self.tag) + 1
        line_length = 0
        for name, value in self.attributes:
            if line_length > WRAP:
                out.append(NEWLINE + " " * attribute_indent)
                line_length = 0
            piece = f' {name}="{escape(value)}"'
            out.append(piece)
            line_length += len(piece)
        if self.children:
            out.append(">")
            for child in self.children:
                out.append(NEWLINE)
                child.write(out, indent + 2)
            out.append(NEWLINE + " " * indent + "</" + self.tag + ">")
        else:
            out.append("/>")

    def text(self):
        out = [HEADER, NEWLINE, NEWLINE]
        self.write(out, 0)
        out.append(NEWLINE)
        return "".join(out)
