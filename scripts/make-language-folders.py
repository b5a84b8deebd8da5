#!/usr/bin/env python3
"""Writes the language folders of the languages that have no translated texts yet.

Every language of the translation kit's table needs a folder with a Localizable table, or its
UI would show the Chinese source texts. Until a translation exists, such a folder carries the
English table. Run from the repository root after adding English texts.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "resources"
TRANSLATED = {"zh-Hans", "zh-Hant", "en", "ja", "ko"}


def main():
    table = json.loads((ROOT / "TranslationKit.bundle" / "language_data.json").read_text(encoding="utf-8"))
    english = (ROOT / "en.lproj" / "Localizable.strings").read_text(encoding="utf-8")
    for record in table:
        code = record["apple_language_code"]
        if code in TRANSLATED:
            continue
        folder = ROOT / f"{code}.lproj"
        folder.mkdir(exist_ok=True)
        header = f"/* {record['language_name']}: English texts until the translation is done. */\n"
        (folder / "Localizable.strings").write_text(header + english, encoding="utf-8")
        print(f"wrote {folder.name}")


if __name__ == "__main__":
    main()
