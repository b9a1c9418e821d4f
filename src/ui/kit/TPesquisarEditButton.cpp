#include "ui/kit/TPesquisarEditButton.h"

#include <QEvent>
#include <QHBoxLayout>

// Placeholder until the editor is written: the three controls, no searches.

namespace vtq::ui {

TPesquisarEditButton::TPesquisarEditButton(QWidget* parent)
    : QWidget(parent), codigo_(new QLineEdit(this)), descricao_(new QLineEdit(this)), botao_(new QToolButton(this)) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    codigo_->setObjectName(QStringLiteral("edtCodigo"));
    descricao_->setObjectName(QStringLiteral("edtDescricao"));
    descricao_->setReadOnly(true);
    botao_->setText(QStringLiteral("..."));
    l->addWidget(codigo_, 1);
    l->addWidget(descricao_, 3);
    l->addWidget(botao_);
}

QString TPesquisarEditButton::Codigo() const { return codigo_->text(); }
QStringList TPesquisarEditButton::Codigos() const { return codigo_->text().split(QLatin1Char(','), Qt::SkipEmptyParts); }
void TPesquisarEditButton::setCodigo(const QString& pCodigo) {
    codigo_->setText(pCodigo);
    descricao_->clear();
}
QString TPesquisarEditButton::Descricao() const { return descricao_->text(); }
void TPesquisarEditButton::Limpar() { setCodigo({}); }
bool TPesquisarEditButton::Atualizar() { return false; }
bool TPesquisarEditButton::AbrirPesquisa() { return false; }
void TPesquisarEditButton::setTextHint(const QString& pTexto) { codigo_->setPlaceholderText(pTexto); }
void TPesquisarEditButton::setHintEdit(const QString& pTexto) { codigo_->setToolTip(pTexto); }
void TPesquisarEditButton::setHintBotao(const QString& pTexto) { botao_->setToolTip(pTexto); }
bool TPesquisarEditButton::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }

}  // namespace vtq::ui
