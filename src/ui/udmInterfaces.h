#pragma once
// Toolkit module of the operator console, one per interactive run, created after the logon and
// before the main window: grid styles, the search components of the screens and their callbacks,
// the branches and charge codes the operator may see, the routine's permission table, focus
// placement, and small services (help file, version text, period check, timed hint, tone).

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "platform/dataset/ClientDataSet.h"
#include "platform/erp/TPesquisar.h"
#include "platform/vcl/TDataModule.h"
#include "ui/kit/TcxGridMenu.h"

// A grid style: background, text colour and font. An invalid colour leaves the view's own.
struct TcxStyle {
    QColor Fundo;
    QColor Texto;
    bool Negrito = false;
    QString Fonte = QStringLiteral("Tahoma");
    int Tamanho = 8;
};

class TdmInterfaces : public TDataModule {
public:
    TdmInterfaces();
    ~TdmInterfaces() override;

    // Styles every grid of the screens uses.
    TcxStyle cxsCabecalhoColuna;   // content
    TcxStyle cxsDestaque1;         // selection
    TcxStyle cxsEditavel;          // editable columns

    vtq::ui::TcxGridMenu cxGridMenu;

    // The search components the screens reach.
    vtq::erp::TPesquisar psqFilial;
    vtq::erp::TPesquisar psqRegiao;
    vtq::erp::TPesquisar psqPcpraca;
    vtq::erp::TPesquisar psqPlPag;
    vtq::erp::TPesquisar psqCodCobranca;
    vtq::erp::TPesquisar psqRCA;
    vtq::erp::TPesquisar psqRamoAtiv;
    vtq::erp::TPesquisar psqProduto;
    vtq::erp::TPesquisar psqProdutoPrincNivel0;
    vtq::erp::TPesquisar psqCliente;

    // Brings every tab page that holds the control to the front and focuses it. Never throws;
    // with pMostraMensagem a failure is shown.
    void ColocarFoco(QWidget* pComponente, bool pMostraMensagem);

    // Direct find (no dialog): when found, the fields of pDataSet named in Parametros receive, as
    // text, the same-named fields of the found row, and pDataSet is left in edit mode.
    void aoLocalizar(vtq::erp::TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                     const QStringList& Parametros, QVariant& pValor, int pIndiceDefault);
};

extern TdmInterfaces* dmInterfaces;
