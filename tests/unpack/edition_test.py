#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The reader's --edition: every article page shows the lines of the unpacked
article as the reader shows them, every page is well-formed HTML5, every link
and image resolves, the hidden part appears only with --unlocked.

    edition_test.py READER...
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile

CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
HUNGARIAN = {0x8B: "ő", 0x8D: "Í", 0x8F: "Á", 0x93: "ő", 0x95: "Ó", 0x96: "ű", 0x97: "Ú",
             0x98: "Ő", 0x9E: "Ű"}


def glyph(b):
    """The character the issue's font shows for byte b (an empty glyph: a blank)."""
    if b in HUNGARIAN:
        return HUNGARIAN[b]
    if b < 0x20:
        return CONTROL_GLYPHS[b]
    if b == 0x7F:
        return "⌂"
    if b == 0xFF:
        return " "
    return bytes([b]).decode("cp437")


def visible(text):
    """A kept line's characters as the reader shows them: markup and colour bytes take no room."""
    out, i = "", 0
    while i < len(text):
        c = text[i]
        if c == "\\" and text[i + 1:i + 2] in ("\\", "*"):
            out += text[i + 1]
            i += 2
        elif c == "\\" and re.match(r"x[0-9A-Fa-f]{2}", text[i + 1:i + 4]):
            b = int(text[i + 2:i + 4], 16)
            if b not in (0xAB, 0xAC, 0xAD):
                out += glyph(b)
            i += 4
        elif c == "*":
            i += 1
        else:
            out += c
            i += 1
    return out


def expected_pages(kept):
    lines, noend = [], False
    for raw in kept.split("\n")[:-1]:
        if raw.startswith("%"):
            continue
        if raw == "@noend":
            noend = True
        elif raw == "@page":
            while len(lines) % 20:
                lines.append("")
        elif raw.startswith("@portrait "):
            lines.append(" " * int(raw.split()[2]))
        elif raw.startswith("# "):
            t = visible(raw[2:])
            lines.append(" " * max(0, (76 - len(t)) // 2) + t)
        else:
            lines.append(visible(raw))
    crs = len(lines) - (1 if noend else 0)
    return [lines[p * 20:p * 20 + 20] for p in range(crs // 20 + 1)]


VOID = {"img", "meta", "link", "br"}
KNOWN = VOID | {"html", "head", "body", "title", "header", "main", "nav", "section", "h1", "h2",
                "h3", "p", "ul", "li", "a", "span", "div", "em", "strong"}
PHRASING_ONLY = {"p", "span", "a", "h1", "h2", "h3", "title", "em", "strong"}
BLOCKS = {"div", "h1", "h2", "h3", "p", "ul", "section", "nav", "header", "main"}


class Page(html.parser.HTMLParser):
    """A strict reading of one page: every element known and closed in order."""

    def __init__(self, path):
        super().__init__()
        self.path, self.errors, self.stack = path, [], []
        self.doctype, self.ids, self.links, self.pages = False, set(), [], []
        self.line_depth, self.line, self.html_lang, self.charset, self.title = 0, "", None, False, ""

    def error(self, what):
        self.errors.append(f"{self.path}:{self.getpos()[0]}: {what}")

    def handle_decl(self, decl):
        self.doctype = decl.lower() == "doctype html"

    def handle_starttag(self, tag, attrs):
        names = [a for a, _ in attrs]
        a = dict(attrs)
        if not self.doctype:
            self.error("no <!DOCTYPE html> before the first element")
        if tag not in KNOWN:
            self.error(f"unknown element <{tag}>")
        if len(set(names)) != len(names):
            self.error(f"<{tag}> repeats an attribute")
        if tag in BLOCKS and any(t in PHRASING_ONLY for t in self.stack):
            self.error(f"<{tag}> inside <{self.stack[-1]}>")
        if tag == "li" and (not self.stack or self.stack[-1] != "ul"):
            self.error("<li> outside <ul>")
        if "id" in a:
            if a["id"] in self.ids:
                self.error(f"id {a['id']} twice")
            self.ids.add(a["id"])
        if tag == "html":
            self.html_lang = a.get("lang")
        if tag == "meta" and a.get("charset", "").lower() == "utf-8":
            self.charset = True
        if tag == "img":
            if not a.get("alt"):
                self.error("an image without alt text")
            self.links.append(a.get("src", ""))
        if tag in ("a", "link"):
            self.links.append(a.get("href", ""))
        if tag == "section" and "page" in a.get("class", "").split():
            self.pages.append([])
        if "line" in a.get("class", "").split():
            self.line_depth, self.line = len(self.stack) + 1, ""
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        if tag not in VOID:
            self.error(f"<{tag}/> is not a void element")
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag in VOID:
            self.error(f"</{tag}> closes a void element")
            return
        if not self.stack or self.stack[-1] != tag:
            self.error(f"</{tag}> does not close <{self.stack[-1] if self.stack else ''}>")
            return
        if self.line_depth == len(self.stack):
            self.pages[-1].append(self.line)
            self.line_depth = 0
        self.stack.pop()

    def handle_data(self, data):
        if self.line_depth:
            self.line += data
        if self.stack and self.stack[-1] == "title":
            self.title += data


def read_page(path):
    p = Page(path)
    p.feed(open(path, encoding="utf-8").read())
    p.close()
    if p.stack:
        p.error(f"elements left open: {p.stack}")
    if p.html_lang != "hu" or not p.charset or not p.title.strip():
        p.error("needs <html lang=\"hu\">, <meta charset=\"utf-8\"> and a title")
    return p


def check_edition(folder, unpacked, unlocked, failures):
    pages = {}
    for root, _, names in os.walk(folder):
        for n in names:
            if n.endswith(".html"):
                path = os.path.join(root, n)
                pages[path] = read_page(path)
                failures.extend(pages[path].errors)
    # Links and images resolve, fragments included.
    for path, p in pages.items():
        for link in p.links:
            target, _, fragment = link.partition("#")
            full = os.path.normpath(os.path.join(os.path.dirname(path), target)) if target else path
            if not os.path.isfile(full):
                failures.append(f"{path}: {link} does not resolve")
            elif fragment and (full not in pages or fragment not in pages[full].ids):
                failures.append(f"{path}: {link}: no such id")
    # Every shown article's text, page by page, against the unpacked article.
    outline = open(os.path.join(unpacked, "outline.txt"), encoding="utf-8").read()
    hidden_at = outline.find("\nhidden\n")
    by_number = {}
    for path, p in pages.items():
        m = re.search(r"MP64CIKK\.(\d{3})", open(path, encoding="utf-8").read())
        if m:
            by_number[int(m.group(1))] = p
    seen = 0
    for m in re.finditer(r'^article "(.*?)" ".*?" (\S+) verbatim line=(\d+)$', outline, re.M):
        hidden = hidden_at >= 0 and m.start() > hidden_at
        number = int(m.group(3))
        index = open(os.path.join(folder, "index.html"), encoding="utf-8").read()
        if hidden and not unlocked:
            if number in by_number or f">{m.group(1)}<" in index:
                failures.append(f"{folder}: hidden article {m.group(1)} shown while locked")
            continue
        if number not in by_number:
            failures.append(f"{folder}: no page for article {number}")
            continue
        kept = open(os.path.join(unpacked, m.group(2)), encoding="utf-8").read()
        if by_number[number].pages != expected_pages(kept):
            failures.append(f"{folder}: article {number} ({m.group(2)}) differs from its text")
        seen += 1
    if seen == 0:
        failures.append(f"{folder}: no article checked")


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for n, reader in enumerate(sys.argv[1:]):
            dirs = [os.path.join(work, f"{n}-{k}") for k in ("unpacked", "locked", "unlocked")]
            for args in (["--unpack", dirs[0]], ["--edition", dirs[1]],
                         ["--edition", dirs[2], "--unlocked"]):
                subprocess.run([reader] + args, check=True, stdout=subprocess.DEVNULL)
            check_edition(dirs[1], dirs[0], False, failures)
            check_edition(dirs[2], dirs[0], True, failures)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("edition_test: all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
