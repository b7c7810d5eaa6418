#!/usr/bin/env python3
"""Makes the completion of the built-in AutoCorrect lists from Debian's
libreoffice-common lists (MPL-2.0): resources/raw/TXT/RPLCTXT_N.txt,
CAPSENTEX_N.txt and OTHEREX_N.txt for English (9), German (7), Spanish (10)
and French (12), Windows-1252, one entry a line (a replacement is from-text,
tab, to-text), lines ending in CR LF. The program puts its own entries first
and takes from these files only from-texts it does not have.

Entries that the program's lists cannot hold are left out: patterns (".*"),
emoji keywords (":name:"), texts outside Windows-1252, from-texts over 64
characters, and entries that change nothing.

  autocorrect-lists.py [SOURCE_FOLDER] [TARGET_FOLDER]
"""
import os
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = "{http://openoffice.org/2001/block-list}"
LANGUAGES = {9: "en-US", 7: "de", 10: "es", 12: "fr"}
NOTICE = (
    "The entries of these lists come from LibreOffice's AutoCorrect lists, as Debian's\r\n"
    "libreoffice-common ships them (share/autocorr/acor_*.dat):\r\n"
    "Copyright 2000, 2010 Oracle and/or its affiliates.\r\n"
    "Copyright (c) 2000, 2010 LibreOffice contributors and/or their affiliates.\r\n"
    "This Source Code Form is subject to the terms of the Mozilla Public License, v. 2.0.\r\n"
    "If a copy of the MPL was not distributed with this file, You can obtain one at\r\n"
    "https://mozilla.org/MPL/2.0/.\r\n"
    "tools/autocorrect-lists.py converted them to Windows-1252 and left out the entries\r\n"
    "the program's lists cannot hold.\r\n"
)


def encodable(text):
    try:
        text.encode("cp1252")
        return True
    except UnicodeEncodeError:
        return False


def blocks(archive, member):
    try:
        root = ET.fromstring(archive.read(member))
    except KeyError:
        return []
    return [(b.get(NS + "abbreviated-name") or "", b.get(NS + "name")) for b in root.iter(NS + "block")]


def usable(text):
    return (text and encodable(text) and len(text) <= 64 and ".*" not in text and "\t" not in text
            and "\n" not in text and "\r" not in text and not (len(text) > 2 and text[0] == ":" and text[-1] == ":"))


def convert(source, language):
    with zipfile.ZipFile(source) as archive:
        replacements = {}
        for short, long in blocks(archive, "DocumentList.xml"):
            if long is None or not usable(short) or not usable(long) or short == long or short in replacements:
                continue
            replacements[short] = long
        sentence = sorted({s for s, _ in blocks(archive, "SentenceExceptList.xml") if usable(s)})
        words = sorted({s for s, _ in blocks(archive, "WordExceptList.xml") if usable(s)})
    lists = {
        "RPLCTXT": [f"{k}\t{v}" for k, v in sorted(replacements.items())],
        "CAPSENTEX": sentence,
        "OTHEREX": words,
    }
    return {f"{name}_{language}": entries for name, entries in lists.items()}


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/lib/libreoffice/share/autocorr"
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(top, "resources", "raw", "TXT")
    os.makedirs(target, exist_ok=True)
    for language, tag in LANGUAGES.items():
        for name, entries in convert(os.path.join(source, f"acor_{tag}.dat"), language).items():
            with open(os.path.join(target, name + ".txt"), "wb") as out:
                out.write("".join(e + "\r\n" for e in entries).encode("cp1252"))
    with open(os.path.join(target, "NOTICE.txt"), "wb") as out:
        out.write(NOTICE.encode("cp1252"))


if __name__ == "__main__":
    main()
