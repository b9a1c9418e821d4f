#pragma once
// The page "Configuração" of the main window: the group "Regras de Negócio - Códigos Padrão" with
// one lookup edit per default code of the active configuration row, each bound to its search
// component of the toolkit module (single selection, whole numbers, no not-found message).
// The page only shows the codes: nothing here stores a change.

#include <QGroupBox>
#include <QString>
#include <array>
#include <optional>

#include "platform/db/OraQuery.h"
#include "ui/kit/TPesquisarEditButton.h"

class TPaginaConfiguracao : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCodigos = 7;

    explicit TPaginaConfiguracao(QWidget* parent = nullptr);

    QGroupBox* gbxCodigosPadrao = nullptr;
    vtq::ui::TPesquisarEditButton* psqFilialPadrao = nullptr;
    vtq::ui::TPesquisarEditButton* psqRegiaoPadrao = nullptr;
    vtq::ui::TPesquisarEditButton* psqRCAPadrao = nullptr;
    vtq::ui::TPesquisarEditButton* psqPLPagPadrao = nullptr;
    vtq::ui::TPesquisarEditButton* psqCobrancaPadrao = nullptr;
    vtq::ui::TPesquisarEditButton* psqRamo = nullptr;
    vtq::ui::TPesquisarEditButton* psqPracaPadrao = nullptr;

    // The edits in the order start-up fills them, and the configuration column of each.
    std::array<vtq::ui::TPesquisarEditButton*, kCodigos> edits() const;
    static QString colunaConfiguracao(int pIndice);

    // Puts each code of the configuration row (its columns read by name) into its edit, then
    // resolves every description in the same order. Without a row the edits are left empty.
    void mostrarCodigos(const std::optional<vtq::db::OraFields>& pLinha);
};
