#pragma once
// Main window of the operator console (interactive mode).

#include <QMainWindow>

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
};

extern TfrmPrincipal* frmPrincipal;
