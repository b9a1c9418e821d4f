/*
 * Writes an .xlsx file through libxlsxwriter. Titles go in row 0 in bold, and record l goes in row
 * l+1. tipoCelula sorts each value into a typed cell, which uses one of the formats created once
 * per workbook. Each column's width grows with the longest text measured in it. The first library
 * error from any call is kept, the workbook is still closed, and the error is then thrown through
 * falhar.
 */
#include "ui/uPlanilhaXlsx.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>
#include <xlsxwriter.h>

#include "core/uCentavos.h"
#include "ui/uFormatoNumerico.h"

namespace vtq::ui {

namespace {

// Above 2^53 a double can no longer hold every whole number, so 9007199254740993 would be stored
// as ...992. Whole numbers past this magnitude therefore go in as text.
constexpr qint64 kMaiorInteiroExato = qint64(1) << 53;
// Cell text is cut to this many UTF-16 units before writing, the most one xlsx cell holds.
constexpr int kMaiorTextoCelula = 32767;

// Milliseconds become fractional seconds, so 12:30:05.250 gives sec 5.25. The date and time are
// used as they read, with no time-zone conversion.
lxw_datetime dataXlsx(const QDateTime& d) {
    const QDate dia = d.date();
    const QTime hora = d.time();
    return {dia.year(), dia.month(), dia.day(), hora.hour(), hora.minute(), hora.second() + hora.msec() / 1000.0};
}

// ULongLong is left out on purpose: the caller checks it apart, so it is never read through a
// signed toLongLong.
bool inteiro(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The path is shown in the platform's own separators.
[[noreturn]] void falhar(const QString& arquivo, const QString& motivo) {
    throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                 .arg(QDir::toNativeSeparators(arquivo), motivo)
                                 .toStdString());
}

}  // namespace

// Nullness is tested before the type, so a null int is an empty cell, not 0. A QString holding
// digits stays text.
TipoCelula tipoCelula(const QVariant& pValor) {
    if (pValor.isNull()) return TipoCelula::Vazio;
    switch (pValor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return TipoCelula::Numero;
    case QMetaType::QDate:
        return TipoCelula::Data;
    case QMetaType::QDateTime:
        return TipoCelula::DataHora;
    case QMetaType::Bool:
        return TipoCelula::Logico;
    default:
        return TipoCelula::Texto;
    }
}

void GravarPlanilhaXlsx(const QString& pArquivo, const QStringList& pTitulos, int pLinhas,
                        const std::function<QVariant(int, int)>& pValor, const std::function<QString(int, int)>& pTexto,
                        const OpcoesPlanilha& pOpcoes) {
#ifdef Q_OS_WIN
    const QByteArray caminho = pArquivo.toUtf8();   // the library widens UTF-8 names itself
#else
    // encodeName gives the path in the local 8-bit file-system encoding.
    const QByteArray caminho = QFile::encodeName(pArquivo);
#endif
    lxw_workbook* wb = workbook_new(caminho.constData());
    if (!wb) falhar(pArquivo, QStringLiteral("pasta de trabalho não criada"));
    const QByteArray nomeFolha = pOpcoes.nomeFolha.toUtf8();
    // A null name lets the library give the sheet its default name.
    lxw_worksheet* ws = workbook_add_worksheet(wb, nomeFolha.isEmpty() ? nullptr : nomeFolha.constData());
    lxw_format* negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    // This stays null unless the option is set, and whole numbers then use the general format.
    lxw_format* formatoInteiro = nullptr;
    if (pOpcoes.formatoInteiro) {
        formatoInteiro = workbook_add_format(wb);
        format_set_num_format(formatoInteiro, "0");
    }
    lxw_format* dinheiro = workbook_add_format(wb);
    format_set_num_format(dinheiro, "#,##0.00");
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* dataHora = workbook_add_format(wb);
    format_set_num_format(dataHora, "dd/mm/yyyy hh:mm:ss");

    lxw_error erro = LXW_NO_ERROR;
    // Only the first error is kept. Later writes still run, so one failed cell does not stop the
    // rest.
    auto anotar = [&](lxw_error e) {
        if (erro == LXW_NO_ERROR) erro = e;
    };
    std::vector<int> larguras(size_t(pTitulos.size()), 8);
    // The width is the longest line plus 2, capped at 60. For "Total\nGeral do mês" the lines are
    // 5 and 12 long, which gives 14.
    auto medir = [&](int c, const QString& s) {
        int maior = 0;
        for (const auto& parte : s.split(QLatin1Char('\n'))) maior = std::max(maior, int(parte.size()));
        larguras[size_t(c)] = std::max(larguras[size_t(c)], std::min(maior + 2, 60));
    };
    auto texto = [&](lxw_row_t r, lxw_col_t c, const QString& s, lxw_format* f) {
        // left() runs before toUtf8, so the cap counts UTF-16 units, not bytes.
        anotar(worksheet_write_string(ws, r, c, s.left(kMaiorTextoCelula).toUtf8().constData(), f));
    };

    for (int c = 0; c < pTitulos.size(); ++c) {
        texto(0, lxw_col_t(c), pTitulos[c], negrito);
        medir(c, pTitulos[c]);
    }
    for (int l = 0; l < pLinhas; ++l) {
        const auto row = lxw_row_t(l + 1);
        for (int c = 0; c < pTitulos.size(); ++c) {
            const QVariant v = pValor(l, c);
            const auto col = lxw_col_t(c);
            switch (tipoCelula(v)) {
            case TipoCelula::Vazio:
                // continue skips the measuring at the end of the loop, so a null cell widens
                // nothing.
                continue;
            case TipoCelula::Numero: {
                // ULongLong is compared unsigned so a huge value cannot wrap negative. Other
                // integer types are compared by absolute value. Doubles are never counted as big.
                const bool grande = v.typeId() == QMetaType::ULongLong
                                        ? v.toULongLong() > quint64(kMaiorInteiroExato)
                                        : inteiro(v) && std::llabs(v.toLongLong()) > kMaiorInteiroExato;
                // A money cell takes uCentavos::emCentavos of the value. Its width is the text the
                // two-place format shows, not the raw value.
                if (!grande && pOpcoes.colunasDinheiro.contains(c)) {
                    const double centavos = uCentavos::emCentavos(v.toDouble());
                    anotar(worksheet_write_number(ws, row, col, centavos, dinheiro));
                    medir(c, TFormatoNumerico::Exibir(centavos, 2));   // as the format shows it
                    continue;
                }
                // Big integers become text and fall through to the measuring below. Integer types
                // get formatoInteiro, which may be null; doubles get the general format.
                if (grande)
                    texto(row, col, v.toString(), nullptr);
                else
                    anotar(worksheet_write_number(ws, row, col, v.toDouble(),
                                                  inteiro(v) || v.typeId() == QMetaType::ULongLong ? formatoInteiro
                                                                                                   : nullptr));
                break;
            }
            case TipoCelula::Data: {
                // A date is written as midnight of that day with the date-only format.
                lxw_datetime d = dataXlsx(QDateTime(v.toDate(), QTime(0, 0)));
                anotar(worksheet_write_datetime(ws, row, col, &d, data));
                medir(c, QStringLiteral("00/00/0000"));
                continue;
            }
            case TipoCelula::DataHora: {
                const QDateTime dh = v.toDateTime();
                // With meiaNoiteComoData, only a time of exactly 00:00:00.000 takes the date
                // format and the date width.
                const bool soData = pOpcoes.meiaNoiteComoData && dh.time() == QTime(0, 0);
                lxw_datetime d = dataXlsx(dh);
                anotar(worksheet_write_datetime(ws, row, col, &d, soData ? data : dataHora));
                medir(c, soData ? QStringLiteral("00/00/0000") : QStringLiteral("00/00/0000 00:00:00"));
                continue;
            }
            case TipoCelula::Logico:
                anotar(worksheet_write_boolean(ws, row, col, v.toBool(), nullptr));
                break;
            case TipoCelula::Texto:
                texto(row, col, v.toString(), nullptr);
                break;
            }
            // Only logical values, text and non-money numbers reach this point. Each is measured
            // by pTexto when one is given.
            medir(c, pTexto ? pTexto(l, c) : v.toString());
        }
    }
    // Widths are set after every row has been written, because each is the maximum over the whole
    // column.
    for (int c = 0; c < pTitulos.size(); ++c)
        anotar(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), larguras[size_t(c)], nullptr));
    // The close runs even after an earlier failure. Its own error counts only when nothing failed
    // before it.
    const lxw_error fechamento = workbook_close(wb);   // also frees the workbook
    anotar(fechamento);
    if (erro != LXW_NO_ERROR) {
        // When the close itself failed the file is left in place. The message gives the library's
        // text for the first error.
        if (fechamento == LXW_NO_ERROR) QFile::remove(pArquivo);   // a workbook short of cells
        falhar(pArquivo, QString::fromUtf8(lxw_strerror(erro)));
    }
}

}  // namespace vtq::ui
