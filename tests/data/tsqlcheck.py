"""T-SQL syntax and form of the client's statements and of the SQL Server kit, checked with sqlglot.

    tsqlcheck.py SOURCE_DIR

Reads every statement the client sends to the ERP (the SQL string literals of client/**/*.cpp;
adjacent literals and lists of lines make one statement) and every statement inside the kit's
procedures, functions and views (erp/sqlserver/*.sql), and parses each with sqlglot's T-SQL
dialect. Prints one JSON object: the statements checked, the ones that failed with sqlglot's
message, what sqlglot cannot read (counted by kind, never silently passed), and the faults of
form that SQL Server shows and SQLite does not ("form", the rules above form_faults).

It also lists the client's sub-queries used as one value (compared with '=', or a column of the
result) that may give several rows, which SQL Server refuses (Msg 512) where SQLite silently takes
the first: one value is sure when the sub-query aggregates, takes TOP 1 in a stated ORDER BY, or
looks a row up by its ID.

What this sqlglot (10.6) cannot read, and how the check treats it:
  - CREATE PROCEDURE / FUNCTION / VIEW: the header is skipped, the statements of the body are
    checked one by one;
  - IF, ELSE and WHILE: the condition is checked as an expression (SELECT CASE WHEN ... END),
    the statement it guards is checked on its own; BEGIN ... END blocks are opened;
  - SET @variable = expression: the expression is checked (SELECT expression);
  - a query hint at the end of a statement (OPTION (RECOMPILE)): counted as not read, the
    statement before it is checked;
  - DECLARE, SET NOCOUNT / XACT_ABORT / NOEXEC, THROW, PRINT, BEGIN / COMMIT TRANSACTION,
    CREATE TABLE with its inline indexes, CREATE CLUSTERED INDEX (of an indexed view), and the
    role's CREATE ROLE / GRANT, EXEC of a procedure, the cursor's OPEN / FETCH / CLOSE /
    DEALLOCATE and BREAK: counted as not read;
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
            "DECLARE", "COMMIT", "IF", "CREATE", "PRINT", "GRANT", "DENY", "REVOKE", "ALTER", "WHILE", "BREAK",
            "EXEC", "OPEN", "FETCH", "CLOSE", "DEALLOCATE", "ROLLBACK"}


def split_condition(text, keyword="IF"):
    """'IF <condition> <statement>' (or WHILE) -> (condition, statement), the condition ending at
    the first statement keyword outside parentheses."""
    depth, i = 0, len(keyword)
    while i < len(text):
        c = text[i]
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth == 0 and (c.isalpha() or c == "_") and not (text[i - 1].isalnum() or text[i - 1] in "_@"):
            word = WORD.match(text, i).group(0)
            if word.upper() in STARTERS:
                return text[len(keyword):i].strip(), text[i:].strip()
            i += len(word)
            continue
        i += 1
    return text[len(keyword):].strip(), ""


def kit_pieces(statement):
    """One statement of a body as checkable pieces: ('check', sql) or ('unread', kind)."""
    text = statement.strip()
    upper = text.upper()
    if not text:
        return []
    if upper.startswith("IF"):
        condition, rest = split_condition(text)
        return [("check", f"SELECT CASE WHEN {condition} THEN 1 END")] + kit_pieces(rest)
    if re.match(r"^WHILE\b", upper):
        condition, rest = split_condition(text, "WHILE")
        return [("check", f"SELECT CASE WHEN {condition} THEN 1 END")] + kit_pieces(rest)
    if re.match(r"^ELSE\b", upper):
        return kit_pieces(text[4:])
    if re.match(r"^EXEC(UTE)?\b", upper):
        return [("unread", "EXEC")]
    if re.match(r"^(OPEN|FETCH|CLOSE|DEALLOCATE)\b", upper):
        return [("unread", "cursor")]
    if re.match(r"^BREAK\b", upper):
        return [("unread", "BREAK")] + kit_pieces(text[5:])
    if re.match(r"^BEGIN\s+TRAN", upper) or re.match(r"^(COMMIT|ROLLBACK)\b", upper):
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
            view = bool(header) and header.group(2).upper() == "VIEW"
            if header:
                pieces.append((where, "unread", f"CREATE {header.group(2).upper()} header"))
                # The body follows the line that holds only AS.
                body = re.split(r"^\s*AS\s*$", batch, maxsplit=1, flags=re.MULTILINE | re.IGNORECASE)
                batch = body[1] if len(body) > 1 else ""
            for statement in top_level_split(batch):
                for kind, value in kit_pieces(statement):
                    # A view's statement is checked as the inside of a view.
                    pieces.append((where, "view" if view and kind == "check" else kind, value))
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


# ---- the form of the statements ------------------------------------------------------------
#
# What SQL Server does with a statement that parses: each rule names a fault of the ERP's real
# server that SQLite does not show.
#   sargable     LEFT(), RIGHT(), SUBSTRING() or CHARINDEX() of a table's column in a condition:
#                no index can serve it (a prefix is LIKE 'text%');
#   unicode      a text literal with other than ASCII letters written '...': it takes the
#                database's default code page, which need not be 1254 (N'...');
#   division     a division by a whole number literal: a whole number column divided by 100 is 0
#                (100.0);
#   union        UNION without ALL: compares every column (Msg 421 on a text column) and merges
#                rows alike in every column;
#   star         a star over a table or view inside a common table expression, a derived table or
#                a view: the columns of the ERP's object decide the names (Msg 8156 beside a
#                column of the same name);
#   unqualified  a bare column name where a star and a join bring several tables: a column of the
#                same name in the ERP's view makes it ambiguous (Msg 209).
# And of the kit's scripts:
#   heads        a script that does not start with SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; in
#                a batch of its own, or turns either off: sqlcmd runs with QUOTED_IDENTIFIER off,
#                and every procedure keeps what it was created with (Msg 1934 on its writes);
#   grant        a GRANT on an object that the script neither checks with IF OBJECT_ID(...) IS NOT
#                NULL nor creates before: a missing object stops the script (Msg 15151).

ROW_FUNCTIONS = {"LEFT", "RIGHT", "SUBSTRING"}


def function_name(node):
    if isinstance(node, sqlglot.exp.Anonymous):
        return str(node.this).upper()
    return type(node).__name__.upper()


def own_select(node):
    while node is not None and not isinstance(node, sqlglot.exp.Select):
        node = node.parent
    return node


def sources_of(select):
    """alias (upper) -> table name (upper) of the tables the select itself reads."""
    sources = {}
    for table in select.find_all(sqlglot.exp.Table):
        if own_select(table) is select:
            sources[(table.alias or table.name).upper()] = table.name.upper()
    return sources


def table_columns(node):
    """The columns of tables (not of table variables) in the node, resolved through the selects
    around it."""
    for column in node.find_all(sqlglot.exp.Column):
        if column.name.startswith("@") or isinstance(column.this, sqlglot.exp.Star):
            continue
        select, table = own_select(column), None
        while select is not None:
            sources = sources_of(select)
            if not column.table:
                table = next(iter(sources.values()), None) if sources else None
            elif column.table.upper() in sources:
                table = sources[column.table.upper()]
            if table is not None:
                break
            select = own_select(select.parent)
        if table is None or not table.startswith("@"):
            yield column


def conditions(tree):
    for node in tree.find_all(sqlglot.exp.Where, sqlglot.exp.Join, sqlglot.exp.Having):
        condition = node.args.get("on") if isinstance(node, sqlglot.exp.Join) else node.this
        if condition is not None:
            yield condition


def form_faults(tree, in_view=False):
    faults = []
    for condition in conditions(tree):
        for call in condition.find_all(sqlglot.exp.Func):
            argument = None
            if isinstance(call, sqlglot.exp.StrPosition):
                argument = call.this  # CHARINDEX(text, column): the column is the searched text
            elif isinstance(call, sqlglot.exp.Substring):
                argument = call.this
            elif isinstance(call, sqlglot.exp.Anonymous) and function_name(call) in ROW_FUNCTIONS:
                argument = call.expressions[0] if call.expressions else None
            if argument is not None and any(True for _ in table_columns(argument)):
                faults.append(("sargable", call.sql(dialect="tsql")))
    for literal in tree.find_all(sqlglot.exp.Literal):
        if literal.is_string and not isinstance(literal.parent, sqlglot.exp.National) and any(
                ord(c) > 127 for c in literal.this):
            faults.append(("unicode", literal.sql(dialect="tsql")))
    for division in tree.find_all(sqlglot.exp.Div):
        right = division.expression
        if isinstance(right, sqlglot.exp.Literal) and not right.is_string and "." not in right.this:
            faults.append(("division", division.sql(dialect="tsql")))
    for union in tree.find_all(sqlglot.exp.Union):
        if union.args.get("distinct"):
            faults.append(("union", "UNION"))
    ctes = {cte.alias_or_name.upper() for cte in tree.find_all(sqlglot.exp.CTE)}
    for select in tree.find_all(sqlglot.exp.Select):
        around = select.parent
        while isinstance(around, sqlglot.exp.Union):
            around = around.parent
        inner = isinstance(around, (sqlglot.exp.CTE, sqlglot.exp.Subquery)) or (in_view and around is None)
        sources = sources_of(select)
        stars = [e for e in select.expressions
                 if isinstance(e, sqlglot.exp.Star)
                 or (isinstance(e, sqlglot.exp.Column) and isinstance(e.this, sqlglot.exp.Star))]
        for star in stars:
            over = star.table.upper() if isinstance(star, sqlglot.exp.Column) else ""
            names = [sources.get(over, over)] if over else list(sources.values())
            if inner and any(name not in ctes for name in names):
                faults.append(("star", select.sql(dialect="tsql")[:80]))
        if stars and len(sources) > 1:
            for column in select.find_all(sqlglot.exp.Column):
                if own_select(column) is select and not column.table and not isinstance(
                        column.this, sqlglot.exp.Star) and not column.name.startswith("@"):
                    faults.append(("unqualified", column.sql(dialect="tsql")))
    return faults


HEADS = re.compile(r"\ASET QUOTED_IDENTIFIER ON;\s*SET ANSI_NULLS ON;\s*(?:SET [^;]+;\s*)*GO\s*$",
                   re.IGNORECASE | re.MULTILINE)
GRANTED = re.compile(r"\bGRANT\s+[A-Z0-9_ ,()]+?\s+ON\s+(?:OBJECT::)?\[?dbo\]?\.\[?(\w+)", re.IGNORECASE)
CREATED = re.compile(r"\bCREATE\s+(?:OR\s+ALTER\s+)?(?:TABLE|VIEW|PROCEDURE|FUNCTION)\s+\[?dbo\]?\.\[?(\w+)",
                     re.IGNORECASE)


def script_faults(source):
    """The heads and the grants of every kit script: (where, rule, text)."""
    faults = []
    for path in sorted((source / "erp" / "sqlserver").rglob("*.sql")):
        where = str(path.relative_to(source))
        text = strip_comments(path.read_text(encoding="utf-8"))
        if not HEADS.match(text.strip().split("\nGO", 1)[0] + "\nGO"):
            faults.append((where, "heads", text.strip().split("\n", 1)[0]))
        for match in re.finditer(r"\bSET\s+(QUOTED_IDENTIFIER|ANSI_NULLS)\s+OFF\b", text, re.IGNORECASE):
            faults.append((where, "heads", match.group(0)))
        created = set()
        for batch in re.split(r"^\s*GO\s*$", text, flags=re.MULTILINE):
            for statement in top_level_split(batch):
                for match in GRANTED.finditer(statement):
                    name = match.group(1).upper()
                    guard = re.match(r"^\s*IF\s+OBJECT_ID\s*\(\s*N?'(?:\[?dbo\]?\.)?\[?(\w+)", statement,
                                     re.IGNORECASE)
                    if name not in created and not (guard and guard.group(1).upper() == name):
                        faults.append((where, "grant", " ".join(statement.split())))
            created |= {m.upper() for m in CREATED.findall(batch)}
    return faults


def main():
    source = Path(sys.argv[1])
    report = {"sqlglot": sqlglot.__version__, "client": 0, "kit": 0, "failures": [], "unread": {},
              "several_rows": [], "form": []}
    for statement in client_statements(source):
        report["client"] += 1
        error = parse_error(as_tsql(statement["text"]))
        if error:
            report["failures"].append({"where": statement["where"], "sql": statement["text"], "error": error})
            continue
        for expression in sqlglot.parse(as_tsql(statement["text"]), read="tsql"):
            for subquery in unbounded_subqueries(expression):
                report["several_rows"].append({"where": statement["where"], "sql": subquery})
            for rule, text in form_faults(expression):
                report["form"].append({"where": statement["where"], "rule": rule, "sql": text})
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
            continue
        for expression in sqlglot.parse(readable(value), read="tsql"):
            for rule, text in form_faults(expression, in_view=kind == "view"):
                report["form"].append({"where": where, "rule": rule, "sql": text})
    for where, rule, text in script_faults(source):
        report["form"].append({"where": where, "rule": rule, "sql": text})
    print(json.dumps(report, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main()
