#!/usr/bin/env python3
"""Checks the HTML page of quarn-batch --results FILE.html the way a browser
would read it: parsed by Python's html.parser, every element closed in order,
nothing loaded from outside (no script, no src, no link, no url()), one table
per exported table, headed by its export key in small type, with as many
cells in each row as the heading has, the printed numbers of the report in
the items table, every graph inline as SVG after the table it draws with its
caption above it, and the data file named by its file name alone. A second
page, of a file whose names and words are markup, control characters and a
name of 10,000 bytes, holds no element or attribute that the
first does not, shows each name as written in its text, and has graphs that
parse as XML with a strict parser. With --browser the same is checked of the
pages as Chromium builds them (its DOM, dumped by the headless browser); where
Chromium is not installed that check is skipped with exit status 77.
Usage: html_page_check.py QUARN_BATCH TEST_DATA_FOLDER [--browser]"""

import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.dom.minidom

VOID = {"meta", "br", "hr", "img", "input", "link", "area", "base", "col", "embed", "source", "track", "wbr"}


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.errors = []
        self.tables = []  # (caption, heading cells, rows of cells)
        self.svgs = 0
        self.caption = None
        self.cell = None
        self.row = None
        self.last_heading = None
        self.key = None  # the text of a <small class="key"> being read
        self.order = []  # ("table", key) and ("figure", caption) in page order
        self.figcaption = None
        self.graph_in_figure = False
        self.markup = set()  # every element and (element, attribute) met
        self.texts = []

    def handle_starttag(self, tag, attrs):
        self.markup.add(tag)
        self.markup.update((tag, name) for name, _ in attrs)
        if tag == "script" or tag == "link" or tag == "iframe":
            self.errors.append("<%s> loads or runs something" % tag)
        for name, value in attrs:
            if name in ("src",) or (name.endswith("href") and value and not value.startswith("#")):
                self.errors.append("<%s %s=%r> refers outside the page" % (tag, name, value))
            if value and "url(" in value and "url(#" not in value:
                self.errors.append("<%s> style refers outside the page: %r" % (tag, value))
        if tag == "svg" and "svg" not in self.open:
            self.svgs += 1
        if tag == "table":
            self.tables.append((self.last_heading, None, []))
            self.order.append(("table", self.last_heading))
        if tag == "tr":
            self.row = []
        if tag in ("td", "th"):
            self.cell = ""
        if tag == "h2":
            self.caption = ""
        if tag == "small" and ("class", "key") in attrs:
            self.key = ""
        if tag == "figure":
            self.order.append(("figure", None))
            self.graph_in_figure = False
        if tag == "svg" and "figure" in self.open:
            self.graph_in_figure = True
        if tag == "figcaption":
            self.figcaption = ""
            if self.graph_in_figure:
                self.errors.append("a caption under its graph")
        if tag not in VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.open.pop()

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.open or self.open[-1] != tag:
            self.errors.append("</%s> closes <%s>" % (tag, self.open[-1] if self.open else "nothing"))
            return
        self.open.pop()
        if tag == "small" and self.key is not None:
            # A heading in words is named by its export key.
            if self.cell is not None:
                self.cell = self.key
            if self.caption is not None:
                self.caption = self.key
            self.key = None
        if tag == "figcaption":
            self.order[-1] = ("figure", self.figcaption)
            self.figcaption = None
        if tag in ("td", "th") and self.row is not None:
            self.row.append(self.cell)
            self.cell = None
        if tag == "tr" and self.tables:
            caption, heading, rows = self.tables[-1]
            if heading is None:
                self.tables[-1] = (caption, self.row, rows)
            else:
                rows.append(self.row)
            self.row = None
        if tag == "h2":
            self.last_heading = self.caption
            self.caption = None

    def handle_data(self, data):
        self.texts.append(data)
        if self.key is not None:
            self.key += data
        elif self.cell is not None:
            self.cell += data
        elif self.caption is not None:
            self.caption += data
        if self.figcaption is not None:
            self.figcaption += data


def read_page(batch, data_folder, arguments, browser):
    """The page quarn-batch writes for a DIF run of `arguments`, or the DOM `browser` builds of it when one is
    given, parsed; or why there is none."""
    with tempfile.TemporaryDirectory() as folder:
        page_path = os.path.join(folder, "results.html")
        run = subprocess.run([batch] + arguments + ["--analysis", "dif-dichotomous", "--results", page_path],
                             cwd=data_folder, capture_output=True, env=dict(os.environ, LC_ALL="C"))
        if run.returncode != 0:
            return None, None, "quarn-batch exited %d: %r" % (run.returncode, run.stderr)
        if browser:
            dump = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom",
                                   "file://" + page_path], capture_output=True, timeout=120)
            text = dump.stdout.decode("utf-8")
        else:
            with open(page_path, encoding="utf-8") as page_file:
                text = page_file.read()
    page = Page()
    page.feed(text)
    page.close()
    return text, page, run.stderr


def check(batch, data_folder, browser):
    failures = []
    text, page, errors = read_page(batch, data_folder, ["data/verbal.txt", "--items", "1-24", "--group", "26",
                                                        "--reference", "0", "--focal", "1"], browser)
    if page is None or errors:
        return [errors]
    failures += page.errors
    if page.open:
        failures.append("elements left open: %s" % page.open)
    if not text.startswith("<!DOCTYPE html>"):
        failures.append("no doctype")
    captions = [caption for caption, _, _ in page.tables]
    if captions != ["run", "items", "conditional", "strata", "p_values"]:
        failures.append("tables %s" % captions)
    for caption, heading, rows in page.tables:
        for row in rows:
            if len(row) != len(heading):
                failures.append("%s: a row of %d cells under %d headings" % (caption, len(row), len(heading)))
    items = dict((caption, (heading, rows)) for caption, heading, rows in page.tables).get("items")
    if items:
        heading, rows = items
        first = dict(zip(heading, rows[0]))
        # Var 1 of the golden report verbal-dif-dichotomous.txt:
        # 1.7076 0.5309 0.3597 1.476 0.205 OK A.
        printed = [first.get(c) for c in ("mh_chi", "mh_lor", "lor_se", "lor_z", "bd", "cdr", "ets")]
        if printed != ["1.7076", "0.5309", "0.3597", "1.476", "0.205", "OK", "A"]:
            failures.append("Var 1 printed as %s" % printed)
    # The three graphs of the dichotomous DIF analysis, each after the table it draws.
    if page.svgs != 3:
        failures.append("%d inline graphs, not 3" % page.svgs)
    expected_order = [("table", "run"), ("table", "items"), ("figure", "Item Log Odds Ratios"),
                      ("table", "conditional"), ("figure", "Conditional Differences"), ("table", "strata"),
                      ("figure", "Group Curves"), ("table", "p_values")]
    if page.order != expected_order:
        failures.append("tables and graphs in the order %s" % page.order)
    settings = dict((row[0], row[1]) for row in dict((caption, rows) for caption, _, rows in page.tables)["run"])
    if settings.get("data_file") != "verbal.txt":
        failures.append("the data file named %r, not by its file name" % settings.get("data_file"))
    if "data/verbal.txt" in text:
        failures.append("the page names the data file's folder")
    return failures + check_hostile_names(batch, data_folder, page.markup, browser)


def png_picture(path):
    """Writes a 64 x 64 magenta PNG: what a name <img src="path"> would pull in."""
    import struct
    import zlib
    rows = b"".join(b"\x00" + b"\xff\x00\xff" * 64 for _ in range(64))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as picture:
        picture.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def check_hostile_names(batch, data_folder, written_markup, browser):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        picture = os.path.join(folder, "picture.png")
        png_picture(picture)
        image = '<img src="%s">' % picture
        names = ["<script>alert(1)</script>", '"><img src=x onerror=alert(1)>', "]]>", "<!--", "Math & Science",
                 image, "<b>bold</b>", "&lt;kept&gt;", "line\u2028separator", "bell\x07here", "x" * 10000]
        words = {"0": "<i>boys</i> & " + image, "1": "</td><script>alert(2)</script>"}
        data_path = os.path.join(folder, "hostile.txt")
        with open(data_path, "w", encoding="utf-8") as data:
            quoted = ['"%s"' % name.replace('"', '""') if '"' in name else name for name in names]
            data.write("\t".join(quoted + ["group"]) + "\n")
            with open(os.path.join(data_folder, "data", "verbal.txt")) as verbal:
                for line in verbal:
                    cells = line.split()
                    if cells:
                        data.write("\t".join(cells[:len(names)] + [words[cells[25]]]) + "\n")
        group = str(len(names) + 1)
        text, page, errors = read_page(batch, data_folder, [data_path, "--delimiter", "tab", "--header", "--items",
                                                            "1-%d" % len(names), "--group", group, "--reference",
                                                            words["0"], "--focal", words["1"]], browser)
    if page is None:
        return [errors]
    failures += ["hostile names: " + error for error in page.errors]
    for markup in sorted(page.markup - written_markup, key=str):
        failures.append("hostile names: the page holds %s, which the program does not write" % (markup,))
    shown = "".join(page.texts)
    for name in [name for name in names if "\x07" not in name] + list(words.values()):
        if name not in shown:
            failures.append("hostile names: %r is not shown as written" % name[:100])
    if "bell\ufffdhere" not in shown:
        failures.append("hostile names: a control character is not shown as U+FFFD")
    for svg in re.findall(r"<svg.*?</svg>", text, re.S):
        try:
            xml.dom.minidom.parseString(svg)
        except Exception as error:
            failures.append("hostile names: a graph is not XML: %s" % error)
    if "data:image" in text:
        failures.append("hostile names: the page embeds a picture")
    return failures


if __name__ == "__main__":
    browser = None
    if "--browser" in sys.argv[3:]:
        browser = shutil.which("chromium") or shutil.which("chromium-browser")
        if browser is None:
            print("skipped: Chromium is not installed, so the page's DOM in a browser is not checked")
            sys.exit(77)
    problems = check(sys.argv[1], sys.argv[2], browser)
    for problem in problems[:20]:
        print(problem)
    sys.exit(1 if problems else 0)
