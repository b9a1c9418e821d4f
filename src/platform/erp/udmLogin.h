#pragma once
// The framework's login module of interactive mode: the operator's own ERP session `dbLogin`,
// opened with the operator's database user and password (the database checks the password, so a
// failed connect is a failed logon; the user name is not case-sensitive; a connection the server
// closed while idle is replaced at the next statement), and the operator's values
// read once at logon:
//   MMatricula, Nome      PCEMPR by USUARIOBD = the session user in upper case
//   CodRotina             7052
//   EsquemaOwner, Banco   the session's current schema and database name (SYS_CONTEXT)
//   Versao                the program's version text
//   NumCasasDec*          PCPARAMFILIAL, branch '99' (every branch), NOME 'NUMCASASDEC...';
//                         a missing or unreadable value gives 2 places
//   Mascara*              ",0" followed by "." and one "0" per decimal place (",0" for none)
//   TemPermissao          PCCONTROI rows of this routine and operator, ACESSO 'S'
// The logon may come in the launch arguments ("USUARIO/SENHA" or "USUARIO/SENHA@BANCO"), or as
// "USUARIO" or "USUARIO@BANCO" with the password in VTQ_LOGON_SENHA; the arguments are kept but
// never shown, logged or put in a message, and neither is the password. Qt Core/Sql only.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

#include "platform/db/OraQuery.h"
#include "platform/db/OraSession.h"
#include "platform/erp/PCLinguas.h"
#include "platform/vcl/TDataModule.h"

namespace vtq::erp {

struct Credenciais {
    QString usuario;
    QString senha;
};

// Who asks the operator for the logon: the login dialog in the program, a fixed answer in tests.
class FonteCredenciais {
public:
    virtual ~FonteCredenciais() = default;
    // `usuario` is the user to propose; `erro` the message of the failed attempt before (empty the
    // first time). nullopt: the operator cancelled.
    virtual std::optional<Credenciais> pedir(const QString& usuario, const QString& erro) = 0;
};

// The routine's control codes that guard its destructive operator actions.
enum ControleRotina : int {
    ControleExcluirMarketplace = 1,       // bulk deletes on the marketplace
    ControleExcluirImportacaoPedido = 2,  // purge of order import rows
};

}  // namespace vtq::erp

class TdmLogin : public TDataModule {
public:
    // `pConexao`: server and database of the ERP; its user and password are not used.
    explicit TdmLogin(const QStringList& argumentos, const vtq::db::ConnectionSettings& pConexao = {});
    ~TdmLogin() override;

    const QStringList& argumentos() const { return argumentos_; }
    // The logon carried by the launch arguments, if any: the first "USUARIO/SENHA[@BANCO]"; without
    // one, and with `senhaDoAmbiente` given, the first "USUARIO[@BANCO]" that is not an option.
    static std::optional<vtq::erp::Credenciais> credenciaisDosArgumentos(const QStringList& argumentos,
                                                                         const QString& senhaDoAmbiente = {});
    // Overwrites with '*', in the process's own argument strings, the password that
    // credenciaisDosArgumentos takes from them (argv[0] is the program), so that the process list no
    // longer shows it. Only where the system reads that memory for it (Linux, other Unix systems);
    // until this runs the password is visible there.
    static void ocultarSenhaDosArgumentos(int argc, char** argv);

    // Connects dbLogin as this operator and reads the operator's values. On failure the session
    // is closed, the values are cleared and `pErro` gets the database's error text (Oracle form,
    // without the password).
    bool Conectar(const vtq::erp::Credenciais& pCredenciais, QString* pErro = nullptr);

    // The whole logon: the launch arguments (with VTQ_LOGON_SENHA) first, then `pFonte` until a
    // logon succeeds, the operator cancels or `pTentativas` attempts failed. `pTraduzir` turns the
    // database's error into the operator's message.
    bool Logar(vtq::erp::FonteCredenciais& pFonte, const std::function<QString(const QString&)>& pTraduzir,
               int pTentativas = 3);
    bool Conectado() const { return conectado_; }
    // After a Logar that answered false: whether the operator cancelled (else every attempt failed).
    bool Cancelado() const { return cancelado_; }

    // Opens the query; true when it has rows. A database error closes it and answers false; it
    // is raised again only with pAbortar.
    bool QueryAbrir(vtq::db::OraQuery& pQuery, bool bMsgQueryVazia = false, bool pAbortar = false,
                    bool bAuditar = false);

    // Whether the operator holds the control code in this routine.
    bool TemPermissao(int pCodControle) const;

    // The routine's help file (set by the screens) and who opens a file for the operator
    // (installed by the program). ChamaHelp answers false without either or when it fails.
    QString ArquivoAjuda;
    std::function<bool(const QString&)> AbrirArquivo;
    bool ChamaHelp() const;

    vtq::db::OraSession dbLogin;
    vtq::db::OraQuery qryPCExec;   // general query on the ERP session
    vtq::erp::TPCLinguas PCLinguas1;   // the translated message service

    int MMatricula = 0;
    QString Nome;
    int CodRotina = 7052;
    QString EsquemaOwner;
    QString Banco;
    QString Versao;
    QString UsuarioBD;   // the session user, upper case

    int NumCasasDecPrVenda = 2;
    int NumCasasDecCusto = 2;
    int NumCasasDecEstoque = 2;
    int NumCasasDecInventario = 2;
    QString MascaraPrVenda;
    QString MascaraCusto;
    QString MascaraEstoque;

    static QString mascaraDe(int pCasas);

private:
    void lerValores();
    void limpar();

    QStringList argumentos_;
    vtq::db::ConnectionSettings conexao_;
    bool conectado_ = false;
    bool cancelado_ = false;
    std::map<int, bool> permissoes_;
};

extern TdmLogin* dmLogin;
