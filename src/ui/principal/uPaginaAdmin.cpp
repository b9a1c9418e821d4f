/*
 * Builds the administration page. A tab widget gets one sub-page per entry of kRegistros, each
 * with a range edit, "Consultar" and "Excluir" buttons and a result memo. A last sub-page, "Gera
 * Json para Classe", holds two memos and a button. The widgets are kept in public fields; the page
 * connects none of them itself.
 */
#include "ui/principal/uPaginaAdmin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/principal/uMontagemPaginas.h"

using namespace vtq::ui::principal;

namespace {

// nome only forms the object names ("tbsAdminSku", "edtIntervaloSku", "btnConsultarSku"), and
// titulo is the tab caption, read as UTF-8.
struct Registro {
    const char* nome;   // suffix of the object names
    const char* titulo;
};
const Registro kRegistros[] = {
    {"Categoria", "Categoria"}, {"Marca", "Marca"}, {"Produto", "Produto"}, {"Sku", "SKU"}, {"Variacao", "Variações"},
};

QPlainTextEdit* memo(const QString& pNome, QWidget* pPai) {
    auto* m = new QPlainTextEdit(pPai);
    m->setObjectName(pNome);
    return m;
}

}  // namespace

TPaginaAdmin::TPaginaAdmin(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbsAdmin"));
    pgcAdmin = new QTabWidget(this);
    pgcAdmin->setObjectName(QStringLiteral("pgcAdmin"));
    for (const Registro& r : kRegistros) {
        const QString sufixo = QString::fromLatin1(r.nome);
        SubPagina s;
        // The text from qPrintable lives only until the end of the statement; subPagina and botao
        // copy it into the object name before then.
        s.pagina = subPagina(pgcAdmin, qPrintable(QStringLiteral("tbsAdmin") + sufixo), QString::fromUtf8(r.titulo));
        s.edtIntervalo = new QLineEdit(s.pagina);
        s.edtIntervalo->setObjectName(QStringLiteral("edtIntervalo") + sufixo);
        s.edtIntervalo->setToolTip(QStringLiteral("Digite um único número de categoria ou um único intervalo de categorias. "
                                                  "Por exemplo: 5 ou 5-12"));
        s.edtIntervalo->setPlaceholderText(QStringLiteral("Ex.: 5 ou 5-10"));
        s.btnConsultar = botao(QStringLiteral("Consultar"), qPrintable(QStringLiteral("btnConsultar") + sufixo), s.pagina);
        s.btnExcluir = botao(QStringLiteral("Excluir"), qPrintable(QStringLiteral("btnExcluir") + sufixo), s.pagina);
        s.mmoRetorno = memo(QStringLiteral("mmoRetorno") + sufixo, s.pagina);
        auto* linha = new QHBoxLayout;
        linha->addWidget(new QLabel(QStringLiteral("Intervalo"), s.pagina));
        linha->addWidget(s.edtIntervalo);
        linha->addWidget(s.btnConsultar);
        linha->addWidget(s.btnExcluir);
        linha->addStretch();
        auto* l = new QVBoxLayout(s.pagina);
        l->addLayout(linha);
        // The memo takes all the height the edit row leaves free.
        l->addWidget(s.mmoRetorno, 1);
        // registros follows kRegistros, so its order is the tab order.
        registros.push_back(s);
    }
    tbsGeraJson = subPagina(pgcAdmin, "tbsGeraJson", QStringLiteral("Gera Json para Classe"));
    mmoJson = memo(QStringLiteral("mmoJson"), tbsGeraJson);
    mmoClasse = memo(QStringLiteral("mmoClasse"), tbsGeraJson);
    btnGerarClasse = botao(QStringLiteral("Gerar Classe"), "btnGerarClasse", tbsGeraJson);
    auto* memos = new QHBoxLayout;
    memos->addWidget(mmoJson);
    memos->addWidget(mmoClasse);
    auto* l = new QVBoxLayout(tbsGeraJson);
    l->addWidget(btnGerarClasse, 0, Qt::AlignLeft);
    l->addLayout(memos, 1);
    auto* lp = new QVBoxLayout(this);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(pgcAdmin);
}
