#include "sync/workers/uSyncWorker.h"

#include <QMutex>
#include <exception>
#include <mutex>

#include "core/udmRotina.h"
#include "sync/engine/Encerramento.h"

namespace vtq::sync {

namespace {

using std::chrono::milliseconds;

const milliseconds kEsperaFilaVazia{1000};

// The closing flag of the worker on this thread, for the loops of its passes.
class TEncerramentoDaThread {
public:
    explicit TEncerramentoDaThread(const std::atomic<bool>& pFlag) { instalarEncerramento(&pFlag); }
    ~TEncerramentoDaThread() { instalarEncerramento(nullptr); }
    TEncerramentoDaThread(const TEncerramentoDaThread&) = delete;
    TEncerramentoDaThread& operator=(const TEncerramentoDaThread&) = delete;
};

QString agora() { return textoMomento(relogioSync().agora()); }

// A pass's reads end with it: on PostgreSQL the read transaction would hold the tables it read
// (against DDL and TRUNCATE) through the pause. Changes left uncommitted stay as they are; a
// failure shows at the session's next use. A transaction whose work was lost with its connection
// (its failures logged by the pass) is rolled back, so that the next pass connects again.
void encerrarLeitura() {
    if (!dmRotina) return;
    try {
        if (dmRotina->dbLogin.transactionLost()) dmRotina->dbLogin.rollback();
        dmRotina->dbLogin.endReadTransaction();
    } catch (const std::exception&) {
    }
}

// Ends the pass's reads however the pass ends.
struct TFimDaLeitura {
    TFimDaLeitura() = default;
    TFimDaLeitura(const TFimDaLeitura&) = delete;
    TFimDaLeitura& operator=(const TFimDaLeitura&) = delete;
    ~TFimDaLeitura() { encerrarLeitura(); }
};

// Held by the worker of a row while its thread body runs: a queue never has two workers.
QMutex& vezDaLinha(int pLinha) {
    static QMutex vez[10];
    return vez[pLinha];
}

}  // namespace

QString textoContagem(qint32 pRegistros) {
    QString formato = pRegistros == 1 ? QStringLiteral("%s registro a ser sincronizado")
                                      : QStringLiteral("%s registros a serem sincronizados");
    return formato.replace(QLatin1String("%s"), QString::number(pRegistros));
}

TSyncWorker::TSyncWorker(const TDefinicaoWorker& pDefinicao, QObject* pParent)
    : QThread(pParent), definicao_(pDefinicao) {
    qRegisterMetaType<TProgressoLinha>();
    setObjectName(QString::fromLatin1(pDefinicao.classe));
}

TSyncWorker::~TSyncWorker() {
    encerrar();
    wait();
}

int TSyncWorker::linha() const { return definicao_.linha; }

bool TSyncWorker::cancelar() const { return parada_; }

void TSyncWorker::parar() {
    parada_ = true;
    requestInterruption();
}

void TSyncWorker::encerrar() {
    encerrando_ = true;
    parar();
    corte_.cortar();
}

void TSyncWorker::run() {
    // A worker started while the row's previous one still ends its pass waits for it (and gives
    // up when it is stopped meanwhile).
    QMutex& vez = vezDaLinha(definicao_.linha);
    while (!vez.tryLock(20))
        if (cancelar()) return;
    const std::unique_lock<QMutex> minhaVez(vez, std::adopt_lock);
    const TEncerramentoDaThread encerramento(encerrando_);
    iRegs = 0;
    sItem = QString::fromUtf8(definicao_.item);
    while (!cancelar() && !encerramentoSolicitado()) {
        passagem();
        esperar(definicao_.pausa);
    }
}

void TSyncWorker::passagem() {
    const TFimDaLeitura fimDaLeitura;
    try {
        vDtinicioprocesso = agora();
        std::unique_ptr<TDocumento> doc = novoDocumento();
        sStatus = QStringLiteral("Consultando, aguarde...");
        iRegs = doc->validar();
        sDemanda = textoContagem(iRegs);
        atualizar();
        if (iRegs < 1) {
            encerrarLeitura();
            esperar(kEsperaFilaVazia);
            sStatus = QStringLiteral("Fila vazia!!!");
            atualizar();
        } else {
            sDemanda = textoContagem(iRegs);
            sStatus = QStringLiteral("Sincronizando, aguarde...");
            sDataini = vDtinicioprocesso;
            sDatafim.clear();
            atualizar();
            doc->sincronizar();
            vDtterminoprocesso = agora();
            sStatus = QStringLiteral("Sincronizado!");
            sDataini = vDtinicioprocesso;
            sDatafim = vDtterminoprocesso;
            sDemandaUltSinc = QString::number(iRegs);
            if (definicao_.zerarDemanda) {
                iRegs = 0;
                sDemanda = textoContagem(0);
            }
            atualizar();
        }
        doc.reset();   // closes the document's statements; a destructor does not throw
        return;
    } catch (const std::exception& e) {
        sMsg = QStringLiteral("Erro: ") + falhaParaOperador(QStringLiteral("TSyncWorker.passagem"), e);
    } catch (...) {
        sMsg = QStringLiteral("Erro: falha desconhecida");
    }
    sDemanda = textoContagem(iRegs);
    sStatus = sMsg;
    sDataini = vDtinicioprocesso;
    sDatafim = vDtterminoprocesso;
    atualizar();
}

// Closing cuts every wait of the worker short.
void TSyncWorker::esperar(milliseconds pDuracao) { relogioSync().esperar(pDuracao, corte_); }

void TSyncWorker::atualizar() {
    emit progresso(TProgressoLinha{definicao_.linha, sItem, sDemanda, sStatus, sDataini, sDatafim, sDemandaUltSinc});
}

}  // namespace vtq::sync
