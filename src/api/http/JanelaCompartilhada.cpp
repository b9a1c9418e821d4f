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

constexpr quint32 kMarca = 0x56514a31;   // "VQJ1"
// More than this ahead of now is no reading of this boot's clock (a record kept across a restart).
constexpr std::chrono::minutes kFuturoMaximo{15};
constexpr std::size_t kMaximoLugares = 4096;

struct Entrada {
    qint64 quando;   // ns of the monotonic clock
    quint64 processo;
    quint64 id;
};

struct Conteudo {
    qint64 adiadoAte = 0;
    std::vector<Entrada> entradas;
};

qint64 ns(JanelaCompartilhada::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

JanelaCompartilhada::Clock::time_point instante(qint64 n) {
    return JanelaCompartilhada::Clock::time_point(
        std::chrono::duration_cast<JanelaCompartilhada::Clock::duration>(std::chrono::nanoseconds(n)));
}

quint64 esteProcesso() {
    return quint64(QCoreApplication::applicationPid());
}

// What the record holds; anything unreadable counts as an empty record.
Conteudo ler(const QByteArray& dados) {
    Conteudo c;
    QDataStream in(dados);
    quint32 marca = 0, n = 0;
    in >> marca >> c.adiadoAte >> n;
    if (in.status() != QDataStream::Ok || marca != kMarca || n > kMaximoLugares) return {};
    c.entradas.resize(n);
    for (auto& e : c.entradas) in >> e.quando >> e.processo >> e.id;
    if (in.status() != QDataStream::Ok) return {};
    return c;
}

QByteArray escrever(const Conteudo& c) {
    QByteArray dados;
    QDataStream out(&dados, QIODevice::WriteOnly);
    out << kMarca << c.adiadoAte << quint32(c.entradas.size());
    for (const auto& e : c.entradas) out << e.quando << e.processo << e.id;
    return dados;
}

// Drops what holds nobody back any more, and readings from before this boot.
void podar(Conteudo& c, qint64 agora, qint64 duracao) {
    const qint64 futuro = agora + std::chrono::nanoseconds(kFuturoMaximo).count();
    if (c.adiadoAte > futuro) c.adiadoAte = 0;
    std::erase_if(c.entradas, [&](const Entrada& e) { return e.quando + duracao <= agora || e.quando > futuro; });
    std::sort(c.entradas.begin(), c.entradas.end(),
              [](const Entrada& a, const Entrada& b) { return a.quando < b.quando; });
    if (c.entradas.size() > kMaximoLugares)
        c.entradas.erase(c.entradas.begin(), c.entradas.end() - std::ptrdiff_t(kMaximoLugares));
}

}   // namespace

JanelaCompartilhada::JanelaCompartilhada(std::unique_ptr<os::SharedRecord> registro) : registro_(std::move(registro)) {}

QString JanelaCompartilhada::nomeDoRegistro(const std::string& chave) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("vtq token window\n"));
    h.addData(QByteArrayView(chave.data(), qsizetype(chave.size())));
    return QStringLiteral("vtq-janela-%1.rec").arg(QString::fromLatin1(h.result().toHex().left(32)));
}

std::unique_ptr<JanelaCompartilhada> JanelaCompartilhada::abrir(const QString& pasta, const std::string& chave,
                                                                QString* pWhy) {
    if (pasta.isEmpty()) {
        if (pWhy) *pWhy = QStringLiteral("sem pasta de execução do usuário");
        return nullptr;
    }
    auto registro = os::SharedRecord::open(pasta + QLatin1Char('/') + nomeDoRegistro(chave), pWhy);
    if (!registro) return nullptr;
    return std::unique_ptr<JanelaCompartilhada>(new JanelaCompartilhada(std::move(registro)));
}

JanelaCompartilhada::Reserva JanelaCompartilhada::reservar(std::size_t chamadas, Clock::duration duracao,
                                                           Clock::time_point prazo, QString* pWhy) {
    Reserva r;
    const qint64 d = std::chrono::duration_cast<std::chrono::nanoseconds>(duracao).count();
    const quint64 id = ++ultimoId_;
    r.certo = registro_->update(
        [&](const QByteArray& dados) -> std::optional<QByteArray> {
            Conteudo c = ler(dados);
            const qint64 agora = ns(Clock::now());
            podar(c, agora, d);
            qint64 vez = std::max(agora, c.adiadoAte);
            if (chamadas && c.entradas.size() >= chamadas)
                vez = std::max(vez, c.entradas[c.entradas.size() - chamadas].quando + d);
            r.vez = instante(vez);
            if (r.vez > prazo) {
                r.passaDoPrazo = true;
                return std::nullopt;
            }
            if (!chamadas) return std::nullopt;
            r.id = id;
            c.entradas.push_back({vez, esteProcesso(), id});
            return escrever(c);
        },
        pWhy);
    return r;
}

bool JanelaCompartilhada::terminar(std::uint64_t id, Clock::time_point fim, QString* pWhy) {
    return registro_->update(
        [&](const QByteArray& dados) -> std::optional<QByteArray> {
            Conteudo c = ler(dados);
            const auto it = std::find_if(c.entradas.begin(), c.entradas.end(),
                                         [&](const Entrada& e) { return e.id == id && e.processo == esteProcesso(); });
            if (it == c.entradas.end()) return std::nullopt;
            it->quando = std::max(it->quando, ns(fim));
            return escrever(c);
        },
        pWhy);
}

bool JanelaCompartilhada::liberar(std::uint64_t id, QString* pWhy) {
    return registro_->update(
        [&](const QByteArray& dados) -> std::optional<QByteArray> {
            Conteudo c = ler(dados);
            const auto antes = c.entradas.size();
            std::erase_if(c.entradas, [&](const Entrada& e) { return e.id == id && e.processo == esteProcesso(); });
            if (c.entradas.size() == antes) return std::nullopt;
            return escrever(c);
        },
        pWhy);
}

bool JanelaCompartilhada::adiar(Clock::time_point ate, QString* pWhy) {
    return registro_->update(
        [&](const QByteArray& dados) -> std::optional<QByteArray> {
            Conteudo c = ler(dados);
            if (c.adiadoAte >= ns(ate)) return std::nullopt;
            c.adiadoAte = ns(ate);
            return escrever(c);
        },
        pWhy);
}

}   // namespace vtq::api::detail
