"""Prints a dBASE table as an independent reader (dbfread) sees it.

Line 1: "records <n> fields <n>"; one line per field "field <name> <type>
<length> <decimals>"; then one line per present record with the raw field
texts, blanks trimmed, joined by '|'. Exit code 3 when dbfread is missing.
"""
import sys

try:
    from dbfread import DBF
except ImportError:
    sys.exit(3)

table = DBF(sys.argv[1], raw=True, encoding="latin-1", load=True)
print("records %d fields %d" % (len(table.records), len(table.fields)))
for f in table.fields:
    print("field %s %s %d %d" % (f.name, f.type, f.length, f.decimal_count))
for record in table.records:
    print("|".join(v.decode("latin-1").strip() for v in record.values()))
