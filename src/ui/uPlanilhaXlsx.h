#pragma once
// One spreadsheet writer for every .xlsx the screens save: a bold title row, then one row per
// record with each cell in its value's own type (numbers, dates, date-times, true/false; text
// otherwise; no cell for a null). Whole numbers beyond what a spreadsheet number holds exactly
// (2^53) are written as text, so no digit is lost. Numbers of money columns are written in cents
// (uCentavos::emCentavos) with the number format "#,##0.00". Column widths follow the longest
// shown text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace vtq::ui {

// How a value goes into a typed cell (xlsx, OpenDocument).
enum class TipoCelula { Vazio, Numero, Data, DataHora, Logico, Texto };
TipoCelula tipoCelula(const QVariant& pValor);

struct OpcoesPlanilha {
    QString nomeFolha;                 // empty: the library's default
    bool formatoInteiro = false;       // whole numbers with the number format "0"
    bool meiaNoiteComoData = false;    // a date-time at 00:00 shown as a date
    QList<int> colunasDinheiro;        // columns (from 0) whose numbers are money
};

// `valor(linha, coluna)` is the cell's value, `texto(linha, coluna)` the text its width is measured
// by (unset: the value as text). Throws std::runtime_error "Não foi possível gravar o arquivo %1: %2".
void GravarPlanilhaXlsx(const QString& pArquivo, const QStringList& pTitulos, int pLinhas,
                        const std::function<QVariant(int linha, int coluna)>& pValor,
                        const std::function<QString(int linha, int coluna)>& pTexto = {},
                        const OpcoesPlanilha& pOpcoes = {});

}  // namespace vtq::ui
