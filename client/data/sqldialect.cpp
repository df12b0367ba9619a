/*
 * Adapts T-SQL text by cutting it into tokens and copying them out with a few changes, without
 * parsing the grammar. The tokenizer drops nothing, and strings, quoted names and comments are
 * single tokens, so a keyword or a ":NAME" inside them is never rewritten. toSqlite() moves TOP to
 * a LIMIT at the end of its query, renames ISNULL and drops table hints, the DBO owner and the N
 * prefix; parameterNames() and toPositional() look for parameter tokens alone. procedureName()
 * works on a plain name without tokens.
 */
#include "sqldialect.h"

#include <QRegularExpression>
#include <QVector>

namespace {

// A lexical piece of a statement. Only what the rewrites need is told apart.
struct Token
{
    enum Kind
    {
        Word,
        Number,
        Literal,
        QuotedName,
        Comment,
        Space,
        Parameter,
        Symbol
    } kind;
    // The exact source text, with quotes, brackets and the ":" of a parameter; joined in order the
    // tokens give the statement back.
    QString text;
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#' || c == u'@';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

QVector<Token> tokenize(const QString& sql)
{
    QVector<Token> tokens;
    const int n = sql.size();
    int i = 0;
    auto take = [&](Token::Kind kind, int from, int to) {
        tokens.push_back({kind, sql.mid(from, to - from)});
    };
    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            take(Token::Space, start, i);
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // In 'it''s' the doubled quote is skipped as a pair, so the literal is one
                    // token; "]]" works the same inside brackets. Without a closing quote the
                    // token runs to the end of the text.
                    if (i + 1 < n && sql[i + 1] == close) { // doubled quote inside the literal
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            take(c == u'\'' ? Token::Literal : Token::QuotedName, start, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            take(Token::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            // Neither colon of "A::B" starts a parameter: the first has no name after it and the
            // second has a colon before it.
            take(Token::Comment, start, i);
        } else if (c == u':' && i + 1 < n && isWordStart(sql[i + 1]) && sql[i + 1] != u'@' &&
                   (i == 0 || sql[i - 1] != u':')) {
            ++i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            take(Token::Parameter, start, i);
        } else if (c.isDigit()) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            take(Token::Number, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            take(Token::Word, start, i);
        } else {
            ++i;
            take(Token::Symbol, start, i);
        }
    }
    return tokens;
}

// Word tokens alone match, so a column written [TOP] or a text 'TOP' is not taken for the keyword.
bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Index of the next token that is not space or comment, or -1.
int nextSignificant(const QVector<Token>& tokens, int from)
{
    for (int i = from; i < tokens.size(); ++i)
        if (tokens[i].kind != Token::Space && tokens[i].kind != Token::Comment)
            return i;
    return -1;
}

const QStringList& tableHints()
{
    static const QStringList hints{"NOLOCK",  "READUNCOMMITTED", "ROWLOCK",        "UPDLOCK",     "HOLDLOCK",
                                   "PAGLOCK", "TABLOCK",         "TABLOCKX",       "READPAST",    "XLOCK",
                                   "NOWAIT",  "READCOMMITTED",   "REPEATABLEREAD", "SERIALIZABLE"};
    return hints;
}

// `WITH ( hint [, hint] )` starting at token i; returns the index after the closing parenthesis,
// or -1 when the tokens there are not a table hint (a common table expression also starts with WITH).
int tableHintEnd(const QVector<Token>& tokens, int i)
{
    // For "WITH (NOLOCK)" at i the parenthesis closes at i + 4, so i + 5 is returned. "WITH X AS
    // (" fails here, because a name follows instead of a parenthesis.
    int open = nextSignificant(tokens, i + 1);
    if (open < 0 || tokens[open].text != QLatin1String("("))
        return -1;
    int j = open + 1;
    bool sawHint = false;
    while (true) {
        j = nextSignificant(tokens, j);
        if (j < 0)
            return -1;
        if (tokens[j].text == QLatin1String(")"))
            return sawHint ? j + 1 : -1;
        if (tokens[j].text == QLatin1String(",")) {
            ++j;
            continue;
        }
        // One word outside the list rejects the whole clause, which toSqlite() then copies as it
        // stands.
        if (tokens[j].kind != Token::Word || !tableHints().contains(tokens[j].text.toUpper()))
            return -1;
        sawHint = true;
        ++j;
    }
}

} // namespace

namespace SqlDialect {

QString toSqlite(const QString& tsql)
{
    const QVector<Token> tokens = tokenize(tsql);
    QString out;
    out.reserve(tsql.size() + 16);

    // Pending LIMITs, one per parenthesis depth at which a SELECT TOP was seen.
    struct PendingLimit
    {
        int depth;
        QString count;
    };
    QVector<PendingLimit> pending;
    int depth = 0;
    // Entries lie in order of depth, deepest last. "SELECT TOP 5 A FROM (SELECT TOP 1 B FROM T) X"
    // holds 5 at depth 0 and 1 at depth 1; the closing parenthesis writes " LIMIT 1" before itself
    // and the end of the text writes " LIMIT 5".
    auto flushLimits = [&](int atDepth) {
        while (!pending.isEmpty() && pending.last().depth >= atDepth) {
            out += QLatin1String(" LIMIT ") + pending.last().count;
            pending.removeLast();
        }
    };

    for (int i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Symbol && t.text == QLatin1String("(")) {
            ++depth;
        } else if (t.kind == Token::Symbol && t.text == QLatin1String(")")) {
            // Before the depth falls and before ")" is copied, so that the LIMIT lands inside the
            // subquery.
            flushLimits(depth);
            --depth;
        } else if (t.kind == Token::Symbol && t.text == QLatin1String(";")) {
            flushLimits(0);
        } else if (isWord(t, "DBO")) {
            int dot = i + 1;
            if (dot < tokens.size() && tokens[dot].text == QLatin1String(".")) {
                i = dot; // drop "DBO."
                continue;
            }
        } else if (isWord(t, "WITH")) {
            const int end = tableHintEnd(tokens, i);
            if (end > 0) {
                i = end - 1;
                continue;
            }
        } else if (isWord(t, "N") && i + 1 < tokens.size() && tokens[i + 1].kind == Token::Literal) {
            continue; // N'...': every SQLite text is Unicode already
        } else if (isWord(t, "ISNULL")) {
            int open = nextSignificant(tokens, i + 1);
            if (open > 0 && tokens[open].text == QLatin1String("(")) {
                out += QLatin1String("IFNULL");
                continue;
            }
        } else if (isWord(t, "TOP")) {
            // Only directly after SELECT or SELECT DISTINCT/ALL.
            int k = i - 1;
            // Looks back over blanks and comments: a TOP that does not follow SELECT, such as a
            // column of that name, is copied unchanged.
            while (k >= 0 && (tokens[k].kind == Token::Space || tokens[k].kind == Token::Comment))
                --k;
            if (k >= 0 && (isWord(tokens[k], "DISTINCT") || isWord(tokens[k], "ALL"))) {
                --k;
                while (k >= 0 && (tokens[k].kind == Token::Space || tokens[k].kind == Token::Comment))
                    --k;
            }
            if (k >= 0 && isWord(tokens[k], "SELECT")) {
                int c = nextSignificant(tokens, i + 1);
                QString count;
                int last = c;
                if (c >= 0 && tokens[c].kind == Token::Number) {
                    count = tokens[c].text;
                } else if (c >= 0 && tokens[c].text == QLatin1String("(")) {
                    // Takes a single token in parentheses, such as (5) or (:N). With (5 + 1) count
                    // stays empty and TOP is copied as it stands. A parameter moves to the end
                    // with its LIMIT, so toPositional() can find the marks in another order after
                    // this rewrite than before it.
                    int inner = nextSignificant(tokens, c + 1);
                    int close = inner >= 0 ? nextSignificant(tokens, inner + 1) : -1;
                    if (inner >= 0 && close >= 0 && tokens[close].text == QLatin1String(")")) {
                        count = tokens[inner].text;
                        last = close;
                    }
                }
                if (!count.isEmpty()) {
                    pending.push_back({depth, count});
                    i = last;
                    if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Space)
                        ++i; // "TOP 5 " leaves no double blank behind
                    continue;
                }
            }
        }
        out += t.text;
    }
    flushLimits(0);
    return out;
}

QStringList parameterNames(const QString& sql)
{
    QStringList names;
    for (const Token& t : tokenize(sql)) {
        if (t.kind != Token::Parameter)
            continue;
        const QString name = t.text.mid(1);
        // ":Id" and ":ID" count as one name, kept in the spelling seen first.
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QString toPositional(const QString& sql, QStringList* orderedNames)
{
    QString out;
    for (const Token& t : tokenize(sql)) {
        if (t.kind == Token::Parameter) {
            out += QLatin1Char('?');
            // One name per mark, repeats included: "A = :X OR B = :X" appends X twice. Names are
            // added to what the list already holds.
            if (orderedNames)
                orderedNames->append(t.text.mid(1));
        } else {
            out += t.text;
        }
    }
    return out;
}

QString procedureName(const QString& name)
{
    QString result = name.trimmed();
    const int version = result.indexOf(QLatin1Char(';'));
    if (version >= 0)
        result.truncate(version);
    // "[dbo].NAME;1" and "dbo.NAME" both give "NAME"; another schema stays in the result.
    static const QRegularExpression owner(QStringLiteral("^\\[?dbo\\]?\\."),
                                          QRegularExpression::CaseInsensitiveOption);
    result.remove(owner);
    return result;
}

} // namespace SqlDialect
