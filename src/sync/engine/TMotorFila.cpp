/*
 * Carries out the queue engine's database and marketplace steps on query objects copied from a
 * queue's data-module components, so each pass gets statement objects of its own on the
 * component's session. Reads go through contar, ler and lerLinhas, and contar and ler first run
 * the queue's preparation block. Writes go through executar, or through the log helpers, which
 * share a cached empty log query and a cached row writer per row class. The flag emTransacao_ is
 * set only while emTransacao runs its body, and it makes executar join that transaction instead of
 * committing. The static text helpers build the RETORNOAPI messages that a row's outcome stores.
 */
#include "sync/engine/TMotorFila.h"

#include <stdexcept>

#include "api/http/uMotivoRecusa.h"
#include "core/udmRotina.h"
#include "platform/dataset/DataSetSerialize.h"
#include "platform/db/OraError.h"

namespace vtq::sync {

namespace {

// A query of the pass's own with the component's session, name and text.
vtq::db::OraQuery copia(const vtq::db::OraQuery& pComponente, const QString& pSufixo = {}) {
    // The copy runs the component's design-time SQL under the component's name plus pSufixo
    // (executar and consultar pass "Exec").
    return vtq::db::OraQuery(pComponente.session(), pComponente.name() + pSufixo, pComponente.designSql());
}

// Length of the format directive other than a bare "%s" that starts at p[i] ("%d", "%-5s",
// "%0:s", "%.2f", "%S"); 0 when the '%' starts none and is an ordinary character.
qsizetype diretiva(const QString& p, qsizetype i) {
    qsizetype j = i + 1;
    // Consumes one '*' or a run of digits starting at j; true when it consumed any.
    const auto numero = [&] {   // digits or '*'
        const qsizetype k = j;
        if (j < p.size() && p[j] == QLatin1Char('*')) ++j;
        else while (j < p.size() && p[j].isDigit()) ++j;
        return j > k;
    };
    const qsizetype inicio = j;
    // A leading number counts as an argument index only when ':' follows; otherwise j goes back so
    // the same digits are read again as the width. E.g. "%5s": '5' has no ':' after it, j returns,
    // then width 5 and 's' give length 3.
    if (numero() && j < p.size() && p[j] == QLatin1Char(':')) ++j;   // an index, "0:"
    else j = inicio;
    if (j < p.size() && p[j] == QLatin1Char('-')) ++j;
    numero();
    if (j < p.size() && p[j] == QLatin1Char('.')) {
        ++j;
        // A '.' must be followed by a precision: "%.f" gives 0, and its '%' is copied as text.
        if (!numero()) return 0;
    }
    // A '%' with no known type letter after it, including one at the end of the text, is ordinary.
    // "%%" gives 0, so the first '%' is copied and the second is examined on its own.
    if (j >= p.size() || !QStringLiteral("dDuUeEfFgGnNmMpPsSxX").contains(p[j])) return 0;
    // Counted from the '%' itself: "%0:s" gives 4.
    return j + 1 - i;
}

}  // namespace

void TMotorFila::preparar(const TComandosFila& c) const {
    if (!c.preparo) return;
    vtq::db::OraQuery q = copia(*c.preparo);
    // Committed with it: with no transaction open, one statement of its own in one round trip.
    q.execSqlAndCommit();
    q.close();
}

vtq::db::OraQuery componenteRotina(const char* pNome, const char* pSql) {
    return componenteRotina(QString::fromLatin1(pNome), QString::fromUtf8(pSql));
}

vtq::db::OraQuery componenteRotina(const QString& pNome, const QString& pSql) {
    // Every component built here is bound to dmRotina's dbLogin, so dmRotina must exist before the
    // first call.
    return vtq::db::OraQuery(&dmRotina->dbLogin, pNome, pSql);
}

bool TMotorFila::preencherModelo(const QString& pModelo, const QStringList& pValores, QString& pSaida, QString& pErro) {
    QString r;
    r.reserve(pModelo.size() + 32);
    qsizetype usados = 0;
    // E.g. "/skus/%s/prices/%s" with {"12","7"} gives "/skus/12/prices/7", while {"12"} fails at
    // the second "%s". Values are appended to the output and never scanned, so a '%' inside a
    // value stays as it is.
    for (qsizetype i = 0; i < pModelo.size();) {
        if (pModelo[i] != QLatin1Char('%')) {
            r += pModelo[i++];
            continue;
        }
        if (i + 1 < pModelo.size() && pModelo[i + 1] == QLatin1Char('s')) {
            if (usados >= pValores.size()) {
                pErro = QStringLiteral("o modelo pede mais valores (%s) que os %1 informados").arg(pValores.size());
                return false;
            }
            r += pValores[usados++];
            i += 2;
        } else if (const qsizetype n = diretiva(pModelo, i)) {
            pErro = QStringLiteral("o modelo tem o marcador \"%1\", que não é %s").arg(pModelo.mid(i, n));
            return false;
        } else {
            r += pModelo[i++];
        }
    }
    // pSaida is written only on success; values left unused are not an error.
    pSaida = r;
    return true;
}

qint32 TMotorFila::contar(const TComandosFila& c) const {
    preparar(c);
    vtq::db::OraQuery q = copia(*c.contagem);
    // The count of every pass, idle or not: a statement alone, no transaction to open and end.
    q.setOutsideTransaction(true);
    // A count that cannot be opened is taken as 0 waiting rows.
    if (!hel(q).Abrir(false)) return 0;
    const qint32 n = q.fieldByName(QStringLiteral("QTREGS")).asInteger();
    q.close();
    return n;
}

QString TMotorFila::ler(const TComandosFila& c) const {
    preparar(c);
    vtq::db::OraQuery q = copia(*c.fila);
    // A failed open gives an empty string, not an empty array.
    const QString json = hel(q).Abrir(false) ? vtq::dataset::toJsonArray(q) : QString();
    q.close();
    return json;
}

bool TMotorFila::lerLinhas(const TComandosFila& c, const vtq::json::ClassInfo& pClasse,
                           const std::function<void*()>& pNova, vtq::json::SkippedMembers& pIgnorados) const {
    const vtq::db::OraQuery q = copia(*c.fila);
    // A queue component with no SQL text has no rows: true, and pNova is never called.
    if (q.sqlLineCount() == 0) return true;
    // Per column, the member its JSON name fills (a name given twice: its first place, the last value).
    struct Alvo {
        const vtq::json::MemberInfo* membro;
        int coluna;
        vtq::json::Reading leitura;
    };
    std::vector<Alvo> alvos;
    vtq::json::SkippedMembers daLinha;
    std::size_t n = 0;
    bool lendo = false;
    try {
        vtq::dataset::forEachRow(q, [&](const QStringList& colunas, const QVector<QVariant>& linha) {
            lendo = true;
            // Columns are matched once, on the first row, and the same targets serve every later
            // row, so the code relies on each row bringing the same columns in the same order.
            if (n == 0) {
                QStringList nomes;
                for (int k = 0; k < colunas.size(); ++k) {
                    const QString nome = vtq::dataset::lowerCamel(colunas[k]);
                    // A repeated name repoints the target of its first occurrence to this later
                    // column. A name with no member gets no target, and its repeats are skipped
                    // too.
                    if (nomes.contains(nome)) {
                        for (Alvo& a : alvos)
                            if (a.leitura.path == nome.toStdString()) a.coluna = k;
                        continue;
                    }
                    nomes << nome;
                    const std::string chave = nome.toStdString();
                    if (const vtq::json::MemberInfo* m = pClasse.target(chave))
                        alvos.push_back({m, k, {&daLinha, chave, 2}});
                }
            }
            void* objeto = pNova();
            for (const Alvo& a : alvos) {
                const QVariant& valor = linha[a.coluna];
                // A null column leaves the member as pNova created it.
                if (!valor.isNull()) a.membro->read(objeto, vtq::dataset::jsonValue(valor), a.leitura);
            }
            if (!daLinha.empty()) {
                // Skipped members get the row's zero-based position: member "preco" of the fourth
                // row becomes "Items[3].preco".
                const QString onde = QStringLiteral("Items[%1].").arg(n);
                for (vtq::json::SkippedMember& m : daLinha)
                    pIgnorados.push_back({onde + m.member, std::move(m.reason)});
                daLinha.clear();
            }
            ++n;
            lendo = false;
        });
    } catch (const std::exception&) {
        // lendo is true only while a row is being handled. A failure inside that handling (pNova
        // or a member read) is rethrown; one raised while opening or fetching gives false.
        if (lendo) throw;
        return false;   // a queue that cannot be read gives no rows
    }
    return true;
}

bool TMotorFila::executar(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores) const {
    if (emTransacao_) return executarNaTransacao(pModelo, pValores) > 0;
    // Committed with this statement is whatever the thread's transaction holds: when that met a
    // lost connection, it is gone, and the statement alone must not commit as if it were not.
    const bool comOutros = pModelo.session() && pModelo.session()->transactionOpen();
    // At most two tries: the second only when the first found the thread's connection gone and no
    // other changes were pending.
    for (int tentativa = 1;; ++tentativa) {
        vtq::db::OraQuery exec = copia(pModelo, QStringLiteral("Exec"));
        QString falha;
        const bool tocou = hel(exec).Executar(preencherSQL(pModelo.designSql(), pValores), false, false, &falha);
        exec.close();
        // An empty falha means success, and tocou tells whether rows were touched.
        if (falha.isEmpty()) return tocou;
        // Met a lost connection: once more, on a new one (the session replaces a lost connection).
        if (tentativa == 1 && !comOutros && !exec.session()->connectedOnThisThread()) continue;
        throw std::runtime_error(falha.toStdString());
    }
}

bool TMotorFila::encerraTransacao(const TComandosFila& c, const std::exception& pFalha) {
    // A lost connection ends any transaction. Otherwise the log session is asked whether the
    // server undid it, and the answer is false when the queue has no log query.
    if (const auto* e = dynamic_cast<const vtq::db::OraError*>(&pFalha); e && e->connectionLost()) return true;
    const vtq::db::OraSession* s = c.logVazio ? c.logVazio->session() : nullptr;
    return s && s->transactionLost();
}

std::optional<QVariantList> TMotorFila::consultar(const vtq::db::OraQuery& pModelo,
                                                  const std::vector<SqlArg>& pValores) const {
    vtq::db::OraQuery exec = copia(pModelo, QStringLiteral("Exec"));
    const BoundSql sql = preencherSQL(pModelo.designSql(), pValores);
    const std::optional<vtq::db::OraFields> campos = hel(exec).Consultar(sql.sql, sql.params);
    if (!campos) return std::nullopt;
    QVariantList valores;
    // Every column of the first row, in the order the statement selects them.
    for (int i = 0; i < campos->count(); ++i) valores << campos->field(i).value();
    exec.close();
    return valores;
}

// Opened on the first call and kept for this engine: later calls return it whatever c they pass.
vtq::db::OraQuery& TMotorFila::logVazio(const TComandosFila& c) const {
    if (!logVazio_) {   // one query for the shape, not one per row
        vtq::db::OraQuery q = copia(*c.logVazio);
        q.open();
        logVazio_.emplace(std::move(q));
    }
    return *logVazio_;
}

void TMotorFila::emTransacao(const TComandosFila& c, const std::function<void()>& pCorpo) const {
    vtq::db::OraSession& sessao = *c.logVazio->session();
    // While this flag is set, executar runs through executarNaTransacao without committing. Both
    // paths clear it before the transaction ends, so later executar calls commit on their own
    // again.
    emTransacao_ = true;
    try {
        pCorpo();
        emTransacao_ = false;
        sessao.commit();
    } catch (...) {
        emTransacao_ = false;
        // A failed rollback is dropped, so the body's own failure is the one rethrown.
        try {
            sessao.rollback();
        } catch (const std::exception&) {
        }
        throw;
    }
}

struct TMotorFila::TEscritaLog {
    const vtq::json::ClassInfo* classe;
    vtq::dataset::RowWriter escrita;
    std::vector<const vtq::json::MemberInfo*> membros;   // per column the statements fill

    // The bound values of one row object.
    QVariantList valores(const void* pLinha) const {
        QVariantList v;
        v.reserve(qsizetype(membros.size()));
        // Column i takes the value member i writes for this row, converted by the writer for that
        // column.
        for (std::size_t i = 0; i < membros.size(); ++i) v << escrita.bind(i, membros[i]->write(pLinha));
        return v;
    }
};

const TMotorFila::TEscritaLog& TMotorFila::escritaLog(const TComandosFila& c,
                                                      const vtq::json::ClassInfo& pClasse) const {
    // Rebuilt only when a different row class asks; the same class reuses the writer and its
    // statements.
    if (!escritaLog_ || escritaLog_->classe != &pClasse) {
        // The members the row's JSON object has, by the names it writes them under.
        QStringList nomes;
        std::vector<const vtq::json::MemberInfo*> escritos;
        for (const auto& m : pClasse.members())
            if (m->marshalled) {
                nomes << m->writtenName();
                escritos.push_back(m.get());
            }
        vtq::dataset::RowWriter escrita(logVazio(c), nomes, c.chaveLog, true);
        std::vector<const vtq::json::MemberInfo*> membros;
        // Each position filled() gives indexes nomes, so membros lines up with the writer. E.g.
        // positions 0 and 2 give members 0 and 2 of escritos, in that order.
        for (const qsizetype i : escrita.filled()) membros.push_back(escritos[size_t(i)]);
        escritaLog_ =
            std::make_shared<const TEscritaLog>(TEscritaLog{&pClasse, std::move(escrita), std::move(membros)});
    }
    return *escritaLog_;
}

bool TMotorFila::marcarEmVoo(const TComandosFila& c, const vtq::json::ClassInfo& pClasse, const void* pLinha) const {
    try {
        const TEscritaLog& e = escritaLog(c, pClasse);
        e.escrita.insert(e.valores(pLinha));
        return true;
    } catch (const std::exception& e) {
        // Any other failure costs only the mark: false is returned, and the caller's transaction
        // goes on.
        if (encerraTransacao(c, e)) throw;   // the removal cannot commit either
    }
    return false;
}

void TMotorFila::inserirLog(const TComandosFila& c, const QString& pLinhaJson) const {
    gravarComRetentativa(c, [&] {
        vtq::db::OraQuery& q = logVazio(c);
        vtq::dataset::insertJsonObject(q, pLinhaJson);
        // Commits the log session, and with it whatever else that session had pending.
        q.session()->commit();
    });
}

void TMotorFila::gravarLog(const TComandosFila& c, const vtq::json::ClassInfo& pClasse, const void* pLinha,
                           bool pMarcada) const {
    // When the row is marked, it is updated by its log key; an update that finds no row falls back
    // to an insert.
    gravarComRetentativa(c, [&] {
        const TEscritaLog& e = escritaLog(c, pClasse);
        const QVariantList valores = e.valores(pLinha);
        // Each statement commits as it runs: alone, it is its own transaction.
        if (!pMarcada || e.escrita.update(valores, true) == 0) e.escrita.insert(valores, true);
    });
}

void TMotorFila::gravarComRetentativa(const TComandosFila& c, const std::function<void()>& pEscrita) const {
    // The rollback always goes to the log query's session, whichever statement failed.
    vtq::db::OraSession& sessao = *c.logVazio->session();
    for (int tentativa = 1;; ++tentativa) {
        try {
            pEscrita();
            return;
        } catch (const vtq::db::OraError& e) {
            try {
                sessao.rollback();
            } catch (const std::exception&) {
            }
            // Met a lost connection: once more, on a new one (nothing of this write had committed,
            // and writing the outcome over the mark again changes nothing).
            if (tentativa == 1 && e.connectionLost()) continue;
            throw;
        } catch (...) {
            try {
                sessao.rollback();
            } catch (const std::exception&) {
            }
            throw;
        }
    }
}

TRetornoApi TMotorFila::chamar(const QString& pChave, const QStringList& pParametros, const QString& pCorpo,
                               const QString& pContentType) const {
    // Without the HTTP module, no request goes out and the answer carries only an error text
    // naming the key.
    if (!dmApiNetHTTP) {
        TRetornoApi r;
        r.erroretorno = QStringLiteral("Módulo HTTP indisponível; \"%1\" não foi enviado").arg(pChave);
        return r;
    }
    // An empty parameter list is passed as one empty parameter.
    return dmApiNetHTTP->requesitar(pChave, pParametros.isEmpty() ? QStringList{QString()} : pParametros,
                                    {QString()}, pCorpo, false, pContentType, false, false);
}

bool TMotorFila::enviar(const QString& pMetodo, const TChavesMetodo& pChaves, const QStringList& pIdsPost,
                        const QStringList& pIds, const QString& pCorpo, TEstadoLinha& pEstado) const {
    // Compared exactly: "post" falls through to the else branch.
    if (pMetodo == QLatin1String("POST"))
        pEstado.retorno = chamar(QString::fromLatin1(pChaves.post), pIdsPost, pCorpo);
    else if (pMetodo == QLatin1String("PUT"))
        pEstado.retorno = chamar(QString::fromLatin1(pChaves.put), pIds, pCorpo);
    else if (pMetodo == QLatin1String("DELETE"))
        pEstado.retorno = chamar(QString::fromLatin1(pChaves.del), pIds, QString());
    else {
        pEstado.motivo =
            textoMetodo(pMetodo, {QStringLiteral("POST"), QStringLiteral("PUT"), QStringLiteral("DELETE")});
        return false;
    }
    // enviada is set once one of the three calls was made, whatever its answer.
    pEstado.enviada = true;
    return true;
}

void TMotorFila::registrar(const QString& pOperacao, const QString& pMensagem) const {
    // With no dmRotina, the message is dropped.
    if (dmRotina) dmRotina->gerarLogRotina(processo(pOperacao), pMensagem);
}

void TMotorFila::passo(const QString& pOperacao, const std::function<void()>& pCorpo) const {
    try {
        pCorpo();
    } catch (const EConversionError& e) {
        registrar(pOperacao, e.message());
    } catch (const std::exception& e) {
        registrar(pOperacao, QString::fromUtf8(e.what()));
    }
}

void TMotorFila::concluir(const std::function<void()>& pPassos) const {
    // Without dmRotina, the steps run at once.
    if (dmRotina) dmRotina->concluirAntesDeEncerrar(pPassos);
    else pPassos();
}

QString TMotorFila::textoRecusa(const TRetornoApi& pRetorno, const QString& pMensagem) {
    // The choice goes in order: the given message; then, for status 0, the transport error or a
    // fixed text; then the status with its message. E.g. status 422 with "Unprocessable" gives
    // "Recusado pelo marketplace (status 422 Unprocessable).".
    if (!pMensagem.isEmpty()) return pMensagem;
    if (pRetorno.codretorno == 0)
        return pRetorno.erroretorno.isEmpty() ? QStringLiteral("Sem resposta do marketplace.") : pRetorno.erroretorno;
    const QString status = QString::number(pRetorno.codretorno);
    return pRetorno.msgretorno.isEmpty() ? QStringLiteral("Recusado pelo marketplace (status %1).").arg(status)
                                         : QStringLiteral("Recusado pelo marketplace (status %1 %2).").arg(status, pRetorno.msgretorno);
}

QString TMotorFila::textoRecusa(const TRetornoApi& pRetorno) {
    return textoRecusa(pRetorno, mensagemDaRecusa(pRetorno));
}

QString TMotorFila::textoSemDado(const TRetornoApi& pRetorno, const QString& pDado) {
    return QStringLiteral("Aceito pelo marketplace (status %1), mas a resposta não traz %2.")
        .arg(QString::number(pRetorno.codretorno), pDado);
}

QString TMotorFila::textoMetodo(const QString& pMetodo, const QStringList& pAceitos) {
    QString aceitos = pAceitos.join(QStringLiteral(", "));
    // {POST, PUT, DELETE} gives "POST, PUT nem DELETE"; a single method is left as it is.
    if (pAceitos.size() > 1) aceitos.replace(aceitos.lastIndexOf(QStringLiteral(", ")), 2, QStringLiteral(" nem "));
    return QStringLiteral("Não enviado ao marketplace: o METODO \"%1\" não é %2.").arg(pMetodo, aceitos);
}

QString TMotorFila::textoSemDesfecho(const TEstadoLinha& pEstado) {
    if (!pEstado.motivo.isEmpty()) return pEstado.motivo;
    if (!pEstado.enviada) return QStringLiteral("Não enviado ao marketplace.");
    const int s = pEstado.retorno.codretorno;
    // Any 2xx status counts here, a wider range than aceita's 200 and 204.
    return s >= 200 && s < 300 ? textoSemDado(pEstado.retorno, QStringLiteral("os dados esperados"))
                               : textoRecusa(pEstado.retorno);
}

bool TMotorFila::aplicarId(const QString& pMetodo, const TRetornoApi& pRetorno, const TRespostaId& pResposta,
                           const QString& pDado, qint64& pId, QString& pRetornoApi) {
    // E.g. a PUT answered 200 with no id gives "Ok." with pId untouched, returning false. A DELETE
    // answered 404 gives the refusal text with pId 0, returning true.
    const bool excluir = pMetodo == QLatin1String("DELETE");
    if (aceita(pRetorno)) {
        pRetornoApi = QStringLiteral("Ok.");
        if (excluir) {
            pId = 0;
            return true;
        }
        if (pResposta.id != 0) {
            pId = pResposta.id;
            return true;
        }
        if (pMetodo == QLatin1String("POST")) pRetornoApi = textoSemDado(pRetorno, pDado);
        return false;
    }
    pRetornoApi = textoRecusa(pRetorno, pResposta.mensagem);
    if (excluir && pRetorno.codretorno == 404) {
        pId = 0;
        return true;
    }
    if (pResposta.id == 0) return false;
    pId = pResposta.id;
    return true;
}

namespace {

vtq::db::OraQuery gemeoNaTransacao(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores,
                                   const QString& pGemeo) {
    // The twin runs the template's text as preencherSQL fills it, with its bound parameters,
    // rather than the component's own statement.
    vtq::db::OraQuery q(pModelo.session(), pGemeo.isEmpty() ? pModelo.name() + QStringLiteral("Exec") : pGemeo);
    const BoundSql sql = preencherSQL(pModelo.designSql(), pValores);
    q.setSqlText(sql.sql);
    q.setParams(sql.params);
    return q;
}

}  // namespace

int executarNaTransacao(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores, const QString& pGemeo) {
    vtq::db::OraQuery q = gemeoNaTransacao(pModelo, pValores, pGemeo);
    // No commit or rollback here: the statement stays in the session's open transaction.
    q.execSql();
    const int linhas = q.rowsProcessed();
    q.close();
    return linhas;
}

namespace {

QVariantList consultarGemeo(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores, bool pAvulsa) {
    vtq::db::OraQuery q = gemeoNaTransacao(pModelo, pValores, QString());
    // true runs the read outside any transaction (consultarAvulsa); false keeps it, and any locks
    // it takes, in the open transaction.
    q.setOutsideTransaction(pAvulsa);
    q.open();
    QVariantList valores;
    // Column 0 of each row, in order; the other columns are dropped.
    for (int i = 0; i < q.recordCount(); ++i) valores << q.value(i, 0);
    q.close();
    return valores;
}

}   // namespace

QVariantList consultarNaTransacao(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores) {
    return consultarGemeo(pModelo, pValores, false);
}

QVariantList consultarAvulsa(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores) {
    return consultarGemeo(pModelo, pValores, true);
}

}  // namespace vtq::sync
