/*
 * Converts JSON text to and from C++ objects described at run time by a ClassInfo, a list of
 * MemberInfo entries that each read and write one field through an untyped object pointer. Reading
 * goes from loadJson to readObject and then to each member's read, which relies on the ValueTraits
 * and DateTraits conversions below; these return false without storing anything when a value does
 * not fit. Reading::skip records a path and a reason in one SkippedMembers list that every Reading
 * derived from the root shares through its pointer. Writing goes the other way, through
 * writeObject and dumpCompact, naming each marshalled member by writtenName. TJsonDTO wraps both
 * directions for a derived object and keeps the skipped list of its last load.
 */
#include "api/json/Pkg.Json.DTO.h"

#include <QStringList>
#include <QTime>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/vcl/WallClock.h"

namespace vtq::json {

namespace {

// A member nested deeper than any document goes is skipped before it can exhaust the stack.
constexpr int kMaxDepth = 256;

// Lowers ASCII letters only, so field names that differ only in non-ASCII case do not match.
std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Gives a short form of a value for skip reasons: containers by kind only, scalars as compact JSON
// cut to 77 characters plus "..." when longer than 80.
QString shortText(const Json& v) {
    if (v.is_object()) return QStringLiteral("an object");
    if (v.is_array()) return QStringLiteral("an array");
    QString t = dumpCompact(v);
    if (t.size() > 80) t = t.left(77) + QLatin1String("...");
    return t;
}

// Whole numbers: JSON integers, other numbers rounded to the nearest whole number (halves away
// from zero: 2.9999999 stays 3, and the dataset export writes NUMBER columns as 4.0), and texts of
// such numbers. False for any other value and for a number outside the 64-bit range.
bool wholeNumber(const Json& v, qint64& out) {
    // Signed and unsigned integers are told apart because a value above the qint64 maximum arrives
    // as unsigned and must be rejected rather than wrapped.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        out = v.get<qint64>();
        return true;
    }
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return false;
        out = static_cast<qint64>(u);
        return true;
    }
    double d = 0;
    if (v.is_number_float()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        qint64 n = 0;
        // A string that is exactly a decimal integer is taken without passing through double, so
        // large values keep digits a double would lose. Anything else, such as " 12 " or "4.0",
        // falls back to a trimmed double parse and rounding.
        auto r = std::from_chars(s.data(), s.data() + s.size(), n);
        if (r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty()) {
            out = n;
            return true;
        }
        bool ok = false;
        d = q(s).trimmed().toDouble(&ok);
        if (!ok) return false;
    } else {
        return false;
    }
    d = std::round(d);
    // The bounds are -2^63 and 2^63. The upper one is exclusive because 2^63 is exact as a double
    // but does not fit in a qint64; NaN and infinity also fail here.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
    out = static_cast<qint64>(d);
    return true;
}

bool realNumber(const Json& v, double& out) {
    // Any JSON number is accepted, with integers converted to double. Strings are trimmed and
    // parsed.
    if (v.is_number()) {
        out = v.get<double>();
        return true;
    }
    if (v.is_string()) {
        bool ok = false;
        const double d = q(v.get_ref<const std::string&>()).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d)) return false;   // "nan" and "inf" are no numbers here
        out = d;
        return true;
    }
    return false;
}

// Accepts only the strings "true" and "false", in any ASCII case; "1", "yes" and numbers are not
// flags.
bool flag(const Json& v, bool& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (v.is_string()) {
        std::string s = asciiLower(v.get<std::string>());
        if (s == "true") { out = true; return true; }
        if (s == "false") { out = false; return true; }
    }
    return false;
}

// Indents two spaces per level. Each child is rendered into its own list so that an object's key
// can be joined onto the child's first line, giving "key":{ rather than a key alone on a line. A
// comma goes on the last line of every child except the final one.
void prettyLines(const Json& v, int depth, QStringList& lines) {
    const QString pad(depth * 2, QLatin1Char(' '));
    if (depth > kMaxDepth) throw EConversionError(QStringLiteral("JSON nesting too deep"));
    if (v.is_object() || v.is_array()) {
        const bool obj = v.is_object();
        lines << pad + QLatin1String(obj ? "{" : "[");
        std::size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            QStringList inner;
            prettyLines(it.value(), depth + 1, inner);
            if (obj) {
                QString head = pad + QLatin1String("  ") + dumpCompact(Json(it.key())) + QLatin1Char(':');
                inner[0] = head + inner[0].trimmed();
            }
            if (i + 1 < v.size()) inner.last() += QLatin1Char(',');
            lines << inner;
        }
        lines << pad + QLatin1String(obj ? "}" : "]");
    } else {
        lines << pad + dumpCompact(v);
    }
}

}  // namespace

// Keeps the QString message as well, so callers get the original text without decoding the
// std::string.
EConversionError::EConversionError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

// Without a jsonName, a leading F is dropped and the next letter lowered: FNomeCliente is written
// as nomeCliente.
QString MemberInfo::writtenName() const {
    if (!jsonName.isEmpty()) return jsonName;
    QString n = fieldName.startsWith(QLatin1Char('F')) ? fieldName.mid(1) : fieldName;
    if (!n.isEmpty()) n[0] = n[0].toLower();
    return n;
}

// Builds two indexes: exact JSON names over all members, with a later duplicate replacing an
// earlier one, and lower-cased field names over marshalled members only.
ClassInfo::ClassInfo(std::vector<std::unique_ptr<MemberInfo>> members) : members_(std::move(members)) {
    for (const auto& m : members_) {
        if (!m->jsonName.isEmpty()) byJsonName_[m->jsonName.toStdString()] = m.get();   // last one wins
        if (m->marshalled) byFieldName_[asciiLower(m->fieldName.toStdString())] = m.get();
    }
}

const MemberInfo* ClassInfo::target_exact(const std::string& name) const {
    auto it = byJsonName_.find(name);
    return it == byJsonName_.end() ? nullptr : it->second;
}

// An exact, case-sensitive JSON name wins. Otherwise the key with F in front is matched
// case-insensitively against field names, so nomecliente and NomeCliente both reach FNomeCliente.
const MemberInfo* ClassInfo::target(const std::string& name) const {
    if (const MemberInfo* m = target_exact(name)) return m;
    auto it = byFieldName_.find(asciiLower("F" + name));
    return it == byFieldName_.end() ? nullptr : it->second;
}

// Child readings share the parent's skipped list through the pointer and go one level deeper.
// Paths join members with dots and elements with brackets, as in itens[2].codigo.
Reading Reading::member(const std::string& name) const {
    return {skipped, path.empty() ? name : path + "." + name, depth + 1};
}

Reading Reading::element(std::size_t index) const {
    return {skipped, path + "[" + std::to_string(index) + "]", depth + 1};
}

void Reading::skip(const char* expected, const Json& got) const {
    skip(QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), shortText(got)));
}

void Reading::skip(const QString& reason) const { skipped->push_back({q(path), reason}); }

void readObject(const ClassInfo& ci, void* obj, const Json& v, const Reading& at) {
    // The type test comes before the depth test, so a value that is not an object is reported as
    // such at any depth.
    if (!v.is_object()) return at.skip("an object", v);
    if (at.depth > kMaxDepth) return at.skip(QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth));
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.value().is_null()) continue;   // null leaves the member as it is
        // Keys with no matching member are ignored and not recorded as skipped.
        if (const MemberInfo* m = ci.target(it.key())) m->read(obj, it.value(), at.member(it.key()));
    }
}

Json writeObject(const ClassInfo& ci, const void* obj) {
    Json out = Json::object();
    for (const auto& m : ci.members())
        if (m->marshalled) out[m->writtenName().toStdString()] = m->write(obj);
    return out;
}

QString dumpCompact(const Json& v) {
    return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

SkippedMembers loadJson(const ClassInfo& ci, void* obj, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    Json v = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    SkippedMembers skipped;
    // Text that does not parse, or the literal null, loads nothing and reports nothing. A
    // top-level array goes to the class's items member under the path Items, or is ignored when
    // the class has none; any other scalar throws.
    if (v.is_discarded() || v.is_null()) return skipped;
    if (v.is_array()) {
        if (const MemberInfo* items = ci.itemsMember()) items->read(obj, v, Reading{&skipped, "Items", 0});
        return skipped;
    }
    if (!v.is_object()) throw EConversionError(QStringLiteral("The input value is not a valid Object"));
    readObject(ci, obj, v, Reading{&skipped, std::string(), 0});
    return skipped;
}

// ---- dates ----

QString writeDate(const QDateTime& v) {
    // A reading keeps its form (no zone: nothing may shift it); a moment is written in UTC with
    // the designator Z.
    const bool reading = v.timeSpec() == Qt::UTC || v.timeSpec() == Qt::LocalTime;
    // Invalid input gives an empty string. A moment carrying an offset or zone is converted to UTC
    // first, so the Z suffix is correct.
    const QDateTime t = reading ? vtq::vcl::toWallClock(v) : (v.isValid() ? v.toUTC() : QDateTime());
    if (!t.isValid()) return QString();
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d%s", d.year(), d.month(), d.day(), h.hour(),
                             h.minute(), h.second(), h.msec(), reading ? "" : "Z");
}

bool readDate(const QString& text, QDateTime& out) { return vtq::vcl::parseIsoDateTime(text, out); }

bool DateTraits::read(QDateTime& m, const Json& v) {
    // Parses into a local first so that a failed parse leaves the member unchanged; only strings
    // are accepted.
    QDateTime d;
    if (!v.is_string() || !readDate(q(v.get_ref<const std::string&>()), d)) return false;
    m = d;
    return true;
}

// ---- scalar kinds ----

// A number or a flag becomes its JSON text ("12.5", "true"); objects and arrays have no text.
bool ValueTraits<QString>::read(QString& m, const Json& v) {
    if (v.is_string())
        m = q(v.get_ref<const std::string&>());
    else if (v.is_number() || v.is_boolean())
        m = dumpCompact(v);
    else
        return false;
    return true;
}
Json ValueTraits<QString>::write(const QString& m) { return m.toStdString(); }

bool ValueTraits<qint32>::read(qint32& m, const Json& v) {
    qint64 n = 0;
    if (!wholeNumber(v, n) || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return false;   // out of range: a clamped value would be a wrong number, so it is not stored
    m = static_cast<qint32>(n);
    return true;
}

bool ValueTraits<qint64>::read(qint64& m, const Json& v) { return wholeNumber(v, m); }

bool ValueTraits<double>::read(double& m, const Json& v) { return realNumber(v, m); }

bool ValueTraits<bool>::read(bool& m, const Json& v) { return flag(v, m); }

// ---- TJsonDTO ----

QString TJsonDTO::GetAsJson() const { return dumpCompact(writeObject(jsonClassInfo(), jsonObject())); }

void TJsonDTO::SetAsJson(const QString& aValue) {
    // Cleared first so that, if loadJson throws, the list left behind is empty rather than the
    // previous load's.
    skipped_.clear();
    skipped_ = loadJson(jsonClassInfo(), jsonObject(), aValue);
}

QString TJsonDTO::PrettyPrintJSON(const QString& aJson) {
    const QByteArray utf8 = aJson.toUtf8();
    Json v = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    // Returns an empty string for text that does not parse or that nests past kMaxDepth; otherwise
    // the output ends with a line feed.
    if (v.is_discarded()) return QString();
    QStringList lines;
    try {
        prettyLines(v, 0, lines);
    } catch (const EConversionError&) {
        return QString();
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace vtq::json
