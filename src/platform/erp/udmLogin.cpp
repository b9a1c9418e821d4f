/*
 * Logs the operator into the database and loads who they are. Credentials come from a
 * USUARIO/SENHA[@BANCO] argument, from a user-name argument plus an environment password, or from
 * a FonteCredenciais prompt. Conectar resets all state and connects; on success lerValores reads
 * the employee row, the decimal-place parameters and the control permissions, in that order. Any
 * failure disconnects and clears everything again, and error texts reach the caller with the
 * password masked.
 */
#include "platform/erp/udmLogin.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <algorithm>

#include "platform/db/OraError.h"

TdmLogin* dmLogin = nullptr;

using vtq::db::OraError;
using vtq::db::OraQuery;

namespace {

// The table column is upper-cased and UsuarioBD is upper-cased before binding, so letter case on
// either side does not matter.
const char* const kSqlOperador =
    "SELECT MATRICULA, NOME, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') AS ESQUEMA, "
    "SYS_CONTEXT('USERENV', 'DB_NAME') AS BANCO FROM PCEMPR WHERE UPPER(USUARIOBD) = ?";
// Only branch '99' rows are read; names other than the four handled below are ignored.
const char* const kSqlCasasDecimais =
    "SELECT NOME, VALOR FROM PCPARAMFILIAL WHERE CODFILIAL = '99' AND NOME LIKE 'NUMCASASDEC%'";
const char* const kSqlPermissoes =
    "SELECT CODCONTROLE, ACESSO FROM PCCONTROI WHERE CODROTINA = ? AND CODUSUARIO = ?";

// Where the password of a "USUARIO/SENHA[@BANCO]" argument lies, in bytes: [inicio, fim). '/' and
// '@' are single bytes in UTF-8 and in any local 8-bit encoding, so one rule serves both forms.
struct PosicaoSenha {
    qsizetype inicio, fim;
};

std::optional<PosicaoSenha> posicaoSenha(QByteArrayView a) {
    // For "abc/x@DB", barra is 3 and arroba 5, giving [4, 5): just "x".
    const qsizetype barra = a.indexOf('/');
    // A '/' at position 0 means there is no user, and a leading '-' marks an option; neither is
    // taken as credentials.
    if (barra <= 0 || a.startsWith('-')) return std::nullopt;
    // The last '@' is used, so in "u/p@ss@DB" the password is "p@ss". An '@' before the '/' is
    // ignored, and the password then runs to the end.
    const qsizetype arroba = a.lastIndexOf('@');
    const PosicaoSenha p{barra + 1, arroba > barra ? arroba : a.size()};
    // "user/" or "user/@DB" has an empty password and is not taken as credentials.
    if (p.fim == p.inicio) return std::nullopt;
    return p;
}

// The password never leaves in a text, whatever a driver put into its message.
QString semSenha(QString texto, const QString& senha) {
    if (!senha.isEmpty()) texto.replace(senha, QStringLiteral("****"));
    return texto;
}

}  // namespace

TdmLogin::TdmLogin(const QStringList& argumentos, const vtq::db::ConnectionSettings& pConexao)
    : TDataModule(QStringLiteral("TdmLogin")),
      dbLogin(QStringLiteral("dbLogin")),
      qryPCExec(&dbLogin, QStringLiteral("qryPCExec")),
      argumentos_(argumentos),
      conexao_(pConexao) {
    // Credentials in the given settings are dropped; only Conectar supplies a user and password.
    conexao_.user.clear();
    conexao_.password.clear();
    // The operator's searches outlive a database restart: the first one after it runs on a new
    // connection instead of failing on the one the server closed.
    dbLogin.setReplaceEndedConnections(true);
    Versao = QCoreApplication::applicationVersion();
    limpar();
}

TdmLogin::~TdmLogin() {
    qryPCExec.close();
    dbLogin.disconnectThisThread();
}

std::optional<vtq::erp::Credenciais> TdmLogin::credenciaisDosArgumentos(const QStringList& argumentos,
                                                                        const QString& senhaDoAmbiente) {
    for (const QString& a : argumentos) {
        // Works on UTF-8 bytes because posicaoSenha returns byte offsets. The byte just before
        // inicio is the '/', which is left out of the user name.
        const QByteArray b = a.toUtf8();
        if (const auto p = posicaoSenha(b))
            return vtq::erp::Credenciais{QString::fromUtf8(b.left(p->inicio - 1)),
                                         QString::fromUtf8(b.mid(p->inicio, p->fim - p->inicio))};
    }
    // The second form needs the environment password. The first argument that is not an option and
    // has no '/' supplies the user: "u1@DB" gives user "u1".
    if (senhaDoAmbiente.isEmpty()) return std::nullopt;
    for (const QString& a : argumentos) {
        if (a.startsWith(QLatin1Char('-')) || a.contains(QLatin1Char('/'))) continue;
        const qsizetype arroba = a.lastIndexOf(QLatin1Char('@'));
        const QString usuario = arroba >= 0 ? a.left(arroba) : a;
        if (!usuario.isEmpty()) return vtq::erp::Credenciais{usuario, senhaDoAmbiente};
    }
    return std::nullopt;
}

void TdmLogin::ocultarSenhaDosArgumentos(int argc, char** argv) {
    // Starts at 1 to skip the program name and overwrites only the first credential argument, in
    // place in argv's own memory.
    for (int i = 1; i < argc; ++i) {
        if (const auto p = posicaoSenha(QByteArrayView(argv[i]))) {
            std::fill(argv[i] + p->inicio, argv[i] + p->fim, '*');
            return;
        }
    }
}

QString TdmLogin::mascaraDe(int pCasas) {
    // mascaraDe(3) gives ",0.000"; zero or a negative count gives ",0".
    if (pCasas <= 0) return QStringLiteral(",0");
    return QStringLiteral(",0.") + QString(pCasas, QLatin1Char('0'));
}

void TdmLogin::limpar() {
    conectado_ = false;
    MMatricula = 0;
    Nome.clear();
    EsquemaOwner.clear();
    Banco.clear();
    UsuarioBD.clear();
    NumCasasDecPrVenda = NumCasasDecCusto = NumCasasDecEstoque = NumCasasDecInventario = 2;
    MascaraPrVenda = MascaraCusto = MascaraEstoque = mascaraDe(2);
    permissoes_.clear();
}

bool TdmLogin::Conectar(const vtq::erp::Credenciais& pCredenciais, QString* pErro) {
    // The earlier session is closed and every loaded value reset before trying, so a failed
    // attempt never leaves the previous operator's data behind.
    qryPCExec.close();
    dbLogin.disconnectThisThread();
    limpar();
    vtq::db::ConnectionSettings s = conexao_;
    s.user = pCredenciais.usuario.trimmed();
    s.password = pCredenciais.senha;
    dbLogin.setSettings(s);
    // A database user name is not case-sensitive in the ERP; the stand-in's roles are lower case.
    if (dbLogin.isPostgres()) {
        s.user = s.user.toLower();
        dbLogin.setSettings(s);
    }
    try {
        // An empty user or password is refused before any connection attempt, with the same error
        // 1017 used for wrong credentials.
        if (s.user.isEmpty() || s.password.isEmpty())
            throw OraError(1017, vtq::db::oraText(1017, QStringLiteral("invalid username/password; logon denied")));
        dbLogin.connection();
        // Must be set before lerValores, which binds it as the employee lookup key.
        UsuarioBD = s.user.toUpper();
        lerValores();
        conectado_ = true;
        return true;
    } catch (const OraError& e) {
        if (pErro) *pErro = semSenha(e.message(), s.password);
    } catch (const std::exception& e) {
        if (pErro) *pErro = semSenha(QString::fromUtf8(e.what()), s.password);
    }
    // Failure path: the session is dropped and the password is removed from the stored settings,
    // so it does not outlive the attempt.
    qryPCExec.close();
    dbLogin.disconnectThisThread();
    s.password.clear();
    dbLogin.setSettings(s);
    limpar();
    return false;
}

void TdmLogin::lerValores() {
    OraQuery q(&dbLogin, QStringLiteral("qryLogin"));
    q.setSqlText(QString::fromLatin1(kSqlOperador));
    q.setParams({UsuarioBD});
    q.open();
    // A database user without a PCEMPR row fails the login like a bad password, through Conectar's
    // std::exception handler.
    if (q.isEmpty())
        throw std::runtime_error(
            QStringLiteral("O usuário %1 não está cadastrado como funcionário (PCEMPR).").arg(UsuarioBD).toStdString());
    MMatricula = q.fieldByName(QStringLiteral("MATRICULA")).asInteger();
    Nome = q.fieldByName(QStringLiteral("NOME")).asString();
    EsquemaOwner = q.fieldByName(QStringLiteral("ESQUEMA")).asString();
    Banco = q.fieldByName(QStringLiteral("BANCO")).asString();
    q.close();

    q.setSqlText(QString::fromLatin1(kSqlCasasDecimais));
    q.clearParams();
    q.open();
    for (; !q.eof(); q.next()) {
        bool ok = false;
        const int casas = q.fieldByName(QStringLiteral("VALOR")).asString().trimmed().toInt(&ok);
        // Text that is not an integer, or a value outside 0..10, keeps the current count (2 after
        // limpar).
        if (!ok || casas < 0 || casas > 10) continue;   // keeps the default
        const QString nome = q.fieldByName(QStringLiteral("NOME")).asString().toUpper();
        if (nome == QLatin1String("NUMCASASDECVENDA")) NumCasasDecPrVenda = casas;
        else if (nome == QLatin1String("NUMCASASDECCUSTO")) NumCasasDecCusto = casas;
        else if (nome == QLatin1String("NUMCASASDECESTOQUE")) NumCasasDecEstoque = casas;
        else if (nome == QLatin1String("NUMCASASDECINVENTARIO")) NumCasasDecInventario = casas;
    }
    q.close();
    MascaraPrVenda = mascaraDe(NumCasasDecPrVenda);
    MascaraCusto = mascaraDe(NumCasasDecCusto);
    MascaraEstoque = mascaraDe(NumCasasDecEstoque);

    q.setSqlText(QString::fromLatin1(kSqlPermissoes));
    // Reads permissions for CodRotina and the matricula just loaded, so CodRotina must be set
    // before Conectar.
    q.setParams({CodRotina, MMatricula});
    q.open();
    for (; !q.eof(); q.next())
        permissoes_[q.fieldByName(QStringLiteral("CODCONTROLE")).asInteger()] =
            q.fieldByName(QStringLiteral("ACESSO")).asString() == QLatin1String("S");
    q.close();
    dbLogin.commit();
}

bool TdmLogin::Logar(vtq::erp::FonteCredenciais& pFonte, const std::function<QString(const QString&)>& pTraduzir,
                     int pTentativas) {
    QString erro;
    QString usuario;
    int tentativas = 0;
    cancelado_ = false;
    // Argument or environment credentials count as the first attempt, and if they fail their user
    // name is offered to the prompt.
    if (auto c = credenciaisDosArgumentos(argumentos_, qEnvironmentVariable("VTQ_LOGON_SENHA"))) {
        usuario = c->usuario;
        ++tentativas;
        if (Conectar(*c, &erro)) return true;
    }
    while (tentativas < pTentativas) {
        const QString mensagem = erro.isEmpty() ? QString() : (pTraduzir ? pTraduzir(erro) : erro);
        auto c = pFonte.pedir(usuario, mensagem);
        // A prompt that returns nothing means the operator cancelled; cancelado_ tells this apart
        // from running out of attempts.
        if (!c) {
            cancelado_ = true;
            return false;
        }
        usuario = c->usuario;
        ++tentativas;
        if (Conectar(*c, &erro)) return true;
    }
    return false;
}

// The message and audit flags are ignored. An empty result answers false; a database error answers
// false, or is rethrown when pAbortar is set.
bool TdmLogin::QueryAbrir(OraQuery& pQuery, bool /*bMsgQueryVazia*/, bool pAbortar, bool /*bAuditar*/) {
    try {
        pQuery.close();
        pQuery.open();
        return !pQuery.isEmpty();
    } catch (const OraError&) {
        pQuery.close();
        if (pAbortar) throw;
        return false;
    }
}

bool TdmLogin::TemPermissao(int pCodControle) const {
    const auto it = permissoes_.find(pCodControle);
    // Nothing is permitted while disconnected, and a control with no PCCONTROI row is denied.
    return conectado_ && it != permissoes_.end() && it->second;
}

// False when no help file is named or no opener is installed; otherwise the opener's own answer.
bool TdmLogin::ChamaHelp() const { return !ArquivoAjuda.isEmpty() && AbrirArquivo && AbrirArquivo(ArquivoAjuda); }
