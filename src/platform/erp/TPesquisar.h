#pragma once
// The framework's search component: lookup SQL written in blocks, one block per search index, run
// on the component's own query. `Find` runs the base statement plus the block of `IndiceDefault`
// with :PARAM1 bound to the searched value, without a dialog; `Exec` asks the installed lookup
// dialog. After either, the found row is the current record of `DataSet`, and `AfterFindExec`
// is raised. Named parameters (:PARAM1, :CODFUNC, ...) are bound, never written into the text.
// Qt Core/Sql only; the dialog is installed by the program (ui/), a recorder in tests.
//
// ScriptSQL layout:
//   BEGIN SELECT            base statement: select list, FROM and WHERE with the base conditions
//   ...
//   END;
//   BEGIN 00                text appended to the base statement when searching by index 0
//   ...
//   END;
//   BEGIN 01 ...
// Marker lines are read without regard to letter case or surrounding blanks; text outside the
// blocks is ignored. A named parameter that neither is :PARAM1 nor is in Parametros is bound NULL.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/OraQuery.h"

namespace vtq::erp {

struct IndicePesquisa {
    QString Descricao;
    bool Texto = true;   // field type of the index: text for nearly all, else a number
};

struct ColunaPesquisa {
    QString Campo;
    QString Titulo;      // empty: the field name
    int Largura = 64;
};

class TPesquisar;

// Shows the lookup dialog over a search component. Answers true when the operator confirmed a
// row (the component's DataSet is then on that row; with `multipla`, `selecionados` gets every
// chosen row's fields in grid order).
class DialogoPesquisa {
public:
    virtual ~DialogoPesquisa() = default;
    virtual bool executar(TPesquisar& pPesquisa, int pIndice, const QString& pValorInicial, bool pMultipla,
                          std::vector<std::map<QString, QVariant>>* pSelecionados) = 0;
};
// The process-wide dialog; nullptr (the default) makes Exec answer false.
void setDialogoPesquisa(DialogoPesquisa* pDialogo);
DialogoPesquisa* dialogoPesquisa();

class TPesquisar {
public:
    explicit TPesquisar(const QString& pNome = {});
    TPesquisar(const TPesquisar&) = delete;
    TPesquisar& operator=(const TPesquisar&) = delete;

    QString Name;
    QStringList Indice;                          // captions, index 0 first
    std::vector<IndicePesquisa> IndiceCompleto;  // per index: caption and type
    QString ScriptSQL;
    QString SQLNull;                             // same columns, no row: the empty state
    int IndiceDefault = 0;
    QString Titulo;
    std::vector<ColunaPesquisa> Colunas;
    QString NomeTabela;
    QString Aviso;                               // a note the dialog shows, may be empty
    bool KeyNull = true;
    bool SaveSQL = false;
    bool Especifico = false;
    unsigned CorFundo = 0;                       // dialog background, Windows colour value (BGR)

    // The query that runs the statements; not owned. Without one, searches answer false.
    vtq::db::OraQuery* DataSet = nullptr;
    // Further named parameters of the blocks (":CODFILIAL" -> value), bound by name.
    std::map<QString, QVariant> Parametros;

    std::function<void(TPesquisar& pSender, vtq::db::OraQuery& pDataSet)> AfterFindExec;

    // Blocks of ScriptSQL: the base statement, and the text of index `pIndice` (empty when the
    // script has no such block).
    QString BlocoBase() const;
    QString BlocoIndice(int pIndice) const;
    // Base statement followed by the index block.
    QString MontarSQL(int pIndice) const;
    // sem chamador: QuantidadeIndices
    int QuantidadeIndices() const;   // the highest index block's number + 1; 0 without index blocks
    // The caption of each index the dialog offers: Indice, else IndiceCompleto's Descricao.
    QStringList Legendas() const;
    // The statement text with every named parameter turned into '?', and the bound values in
    // their order (:PARAM1 = pValor). Parameters inside literals and comments are left alone.
    std::pair<QString, QVariantList> Vincular(const QString& pSql, const QVariant& pValor) const;

    // Runs MontarSQL(pIndice) with :PARAM1 = pValor. True when a row came back; the DataSet is
    // left open on its first row. A database error is reported through the message service and
    // answers false. Raises AfterFindExec.
    bool Pesquisar(int pIndice, const QVariant& pValor);
    // The same search without raising AfterFindExec: the lookup dialog's own searches.
    bool Consultar(int pIndice, const QVariant& pValor);
    // Pesquisar on IndiceDefault.
    bool Find(const QVariant& pValor);
    // The lookup dialog on IndiceDefault; false when cancelled or no dialog is installed.
    bool Exec(const QString& pValorInicial = {});
    bool ExecMultiplo(std::vector<std::map<QString, QVariant>>& pSelecionados, const QString& pValorInicial = {});
    // Opens SQLNull on the DataSet (the empty state); without SQLNull the DataSet is closed.
    // sem chamador: AbrirVazio
    void AbrirVazio();

private:
    bool abrir(const QString& pSql, const QVariant& pValor);
    void aposPesquisa();
};

}  // namespace vtq::erp
