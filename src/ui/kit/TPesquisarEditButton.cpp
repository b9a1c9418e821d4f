/*
 * A composite lookup editor made of a code edit, a read-only description box and a "..." button,
 * driven by a search component it does not own. Typing in the edit only sets a pending flag.
 * Leaving the edit, or calling Atualizar, looks each code up on index 0 and shows the description.
 * The button, Ctrl+Enter and Ctrl+F open the component's dialog through AbrirPesquisa. Atualizar
 * and AbrirPesquisa both finish in mostrar, which clears the pending flag and emits alterado()
 * only when the code or the description really changed.
 */
#include "ui/kit/TPesquisarEditButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QValidator>

#include "platform/erp/MessageService.h"

namespace vtq::ui {

namespace {

// Digits, and "," between codes with multiple selection; reads the editor's flags each time, as
// they are plain members the owner may change at any moment.
class ValidadorCodigo : public QValidator {
public:
    // The validator keeps a non-owning pointer to the editor and is parented to the code edit, so
    // it is destroyed together with that edit.
    ValidadorCodigo(const TPesquisarEditButton* pEditor, QObject* parent) : QValidator(parent), editor_(pEditor) {}
    State validate(QString& input, int&) const override {
        // With SomenteInteiro off, any text passes. With it on, "12,34" passes only under
        // MultiplaSelecao. Returning Invalid rather than Intermediate makes the edit refuse the
        // keystroke outright.
        if (!editor_->SomenteInteiro) return Acceptable;
        for (QChar c : input)
            if (!c.isDigit() && !(editor_->MultiplaSelecao && c == QLatin1Char(','))) return Invalid;
        return Acceptable;
    }

private:
    const TPesquisarEditButton* editor_;
};

// A field of a chosen row by name, without regard to case.
QVariant campo(const std::map<QString, QVariant>& pLinha, const QString& pNome) {
    // A linear scan that returns the first name matching without regard to case, in the map's own
    // ordering. When nothing matches, the result is a null QVariant, which texto turns into an
    // empty string.
    for (const auto& [nome, valor] : pLinha)
        if (nome.compare(pNome, Qt::CaseInsensitive) == 0) return valor;
    return {};
}

QString texto(const QVariant& v) {
    if (v.isNull()) return {};
    // Doubles are formatted through formatNumber instead of QVariant's own conversion. Other types
    // use toString.
    if (v.typeId() == QMetaType::Double) return vtq::db::formatNumber(v.toDouble());
    return v.toString();
}

QString campoAtual(const vtq::erp::TPesquisar& p, const QString& pNome) {
    // The result is empty when there is no dataset, the dataset is closed, or it has no such
    // field. The value is read from the dataset's current record, which is the one a successful
    // search or dialog left it on.
    if (!p.DataSet || !p.DataSet->isOpen() || p.DataSet->fields().indexOf(pNome) < 0) return {};
    return p.DataSet->fieldByName(pNome).asString();
}

QString descricaoDe(const QStringList& pDescricoes) {
    // A single description is shown as it is. Any other count shows the count instead, so three
    // rows give "3 itens selecionados" and an empty selection gives "0 itens selecionados".
    if (pDescricoes.size() == 1) return pDescricoes.front();
    return QStringLiteral("%1 itens selecionados").arg(pDescricoes.size());
}

}  // namespace

// The stretch factors 1 and 3 give the description three times the code's width. The description
// and the button take no focus, so Tab only ever lands on the code edit, and the focus proxy sends
// focus given to the widget to that edit.
TPesquisarEditButton::TPesquisarEditButton(QWidget* parent)
    : QWidget(parent), codigo_(new QLineEdit(this)), descricao_(new QLineEdit(this)), botao_(new QToolButton(this)) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    codigo_->setObjectName(QStringLiteral("edtCodigo"));
    codigo_->setValidator(new ValidadorCodigo(this, codigo_));
    descricao_->setObjectName(QStringLiteral("edtDescricao"));
    descricao_->setReadOnly(true);
    descricao_->setFocusPolicy(Qt::NoFocus);
    botao_->setObjectName(QStringLiteral("btnPesquisar"));
    botao_->setText(QStringLiteral("..."));
    botao_->setFocusPolicy(Qt::NoFocus);
    l->addWidget(codigo_, 1);
    l->addWidget(descricao_, 3);
    l->addWidget(botao_);
    setFocusProxy(codigo_);
    codigo_->installEventFilter(this);
    // textEdited fires only for the operator's typing, not for setText. As a result, pendente_
    // marks only operator input, and setCodigo and mostrar reset it.
    connect(codigo_, &QLineEdit::textEdited, this, [this] { pendente_ = true; });
    connect(botao_, &QToolButton::clicked, this, [this] { AbrirPesquisa(); });
}

QString TPesquisarEditButton::Codigo() const { return codigo_->text(); }

// The text is split on commas and blank pieces are dropped, so " 12, ,34" gives ["12", "34"].
QStringList TPesquisarEditButton::Codigos() const {
    QStringList out;
    for (const QString& c : codigo_->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) out << c.trimmed();
    return out;
}

// Unlike mostrar, this method clears the description without looking it up and emits no
// alterado().
void TPesquisarEditButton::setCodigo(const QString& pCodigo) {
    codigo_->setText(pCodigo);
    descricao_->clear();
    pendente_ = false;
}

QString TPesquisarEditButton::Descricao() const { return descricao_->text(); }
void TPesquisarEditButton::Limpar() { setCodigo({}); }

void TPesquisarEditButton::mostrar(const QString& pCodigo, const QString& pDescricao) {
    // The comparison is made before the fields are overwritten, so alterado() fires only on a real
    // change. Putting the cursor at 0 keeps the start of a long description visible.
    const bool mudou = codigo_->text() != pCodigo || descricao_->text() != pDescricao;
    codigo_->setText(pCodigo);
    descricao_->setText(pDescricao);
    descricao_->setCursorPosition(0);
    pendente_ = false;
    if (mudou) emit alterado();
}

bool TPesquisarEditButton::Atualizar() {
    const QString codigo = codigo_->text();
    // Single selection looks up the whole trimmed text as one code. Multiple selection looks up
    // each code from Codigos.
    const QStringList codigos = MultiplaSelecao ? Codigos() : QStringList{codigo.trimmed()};
    // With no component or no code, the description is cleared and false is returned without any
    // warning.
    if (!Pesquisar || codigos.isEmpty() || codigos.front().isEmpty()) {
        mostrar(codigo, {});
        return false;
    }
    QStringList descricoes;
    for (const QString& c : codigos) {
        // Each code is searched on index 0. The first code not found aborts the whole resolution,
        // and the descriptions already gathered are discarded.
        if (!Pesquisar->Pesquisar(0, c)) {
            mostrar(codigo, {});
            if (MensagemNaoEncontrado) vtq::erp::messages().alertar(QStringLiteral("Valor informado não encontrado!"));
            return false;
        }
        descricoes << campoAtual(*Pesquisar, Propriedades.ColunaPsq2);
    }
    // The edit keeps the text exactly as typed, untrimmed, next to the resolved description.
    mostrar(codigo, descricaoDe(descricoes));
    return true;
}

bool TPesquisarEditButton::AbrirPesquisa() {
    if (!Pesquisar) return false;
    // The dialog opens on the component's IndiceDefault: the editor's index stands in for the call.
    const int anterior = Pesquisar->IndiceDefault;
    // A negative IndicePesquisa leaves the component's own IndiceDefault in place.
    if (IndicePesquisa >= 0) Pesquisar->IndiceDefault = IndicePesquisa;
    bool ok = false;
    if (MultiplaSelecao) {
        std::vector<std::map<QString, QVariant>> linhas;
        ok = Pesquisar->ExecMultiplo(linhas);
        if (ok) {
            QStringList codigos, descricoes;
            for (const auto& linha : linhas) {
                codigos << texto(campo(linha, Propriedades.ColunaPsq1));
                descricoes << texto(campo(linha, Propriedades.ColunaPsq2));
            }
            // The chosen codes are joined with a bare ",", with no spaces, matching what the
            // validator and Codigos accept.
            mostrar(codigos.join(QLatin1Char(',')), descricaoDe(descricoes));
        }
    } else {
        ok = Pesquisar->Exec();
        if (ok) mostrar(campoAtual(*Pesquisar, Propriedades.ColunaPsq1), campoAtual(*Pesquisar, Propriedades.ColunaPsq2));
    }
    // The index is restored whether or not the operator confirmed, so later searches are
    // unaffected.
    Pesquisar->IndiceDefault = anterior;
    codigo_->setFocus();
    return ok;
}

void TPesquisarEditButton::setTextHint(const QString& pTexto) { codigo_->setPlaceholderText(pTexto); }
void TPesquisarEditButton::setHintEdit(const QString& pTexto) { codigo_->setToolTip(pTexto); }
void TPesquisarEditButton::setHintBotao(const QString& pTexto) { botao_->setToolTip(pTexto); }

bool TPesquisarEditButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == codigo_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            // Ctrl+Enter, and Ctrl+F, which the editors' hint names.
            const bool tecla = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_F;
            // The keypad flag is masked off so that keypad Enter also counts. Any other extra
            // modifier, such as Shift, keeps the key from opening the dialog.
            if (tecla && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
                AbrirPesquisa();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && pendente_) {
            // Leaving the edit resolves it; another window taking the focus (the dialog) does not.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
            // Atualizar clears pendente_ through mostrar, so a second focus loss does not look the
            // code up again.
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) Atualizar();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vtq::ui
