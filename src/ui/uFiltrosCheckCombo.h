#pragma once
// Multi-select filters over a TCheckComboBox: loading it from a query or from a table, its
// standard set-up, counting the checked items, the IN condition of a selection, and the
// condition of a weekday check group on the route days.
//
// Item values are the code field's text; the short description is the code, quoted with inner
// quotes doubled when asked. An IN condition always binds the items' values (never their short
// descriptions), so a quoted load gives no doubled quotes. Nothing checked means every item.
// Table and field names come from TabelaFiltro, whose constructor accepts only constants of the
// code; the filter is a condition with bound values.

#include <QList>
#include <QString>
#include <array>

#include "core/uhelOraQuery.h"
#include "ui/kit/TCheckComboBox.h"

class QAbstractButton;

// A table a filter may list, with its code and description columns: compile-time names only.
struct TabelaFiltro {
    consteval TabelaFiltro(const char* pTabela, const char* pCodigo, const char* pDescricao)
        : tabela(pTabela), campoCodigo(pCodigo), campoDescricao(pDescricao) {}
    const char* tabela;
    const char* campoCodigo;
    const char* campoDescricao;
};

namespace TabelasFiltro {
inline constexpr TabelaFiltro Filiais{"PCFILIAL", "CODIGO", "FANTASIA"};
}  // namespace TabelasFiltro

using vtq::ui::TCheckComboBox;

// From a query. CarregarCxCheckComboBox and ...3 reopen the query only when pbRecarregar;
// ...2 always reopens it. A query reopened here is closed again. ...3 without concatenation
// shows the code. A non-empty psDescricao runs the matching set-up.
// sem chamador: CarregarCxCheckComboBox
void CarregarCxCheckComboBox(vtq::db::OraQuery& pdQuery, const QString& pCampoCodigo,
                             const QString& pCampoDescricao, TCheckComboBox& pCombo,
                             bool pbConcatCodigoEDescricao, const QString& psDescricao,
                             bool pbComAspas, bool pbRecarregar);
// sem chamador: CarregarCxCheckComboBox3
void CarregarCxCheckComboBox3(vtq::db::OraQuery& pdQuery, const QString& pCampoCodigo,
                              const QString& pCampoDescricao, TCheckComboBox& pCombo,
                              bool pbConcatCodigoEDescricao, const QString& psDescricao,
                              bool pbComAspas, bool pbRecarregar);
// sem chamador: CarregarCxCheckComboBox2
void CarregarCxCheckComboBox2(vtq::db::OraQuery& pdQuery, const QString& pCampoCodigo,
                              const QString& pCampoDescricao, TCheckComboBox& pCombo,
                              bool pbConcatCodigoEDescricao, const QString& psDescricao, bool pbComAspas);

// From a table, ordered by code and description, on the scratch query pqryPesquisar. With no
// rows (or a failed statement) the combo keeps its items; returns whether it was loaded.
// sem chamador: CarregarCxCheckComboBox
bool CarregarCxCheckComboBox(vtq::db::OraQuery& pqryPesquisar, const TabelaFiltro& pTabela,
                             const BoundSql& pFiltro, const QString& psDescricao, TCheckComboBox& pCombo,
                             bool pbConcatCodigoEDescricao, bool pbComAspas);
// sem chamador: CarregarCxCheckComboBox2
bool CarregarCxCheckComboBox2(vtq::db::OraQuery& pqryPesquisar, const TabelaFiltro& pTabela,
                              const BoundSql& pFiltro, const QString& psDescricao, TCheckComboBox& pCombo,
                              bool pbConcatCodigoEDescricao, bool pbComAspas);

// Delete clears, captions form, the standard hint naming psNome, and the empty-selection text
// "Nenhuma Seleção", "Todas Filiais" or "Nenhum(a) selecionado(a) ".
// sem chamador: ConfigurarcxCheckComboBox, ConfigurarcxCheckComboBox3, ConfigurarcxCheckComboBox2
void ConfigurarcxCheckComboBox(TCheckComboBox& pCombo, const QString& psNome);
void ConfigurarcxCheckComboBox3(TCheckComboBox& pCombo, const QString& psNome);
void ConfigurarcxCheckComboBox2(TCheckComboBox& pCombo, const QString& psNome);

// sem chamador: cxCheckCombBox_ContaSelecionado
int cxCheckCombBox_ContaSelecionado(const TCheckComboBox& pCombo);

// "(CAMPO IN ( ?,? ))" with the checked items' values upper-cased, or every item's when none
// is checked; bound as texts when pbComAspas or the items were loaded quoted, else as numbers.
// sem chamador: MontarClausulaIN
BoundSql MontarClausulaIN(const QString& pCampo, const TCheckComboBox& pCombo, bool pbComAspas);
// The same over values separated by ";"; a blank text gives no condition (empty sql).
// sem chamador: MontarClausulaIN
BoundSql MontarClausulaIN(const QString& pCampo, const QString& psFiltros, bool pbComAspas);

// Condition on PCROTAEXP's day columns, Monday first; "0 = 0" when no day is checked.
QString CarregarDiasMontagem(const std::array<bool, 7>& pDias, bool pbUtilizarClausulaAND);
QString CarregarDiasMontagem(const QList<QAbstractButton*>& pCheckGroup, bool pbUtilizarClausulaAND);
