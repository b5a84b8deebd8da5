#!/usr/bin/env python3
"""Writes resources/countryList.plist and resources/countryCodeList.plist from the table
that names.cpp prints (region, calling code, initial, latin, zh-Hans, zh-Hant, en, ja, ko),
and prints the Localizable entries of the names for each language to stdout as JSON."""
import json
import sys
from xml.sax.saxutils import escape

rows = [line.rstrip('\n').split('\t') for line in open(sys.argv[1], encoding='utf-8') if line.strip()]
out_dir = sys.argv[2]

groups = {}
for region, code, initial, latin, hans, hant, en, ja, ko in rows:
    groups.setdefault(initial, []).append((latin, hans, code))
for entries in groups.values():
    entries.sort()


def write(path, code_key):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key in sorted(groups):
        lines.append('\t<key>%s</key>' % escape(key))
        lines.append('\t<array>')
        for _, name, code in groups[key]:
            lines.append('\t\t<dict>')
            lines.append('\t\t\t<key>country</key>')
            lines.append('\t\t\t<string>%s</string>' % escape(name))
            lines.append('\t\t\t<key>%s</key>' % code_key)
            lines.append('\t\t\t<string>%s</string>' % code)
            lines.append('\t\t</dict>')
        lines.append('\t</array>')
    lines += ['</dict>', '</plist>', '']
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


write(out_dir + '/countryList.plist', 'mobile_prefix')
write(out_dir + '/countryCodeList.plist', 'code')
names = {lang: {r[4]: r[4 + i] for r in rows} for i, lang in enumerate(['zh-Hans', 'zh-Hant', 'en', 'ja', 'ko'])}
json.dump(names, sys.stdout, ensure_ascii=False)
