/*
 * The packaging page. The operator filters by main product and/or barcode; the rows of
 * dmDados->qryEmbalagem are copied into the page's own dataset dados_ and shown in the grid. Three
 * columns can be edited in place. Each edit is checked by the column's onValidate callback, which
 * writes the single value straight to PCEMBALAGEM and reports any failure through falha. F11 in
 * the open "Enviar" editor replicates that column through THelxGridDBTableView, with replicando_
 * set so a failed write ends the run instead of showing a message.
 */
#include "ui/principal/uPaginaEmbalagem.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "platform/erp/udmLogin.h"
#include "ui/acoes/uAcaoOperador.h"
#include "ui/kit/uhelxGridDBTableView.h"
#include "ui/principal/uMontagemPaginas.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"

using namespace vtq::ui::principal;
using vtq::dataset::ClientDataSet;
using vtq::ui::GridColumn;
using vtq::ui::mensagensAcao;

namespace {

// Both a dataset field and the PCEMBALAGEM column that gravar updates.
const char* const kEnviar = "ENVIARANYMARKET";
constexpr int kDigitosId = 18;   // a marketplace id: a positive 64-bit number

struct Coluna {
    const char* campo;
    const char* titulo;
};
// The grid columns in display order. Each field must be a column of the query, since colunaDoCampo
// looks it up by name. ligarGrade makes only the last three editable.
const Coluna kColunas[] = {
    {"CODFILIAL", "Cód. Filial"},
    {"CODPRODPRINC", "Cód. Prod. Princ."},
    {"CODPROD", "Cód. Prod."},
    {"CODPRODANYMARKET", "Cód. Prod. AnyMarket"},
    {"CODAUXILIAR", "Cód. Auxiliar"},
    {"DESCRICAOECF", "Descrição"},
    {"QTUNIT", "Qt. Unit."},
    {"PTABELA", "Prç. Tabela"},
    {"PVENDA", "Prç. Venda"},
    {"POFERTAWEB", "Prç. Oferta Web."},
    {"DTOFERTAWEBINI", "Dt. Oferta Web ini"},
    {"DTOFERTAWEBFIM", "Dt. Oferta Web fim"},
    {"IDANYMARKET", "ID AnyMarket"},
    {"IDSKUANYMARKET", "ID Sku AnyMarket"},
    {kEnviar, "Enviar AnyMarket (F11)"},
};

// Its clean text; the server's detail goes to the routine log.
QString texto(const std::exception& e) {
    return falhaParaOperador(QStringLiteral("TPaginaEmbalagem"), e);
}

// Sees the application's keys while a grid editor is open: Enter there ends the edit.
class TFiltroEnter : public QObject {
public:
    // Set by TDelegadoEdicao before the filter is ever installed; its return value decides whether
    // the event is consumed.
    std::function<bool(QObject*, QEvent*)> filtrar;

protected:
    bool eventFilter(QObject* pObjeto, QEvent* pEvento) override { return filtrar(pObjeto, pEvento); }
};

// The editor of an editable column: the grid's own (pBase), digits only for an id column, and
// Enter ends the edit in the grid, which keeps the focus (the window moves the focus on Enter
// before an editor sees the key, so the keys are looked at first while the editor is open).
class TDelegadoEdicao : public QStyledItemDelegate {
public:
    TDelegadoEdicao(QAbstractItemDelegate* pBase, bool pDigitos, QObject* pPai)
        : QStyledItemDelegate(pPai), base_(pBase), digitos_(pDigitos) {
        // filtro_ lives inside the delegate, so the destructor removes it from the application and
        // no event reaches a destroyed delegate.
        filtro_.filtrar = [this](QObject* o, QEvent* e) { return enter(o, e); };
    }
    ~TDelegadoEdicao() override { qApp->removeEventFilter(&filtro_); }

    QWidget* createEditor(QWidget* pPai, const QStyleOptionViewItem& pOpcao, const QModelIndex& pIndice) const override {
        QWidget* editor = base_->createEditor(pPai, pOpcao, pIndice);
        // The digit rule applies only when the column is an id and the base editor is a line edit;
        // the "Enviar" combo gets none.
        if (auto* linha = qobject_cast<QLineEdit*>(editor); linha && digitos_) somenteDigitos(linha, kDigitosId);
        editor_ = editor;
        // From here the filter watches every event of the application until this editor is
        // destroyed or the delegate goes.
        qApp->installEventFilter(&filtro_);
        return editor;
    }
    void destroyEditor(QWidget* pEditor, const QModelIndex& pIndice) const override {
        // Only the editor created last ends the watch, so destroying an older editor leaves a
        // newer one's filter in place.
        if (pEditor == editor_) qApp->removeEventFilter(&filtro_);
        QStyledItemDelegate::destroyEditor(pEditor, pIndice);
    }
    void setEditorData(QWidget* pEditor, const QModelIndex& pIndice) const override { base_->setEditorData(pEditor, pIndice); }
    void setModelData(QWidget* pEditor, QAbstractItemModel* pModelo, const QModelIndex& pIndice) const override {
        base_->setModelData(pEditor, pModelo, pIndice);
    }

private:
    bool enter(QObject* pObjeto, QEvent* pEvento) {
        if (pEvento->type() != QEvent::KeyPress || !editor_) return false;
        auto* w = qobject_cast<QWidget*>(pObjeto);
        // Keys for other widgets pass. The editor's children count too, which covers a combo's
        // inner line edit.
        if (!w || (w != editor_ && !editor_->isAncestorOf(w))) return false;
        const auto* k = static_cast<QKeyEvent*>(pEvento);
        // Only a plain Return or the keypad's Enter is taken; any other modifier lets the key
        // through.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A local copy keeps one pointer for both signals, since closing the editor can clear
        // editor_.
        QWidget* editor = editor_;
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // Returning true consumes the key, so the window never moves the focus out of the grid.
        return true;
    }

    QAbstractItemDelegate* base_;
    bool digitos_;
    mutable QPointer<QWidget> editor_;
    mutable TFiltroEnter filtro_;
};

// The stored value of the dataset's current row (not its edit buffer).
QVariant valorGravado(const ClientDataSet& pDados, const char* pCampo) {
    // Reads row recNo() of the stored rows, so a value typed but not yet accepted is not seen.
    // Example: with S stored and the editor holding N, it returns S.
    return pDados.value(pDados.recNo(), pDados.indexOf(QString::fromLatin1(pCampo)));
}

}  // namespace

TPaginaEmbalagem::TPaginaEmbalagem(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbsEmbalagem"));
    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    filtros->setObjectName(QStringLiteral("gbxFiltrosEmbalagem"));

    psqProduto = pesquisaProdutos("psqProduto", dmInterfaces ? &dmInterfaces->psqProdutoPrincNivel0 : nullptr, filtros);
    // Barcodes of up to 14 digits, typed as digits only.
    edtCodAuxiliar = editInteiro("edtCodAuxiliar", 14, filtros);
    edtDescricaoEmbalagem = new QLineEdit(filtros);
    edtDescricaoEmbalagem->setObjectName(QStringLiteral("edtDescricaoEmbalagem"));
    edtDescricaoEmbalagem->setReadOnly(true);
    edtDescricaoEmbalagem->setPlaceholderText(QStringLiteral("Descrição da embalagem ou produto"));
    btnEmbPesquisar = botao(QStringLiteral("F3 - Pesquisar"), "btnEmbPesquisar", filtros);
    btnEmbLimpar = botao(QStringLiteral("F6 - Limpar"), "btnEmbLimpar", filtros);

    auto* g = new QGridLayout(filtros);
    g->addWidget(new QLabel(QStringLiteral("Produto Principal"), filtros), 0, 0);
    g->addWidget(psqProduto, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Cód. Auxiliar"), filtros), 1, 0);
    g->addWidget(edtCodAuxiliar, 1, 1);
    g->addWidget(edtDescricaoEmbalagem, 1, 2);
    g->addWidget(btnEmbPesquisar, 0, 3);
    g->addWidget(btnEmbLimpar, 1, 3);
    g->setColumnMinimumWidth(1, 120);
    g->setColumnMinimumWidth(2, 380);
    g->setColumnStretch(4, 1);

    grdEmbalagem = new vtq::ui::DataSetGridView(this);
    grdEmbalagem->setObjectName(QStringLiteral("grdEmbalagem"));
    prepararGrade(grdEmbalagem);
    // This replaces the whole-row selection set by prepararGrade. Any key pressed starts editing
    // the focused cell.
    grdEmbalagem->setSelectionBehavior(QAbstractItemView::SelectItems);   // cells are edited one by one
    grdEmbalagem->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The page filters the grid's keys for F11 and the barcode edit's focus-out.
    grdEmbalagem->installEventFilter(this);
    barraReplicacao = new QProgressBar(this);
    barraReplicacao->setObjectName(QStringLiteral("prbReplicacao"));
    barraReplicacao->hide();

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(filtros);
    l->addWidget(grdEmbalagem, 1);

    connect(btnEmbPesquisar, &QPushButton::clicked, this, &TPaginaEmbalagem::btnEmbPesquisarClick);
    connect(btnEmbLimpar, &QPushButton::clicked, this, &TPaginaEmbalagem::btnEmbLimparClick);
    edtCodAuxiliar->installEventFilter(this);
}

bool TPaginaEmbalagem::eventFilter(QObject* pObjeto, QEvent* pEvento) {
    if (pObjeto == edtCodAuxiliar && pEvento->type() == QEvent::FocusOut) {
        // Another window in front (a message, a menu) is no leaving of the edit.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(pEvento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) edtCodAuxiliarExit();
    } else if (pObjeto == grdEmbalagem && pEvento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(pEvento);
        if (k->key() == Qt::Key_F11 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The key is consumed whether or not a replication starts.
            replicarEnviar();
            return true;
        }
    }
    return QWidget::eventFilter(pObjeto, pEvento);
}

void TPaginaEmbalagem::desligarGrade() {
    // The grid is detached before the dataset closes, so it never reads a closed dataset.
    // colunaEnviar_ at -1 makes F11 do nothing until the next load.
    grdEmbalagem->setDataSet(nullptr);
    dados_.close();
    colunaEnviar_ = -1;
}

void TPaginaEmbalagem::ligarGrade() {
    // The grid works on the copy in dados_; dmDados->qryEmbalagem is only read here.
    copiarConsulta(dmDados->qryEmbalagem, dados_);
    grdEmbalagem->setDataSet(&dados_);
    const TcxStyle editavel = dmInterfaces ? dmInterfaces->cxsEditavel : TcxStyle{};
    for (const Coluna& c : kColunas) {
        GridColumn col = colunaDoCampo(dados_, QString::fromLatin1(c.campo));
        col.name = QStringLiteral("tblEmbalagem") + col.fieldName;
        col.caption = QString::fromUtf8(c.titulo);
        const QByteArray campo(c.campo);
        if (campo == kEnviar) {
            col.readOnly = false;
            col.editor = GridColumn::Editor::Combo;
            // The combo shows the raw S or N, without the text formatting that colunaDoCampo set.
            col.displayText = nullptr;
            col.items = {QStringLiteral("S"), QStringLiteral("N")};
            col.alignment = Qt::AlignCenter;
            col.background = editavel.Fundo;
            col.textColor = editavel.Texto;
            col.repositoryItem = QStringLiteral("cxsEditavel");
            col.onValidate = [this](GridColumn&, QVariant& v, QString& erro, bool& falhou) { validarEnviar(v, erro, falhou); };
        } else if (campo == "IDANYMARKET" || campo == "IDSKUANYMARKET") {
            col.readOnly = false;
            // c.campo points into the static table, so the callback can keep the pointer.
            const char* nome = c.campo;
            col.onValidate = [this, nome](GridColumn&, QVariant& v, QString& erro, bool& falhou) {
                validarId(nome, v, erro, falhou);
            };
        }
        const int i = grdEmbalagem->addColumn(col);
        if (campo == kEnviar) colunaEnviar_ = i;
        if (!col.readOnly) {
            // One delegate per field is kept in delegados_ and parented to the grid, so a new
            // search reuses it instead of making another. Its base is the grid's delegate at the
            // time it was first made.
            QAbstractItemDelegate*& delegado = delegados_[campo];
            if (!delegado) delegado = new TDelegadoEdicao(grdEmbalagem->itemDelegate(), campo != kEnviar, grdEmbalagem);
            grdEmbalagem->setItemDelegateForColumn(i, delegado);
        }
    }
}

void TPaginaEmbalagem::btnEmbPesquisarClick() {
    const bool semProduto = psqProduto->Codigo().trimmed().isEmpty();
    const QString codAuxiliar = edtCodAuxiliar->text().trimmed();
    // With neither filter the operator is asked first; answering no puts the focus back on the
    // product.
    if (semProduto && codAuxiliar.isEmpty() &&
        !mensagensAcao().Questionar(QStringLiteral("Nenhum filtro para pesquisa dos produtos foi informado.\r"
                                                   "A consulta poderá apresentar lentidão.\rDeseja continuar?"))) {
        psqProduto->edtCodigo()->setFocus();
        return;
    }
    vtq::db::OraQuery& q = dmDados->qryEmbalagem;
    vtq::ui::TConsulta consulta;
    bool linhas = false;
    try {
        // The window lives only inside the try block, so it is gone before any message below
        // appears, whether the search succeeds or throws.
        vtq::ui::TJanelaAcao janela(this, QStringLiteral("Consultando embalagens..."));
        // The old rows leave the grid before the query is reset and run.
        desligarGrade();
        THelOraQuery(q).Restaurar(false);
        if (!semProduto) THelOraQuery(q).AdicionarFiltroIN(QStringLiteral("PCPRODUT.CODPRODPRINC"), psqProduto->Codigos(), false);
        if (!codAuxiliar.isEmpty())
            q.addWhere(QStringLiteral("PCEMBALAGEM.CODAUXILIAR = ?"), {QVariant(codAuxiliar.toLongLong())});
        consulta = vtq::ui::consultarParaTela(QStringLiteral("TPaginaEmbalagem.btnEmbPesquisarClick"), q);
        linhas = consulta.linhas;
        if (linhas) {
            janela.mensagem(QStringLiteral("Carregando os resultados no grid..."));
            q.disableControls();
            ligarGrade();
            janela.mensagem(QStringLiteral("Formatando o grid..."));
            q.enableControls();
            grdEmbalagem->resizeColumnsToContents();
        }
    } catch (const std::exception& e) {
        mensagensAcao().Erro(QStringLiteral("Erro ao consultar embalagens. %1").arg(texto(e)));
        return;
    }
    if (!linhas) {
        // A failed query and one that found nothing get different messages; either way the focus
        // returns to the product.
        if (consulta.falhou())
            vtq::ui::avisarFalhaConsulta(consulta);
        else
            mensagensAcao().Atencao(
                QStringLiteral("Não foi encontrado nenhum registro para o(s) filtro(s) informado(s)!"));
        psqProduto->edtCodigo()->setFocus();
        return;
    }
    grdEmbalagem->setFocus();
    dados_.first();
    // The focus starts on the first row's "Enviar" cell.
    grdEmbalagem->setFocusedColumn(colunaEnviar_);
    grdEmbalagem->focusRecord(0);
    // The focused cell lies right of the view: the new columns' scroll range first, then the scroll.
    grdEmbalagem->doItemsLayout();
    grdEmbalagem->scrollTo(grdEmbalagem->currentIndex());
}

void TPaginaEmbalagem::btnEmbLimparClick() {
    desligarGrade();
    // Besides the page's own copy, both dmDados->qryEmbalagem and dmDados->cdsEmbalagem are
    // closed.
    dmDados->qryEmbalagem.close();
    dmDados->cdsEmbalagem.close();
    psqProduto->Limpar();
    edtCodAuxiliar->clear();
    edtDescricaoEmbalagem->clear();
    psqProduto->edtCodigo()->setFocus();
}

void TPaginaEmbalagem::edtCodAuxiliarExit() {
    // The description is cleared first, so one from an earlier barcode never stays. An empty or
    // zero code ends here, since toLongLong of an empty text gives 0.
    edtDescricaoEmbalagem->clear();
    const qint64 codigo = edtCodAuxiliar->text().toLongLong();
    if (codigo == 0 || !dmLogin || !dmDados) return;
    vtq::db::OraQuery& exec = dmLogin->qryPCExec;
    // The first column of the template's first row; empty when no packaging has the barcode.
    vtq::ui::TConsulta consulta;
    // Fills a template with the barcode, runs it on the shared dmLogin->qryPCExec and closes it
    // again, so the shared query is left closed. consulta is rewritten on each call, which is why
    // each call's failure is checked right after it.
    auto consultar = [&](vtq::db::OraQuery& pModelo) {
        const BoundSql b = preencherSQL(pModelo.sqlText(), {QVariant(codigo)});
        exec.close();
        exec.setSqlText(b.sql);
        exec.setParams(b.params);
        consulta = vtq::ui::consultarParaTela(QStringLiteral("TPaginaEmbalagem.edtCodAuxiliarExit"), exec);
        const QString valor =
            consulta.linhas && exec.fields().count() > 0 ? exec.fields().field(0).asString() : QString();
        exec.close();
        return valor;
    };
    const QString produto = consultar(dmDados->qryGetProdEmb);
    if (consulta.falhou()) {
        vtq::ui::avisarFalhaConsulta(consulta);
        return;
    }
    // When no product has this barcode, the product filter is cleared as well.
    if (produto.isEmpty()) {
        psqProduto->Limpar();
        mensagensAcao().Atencao(QStringLiteral("Nenhuma embalagem encontrada com o código auxiliar %1!").arg(codigo));
        return;
    }
    psqProduto->setCodigo(produto);
    psqProduto->Atualizar();
    // The description is read only after the product is set and resolved. If that read fails it is
    // reported, but the product stays.
    const QString descricao = consultar(dmDados->qryGetDescEmb);
    if (consulta.falhou())
        vtq::ui::avisarFalhaConsulta(consulta);
    else
        edtDescricaoEmbalagem->setText(descricao);
}

void TPaginaEmbalagem::gravar(const char* pCampo, const QVariant& pValor) {
    vtq::db::OraQuery& q = dmDados->qryEmbalagem;
    // The update goes through the query's own session. pCampo is placed into the SQL text, and the
    // callers here pass only ENVIARANYMARKET, IDANYMARKET or IDSKUANYMARKET.
    vtq::db::OraSession* sessao = q.session();
    if (sessao == nullptr) throw std::runtime_error("sem sessão do ERP");
    // posicao is held for the whole update, until gravar returns or throws.
    const vtq::ui::TPosicaoSalva posicao(q);
    // ROWID names the row; its branch and barcode guard against a ROWID the database reused.
    const auto r = sessao->run(QStringLiteral("UPDATE PCEMBALAGEM SET %1 = ? WHERE ROWID = ? AND CODFILIAL = ? "
                                              "AND CODAUXILIAR = ?")
                                   .arg(QString::fromLatin1(pCampo)),
                               {pValor, valorGravado(dados_, "ROWID"), valorGravado(dados_, "CODFILIAL"),
                                valorGravado(dados_, "CODAUXILIAR")},
                               false);
    // Any count other than one rolls back and throws; for example 0 when the packaging was deleted
    // or its barcode changed since the search. The caller shows the message through falha.
    if (r.rowsAffected != 1) {
        sessao->rollback();
        throw std::runtime_error(QStringLiteral("a embalagem (filial %1, cód. auxiliar %2) não foi encontrada; "
                                                "pesquise novamente.")
                                     .arg(valorGravado(dados_, "CODFILIAL").toString(),
                                          valorGravado(dados_, "CODAUXILIAR").toString())
                                     .toStdString());
    }
    // Reached only after exactly one row changed.
    dmDados->qryEmbalagemAfterPost(q);
}

void TPaginaEmbalagem::falha(const QString& pMensagem, QString& pErro, bool& pFalhou) {
    const QString msg = QStringLiteral("Erro ao atualizar embalagens. %1").arg(pMensagem);
    if (replicando_) throw std::runtime_error(msg.toStdString());   // ends the replication, which says so
    // Outside a replication, the grid is told the value failed and the operator sees the message
    // at once.
    pFalhou = true;
    pErro = msg;
    mensagensAcao().Erro(msg);
}

void TPaginaEmbalagem::validarEnviar(QVariant& pValor, QString& pErro, bool& pFalhou) {
    // " s" becomes "S". A value equal to the stored one is dropped with no write and no message.
    const QString novo = pValor.toString().trimmed().toUpper();
    if (novo == valorGravado(dados_, kEnviar).toString()) {
        pFalhou = true;   // the row keeps its value; nothing is written
        return;
    }
    try {
        if (novo != QLatin1String("S") && novo != QLatin1String("N"))
            throw std::runtime_error(QStringLiteral("valor \"%1\" inválido (S ou N).").arg(novo).toStdString());
        gravar(kEnviar, novo);
        // The cell takes the normalized value only after the write succeeded.
        pValor = novo;
    } catch (const std::exception& e) {
        falha(texto(e), pErro, pFalhou);
    }
}

void TPaginaEmbalagem::validarId(const char* pCampo, QVariant& pValor, QString& pErro, bool& pFalhou) {
    const QString digitado = pValor.toString().trimmed();
    bool ok = true;
    // An empty text becomes NULL, which clears the id; a text toLongLong cannot read sets ok to
    // false. Example: with 42 stored, " 42" compares equal and nothing is written; "0" is refused;
    // "" over a stored NULL is dropped.
    const QVariant novo = digitado.isEmpty() ? QVariant() : QVariant(digitado.toLongLong(&ok));
    const QVariant atual = valorGravado(dados_, pCampo);
    if (ok && (novo.isNull() ? atual.isNull() : (!atual.isNull() && atual.toLongLong() == novo.toLongLong()))) {
        pFalhou = true;
        return;
    }
    try {
        if (!ok) throw std::runtime_error(QStringLiteral("\"%1\" não é um número.").arg(digitado).toStdString());
        // The hub numbers its records from 1; an empty value clears the id.
        if (!novo.isNull() && novo.toLongLong() <= 0)
            throw std::runtime_error(
                QStringLiteral("\"%1\" não é um id do marketplace (informe um número maior que zero, ou deixe vazio "
                               "para limpar).")
                    .arg(digitado)
                    .toStdString());
        gravar(pCampo, novo);
        pValor = novo;
    } catch (const std::exception& e) {
        falha(texto(e), pErro, pFalhou);
    }
}

bool TPaginaEmbalagem::replicarEnviar() {
    // Acts only while the "Enviar" cell of a loaded grid is being edited; otherwise F11 does
    // nothing.
    if (!grdEmbalagem->editing() || colunaEnviar_ < 0 || grdEmbalagem->focusedColumn() != colunaEnviar_) return false;
    if (!mensagensAcao().Questionar(
            QStringLiteral("Deseja realmente replicar os dados da coluna \"Enviar AnyMarket\"?")))
        return true;
    // replicando_ is set for the run and cleared on every exit, exceptions included, so falha
    // throws only during it.
    struct Replicando {
        bool& ativo;
        explicit Replicando(bool& pAtivo) : ativo(pAtivo) { ativo = true; }
        ~Replicando() { ativo = false; }
    } replicando(replicando_);
    try {
        vtq::ui::THelxGridDBTableView(*grdEmbalagem).AplicarColuna(barraReplicacao);
    } catch (const std::exception& e) {
        mensagensAcao().Erro(QStringLiteral("Erro ao replicar coluna \"Enviar AnyMarket\". %1").arg(texto(e)));
    }
    // The grid is refreshed in both outcomes, so it shows the values as they stand after the run.
    grdEmbalagem->gridModel()->refresh();
    return true;
}
