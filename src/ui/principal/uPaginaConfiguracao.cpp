/*
 * Builds the configuration page's group of default-code lookups from kTabela and shows a
 * configuration row's codes in them. Each table row gives a lookup's object name and label, the
 * search component it uses, the columns that search shows and the configuration column holding its
 * code. The constructor stores each new edit in its named field through destinos. edits() and
 * colunaConfiguracao() give the same order back, and mostrarCodigos pairs them by index.
 */
#include "ui/principal/uPaginaConfiguracao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/udmInterfaces.h"

namespace {

struct Codigo {
    const char* edit;
    const char* rotulo;
    // A pointer to a member of TdmInterfaces, resolved against dmInterfaces as it stands when the
    // page is built.
    vtq::erp::TPesquisar TdmInterfaces::*pesquisa;
    const char* colunaCodigo;
    const char* colunaDescricao;
    const char* colunaConfiguracao;
};

// The row order must match destinos and edits(), since the index alone links a field, its table
// row and its configuration column. The configuration column need not match the search's code
// column: "Ramo Atividade" reads CODATIV1 but searches CODATIV.
const Codigo kTabela[TPaginaConfiguracao::kCodigos] = {
    {"psqFilialPadrao", "Filial Estoque", &TdmInterfaces::psqFilial, "CODIGO", "RAZAOSOCIAL", "CODFILIAL"},
    {"psqRegiaoPadrao", "Região Padrão Preço", &TdmInterfaces::psqRegiao, "NUMREGIAO", "REGIAO", "NUMREGIAO"},
    {"psqRCAPadrao", "RCA", &TdmInterfaces::psqRCA, "CODUSUR", "NOME", "CODUSUR"},
    {"psqPLPagPadrao", "Plano Pagto", &TdmInterfaces::psqPlPag, "CODPLPAG", "DESCRICAO", "CODPLPAG"},
    {"psqCobrancaPadrao", "Cobrança", &TdmInterfaces::psqCodCobranca, "CODCOB", "COBRANCA", "CODCOB"},
    {"psqRamo", "Ramo Atividade", &TdmInterfaces::psqRamoAtiv, "CODATIV", "RAMO", "CODATIV1"},
    {"psqPracaPadrao", "Praça", &TdmInterfaces::psqPcpraca, "CODPRACA", "PRACA", "CODPRACA"},
};

}  // namespace

TPaginaConfiguracao::TPaginaConfiguracao(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbsConfiguracao"));
    gbxCodigosPadrao = new QGroupBox(QStringLiteral("Regras de Negócio - Códigos Padrão"), this);
    gbxCodigosPadrao->setObjectName(QStringLiteral("gbxCodigosPadrao"));
    auto* g = new QGridLayout(gbxCodigosPadrao);
    g->setHorizontalSpacing(8);
    vtq::ui::TPesquisarEditButton** const destinos[] = {&psqFilialPadrao,   &psqRegiaoPadrao, &psqRCAPadrao,  &psqPLPagPadrao,
                                                        &psqCobrancaPadrao, &psqRamo,         &psqPracaPadrao};
    for (int i = 0; i < kCodigos; ++i) {
        const Codigo& c = kTabela[i];
        auto* e = new vtq::ui::TPesquisarEditButton(gbxCodigosPadrao);
        e->setObjectName(QString::fromLatin1(c.edit));
        // Without the toolkit module the edit has no search component.
        e->Pesquisar = dmInterfaces ? &(dmInterfaces->*c.pesquisa) : nullptr;
        e->Propriedades = {QString::fromLatin1(c.colunaCodigo), QString::fromLatin1(c.colunaDescricao), {}};
        e->MultiplaSelecao = false;
        e->SomenteInteiro = true;
        e->MensagemNaoEncontrado = false;
        e->setTextHint(QStringLiteral("Código"));
        e->setHintEdit(QStringLiteral("Pressione a tecla CTRL + ENTER para inicar a pesquisa."));
        e->setHintBotao(QStringLiteral("Pressione aqui para iniciar a pesquisa"));
        e->setMinimumWidth(460);
        auto* rotulo = new QLabel(QString::fromUtf8(c.rotulo), gbxCodigosPadrao);
        rotulo->setBuddy(e->edtCodigo());
        g->addWidget(rotulo, i, 0);
        g->addWidget(e, i, 1);
        *destinos[i] = e;
    }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    auto* linha = new QHBoxLayout;
    linha->addWidget(gbxCodigosPadrao);
    linha->addStretch();
    l->addLayout(linha);
    l->addStretch();
}

std::array<vtq::ui::TPesquisarEditButton*, TPaginaConfiguracao::kCodigos> TPaginaConfiguracao::edits() const {
    return {psqFilialPadrao, psqRegiaoPadrao, psqRCAPadrao, psqPLPagPadrao, psqCobrancaPadrao, psqRamo, psqPracaPadrao};
}

QString TPaginaConfiguracao::colunaConfiguracao(int pIndice) {
    // pIndice must lie from 0 to kCodigos - 1; it is not checked.
    return QString::fromLatin1(kTabela[pIndice].colunaConfiguracao);
}

void TPaginaConfiguracao::mostrarCodigos(const std::optional<vtq::db::OraFields>& pLinha) {
    if (!pLinha) return;   // no active configuration: nothing to show
    const auto e = edits();
    for (int i = 0; i < kCodigos; ++i) {
        const int coluna = pLinha->indexOf(colunaConfiguracao(i));
        // A missing column or a NULL gives an empty code, which clears that edit.
        e[i]->setCodigo(coluna < 0 || pLinha->field(coluna).isNull() ? QString() : pLinha->field(coluna).asString());
    }
    // Descriptions are resolved only after every code is set, and only for edits that have a code.
    for (auto* edit : e)
        if (!edit->Codigo().isEmpty()) edit->Atualizar();
}
