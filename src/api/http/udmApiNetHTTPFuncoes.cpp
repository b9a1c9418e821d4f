// Text, JSON and value helpers of the HTTP data module.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "api/http/udmApiNetHTTP.h"

namespace {

using ojson = nlohmann::ordered_json;

// Checks the keys of an object before descending into its values, then walks arrays item by item,
// and returns the first member named nome. In {"a":{"x":1},"x":2} the outer x, holding 2, is
// found. Returns null when no member has that name or when j is a scalar.
const ojson* acharMembro(const ojson& j, const std::string& nome)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == nome) return &it.value();
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (const ojson* achado = acharMembro(it.value(), nome)) return achado;
        }
    } else if (j.is_array()) {
        for (const auto& item : j) {
            if (const ojson* achado = acharMembro(item, nome)) return achado;
        }
    }
    return nullptr;
}

// Whether the arrays and objects of a JSON text nest `teto` levels deep at most (texts skipped).
bool aninhamentoAte(const std::string& t, int teto)
{
    // Counts the arrays and objects open at each character, skipping the contents of strings so
    // that brackets inside them are not counted.
    int nivel = 0;
    bool emTexto = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (emTexto) {
            // A backslash consumes the next character, so an escaped quote does not end the
            // string.
            if (c == '\\') ++i;
            else if (c == '"') emTexto = false;
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '[' || c == '{') {
            // Stops at the first opener past teto: with teto 2, "[[[" fails on its third bracket.
            if (++nivel > teto) return false;
        } else if (c == ']' || c == '}') {
            --nivel;
        }
    }
    return true;
}

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// JsonUnescape treats as a bad escape.
int hexa(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

}  // namespace

QString TdmApiNetHTTP::converteDataIsoToOracle(const QString& pCampo, const QString& pJson)
{
    // Parses without exceptions. Text that is not JSON, a missing member, or a member that is not
    // a string leaves the input unchanged.
    const ojson j = ojson::parse(pJson.toStdString(), nullptr, false);
    if (j.is_discarded()) return pJson;
    const ojson* valor = acharMembro(j, pCampo.toStdString());
    if (!valor || !valor->is_string()) return pJson;
    // Takes only the first 24 characters, the length of yyyy-MM-ddThh:mm:ss.zzzZ. The first ten
    // must form a valid date, or nothing changes.
    const QString iso = QString::fromStdString(valor->get<std::string>()).left(24);
    const QDate data = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!data.isValid()) return pJson;
    QString r = pJson;
    // Replaces every occurrence of that prefix anywhere in the text, so other members holding the
    // same value change too; the time part is dropped and only dd/MM/yyyy remains.
    r.replace(iso, data.toString(QStringLiteral("dd/MM/yyyy")), Qt::CaseInsensitive);
    return r;
}

QString TdmApiNetHTTP::JsonArrayAsObj(const QString& pJson)
{
    // The test looks at the very first character, and trimming happens only after it. So "[1, 2]"
    // becomes "1, 2", a lone "[" becomes empty, and " [1]" is returned as it is.
    if (!pJson.startsWith(QLatin1Char('['))) return pJson;
    const QString t = pJson.trimmed();
    return t.size() < 2 ? QString() : t.mid(1, t.size() - 2);
}

QString TdmApiNetHTTP::JsonObjAsArray(const QString& pJson)
{
    // Uses the same first-character test as JsonArrayAsObj, so text with spaces before its '['
    // gets wrapped again.
    if (pJson.startsWith(QLatin1Char('['))) return pJson;
    return QLatin1Char('[') + pJson + QLatin1Char(']');
}

QString TdmApiNetHTTP::JsonUnescape(const QString& Source, const QString& CRLF)
{
    QString r;
    r.reserve(Source.size());
    const qsizetype n = Source.size();
    // Copies characters up to each backslash and decodes the escape after it. An error names the
    // 1-based position of that backslash.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Source[i];
        if (c != QLatin1Char('\\')) {
            r += c;
            continue;
        }
        const auto invalido = [i] {
            return std::runtime_error("Invalid escape at position " + std::to_string(i + 1));
        };
        if (i + 1 >= n) throw invalido();
        const QChar e = Source[i + 1];
        switch (e.unicode()) {
        case '"': r += QLatin1Char('"'); break;
        case '\\': r += QLatin1Char('\\'); break;
        case '/': r += QLatin1Char('/'); break;
        // A \n escape becomes whatever CRLF holds, not necessarily a single line feed.
        case 'n': r += CRLF; break;
        case 't': r += QLatin1Char('\t'); break;
        case 'r': r += QLatin1Char('\r'); break;
        case 'b': r += QChar(0x08); break;
        case 'f': r += QChar(0x0C); break;
        case 'u': {
            if (i + 5 >= n) throw invalido();
            int v = 0;
            for (int k = 2; k <= 5; ++k) {
                const int d = hexa(Source[i + k]);
                if (d < 0) throw invalido();
                v = v * 16 + d;
            }
            r += QChar(static_cast<char16_t>(v));
            i += 4;
            break;
        }
        default:
            throw invalido();
        }
        ++i;
    }
    return r;
}

QVariant TdmApiNetHTTP::Nvl(const QVariant& pValue, const QVariant& IfNull)
{
    return (pValue.isValid() && !pValue.isNull()) ? pValue : IfNull;
}

// Maps each character by its position in com to the same position in sem, so both strings must
// stay equal in length and order. Accented letters not listed, such as è, are kept.
QString TdmApiNetHTTP::normalizarTexto(const QString& Str)
{
    static const QString com = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString sem = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    QString r = Str;
    for (QChar& c : r) {
        const qsizetype k = com.indexOf(c);
        if (k >= 0) c = sem[k];
    }
    return r;
}

// Keeps only ASCII digits: "R$ 1.234,56" gives "123456", and text with no digits gives an empty
// string.
QString TdmApiNetHTTP::GetStrNumber(const QString& S)
{
    QString r;
    for (const QChar c : S)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

// Returns a message in every case, success included, so callers tell outcomes apart by its text.
QString TdmApiNetHTTP::saveLogJson(const QString& pJson, const QString& pNomeJason) const
{
    if (FdirSaveArquivo == QLatin1String("##DiretorioNIL"))
        return QStringLiteral("Pasta da área de trabalho não localizada (##DiretorioNIL)");
    // The name stays inside the folder.
    if (pNomeJason.isEmpty() || pNomeJason.contains(QLatin1Char('/')) || pNomeJason.contains(QLatin1Char('\\'))
        || pNomeJason == QLatin1String("..") || pNomeJason == QLatin1String("."))
        return QStringLiteral("Nome de arquivo inválido: \"%1\"").arg(pNomeJason);
    // Appends .json to the name. An existing file with that name is truncated and overwritten with
    // the UTF-8 bytes.
    const QString caminho = QDir::toNativeSeparators(QDir(FdirSaveArquivo).filePath(pNomeJason + QStringLiteral(".json")));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return f.errorString();
    const QByteArray dados = pJson.toUtf8();
    if (f.write(dados) != dados.size()) return f.errorString();
    f.close();
    // Closing flushes the buffer, so a failed write can show up here even after write reported
    // every byte.
    if (f.error() != QFileDevice::NoError) return f.errorString();
    return QStringLiteral("Arquivo \"%1\" salvo com sucesso!!!").arg(caminho);
}

QString TdmApiNetHTTP::FormatJSON(const QString& json)
{
    // The writer recurses once per level: a text nested deeper is kept as it is, like one that
    // is not JSON.
    constexpr int kNiveis = 512;
    const std::string texto = json.toStdString();
    if (!aninhamentoAte(texto, kNiveis)) return json;
    const ojson j = ojson::parse(texto, nullptr, false);
    if (j.is_discarded()) return json;   // not JSON: the text is kept as it is
    return QString::fromStdString(j.dump(4, ' ', false, ojson::error_handler_t::replace));
}

QString TdmApiNetHTTP::EscapeString(const QString& AValue)
{
    QString r;
    r.reserve(AValue.size() + 8);
    for (const QChar c : AValue) {
        const char16_t u = c.unicode();
        switch (u) {
        case 0x08: r += QStringLiteral("\\b"); break;
        case 0x09: r += QStringLiteral("\\t"); break;
        case 0x0A: r += QStringLiteral("\\n"); break;
        case 0x0C: r += QStringLiteral("\\f"); break;
        case 0x0D: r += QStringLiteral("\\r"); break;
        case '"': r += QStringLiteral("\\\""); break;
        case '/': r += QStringLiteral("\\/"); break;
        case '\\': r += QStringLiteral("\\\\"); break;
        default:
            if (u < 32 || u > 126)
                r += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
            else
                r += c;
        }
    }
    return r;
}

QDateTime TdmApiNetHTTP::EpochDateJsonToDateTime(const QString& pEpochDateJson)
{
    // "/Date(1577836800000-0300)/": milliseconds since 1970 (UTC) and the zone of the wall clock.
    static const QRegularExpression re(QStringLiteral("\\((-?\\d+)(?:([-+])(\\d{2})(\\d{2}))?\\)"));
    const auto m = re.match(pEpochDateJson);
    if (!m.hasMatch()) return {};
    bool ok = false;
    const qint64 ms = m.captured(1).toLongLong(&ok);
    if (!ok) return {};
    int offset = 0;
    if (m.hasCaptured(2)) {
        // For "-0300", 3 * 3600 + 0 * 60 gives 10800 seconds, negated to -10800. Without a zone
        // the offset stays 0, so the result is in UTC.
        offset = m.captured(3).toInt() * 3600 + m.captured(4).toInt() * 60;
        if (m.captured(2) == QLatin1String("-")) offset = -offset;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(offset));
}

QString TdmApiNetHTTP::removerAcentuacao(const QString& pText)
{
    // As a 7-bit ASCII round trip: accented letters lose their marks, what has no ASCII form is "?".
    const QString d = pText.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (qsizetype i = 0; i < d.size(); ++i) {
        const QChar c = d[i];
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (c.unicode() < 128) {
            r += c;
        } else {
            r += QLatin1Char('?');
            // A character outside the Basic Multilingual Plane takes two UTF-16 units; skipping
            // the low one yields a single '?' for it.
            if (c.isHighSurrogate() && i + 1 < d.size() && d[i + 1].isLowSurrogate()) ++i;
        }
    }
    return r;
}

bool TdmApiNetHTTP::IsEmpty(const QVariant& xValue)
{
    // Numbers are empty at zero, strings when they hold only whitespace, and dates when invalid or
    // equal to the fixed date compared below. Every other type, bool included, is never empty once
    // it is valid and non-null.
    if (!xValue.isValid() || xValue.isNull()) return true;
    switch (xValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return xValue.toLongLong() == 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return xValue.toDouble() == 0.0;
    case QMetaType::QDate:
        return !xValue.toDate().isValid() || xValue.toDate() == QDate(1899, 12, 30);
    case QMetaType::QDateTime:
        return !xValue.toDateTime().isValid() || xValue.toDateTime().date() == QDate(1899, 12, 30);
    case QMetaType::QString:
        return xValue.toString().trimmed().isEmpty();
    default:
        return false;
    }
}
