#pragma once
// The operator-action tests' scenario over a queue scenario (database and simulator): an operator
// logged on (the demo supervisor unless a test logs on another), the screen data module on that
// operator's session, every message recorded, and the texts the processing windows showed.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <memory>

#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "support/TestDatabase.h"
#include "ui/kit/uhrdProcessando.h"
#include "ui/support/ModulosTela.h"
#include "ui/udmDados.h"

namespace vtq::test {

template <class Base>
class AcaoScenario : public Base {
protected:
    using Kind = vtq::erp::MessageService::Kind;

    void SetUp() override {
        Base::SetUp();
        logar(kSupervisor);
        vtq::erp::setMessageService(&mensagens);
        // Every event the processing windows process: the text of the one on screen.
        QObject::connect(&relogio, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* j = qobject_cast<ThrdProcessando*>(w); j && j->isVisible()) {
                    const QString t = j->lblVerificando()->text();
                    if (janelas.isEmpty() || janelas.last() != t) janelas << t;
                }
        });
        relogio.start(0);
    }
    void TearDown() override {
        relogio.stop();
        vtq::erp::setMessageService(nullptr);
        tela.reset();
        Base::TearDown();
    }

    void logar(const vtq::erp::Credenciais& pOperador) {
        tela.reset();
        tela = std::make_unique<ModulosTela>(OpcoesTela{pOperador, false, false, {}});
        ASSERT_TRUE(tela->conectado()) << tela->erro.toStdString();
        login = tela->login;
        dados = tela->dados;
    }

    // No processing window left on screen nor published.
    static bool semJanela() {
        if (dmDados && dmDados->FormProcessamento()) return false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ThrdProcessando*>(w)) return false;
        return true;
    }
    // The recorded messages as "<kind>:<text>".
    QStringList falas() const {
        static const char* const kNomes[] = {"informar", "alertar", "perguntar", "erro"};
        QStringList r;
        for (const auto& e : mensagens.entries()) r << QString::fromLatin1(kNomes[int(e.kind)]) + ':' + e.text;
        return r;
    }

    vtq::erp::RecordingMessageService mensagens;
    QStringList janelas;
    QTimer relogio;
    std::unique_ptr<ModulosTela> tela;
    TdmLogin* login = nullptr;
    TdmDados* dados = nullptr;
};

}  // namespace vtq::test
