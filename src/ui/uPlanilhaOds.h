#pragma once
// The OpenDocument spreadsheet (.ods) the exports write, as the file's bytes: one table, a row of
// titles, then one row per record with each cell in its value's own type (TipoCelula: numbers,
// dates, date-times, true/false; text otherwise; an empty cell for a null) showing its text. The
// numbers of money columns are in cents with two places shown, as the .xlsx writer has them. Runs
// of spaces, tabs and line breaks in a text survive; a line break reads back as "\n". The archive's
// first entry is the media type, stored; the others are compressed. Throws std::runtime_error when
// the archive cannot be made.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "ui/uPlanilhaXlsx.h"

namespace vtq::ui {

// `valor(linha, coluna)` is the cell's value, `texto(linha, coluna)` the text it shows (unset: the
// value as text). Of the options only the sheet's name (empty: "Planilha1") and the money columns
// count.
QByteArray PlanilhaOds(const QStringList& pTitulos, int pLinhas,
                       const std::function<QVariant(int linha, int coluna)>& pValor,
                       const std::function<QString(int linha, int coluna)>& pTexto = {},
                       const OpcoesPlanilha& pOpcoes = {});

// Text for XML element content or a quoted attribute; line breaks as character references, so
// they survive a parser's line-end normalisation. The other markup exports write with it too.
QString EscaparXml(const QString& pTexto);

}   // namespace vtq::ui
