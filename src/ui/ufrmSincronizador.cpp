#include "ui/ufrmSincronizador.h"

#include <QLabel>

TfrmSincronizador* frmSincronizador = nullptr;

TfrmSincronizador::TfrmSincronizador(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmSincronizador"));
    setWindowTitle(QStringLiteral("VTQKR7052 - Sincronizador"));
    auto* label = new QLabel(QStringLiteral("Sincronizador"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(640, 400);
}
