/*
 * Builds the data module's named queries, most with their SQL fixed here: log grids for the
 * catalogue, price, stock and order queues, order and status listings, packaging look-ups, and the
 * statements that purge or reopen imported web orders. Queries created on pErp, the operator's ERP
 * session, can be moved together by definirSessaoErp; the others are created on dmRotina's login
 * session and stay there. Most SQL is joined at compile time from string-literal macros; only the
 * catalogue logs are formatted at run time by logCatalogo. After a post on the packaging query its
 * session is committed, or rolled back and the error rethrown with a prefix.
 */
#include "ui/udmDados.h"

#include <stdexcept>

#include "core/udmRotina.h"
#include "sync/orders/uOperacoesPedido.h"
#include "sync/orders/udmOrders.h"

namespace {

using vtq::db::OraQuery;
using vtq::db::OraSession;

// A catalogue log template: SELECIONADO, the table's own columns, then the dates and the answers.
QString logCatalogo(const char* pColunas, const char* pTabela, const char* pOrdem = "2 DESC",
                    const char* pAntesProcessamento = "") {
    // Column 1 is always SELECIONADO with 0, so the default order "2 DESC" sorts by the first
    // column of pColunas; for the queue logs that start with VTQ_FILA_INICIO this is CODFILA,
    // newest entry first. pAntesProcessamento goes straight before DTPROCESSAMENTO with no
    // separator, so a non-empty value must end in ", ". The four values go in through one arg
    // call, so a "%" inside them is not read as a placeholder. pColunas is read as UTF-8 because
    // its aliases carry accented letters. Example: kLogMarca on VTQTBL_LOGFILAMARCA_ANYMARKET
    // gives "SELECT 0 AS SELECIONADO, CODFILA AS ..., MARCA AS "Marca", DTINCLUSAO AS ... FROM
    // VTQTBL_LOGFILAMARCA_ANYMARKET ORDER BY 2 DESC".
    return QStringLiteral("SELECT 0 AS SELECIONADO, %1, DTINCLUSAO AS \"Dt. Inclusão\", %2"
                          "DTPROCESSAMENTO AS \"Dt. Processamento\", TO_CHAR (RETORNOAPI) AS \"Retorno Api\", "
                          "TO_CHAR (RETORNOVODAVUZ) AS \"Retorno Vodavuz\" FROM %3 ORDER BY %4")
        .arg(QString::fromUtf8(pColunas), QString::fromUtf8(pAntesProcessamento), QString::fromLatin1(pTabela),
             QString::fromLatin1(pOrdem));
}

// Queue id, method, operation and table open five of the six log column lists (category, brand,
// variation, price and stock); the product list writes its own opening, without CODFILA.
#define VTQ_FILA_INICIO \
    "CODFILA AS \"Cód. Fila\", METODO AS \"Método\", OPERACAO AS \"Operação\", TABELA AS \"Tabela\""

// The category log shows the level and the marketplace id, then department, section, category and
// subcategory, each as a code followed by its name.
const char* const kLogCategoria =
    VTQ_FILA_INICIO ", NIVEL AS \"Nivel\", IDANYMARKET AS \"Id Anymarket\", CODEPTO AS \"Cód. Depto\", "
    "DEPARTAMENTO AS \"Departamento\", CODSEC AS \"Cód. Sec\", SECAO AS \"Seção\", CODCATEGORIA AS \"Cód. Categoria\", "
    "CATEGORIA AS \"Categoria\", CODSUBCATEGORIA AS \"Cód. Subcategoria\", SUBCATEGORIA AS \"Subcategoria\"";

const char* const kLogMarca =
    VTQ_FILA_INICIO ", IDANYMARKET AS \"Id Anymarket\", CODMARCA AS \"Cód. Marca\", MARCA AS \"Marca\"";

const char* const kLogVariacao =
    VTQ_FILA_INICIO ", CODVARIACAO AS \"Cód. Variação\", VARIACAO AS \"Variação\", "
    "TIPOVARIACAOANYMARKET AS \"Tipo Variação Anymarket\", IDTIPOVARIACAOANYMARKET AS \"Id Tipo Variação Anymarket\", "
    "IDVALORVARIACAOANYMARKET AS \"Id Valor Variação Anymarket\"";

// Without a queue id, logCatalogo's default "2 DESC" would sort this log by METODO, so the
// constructor passes its own order, and it also puts CODFUNCINCLUSAO between the inclusion and
// processing dates. The table column is the constant 'PCEMBALAGEM' rather than a stored value.
const char* const kLogProduto =
    "METODO AS \"Método\", OPERACAO AS \"Operação\", 'PCEMBALAGEM' AS \"Tabela\", NIVELGRADE AS \"Nivel Grade\", "
    "QTPRODFAMILIA AS \"Qt. Prod. Familia\", IDANYMARKET AS \"Id Anymarket\", CODPRODPRINC AS \"Cód. Prod. Princ.\", "
    "CODPROD AS \"Cód. Prod\", DESCRICAO AS \"Descrição\", CODAUXILIAR AS \"Cód. Auxiliar\", QTUNIT AS \"Qt. Unit.\", "
    "IDSKUANYMARKET AS \"Id Sku Anymarket\", IDMARCAANYMARKET AS \"Id Marca Anymarket\", "
    "IDCATEGORIAANYMARKET AS \"Id Categoria Anymarket\", ENVIARANYMARKET AS \"Enviar Anymarket\", "
    "UTILIZAGRADEANYMARKET AS \"Utilizagrade Anymarket\", IDANYMARKETGRADE AS \"Id Anymarket Grade\", "
    "IDANYMARKETCOR AS \"Id Anymarket Cor\", PESO AS \"Peso\", ALTURA AS \"Altura\", LARGURA AS \"Largura\", "
    "COMPRIMENTO AS \"Comprimento\", QTESTDISP AS \"Qt. Est. Disp.\", PVENDA AS \"Prç. Venda\", ATIVO AS \"Ativo\"";

const char* const kLogPreco =
    VTQ_FILA_INICIO ", CODPRODPRINC AS \"Cód. Prodprinc\", CODPROD AS \"Cód. Prod\", CODAUXILIAR AS \"Cód. Auxiliar\", "
    "DESCRICAO AS \"Descrição\", IDANYMARKET AS \"Id Anymarket\", IDSKUANYMARKET AS \"Id Sku Anymarket\", "
    "PTABELA AS \"Prç. Tabela\", PVENDA AS \"Prç. Venda\", PVENDAANT AS \"Prç. Venda Ant\"";

// The stock log shows the available quantity before and after the change next to the stock,
// reserved, damaged, blocked and pending quantities of the same row.
const char* const kLogEstoque =
    VTQ_FILA_INICIO ", CODPRODPRINC AS \"Cód. Prodprinc\", CODPROD AS \"Cód. Prod\", DESCRICAO AS \"Descrição\", "
    "IDANYMARKET AS \"Id Anymarket\", IDSKUANYMARKET AS \"Id Sku Anymarket\", QTDISPONIVELANT AS \"Qt. Disp. Ant.\", "
    "QTDISPONIVEL AS \"Qt. Disp.\", QTESTGER AS \"Qt. Est. Ger\", QTRESERV AS \"Qt. Reservada\", "
    "QTINDENIZ AS \"Qt. Avaria\", QTBLOQUEADA AS \"Qt. Bloqueada\", QTPENDENTE AS \"Qt. Pendente\"";

// The ERP order status by the web-order header (F, else its backup B) and the ERP order (C).
#define VTQ_IMPORTADO_F "NVL (F.IMPORTADO, B.IMPORTADO)"

// The document is masked by its length: 14 characters turn "12345678000199" into
// "12.345.678/0001-99", 11 turn "12345678901" into "123.456.789-01", and any other length falls
// back to the raw CGCCLIENTE. The carrier code defaults to 170 when the web header has none, and
// the carrier name to '0' when no supplier matches. "Importado" is 2 once the ERP order is
// invoiced (C.POSICAO 'F'), else the header's value, else the backup's, else 1. "Status
// integração" puts a cancelled order first, shows an unknown code as its number and a missing one
// as not processed.
const char* const kPedidos =
    "SELECT O.DTPEDIDO AS \"Dt. Pedido\", NVL (O.DTPROCESSAMENTO, P.DTFECHAMENTOPEDPALM) AS \"Data\", "
    VTQ_STATUS_PEDIDO " AS \"Status Pedido\", O.NUMPEDRCA, INITCAP (REPLACE (O.MARKETPLACE, '_', ' ')) AS \"Market Place\", "
    "P.TIPOFRETE AS \"Método Envio\", NVL (F.CODFORNECFRETE, 170) AS \"Cód. Transp. Frete\", "
    "NVL ((SELECT T.FORNECEDOR FROM PCFORNEC T WHERE T.CODFORNEC = NVL (F.CODFORNECFRETE, 170)), '0') "
    "AS \"Transportadora Vodavuz\", O.MARKETPLACENUMBER AS \"Núm. Ped. Market Place\", "
    "CASE LENGTH (O.DOCCLIENTE) "
    "WHEN 14 THEN SUBSTR (O.DOCCLIENTE, 1, 2) || '.' || SUBSTR (O.DOCCLIENTE, 3, 3) || '.' || SUBSTR (O.DOCCLIENTE, 6, 3) "
    "|| '/' || SUBSTR (O.DOCCLIENTE, 9, 4) || '-' || SUBSTR (O.DOCCLIENTE, 13, 2) "
    "WHEN 11 THEN SUBSTR (O.DOCCLIENTE, 1, 3) || '.' || SUBSTR (O.DOCCLIENTE, 4, 3) || '.' || SUBSTR (O.DOCCLIENTE, 7, 3) "
    "|| '-' || SUBSTR (O.DOCCLIENTE, 10, 2) "
    "ELSE O.CGCCLIENTE END AS \"Doc. Cli. Plataforma\", INITCAP (O.CLIENTE) AS \"Cliente Plataforma\", "
    "CLI.CODCLI, CLI.ESTENT, CLI.CLIENTE, O.VLTOTAL AS \"Vlr. Total\", "
    "COALESCE (C.POSICAO, F.POSICAO_ATUAL, B.POSICAO_ATUAL, 'R') AS \"Posição Pedido\", "
    "CASE WHEN C.POSICAO = 'F' THEN 2 ELSE COALESCE (F.IMPORTADO, B.IMPORTADO, 1) END AS \"Importado\", "
    "CASE WHEN " VTQ_PEDIDO_CANCELADO " THEN 'Cancelado na plataforma' ELSE NVL (DECODE (" VTQ_IMPORTADO_F ", "
    "1, 'Dudezudivar não executada', 2, 'Importado com sucesso', "
    "3, CASE WHEN C.POSICAO = 'F' THEN 'Importado com sucesso' ELSE 'Pedido não gerado: ' || "
    "TRIM (REPLACE (NVL (F.OBSERVACAO_PC, B.OBSERVACAO_PC), CHR (13), ' ')) END, "
    "TO_CHAR (" VTQ_IMPORTADO_F ")), 'Pedido não processado pela integração') END AS \"Status integração\", "
    "INITCAP (REPLACE (O.MARKETPLACESTATUS, '_', ' ')) AS \"Status MarketPlace\", "
    "NVL (F.NUMPEDCLI, C.NUMPEDCLI) AS \"Núm. Ped. Cli.\", C.NUMPED AS \"Núm. Ped.\", "
    "C.NUMTRANSVENDA AS \"Núm. Trans. Venda\", "
    // Hidden on the grid: the order no longer changes at the hub, so its refresh is skipped.
    "CASE WHEN O.STATUS IN (" VTQ_STATUS_FINAIS ") THEN 1 ELSE 0 END AS FINALIZADO "
    "FROM (SELECT FO.*, " VTQ_DIGITOS("FO.CGCCLIENTE") " AS DOCCLIENTE FROM VTQTBL_FEEDORDERS_ANYMARKET FO) O "
    "LEFT JOIN VTQTBL_FILAPEDIDOC_ANYMARKET P ON P.NUMPEDRCA = O.NUMPEDRCA "
    "LEFT JOIN PCPEDCFV F ON F.NUMPEDRCA = O.NUMPEDRCA "
    "LEFT JOIN PCPEDCFV_BKP_04012023 B ON B.NUMPEDRCA = O.NUMPEDRCA "
    "LEFT JOIN PCPEDC C ON C.NUMPEDRCA = O.NUMPEDRCA "
    // The customer the web order carries (the one the operator wrote), else the one of the document.
    "LEFT JOIN PCCLIENT CLI ON (F.CODCLI IS NOT NULL AND CLI.CODCLI = F.CODCLI) OR (F.CODCLI IS NULL AND "
    VTQ_DIGITOS("CLI.CGCENT") " = NVL (O.CGCCLIENTE, '33333333333')) "
    "ORDER BY \"Data\" DESC";

// The inner join leaves out any status log line whose NUMPEDRCA has no feed order. "2 DESC" is the
// processing date, latest first.
const char* const kStatusPedidos =
    "SELECT S.DTINCLUSAO AS \"Dt. Inclusão\", S.DTPROCESSAMENTO AS \"Dt. Processamento\", "
    "S.OBSPROCESSAMENTO AS \"Obs. Processamento\", O.MARKETPLACENUMBER AS \"Núm. Ped Market Place\", "
    "S.NUMPEDRCA AS \"Núm. Ped Rca\", S.NUMPED AS \"Núm. Ped\", S.NUMTRANSVENDA AS \"Núm. Transvenda\", "
    "S.CODCLI AS \"Cód. Cli\", S.POSICAO AS \"Posição\", S.STATUS AS \"Status\", S.COMANDO AS \"Comando\", "
    "S.NUMNOTA AS \"Núm. Nota\", S.SERIE AS \"Serie\", S.CHAVENFE AS \"Chave Nfe\", "
    "S.DTA_HORAENVIOSEFAZ AS \"Dt. A_Horaenviosefaz\", S.DTPREVENTREGA AS \"Dt. Prev. Entrega\", "
    "S.VLTOTAL AS \"Vlr. Total\", S.COMANDOREQUEST AS \"Comando Request\" "
    "FROM VTQTBL_LOGSTATUSPEDIDO_ANYMARKET S JOIN VTQTBL_FEEDORDERS_ANYMARKET O ON O.NUMPEDRCA = S.NUMPEDRCA "
    "ORDER BY 2 DESC";

// Packaging, product and the branch of the active configuration.
#define VTQ_EMB_TABELAS                                                         \
    " FROM PCEMBALAGEM, PCPRODUT, VTQTBL_ROTINACONFIG_ANYMARKET R WHERE 0 = 0 " \
    "AND PCEMBALAGEM.CODPROD = PCPRODUT.CODPROD AND PCEMBALAGEM.CODFILIAL = R.CODFILIAL"

// "WHERE 0 = 0" in VTQ_EMB_TABELAS lets every fragment after it begin with AND. Only packaging
// without an inactivation date is listed, and only for a branch whose configuration row has ATIVO
// 'S'. The description falls back to the product's when the packaging has none.
const char* const kEmbalagem =
    "SELECT PCEMBALAGEM.CODFILIAL, PCPRODUT.CODPRODPRINC, PCEMBALAGEM.CODPROD, PCEMBALAGEM.CODPRODANYMARKET, "
    "PCEMBALAGEM.CODAUXILIAR, NVL (PCEMBALAGEM.DESCRICAOECF, PCPRODUT.DESCRICAO) AS DESCRICAOECF, "
    "PCEMBALAGEM.QTUNIT, PCEMBALAGEM.PTABELA, PCEMBALAGEM.PVENDA, PCEMBALAGEM.POFERTAWEB, "
    "PCEMBALAGEM.DTOFERTAWEBINI, PCEMBALAGEM.DTOFERTAWEBFIM, PCEMBALAGEM.IDANYMARKET, PCEMBALAGEM.IDSKUANYMARKET, "
    "PCEMBALAGEM.ENVIARANYMARKET, PCEMBALAGEM.ROWID" VTQ_EMB_TABELAS
    " AND PCEMBALAGEM.DTINATIVO IS NULL AND R.ATIVO = 'S' "
    "ORDER BY PCEMBALAGEM.CODFILIAL, PCEMBALAGEM.CODPRODANYMARKET, PCPRODUT.CODPRODPRINC, PCEMBALAGEM.CODPROD, "
    "PCEMBALAGEM.QTUNIT, PCEMBALAGEM.CODAUXILIAR";

// The %s stays in the SQL text where the auxiliary code goes; the department variant adds a second
// %s, after it, for the user whose released departments filter the products.
#define VTQ_EMB_CODIGO " AND PCEMBALAGEM.CODAUXILIAR = %s"
// The departments released to the user.
#define VTQ_EMB_DEPTOS                                                                                \
    " AND TO_CHAR (PCPRODUT.CODEPTO) IN (SELECT PCLIB.CODIGOA FROM PCLIB WHERE PCLIB.CODTABELA = 2 " \
    "AND PCLIB.CODFUNC = %s)"
// The main product: the packaging search filters by it.
#define VTQ_PROD_EMB "SELECT DISTINCT PCPRODUT.CODPRODPRINC" VTQ_EMB_TABELAS VTQ_EMB_CODIGO
// The constructor appends " AND ROWNUM = 1", so the description query returns at most one row even
// when several packagings share the auxiliary code; the main-product query uses DISTINCT instead
// and can still return more than one product.
#define VTQ_DESC_EMB "SELECT NVL(DESCRICAOECF, DESCRICAO) AS DESCRICAO" VTQ_EMB_TABELAS VTQ_EMB_CODIGO

// A code outside 1 to 3 is shown as its bare number, e.g. 7 as '7'; a null code stays null.
#define VTQ_IMPORTADO(c)                                                                                  \
    "DECODE (" c ", 1, '1 - Não Processado', 2, '2 - Processado e aceito pelo Vodavuz', 3, '3 - Rejeitado', " \
    "TO_CHAR (" c "))"

// Lists web headers not yet accepted. IMPORTADO <> 2 also drops headers whose IMPORTADO is null,
// since that comparison is unknown for null. NOT EXISTS keeps a header whose NUMPED matches no
// PCPEDC row, and that includes a null NUMPED. This runs on the ERP session, while kPedidoImp runs
// on the login session.
const char* const kPedidoNeg =
    "SELECT " VTQ_IMPORTADO("IMPORTADO") " AS IMPORTADO, OBSERVACAO_PC, RETORNO, POSICAO_ATUAL, NUMPEDRCA, CODUSUR, "
    "CGCCLI, DTABERTURAPEDPALM, DTFECHAMENTOPEDPALM, NUMPEDCLI, CODFILIAL, CODFILIALNF, VLFRETE, CODCOB, CODPLPAG, "
    "CONDVENDA, OBS1, 'W - Web' AS ORIGEMPED, DECODE (TIPODOCUMENTO, 'C', 'Cupom Fiscal', 'N', 'Nota Fiscal', "
    "'A', 'Ambos (Cupom Fiscal / Nota Fiscal)', TIPODOCUMENTO) AS TIPODOCUMENTO, CODCLI, ASSINATURA, NUMPED "
    "FROM PCPEDCFV WHERE " VTQ_PEDIDO_WEB " AND IMPORTADO <> 2 "
    "AND NOT EXISTS (SELECT 1 FROM PCPEDC WHERE PCPEDC.NUMPED = PCPEDCFV.NUMPED) "
    "ORDER BY PCPEDCFV.DTINCLUSAO DESC, PCPEDCFV.CODCLI, PCPEDCFV.NUMPEDRCA";

// Example: code 'BK' with name 'BOLETO BANCARIO' gives 'BK - Boleto Bancario'; when the join finds
// no row, Oracle's || treats the null name as empty, giving 'BK - '.
#define VTQ_CODIGO_NOME(codigo, nome) codigo " || ' - ' || INITCAP (" nome ")"

// Lists accepted headers only (IMPORTADO = 2). Every look-up is an outer join, so a header with an
// unknown charge, payment plan, customer or seller still appears, labelled by its code alone.
const char* const kPedidoImp =
    "SELECT " VTQ_IMPORTADO("F.IMPORTADO") " AS \"Importado\", "
    "DECODE (F.POSICAO_ATUAL, 'L', 'L - Liberado', 'M', 'M - Montado', 'F', 'F - Faturado', 'C', 'C - Cancelado', "
    "'B', 'B - Bloqueado', 'P', 'P - Pendente', F.POSICAO_ATUAL) AS \"Posição Pedido\", "
    "F.NUMPEDRCA AS \"Num.Ped. RCA\", F.NUMPEDCLI AS \"Num.Ped. Cli. AnyMarket\", F.NUMPED AS \"Num.Ped. Vodavuz\", "
    "F.DTABERTURAPEDPALM AS \"Dt. Abertura Ped. Palm.\", F.DTFECHAMENTOPEDPALM AS \"Dt. Fecham Ped. Palm.\", "
    "F.CODFILIALNF AS \"Cód. Filial Fat.\", F.VLFRETE AS \"Vlr. Frete\", "
    VTQ_CODIGO_NOME("F.CODCOB", "COB.COBRANCA") " AS \"Cobrança\", "
    VTQ_CODIGO_NOME("F.CODPLPAG", "PL.DESCRICAO") " AS \"Pl. Pagto\", "
    "F.OBS1 AS \"Status Pagto AnyMarket\", F.OBSENTREGA1 AS \"Tipo de Entrega\", 'W - Web' AS \"Origem do Pedido\", "
    VTQ_CODIGO_NOME("F.CODCLI", "CLI.CLIENTE") " AS \"Cliente\", F.CGCCLI AS \"CNPJ/CPF Cliente\", "
    VTQ_CODIGO_NOME("F.CODUSUR", "U.NOME") " AS \"RCA\", F.ASSINATURA AS \"Token AnyMarket\", "
    "F.OBSERVACAO_PC AS \"Observação Importação Dudezudivar Vodavuz\" "
    "FROM PCPEDCFV F LEFT JOIN PCCOB COB ON COB.CODCOB = F.CODCOB LEFT JOIN PCCLIENT CLI ON CLI.CODCLI = F.CODCLI "
    "LEFT JOIN PCUSUARI U ON U.CODUSUR = F.CODUSUR LEFT JOIN PCPLPAG PL ON PL.CODPLPAG = F.CODPLPAG "
    "WHERE F." VTQ_PEDIDO_WEB " AND F.IMPORTADO = 2 ORDER BY F.DTINCLUSAO DESC, F.CODCLI, F.NUMPEDRCA";

// Lists every rejected item line, with no filter. Carriage returns in the observation become " / "
// so the text stays on one grid row.
const char* const kItensRejeitados =
    "SELECT PCPEDIFV.NUMPEDRCA AS \"Nº Ped. RCA\", PCPEDIFV.CGCCLI AS \"CNPJ/CPF Cliente\", "
    "PCPEDIFV.CODUSUR AS \"Cód. RCA\", PCPEDIFV.DTABERTURAPEDPALM AS \"Dt. Abertura Ped. Web\", "
    "PCPEDIFV.NUMSEQ AS \"Nº Seq.\", PCPEDIFV.CODPROD AS \"Cód. Prod.\", PCPEDIFV.CODAUXILIAR, "
    "INITCAP (PCPRODUT.DESCRICAO) AS \"Descrição\", PCPEDIFV.QT AS \"Qtde\", PCPEDIFV.PVENDA AS \"Prç. Venda\", "
    "PCPEDIFV.QT_FATURADA AS \"Qtde Faturada\", "
    "TRIM (REPLACE (PCPEDIFV.OBSERVACAO_PC, CHR (13), ' / ')) AS \"Observação Importação\", "
    "PCPEDIFV.DTINCLUSAO AS \"Dt. Inclusão\", PCPEDIFV.VERSAOPKG AS \"Versão Package Integração\" "
    // Outer join: a line refused for an unknown or missing product is the one to correct.
    "FROM PCPEDIFV LEFT JOIN PCPRODUT ON PCPRODUT.CODPROD = PCPEDIFV.CODPROD ORDER BY PCPEDIFV.NUMSEQ";

// NVL turns a null STATUS into ' ', so an order without a status counts as open; a bare NOT IN
// would drop it. Sorting by the order's day alone leaves orders of the same day in no fixed order.
// The constructor builds two queries from this text on the login session.
const char* const kFeedOrdersAbertos =
    "SELECT * FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NVL (STATUS, ' ') "
    "NOT IN (" VTQ_STATUS_FINAIS ") ORDER BY TRUNC (DTPEDIDO)";

// Both date arguments are TRUNC (SYSDATE), so the import covers today only. The three %s stay in
// the text where the other arguments go.
const char* const kIntegracaoPedido =
    "BEGIN\n"
    "  DUDEZUDIVAR.IMPORTARPEDIDO(1, TRUNC (SYSDATE), TRUNC (SYSDATE), %s, NULL, %s, %s);\n"
    "END;";

// The component name is ASCII and read as Latin-1. The empty SQL default gives the queries that
// are created with no statement text.
OraQuery componente(OraSession* pSessao, const char* pNome, const QString& pSql = {}) {
    return OraQuery(pSessao, QString::fromLatin1(pNome), pSql);
}
// SQL literals are read as UTF-8 because their aliases carry accented letters; this overload lets
// callers pass the constants and macros as raw literals.
OraQuery componente(OraSession* pSessao, const char* pNome, const char* pSql) {
    return componente(pSessao, pNome, QString::fromUtf8(pSql));
}

}  // namespace

// Members are initialised in their declaration order, whatever the order written here. dmRotina
// must already exist, because the queries below are created on its dbLogin session. The purge
// queries take entries 2, 3, 4, 0 and 1 of kPurgaImportacao by position, so reordering that table
// changes which statement each one runs. The "WHERE 0 = 1" queries return no rows.
TdmDados::TdmDados(OraSession* pErp)
    : TDataModule(QStringLiteral("TdmDados")),
      qryDadosSessao(componente(pErp, "qryDadosSessao",
                                "SELECT SUBSTR (SYS_CONTEXT ('USERENV', 'TERMINAL'), 1, 64) AS EQUIPAMENTO, "
                                "SUBSTR (SYS_CONTEXT ('USERENV', 'OS_USER'), 1, 30) AS USUARIOSO, "
                                "SUBSTR (SYS_CONTEXT ('USERENV', 'MODULE'), 1, 48) AS PROGRAMA FROM DUAL")),
      qryLogView(componente(pErp, "qryLogView")),
      qryQueueCatLogView(
          componente(pErp, "qryQueueCatLogView", logCatalogo(kLogCategoria, "VTQTBL_LOGFILACATEGORIA_ANYMARKET"))),
      qryQueueBrandLogView(
          componente(pErp, "qryQueueBrandLogView", logCatalogo(kLogMarca, "VTQTBL_LOGFILAMARCA_ANYMARKET"))),
      qryQueueVariationsLogView(
          componente(pErp, "qryQueueVariationsLogView", logCatalogo(kLogVariacao, "VTQTBL_LOGFILAVARIACAO_ANYMARKET"))),
      qryQueueProductLogView(componente(
          pErp, "qryQueueProductLogView",
          logCatalogo(kLogProduto, "VTQTBL_LOGFILAPRODUTO_ANYMARKET", "DTPROCESSAMENTO, CODPRODPRINC, CODPROD DESC",
                      "CODFUNCINCLUSAO AS \"Cód. Func. Inclusão\", "))),
      qryQueuePricesListLogView(
          componente(pErp, "qryQueuePricesListLogView", logCatalogo(kLogPreco, "VTQTBL_LOGFILAPRECO_ANYMARKET"))),
      qryQueueStockLogView(
          componente(pErp, "qryQueueStockLogView", logCatalogo(kLogEstoque, "VTQTBL_LOGFILAESTOQUE_ANYMARKET"))),
      qryQueueOrderLogView(componente(pErp, "qryQueueOrderLogView", kPedidos)),
      qryQueueStatusOrderLogView(componente(pErp, "qryQueueStatusOrderLogView", kStatusPedidos)),
      qryEmbalagem(componente(pErp, "qryEmbalagem", kEmbalagem)),
      qryGetProdEmb(componente(pErp, "qryGetProdEmb", VTQ_PROD_EMB)),
      qryGetDescEmb(componente(pErp, "qryGetDescEmb", VTQ_DESC_EMB " AND ROWNUM = 1")),
      qryGetProdEmb131(componente(pErp, "qryGetProdEmb131", VTQ_PROD_EMB VTQ_EMB_DEPTOS)),
      qryGetDescEmb131(componente(pErp, "qryGetDescEmb131", VTQ_DESC_EMB VTQ_EMB_DEPTOS " AND ROWNUM = 1")),
      qryGetFeedOrdersWint(componente(&dmRotina->dbLogin, "qryGetFeedOrdersWint", kFeedOrdersAbertos)),
      qryGetFeedOrdersWintExec(componente(&dmRotina->dbLogin, "qryGetFeedOrdersWintExec", kFeedOrdersAbertos)),
      qryPedidoVodavuzNeg(componente(pErp, "qryPedidoVodavuzNeg", kPedidoNeg)),
      qryPedidoVodavuzImp(componente(&dmRotina->dbLogin, "qryPedidoVodavuzImp", kPedidoImp)),
      qryItensRejeitados(componente(pErp, "qryItensRejeitados", kItensRejeitados)),
      qryLogPedNaoImp(componente(pErp, "qryLogPedNaoImp",
                                 "SELECT DTPROCESSAMENTO AS \"Dt. Processamento\", PROCESSO AS \"Processo\", "
                                 "ERRO AS \"Erro\" FROM VTQTBL_LOGIMPPED_ANYMARKET WHERE 0 = 0 "
                                 "ORDER BY DTPROCESSAMENTO DESC")),
      qryConsultaPedPopMenuExec(componente(&dmRotina->dbLogin, "qryConsultaPedPopMenuExec",
                                           "SELECT * FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE 0 = 1")),
      qryIntegracao(componente(&dmRotina->dbLogin, "qryIntegracao", kIntegracaoPedido)),
      qryIntegrarPedidoExec(componente(&dmRotina->dbLogin, "qryIntegrarPedidoExec")),
      qryDeleteVTQTBL_FILAPEDIDOC(
          componente(&dmRotina->dbLogin, "qryDeleteVTQTBL_FILAPEDIDOC", vtq::sync::kPurgaImportacao[2].sql)),
      qryDeleteVTQTBL_FILAPEDIDOI(
          componente(&dmRotina->dbLogin, "qryDeleteVTQTBL_FILAPEDIDOI", vtq::sync::kPurgaImportacao[3].sql)),
      qryDeleteVTQTBL_FILAPEDIDOP(
          componente(&dmRotina->dbLogin, "qryDeleteVTQTBL_FILAPEDIDOP", vtq::sync::kPurgaImportacao[4].sql)),
      qryDeleteFilaExec(componente(&dmRotina->dbLogin, "qryDeleteFilaExec")),
      qryDeletePCPEDIFV(componente(&dmRotina->dbLogin, "qryDeletePCPEDIFV", vtq::sync::kPurgaImportacao[0].sql)),
      qryDeletePCPEDIFVExec(componente(&dmRotina->dbLogin, "qryDeletePCPEDIFVExec")),
      qryDeletePCPEDCFV(componente(&dmRotina->dbLogin, "qryDeletePCPEDCFV", vtq::sync::kPurgaImportacao[1].sql)),
      qryDeletePCPEDCFVExec(componente(&dmRotina->dbLogin, "qryDeletePCPEDCFVExec")),
      qryUpdatePCPEDCFV(componente(&dmRotina->dbLogin, "qryUpdatePCPEDCFV", vtq::sync::kReabrirPedidoWeb)),
      qryUpdatePCPEDCFVExec(componente(&dmRotina->dbLogin, "qryUpdatePCPEDCFVExec")),
      // A header without a position is not cancelled either.
      qryConsultarPedido(componente(&dmRotina->dbLogin, "qryConsultarPedido",
                                    "SELECT COUNT (*) FROM PCPEDCFV WHERE NUMPEDRCA = %s "
                                    "AND NVL (POSICAO_ATUAL, ' ') <> 'C'")),
      qryConsultarPedidoExec(
          componente(&dmRotina->dbLogin, "qryConsultarPedidoExec", "SELECT COUNT (*) FROM PCPEDCFV WHERE 0 = 1")),
      qryUpdateCadCliPedCab(componente(pErp, "qryUpdateCadCliPedCab", vtq::sync::kClientePedidoWeb)),
      qryUpdateCadCliPedItem(componente(pErp, "qryUpdateCadCliPedItem", vtq::sync::kClienteItensWeb)),
      qryUpdateCadCliExec(componente(pErp, "qryUpdateCadCliExec")) {}

// The components on the operator's session, in declaration order.
void TdmDados::definirSessaoErp(OraSession* pErp) {
    // Holds exactly the 21 queries the constructor creates on pErp. A query added on pErp must be
    // added here as well, or a session change leaves it on the old session; the dbLogin queries
    // are not listed and keep that session.
    static constexpr OraQuery TdmDados::*kErp[] = {
    &TdmDados::qryDadosSessao,
    &TdmDados::qryLogView,
    &TdmDados::qryQueueCatLogView,
    &TdmDados::qryQueueBrandLogView,
    &TdmDados::qryQueueVariationsLogView,
    &TdmDados::qryQueueProductLogView,
    &TdmDados::qryQueuePricesListLogView,
    &TdmDados::qryQueueStockLogView,
    &TdmDados::qryQueueOrderLogView,
    &TdmDados::qryQueueStatusOrderLogView,
    &TdmDados::qryEmbalagem,
    &TdmDados::qryGetProdEmb,
    &TdmDados::qryGetDescEmb,
    &TdmDados::qryGetProdEmb131,
    &TdmDados::qryGetDescEmb131,
    &TdmDados::qryPedidoVodavuzNeg,
    &TdmDados::qryItensRejeitados,
    &TdmDados::qryLogPedNaoImp,
    &TdmDados::qryUpdateCadCliPedCab,
    &TdmDados::qryUpdateCadCliPedItem,
    &TdmDados::qryUpdateCadCliExec};
    // A null pErp is passed on as it is; qryEmbalagemAfterPost checks for a missing session before
    // it commits.
    for (OraQuery TdmDados::*q : kErp) (this->*q).setSession(pErp);
}

// Commits the session of qryEmbalagem, which definirSessaoErp also gives to the other queries in
// kErp. On failure it rolls back and rethrows with the operator's prefix.
void TdmDados::qryEmbalagemAfterPost(OraQuery& /*DataSet*/) {
    OraSession* sessao = qryEmbalagem.session();
    // With no session there is nothing to commit or roll back, so it throws at once.
    if (sessao == nullptr) throw std::runtime_error("Erro atualizar embalagens: sem sessão do ERP");
    try {
        sessao->commit();
    } catch (const vtq::db::OraError& e) {
        // A failing rollback is swallowed so that the commit error reaches the caller. The
        // database error is rethrown as OraError with its code and connection-lost flag; only the
        // message gains the prefix.
        try {
            sessao->rollback();
        } catch (const std::exception&) {
        }
        // Still a database error: its detail stays apart from the line the operator reads.
        throw vtq::db::OraError(e.code(), QStringLiteral("Erro atualizar embalagens: ") + e.message(),
                                e.connectionLost());
    } catch (const std::exception& e) {
        // As above, a failing rollback must not replace the commit error.
        try { sessao->rollback(); } catch (const std::exception&) {}
        // what() is read as UTF-8, and the prefixed message is turned back into a std::string for
        // runtime_error.
        throw std::runtime_error(
            QStringLiteral("Erro atualizar embalagens: %1").arg(QString::fromUtf8(e.what())).toStdString());
    }
}
