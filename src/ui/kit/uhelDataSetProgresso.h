#pragma once
// The widgets behind the dataset helper's walk: the hourglass as an override cursor (kept and
// restored, so a cursor already in force comes back), disabling the progress parent, and the shared
// floating progress window "Progresso" (borderless, 384 x 23, stay-on-top, one navy progress bar
// filling it). The window is created on the first progress report, placed inside the progress
// parent when one is given (centred in it), otherwise centred on the main window, and freed by
// freeProgress(). installWalkFeedback() makes these the walk's feedback.

#include <QProgressBar>
#include <QWidget>

#include "platform/dataset/uhelDataSet.h"

namespace vtq::ui {

class JanelaProgresso : public QWidget {
public:
    explicit JanelaProgresso(QWidget* parent = nullptr);
    QProgressBar* barra() const { return barra_; }

private:
    QProgressBar* barra_;
};

class WidgetWalkFeedback : public vtq::dataset::WalkFeedback {
public:
    void beginBusyCursor() override;
    void endBusyCursor() override;
    void setControlEnabled(QObject* control, bool enabled) override;
    void reportProgress(QObject* parent, int maximum, int position) override;
    void freeProgress() override;

    // The shared progress window, or nullptr when there is none.
    static JanelaProgresso* janela();
};

void installWalkFeedback();

}  // namespace vtq::ui
