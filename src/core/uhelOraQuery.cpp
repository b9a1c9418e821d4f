/*
 * Runs the routine's statements through an Oracle query object and turns their failures into
 * results and Portuguese messages. preencherSQL turns a template into SQL text plus bound values.
 * Executar clears the query, sets that text and values, then either opens it through Abrir or
 * executes and commits it through ExecutarSQL; each of these absorbs its own failure and reports
 * it by return value. ClausulaIN and AdicionarFiltroIN build IN-list conditions with bound values
 * and add them to the query's WHERE. CodigoErroOracle takes the error number out of a message, and
 * TraduzirErro, MotivoErroOracle and TextoParaOperador map it to the operator's wording;
 * ExibirErroBanco saves the failed script to the spool folder and shows that wording.
 */
#include "core/uhelOraQuery.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

#include "platform/dataset/uhelDataSet.h"
#include "platform/db/OracleDialect.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/Spool.h"
#include "platform/os/OwnFile.h"
#include "platform/os/SpecialFolders.h"

using namespace vtq::db;

namespace {

// Accepts a plain name or one qualified once as PREFIX.NAME: a letter or underscore first, then
// letters, digits, _, $ or #. Anything else, such as a space or a quote, throws
// std::invalid_argument, so text taken from a value cannot reach the statement as an identifier.
void checkIdent(const QString& n) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    if (!re.match(n).hasMatch()) throw std::invalid_argument(("invalid SQL identifier: " + n).toStdString());
}

// The text of a failed statement for the caller that asked for it; never empty.
void anotarFalha(QString* pFalha, const std::exception& e) {
    if (!pFalha) return;
    *pFalha = QString::fromUtf8(e.what());
    // An exception whose what() is empty still leaves a failure text, so callers can tell a failed
    // statement (non-empty pFalha) from one that ran and touched no rows (empty pFalha).
    if (pFalha->isEmpty()) *pFalha = QStringLiteral("falha sem mensagem ao executar o comando");
}

}  // namespace

BoundSql preencherSQL(const QString& tmpl, const std::vector<SqlArg>& args) {
    BoundSql out;
    size_t next = 0;
    // Hands out the arguments in order, and running out throws. The check after the loop covers
    // the opposite case, arguments left over.
    auto take = [&]() -> const SqlArg& {
        if (next >= args.size()) throw std::invalid_argument("SQL template has more placeholders than values");
        return args[next++];
    };
    // An identifier is written into the text after checkIdent. Any other argument becomes a '?'
    // marker, and its value is appended to params in the same order as the markers.
    auto emitArg = [&](const SqlArg& a) {
        if (const auto* id = std::get_if<SqlIdent>(&a)) {
            checkIdent(id->name);
            out.sql += id->name;
        } else {
            out.sql += QLatin1Char('?');
            out.params << std::get<QVariant>(a);
        }
    };
    const auto toks = tokenizeSql(tmpl);
    for (size_t k = 0; k < toks.size(); ++k) {
        const SqlToken& t = toks[k];
        // A quoted literal that contains % is scanned character by character: %s marks a hole, %%
        // becomes a single %, and any other % stays as it is.
        if (t.kind == SqlToken::String && t.text.contains(QLatin1Char('%'))) {
            // Split the literal at its placeholders: 'ab%scd' -> ('ab' || ? || 'cd')
            const QString body = t.text.mid(1, t.text.size() - 2);
            QStringList pieces;   // literal pieces, with "%s" between them
            QString cur;
            int holes = 0;
            for (qsizetype i = 0; i < body.size(); ++i) {
                if (body[i] == QLatin1Char('%') && i + 1 < body.size() && body[i + 1] == QLatin1Char('s')) {
                    pieces << cur;
                    cur.clear();
                    ++holes;
                    ++i;
                } else if (body[i] == QLatin1Char('%') && i + 1 < body.size() && body[i + 1] == QLatin1Char('%')) {
                    cur += QLatin1Char('%');
                    ++i;
                } else {
                    cur += body[i];
                }
            }
            pieces << cur;
            // With no hole the literal is written back with each %% reduced to %; for example
            // '100%%' becomes '100%'.
            if (holes == 0) {
                out.sql += QLatin1Char('\'') + pieces[0] + QLatin1Char('\'');
                continue;
            }
            // A literal that is nothing but '%s' becomes a bare bound value, so the value keeps
            // its own type instead of being concatenated as text.
            if (holes == 1 && pieces[0].isEmpty() && pieces[1].isEmpty()) {
                const SqlArg& a = take();
                if (std::holds_alternative<SqlIdent>(a)) throw std::invalid_argument("identifier inside a text literal");
                emitArg(a);
                continue;
            }
            // Otherwise the pieces and markers are joined with ||, and empty pieces are skipped:
            // 'x%s%%' gives ('x' || ? || '%'), and '%sy' gives (? || 'y').
            QStringList parts;
            for (int i = 0; i < pieces.size(); ++i) {
                if (!pieces[i].isEmpty()) parts << QLatin1Char('\'') + pieces[i] + QLatin1Char('\'');
                if (i < holes) {
                    const SqlArg& a = take();
                    if (std::holds_alternative<SqlIdent>(a)) throw std::invalid_argument("identifier inside a text literal");
                    parts << QStringLiteral("?");
                    out.params << std::get<QVariant>(a);
                }
            }
            out.sql += QLatin1Char('(') + parts.join(QStringLiteral(" || ")) + QLatin1Char(')');
        } else if (t.kind == SqlToken::Punct && t.text == QLatin1String("%")) {
            const SqlToken* n = k + 1 < toks.size() ? &toks[k + 1] : nullptr;
            if (n && n->kind == SqlToken::Punct && n->text == QLatin1String("%")) {
                out.sql += QLatin1Char('%');
                ++k;
            } else if (n && n->kind == SqlToken::Word && n->text.startsWith(QLatin1Char('s'))) {
                emitArg(take());
                out.sql += n->text.mid(1);
                ++k;
            } else {
                out.sql += QLatin1Char('%');
            }
        } else {
            out.sql += t.text;
        }
    }
    if (next != args.size()) throw std::invalid_argument("SQL template has fewer placeholders than values");
    return out;
}

// These are the defaults used outside tests: emDepurador asks the operating system whether a
// debugger is attached.
std::function<bool()> THelOraQuery::emDepurador = [] { return vtq::os::debuggerPresent(); };
std::function<void(const QString&)> THelOraQuery::abrirArquivo = [](const QString& file) {
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("Notepad"), {file});
#else
    Q_UNUSED(file);   // the program installs the desktop's file opening
#endif
};

// Clears any filter and closes the query before opening, so each call starts from the statement's
// first row. Controls stay disabled while the query opens and are enabled again on every way out,
// the rethrow included.
bool THelOraQuery::Abrir(bool pAbortar) {
    q_.filtered = false;
    q_.filter.clear();
    q_.close();
    q_.disableControls();
    try {
        // A query with no SQL lines is not opened and gives false.
        if (q_.sqlLineCount() > 0) {
            q_.open();
            q_.first();
            // True only when first() left the cursor on a record, which means the result has at
            // least one row.
            const bool has = q_.recNo() >= 0 && q_.recNo() < q_.recordCount();
            q_.enableControls();
            return has;
        }
        q_.enableControls();
        return false;
    } catch (const std::exception&) {
        q_.close();
        q_.enableControls();
        // With pAbortar the original exception reaches the caller after the query is closed.
        // Otherwise the failure looks the same as an empty result.
        if (pAbortar) throw;
        return false;
    }
}

bool THelOraQuery::ExecutarSQL(QString* pFalha) {
    if (pFalha) pFalha->clear();
    // The session is read before executing, so the rollback targets the session the failed
    // statement used. A query with no session is only closed.
    OraSession* s = q_.session();
    try {
        q_.execSqlAndCommit();
        return q_.rowsProcessed() > 0;
    } catch (const std::exception& e) {
        anotarFalha(pFalha, e);
        // A failing rollback is absorbed, so the caller still gets the statement's own failure
        // text in pFalha.
        try {
            if (s) s->rollback();
        } catch (const std::exception&) {
        }
        q_.close();
        return false;
    }
}

bool THelOraQuery::Executar(const QString& pSQL, bool pAbrir, bool pMostrarErro, const QVariantList& pValores,
                            QString* pFalha) {
    if (pFalha) pFalha->clear();
    // Abrir(false) and ExecutarSQL return their failures instead of throwing, so this catch sees
    // failures raised while closing the query or setting its text and values.
    try {
        q_.close();
        // DefinirSQL with an empty text clears both the SQL and the parameters, so nothing from
        // the previous statement remains before the new text and values are set.
        DefinirSQL(QString());
        q_.setSqlText(pSQL);
        q_.setParams(pValores);
        return pAbrir ? Abrir(false) : ExecutarSQL(pFalha);
    } catch (const std::exception& e) {
        anotarFalha(pFalha, e);
        if (pMostrarErro) ExibirErroBanco(QString::fromStdString(e.what()));
        q_.close();
        return false;
    }
}

// Failures while setting up or opening are absorbed and give nullopt, the same result as a query
// that returns no rows.
std::optional<OraFields> THelOraQuery::Consultar(const QString& pSQL, const QVariantList& pValores) {
    try {
        q_.close();
        q_.clearSql();
        q_.addSqlLine(pSQL);
        q_.setParams(pValores);
        if (Abrir(false)) return q_.fields();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void THelOraQuery::DefinirSQL(const QString& pSQL, bool pAbrir) {
    try {
        q_.close();
        q_.clearSql();
        q_.clearParams();
        // An empty text leaves the query without SQL, so a later Abrir gives false without opening
        // anything.
        if (!pSQL.isEmpty()) q_.setSqlText(pSQL);
        if (pAbrir) Abrir(false);
    } catch (const std::exception&) {
    }
}

// Removes the filter, closes the query and calls restoreSql on it before optionally reopening. Any
// failure is absorbed, and with pAbrir a failed open just leaves the query closed.
void THelOraQuery::Restaurar(bool pAbrir) {
    try {
        q_.filtered = false;
        q_.filter.clear();
        q_.close();
        q_.restoreSql();
        if (pAbrir) Abrir(false);
    } catch (const std::exception&) {
    }
}

// The dataset helper's pair, for callers of the query helper.
void THelOraQuery::SalvarPosicao(Bookmark& pMarca, bool pPrimeiro) {
    vtq::dataset::helDataSet(q_).SalvarPosicao(pMarca, pPrimeiro);
}

void THelOraQuery::RestaurarPosicao(Bookmark& pMarca, bool pLiberar) {
    vtq::dataset::helDataSet(q_).RestaurarPosicao(pMarca, pLiberar);
}

// Quotes are stripped and semicolons count as commas, then the text is split on commas and
// whitespace. Duplicates are dropped ignoring case, keeping the first spelling, and the rest are
// sorted ignoring case. Example: "'b'; A, a  c" gives A, b, c.
QStringList THelOraQuery::ListaDeValores(const QString& pValores) {
    QStringList list;
    if (pValores.isEmpty()) return list;
    QString text = pValores;
    text.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).replace(QLatin1Char(';'), QLatin1Char(','));
    static const QRegularExpression sep(QStringLiteral("[,\\s]+"));
    for (const QString& v : text.split(sep, Qt::SkipEmptyParts)) {
        bool dup = false;
        for (const QString& have : list)
            if (have.compare(v, Qt::CaseInsensitive) == 0) { dup = true; break; }
        if (!dup) list << v;
    }
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return list;
}

void THelOraQuery::AdicionarFiltroIN(const QString& pCampo, const QString& pValores, bool pUsarAspas) {
    // An empty text adds no filter. Text that yields no values, such as " , ", adds none either,
    // because ClausulaIN returns an empty condition for an empty list.
    if (pValores.isEmpty()) return;
    AdicionarFiltroIN(pCampo, ListaDeValores(pValores), pUsarAspas);
}

BoundSql THelOraQuery::ClausulaIN(const QString& pCampo, const QStringList& pLista, bool pUsarAspas) {
    if (pLista.isEmpty()) return {};
    // Values are bound: texts when quoted, numbers when unquoted (anything else is dropped).
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    QVariantList values;
    // Blank entries are skipped. Unquoted entries must look like a number: whole ones are bound as
    // qlonglong and decimals as double ("-3" gives -3, "1.5" gives 1.5), while text such as "abc"
    // is dropped.
    for (const QString& raw : pLista) {
        const QString v = raw.trimmed();
        if (v.isEmpty()) continue;
        if (pUsarAspas) {
            values << v;
        } else if (number.match(v).hasMatch()) {
            bool whole = false;
            const qlonglong n = v.toLongLong(&whole);
            values << (whole ? QVariant(n) : QVariant(v.toDouble()));
        }
    }
    try {
        checkIdent(pCampo);
    } catch (const std::invalid_argument&) {
        // not a column name: no condition on it can be built, and none may be left out
        return {QStringLiteral("(1 = 0)"), {}};
    }
    // A filter whose values were all dropped matches nothing: leaving it out would widen the query.
    if (values.isEmpty()) return {QStringLiteral("(1 = 0)"), {}};
    // Placeholders are grouped so each chunk's text stays within 999 characters. A chunk of n
    // markers is 2n-1 characters long, so it holds 500. For example, 1200 values give chunks of
    // 500, 500 and 200, joined as CAMPO IN (...) OR CAMPO IN (...).
    QStringList chunks;
    QString chunk;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (chunk.isEmpty()) chunk = QStringLiteral("?");
        else if (chunk.size() + 2 <= 999) chunk += QStringLiteral(",?");
        else {
            chunks << chunk;
            chunk = QStringLiteral("?");
        }
    }
    chunks << chunk;
    QString cond;
    for (int i = 0; i < chunks.size(); ++i)
        cond += (i == 0 ? QStringLiteral("%1 IN ( %2 )") : QStringLiteral("\r    OR %1 IN ( %2 )")).arg(pCampo, chunks[i]);
    // The whole condition is parenthesised so its ORs cannot combine with the rest of the WHERE it
    // is added to.
    return {QLatin1Char('(') + cond + QLatin1Char(')'), values};
}

void THelOraQuery::AdicionarFiltroIN(const QString& pCampo, const QStringList& pLista, bool pUsarAspas) {
    const BoundSql c = ClausulaIN(pCampo, pLista, pUsarAspas);
    if (c.sql.isEmpty()) return;
    // A failure of addWhere (a statement with no single WHERE, such as a UNION) reaches the caller:
    // swallowing it would run the query unfiltered.
    q_.addWhere(c.sql, c.params);
}

// Takes the digits after the first ORA- (case ignored), keeping only ASCII digits and at most nine
// of them so the number fits an int. "ORA-00942: table ..." gives 942; no ORA-, or no digits after
// it, gives 0.
int THelOraQuery::CodigoErroOracle(const QString& pMensagem) {
    const QString up = pMensagem.toUpper();
    const qsizetype at = up.indexOf(QLatin1String("ORA-"));
    if (at < 0) return 0;
    QString digits;
    for (qsizetype i = at + 4; i < up.size() && up[i].isDigit() && up[i].unicode() < 128; ++i) digits += up[i];
    return digits.isEmpty() ? 0 : digits.left(9).toInt();
}

// The floating-point message is detected ignoring case, but the phrase is replaced only in its
// lower-case spelling. In any other spelling the message comes back unchanged.
QString THelOraQuery::TraduzirErro(const QString& pMensagem) {
    if (pMensagem.toUpper().contains(QLatin1String("IS NOT A VALID FLOATING POINT VALUE FOR FIELD"))) {
        QString r = pMensagem;
        const qsizetype at = r.indexOf(QLatin1String("is not a valid floating point value for field"));
        if (at >= 0)
            r.replace(at, qsizetype(strlen("is not a valid floating point value for field")),
                      QStringLiteral("não é um valor numérico válido para o campo"));
        return r;
    }
    if (pMensagem == QLatin1String("Translate Error. Value out of bounds."))
        return QStringLiteral("Valor maior que a definição especificada para esse campo.");
    QString text;
    bool append = true;
    // Known codes get a Portuguese text followed by the original message. Code 54 (locked record)
    // gets its text alone. Any other code, 0 included, returns the message as it was.
    switch (CodigoErroOracle(pMensagem)) {
    case 54:
        text = QStringLiteral("Registro bloqueado! O registro selecionado encontra-se já em modo de edição.");
        append = false;
        break;
    case 904:
        text = QStringLiteral("Campo não existe na tabela. Execute rotina de atualização do banco de dados (560) \rrotina de atualização de procedimentos (500, 1400, etc.)");
        break;
    case 923:
        text = QStringLiteral("Claúsula FROM não informada. Script inválido.");
        break;
    case 933:
    case 936:
        text = QStringLiteral("Script inválido.");
        break;
    case 942:
        text = QStringLiteral("A Tabela ou view não existe. Execute rotina de atualização do banco de dados (560) \rrotina de atualização de procedimentos (500, 1400, etc.)");
        break;
    case 1400:
        text = QStringLiteral("Valor não informado para o campo obrigatório.");
        break;
    case 1438:
    case 12899:
        text = QStringLiteral("Valor maior que a definição especificada para esse campo.");
        break;
    case 1722:
    case 1858:
        text = QStringLiteral("Valor inválido para o campo.");
        break;
    default:
        return pMensagem;
    }
    if (append) text += QStringLiteral("\r\r") + QStringLiteral("Mensagem do original do banco de dados: \r    %1").arg(pMensagem);
    return text;
}

QString THelOraQuery::MotivoErroOracle(int pCodigo) {
    struct Motivo {
        int codigos[4];   // the unused ones 0
        const char* texto;
    };
    static const Motivo kMotivos[] = {
        {{1}, "Já existe um registro com esta chave."},
        {{28}, "A sessão foi encerrada no servidor do banco de dados."},
        {{54}, "O registro está bloqueado por outra sessão."},
        {{60}, "Duas sessões aguardavam uma à outra (deadlock); tente novamente."},
        {{600}, "Erro interno do banco de dados."},
        {{904}, "Campo não existe na tabela."},
        {{923, 933, 936}, "Comando SQL inválido."},
        {{942}, "A tabela ou view não existe."},
        {{1006, 1008, 1460, 1745}, "Valores do comando não aceitos pelo banco de dados."},
        {{1013}, "A operação foi cancelada."},
        {{1017}, "Usuário ou senha do banco de dados inválidos."},
        {{1031}, "O usuário não tem permissão para esta operação no banco de dados."},
        {{1400}, "Valor não informado para o campo obrigatório."},
        {{1427}, "A subconsulta retornou mais de uma linha."},
        {{1438, 12899}, "Valor maior que a definição especificada para esse campo."},
        {{1476}, "Divisão por zero."},
        {{1722, 1858}, "Valor inválido para o campo."},
        {{2290}, "O valor não atende a uma regra da tabela."},
        {{2291}, "O registro referenciado não existe."},
        {{2292}, "Existem registros que dependem deste."},
        {{3113, 12571}, "A conexão com o banco de dados foi perdida."},
        {{12170}, "Tempo esgotado ao conectar ao banco de dados."},
        {{12514, 12541, 12560}, "O banco de dados não está acessível."},
    };
    // Zero is answered before the search because the unused slots of each entry are 0 and would
    // otherwise match the first entry.
    if (pCodigo == 0) return {};
    for (const Motivo& m : kMotivos)
        for (int c : m.codigos)
            if (c == pCodigo) return QString::fromUtf8(m.texto);
    return {};
}

// Only an OraError can count as a connection failure. It counts when its own lost-connection flag
// is set, when isLostConnectionCode accepts its code, or when its code is one of the three that
// MotivoErroOracle reads as the database not being accessible.
bool THelOraQuery::FalhaDeConexao(const std::exception& pErro) {
    const auto* e = dynamic_cast<const OraError*>(&pErro);
    if (!e) return false;
    const int c = e->code();
    return e->connectionLost() || isLostConnectionCode(c) || c == 12514 || c == 12541 || c == 12560;
}

QString THelOraQuery::TextoParaOperador(const std::exception& pErro) {
    const auto* e = dynamic_cast<const OraError*>(&pErro);
    if (!e) {
        const QString texto = QString::fromUtf8(pErro.what());
        return texto.isEmpty() ? QStringLiteral("erro desconhecido") : texto;
    }
    const QString motivo = MotivoErroOracle(e->code());
    // The error's line comes first, with the reason on a new line after a carriage return. An
    // unknown code gives the line alone.
    return motivo.isEmpty() ? e->line() : e->line() + QLatin1Char('\r') + motivo;
}

QString THelOraQuery::ArquivoScript() {
    // Uses the program's file name up to its first dot: "rotina.exe" gives SCRIPTrotina.sql, and
    // "a.b.exe" gives SCRIPTa.sql.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qsizetype dot = exe.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? exe : exe.left(dot);
    return vtq::erp::spoolDirectory() + QStringLiteral("SCRIPT%1.sql").arg(base);
}

void THelOraQuery::ExibirErroBanco(const QString& pMensagem) {
    const QString file = ArquivoScript();
    // The spool folder may be shared: the script goes in whole, as a file of this user's own.
    QString recusa;
    // The script is written before any message, and a refused write throws, so in that case no
    // message is shown at all.
    if (!vtq::os::replaceOwnFile(file, q_.sqlText().toUtf8(), &recusa))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file, recusa).toStdString());
    const int numero = CodigoErroOracle(pMensagem);
    const QString texto = TraduzirErro(pMensagem);
    auto& msg = vtq::erp::messages();
    // Code 54 always gets a plain alert. For other codes, when a debugger is attached the operator
    // is offered to open the saved script; without one the plain alert is shown.
    if (numero == 54) {
        msg.alertar(QStringLiteral("Mensagem do banco de dados: \r    %1").arg(texto));
    } else if (emDepurador && emDepurador()) {
        if (msg.perguntar(QStringLiteral("Mensagem do banco de dados: \r    %1\r\rFoi gerado um arquivo com o script SQL: \r    %2\r\rDeseja abrir?").arg(texto, file)))
            abrirArquivo(file);
    } else {
        msg.alertar(QStringLiteral("Mensagem do banco de dados: \r    %1").arg(texto));
    }
}
