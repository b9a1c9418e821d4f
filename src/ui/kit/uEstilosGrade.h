#pragma once
// The style repository the screens' grids and editors draw with: the named grid styles
// (background, text colour, font), the part of a view each style sheet gives a style, the edit
// style controllers, and the Windows colour names and values they are written in. The tables are
// fixed; system colours follow the application's palette when first read.

#include <QColor>
#include <QString>

#include <map>
#include <vector>

// A grid style: background, text colour and font. An invalid colour leaves the view's own.
struct TcxStyle {
    QColor Fundo;
    QColor Texto;
    bool Negrito = false;
    QString Fonte = QStringLiteral("Tahoma");
    int Tamanho = 8;
};

// An edit style controller: colours of the editors that use it, in normal and disabled state.
struct TControladorEstilo {
    QString Nome;
    QString BaseadoEm;   // the controller whose settings it starts from, may be empty
    QColor Fundo;
    QColor Texto;
    QColor FundoDesabilitado;
    QColor TextoDesabilitado;
    bool BordaPlanaDesabilitado = false;
};

namespace vtq::ui {

// Every style of the repository by name; an unknown name gives a style with nothing set.
const std::map<QString, TcxStyle>& EstilosGrade();
TcxStyle EstiloGrade(const QString& pNome);
// A Windows colour: a name ("clInfoBk", system colours through the palette role they stand
// for) or a decimal colour value in blue-green-red byte order. Invalid for anything else.
QColor CorWindows(const QString& pCor);
// The style a style sheet gives a part of the view ("Conteudo", "Selecao", ...); empty when
// the sheet sets none.
QString EstiloDaFolha(const QString& pFolha, const QString& pParte);
const std::vector<TControladorEstilo>& ControladoresEstilo();

}   // namespace vtq::ui
