/*
 * Keeps a token's call window in a record that the processes of a machine share. Every public
 * change goes through mudar, which hands os::SharedRecord::update a function that reads the bytes
 * with ler, changes the Conteudo, and returns new bytes from escrever, or nullopt to leave the
 * record as it was. The record holds a marker, the end of a 429's wait, and a list of places; each
 * place is a monotonic time in nanoseconds with the pid and id of the process that took it.
 * reservar prunes with inicio and podar before it counts, terminar moves a place's time to its
 * call's end, liberar removes it, and adiar raises the wait.
 */
#include "api/http/JanelaCompartilhada.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <optional>
#include <vector>

namespace vtq::api::detail {

namespace {

// ler compares every record's first word with this marker and reads any record without it as
// empty.
constexpr quint32 kMarca = 0x56514a31;   // "VQJ1"
// The most places a record keeps: the latest ones.
constexpr std::size_t kMaximoLugares = 4096;

// One place: quando starts as the turn reservar gave it, and terminar can only move it later, to
// the call's end; processo and id together pick the place, since ids count up separately in each
// process.
struct Entrada {
    qint64 quando;   // ns of the monotonic clock
    quint64 processo;
    quint64 id;
};

struct Conteudo {
    // 0 holds no call back, because inicio takes the later of now and this value.
    qint64 adiadoAte = 0;
    std::vector<Entrada> entradas;
};

// The record stores plain nanosecond counts of the clock's epoch, and instante turns them back
// into time points.
qint64 ns(JanelaCompartilhada::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

JanelaCompartilhada::Clock::time_point instante(qint64 n) {
    return JanelaCompartilhada::Clock::time_point(
        std::chrono::duration_cast<JanelaCompartilhada::Clock::duration>(std::chrono::nanoseconds(n)));
}

// terminar and liberar only touch places whose processo matches this pid, so two processes with
// equal ids never change each other's places.
quint64 esteProcesso() {
    return quint64(QCoreApplication::applicationPid());
}

// What the record holds; anything unreadable counts as an empty record.
Conteudo ler(const QByteArray& dados) {
    Conteudo c;
    QDataStream in(dados);
    quint32 marca = 0, n = 0;
    in >> marca >> c.adiadoAte >> n;
    // The count is checked before resize, so a damaged count cannot make it allocate a huge
    // vector.
    if (in.status() != QDataStream::Ok || marca != kMarca || n > kMaximoLugares) return {};
    c.entradas.resize(n);
    for (auto& e : c.entradas) in >> e.quando >> e.processo >> e.id;
    // A record shorter than its count fails here, and the whole record is then read as empty.
    if (in.status() != QDataStream::Ok) return {};
    return c;
}

// The latest kMaximoLugares places go in, in the order of their times.
QByteArray escrever(Conteudo c) {
    // Sorting first makes the trim keep the latest times: with 4100 places, the 4 earliest are
    // erased.
    std::sort(c.entradas.begin(), c.entradas.end(),
              [](const Entrada& a, const Entrada& b) { return a.quando < b.quando; });
    if (c.entradas.size() > kMaximoLugares)
        c.entradas.erase(c.entradas.begin(), c.entradas.end() - std::ptrdiff_t(kMaximoLugares));
    QByteArray dados;
    QDataStream out(&dados, QIODevice::WriteOnly);
    out << kMarca << c.adiadoAte << quint32(c.entradas.size());
    for (const auto& e : c.entradas) out << e.quando << e.processo << e.id;
    return dados;
}

// The earliest a call may start by what no window holds: now, or the end of a 429's wait. A wait
// longer than the hub's longest is no reading of this boot's clock (a record kept across a
// restart or a clock change) and is dropped.
qint64 inicio(Conteudo& c, qint64 agora, qint64 adiamentoMaximo) {
    // Example: agora 100 s, maximo 60 s, adiadoAte 200 s; 200 is past 160, so the wait becomes 0
    // and the start is now.
    if (c.adiadoAte > agora + adiamentoMaximo) c.adiadoAte = 0;
    return std::max(agora, c.adiadoAte);
}

// Drops what holds nobody back any more, and places further ahead than one window after the
// start: no place is taken there, so they come from another boot's clock.
void podar(Conteudo& c, qint64 agora, qint64 inicio, qint64 duracao) {
    // Example: duracao 1 s, inicio 10 s; a place at 8.5 s is dropped once agora reaches 9.5 s, and
    // one at 11.5 s is dropped because it lies past 11 s.
    std::erase_if(c.entradas,
                  [&](const Entrada& e) { return e.quando + duracao <= agora || e.quando > inicio + duracao; });
    // reservar indexes from the end for the chamadas-th latest place, so the list must be in time
    // order.
    std::sort(c.entradas.begin(), c.entradas.end(),
              [](const Entrada& a, const Entrada& b) { return a.quando < b.quando; });
}

}   // namespace

JanelaCompartilhada::JanelaCompartilhada(std::unique_ptr<os::SharedRecord> registro) : registro_(std::move(registro)) {}

// SHA-256 of a fixed prefix and the key, cut to 32 hex digits: the same key gives the same name in
// every process, and the key itself never appears in the name.
QString JanelaCompartilhada::nomeDoRegistro(const std::string& chave) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("vtq token window\n"));
    h.addData(QByteArrayView(chave.data(), qsizetype(chave.size())));
    return QStringLiteral("vtq-janela-%1.rec").arg(QString::fromLatin1(h.result().toHex().left(32)));
}

std::unique_ptr<JanelaCompartilhada> JanelaCompartilhada::abrir(const QString& pasta, const std::string& chave,
                                                                QString* pWhy) {
    // An empty folder fails before any path is built.
    if (pasta.isEmpty()) {
        if (pWhy) *pWhy = QStringLiteral("sem pasta de execução do usuário");
        return nullptr;
    }
    auto registro = os::SharedRecord::open(pasta + QLatin1Char('/') + nomeDoRegistro(chave), pWhy);
    if (!registro) return nullptr;
    return std::unique_ptr<JanelaCompartilhada>(new JanelaCompartilhada(std::move(registro)));
}

bool JanelaCompartilhada::mudar(const std::function<std::optional<QByteArray>(const QByteArray&)>& pMudanca,
                                QString* pWhy) {
    // abandonado_ is set only by a Busy outcome and is never cleared, so one stuck lock makes
    // every later change of this object fail without waiting.
    if (abandonado_) {
        if (pWhy) *pWhy = QStringLiteral("registro deixado de lado: sua trava ficou presa além do tempo limite");
        return false;
    }
    // The lock's deadline is taken afresh on each change, 500 ms from now.
    switch (registro_->update(pMudanca, Clock::now() + kEsperaDaTrava, pWhy)) {
        case os::SharedRecord::Outcome::Done:
            return true;
        case os::SharedRecord::Outcome::Busy:
            abandonado_ = true;
            return false;
        // A failure leaves abandonado_ unset, so the next change tries the record again.
        case os::SharedRecord::Outcome::Failed:
            break;
    }
    return false;
}

JanelaCompartilhada::Reserva JanelaCompartilhada::reservar(std::size_t chamadas, Clock::duration duracao,
                                                           Clock::duration adiamentoMaximo, Clock::time_point prazo,
                                                           QString* pWhy) {
    using std::chrono::nanoseconds;
    Reserva r;
    const qint64 d = std::chrono::duration_cast<nanoseconds>(duracao).count();
    const qint64 maximo = std::chrono::duration_cast<nanoseconds>(adiamentoMaximo).count();
    // The id is taken even when nothing is written, so ids can skip; it starts at 1, which keeps 0
    // free to mean no place.
    const quint64 id = ++ultimoId_;
    r.certo = mudar(
        [&](const QByteArray& dados) -> std::optional<QByteArray> {
            Conteudo c = ler(dados);
            const qint64 agora = ns(Clock::now());
            const qint64 comeco = inicio(c, agora, maximo);
            podar(c, agora, comeco, d);
            qint64 vez = comeco;
            // Example: chamadas 2, duracao 1 s, places at 10, 10.4 and 10.7 s; the second latest
            // is 10.4, so the turn is no sooner than 11.4 s.
            if (chamadas && c.entradas.size() >= chamadas)
                vez = std::max(vez, c.entradas[c.entradas.size() - chamadas].quando + d);
            r.vez = instante(vez);
            // The deadline is checked before anything is added, so a turn past it leaves the
            // record unchanged.
            if (r.vez > prazo) {
                r.passaDoPrazo = true;
                return std::nullopt;
            }
            // Without a window only the 429's wait counts, and nothing is written.
            if (!chamadas) return std::nullopt;
            // podar drops places further than one window after the start, so a place taken further
            // ahead would be erased by the next reader; the caller waits and asks again.
            if (vez > comeco + d) {
                r.adiante = true;
                return std::nullopt;
            }
            r.id = id;
            // The new place goes at the end unsorted; escrever sorts it in.
            c.entradas.push_back({vez, esteProcesso(), id});
            return escrever(std::move(c));
        },
        pWhy);
    return r;
}

bool JanelaCompartilhada::terminar(std::uint64_t id, Clock::time_point fim, QString* pWhy) {
    return mudar(
        [&](const QByteArray& dados) -> std::optional<QByteArray> {
            Conteudo c = ler(dados);
            const auto it = std::find_if(c.entradas.begin(), c.entradas.end(),
                                         [&](const Entrada& e) { return e.id == id && e.processo == esteProcesso(); });
            if (it == c.entradas.end()) return std::nullopt;
            // max keeps a place's time from moving earlier than the turn it was given.
            it->quando = std::max(it->quando, ns(fim));
            return escrever(std::move(c));
        },
        pWhy);
}

bool JanelaCompartilhada::liberar(std::uint64_t id, QString* pWhy) {
    return mudar(
        [&](const QByteArray& dados) -> std::optional<QByteArray> {
            Conteudo c = ler(dados);
            const auto antes = c.entradas.size();
            std::erase_if(c.entradas, [&](const Entrada& e) { return e.id == id && e.processo == esteProcesso(); });
            // When no place of this process had the id, nullopt leaves the record unwritten.
            if (c.entradas.size() == antes) return std::nullopt;
            return escrever(std::move(c));
        },
        pWhy);
}

bool JanelaCompartilhada::adiar(Clock::time_point ate, Clock::duration adiamentoMaximo, QString* pWhy) {
    const qint64 maximo = std::chrono::duration_cast<std::chrono::nanoseconds>(adiamentoMaximo).count();
    return mudar(
        [&](const QByteArray& dados) -> std::optional<QByteArray> {
            Conteudo c = ler(dados);
            // Called only to drop an implausibly far wait, so a stale one cannot outrank the new,
            // shorter wait in the comparison below.
            inicio(c, ns(Clock::now()), maximo);
            // The wait only grows: an earlier end than the one held writes nothing.
            if (c.adiadoAte >= ns(ate)) return std::nullopt;
            c.adiadoAte = ns(ate);
            return escrever(std::move(c));
        },
        pWhy);
}

}   // namespace vtq::api::detail
