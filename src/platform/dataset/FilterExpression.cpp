/*
 * Parses a filter text into an immutable tree of shared nodes, then evaluates that tree against
 * one row at a time. tokenize splits the text into tokens that carry their 0-based position.
 * Parser descends over them by precedence: OR, then AND, then NOT and parentheses, then one
 * comparison. It resolves each field name to its index in the name list once, at parse time. eval
 * walks the tree and calls the caller's value callback for a field only when a node needs it, and
 * compareValues decides whether two non-null values compare as numbers, as wall-clock dates or as
 * text.
 */
#include "platform/dataset/FilterExpression.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <vector>

#include "platform/dataset/ClientDataSet.h"
#include "platform/vcl/WallClock.h"

namespace vtq::dataset {

// One tree node whose used members depend on kind: Compare uses op, left and right; Not, IsNull
// and IsNotNull use left only; Field uses field, an index into the parse-time name list; Value
// uses value, where a null QVariant is the NULL literal. Nodes are built by aggregate
// initialisation in member order, so that order must not change.
struct FilterExpression::Node {
    enum class Kind { Or, And, Not, Compare, IsNull, IsNotNull, Field, Value };
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
    Kind kind;
    Op op = Op::Eq;
    int field = -1;
    QVariant value;
    std::shared_ptr<const Node> left, right;
};

namespace {

using Node = FilterExpression::Node;
using NodeP = std::shared_ptr<const Node>;

// at is the 0-based index of the token's first character. text holds the literal without quotes or
// brackets, the word, the number's characters or the operator, and stays empty for parentheses and
// End.
struct Token {
    enum class Kind { End, Word, Name, Text, Number, Op, Open, Close };
    Kind kind;
    QString text;
    int at;
};

// Reports at + 1, so the first character is position 1. It never returns, so callers can use it as
// the last statement of a branch that must yield a value.
[[noreturn]] void fail(const QString& text, int at, const QString& why) {
    throw DataSetError(QStringLiteral("Expressão de filtro inválida (%1, posição %2): %3").arg(why).arg(at + 1).arg(text));
}

// Scans left to right and always ends the list with an End token placed at the text's length, so
// the parser can peek without a bounds check. Example: "[Nome] <> 'it''s'" gives Name Nome, Op <>,
// Text it's, End.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = int(s.size());
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        const int at = i;
        if (c == QLatin1Char('(')) { out.push_back({Token::Kind::Open, {}, at}); ++i; continue; }
        if (c == QLatin1Char(')')) { out.push_back({Token::Kind::Close, {}, at}); ++i; continue; }
        if (c == QLatin1Char('\'')) {
            QString text;
            for (++i;; ++i) {
                if (i >= n) fail(s, at, QStringLiteral("texto sem aspa de fechamento"));
                if (s[i] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote inside the text; a single quote ends
                    // the literal.
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) { text += QLatin1Char('\''); ++i; continue; }
                    ++i;
                    break;
                }
                text += s[i];
            }
            out.push_back({Token::Kind::Text, text, at});
            continue;
        }
        if (c == QLatin1Char('[')) {
            // A bracketed name runs to the first ']', so it may hold spaces or any other character
            // except ']' itself.
            const int close = int(s.indexOf(QLatin1Char(']'), i + 1));
            if (close < 0) fail(s, at, QStringLiteral("nome sem colchete de fechamento"));
            out.push_back({Token::Kind::Name, s.mid(i + 1, close - i - 1), at});
            i = close + 1;
            continue;
        }
        if (QStringLiteral("=<>!").contains(c)) {
            QString op(c);
            // Only a following '=' or the pair '<>' makes a two-character operator, so '<=', '>=',
            // '!=', '<>' and '==' are read whole, while '=<' becomes '=' then '<'.
            if (i + 1 < n && (s[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i + 1] == QLatin1Char('>'))))
                op += s[i + 1];
            // A lone '!' and '==' are refused here instead of reaching the parser.
            if (op == QLatin1String("!") || op == QLatin1String("==")) fail(s, at, QStringLiteral("operador desconhecido"));
            out.push_back({Token::Kind::Op, op, at});
            i += int(op.size());
            continue;
        }
        // A '-' counts as a sign only right before a digit; any other '-' falls through to the
        // unexpected-character error.
        const bool sign = c == QLatin1Char('-') && i + 1 < n && s[i + 1].isDigit();
        if (c.isDigit() || sign) {
            // Digits and dots are taken together without counting the dots, so '1.2.3' becomes one
            // Number token and fails later, in parseOperand.
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
            out.push_back({Token::Kind::Number, s.mid(i, j - i), at});
            i = j;
            continue;
        }
        // A word starting with a digit never gets here, because digits were already taken as a
        // Number above.
        if (isWordChar(c)) {
            int j = i + 1;
            while (j < n && isWordChar(s[j])) ++j;
            out.push_back({Token::Kind::Word, s.mid(i, j - i), at});
            i = j;
            continue;
        }
        fail(s, at, QStringLiteral("caractere inesperado"));
    }
    out.push_back({Token::Kind::End, {}, n});
    return out;
}

class Parser {
public:
    // text_ and fields_ are references, so a Parser must not outlive the strings it was built
    // from; parse() builds and uses it within one expression.
    Parser(const QString& text, const QStringList& fields) : text_(text), fields_(fields), toks_(tokenize(text)) {}

    // The whole text must form one expression: in "a = 1 b = 2" the leftover tokens raise an error
    // at the first of them.
    NodeP parseAll() {
        NodeP e = parseOr();
        if (peek().kind != Token::Kind::End) fail(text_, peek().at, QStringLiteral("continuação inesperada"));
        return e;
    }

private:
    const Token& peek() const { return toks_[pos_]; }
    const Token& take() { return toks_[pos_++]; }
    bool keyword(const char* word) const {
        return peek().kind == Token::Kind::Word && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char* word) {
        if (!keyword(word)) return false;
        ++pos_;
        return true;
    }
    static NodeP make(Node n) { return std::make_shared<const Node>(std::move(n)); }

    // Left-associative, so "a=1 OR b=2 OR c=3" gives Or(Or(a=1, b=2), c=3). Because parseAnd binds
    // tighter, "a=1 OR b=2 AND c=3" gives Or(a=1, And(b=2, c=3)).
    NodeP parseOr() {
        NodeP l = parseAnd();
        while (acceptKeyword("OR")) l = make({Node::Kind::Or, {}, -1, {}, l, parseAnd()});
        return l;
    }
    NodeP parseAnd() {
        NodeP l = parseNot();
        while (acceptKeyword("AND")) l = make({Node::Kind::And, {}, -1, {}, l, parseNot()});
        return l;
    }
    // NOT applies only to the next NOT, parenthesised group or comparison, so "NOT a=1 AND b=2" is
    // And(Not(a=1), b=2). A '(' always opens a whole sub-expression, never a comparison operand.
    NodeP parseNot() {
        if (acceptKeyword("NOT")) return make({Node::Kind::Not, {}, -1, {}, parseNot(), nullptr});
        if (peek().kind == Token::Kind::Open) {
            ++pos_;
            NodeP e = parseOr();
            if (peek().kind != Token::Kind::Close) fail(text_, peek().at, QStringLiteral("falta ')'"));
            ++pos_;
            return e;
        }
        return parseComparison();
    }
    // Every comparison needs an operator or IS, so a bare field such as "a" on its own is an
    // error, not a truth test.
    NodeP parseComparison() {
        NodeP l = parseOperand();
        if (acceptKeyword("IS")) {
            const bool negated = acceptKeyword("NOT");
            if (!acceptKeyword("NULL")) fail(text_, peek().at, QStringLiteral("falta NULL depois de IS"));
            return make({negated ? Node::Kind::IsNotNull : Node::Kind::IsNull, {}, -1, {}, l, nullptr});
        }
        if (peek().kind != Token::Kind::Op) fail(text_, peek().at, QStringLiteral("falta um operador de comparação"));
        const QString op = take().text;
        NodeP r = parseOperand();
        // A NULL literal on either side of =, <> or != turns the comparison into a null test on
        // the other side: "a = NULL" becomes IsNull(a) and "NULL <> a" becomes IsNotNull(a). With
        // <, >, <= or >= it stays a Compare, which eval finds false.
        const bool lNull = l->kind == Node::Kind::Value && l->value.isNull();
        const bool rNull = r->kind == Node::Kind::Value && r->value.isNull();
        if ((lNull || rNull) && (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("!="))) {
            const bool eq = op == QLatin1String("=");
            return make({eq ? Node::Kind::IsNull : Node::Kind::IsNotNull, {}, -1, {}, lNull ? r : l, nullptr});
        }
        // The tokenizer lets through only =, <, <=, <>, >, >= and !=, so Eq is left for '=' alone.
        Node::Op o = Node::Op::Eq;
        if (op == QLatin1String("<>") || op == QLatin1String("!=")) o = Node::Op::Ne;
        else if (op == QLatin1String("<")) o = Node::Op::Lt;
        else if (op == QLatin1String(">")) o = Node::Op::Gt;
        else if (op == QLatin1String("<=")) o = Node::Op::Le;
        else if (op == QLatin1String(">=")) o = Node::Op::Ge;
        return make({Node::Kind::Compare, o, -1, {}, l, r});
    }
    // On End or a parenthesis, take() still advances, but the default branch throws at once, so
    // pos_ is never read past the list.
    NodeP parseOperand() {
        const Token& t = take();
        switch (t.kind) {
        case Token::Kind::Text:
            return make({Node::Kind::Value, {}, -1, QVariant(t.text), nullptr, nullptr});
        case Token::Kind::Number: {
            bool ok = false;
            const double d = t.text.toDouble(&ok);
            if (!ok) fail(text_, t.at, QStringLiteral("número inválido"));
            return make({Node::Kind::Value, {}, -1, QVariant(d), nullptr, nullptr});
        }
        case Token::Kind::Word:
            // NULL, TRUE and FALSE are recognised only as bare words; in brackets, as [NULL], they
            // are looked up as field names.
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                return make({Node::Kind::Value, {}, -1, QVariant(), nullptr, nullptr});
            if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                return make({Node::Kind::Value, {}, -1, QVariant(true), nullptr, nullptr});
            if (t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
                return make({Node::Kind::Value, {}, -1, QVariant(false), nullptr, nullptr});
            [[fallthrough]];
        case Token::Kind::Name: {
            // Matching ignores case and the first matching name wins, so with duplicate names the
            // later ones are never reached.
            for (int i = 0; i < fields_.size(); ++i)
                if (fields_[i].compare(t.text, Qt::CaseInsensitive) == 0)
                    return make({Node::Kind::Field, {}, i, {}, nullptr, nullptr});
            fail(text_, t.at, QStringLiteral("campo '%1' não encontrado").arg(t.text));
        }
        default:
            fail(text_, t.at, QStringLiteral("falta um campo ou valor"));
        }
    }

    const QString& text_;
    const QStringList& fields_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
};

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Numeric types give their value, booleans give 1 or 0, and text is trimmed and counts when it is
// 'true', 'false' or reads as a number. So ' 42 ' gives 42 and 'abc' gives none.
std::optional<double> asNumber(const QVariant& v) {
    if (isNumber(v)) return v.toDouble();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return 1.0;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return 0.0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

// As a wall-clock reading, so that a stored date and a literal compare by what they read.
std::optional<QDateTime> asDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return vtq::vcl::toWallClock(v.toDateTime());
    if (v.typeId() == QMetaType::QDate) return vtq::vcl::wallClock(v.toDate());
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QString s = v.toString().trimmed();
    qsizetype corte = s.indexOf(QLatin1Char(' '));   // day, then the time of day after ' ' or 'T'
    if (corte < 0) corte = s.indexOf(QLatin1Char('T'));
    const QString dia = corte < 0 ? s : s.left(corte), hora = corte < 0 ? QString() : s.mid(corte + 1);
    // The day part is tried in ISO form first, then as day/month/year. A time, when present, must
    // be exactly HH:mm:ss; if it fails, the next day format is tried, and the result is none after
    // both.
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(dia, QLatin1String(f));
        if (!d.isValid()) continue;
        if (hora.isEmpty()) return vtq::vcl::wallClock(d);
        const QTime t = QTime::fromString(hora, QStringLiteral("HH:mm:ss"));
        if (t.isValid()) return vtq::vcl::wallClock(d, t);
    }
    return std::nullopt;
}

// Uses only operator<, so two values neither of which is below the other count as equal.
template <class T>
int order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// <0, 0, >0 like a comparison; both sides are not NULL.
int compareValues(const QVariant& a, const QVariant& b) {
    const auto isBool = [](const QVariant& v) { return v.typeId() == QMetaType::Bool; };
    // Numbers come first: when either side is numeric or boolean and both read as numbers, a field
    // holding 10 against the text '9' gives 10 > 9. Compared as texts, "10" would sort before "9".
    if (isNumber(a) || isNumber(b) || isBool(a) || isBool(b)) {
        const auto x = asNumber(a), y = asNumber(b);
        if (x && y) return order(*x, *y);
    }
    const auto isTime = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
    };
    // Dates are tried only when one side already is a date or date-time; two texts that look like
    // dates compare as text.
    if (isTime(a) || isTime(b)) {
        const auto x = asDateTime(a), y = asDateTime(b);
        if (x && y) return order(*x, *y);
    }
    // The last resort, also reached when a numeric side meets text that is not a number: the
    // strings compare by character code, with case counting.
    return a.toString().compare(b.toString(), Qt::CaseSensitive);
}

QVariant operandValue(const Node& n, const std::function<QVariant(int)>& value) {
    return n.kind == Node::Kind::Field ? value(n.field) : n.value;
}

// And and Or stop early, so a field on the right side may never be asked for.
bool eval(const Node& n, const std::function<QVariant(int)>& value) {
    switch (n.kind) {
    case Node::Kind::Or:
        return eval(*n.left, value) || eval(*n.right, value);
    case Node::Kind::And:
        return eval(*n.left, value) && eval(*n.right, value);
    case Node::Kind::Not:
        return !eval(*n.left, value);
    case Node::Kind::IsNull:
        return operandValue(*n.left, value).isNull();
    case Node::Kind::IsNotNull:
        return !operandValue(*n.left, value).isNull();
    case Node::Kind::Compare: {
        const QVariant a = operandValue(*n.left, value), b = operandValue(*n.right, value);
        // A NULL side makes every operator false, <> included, so "NOT a = 1" is true for a row
        // whose a is NULL.
        if (a.isNull() || b.isNull()) return false;
        const int c = compareValues(a, b);
        switch (n.op) {
        case Node::Op::Eq: return c == 0;
        case Node::Op::Ne: return c != 0;
        case Node::Op::Lt: return c < 0;
        case Node::Op::Gt: return c > 0;
        case Node::Op::Le: return c <= 0;
        case Node::Op::Ge: return c >= 0;
        }
        return false;
    }
    // Field and Value nodes sit only under a comparison or null test, since parsing never returns
    // one as a root; reaching one directly yields false.
    case Node::Kind::Field:
    case Node::Kind::Value:
        break;
    }
    return false;
}

}  // namespace

// Nothing of the text or the names is kept after this returns; the tree holds field indexes only.
FilterExpression FilterExpression::parse(const QString& text, const QStringList& fieldNames) {
    FilterExpression e;
    e.root_ = Parser(text, fieldNames).parseAll();
    return e;
}

// A default-constructed expression, which has no tree, matches no row.
bool FilterExpression::matches(const std::function<QVariant(int)>& value) const {
    return root_ && eval(*root_, value);
}

}  // namespace vtq::dataset
