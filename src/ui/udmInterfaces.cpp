#include "ui/udmInterfaces.h"

// Placeholder until the module is written: no search SQL, focus without page switching.


TdmInterfaces::TdmInterfaces() : TDataModule(QStringLiteral("TdmInterfaces")) {}
TdmInterfaces::~TdmInterfaces() = default;

void TdmInterfaces::ColocarFoco(QWidget* pComponente, bool) {
    if (pComponente && pComponente->isEnabled()) pComponente->setFocus();
}

void TdmInterfaces::aoLocalizar(vtq::erp::TPesquisar&, vtq::dataset::ClientDataSet&, const QStringList&, QVariant&,
                                int) {}
