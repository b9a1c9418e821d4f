#pragma once
// The framework's lookup editor: a code edit, a read-only description box and a "..." button,
// bound to a search component. A typed code is resolved through index 0 of the component
// (Atualizar, also on leaving the edit), Ctrl+Enter or Ctrl+F in the edit or the button open the lookup
// dialog on index 1 (the component's IndiceDefault when asked for none). The code and description
// come from the component's columns PropPesquisar.ColunaPsq1 and ColunaPsq2. With multiple
// selection the edit holds the chosen codes joined by ",", and the description their count (or
// the one description). A code not found clears the description, with the warning
// "Valor informado não encontrado!" when MensagemNaoEncontrado.

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include "platform/erp/TPesquisar.h"

namespace vtq::ui {

struct PropPesquisar {
    QString ColunaPsq1;   // code column
    QString ColunaPsq2;   // description column
    QString Field1;       // the dataset field the code is bound to, may be empty
};

class TPesquisarEditButton : public QWidget {
    Q_OBJECT
public:
    explicit TPesquisarEditButton(QWidget* parent = nullptr);

    vtq::erp::TPesquisar* Pesquisar = nullptr;   // not owned
    PropPesquisar Propriedades;
    bool MultiplaSelecao = false;
    bool SomenteInteiro = true;                  // the edit takes digits only (and "," with multiple selection)
    bool MensagemNaoEncontrado = false;          // warn when a typed code is not found
    int IndicePesquisa = 1;                      // index the dialog opens on; -1: the component's IndiceDefault

    QString Codigo() const;                      // the edit's text
    QStringList Codigos() const;                 // the chosen codes (one with single selection)
    void setCodigo(const QString& pCodigo);      // sets the text, clears the description
    // sem chamador: Descricao
    QString Descricao() const;
    void Limpar();

    // Resolves the typed code(s) to the description; false when not found (the description is
    // then cleared).
    bool Atualizar();
    // Opens the lookup dialog; true when the operator confirmed.
    bool AbrirPesquisa();

    void setTextHint(const QString& pTexto);
    void setHintEdit(const QString& pTexto);
    void setHintBotao(const QString& pTexto);

    QLineEdit* edtCodigo() const { return codigo_; }
    // sem chamador: edtDescricao
    QLineEdit* edtDescricao() const { return descricao_; }
    QToolButton* btnPesquisar() const { return botao_; }

signals:
    void alterado();   // code or description changed through a search or Atualizar

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostrar(const QString& pCodigo, const QString& pDescricao);   // emits alterado() on a change

    QLineEdit* codigo_;
    QLineEdit* descricao_;
    QToolButton* botao_;
    bool pendente_ = false;   // typed since the last resolution
};

}  // namespace vtq::ui
