#pragma once
// A combo box whose drop-down items carry a check box.
//
// Each item has a description (shown in the list), a short description (shown in the edit text
// while it is checked) and a value (the datum it stands for). The edit text is the short
// descriptions of the checked items, in item order, separated by ";", or the empty-selection
// text when none is checked. Clicking an item in the open list toggles it and keeps the list
// open; the clear key (Delete by default) unchecks every item.

#include <QComboBox>
#include <QStringList>
#include <QVariant>

class QStandardItemModel;

namespace vtq::ui {

class TCheckComboBox : public QComboBox {
    Q_OBJECT
public:
    // How the edit value is formed; only the captions form (the checked short descriptions).
    enum class EditValueFormat { Captions };

    explicit TCheckComboBox(QWidget* parent = nullptr);

    int AdicionarItem(const QString& descricao, const QString& descricaoCurta, const QVariant& valor = {});
    void LimparItens();
    int Quantidade() const { return count(); }

    // sem chamador: Descricao
    QString Descricao(int i) const;
    QString DescricaoCurta(int i) const;
    QVariant Valor(int i) const;
    bool Marcado(int i) const;
    void Marcar(int i, bool marcado);
    void DesmarcarTodos();

    QList<int> IndicesMarcados() const;
    // sem chamador: ValoresMarcados
    QVariantList ValoresMarcados() const;
    QStringList DescricoesCurtasMarcadas() const;

    // The edit text: the checked short descriptions joined by ";", or TextoVazio().
    QString Texto() const;
    // sem chamador: TextoVazio
    QString TextoVazio() const { return textoVazio_; }
    void setTextoVazio(const QString& t);

    // sem chamador: FormatoValor
    EditValueFormat FormatoValor() const { return formato_; }
    void setFormatoValor(EditValueFormat f) { formato_ = f; }
    // sem chamador: TeclaLimpar
    int TeclaLimpar() const { return teclaLimpar_; }
    void setTeclaLimpar(int key) { teclaLimpar_ = key; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void marcadosAlterados();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void atualizarTexto();

    QStandardItemModel* model_;
    QString textoVazio_;
    EditValueFormat formato_ = EditValueFormat::Captions;
    int teclaLimpar_ = Qt::Key_Delete;
    bool manterAberto_ = false;
};

}  // namespace vtq::ui
