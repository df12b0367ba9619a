"""T-SQL syntax of the client's statements and of the SQL Server kit, checked with sqlglot.

    tsqlcheck.py SOURCE_DIR

Reads every statement the client sends to the ERP (the SQL string literals of client/**/*.cpp;
adjacent literals and lists of lines make one statement) and every statement inside the kit's
procedures, functions and views (erp/sqlserver/*.sql), and parses each with sqlglot's T-SQL
dialect. Prints one JSON object: the statements checked, the ones that failed with sqlglot's
message, and what sqlglot cannot read (counted by kind, never silently passed).

It also lists the client's sub-queries used as one value (compared with '=', or a column of the
result) that may give several rows, which SQL Server refuses (Msg 512) where SQLite silently takes
the first: one value is sure when the sub-query aggregates, takes TOP 1 in a stated ORDER BY, or
looks a row up by its ID.

What this sqlglot (10.6) cannot read, and how the check treats it:
  - CREATE PROCEDURE / FUNCTION / VIEW: the header is skipped, the statements of the body are
    checked one by one;
  - IF and ELSE: the condition is checked as an expression (SELECT CASE WHEN ... END), the
    statement it guards is checked on its own; BEGIN ... END blocks are opened;
  - SET @variable = expression: the expression is checked (SELECT expression);
  - a query hint at the end of a statement (OPTION (RECOMPILE)): counted as not read, the
    statement before it is checked;
  - DECLARE, SET NOCOUNT / XACT_ABORT / NOEXEC, THROW, PRINT, BEGIN / COMMIT TRANSACTION,
    CREATE TABLE with its inline indexes, CREATE CLUSTERED INDEX (of an indexed view), and the
    role's CREATE ROLE / GRANT: counted as not read;
  - a table-valued function called with its schema (FROM dbo.F(...)): read without the schema.
"""

import json
import re
import sys
from pathlib import Path

import sqlglot
from sqlglot import ErrorLevel

STATEMENT_START = re.compile(r"^\s*(SELECT|INSERT|UPDATE|DELETE|WITH|MERGE)\b", re.IGNORECASE)
# The start of a statement in a literal, as against a text that begins with one of the words.
CLIENT_START = re.compile(
    r"^\s*(SELECT\s|INSERT\s+INTO\s|UPDATE\s+[\w.]+\s+SET\b|DELETE\s+FROM\s|WITH\s+\w+\s*(\(|AS\s))", re.IGNORECASE)
# The directory database is MySQL, not the ERP.
NOT_ERP = re.compile(r"\bb2b_connections\b", re.IGNORECASE)


# ---- the client's statements --------------------------------------------------------------

def cpp_tokens(text):
    """String literals (with their contents) and the code between them; comments dropped."""
    tokens = []
    i, n = 0, len(text)
    code = []
    while i < n:
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.index("(", i)
            delimiter = text[i + 2:open_paren]
            end = text.index(")" + delimiter + '"', open_paren)
            tokens.append(("code", "".join(code)))
            code = []
            tokens.append(("string", text[open_paren + 1:end]))
            i = end + len(delimiter) + 2
        elif text[i] == '"':
            j = i + 1
            value = []
            while text[j] != '"':
                if text[j] == "\\":
                    escaped = text[j + 1]
                    value.append({"n": "\n", "r": "\r", "t": "\t"}.get(escaped, escaped))
                    j += 2
                else:
                    value.append(text[j])
                    j += 1
            tokens.append(("code", "".join(code)))
            code = []
            tokens.append(("string", "".join(value)))
            i = j + 1
        elif text[i] == "'":
            j = i + 1
            while text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            code.append(text[i:j + 1])
            i = j + 1
        else:
            code.append(text[i])
            i += 1
    tokens.append(("code", "".join(code)))
    return tokens


# Between two literals of one statement: nothing (C++ joins them), or the end of one line of a
# list and the start of the next.
SAME_LINE = re.compile(r"^\s*$")
NEXT_LINE = re.compile(r"^\s*\)?\s*,\s*(QStringLiteral|QLatin1String|QString::fromUtf8)?\s*\(?\s*$")
JOINED = re.compile(r"^\s*\)?\s*\+\s*(QStringLiteral|QLatin1String|QString::fromUtf8)?\s*\(?\s*$")


def client_statements(source):
    statements = []
    for path in sorted((source / "client").rglob("*.cpp")):
        tokens = cpp_tokens(path.read_text(encoding="utf-8"))
        current = None
        for index, (kind, value) in enumerate(tokens):
            if kind == "code":
                if current is None:
                    continue
                if SAME_LINE.match(value):
                    current["glue"] = ""
                elif NEXT_LINE.match(value):
                    current["glue"] = "\n"
                elif JOINED.match(value):
                    current["glue"] = ""
                else:
                    statements.append(current)
                    current = None
                continue
            if current is None:
                if CLIENT_START.match(value):
                    current = {"where": f"{path.relative_to(source)}", "text": value, "glue": ""}
            else:
                current["text"] += current["glue"] + value
        if current is not None:
            statements.append(current)
    return [s for s in statements if not NOT_ERP.search(s["text"])]


def as_tsql(text):
    # `:NAME` parameters are T-SQL variables by the time the server sees them; a `%1` placeholder
    # of a statement built in code stands for a name.
    text = re.sub(r"(?<![:\w]):([A-Za-z_]\w*)", r"@\1", text)
    return re.sub(r"%(\d)", r"NAME\1", text)


# ---- the kit's statements -----------------------------------------------------------------

def strip_comments(sql):
    out, i, n = [], 0, len(sql)
    while i < n:
        if sql.startswith("--", i):
            i = sql.find("\n", i)
            i = n if i < 0 else i
        elif sql[i] == "'":
            j = i + 1
            while j < n:
                if sql[j] == "'" and j + 1 < n and sql[j + 1] == "'":
                    j += 2
                elif sql[j] == "'":
                    break
                else:
                    j += 1
            out.append(sql[i:j + 1])
            i = j + 1
        else:
            out.append(sql[i])
            i += 1
    return "".join(out)


def top_level_split(sql):
    """Statements of a body, split at ';' outside parentheses and literals."""
    parts, depth, current, i = [], 0, [], 0
    while i < len(sql):
        c = sql[i]
        if c == "'":
            j = sql.index("'", i + 1)
            while j + 1 < len(sql) and sql[j + 1] == "'":
                j = sql.index("'", j + 2)
            current.append(sql[i:j + 1])
            i = j + 1
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        if c == ";" and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
        i += 1
    parts.append("".join(current))
    return [p.strip() for p in parts if p.strip()]


WORD = re.compile(r"[A-Za-z_@][\w@]*")
STARTERS = {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "MERGE", "SET", "THROW", "BEGIN", "RETURN",
            "DECLARE", "COMMIT", "IF", "CREATE", "PRINT", "GRANT", "DENY", "REVOKE", "ALTER"}


def split_condition(text):
    """'IF <condition> <statement>' -> (condition, statement), the condition ending at the first
    statement keyword outside parentheses."""
    depth, i = 0, 2
    while i < len(text):
        c = text[i]
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth == 0 and (c.isalpha() or c == "_") and not (text[i - 1].isalnum() or text[i - 1] in "_@"):
            word = WORD.match(text, i).group(0)
            if word.upper() in STARTERS:
                return text[2:i].strip(), text[i:].strip()
            i += len(word)
            continue
        i += 1
    return text[2:].strip(), ""


def kit_pieces(statement):
    """One statement of a body as checkable pieces: ('check', sql) or ('unread', kind)."""
    text = statement.strip()
    upper = text.upper()
    if not text:
        return []
    if upper.startswith("IF"):
        condition, rest = split_condition(text)
        return [("check", f"SELECT CASE WHEN {condition} THEN 1 END")] + kit_pieces(rest)
    if re.match(r"^ELSE\b", upper):
        return kit_pieces(text[4:])
    if re.match(r"^BEGIN\s+TRAN", upper) or re.match(r"^COMMIT\b", upper):
        return [("unread", "BEGIN / COMMIT TRANSACTION")]
    if re.match(r"^BEGIN\b", upper):
        return kit_pieces(text[5:])
    if re.match(r"^END\b", upper):
        return kit_pieces(text[3:])
    if re.match(r"^RETURN\b", upper):
        rest = text[6:].strip()
        return [("check", rest if STATEMENT_START.match(rest) else f"SELECT {rest}")] if rest else []
    assignment = re.match(r"^SET\s+(@\w+)\s*=\s*(.*)$", text, re.DOTALL | re.IGNORECASE)
    if assignment:
        return [("check", f"SELECT {assignment.group(2)}")]
    if re.match(r"^SET\b", upper):
        return [("unread", "SET option")]
    if re.match(r"^DECLARE\b", upper):
        return [("unread", "DECLARE")]
    if re.match(r"^THROW\b", upper):
        return [("unread", "THROW")]
    if re.match(r"^PRINT\b", upper):
        return [("unread", "PRINT")]
    if re.match(r"^(GRANT|CREATE\s+ROLE)\b", upper):
        return [("unread", "CREATE ROLE / GRANT")]
    if re.match(r"^CREATE\s+TABLE\b", upper):
        return [("try", text)]
    if re.match(r"^CREATE\s+(UNIQUE\s+)?CLUSTERED\s+INDEX\b", upper):
        return [("unread", "CREATE CLUSTERED INDEX")]
    if QUERY_HINT.search(text):
        return [("unread", "OPTION query hint"), ("check", text)]
    return [("check", text)]


HEADER = re.compile(r"^\s*CREATE\s+(OR\s+ALTER\s+)?(PROCEDURE|FUNCTION|VIEW)\b", re.IGNORECASE)


def kit_statements(source):
    pieces = []
    # The optional scripts (erp/sqlserver/optional) are T-SQL like the rest.
    for path in sorted((source / "erp" / "sqlserver").rglob("*.sql")):
        where = str(path.relative_to(source))
        for batch in re.split(r"^\s*GO\s*$", path.read_text(encoding="utf-8"), flags=re.MULTILINE):
            batch = strip_comments(batch).strip()
            if not batch:
                continue
            header = HEADER.match(batch)
            if header:
                pieces.append((where, "unread", f"CREATE {header.group(2).upper()} header"))
                # The body follows the line that holds only AS.
                body = re.split(r"^\s*AS\s*$", batch, maxsplit=1, flags=re.MULTILINE | re.IGNORECASE)
                batch = body[1] if len(body) > 1 else ""
            for statement in top_level_split(batch):
                for kind, value in kit_pieces(statement):
                    pieces.append((where, kind, value))
    return pieces


QUERY_HINT = re.compile(r"\bOPTION\s*\([^()]*\)\s*$", re.IGNORECASE)


def readable(sql):
    # This sqlglot cannot read a table-valued function called with its schema, nor a query hint.
    sql = QUERY_HINT.sub("", sql).rstrip()
    return re.sub(r"\bdbo\.(\w+)\s*\(", r"\1(", sql, flags=re.IGNORECASE)


def parse_error(sql):
    try:
        for expression in sqlglot.parse(sql, read="tsql", error_level=ErrorLevel.RAISE):
            if expression is not None and type(expression).__name__ == "Command":
                return "read only as an opaque command"
    except Exception as error:  # sqlglot raises several kinds
        return str(error).split("\n")[0]
    return None


def unbounded_subqueries(tree):
    found = []
    for subquery in tree.find_all(sqlglot.exp.Subquery):
        select = subquery.this
        if not isinstance(select, sqlglot.exp.Select) or isinstance(subquery.parent, (
                sqlglot.exp.In, sqlglot.exp.Exists, sqlglot.exp.From, sqlglot.exp.Join)):
            continue
        if any(isinstance(e.unalias(), sqlglot.exp.AggFunc) for e in select.expressions):
            continue
        if select.args.get("limit") is not None and select.args.get("order") is not None:
            continue
        # A look-up by the ID of the sub-query's own table (named, by its alias or unqualified).
        own = {""}
        for table in select.find_all(sqlglot.exp.Table):
            own |= {table.name.upper(), table.alias.upper()}
        where = select.args.get("where")
        if where is not None and any(
                isinstance(side, sqlglot.exp.Column) and side.name.upper() == "ID" and side.table.upper() in own
                for eq in where.find_all(sqlglot.exp.EQ) for side in (eq.left, eq.right)):
            continue
        found.append(subquery.sql(dialect="tsql"))
    return found


def main():
    source = Path(sys.argv[1])
    report = {"sqlglot": sqlglot.__version__, "client": 0, "kit": 0, "failures": [], "unread": {},
              "several_rows": []}
    for statement in client_statements(source):
        report["client"] += 1
        error = parse_error(as_tsql(statement["text"]))
        if error:
            report["failures"].append({"where": statement["where"], "sql": statement["text"], "error": error})
            continue
        for expression in sqlglot.parse(as_tsql(statement["text"]), read="tsql"):
            for subquery in unbounded_subqueries(expression):
                report["several_rows"].append({"where": statement["where"], "sql": subquery})
    for where, kind, value in kit_statements(source):
        if kind == "unread":
            report["unread"][value] = report["unread"].get(value, 0) + 1
            continue
        error = parse_error(readable(value))
        if error and kind == "try":
            report["unread"]["CREATE TABLE"] = report["unread"].get("CREATE TABLE", 0) + 1
            continue
        report["kit"] += 1
        if error:
            report["failures"].append({"where": where, "sql": value, "error": error})
    print(json.dumps(report, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main()
