#!/usr/bin/python3
"""Checks a web page the program wrote against the document's text.

usage: check-html-page.py PAGE.htm TEXT.txt

TEXT is the document's text as `tvdump FILE` prints it (UTF-8). The page must
parse with html5lib with no error; decoded by its
declared charset (no-break spaces as spaces, tab fillers and note marks
taken out) its body must hold the document's words in order; notes come
after the rule; every picture it names must be read by ImageMagick's
identify. Prints what is wrong and exits 1, or exits 0.
"""
import os
import re
import subprocess
import sys

import html5lib

ALLOWED = set()


def words(text):
    # Tab fillers and note marks are what the page adds: leaders and brackets go.
    text = text.replace("\u00a0", " ").replace("\u00ad", "")
    # Controls the page cannot hold stand there as U+FFFD.
    text = re.sub("[\u0080-\u009f\u007f]", "\ufffd", text)
    text = re.sub(r"[\[\]._\-\u2011]", " ", text)
    return text.split()


def body_text(node, out):
    if node.text:
        out.append(node.text)
    for child in node:
        tag = child.tag.split("}")[-1] if isinstance(child.tag, str) else ""
        if tag == "a" and re.match(r"_(foot|end)note(ref)?\d+$", child.get("name") or ""):
            # A note mark: the page's own, not the document's text.
            if child.tail:
                out.append(child.tail)
            continue
        block = tag in ("p", "br", "hr")
        if block:
            out.append(" ")
        body_text(child, out)
        if block:
            out.append(" ")
        if child.tail:
            out.append(child.tail)


def main():
    page, text = sys.argv[1], sys.argv[2]
    with open(page, "rb") as f:
        data = f.read()
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    tree = parser.parse(data)
    problems = []
    for pos, code, datavars in parser.errors:
        if code not in ALLOWED:
            problems.append("parse error %s at %s %s" % (code, pos, datavars))
    charset = re.search(rb'charset=(windows-\d+)"', data)
    if not charset or parser.documentEncoding.lower().replace("cp", "windows-") not in (
            charset.group(1).decode(), "windows-1252"):
        problems.append("charset %s read as %s" % (charset and charset.group(1), parser.documentEncoding))
    body = tree.find("body")
    parts = []
    body_text(body, parts)
    page_words = words("".join(parts))
    with open(text, encoding="utf-8", errors="replace") as f:
        doc_words = words(f.read())
    at = 0
    for i, w in enumerate(doc_words):
        try:
            at = page_words.index(w, at) + 1
        except ValueError:
            problems.append("word %d %r of the document is missing after page word %d (%r)" %
                            (i, w, at, " ".join(page_words[max(0, at - 5):at + 5])))
            break
    # Notes come after the rule.
    order = [el for el in body.iter() if isinstance(el.tag, str)]
    rules = [i for i, el in enumerate(order) if el.tag == "hr"]
    for i, el in enumerate(order):
        name = el.get("name") or ""
        if re.match(r"_(foot|end)note\d+$", name) and (not rules or i < rules[0]):
            problems.append("note %s stands before the rule" % name)
    folder = os.path.dirname(os.path.abspath(page))
    for img in body.iter("img"):
        src = img.get("src") or ""
        path = os.path.join(folder, src.replace("%20", " ").replace("%25", "%").replace("%3F", "?"))
        if subprocess.run(["identify", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            problems.append("identify cannot read picture %s" % src)
    for p in problems[:20]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
