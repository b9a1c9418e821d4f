/*
 * Helpers behind TFuncao: a process-wide environment, text, number and date conversions,
 * percentages, rounding, string tools and queries against the ERP session. DefinirAmbiente stores
 * the environment under a mutex, and Ambiente hands out copies, so each helper works on a snapshot
 * of it. The database helpers reach the session through that snapshot and throw EFuncao until an
 * environment with a session has been set. Texts use the decimal comma and day/month/year
 * throughout, so every conversion between texts and values goes through textoDoValor and the
 * parsers here. Queries made by CriarQuery belong to the TFuncao object until DestruirDataSet
 * removes them.
 */
#include "core/funcao/uFuncao.h"

#include <QDate>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/db/OraError.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/Spool.h"

// The text is kept twice: as a QString for message(), and converted to std::string for what().
EFuncao::EFuncao(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

// This mutex guards ambienteAtual; it is only held while the whole environment is copied in or
// out.
QMutex ambienteMutex;
TFuncaoAmbiente ambienteAtual;

// The check is made on a copy of the environment, so a session set later is only seen by the next
// call. The session itself is not owned here.
vtq::db::OraSession& sessaoERP() {
    auto* s = TFuncao::Ambiente().sessaoERP;
    if (!s) throw EFuncao(QStringLiteral("Sessão do ERP não disponível"));
    return *s;
}

// The message() of an Oracle error or an EFuncao is preferred, so the text does not go through
// what()'s std::string.
QString mensagemDe(const std::exception& e) {
    if (auto* ora = dynamic_cast<const vtq::db::OraError*>(&e)) return ora->message();
    if (auto* f = dynamic_cast<const EFuncao*>(&e)) return f->message();
    return QString::fromStdString(e.what());
}

// Trim as the program's texts know it: every character up to the space goes at both ends.
QString aparar(const QString& s) {
    // Tabs, CR, LF and every other control character count as blank, e.g. "\t 12 \r" gives "12".
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

// ---- the program's format settings: decimal comma, day/month/year --------------------------

constexpr QChar kDecimal = QLatin1Char(',');

// Invalid and null values both give an empty text, so callers cannot tell them apart from an empty
// string.
QString textoDoValor(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits in general format, with the point turned into a comma, e.g.
        // 1234.5 gives "1234,5" and 2.0 gives "2".
        QString s = QString::number(v.toDouble(), 'g', 15);   // general format, 15 digits
        s.replace(QLatin1Char('.'), kDecimal);
        return s;
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A date-time at midnight is written as a date alone, so it parses back through
        // textoParaData.
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return v.toString();
    }
}

bool textoParaNumero(const QString& text, double& out) {
    // Only the decimal comma is accepted: "1,5e3" gives 1500, "5," is accepted and "1.5" is
    // refused, because the point cannot match the pattern.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    QString s = aparar(text);
    if (!number.match(s).hasMatch()) return false;
    s.replace(kDecimal, QLatin1Char('.'));
    bool ok = false;
    out = s.toDouble(&ok);
    // An exponent that overflows, such as "1e999", is refused here, even though the pattern
    // accepts it.
    return ok && std::isfinite(out);
}

// Bool counts as numeric here; VarToDateTimeDef excludes it itself.
bool numerico(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Two-digit years fall within fifty years of the current one.
int anoCompleto(int ano, int digitos) {
    // The year taken is the first one ending in the given digits that is not earlier than fifty
    // years before the current year. A single digit is handled as two, and three or four digits
    // are used as written.
    if (digitos > 2) return ano;
    const int atual = QDate::currentDate().year();
    const int base = atual - 50;
    int y = ano + base / 100 * 100;
    if (y < base) y += 100;
    return y;
}

// "d/m/y", "d/m/yy" or "d/m" (the current year); day and month of one or two digits.
QDate textoParaData(const QString& text) {
    // The year may have one to four digits; its digit count, not its value, decides whether
    // anoCompleto widens it.
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})/(\\d{1,2})(?:/(\\d{1,4}))?$"));
    const auto m = date.match(aparar(text));
    if (!m.hasMatch()) return {};
    const int ano = m.captured(3).isEmpty() ? QDate::currentDate().year()
                                            : anoCompleto(m.captured(3).toInt(), int(m.captured(3).size()));
    // "0000" and "000" keep the year 0 and are refused here. Two-digit "00" is widened first.
    if (ano < 1 || ano > 9999) return {};
    // QDate takes year, month, day; a day or month out of range, such as 31/02, yields an invalid
    // date rather than rolling over.
    return QDate(ano, m.captured(2).toInt(), m.captured(1).toInt());   // invalid when out of range
}

QDateTime textoParaDataHora(const QString& text) {
    // The date part is the first run of non-blanks, checked afterwards by textoParaData. The time
    // needs hours and minutes, and seconds are optional.
    static const QRegularExpression dateTime(
        QStringLiteral("^(\\S+)(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const auto m = dateTime.match(aparar(text));
    if (!m.hasMatch()) return {};
    const QDate d = textoParaData(m.captured(1));
    if (!d.isValid()) return {};
    if (m.captured(2).isEmpty()) return QDateTime(d, QTime(0, 0));
    // Missing seconds capture as empty, and toInt gives 0; hours like 24 make the time, and so the
    // result, invalid.
    const QTime t(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return t.isValid() ? QDateTime(d, t) : QDateTime();
}

// TDateTime serial: days since 30/12/1899, the fraction being the time of day.
QDateTime deSerial(double serial) {
    // The fraction's sign is dropped: 1.5 is the day after the epoch at 12:00, and -1.25 is the
    // day before it at 06:00.
    const double dias = std::trunc(serial);
    const double fracao = std::fabs(serial - dias);
    const QDate d = QDate(1899, 12, 30).addDays(qint64(dias));
    // The time is rounded to whole milliseconds; a fraction within half a millisecond of 1 lands
    // on the next midnight.
    return QDateTime(d, QTime(0, 0)).addMSecs(qint64(std::llround(fracao * 86400000.0)));
}

// An invalid value or a year outside 1..9999 is not a calendar date.
bool dataDeCalendario(const QDateTime& d) {
    return d.isValid() && d.date().year() >= 1 && d.date().year() <= 9999;
}

// Currency: fixed point with four decimals.
qint64 paraMoeda(double v) { return qint64(std::llround(v * 10000.0)); }

// Rounds to casas decimals, half away from zero, on the four-decimal scale: with casas 2, passo is
// 100, 12345 becomes (12345+50)/100*100 = 12300, and -12350 becomes -12400. Four or more decimals
// leave the value as it is.
qint64 arredondarMoeda(qint64 moeda, int casas) {
    if (casas >= 4) return moeda;
    qint64 passo = 1;
    for (int i = casas; i < 4; ++i) passo *= 10;
    const qint64 metade = passo / 2;
    const qint64 q = (moeda >= 0 ? moeda + metade : moeda - metade) / passo;   // half away from zero
    return q * passo;
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2 (floor -3, which is
// odd).
double meioParaPar(double v) {
    const double baixo = std::floor(v);
    const double resto = v - baixo;
    if (resto > 0.5) return baixo + 1.0;
    if (resto < 0.5) return baixo;
    return std::fmod(baixo, 2.0) == 0.0 ? baixo : baixo + 1.0;
}

}  // namespace

TFuncao::TFuncao() = default;
QString TFuncao::TextoDoValor(const QVariant& pValor) { return textoDoValor(pValor); }
TFuncao::~TFuncao() = default;

// The whole environment is replaced at once. Snapshots already taken through Ambiente keep the old
// values.
void TFuncao::DefinirAmbiente(const TFuncaoAmbiente& ambiente) {
    QMutexLocker lock(&ambienteMutex);
    ambienteAtual = ambiente;
}

// A copy is returned, so callers may use it without the lock while another thread calls
// DefinirAmbiente.
TFuncaoAmbiente TFuncao::Ambiente() {
    QMutexLocker lock(&ambienteMutex);
    return ambienteAtual;
}

// ---- datasets and queries --------------------------------------------------------------------

void TFuncao::AbrirQuery(vtq::db::OraQuery& pQuery, const QString& pRotina) {
    // When the open fails, the SQL text is written to "<pRotina> ErroAbriQuery.SQL" in the spool
    // directory, replacing any earlier one. The error is rethrown as EFuncao with \r between its
    // lines. A failed write is ignored, and the original exception type is not passed on.
    try {
        pQuery.open();
    } catch (const std::exception& e) {
        const QString arquivo = vtq::erp::spoolDirectory() + QStringLiteral("%1 ErroAbriQuery.SQL").arg(pRotina);
        QFile script(arquivo);
        if (script.open(QIODevice::WriteOnly | QIODevice::Truncate)) script.write(pQuery.sqlText().toUtf8());
        throw EFuncao(QStringLiteral("Erro ao abrir a consulta\rScript gerado em ") + arquivo +
                      QStringLiteral("\rErro: ") + mensagemDe(e));
    }
}

// The query is owned by queries_. The returned pointer stays valid until DestruirDataSet is given
// it or this TFuncao is destroyed.
vtq::db::OraQuery* TFuncao::CriarQuery(vtq::db::OraSession* pSessao) {
    queries_.push_back(std::make_unique<vtq::db::OraQuery>(pSessao));
    return queries_.back().get();
}

// The query is always closed. It is destroyed, and the caller's pointer nulled, only when it came
// from this object's CriarQuery; otherwise the pointer is left as it was.
void TFuncao::DestruirDataSet(vtq::db::OraQuery*& pDataSet) {
    if (!pDataSet) return;
    pDataSet->close();
    for (auto it = queries_.begin(); it != queries_.end(); ++it)
        if (it->get() == pDataSet) {
            queries_.erase(it);
            pDataSet = nullptr;
            return;
        }
}

// Same as CriarDataSet: the records are emptied and the dataset is re-created from its field
// definitions.
void TFuncao::ClearData(TClientDataSet& Cds) { CriarDataSet(Cds); }

// Emptying before closing drops the records even if close or createDataSet then fails. Every
// exception is swallowed, so the caller cannot see a failure.
void TFuncao::CriarDataSet(TClientDataSet& Cds) {
    try {
        if (Cds.isOpen()) Cds.emptyDataSet();
        Cds.close();
        Cds.createDataSet();
    } catch (...) {
    }
}

// Only in Edit or Insert state, and only null data fields of the floating and BCD kinds, are set
// to 0. Integer, calculated and lookup fields are left as they are.
void TFuncao::DefaultZero(TClientDataSet& pDTS) {
    using vtq::dataset::DataSetState;
    using vtq::dataset::FieldType;
    if (pDTS.state() != DataSetState::Edit && pDTS.state() != DataSetState::Insert) return;
    for (int i = 0; i < pDTS.fieldCount(); ++i) {
        TField f = pDTS.field(i);
        if (f.fieldKind() != vtq::dataset::FieldKind::Data) continue;
        const FieldType t = f.dataType();
        if ((t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD || t == FieldType::FMTBCD) &&
            f.isNull())
            f.setValue(0.0);
    }
}

// The name is searched as a substring of the comma-joined names, case-sensitively, so "COD" also
// counts as present when only "CODCLI" exists.
bool TFuncao::CampoExiste(const QString& pCampo, const TClientDataSet& pCds) {
    QString nomes;
    for (const QString& n : pCds.fieldNames()) nomes += n + QLatin1Char(',');
    return nomes.contains(pCampo);
}

bool TFuncao::CampoExiste(const QString& pCampo, const vtq::db::OraQuery& pQuery) {
    QString nomes;
    for (const QString& n : pQuery.columnNames()) nomes += n + QLatin1Char(',');
    return nomes.contains(pCampo);
}

// Reads the "Campo" field from the current record up to the end, without going to the first, and
// leaves the dataset at eof. "VAZIO" entries are skipped. With quotes, an apostrophe is doubled:
// O'X becomes 'O''X'.
QString TFuncao::BuscarNomeFields(TClientDataSet& pDTSLocal, bool pUsaAspas) {
    QStringList nomes;
    for (; !pDTSLocal.eof(); pDTSLocal.next()) {
        const QString campo = pDTSLocal.fieldByName(QStringLiteral("Campo")).asString();
        if (campo == QLatin1String("VAZIO")) continue;
        if (pUsaAspas) {
            QString q = campo;
            nomes << QLatin1Char('\'') + q.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        } else {
            nomes << campo;
        }
    }
    return nomes.join(QStringLiteral(", "));
}

void TFuncao::AvisarNenhumSelecionado() {
    vtq::erp::messages().alertar(QStringLiteral("Nenhum registro foi selecionado. Por favor, verifique."));
}

// Looks the table up in USER_TAB_COLUMNS, so only the session user's own tables are found. The
// name is upper-cased, but the exclusions are compared case-sensitively with the names as the
// dictionary stores them. There is no ORDER BY, and an unknown table gives an empty text.
QString TFuncao::PegarColunasTabela(const QString& Tabela, const QStringList& RetirarColunas) {
    vtq::db::OraQuery q(&sessaoERP(), QStringLiteral("qryColunas"));
    q.setSqlText(QStringLiteral("SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = ?"));
    q.setParams({Tabela.toUpper()});
    q.open();
    QStringList colunas;
    for (q.first(); !q.eof(); q.next()) {
        const QString nome = q.fieldByName(QStringLiteral("COLUMN_NAME")).asString();
        if (!RetirarColunas.contains(nome, Qt::CaseSensitive)) colunas << nome;
    }
    q.close();
    return colunas.join(QStringLiteral(", "));
}

// Only data fields whose provider flags are exactly InUpdate and InWhere are listed; a field with
// any other flag, such as InKey, is left out.
QString TFuncao::PegarColunasTabela(TClientDataSet& Tabela, const QStringList& RetirarColunas) {
    using namespace vtq::dataset;
    QStringList colunas;
    for (int i = 0; i < Tabela.fieldCount(); ++i) {
        const TField f = Tabela.field(i);
        if (f.fieldKind() != FieldKind::Data || f.providerFlags() != (InUpdate | InWhere)) continue;
        if (RetirarColunas.contains(f.fieldName(), Qt::CaseSensitive)) continue;
        colunas << f.fieldName();
    }
    return colunas.join(QStringLiteral(", "));
}

// ---- dates -------------------------------------------------------------------------------------

QDateTime TFuncao::ProximoDiaUtil(const QString& pCodFilial, const QDateTime& DataAnalisada) {
    // With FIL_USADIAUTILFILIAL "S" for the branch, the branch's financial days in PCDIASUTEIS are
    // searched; otherwise, or without the parametroFilial callback, the global PCDATAS calendar is
    // used.
    const TFuncaoAmbiente amb = Ambiente();
    const QString usaDiaUtilFilial = amb.parametroFilial
                                         ? amb.parametroFilial(QStringLiteral("FIL_USADIAUTILFILIAL"), pCodFilial)
                                         : QString();
    // Whole days: a working day is found on the day analysed whatever its time.
    const QDateTime dia(DataAnalisada.date(), QTime(0, 0));
    vtq::db::OraQuery q(&sessaoERP(), QStringLiteral("qryDiaUtil"));
    if (usaDiaUtilFilial == QLatin1String("S")) {
        q.setSqlText(QStringLiteral("SELECT MIN(DATA) AS DATA FROM PCDIASUTEIS "
                                    "WHERE CODFILIAL = ? AND DIAFINANCEIRO = 'S' AND DATA >= ?"));
        q.setParams({pCodFilial, dia});
    } else {
        q.setSqlText(QStringLiteral("SELECT MIN(DATA) AS DATA FROM PCDATAS WHERE DIAUTIL = 'S' AND DATA >= ?"));
        q.setParams({dia});
    }
    q.open();
    // When no working day is on or after the day analysed, MIN gives NULL and the input is
    // returned unchanged, time included. A found day carries the time stored in the table.
    QDateTime result = DataAnalisada;
    if (!q.eof()) {
        const auto f = q.fieldByName(QStringLiteral("DATA"));
        if (!f.isNull()) result = f.asDateTime();
    }
    q.close();
    return result;
}

QDateTime TFuncao::ProximoDiaUtil(const QDateTime& DataAnalisada) {
    // Weekends only, with no holiday table: Saturday moves two days and Sunday one, and the time
    // of day is kept.
    switch (DataAnalisada.date().dayOfWeek()) {
    case Qt::Sunday:
        return DataAnalisada.addDays(1);
    case Qt::Saturday:
        return DataAnalisada.addDays(2);
    default:
        return DataAnalisada;
    }
}

QString TFuncao::DiaDaSemana(const QDateTime& pData) {
    static const std::array<const char*, 7> nomes = {"Domingo",      "Segunda-feira", "Terça-feira", "Quarta-feira",
                                                     "Quinta-feira", "Sexta-feira",   "Sábado"};
    const int d = pData.date().dayOfWeek();   // 1 Monday .. 7 Sunday, 0 when invalid
    if (d < 1) return {};
    // The ISO number modulo 7 turns Sunday (7) into index 0, "Domingo", and Monday (1) into
    // "Segunda-feira".
    return QString::fromUtf8(nomes[size_t(d % 7)]);
}

// Null gives the default. Numbers other than Bool are read as a TDateTime serial, and anything
// else as day/month/year text with an optional time. Text that does not parse, a Bool among it,
// throws EConvertError.
QDateTime TFuncao::VarToDateTimeDef(const QVariant& vValor, const QDateTime& ADefault) {
    if (!vValor.isValid() || vValor.isNull()) return ADefault;
    switch (vValor.typeId()) {
    case QMetaType::QDateTime:
        return vValor.toDateTime();
    case QMetaType::QDate:
        return QDateTime(vValor.toDate(), QTime(0, 0));
    default:
        if (numerico(vValor) && vValor.typeId() != QMetaType::Bool) return deSerial(vValor.toDouble());
        const QDateTime d = textoParaDataHora(vValor.toString());
        if (!d.isValid())
            throw EConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(vValor.toString()));
        return d;
    }
}

// Only a date without a time passes; "31/02/2020" fails because QDate refuses the day.
bool TFuncao::ValidarData(const QString& pData) { return textoParaData(pData).isValid(); }

// When the dates are not mandatory, nothing is checked. Otherwise both must be valid, with years
// in 1..9999, and the start must not be after the end; equal dates pass.
bool TFuncao::ConsistirDatas(const QDateTime& pDataInicial, const QDateTime& pDataFinal, bool pIsDataObrigatoria,
                             bool pExibeMensagem) {
    if (!pIsDataObrigatoria) return true;
    if (!dataDeCalendario(pDataInicial) || !dataDeCalendario(pDataFinal)) {
        if (pExibeMensagem) vtq::erp::messages().alertar(QStringLiteral("Por favor, informe a data inicial e final. "));
        return false;
    }
    if (pDataInicial > pDataFinal) {
        if (pExibeMensagem)
            vtq::erp::messages().alertar(QStringLiteral("A data inicial não pode ser maior que a data final."));
        return false;
    }
    return true;
}

// ---- numbers -----------------------------------------------------------------------------------

double TFuncao::DividirValor(double pValor, double pDivisor, bool ZerarResultado) {
    // A zero divisor gives 0 or the dividend itself, as ZerarResultado chooses.
    if (pDivisor == 0.0) return ZerarResultado ? 0.0 : pValor;
    return pValor / pDivisor;
}

double TFuncao::RestoFlutuante(double pValor, double pDivisor) {
    // The remainder takes the whole part of the quotient only.
    return pValor - pDivisor * std::trunc(DividirValor(pValor, pDivisor, true));
}

double TFuncao::Indice(double vPercentual) { return vPercentual == 0.0 ? 0.0 : vPercentual / 100.0; }

double TFuncao::PercentualTransforma(double pValor) { return pValor == 0.0 ? 0.0 : pValor / 100.0; }

// Multiplies before dividing, while PercentualAplicar divides first, so the two can differ in the
// last bit.
double TFuncao::PercentualToValor(double vBase, double vPercentual) {
    return vBase == 0.0 ? 0.0 : vBase * vPercentual / 100.0;
}

double TFuncao::PercentualAplicar(double vBase, double vPercentual) {
    return vBase == 0.0 ? 0.0 : vBase * (vPercentual / 100.0);
}

// The share of the base as a percentage, e.g. 25 of 200 gives 12.5; a zero base gives 0.
double TFuncao::ValorToPercentual(double vBase, double vValor) {
    return vBase == 0.0 ? 0.0 : vValor / vBase * 100.0;
}

// The relative difference in percent, e.g. 110 against a mean of 100 gives 10.
double TFuncao::PercentualDifEntre(double vDesvio, double vMedia) {
    return vMedia == 0.0 ? 0.0 : (vDesvio - vMedia) / vMedia * 100.0;
}

// With ePercentual the rate is already a fraction: (200, 10, false) and (200, 0.1, true) both give
// 220.
double TFuncao::SomarPercentual(double vBase, double vPercentual, bool ePercentual) {
    const double produto = vBase * vPercentual;
    return vBase + (ePercentual ? produto : produto / 100.0);
}

double TFuncao::SubstrairPercentual(double vBase, double vPercentual, bool ePercentual) {
    const double produto = vBase * vPercentual;
    return vBase - (ePercentual ? produto : produto / 100.0);
}

// Only the upper bound is checked, so negative values pass.
bool TFuncao::ValidarPercentual(double pValor) { return pValor <= 100.0; }

bool TFuncao::ValidarPercentual(double pValor, bool pValidarAMenor, bool pValidarAMaior) {
    if (pValidarAMenor && pValor < 0.0) return false;
    if (pValidarAMaior && pValor > 100.0) return false;
    return true;
}

double TFuncao::Diferenca(double pValor1, double pValor2) {
    // The login's text value 6 is the number of decimal places; both values are rounded to it
    // (half away from zero, as a display format does) before the subtraction.
    const TFuncaoAmbiente amb = Ambiente();
    // The decimal places must be integer text: a text that is not one, or a missing valorTexto
    // callback, throws EConvertError. The value is clamped to 0..4 because the fixed-point scale
    // has four decimals.
    const QString texto = amb.valorTexto ? aparar(amb.valorTexto(6)) : QString();
    bool ok = false;
    const int casas = texto.toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    const int c = std::clamp(casas, 0, 4);
    // With 2 places, 1.2345 becomes 12345, rounded to 12300, and 0.5 becomes 5000; the difference
    // 7300 returns as 0.73.
    const qint64 r = arredondarMoeda(paraMoeda(pValor1), c) - arredondarMoeda(paraMoeda(pValor2), c);
    return double(r) / 10000.0;
}

// Rounds only when sVendaFracao is "N". "A" rounds half to even (2.5 gives 2), and "T" truncates
// (3.7 gives 3) unless bRetorno asks for half to even. Any other first letter leaves the quantity
// unchanged.
double TFuncao::ArredondarUVenda(double nQtde, const QString& sVendaFracao, const QString& sTipoRound,
                                 bool bRetorno) {
    if (sVendaFracao != QLatin1String("N")) return nQtde;
    const QChar tipo = sTipoRound.isEmpty() ? QChar() : sTipoRound.at(0);
    if (tipo == QLatin1Char('A')) return meioParaPar(nQtde);
    if (tipo == QLatin1Char('T')) return bRetorno ? meioParaPar(nQtde) : std::trunc(nQtde);
    return nQtde;
}

// A null quantity is left null rather than rounded.
void TFuncao::ArredondarUVendaTF(TField nQtde, TField sVendaFracao, TField sTipoRound, bool bRetorno) {
    if (nQtde.isNull()) return;
    nQtde.setValue(ArredondarUVenda(nQtde.asFloat(), sVendaFracao.asString(), sTipoRound.asString(), bRetorno));
}

// Goes through the comma-decimal text, so the string "1,5" gives 1.5 while "1.5", null and any
// unreadable value give 0 without error.
double TFuncao::VarToFloat(const QVariant& vValor) {
    double d = 0.0;
    return textoParaNumero(textoDoValor(vValor), d) ? d : 0.0;
}

// Leading blanks are allowed but trailing ones are not. A double is accepted only when its text is
// whole: 2.0 gives "2", while 2.5 ("2,5"), a Bool ("True") or a number beyond int's range throws
// EConvertError.
int TFuncao::VarToInteger(const QVariant& vValor) {
    if (!vValor.isValid() || vValor.isNull()) return 0;
    static const QRegularExpression inteiro(QStringLiteral("^\\s*[+-]?\\d+$"));
    const QString texto = textoDoValor(vValor);
    bool ok = inteiro.match(texto).hasMatch();
    const int n = ok ? texto.trimmed().toInt(&ok) : 0;
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return n;
}

// Null gives Retorno. Numbers come back as double through the comma text, strings as QString, and
// any other type as it was.
QVariant TFuncao::NVL(const QVariant& Valor, const QVariant& Retorno) {
    if (!Valor.isValid() || Valor.isNull()) return Retorno;
    if (numerico(Valor)) {
        double d = 0.0;
        return textoParaNumero(textoDoValor(Valor), d) ? d : 0.0;
    }
    if (Valor.typeId() == QMetaType::QString) return Valor.toString();
    return Valor;
}

// Compares with QVariant's equality; the first match ends the search, and an empty list gives
// false.
bool TFuncao::ValorEmLista(const QVariant& Value, const QVariantList& Lista) {
    for (const QVariant& item : Lista)
        if (item == Value) return true;
    return false;
}

bool TFuncao::Em(const QVariant& Base, const QVariantList& Comparacoes) { return ValorEmLista(Base, Comparacoes); }

// ---- texts -------------------------------------------------------------------------------------

void TFuncao::AnexarErro(QString& pListadeErro, const QString& pNovoErro) {
    // Each error ends with \r, the same line break used in AbrirQuery's message.
    pListadeErro += pNovoErro + QLatin1Char('\r');
}

// The separator goes only after a non-empty old text; an empty new text still adds it.
QString TFuncao::StrAddStr(const QString& pOldStr, const QString& pSeparator, const QString& pNewStr) {
    return pOldStr.isEmpty() ? pNewStr : pOldStr + pSeparator + pNewStr;
}

// Parte counts from 0, and every character of Separador separates. Runs of separators count as
// one, and leading ones are skipped: SubString(";a;;b", 1, ";") gives "b". A part beyond the last
// one gives an empty text.
QString TFuncao::SubString(const QString& Str, int Parte, const QString& Separador) {
    int campo = -1;
    QString atual;
    bool dentro = false;
    for (const QChar c : Str) {
        if (Separador.contains(c)) {
            if (dentro && campo == Parte) return atual;
            dentro = false;
            continue;
        }
        if (!dentro) {
            dentro = true;
            ++campo;
            atual.clear();
        }
        if (campo == Parte) atual += c;
    }
    return dentro && campo == Parte ? atual : QString();
}

// Pads to the width but never cuts, e.g. ("42", 5) gives "00042".
QString TFuncao::ZeroaEsquerda(const QString& pValor, int pQuantidade) {
    return pValor.size() >= pQuantidade ? pValor : QString(pQuantidade - pValor.size(), QLatin1Char('0')) + pValor;
}

QString TFuncao::ZeroaDireita(const QString& pValor, int pQuantidade) {
    return pValor.size() >= pQuantidade ? pValor : pValor + QString(pQuantidade - pValor.size(), QLatin1Char('0'));
}

// Removes points, commas, hyphens and slashes, then blanks at both ends, e.g. " 1.234-5 " gives
// "12345".
QString TFuncao::RetirarCaracteres(const QString& pValor) {
    return aparar(RemoveChars(pValor, QStringLiteral(".,-/")));
}

QString TFuncao::RemoveChars(const QString& Original, const QString& Chars) {
    QString r;
    r.reserve(Original.size());
    for (const QChar c : Original)
        if (!Chars.contains(c)) r += c;
    return r;
}

// Keeps only the ASCII digits 0 to 9.
QString TFuncao::SomenteNumeros(const QString& s) {
    QString r;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

QString TFuncao::Replicar(const QString& cString, int iInteger) {
    return iInteger > 0 ? cString.repeated(iInteger) : QString();
}

// A longer text is cut to iEspaco, and a negative width gives an empty text; a shorter one is
// padded on the right with sCaracter.
QString TFuncao::Preencher(const QString& sTexto, int iEspaco, const QString& sCaracter) {
    if (sTexto.size() >= iEspaco) return sTexto.left(qMax(0, iEspaco));
    return sTexto + Replicar(sCaracter, iEspaco - int(sTexto.size()));
}

// Blank also means control characters only, as aparar removes every character up to the space.
bool TFuncao::Vazio(const QString& psAux) { return aparar(psAux).isEmpty(); }

QString TFuncao::StringListToString(const QStringList& pStl, const QString& pSeparador) {
    return pStl.join(pSeparador);
}

// Every occurrence is replaced regardless of case, including inside longer names. An empty old
// alias would match everywhere, so it returns the text untouched.
QString TFuncao::TrocarApelido(const QString& sItem, const QString& sOldApelido, const QString& sNewApelido) {
    if (sOldApelido.isEmpty()) return sItem;
    QString r = sItem;
    return r.replace(sOldApelido, sNewApelido, Qt::CaseInsensitive);
}

// The list is left unchanged when the new alias is empty or equal to the old one.
void TFuncao::TrocarApelido(QStringList* sLista, const QString& sOldApelido, const QString& sNewApelido) {
    if (!sLista || sNewApelido.isEmpty() || sNewApelido == sOldApelido) return;
    for (QString& item : *sLista) item = TrocarApelido(item, sOldApelido, sNewApelido);
}

// Accented letters are mapped first, so they are kept as plain letters even when aLimExt removes
// symbols. With aLimExt, the listed punctuation and symbols are deleted, not replaced; points,
// hyphens, slashes and spaces stay.
QString TFuncao::TrocaCaracterEspecial(const QString& aTexto, bool aLimExt) {
    static const std::array<std::pair<const char*, const char*>, 38> pares = {{
        {"á", "a"}, {"à", "a"}, {"ã", "a"}, {"â", "a"}, {"ä", "a"}, {"Á", "A"}, {"À", "A"}, {"Ã", "A"},
        {"Â", "A"}, {"Ä", "A"}, {"é", "e"}, {"è", "e"}, {"É", "E"}, {"È", "E"}, {"í", "i"}, {"ì", "i"},
        {"Í", "I"}, {"Ì", "I"}, {"ó", "o"}, {"ò", "o"}, {"ö", "o"}, {"õ", "o"}, {"ô", "o"}, {"Ó", "O"},
        {"Ò", "O"}, {"Ö", "O"}, {"Õ", "O"}, {"Ô", "O"}, {"ú", "u"}, {"ù", "u"}, {"ü", "u"}, {"Ú", "u"},
        {"Ù", "u"}, {"Ü", "u"}, {"ç", "c"}, {"Ç", "C"}, {"ñ", "n"}, {"Ñ", "N"},
    }};
    static const std::array<const char*, 49> removidos = {
        "<", ">", "!", "@", "#", "$", "%", "¨", "&", "*", "(", ")", "_", "+", "=", "{", "}",
        "[", "]", "?", ";", ":", ",", "|", "*", "\"", "~", "^", "´", "`", "¨", "æ", "Æ", "ø",
        "£", "Ø", "ƒ", "ª", "º", "¿", "®", "½", "¼", "ß", "µ", "þ", "ý", "Ý", "'",
    };
    QString r = aTexto;
    for (const auto& [de, para] : pares) r.replace(QString::fromUtf8(de), QString::fromUtf8(para));
    if (aLimExt)
        for (const char* c : removidos) r.remove(QString::fromUtf8(c));
    return r;
}

