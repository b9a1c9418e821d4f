#pragma once
// The console's search components as data: per component its title, table, default index, index
// captions and types, the base statement and one appended block per index, the empty statement,
// the dialog's columns and its note. `aplicarDefinicao` writes one onto a component together with
// the settings every component shares. The SQL runs on Oracle and on the stand-in alike (ANSI
// joins; named parameters :PARAM1, :CODFILIAL are bound by the component).

#include <QString>
#include <vector>

#include "platform/erp/TPesquisar.h"

namespace vtq::ui {

struct IndiceDefinido {
    QString descricao;
    QString bloco;              // appended to the base statement
    bool texto = true;          // field type of the index
    bool soCompleto = false;    // caption only in IndiceCompleto, not in Indice
};

struct DefinicaoPesquisa {
    QString nome;
    QString titulo;
    QString tabela;
    int indiceDefault;
    QString base;               // SELECT ... FROM ... WHERE <base conditions>
    std::vector<IndiceDefinido> indices;
    QString sqlNull;            // the empty statement
    std::vector<vtq::erp::ColunaPesquisa> colunas;
    QString aviso;
};

// Background of the lookup dialog shared by the console's components (clInactiveCaptionText).
inline constexpr unsigned kCorFundoPesquisa = 0x80000013u;

const std::vector<DefinicaoPesquisa>& definicoesPesquisas();
// nullptr for a name the console has no component for.
const DefinicaoPesquisa* definicaoPesquisa(const QString& pNome);

// The ScriptSQL text: "BEGIN SELECT" block, then "BEGIN nn" per index, each closed by "END;".
QString montarScript(const DefinicaoPesquisa& pDefinicao);
void aplicarDefinicao(const DefinicaoPesquisa& pDefinicao, vtq::erp::TPesquisar& pPesquisa);

}  // namespace vtq::ui
