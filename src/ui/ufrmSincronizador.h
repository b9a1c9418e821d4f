#pragma once
// Synchroniser window of automatic mode.

#include <QMainWindow>

class TfrmSincronizador : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmSincronizador(QWidget* parent = nullptr);
};

extern TfrmSincronizador* frmSincronizador;
