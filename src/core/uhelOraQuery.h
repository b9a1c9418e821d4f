#pragma once
// Query helper: how the routine's statements are opened, executed and committed, how failures are
// absorbed, how IN-list filters are built, and how an Oracle error becomes a Portuguese message.
//
// SQL templates keep their "%s" placeholders; the values are bound, never written into the text.
// Identifiers (table names) come only from constants in the code and are checked.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <initializer_list>
#include <variant>

#include "platform/db/OraQuery.h"

struct SqlIdent {
    QString name;
};
using SqlArg = std::variant<SqlIdent, QVariant>;

struct BoundSql {
    QString sql;
    QVariantList params;
};

// Fills a template: each %s (bare, or a whole '%s' literal, or inside a literal) takes the next
// argument as a bound value; an SqlIdent is written into the text. "%%" stands for "%".
// Throws std::invalid_argument when the count of placeholders and arguments differ.
BoundSql preencherSQL(const QString& tmpl, const std::vector<SqlArg>& args);

class THelOraQuery {
public:
    explicit THelOraQuery(vtq::db::OraQuery& q) : q_(q) {}

    bool Abrir(bool pAbortar = false);
    // Executes and commits; true when at least one row was touched. A failure is rolled back and
    // gives false as well: pFalha, when given, then receives its text (never empty), and stays
    // empty when the statement ran, rows touched or not.
    bool ExecutarSQL(QString* pFalha = nullptr);
    // pFalha as for ExecutarSQL (a failed open gives none: Abrir reports nothing).
    bool Executar(const QString& pSQL, bool pAbrir, bool pMostrarErro = false,
                  const QVariantList& pValores = {}, QString* pFalha = nullptr);
    bool Executar(const BoundSql& pSQL, bool pAbrir, bool pMostrarErro = false, QString* pFalha = nullptr) {
        return Executar(pSQL.sql, pAbrir, pMostrarErro, pSQL.params, pFalha);
    }
    // The fields of the first row, or nullopt; the query stays open.
    std::optional<vtq::db::OraFields> Consultar(const QString& pSQL, const QVariantList& pValores = {});
    void DefinirSQL(const QString& pSQL, bool pAbrir = false);
    void Restaurar(bool pAbrir = false);
    void SalvarPosicao(vtq::db::Bookmark& pMarca, bool pPrimeiro = false);
    void RestaurarPosicao(vtq::db::Bookmark& pMarca, bool pLiberar = true);

    void AdicionarFiltroIN(const QString& pCampo, const QStringList& pLista, bool pUsarAspas);
    // The condition AdicionarFiltroIN adds, "(CAMPO IN ( ?,? ))" with its values; empty for an
    // empty list, "(1 = 0)" when no value survives or the field is no column name.
    static BoundSql ClausulaIN(const QString& pCampo, const QStringList& pLista, bool pUsarAspas);
    void AdicionarFiltroIN(const QString& pCampo, const QString& pValores, bool pUsarAspas);

    static QStringList ListaDeValores(const QString& pValores);
    void ExibirErroBanco(const QString& pMensagem);
    static int CodigoErroOracle(const QString& pMensagem);
    static QString TraduzirErro(const QString& pMensagem);
    // What an operator reads of a failure, on screen or in a stored outcome: a database error's
    // Oracle-style line followed by its Portuguese reason (MotivoErroOracle), never the server's
    // detail; any other error its own text.
    static QString TextoParaOperador(const std::exception& pErro);
    // Whether the failure is the database's absence: a lost connection, or none to be made.
    static bool FalhaDeConexao(const std::exception& pErro);
    // One sentence in Portuguese for an Oracle error number; empty for a number it does not know.
    static QString MotivoErroOracle(int pCodigo);

    // "SCRIPT<program name up to its first dot>.sql" in the spool directory.
    static QString ArquivoScript();

    // Replaceable in tests. abrirArquivo opens the saved script: Notepad on Windows; elsewhere
    // nothing until the program installs the desktop's file opening.
    static std::function<bool()> emDepurador;
    static std::function<void(const QString& file)> abrirArquivo;

private:
    vtq::db::OraQuery& q_;
};

inline THelOraQuery hel(vtq::db::OraQuery& q) { return THelOraQuery(q); }
