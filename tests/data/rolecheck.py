"""The client's database role against the rights the client's own SQL needs.

    rolecheck.py SOURCE_DIR

Reads what the client does to the ERP from its sources (client/**/*.cpp):
  - every SQL text: the string literals, alone and joined into statements as tsqlcheck.py joins
    them, so that a piece kept in a constant ("FROM B2B_ONERI_SIKAYET WHERE ...") counts too;
    FROM and JOIN need SELECT, INSERT INTO needs INSERT, UPDATE ... SET needs UPDATE of the columns
    it sets and SELECT (its WHERE reads the table), DELETE FROM needs DELETE and SELECT; a DBO.NAME( call needs
    EXECUTE on the function;
  - the procedures of the datasets (makeDataset(..., K::Procedure, "NAME"), setProcedureName):
    EXECUTE;
  - the tables datasets write their edits back to (setUpdateTable): UPDATE and SELECT.
The directory database's statements (MySQL) are not the ERP's and are left out.

Reads the role's rights from the GRANT statements of erp/sqlserver/40_B2B_ISTEMCI.sql and prints
one JSON object: what is needed (with where), what is granted, what is missing from the role and
what the role grants that nothing needs. Names are compared upper-cased without the dbo. owner.
An UPDATE statement needs the columns it sets ("UPDATE CARI (OZELALAN5)"); a dataset that writes
its edits back needs UPDATE on the whole table.
"""

import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import tsqlcheck  # noqa: E402

ROLE_FILE = Path("erp") / "sqlserver" / "40_B2B_ISTEMCI.sql"
# Files that speak to the directory database, or to the system (WMI's query language reads like
# SQL), not to the ERP.
NOT_ERP_FILES = {"client/data/mysqldriver.cpp", "client/shell/b2badmin.cpp",
                 "client/platform/processorinformation_windows.cpp"}
NOT_ERP_TEXT = re.compile(r"\b(b2b_connections|INFORMATION_SCHEMA)\b", re.IGNORECASE)

OWNER = r"(?:\[?(?i:dbo)\]?\.)?"
NAME = r"\[?([A-Za-z_][A-Za-z0-9_]*)\]?"
READS = re.compile(r"\b(?:FROM|JOIN)\s+" + OWNER + NAME + r"(?!\s*\()")
INSERTS = re.compile(r"\bINSERT\s+INTO\s+" + OWNER + NAME)
UPDATES = re.compile(r"\bUPDATE\s+" + OWNER + NAME + r"\s+SET\b((?:(?!\bWHERE\b).)*)", re.DOTALL)
ASSIGNED = re.compile(r"(?:^|,)\s*(?:\w+\.)?\[?([A-Za-z_]\w*)\]?\s*=")
DELETES = re.compile(r"\bDELETE\s+FROM\s+" + OWNER + NAME)
FUNCTIONS = re.compile(r"\bDBO\.([A-Za-z_]\w*)\s*\(")
# A word after FROM that is no table: FROM (SELECT ...) is caught by the name pattern needing a
# letter; these are the words T-SQL allows there otherwise.
NOT_TABLES = {"SELECT", "WHERE"}

PROCEDURE_DATASET = re.compile(r"K::Procedure\s*,\s*QStringLiteral\(\s*\"([^\"]+)\"\s*\)")
PROCEDURE_NAME = re.compile(r"setProcedureName\(\s*QStringLiteral\(\s*\"([^\"]+)\"\s*\)")
UPDATE_TABLE = re.compile(r"setUpdateTable\(\s*QStringLiteral\(\s*\"([^\"]+)\"\s*\)")

GRANT = re.compile(r"^\s*GRANT\s+([A-Z0-9_ ,()]+?)\s+ON\s+(?:OBJECT::)?" + OWNER + NAME + r"\s+TO\s+",
                   re.IGNORECASE | re.MULTILINE)
# A right is (permission, object, column); column "*" is the whole object.
WHOLE = "*"


def bare(name):
    name = name.split(";")[0]
    return re.sub(r"^\[?dbo\]?\.", "", name, flags=re.IGNORECASE).strip("[]").upper()


def sql_rights(text, case=re.IGNORECASE):
    """A single literal is read with its keywords in capitals (as a piece of SQL, not prose that
    says "from"); a joined statement in any case. An UPDATE needs the columns it sets; one whose
    SET clause is not in the text needs the whole table only when the text is a whole statement
    (a literal that ends after SET is read again joined with the next)."""
    def found(pattern):
        return re.compile(pattern.pattern, case | pattern.flags).finditer(text)

    rights = set()
    for match in found(READS):
        if match.group(1).upper() not in NOT_TABLES:
            rights.add(("SELECT", bare(match.group(1)), WHOLE))
    for match in found(INSERTS):
        rights.add(("INSERT", bare(match.group(1)), WHOLE))
    for match in found(UPDATES):
        table = bare(match.group(1))
        columns = {c.upper() for c in ASSIGNED.findall(match.group(2))}
        if columns or case:
            rights |= {("UPDATE", table, c) for c in columns or {WHOLE}} | {("SELECT", table, WHOLE)}
    for match in found(DELETES):
        rights |= {("DELETE", bare(match.group(1)), WHOLE), ("SELECT", bare(match.group(1)), WHOLE)}
    for match in found(FUNCTIONS):
        rights.add(("EXECUTE", bare(match.group(1)), WHOLE))
    return rights


def needed_rights(source):
    needed = {}

    def need(rights, where):
        for right in rights:
            needed.setdefault(right, set()).add(where)

    for path in sorted((source / "client").rglob("*.cpp")):
        where = str(path.relative_to(source))
        if where in NOT_ERP_FILES:
            continue
        text = path.read_text(encoding="utf-8")
        for kind, value in tsqlcheck.cpp_tokens(text):
            if kind == "string" and not NOT_ERP_TEXT.search(value):
                need(sql_rights(value, 0), where)
        for pattern, rights in ((PROCEDURE_DATASET, ("EXECUTE",)), (PROCEDURE_NAME, ("EXECUTE",)),
                                (UPDATE_TABLE, ("UPDATE", "SELECT"))):
            for match in pattern.finditer(text):
                need({(right, bare(match.group(1)), WHOLE) for right in rights}, where)
    for statement in tsqlcheck.client_statements(source):
        if statement["where"] not in NOT_ERP_FILES and not NOT_ERP_TEXT.search(statement["text"]):
            need(sql_rights(statement["text"]), statement["where"])
    return needed


def granted_rights(source):
    text = tsqlcheck.strip_comments((source / ROLE_FILE).read_text(encoding="utf-8"))
    granted = set()
    for match in GRANT.finditer(text):
        for permission in re.findall(r"([A-Za-z]+)\s*(?:\(([^)]*)\))?", match.group(1)):
            columns = [c.strip().strip("[]").upper() for c in permission[1].split(",") if c.strip()]
            for column in columns or [WHOLE]:
                granted.add((permission[0].upper(), bare(match.group(2)), column))
    return granted


def label(right):
    return f"{right[0]} {right[1]}" + ("" if right[2] == WHOLE else f" ({right[2]})")


def main():
    source = Path(sys.argv[1])
    needed = needed_rights(source)
    granted = granted_rights(source)
    # A need is met by its own grant or by the right on the whole object; a grant is needed only
    # as it is (a right on the whole object where only columns are needed is too much).
    missing = {n for n in needed if n not in granted and (n[0], n[1], WHOLE) not in granted}
    print(json.dumps({
        "needed": {label(r): sorted(w) for r, w in sorted(needed.items())},
        "granted": sorted(label(r) for r in granted),
        "missing": sorted(label(r) for r in missing),
        "unneeded": sorted(label(r) for r in granted - set(needed)),
    }, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main()
