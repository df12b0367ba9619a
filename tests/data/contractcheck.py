"""The ERP procedures' contract, read from the SQL Server kit and from the stand-in.

    contractcheck.py SOURCE_DIR

For every procedure the client calls, the table below holds the parameters the client binds
(name and type) and the result columns it reads. Each is looked up, statically, in
  - the kit: the CREATE PROCEDURE header in erp/sqlserver/*.sql, and the column names of the
    procedure's last SELECT (a SELECT R.* from one of the kit's table functions counts with the
    function's columns);
  - the stand-in: erp/procedures/<name>.sql, its "@NAME TYPE" lines, and the column names of its
    last SELECT (or of the file it includes).
Types are compared as the server binds them: the same kind (whole number, decimal, text, moment,
bit) and, for decimals, the same precision and scale; a text may be longer than the client's.
Every procedure parameter the client's sources set (param("@NAME"), setParam, set) must be in the
table, so that the table cannot fall behind the client; a kit parameter outside the table needs a
default, since the client sends SQL Server only the parameters it sets. The header's texts that the order cuts to
a length of its own (headerTexts in client/domain/ordersubmission.cpp) must be declared with just
that length, so that the cut keeps every character the procedure stores. Prints one JSON object with the
checks made and the faults found.
"""

import json
import re
import sys
from pathlib import Path

import sqlglot

sys.path.insert(0, str(Path(__file__).resolve().parent))
import tsqlcheck  # noqa: E402

SEARCH_COLUMNS = ["ID", "KOD", "ADI", "OZELALAN1", "OZELALAN6", "MIKTAR", "MARKA", "BIRIM", "ISKONTO",
                  "ISKONTO2", "ISKONTOLUSU", "FIYATI", "SEMBOL", "DOVIZID", "DOVIZLITL", "ORAN",
                  "PROGRAM_ADI", "RESIMDURUM", "KAMPANYADURUMU"]
TEXT200 = "NVARCHAR(200)"
WORDS = {f"@SFIELD{i}": TEXT200 for i in range(1, 11)}

# procedure -> (parameters the client binds: name -> type, result columns the client reads)
CONTRACT = {
    "stoksearch": ({"@carigrupid": "INT", "@SFIELD": TEXT200}, SEARCH_COLUMNS),
    "stoksearchALL": ({"@carigrupid": "INT", **WORDS}, SEARCH_COLUMNS),
    "stoksearchCATEGORY": ({"@carigrupid": "INT", **{f"@SFIELD{i}": TEXT200 for i in range(1, 10)}},
                           SEARCH_COLUMNS),
    "reklamsearch": ({"@carigrupid": "INT", "@SFIELD": "INT", "@CARIGRUP": "INT"}, SEARCH_COLUMNS),
    "KRT_BASKET_INSERT": ({
        "@INSUPD": "SMALLINT", "@cariid": "INT", "@stokid": "INT", "@tarih": "DATETIME", "@saat": "DATETIME",
        "@miktar": "DECIMAL(18,6)", "@fiyat": "DECIMAL(18,6)", "@tutar": "DECIMAL(18,6)", "@onay": "INT",
        "@beklet": "INT", "@KDVDURUM": "BIT", "@ISKONTO1": "DECIMAL(18,6)", "@ISKONTO2": "DECIMAL(18,6)",
        "@ISKONTO3": "DECIMAL(18,6)", "@ISKONTO4": "DECIMAL(18,6)", "@ISKONTO5": "DECIMAL(18,6)",
        "@KAMPANYAFIYAT": "DECIMAL(18,6)", "@ISKONTOLUFIYAT": "DECIMAL(18,6)", "@KDVORAN": "DECIMAL(18,6)",
        "@RETURNSTKHARID": "INT OUTPUT"}, []),
    "MB_SIPARIS_INSERT_MT_B2B": ({
        "@TIP": "SMALLINT", "@FISNO": "NVARCHAR(15)", "@FISTAR": "DATETIME", "@FISSAAT": "DATETIME",
        "@KDVDAHIL": "SMALLINT", "@KDVDAHILISK": "SMALLINT", "@CARIID": "INT", "@DOVIZUSETIP": "SMALLINT",
        "@VADESI": "DATETIME", "@OTPLANID": "INT", "@DEPOID": "INT", "@STOKTOPLAM": "DECIMAL(18,4)",
        "@HIZMETTOPLAM": "DECIMAL(18,4)", "@KALEMISKTOPLAM": "DECIMAL(18,4)", "@KALEMKDVTOPLAM": "DECIMAL(18,4)",
        "@ISKORAN1": "DECIMAL(5,2)", "@ISKTUTAR1": "DECIMAL(18,4)", "@ISKORAN2": "DECIMAL(5,2)",
        "@ISKTUTAR2": "DECIMAL(18,4)", "@ARATOPLAM": "DECIMAL(18,4)", "@FISKDVTUTARI": "DECIMAL(18,4)",
        "@GENELTOPLAM": "DECIMAL(18,4)", "@KUR_RAPOR": "DECIMAL(10,6)", "@GENELTOPLAM_RAPOR": "DECIMAL(18,4)",
        "@CARIADI": "NVARCHAR(60)", "@ADRES1": "NVARCHAR(40)", "@ADRES2": "NVARCHAR(40)", "@ULKE": "NVARCHAR(20)",
        "@SEHIR": "NVARCHAR(20)", "@ILCE": "NVARCHAR(20)", "@POSTAKODU": "NVARCHAR(10)",
        "@VERGINO": "NVARCHAR(20)", "@VERGIDAIRESI": "NVARCHAR(20)", "@BASILDI": "SMALLINT",
        "@DOVIZLIHARCOUNT": "SMALLINT", "@OZELGRUP1": "INT", "@OZELGRUP2": "INT", "@OZELALAN1": "NVARCHAR(40)",
        "@OZELGRUP3": "INT", "@OZELGRUP4": "INT", "@OZELGRUP5": "INT", "@PLASIYERID": "INT", "@DOVIZID": "INT",
        "@SUBEID": "INT", "@YETKIKODID": "INT", "@ODURUMU": "SMALLINT", "@RETURNID": "INT OUTPUT"}, []),
    "MB_SIPARIS_INSUPD_DT": ({
        "@SIRANO": "SMALLINT", "@SIPFISTIP": "SMALLINT", "@SIPFISID": "INT", "@FISTAR": "DATETIME",
        "@KARTTIPI": "NVARCHAR(1)", "@KARTID": "INT", "@BARKODID": "INT", "@MIKTAR": "DECIMAL(18,3)",
        "@BIRIMID": "INT", "@BIRIM1KATSAYI": "DECIMAL(18,3)", "@BIRIM2KATSAYI": "DECIMAL(18,3)",
        "@BIRIM3KATSAYI": "DECIMAL(18,3)", "@FIYAT": "DECIMAL(18,6)", "@DFIYAT": "DECIMAL(18,6)",
        "@DOVIZID": "INT", "@KUR_YEREL": "DECIMAL(10,6)", "@KUR_RAPOR": "DECIMAL(10,6)",
        "@TUTAR": "DECIMAL(18,4)", "@DTUTAR": "DECIMAL(18,4)", "@KDVORANI": "DECIMAL(5,2)",
        "@KDVMATRAHI": "DECIMAL(18,4)", "@KDVTUTARI": "DECIMAL(18,4)", "@ISKONTO1": "DECIMAL(5,2)",
        "@ISKONTO2": "DECIMAL(5,2)", "@ISKONTO3": "DECIMAL(5,2)", "@ISKONTO4": "DECIMAL(5,2)",
        "@ISKONTO5": "DECIMAL(5,2)", "@ISKONTO1TUTAR": "DECIMAL(18,4)", "@ISKONTO2TUTAR": "DECIMAL(18,4)",
        "@ISKONTO3TUTAR": "DECIMAL(18,4)", "@ISKONTO4TUTAR": "DECIMAL(18,4)", "@ISKONTO5TUTAR": "DECIMAL(18,4)",
        "@FISISK1TUTAR": "DECIMAL(18,4)", "@FISISK2TUTAR": "DECIMAL(18,4)", "@OTPLANID": "INT",
        "@VADE_TARIHI": "DATETIME", "@DEPOID": "INT", "@TESLIM_ED_MIKTAR": "DECIMAL(18,6)",
        "@TESLIMEDILDI": "SMALLINT", "@PLAN_TESLIM_TAR": "DATETIME", "@RESERVE": "SMALLINT",
        "@OZELGRUP1": "INT", "@OZELGRUP2": "INT", "@SUBEID": "INT", "@YETKIKODID": "INT",
        "@OWNER_STOK_ID": "INT", "@OWNER_TREE_ID": "INT", "@RETURNID": "INT OUTPUT"}, []),
    "B2B_SIPARIS_GONDER": ({
        "@CARIID": "INT", "@CARIGRUP": "INT", "@OZELGRUP2": "INT", "@NOTLAR": "NVARCHAR(4000)",
        "@FISTAR": "DATETIME", "@FISSAAT": "DATETIME", "@CARIADI": "NVARCHAR(255)", "@BEKLEME": "INT",
        "@FISNO": "NVARCHAR(15) OUTPUT", "@RETURNID": "INT OUTPUT", "@SATIR": "INT OUTPUT"}, []),
    "ZEP_USERPREVIEW": ({"@CARIID": "INT", "@SIRANO": "INT", "@STOKID": "INT", "@PROGRAM_ADI": "NVARCHAR(255)"},
                        []),
    "ZEP_EKSTRE": ({
        "@T1": "DATETIME", "@T2": "DATETIME", "@CK1": "NVARCHAR(500)", "@CA1": "NVARCHAR(500)",
        "@CK2": "NVARCHAR(500)", "@CA2": "NVARCHAR(500)", "@DK1": "NVARCHAR(10)", "@TT1": "DATETIME",
        "@TT2": "DATETIME", "@DK2": "NVARCHAR(10)"},
        ["KUMULATIF", "HAR_FIS_TIPI", "HAR_EVRAK_NO", "HAR_ISLEM_TARIHI", "HAR_ISLEM_TIPI", "HAR_IZAH",
         "HAR_TUTAR_YEREL", "HAR_TUTAR_BORC_YEREL", "HAR_TUTAR_ALACAK_YEREL", "HAR_OWN_BOLUM_ID",
         "HAR_OWNER_ID"]),
}

PARAMETER = re.compile(
    r"^\s*(@\w+)\s+([A-Za-z]+(?:\s*\(\s*(?:\d+|MAX)\s*(?:,\s*\d+\s*)?\))?)(\s*=\s*[^,\n]+?)?(\s+OUTPUT)?\s*$",
    re.IGNORECASE)


def type_kind(text):
    """('int'|'bit'|'decimal'|'text'|'moment'|'other', precision or length, scale, output)."""
    output = bool(re.search(r"\bOUTPUT\b", text, re.IGNORECASE))
    text = re.sub(r"\s+OUTPUT\b", "", text, flags=re.IGNORECASE).strip().upper()
    name = re.match(r"[A-Z]+", text).group(0)
    numbers = [int(n) for n in re.findall(r"\d+", text)]
    if name in ("INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT"):
        return ("int", 0, 0, output)
    if name == "BIT":
        return ("bit", 0, 0, output)
    if name in ("DECIMAL", "NUMERIC"):
        return ("decimal", numbers[0], numbers[1] if len(numbers) > 1 else 0, output)
    if name in ("VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT"):
        return ("text", numbers[0] if numbers else 1 << 30, 0, output)
    if name in ("DATETIME", "DATETIME2", "DATE", "SMALLDATETIME"):
        return ("moment", 0, 0, output)
    return ("other", 0, 0, output)


def type_fault(wanted, declared):
    w, d = type_kind(wanted), type_kind(declared)
    if w[0] != d[0] or w[3] != d[3]:
        return f"declared {declared}, the client binds {wanted}"
    if w[0] == "decimal" and (w[1], w[2]) != (d[1], d[2]):
        return f"declared {declared}, the client binds {wanted}"
    if w[0] == "text" and d[1] < w[1]:
        return f"declared {declared}, shorter than the client's {wanted}"
    return None


def output_columns(sql, dialect):
    """Column names of a SELECT (or WITH ... SELECT); '*' items stay as 'ALIAS.*'."""
    expression = sqlglot.parse_one(sql, read=dialect)
    names = []
    for item in expression.expressions:
        if isinstance(item, sqlglot.exp.Star) or (isinstance(item, sqlglot.exp.Column)
                                                   and isinstance(item.this, sqlglot.exp.Star)):
            names.append("*")
        else:
            names.append(item.alias_or_name.upper())
    return names


def last_select(statements):
    for statement in reversed(statements):
        if tsqlcheck.STATEMENT_START.match(statement) and re.match(r"^\s*(SELECT|WITH)\b", statement, re.I):
            return statement
    return None


def kit_objects(source):
    """name (upper) -> (header, body statements) of every procedure and function of the kit."""
    objects = {}
    for path in sorted((source / "erp" / "sqlserver").glob("*.sql")):
        for batch in re.split(r"^\s*GO\s*$", path.read_text(encoding="utf-8"), flags=re.MULTILINE):
            batch = tsqlcheck.strip_comments(batch)
            header = re.search(r"CREATE\s+(?:OR\s+ALTER\s+)?(PROCEDURE|FUNCTION)\s+(?:dbo\.)?(\w+)", batch, re.I)
            if not header:
                continue
            parts = re.split(r"^\s*AS\s*$", batch[header.end():], maxsplit=1, flags=re.MULTILINE | re.I)
            body = parts[1] if len(parts) > 1 else ""
            body = re.sub(r"^\s*BEGIN\b", "", body.strip(), flags=re.I)
            body = re.sub(r"\bEND\s*;?\s*$", "", body.strip(), flags=re.I)
            body = re.sub(r"^\s*RETURN\b", "", body.strip(), flags=re.I)
            objects[header.group(2).upper()] = (parts[0], tsqlcheck.top_level_split(body))
    return objects


def kit_procedure(objects, name):
    if name.upper() not in objects:
        return None
    header, body = objects[name.upper()]
    parameters = {}
    for line in header.split("\n"):
        match = PARAMETER.match(line.rstrip(","))
        if match:
            parameters[match.group(1).upper()] = (match.group(2) + (" OUTPUT" if match.group(4) else "")
                                                  + (" DEFAULT" if match.group(3) else ""))
    columns = []
    select = last_select(body)
    if select:
        select = tsqlcheck.readable(select)
        columns = output_columns(select, "tsql")
        function = re.search(r"\bFROM\s+(?:dbo\.)?(\w+)\s*\(", select, re.I)
        if columns == ["*"] and function and function.group(1).upper() in objects:
            columns = output_columns(last_select(objects[function.group(1).upper()][1]), "tsql")
    return parameters, columns


def standin_procedure(source, name):
    path = source / "erp" / "procedures" / f"{name}.sql"
    if not path.exists():
        return None
    text = path.read_text(encoding="utf-8")
    header, _, body = text.partition("\nAS\n")
    parameters = {}
    for line in header.split("\n"):
        match = PARAMETER.match(line)
        if match:
            parameters[match.group(1).upper()] = match.group(2) + (" OUTPUT" if match.group(4) else "")
    included = re.search(r"^--include\s+(\S+)", body, re.MULTILINE)
    if included:
        body = (source / "erp" / "procedures" / included.group(1)).read_text(encoding="utf-8")
    select = last_select(tsqlcheck.top_level_split(tsqlcheck.strip_comments(body)))
    if select: # this sqlglot does not know SQLite's MATERIALIZED hints of a WITH
        select = re.sub(r"\bAS\s+(NOT\s+)?MATERIALIZED\s*\(", "AS (", select, flags=re.I)
    return parameters, output_columns(select, "sqlite") if select else []


BINDING = re.compile(r"\b(?:param|setParam|set)\(\s*(?:QStringLiteral\(\s*)?\"(@\w+?)(%1)?\"")


def client_parameter_names(source):
    """The procedure parameters the client's sources set; "@SFIELD%1" stands for @SFIELD1 on."""
    names = set()
    for path in sorted((source / "client").rglob("*.cpp")):
        for match in BINDING.finditer(path.read_text(encoding="utf-8")):
            names.add(match.group(1).upper() + ("1" if match.group(2) else ""))
    return names - {"@RETURN_VALUE"}


HEADER_TEXT = re.compile(r'\{\s*"(@\w+)"\s*,\s*(\d+)\s*\}')


def order_cut_lengths(source):
    """parameter (upper) -> the length the order cuts it to."""
    text = (source / "client" / "domain" / "ordersubmission.cpp").read_text(encoding="utf-8")
    table = re.search(r"headerTexts\[\]\s*=\s*\{(.*?)\};", text, re.S)
    return {name.upper(): int(length) for name, length in HEADER_TEXT.findall(table.group(1))} if table else {}


def check(source):
    faults, checks = [], 0
    objects = kit_objects(source)
    cuts = order_cut_lengths(source)
    if not cuts:
        faults.append("client: the order's header text lengths (headerTexts) were not found")
    for where, found in (("kit", kit_procedure(objects, "MB_SIPARIS_INSERT_MT_B2B")),
                         ("stand-in", standin_procedure(source, "MB_SIPARIS_INSERT_MT_B2B"))):
        for name, length in cuts.items():
            checks += 1
            declared = found[0].get(name) if found else None
            if declared is None or type_kind(declared)[:2] != ("text", length):
                faults.append(f"{where}: MB_SIPARIS_INSERT_MT_B2B {name} is {declared}, the order cuts it to {length}")
    for procedure, (parameters, columns) in CONTRACT.items():
        for where, found in (("kit", kit_procedure(objects, procedure)),
                             ("stand-in", standin_procedure(source, procedure))):
            if found is None:
                faults.append(f"{where}: {procedure} is missing")
                continue
            declared, returned = found
            for name, wanted in parameters.items():
                checks += 1
                if name.upper() not in declared:
                    faults.append(f"{where}: {procedure} has no parameter {name}")
                elif fault := type_fault(wanted, declared[name.upper()]):
                    faults.append(f"{where}: {procedure} {name} {fault}")
            # The client sends SQL Server only what it sets: any other parameter needs a default.
            if where == "kit":
                bound = {name.upper() for name in parameters}
                for name, declared in declared.items():
                    checks += 1
                    if name not in bound and "DEFAULT" not in declared:
                        faults.append(f"kit: {procedure} {name} is never set by the client and has no default")
            for column in columns:
                checks += 1
                if column.upper() not in returned:
                    faults.append(f"{where}: {procedure} returns no column {column}")
    known = {name.upper() for parameters, _ in CONTRACT.values() for name in parameters}
    for name in sorted(client_parameter_names(source) - known):
        faults.append(f"client: {name} is bound but not in the contract table")
    return {"checks": checks, "faults": faults}


if __name__ == "__main__":
    print(json.dumps(check(Path(sys.argv[1])), ensure_ascii=False, indent=1))
