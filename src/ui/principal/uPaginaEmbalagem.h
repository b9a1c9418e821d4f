#pragma once
// The page "Manutenção de Embalagens" of the main window: the filter group (main product lookup,
// barcode, the packaging's description), its "F3 - Pesquisar" and "F6 - Limpar" buttons and the
// packaging grid.
//
// The search runs dmDados->qryEmbalagem with the lookup's codes as a bound IN list and the
// barcode as a bound value (asking first when neither is given), behind a processing window, and
// shows a copy of its rows. In the grid only "ID AnyMarket", "ID Sku AnyMarket" and
// "Enviar AnyMarket (F11)" (S or N) are edited; each change updates that one packaging in the
// ERP (by its ROWID and its branch and barcode; exactly one row, or nothing and the error shown)
// and is committed at once. The id columns' editors take digits only; Enter ends an edit and the
// grid keeps the focus. Choosing the value a row already holds writes nothing. F11 on the
// send column copies the focused value into every row the grid's filter shows that holds
// another one, after a question (No is the default). Leaving the barcode edit looks the product
// and the description up; a barcode no packaging has leaves both empty and says so.

#include <QByteArray>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <map>

#include "platform/dataset/ClientDataSet.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TPesquisarEditButton.h"

class QAbstractItemDelegate;
class QProgressBar;

class TPaginaEmbalagem : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaEmbalagem(QWidget* parent = nullptr);

    vtq::ui::TPesquisarEditButton* psqProduto = nullptr;
    QLineEdit* edtCodAuxiliar = nullptr;          // barcode, up to 14 digits
    QLineEdit* edtDescricaoEmbalagem = nullptr;   // read-only
    QPushButton* btnEmbPesquisar = nullptr;
    QPushButton* btnEmbLimpar = nullptr;
    vtq::ui::DataSetGridView* grdEmbalagem = nullptr;
    // The bar the replication is given (it shows its progress in its own window).
    QProgressBar* barraReplicacao = nullptr;

    void btnEmbPesquisarClick();
    void btnEmbLimparClick();
    void edtCodAuxiliarExit();
    // F11 in the grid; false when the focused column is not the send column.
    bool replicarEnviar();

    // The rows the grid shows (a copy of the last search).
    vtq::dataset::ClientDataSet& dados() { return dados_; }
    // sem chamador: colunaEnviar
    int colunaEnviar() const { return colunaEnviar_; }

protected:
    bool eventFilter(QObject* pObjeto, QEvent* pEvento) override;

private:
    void desligarGrade();
    void ligarGrade();
    // Writes pValor into pCampo of the current row's packaging and commits; throws on failure.
    void gravar(const char* pCampo, const QVariant& pValor);
    void validarEnviar(QVariant& pValor, QString& pErro, bool& pFalhou);
    void validarId(const char* pCampo, QVariant& pValor, QString& pErro, bool& pFalhou);
    void falha(const QString& pMensagem, QString& pErro, bool& pFalhou);

    vtq::dataset::ClientDataSet dados_{QStringLiteral("dtsEmbalagem")};
    int colunaEnviar_ = -1;
    bool replicando_ = false;
    std::map<QByteArray, QAbstractItemDelegate*> delegados_;   // the editable columns' editors, by field
};
