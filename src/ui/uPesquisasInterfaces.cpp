/*
 * Holds the console's search components as a table of definitions that is built once and then
 * looked up by name. criarDefinicoes fills the table in order, definicoesPesquisas caches it in a
 * function-local static, and definicaoPesquisa scans it. montarScript joins a definition's base
 * statement and index blocks into one script text. aplicarDefinicao copies a definition onto a
 * TPesquisar, together with fixed settings shared by every component.
 */
#include "ui/uPesquisasInterfaces.h"

namespace vtq::ui {

namespace {

// Captions with accented letters go through this helper, which decodes the source literal as
// UTF-8.
QString s(const char* pTexto) { return QString::fromUtf8(pTexto); }

// The empty state of most components: the base statement with a condition that never holds.
QString semLinhas(const QString& pBase) { return pBase + QStringLiteral("\nAND 1 = 2"); }

// The column list ends at FROM, so psqFilial's base statement and its empty statement each append
// their own WHERE while returning the same columns.
const QString kColunasFilial = QStringLiteral(
    "SELECT F.CODIGO, F.RAZAOSOCIAL, F.FANTASIA, F.CODIGO || ' - ' || F.RAZAOSOCIAL AS FILIAL, F.IE, F.CGC,\n"
    "       F.TELEFONE, F.ENDERECO, F.EMAIL, NVL(F.NUMERO2, TO_CHAR(F.NUMERO)) AS NUMERO, F.BAIRRO, F.CIDADE,\n"
    "       F.UF, F.CEP, F.CONTATO, F.CODMUN AS CODIBGE, F.NUMIDF, F.CODDOCNFC, F.UTILIZANFE, F.INDUSTRIA,\n"
    "       NVL(F.TIPOMONTAGEM, 'R') AS TIPOMONTAGEM, F.DUDEZUDIVARWMS\n"
    "FROM PCFILIAL F");

// Each entry is initialised in field order: nome, titulo, tabela, indiceDefault, base, indices,
// sqlNull, colunas, aviso. An index entry gives descricao and bloco, and optionally texto and
// soCompleto, which otherwise stay true and false. Every index block starts with AND or ORDER BY,
// so it can be appended after the base statement's WHERE clause. Order matters: definicaoPesquisa
// returns the first entry with a given name.
std::vector<DefinicaoPesquisa> criarDefinicoes() {
    std::vector<DefinicaoPesquisa> d;

    {
        // The search base leaves out branch '99', while the empty statement below has no such
        // filter.
        const QString base = kColunasFilial + QStringLiteral("\nWHERE F.CODIGO <> '99'");
        // The CGC index is the only one marked soCompleto, so it reaches IndiceCompleto but not
        // Indice. Because it is last, the other captions keep the same positions in both lists.
        // Its column has an empty caption.
        d.push_back({QStringLiteral("psqFilial"), QStringLiteral("Pesquisar Filial"), QStringLiteral("PCFILIAL"), 1, base,
                     {{s("Código"), QStringLiteral("AND UPPER(F.CODIGO) = UPPER(:PARAM1)\nORDER BY TO_NUMBER(F.CODIGO)")},
                      {s("Razão Social"),
                       QStringLiteral("AND UPPER(F.RAZAOSOCIAL) LIKE UPPER(:PARAM1) || '%'\nORDER BY TO_NUMBER(F.CODIGO)")},
                      {s("Nome Fantasia"),
                       QStringLiteral("AND UPPER(F.FANTASIA) LIKE UPPER(:PARAM1) || '%'\nORDER BY TO_NUMBER(F.CODIGO)")},
                      {s("CGC"), QStringLiteral("AND UPPER(F.CGC) LIKE UPPER(:PARAM1) || '%'\nORDER BY TO_NUMBER(F.CODIGO)"),
                       true, true}},
                     // Every branch, '99' too: kept as the lookups have always shown it.
                     kColunasFilial + QStringLiteral("\nWHERE 0 = 0"),
                     {{QStringLiteral("CODIGO"), s("Código"), 50},
                      {QStringLiteral("RAZAOSOCIAL"), s("Razão Social"), 250},
                      {QStringLiteral("FANTASIA"), s("Nome Fantasia"), 100},
                      {QStringLiteral("CGC"), {}, 100}},
                     {}});
    }
    {
        // The empty statement also refers to :CODFILIAL, so that parameter must be bindable even
        // when no row can come back; AND 1 = 2 still yields nothing.
        const QString base = QStringLiteral("SELECT NUMREGIAO, REGIAO, CODFILIAL, UF\nFROM PCREGIAO\nWHERE NUMREGIAO IS NOT NULL");
        d.push_back({QStringLiteral("psqRegiao"), s("Pesquisar região"), QStringLiteral("PCREGIAO"), 1, base,
                     {{s("Código"), QStringLiteral("AND TO_CHAR(NUMREGIAO) = :PARAM1\nORDER BY REGIAO")},
                      {s("Descrição"), QStringLiteral("AND REGIAO LIKE :PARAM1 || '%'\nORDER BY REGIAO")}},
                     base + QStringLiteral("\nAND CODFILIAL = :CODFILIAL\nAND 1 = 2"),
                     {{QStringLiteral("NUMREGIAO"), s("Código"), 50},
                      {QStringLiteral("REGIAO"), s("Descrição"), 250},
                      {QStringLiteral("CODFILIAL"), s("Cód. Filial")}},
                     {}});
    }
    {
        // NUMREGIAO is selected too: the dialog has a column for it.
        const QString base = QStringLiteral("SELECT CODPRACA, PRACA, NUMREGIAO\nFROM PCPRACA\nWHERE 0 = 0");
        // The Código index has no ORDER BY, so its rows come in whatever order the database
        // returns them.
        d.push_back({QStringLiteral("psqPcpraca"), s("Pesquisar praças"), QStringLiteral("PCPRACA"), 1, base,
                     {{s("Código"), QStringLiteral("AND TO_CHAR(CODPRACA) = :PARAM1")},
                      {s("Nome da praça"), QStringLiteral("AND PRACA LIKE :PARAM1 || '%'\nORDER BY PRACA")}},
                     // Every square: kept as the lookups have always shown it.
                     QStringLiteral("SELECT PCPRACA.CODPRACA, PCPRACA.PRACA, PCPRACA.NUMREGIAO\n"
                                    "FROM PCPRACA LEFT JOIN PCREGIAO ON PCREGIAO.NUMREGIAO = PCPRACA.NUMREGIAO\n"
                                    "WHERE 0 = 0\nAND 1 = 1"),
                     {{QStringLiteral("CODPRACA"), s("Código")},
                      {QStringLiteral("PRACA"), s("Descrição"), 200},
                      {QStringLiteral("NUMREGIAO"), s("Numero Região"), 60}},
                     {}});
    }
    {
        // The empty statement is the base plus AND 1 = 2, which has the same columns and never a
        // row.
        const QString base = QStringLiteral("SELECT CODPLPAG, DESCRICAO\nFROM PCPLPAG\nWHERE CODPLPAG IS NOT NULL");
        d.push_back({QStringLiteral("psqPlPag"), QStringLiteral("Pesquisar plano de pagto"), QStringLiteral("PCPLPAG"), 1, base,
                     {{s("Código"), QStringLiteral("AND TO_CHAR(CODPLPAG) = :PARAM1")},
                      {s("Descrição"), QStringLiteral("AND DESCRICAO LIKE :PARAM1 || '%'\nORDER BY DESCRICAO")}},
                     semLinhas(base),
                     {{QStringLiteral("CODPLPAG"), s("Código"), 50}, {QStringLiteral("DESCRICAO"), s("Descrição"), 250}},
                     {}});
    }
    {
        // CODCOB is matched by prefix with LIKE on its own value, not by TO_CHAR equality as the
        // numeric codes are, and the code '9999' is left out.
        const QString base = QStringLiteral("SELECT CODCOB, COBRANCA\nFROM PCCOB\nWHERE CODCOB <> '9999'");
        d.push_back({QStringLiteral("psqCodCobranca"), s("Pesquisar cobranças"), QStringLiteral("PCCOB"), 1, base,
                     {{s("Código"), QStringLiteral("AND CODCOB LIKE :PARAM1 || '%'\nORDER BY CODCOB")},
                      {s("Cobrança"), QStringLiteral("AND COBRANCA LIKE :PARAM1 || '%'\nORDER BY COBRANCA")}},
                     semLinhas(base),
                     {{QStringLiteral("CODCOB"), s("Código"), 50}, {QStringLiteral("COBRANCA"), s("Cobrança"), 250}},
                     {}});
    }
    {
        const QString base =
            QStringLiteral("SELECT CODUSUR, NOME, CODSUPERVISOR, ESTADO\nFROM PCUSUARI\nWHERE CODUSUR IS NOT NULL");
        // This is one of two components with an aviso, shown by the dialog as its note.
        d.push_back({QStringLiteral("psqRCA"), QStringLiteral("Pesquisar RCA"), QStringLiteral("PCUSUARI"), 1, base,
                     {{s("Código"), QStringLiteral("AND TO_CHAR(CODUSUR) = :PARAM1")},
                      {s("Descrição"), QStringLiteral("AND NOME LIKE :PARAM1 || '%'\nORDER BY NOME")}},
                     semLinhas(base),
                     {{QStringLiteral("CODUSUR"), s("Código"), 50},
                      {QStringLiteral("NOME"), s("Descrição"), 250},
                      {QStringLiteral("CODSUPERVISOR"), s("Cód. supervisor")}},
                     QStringLiteral("Esta pesquisa esta apresentando todos os RCA's")});
    }
    {
        // Unlike the others, this default index is 0, and the RAMO column is given no width.
        const QString base = QStringLiteral("SELECT CODATIV, RAMO\nFROM PCATIVI\nWHERE 0 = 0");
        // The table name is the ERP's own for this lookup; the statement reads PCATIVI.
        d.push_back({QStringLiteral("psqRamoAtiv"), QStringLiteral("Pesquisar Ramo de Atividades"), QStringLiteral("PCATIV"), 0,
                     base,
                     {{s("Código"), QStringLiteral("AND TO_CHAR(CODATIV) = :PARAM1")},
                      {s("Descrição"), QStringLiteral("AND RAMO LIKE :PARAM1 || '%'\nORDER BY RAMO")}},
                     semLinhas(base),
                     {{QStringLiteral("CODATIV"), s("Código"), 15}, {QStringLiteral("RAMO"), s("Ramo Atividade")}},
                     {}});
    }
    {
        const QString base = QStringLiteral(
            "SELECT PCPRODUT.CODPROD, PCPRODUT.DESCRICAO, PCPRODUT.EMBALAGEM, PCPRODUT.UNIDADE, PCPRODUT.CODINTERNO,\n"
            "       PCPRODUT.NUMORIGINAL, PCPRODUT.CODAUXILIAR, PCFORNEC.CODFORNEC, PCFORNEC.FORNECEDOR,\n"
            "       PCMARCA.CODMARCA, PCMARCA.MARCA, PCPRODUT.CODFAB, PCPRODUT.OBS2\n"
            "FROM PCPRODUT\n"
            "     LEFT JOIN PCFORNEC ON PCFORNEC.CODFORNEC = PCPRODUT.CODFORNEC\n"
            "     LEFT JOIN PCMARCA ON PCMARCA.CODMARCA = PCPRODUT.CODMARCA\n"
            "WHERE PCPRODUT.CODPROD IS NOT NULL\n"
            "AND PCPRODUT.DTEXCLUSAO IS NULL");
        // The Código index passes texto false, marking a non-text field, and compares CODPROD
        // directly without TO_CHAR. None of the product indices sorts its rows.
        d.push_back({QStringLiteral("psqProduto"), QStringLiteral("Pesquisar produto"), QStringLiteral("PCPRODUT"), 1, base,
                     {{s("Código"), QStringLiteral("AND PCPRODUT.CODPROD = :PARAM1"), false},
                      {s("Descrição"), QStringLiteral("AND UPPER(PCPRODUT.DESCRICAO) LIKE UPPER(:PARAM1) || '%'")},
                      {s("Cód.Barra"), QStringLiteral("AND TO_CHAR(PCPRODUT.CODAUXILIAR) LIKE :PARAM1 || '%'")},
                      {s("Cód.Fábrica"), QStringLiteral("AND PCPRODUT.CODFAB LIKE :PARAM1 || '%'")},
                      {s("Observação"), QStringLiteral("AND PCPRODUT.OBS2 LIKE :PARAM1 || '%'")},
                      {s("Cód.Interno"), QStringLiteral("AND NVL(PCPRODUT.CODINTERNO, '-1') LIKE :PARAM1 || '%'")},
                      {s("NºOriginal"), QStringLiteral("AND NVL(PCPRODUT.NUMORIGINAL, '-1') LIKE :PARAM1 || '%'")}},
                     semLinhas(base),
                     {{QStringLiteral("CODPROD"), s("Código"), 50},
                      {QStringLiteral("DESCRICAO"), s("Descrição"), 250},
                      {QStringLiteral("CODINTERNO"), s("Cód.Interno")},
                      {QStringLiteral("EMBALAGEM"), s("Embalagem")},
                      {QStringLiteral("NUMORIGINAL"), s("Nº Original")},
                      {QStringLiteral("UNIDADE"), s("Und.")},
                      {QStringLiteral("CODAUXILIAR"), s("Cód.Barra")},
                      {QStringLiteral("CODFORNEC"), s("Cód.Fornec.")},
                      {QStringLiteral("FORNECEDOR"), s("Fornecedor")},
                      {QStringLiteral("CODMARCA"), s("Cód.Marca")},
                      {QStringLiteral("MARCA"), s("Marca")},
                      {QStringLiteral("CODFAB"), s("Cód.Fábrica")},
                      {QStringLiteral("OBS2"), s("Observação")}},
                     {}});
    }
    {
        const QString base = QStringLiteral(
            "SELECT PCPRODUT.CODPROD, PCPRODUT.DESCRICAO, PCPRODUT.CODMARCA, PCMARCA.MARCA\n"
            "FROM PCPRODUT LEFT JOIN PCMARCA ON PCMARCA.CODMARCA = PCPRODUT.CODMARCA\n"
            "WHERE PCPRODUT.CODPROD = PCPRODUT.CODPRODPRINC");
        // The base statement keeps only products that are their own principal product; the Código
        // block also requires CODPRODPRINC, or the code itself when it is null, to equal CODPROD.
        d.push_back({QStringLiteral("psqProdutoPrincNivel0"), QStringLiteral("Pesquisar produto principal"),
                     QStringLiteral("PCPRODUT"), 1, base,
                     {{s("Código"), QStringLiteral("AND TO_CHAR(PCPRODUT.CODPROD) = :PARAM1\n"
                                                   "AND NVL(PCPRODUT.CODPRODPRINC, PCPRODUT.CODPROD) = PCPRODUT.CODPROD")},
                      {s("Descrição"), QStringLiteral("AND PCPRODUT.DESCRICAO LIKE :PARAM1 || '%'\nORDER BY PCPRODUT.DESCRICAO")},
                      {s("Cód. Marca"), QStringLiteral("AND TO_CHAR(PCPRODUT.CODMARCA) LIKE :PARAM1 || '%'\n"
                                                       "ORDER BY PCMARCA.MARCA, PCPRODUT.DESCRICAO")},
                      {s("Marca"), QStringLiteral("AND PCMARCA.MARCA LIKE :PARAM1 || '%'\n"
                                                  "ORDER BY PCMARCA.MARCA, PCPRODUT.DESCRICAO")}},
                     semLinhas(base),
                     {{QStringLiteral("CODPROD"), s("Código"), 50},
                      {QStringLiteral("DESCRICAO"), s("Descrição"), 250},
                      {QStringLiteral("CODMARCA"), s("Cód. Marca")},
                      {QStringLiteral("MARCA"), {}}},
                     {}});
    }
    {
        // The CNPJ index strips every non-digit from both the column and the typed value, so
        // "12.345/0001" matches a stored "123450001…" by prefix.
        const QString base = QStringLiteral(
            "SELECT CODCLI, CLIENTE, CGCENT AS CGC, IEENT, ENDERENT, BAIRROENT, NUMEROENT, ESTENT, CODCIDADE, CEPENT,\n"
            "       TIPOFJ, CONSUMIDORFINAL, TIPOEMPRESA, CODATV1, CLIENTEFONTEST, SULFRAMA, CODCLIPRINC, TELENT,\n"
            "       EMAIL, MUNICENT, FANTASIA, ESTENT, NVL(PERDESCFIN, 0) AS PERDESCFIN, CONTRIBUINTE\n"
            "FROM PCCLIENT\n"
            "WHERE CODCLI IS NOT NULL");
        d.push_back({QStringLiteral("psqCliente"), QStringLiteral("Pesquisar Cliente"), QStringLiteral("PCCLIENT"), 1, base,
                     {{s("Código"), QStringLiteral("AND TO_CHAR(CODCLI) = :PARAM1")},
                      {s("Razão Social"), QStringLiteral("AND UPPER(CLIENTE) LIKE UPPER(:PARAM1) || '%'\nORDER BY CLIENTE")},
                      {QStringLiteral("CNPJ"), QStringLiteral("AND REGEXP_REPLACE(CGCENT, '[^0-9]') LIKE "
                                                              "REGEXP_REPLACE(:PARAM1, '[^0-9]') || '%'\nORDER BY CLIENTE")},
                      {s("Cód. cliente principal"), QStringLiteral("AND TO_CHAR(CODCLIPRINC) = :PARAM1\nORDER BY CLIENTE")},
                      {QStringLiteral("Cidade"), QStringLiteral("AND TRIM(MUNICENT) LIKE UPPER(:PARAM1) || '%'\nORDER BY MUNICENT")},
                      {QStringLiteral("Fantasia"),
                       QStringLiteral("AND TRIM(FANTASIA) LIKE UPPER(:PARAM1) || '%'\nORDER BY FANTASIA")}},
                     semLinhas(base),
                     {{QStringLiteral("CODCLI"), s("Código"), 50},
                      {QStringLiteral("CLIENTE"), s("Descrição"), 250},
                      {QStringLiteral("CGC"), QStringLiteral("CNPJ"), 120},
                      {QStringLiteral("MUNICENT"), QStringLiteral("Cidade")},
                      {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia")}},
                     QStringLiteral("Esta pesquisa esta apresentando todos os clientes")});
    }
    return d;
}

}  // namespace

// The function-local static is built on the first call, and C++ guarantees this happens once even
// across threads. References and pointers into it remain valid until the program exits.
const std::vector<DefinicaoPesquisa>& definicoesPesquisas() {
    static const std::vector<DefinicaoPesquisa> d = criarDefinicoes();
    return d;
}

// Linear scan with case-sensitive QString equality; it returns the first match, or nullptr when no
// entry has that name.
const DefinicaoPesquisa* definicaoPesquisa(const QString& pNome) {
    for (const DefinicaoPesquisa& d : definicoesPesquisas())
        if (d.nome == pNome) return &d;
    return nullptr;
}

// For two indices the result is "BEGIN SELECT\n<base>\nEND;\nBEGIN 00\n<block 0>\nEND;\nBEGIN
// 01\n<block 1>\nEND;\n". The index number is zero-padded to at least two digits.
QString montarScript(const DefinicaoPesquisa& pDefinicao) {
    QString t = QStringLiteral("BEGIN SELECT\n") + pDefinicao.base + QStringLiteral("\nEND;\n");
    for (size_t i = 0; i < pDefinicao.indices.size(); ++i)
        t += QStringLiteral("BEGIN %1\n").arg(int(i), 2, 10, QLatin1Char('0')) + pDefinicao.indices[i].bloco +
             QStringLiteral("\nEND;\n");
    return t;
}

// Every field is overwritten, and both index lists are cleared first, so applying a definition
// again replaces the lists instead of appending to them. IndiceCompleto keeps each caption with
// its texto flag, while Indice skips the soCompleto ones.
void aplicarDefinicao(const DefinicaoPesquisa& pDefinicao, vtq::erp::TPesquisar& pPesquisa) {
    pPesquisa.Name = pDefinicao.nome;
    pPesquisa.Titulo = pDefinicao.titulo;
    pPesquisa.NomeTabela = pDefinicao.tabela;
    pPesquisa.IndiceDefault = pDefinicao.indiceDefault;
    pPesquisa.ScriptSQL = montarScript(pDefinicao);
    pPesquisa.SQLNull = pDefinicao.sqlNull;
    pPesquisa.Colunas = pDefinicao.colunas;
    pPesquisa.Aviso = pDefinicao.aviso;
    pPesquisa.Indice.clear();
    pPesquisa.IndiceCompleto.clear();
    for (const IndiceDefinido& i : pDefinicao.indices) {
        if (!i.soCompleto) pPesquisa.Indice << i.descricao;
        pPesquisa.IndiceCompleto.push_back({i.descricao, i.texto});
    }
    pPesquisa.KeyNull = true;
    pPesquisa.SaveSQL = false;
    pPesquisa.Especifico = false;
    pPesquisa.CorFundo = kCorFundoPesquisa;
}

}  // namespace vtq::ui
