#pragma once
// What the operator actions of the main window share: their message service (the login module's
// translated one, the process-wide one before a logon), the control-code check of a destructive
// action, the action's processing window published in dmDados->FormProcessamento, the saved
// position of a dataset restored on every path, and a search that tells its failure from an empty
// result.

#include <QString>

#include <functional>

#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "platform/db/OraQuery.h"
#include "platform/erp/PCLinguas.h"
#include "ui/kit/uhrdProcessando.h"

namespace vtq::ui {

const vtq::erp::TPCLinguas& mensagensAcao();

// Whether the operator holds pControle; when not, says so (naming pAcao) and answers false.
// Without a logon nobody holds it.
bool permitirAcao(int pControle, const QString& pAcao);

// A screen's search: rows, none, or a failure with its text for the operator ("Não foi possível
// consultar: ..."), which is no empty result.
struct TConsulta {
    bool linhas = false;
    QString falha;
    bool falhou() const { return !falha.isEmpty(); }
};
// Runs pAbrir, which opens the search's query, answers whether it has rows and raises its failure.
TConsulta consultarParaTela(const QString& pProcesso, const std::function<bool()>& pAbrir);
// The query opened by the query helper (THelOraQuery::Abrir).
TConsulta consultarParaTela(const QString& pProcesso, vtq::db::OraQuery& pQuery);
// The failed search's message (an error box).
void avisarFalhaConsulta(const TConsulta& pConsulta);

// The processing window of one action, shown with pMensagem for the lifetime of this object and
// held in dmDados->FormProcessamento meanwhile.
class TJanelaAcao {
public:
    TJanelaAcao(QWidget* pProprietario, const QString& pMensagem);
    void mensagem(const QString& pMensagem) { acao_.ExibirMensagem(pMensagem); }

private:
    TProcessamentoAcao acao_;
};

// The position of a query, saved on construction and restored on destruction (or before, by
// restaurar); its bound views stay frozen in between.
class TPosicaoSalva {
public:
    explicit TPosicaoSalva(vtq::db::OraQuery& pQuery) : query_(pQuery) { THelOraQuery(query_).SalvarPosicao(marca_); }
    ~TPosicaoSalva() { restaurar(); }
    TPosicaoSalva(const TPosicaoSalva&) = delete;
    TPosicaoSalva& operator=(const TPosicaoSalva&) = delete;
    void restaurar() {
        if (restaurada_) return;
        restaurada_ = true;
        THelOraQuery(query_).RestaurarPosicao(marca_);
    }

private:
    vtq::db::OraQuery& query_;
    vtq::db::Bookmark marca_;
    bool restaurada_ = false;
};

}  // namespace vtq::ui
