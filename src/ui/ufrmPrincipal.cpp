#include "ui/ufrmPrincipal.h"

#include <QLabel>

TfrmPrincipal* frmPrincipal = nullptr;

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("VTQKR7052"));
    auto* label = new QLabel(QStringLiteral("Console do operador"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(800, 600);
}
