#pragma once
// The operator's grid settings per routine: named layout texts (a grid's columns, order, widths)
// saved, read back and removed for one routine and one user. They live in a settings file of the
// user's own configuration folder, one group per routine; nothing goes to the database. Qt Core.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace vtq::erp {

class TPCLinguas;

class TFormConfig {
public:
    // `pNomeRotina` is the program's name (the executable's without its extension); the message
    // service and main window are kept for whoever shows a message about the settings.
    TFormConfig(const QString& pNomeRotina, int pMatricula, const TPCLinguas* pLinguas, QObject* pJanelaPrincipal);

    // sem chamador: NomeRotina, Linguas, JanelaPrincipal
    QString NomeRotina() const { return nomeRotina_; }
    const TPCLinguas* Linguas() const { return linguas_; }
    QObject* JanelaPrincipal() const { return janela_; }

    int Matricula = 0;
    QString Rotina;   // routine code as decimal text

    // The settings file of the user `Matricula`.
    QString Arquivo() const;

    // False when the file cannot be written. A name is taken as given (any text, case kept).
    // sem chamador: SalvarLayout
    bool SalvarLayout(const QString& pNome, const QString& pLayout);
    // Empty when nothing is saved under the name.
    // sem chamador: CarregarLayout, ExisteLayout
    QString CarregarLayout(const QString& pNome) const;
    bool ExisteLayout(const QString& pNome) const;
    bool RemoverLayout(const QString& pNome);
    // sem chamador: Layouts
    QStringList Layouts() const;   // the names saved for this routine, sorted

private:
    QString grupo() const;

    QString nomeRotina_;
    const TPCLinguas* linguas_;
    QPointer<QObject> janela_;
};

}  // namespace vtq::erp
