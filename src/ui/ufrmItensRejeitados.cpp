/*
 * A window in the order-detail shape over dmDados' qryItensRejeitados, where only the CODAUXILIAR
 * column can be edited. The constructor's call to carregar runs the query and builds the grid,
 * then calls the overridden configurarColunas. That override renames the column, unlocks it, gives
 * it a digits-only editor and hooks its validation. Each confirmed value is parsed and then
 * written at once by a bound UPDATE on PCPEDIFV, keyed on the current row's order and sequence.
 * The write is committed only when exactly one row changed; otherwise it is rolled back and the
 * value refused.
 */
#include "ui/ufrmItensRejeitados.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <stdexcept>

#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"

namespace {

const TFormaDetalhePedido kForma{"frmItensRejeitados", QSize(1118, 372), 6699785, 15395820,
                                 "grdItensRejeitados", "tblItensRejeitados", &TdmDados::qryItensRejeitados, true};

const char* const kCampoCodAuxiliar = "CODAUXILIAR";
// The item's key in PCPEDIFV, as the statement names its columns.
const char* const kCampoPedido = "Nº Ped. RCA";
const char* const kCampoSequencia = "Nº Seq.";
const char* const kAtualizaCodAuxiliar =
    "UPDATE PCPEDIFV SET CODAUXILIAR = ? WHERE NUMPEDRCA = ? AND NUMSEQ = ?";
constexpr int kTamanhoCodigo = 20;

// The barcode editor: digits (and a leading minus, so a negative gets its warning), in the
// editable style of the toolkit.
class TEditorCodAuxiliar : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setMaxLength(kTamanhoCodigo);
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The minus is accepted by the editor so that a negative value reaches validarCodAuxiliar
        // and gets its warning rather than being silently blocked.
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), editor));
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        // Without dmInterfaces the cell keeps the default style.
        if (!dmInterfaces) return;
        const TcxStyle& estilo = dmInterfaces->cxsEditavel;
        if (estilo.Fundo.isValid()) opcao->backgroundBrush = estilo.Fundo;
        if (estilo.Texto.isValid()) opcao->palette.setColor(QPalette::Text, estilo.Texto);
    }
};

}  // namespace

TfrmItensRejeitados::TfrmItensRejeitados(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca)
    : TfrmDetalhePedido(parent, kForma, pTituloRel) {
    carregar(pNumpedRca);
}

int TfrmItensRejeitados::Executar(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca) {
    return executarModal<TfrmItensRejeitados>(parent, pTituloRel, pNumpedRca);
}

int TfrmItensRejeitados::colunaCodAuxiliar() const {
    vtq::ui::DataSetTableModel* modelo = grade()->gridModel();
    for (int i = 0; modelo && i < modelo->columnCountAll(); ++i)
        if (modelo->column(i).fieldName.compare(QLatin1String(kCampoCodAuxiliar), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TfrmItensRejeitados::configurarColunas() {
    const int i = colunaCodAuxiliar();
    // -1 comes back when the grid has no columns (a failed or empty query), and then nothing is
    // configured.
    if (i < 0) return;
    vtq::ui::GridColumn& c = grade()->column(i);
    c.caption = QStringLiteral("Cód. Auxiliar");
    c.readOnly = false;
    // The lambda captures this; the grid that calls it belongs to the window.
    c.onValidate = [this](vtq::ui::GridColumn&, QVariant& pValor, QString&, bool& pRecusado) {
        validarCodAuxiliar(pValor, pRecusado);
    };
    // The delegate is parented to the grid, which frees it.
    grade()->setItemDelegateForColumn(i, new TEditorCodAuxiliar(grade()));
    grade()->applyColumnSettings();
}

void TfrmItensRejeitados::validarCodAuxiliar(QVariant& pValor, bool& pRecusado) {
    pRecusado = false;
    // Leading zeros are lost in the parse: " 0012 " trims to "0012" and parses to 12, so 12 is
    // written and shown.
    const QString texto = pValor.toString().trimmed();
    bool numero = false;
    const qint64 codigo = texto.toLongLong(&numero);
    if (!numero || codigo < 0) {   // empty, negative, or more digits than a barcode holds
        linguas().Atencao(QStringLiteral("Informe um código de barras válido!"));
        pRecusado = true;
        return;
    }
    vtq::db::OraSession* sessao = consulta().session();
    QVariant pedido, sequencia;
    try {
        // Throwing here sends a missing session down the same rollback-and-message path as a
        // database failure.
        if (!sessao) throw std::runtime_error("sem sessão do ERP");
        // Order and sequence come from the dataset's current row, by the statement's column
        // captions.
        pedido = dados().fieldByName(QString::fromUtf8(kCampoPedido)).value();
        sequencia = dados().fieldByName(QString::fromUtf8(kCampoSequencia)).value();
        vtq::db::OraQuery atualiza(sessao, QStringLiteral("qryAtualizaCodAuxiliar"),
                                   QString::fromLatin1(kAtualizaCodAuxiliar));
        atualiza.setParams({codigo, pedido, sequencia});
        atualiza.execSql();
        const int linhas = atualiza.rowsProcessed();
        // Zero rows means the key was not found, and several means the key is not unique; either
        // way the rollback undoes the update before the warning.
        if (linhas != 1) {
            sessao->rollback();
            const QString onde = linhas == 0 ? QStringLiteral("não foi encontrado em PCPEDIFV")
                                             : QStringLiteral("corresponde a %1 linhas de PCPEDIFV").arg(linhas);
            linguas().Atencao(QStringLiteral("O código de barras não foi gravado: o item %1 do pedido %2 %3. "
                                             "Nada foi alterado.")
                                  .arg(sequencia.toString(), pedido.toString(), onde));
            pRecusado = true;
            return;
        }
        sessao->commit();
    } catch (const std::exception& e) {
        // A failing rollback is swallowed so the original error is the one reported.
        try {
            if (sessao) sessao->rollback();
        } catch (const std::exception&) {
        }
        linguas().Erro(QStringLiteral("O código de barras não foi gravado: %1")
                           .arg(falhaParaOperador(QStringLiteral("TfrmItensRejeitados.gravarCodigoBarras"), e)));
        pRecusado = true;
        return;
    }
    // Only a value that was committed replaces the typed text, as the parsed number.
    pValor = codigo;
}
