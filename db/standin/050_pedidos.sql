-- The order side: the marketplace feed record, the three order-import tables the routine fills,
-- the order-status queue with its log, the ERP's web-order and order tables, and stand-ins of the
-- ERP's import and cancellation procedures. Types as in 040_catalogo.sql (DATE as timestamp(0),
-- NUMBER as numeric, VARCHAR2 as varchar, CLOB as text); marketplace order numbers numeric(18),
-- values numeric(18,6). No foreign keys.

-- ---------------------------------------------------------------- "today" of the stand-in

-- The stand-in procedures date what they write with oracompat.hoje(): the day set in this one-row
-- table, or the server's date when none is set. Tests set it to place an order days in the past
-- (the payment check reads orders of the last five days against the routine's own SYSDATE).
CREATE TABLE oracompat.relogio (
  UNICO  boolean       DEFAULT true PRIMARY KEY CHECK (UNICO),
  HOJE   timestamp(0)
);

CREATE FUNCTION oracompat.hoje() RETURNS timestamp(0)
  LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT date_trunc('day', HOJE) FROM oracompat.relogio),
                  date_trunc('day', LOCALTIMESTAMP(0)))::timestamp(0)
$$;

-- ---------------------------------------------------------------- ERP master data

CREATE TABLE PCFILIAL (
  CODIGO       varchar(2)   NOT NULL,
  RAZAOSOCIAL  varchar(200),
  FANTASIA     varchar(200),
  CGC          varchar(20),
  CONSTRAINT "PK_PCFILIAL" PRIMARY KEY (CODIGO)
);

CREATE TABLE PCEMPR (
  MATRICULA  numeric(10)  NOT NULL,
  NOME       varchar(200),
  USUARIOBD  varchar(30),
  CODPERFIL  numeric(10),
  CODIDIOMA  varchar(10),
  CONSTRAINT "PK_PCEMPR" PRIMARY KEY (MATRICULA)
);

-- The ERP installation's own settings (one row).
CREATE TABLE PCCONSUM (
  CODCLIPC  numeric(10)
);

CREATE TABLE PCUSUARI (
  CODUSUR  numeric(10)  NOT NULL,
  NOME     varchar(200),
  CONSTRAINT "PK_PCUSUARI" PRIMARY KEY (CODUSUR)
);

CREATE TABLE PCCOB (
  CODCOB   varchar(4)  NOT NULL,
  COBRANCA varchar(200),
  CONSTRAINT "PK_PCCOB" PRIMARY KEY (CODCOB)
);

CREATE TABLE PCPLPAG (
  CODPLPAG   numeric(10)  NOT NULL,
  DESCRICAO  varchar(200),
  CONSTRAINT "PK_PCPLPAG" PRIMARY KEY (CODPLPAG)
);

CREATE TABLE PCFORNEC (
  CODFORNEC   numeric(10)  NOT NULL,
  FORNECEDOR  varchar(200),
  CONSTRAINT "PK_PCFORNEC" PRIMARY KEY (CODFORNEC)
);

-- CGCENT holds the tax number as the ERP formats it (dots, slash, dash); readers compare digits.
CREATE TABLE PCCLIENT (
  CODCLI      numeric(10)   NOT NULL,
  CLIENTE     varchar(200),
  CGCENT      varchar(20),
  EMAIL       varchar(200),
  TELENT      varchar(30),
  ENDERENT    varchar(200),
  NUMEROENT   varchar(20),
  BAIRROENT   varchar(100),
  MUNICENT    varchar(100),
  ESTENT      varchar(2),
  CEPENT      varchar(10),
  CODUSUR1    numeric(10),
  CODATV1     numeric(10),
  CODPRACA    numeric(10),
  DTCADASTRO  timestamp(0)  DEFAULT LOCALTIMESTAMP(0),
  CONSTRAINT "PK_PCCLIENT" PRIMARY KEY (CODCLI)
);

-- ---------------------------------------------------------------- the marketplace feed record

CREATE TABLE VTQTBL_FEEDORDERS_ANYMARKET (
  NUMPEDRCA          numeric(18)    NOT NULL,
  TOKEN              varchar(100),
  STATUS             varchar(30),
  MARKETPLACEID      varchar(100),
  MARKETPLACENUMBER  varchar(100),
  MARKETPLACE        varchar(100),
  MARKETPLACESTATUS  varchar(100),
  DTPEDIDO           timestamp(0),
  CGCCLIENTE         varchar(20),
  CLIENTE            varchar(200),
  VLTOTAL            numeric(18,6),
  CHAVENFE           varchar(45),
  PROCESSADO         varchar(1),
  DTPROCESSAMENTO    timestamp(0)   DEFAULT LOCALTIMESTAMP(0),
  CONSTRAINT "PK_FEEDORDERS_ANYMARKET" PRIMARY KEY (NUMPEDRCA)
);

-- ---------------------------------------------------------------- order-import tables

-- Header: one row per order; INTEGRADO 'N' until the ERP import took it ('S').
CREATE TABLE VTQTBL_FILAPEDIDOC_ANYMARKET (
  NUMPEDRCA            numeric(18)    NOT NULL,
  ORIGEMPEDIDO         varchar(100),
  DTABERTURAPEDPALM    timestamp(0),
  DTFECHAMENTOPEDPALM  timestamp(0),
  VLDESCONTO           numeric(18,6),
  VLFRETE              numeric(18,6),
  VLATEND              numeric(18,6),
  MARKETPLACEID        varchar(100),
  NUMPEDCLI            varchar(100),
  STATUSPEDIDO         varchar(100),
  CODSTATUSPEDIDO      varchar(30),
  VLTOTAL              numeric(18,6),
  STATUSTRANSMISSAO    varchar(100),
  ENVIARXML            varchar(1),
  TELCELENT            varchar(30),
  CGC                  varchar(20),
  TIPODOCUMENTO        varchar(10),
  EMAIL                varchar(200),
  CLIENTE              varchar(200),
  TELENT               varchar(30),
  ENDERENTFULL         varchar(400),
  MUNICENT             varchar(100),
  COMPLEMENTOENT       varchar(200),
  PAISENT              varchar(100),
  BAIRROENT            varchar(100),
  NUMEROENT            varchar(20),
  ESTENT               varchar(30),
  ENDERENT             varchar(200),
  CEPENT               varchar(10),
  MUNICCOB             varchar(100),
  COMPLEMENTOCOB       varchar(200),
  BAIRROCOB            varchar(100),
  NUMEROCOB            varchar(20),
  PONTOREFER           varchar(200),
  ESTCOB               varchar(30),
  ENDERCOB             varchar(200),
  CEPCOB               varchar(10),
  ENDERCOMFULL         varchar(400),
  MUNICCOM             varchar(100),
  COMPLEMENTOCOM       varchar(200),
  BAIRROCOM            varchar(100),
  NUMEROCOM            varchar(20),
  ESTCOM               varchar(30),
  ENDERCOM             varchar(200),
  CEPCOM               varchar(10),
  TIPOFRETE            varchar(60),
  INTEGRADO            varchar(1),
  CONSTRAINT "PK_FILAPEDIDOC_ANYMARKET" PRIMARY KEY (NUMPEDRCA)
);

-- Items: CODPROD is the marketplace's partner id of the SKU, text as the marketplace holds it; the
-- ERP import checks it against PCPRODUT.
CREATE TABLE VTQTBL_FILAPEDIDOI_ANYMARKET (
  NUMPEDRCA          numeric(18)    NOT NULL,
  NUMSEQ             numeric(5)     NOT NULL,
  CODAUXILIAR        varchar(20),
  CODPROD            varchar(40),
  DESCRICAO          varchar(200),
  TIPOENVIO          varchar(60),
  DTABERTURAPEDPALM  timestamp(0),
  CGCCLI             varchar(20),
  QT                 numeric(18,6),
  VLDESCONTOITEM     numeric(18,6),
  PTABELA            numeric(18,6),
  VLITEM             numeric(18,6),
  PVENDA             numeric(18,6),
  CONSTRAINT "PK_FILAPEDIDOI_ANYMARKET" PRIMARY KEY (NUMPEDRCA, NUMSEQ)
);

CREATE TABLE VTQTBL_FILAPEDIDOP_ANYMARKET (
  NUMPEDRCA          numeric(18)    NOT NULL,
  NUMSEQ             numeric(5)     NOT NULL,
  CODBANDEIRACARTAO  varchar(60),
  NUMPARCELAS        numeric(3),
  METODO             varchar(60),
  TIPOPAGAMENTO      varchar(60),
  STATUSPAGAMENTO    varchar(60),
  VLPAGO             numeric(18,6),
  CONSTRAINT "PK_FILAPEDIDOP_ANYMARKET" PRIMARY KEY (NUMPEDRCA, NUMSEQ)
);

-- What the ERP import logged for an order it did not take.
CREATE TABLE VTQTBL_LOGIMPPED_ANYMARKET (
  DTPROCESSAMENTO  timestamp(0)   DEFAULT LOCALTIMESTAMP(0) NOT NULL,
  PROCESSO         varchar(100),
  ERRO             varchar(4000),
  NUMPEDRCA        numeric(18)
);

-- ---------------------------------------------------------------- order-status queue

-- Filled by the ERP when an order of this integration is cancelled (POSICAO 'C') or invoiced ('F').
CREATE TABLE VTQTBL_STATUSPEDIDO_ANYMARKET (
  CODFILASTATUS       numeric(10)    NOT NULL,
  DTINCLUSAO          timestamp(0)   DEFAULT LOCALTIMESTAMP(0),
  NUMPEDRCA           numeric(18),
  NUMPEDCLI           varchar(15),
  NUMPED              numeric(10),
  NUMTRANSVENDA       numeric(10),
  CODCLI              numeric(10),
  POSICAO             varchar(1),
  STATUS              varchar(30),
  COMANDO             varchar(400),
  COMANDOREQUEST      varchar(4000),  -- the invoice body (key, series, number, date, links) is longer than 150
  NUMNOTA             numeric(10),
  SERIE               varchar(5),
  CHAVENFE            varchar(45),
  DTA_HORAENVIOSEFAZ  varchar(45),
  DTPREVENTREGA       varchar(45),
  VLTOTAL             numeric(18,6),
  XMLNFE              text,
  LINKXML             varchar(1000),
  LINKDANFE           varchar(1000),
  DTPROCESSAMENTO     timestamp(0),
  OBSPROCESSAMENTO    varchar(400),
  CONSTRAINT "PK_STATUSPEDIDO_ANYMARKET" PRIMARY KEY (CODFILASTATUS)
);

CREATE TABLE VTQTBL_LOGSTATUSPEDIDO_ANYMARKET (LIKE VTQTBL_STATUSPEDIDO_ANYMARKET);
ALTER TABLE VTQTBL_LOGSTATUSPEDIDO_ANYMARKET
  ADD CONSTRAINT "PK_LOGSTATUSPEDIDO_ANYMARKET" PRIMARY KEY (CODFILASTATUS);

-- Insert target of the payment check's log (the routine opens it, writes nothing to it today).
CREATE TABLE VTQTBL_LOGSTATUSPAY_ANYMARKET (
  CLIENTE          varchar(200),
  DATA             timestamp(0),
  NUMPEDCLI        varchar(100),
  NUMPEDRCA        numeric(18),
  OBS1             varchar(50),
  POSICAO          varchar(1),
  VLATEND          numeric(18,6),
  DTPROCESSAMENTO  timestamp(0)   DEFAULT LOCALTIMESTAMP(0)
);

-- ---------------------------------------------------------------- ERP web orders and orders

-- Web-order header as the ERP import leaves it: IMPORTADO 1 not processed, 2 accepted (NUMPED is
-- the order it made), 3 rejected (OBSERVACAO_PC says why).
CREATE TABLE PCPEDCFV (
  NUMPEDRCA            numeric(18)     NOT NULL,
  CODUSUR              numeric(10)     NOT NULL,
  CGCCLI               varchar(18),
  DTABERTURAPEDPALM    timestamp(0),
  DTFECHAMENTOPEDPALM  timestamp(0),
  NUMPEDCLI            varchar(15),
  CODFILIAL            varchar(2),
  CODFILIALNF          varchar(2),
  VLFRETE              numeric(18,6),
  CODCOB               varchar(4),
  CODPLPAG             numeric(10),
  CONDVENDA            numeric(3),
  OBS1                 varchar(50),
  OBS2                 varchar(50),
  OBSENTREGA1          varchar(100),
  ORIGEMPED            varchar(1),
  TIPODOCUMENTO        varchar(1),
  CODCLI               numeric(10),
  ASSINATURA           varchar(100),
  NUMPED               numeric(10),
  IMPORTADO            numeric(1),
  OBSERVACAO_PC        varchar(4000),
  RETORNO              numeric(10),
  POSICAO_ATUAL        varchar(1),
  CODFORNECFRETE       numeric(10),
  DTINCLUSAO           timestamp(0)    DEFAULT LOCALTIMESTAMP(0),
  CONSTRAINT "PK_PCPEDCFV" PRIMARY KEY (NUMPEDRCA)
);

-- An older copy the order view still reads.
CREATE TABLE PCPEDCFV_BKP_04012023 (LIKE PCPEDCFV);

CREATE TABLE PCPEDIFV (
  NUMPEDRCA          numeric(18)     NOT NULL,
  NUMSEQ             numeric(5)      NOT NULL,
  CGCCLI             varchar(18),
  CODUSUR            numeric(10),
  DTABERTURAPEDPALM  timestamp(0),
  CODPROD            numeric(10),
  CODAUXILIAR        numeric(20),
  QT                 numeric(18,6),
  PVENDA             numeric(18,6),
  PTABELA            numeric(18,6),
  QT_FATURADA        numeric(18,6),
  OBSERVACAO_PC      varchar(4000),
  DTINCLUSAO         timestamp(0)    DEFAULT LOCALTIMESTAMP(0),
  VERSAOPKG          varchar(20),
  CONSTRAINT "PK_PCPEDIFV" PRIMARY KEY (NUMPEDRCA, NUMSEQ)
);

-- The ERP order. POSICAO: 'L' released, 'B' blocked, 'P' pending, 'M' assembled, 'F' invoiced,
-- 'C' cancelled. OBS2 marks this integration's orders.
CREATE TABLE PCPEDC (
  NUMPED         numeric(10)     NOT NULL,
  NUMPEDRCA      numeric(18),
  NUMPEDCLI      varchar(15),
  CODCLI         numeric(10),
  CODFILIAL      varchar(2),
  CODUSUR        numeric(10),
  DATA           timestamp(0),
  VLATEND        numeric(18,6),
  VLTOTAL        numeric(18,6),
  VLFRETE        numeric(18,6),
  POSICAO        varchar(1),
  OBS1           varchar(50),
  OBS2           varchar(50),
  NUMTRANSVENDA  numeric(10),
  DTCANCEL       timestamp(0),
  CODFUNCCANC    numeric(10),
  MOTIVOCANC     varchar(200),
  CONSTRAINT "PK_PCPEDC" PRIMARY KEY (NUMPED)
);
-- The ERP looks its orders up by the sales rep's number as well.
CREATE INDEX PCPEDC_IDX_NUMPEDRCA ON PCPEDC (NUMPEDRCA);

-- ---------------------------------------------------------------- the ERP order import

CREATE SCHEMA dudezudivar;

CREATE SEQUENCE dudezudivar.numped START 1001;

-- One row per call, for tests: the arguments as received and what the call did.
CREATE TABLE dudezudivar.chamadas (
  SEQ          bigserial PRIMARY KEY,
  DTCHAMADA    timestamp(0)  DEFAULT LOCALTIMESTAMP(0),
  TIPOLEITURA  numeric,
  DATAINICIAL  timestamp(0),
  DATAFINAL    timestamp(0),
  CODFILIAL    text,
  TIPOREG      text,
  CODUSUR      numeric,
  NUMPEDRCA    numeric,
  RESULTADO    text
);

-- Stand-in of the ERP import, deterministic for tests and the demo. For each import header with
-- INTEGRADO 'N' (only p_numpedrca's when given):
--   * the web order (PCPEDCFV, PCPEDIFV) is written again from the import rows;
--   * an order without items, or with an item whose CODPROD is not a product of PCPRODUT, is
--     rejected: IMPORTADO 3, the reason in OBSERVACAO_PC (and per item) and in
--     VTQTBL_LOGIMPPED_ANYMARKET; no PCPEDC row;
--   * a valid order gets a PCPEDC row dated oracompat.hoje(), OBS2 'INTEGRACAO ANYMARKET', the
--     customer found by the digits of its tax number or created; a PENDING order waits for
--     payment (POSICAO 'B', OBS1 'Aguardando Pagamento'), any other is released ('L');
--   * an order that already has its PCPEDC row is left as it is;
--   * the header is set INTEGRADO 'S'.
-- Then each web order of this integration that waits (IMPORTADO 1, as the routine's reprocessing
-- leaves it; only p_numpedrca's when given) is imported from the web order itself, with the
-- operator's corrections:
--   * an item's product is its CODPROD when PCPRODUT has it, else the product of the packaging with
--     its CODAUXILIAR (the configured branch's first); an item with neither rejects the order;
--   * the customer is the web order's CODCLI when PCCLIENT has it, else the one found by the digits
--     of CGCCLI; without one the order is rejected;
--   * accepted: a PCPEDC row as above (values and payment state from the routine's import header
--     when it is there, else the items' total and released), IMPORTADO 2, its NUMPED and CODCLI;
--     rejected: IMPORTADO 3, the reason in OBSERVACAO_PC (and per item) and in the import log;
--   * a web order whose PCPEDC row exists is set IMPORTADO 2 with that order.
-- A number given that neither part found is logged as not found. Every call is recorded in
-- dudezudivar.chamadas. Nothing is committed here: the caller commits.
CREATE PROCEDURE dudezudivar.importarpedido(
    p_tipoleitura numeric DEFAULT NULL, p_datainicial timestamp DEFAULT NULL,
    p_datafinal timestamp DEFAULT NULL, p_codfilial text DEFAULT NULL, p_tiporeg text DEFAULT NULL,
    p_codusur numeric DEFAULT NULL, p_numpedrca numeric DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  h        VTQTBL_FILAPEDIDOC_ANYMARKET%ROWTYPE;
  it       VTQTBL_FILAPEDIDOI_ANYMARKET%ROWTYPE;
  w        PCPEDCFV%ROWTYPE;
  wi       PCPEDIFV%ROWTYPE;
  v_status text;
  v_vlatend numeric;
  v_vltotal numeric;
  v_cli    numeric;
  v_numped numeric;
  v_motivo text;
  v_item   text;
  v_prod   numeric;
  v_found  boolean := false;
  v_result text := '';
BEGIN
  FOR h IN SELECT * FROM VTQTBL_FILAPEDIDOC_ANYMARKET C
            WHERE C.INTEGRADO = 'N' AND (p_numpedrca IS NULL OR C.NUMPEDRCA = p_numpedrca)
            ORDER BY C.NUMPEDRCA
  LOOP
    v_found := true;
    IF EXISTS (SELECT 1 FROM PCPEDC P WHERE P.NUMPEDRCA = h.NUMPEDRCA) THEN
      UPDATE VTQTBL_FILAPEDIDOC_ANYMARKET SET INTEGRADO = 'S' WHERE NUMPEDRCA = h.NUMPEDRCA;
      v_result := v_result || h.NUMPEDRCA || ':JA IMPORTADO ';
      CONTINUE;
    END IF;

    DELETE FROM PCPEDIFV WHERE NUMPEDRCA = h.NUMPEDRCA;
    DELETE FROM PCPEDCFV WHERE NUMPEDRCA = h.NUMPEDRCA;
    v_motivo := NULL;
    FOR it IN SELECT * FROM VTQTBL_FILAPEDIDOI_ANYMARKET FI
              WHERE FI.NUMPEDRCA = h.NUMPEDRCA ORDER BY FI.NUMSEQ
    LOOP
      v_prod := NULL;
      v_item := NULL;
      IF it.CODPROD ~ '^\s*[0-9]{1,10}\s*$' THEN
        SELECT P.CODPROD INTO v_prod FROM PCPRODUT P WHERE P.CODPROD = trim(it.CODPROD)::numeric;
      END IF;
      IF v_prod IS NULL THEN
        v_item := format('Produto %s nao cadastrado', COALESCE(it.CODPROD, '(vazio)'));
        v_motivo := CASE WHEN v_motivo IS NULL THEN '' ELSE v_motivo || chr(13) END
                    || format('Item %s: %s', it.NUMSEQ, v_item);
      END IF;
      INSERT INTO PCPEDIFV (NUMPEDRCA, NUMSEQ, CGCCLI, CODUSUR, DTABERTURAPEDPALM, CODPROD, CODAUXILIAR,
                            QT, PVENDA, PTABELA, QT_FATURADA, OBSERVACAO_PC, VERSAOPKG)
      VALUES (h.NUMPEDRCA, it.NUMSEQ, it.CGCCLI, p_codusur, it.DTABERTURAPEDPALM, v_prod,
              CASE WHEN it.CODAUXILIAR ~ '^[0-9]{1,20}$' THEN it.CODAUXILIAR::numeric END,
              it.QT, it.PVENDA, it.PTABELA, 0, v_item, 'STANDIN');
    END LOOP;
    IF NOT EXISTS (SELECT 1 FROM VTQTBL_FILAPEDIDOI_ANYMARKET FI WHERE FI.NUMPEDRCA = h.NUMPEDRCA) THEN
      v_motivo := 'Pedido sem itens';
    END IF;

    IF v_motivo IS NULL THEN
      SELECT C.CODCLI INTO v_cli FROM PCCLIENT C
       WHERE regexp_replace(C.CGCENT, '[^0-9]', '', 'g') = regexp_replace(h.CGC, '[^0-9]', '', 'g')
       ORDER BY C.CODCLI LIMIT 1;
      IF v_cli IS NULL THEN
        SELECT COALESCE(max(C.CODCLI), 0) + 1 INTO v_cli FROM PCCLIENT C;
        INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT, EMAIL, TELENT, ENDERENT, NUMEROENT, BAIRROENT,
                              MUNICENT, ESTENT, CEPENT, CODUSUR1)
        VALUES (v_cli, upper(h.CLIENTE), h.CGC, h.EMAIL, h.TELENT, h.ENDERENT, h.NUMEROENT, h.BAIRROENT,
                h.MUNICENT, left(h.ESTENT, 2), left(h.CEPENT, 10), p_codusur);
      END IF;
      v_numped := nextval('dudezudivar.numped');
      INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, NUMPEDCLI, CODCLI, CODFILIAL, CODUSUR, DATA, VLATEND, VLTOTAL,
                          VLFRETE, POSICAO, OBS1, OBS2)
      VALUES (v_numped, h.NUMPEDRCA, left(h.NUMPEDCLI, 15), v_cli, p_codfilial, p_codusur, oracompat.hoje(),
              h.VLATEND, h.VLTOTAL, h.VLFRETE,
              CASE WHEN h.CODSTATUSPEDIDO = 'PENDING' THEN 'B' ELSE 'L' END,
              CASE WHEN h.CODSTATUSPEDIDO = 'PENDING' THEN 'Aguardando Pagamento' ELSE 'Pagamento Aprovado' END,
              'INTEGRACAO ANYMARKET');
      v_result := v_result || h.NUMPEDRCA || ':IMPORTADO ';
    ELSE
      v_cli := NULL;
      v_numped := NULL;
      INSERT INTO VTQTBL_LOGIMPPED_ANYMARKET (DTPROCESSAMENTO, PROCESSO, ERRO, NUMPEDRCA)
      VALUES (LOCALTIMESTAMP(0), 'IMPORTARPEDIDO', format('Pedido %s rejeitado: %s', h.NUMPEDRCA, v_motivo),
              h.NUMPEDRCA);
      v_result := v_result || h.NUMPEDRCA || ':REJEITADO ';
    END IF;

    INSERT INTO PCPEDCFV (NUMPEDRCA, CODUSUR, CGCCLI, DTABERTURAPEDPALM, NUMPEDCLI, CODFILIAL, CODFILIALNF,
                          VLFRETE, OBS1, OBS2, ORIGEMPED, TIPODOCUMENTO, CODCLI, NUMPED, IMPORTADO,
                          OBSERVACAO_PC, POSICAO_ATUAL)
    VALUES (h.NUMPEDRCA, COALESCE(p_codusur, 0), left(h.CGC, 18), h.DTABERTURAPEDPALM, left(h.NUMPEDCLI, 15),
            p_codfilial, p_codfilial, h.VLFRETE, left(h.STATUSPEDIDO, 50), 'INTEGRACAO ANYMARKET', 'W', 'N',
            v_cli, v_numped, CASE WHEN v_motivo IS NULL THEN 2 ELSE 3 END, v_motivo,
            CASE WHEN v_motivo IS NULL THEN
              CASE WHEN h.CODSTATUSPEDIDO = 'PENDING' THEN 'B' ELSE 'L' END END);
    UPDATE VTQTBL_FILAPEDIDOC_ANYMARKET SET INTEGRADO = 'S' WHERE NUMPEDRCA = h.NUMPEDRCA;
  END LOOP;

  FOR w IN SELECT * FROM PCPEDCFV F
            WHERE F.IMPORTADO = 1 AND F.ORIGEMPED = 'W' AND F.OBS2 = 'INTEGRACAO ANYMARKET'
              AND (p_numpedrca IS NULL OR F.NUMPEDRCA = p_numpedrca)
            ORDER BY F.NUMPEDRCA
  LOOP
    v_found := true;
    SELECT min(P.NUMPED) INTO v_numped FROM PCPEDC P WHERE P.NUMPEDRCA = w.NUMPEDRCA;
    IF v_numped IS NOT NULL THEN
      UPDATE PCPEDCFV SET IMPORTADO = 2, NUMPED = v_numped WHERE NUMPEDRCA = w.NUMPEDRCA;
      v_result := v_result || w.NUMPEDRCA || ':JA IMPORTADO ';
      CONTINUE;
    END IF;

    v_motivo := NULL;
    FOR wi IN SELECT * FROM PCPEDIFV I WHERE I.NUMPEDRCA = w.NUMPEDRCA ORDER BY I.NUMSEQ
    LOOP
      v_prod := NULL;
      v_item := NULL;
      SELECT P.CODPROD INTO v_prod FROM PCPRODUT P WHERE P.CODPROD = wi.CODPROD;
      IF v_prod IS NULL AND wi.CODAUXILIAR IS NOT NULL THEN
        SELECT E.CODPROD INTO v_prod FROM PCEMBALAGEM E JOIN PCPRODUT P ON P.CODPROD = E.CODPROD
         WHERE E.CODAUXILIAR = wi.CODAUXILIAR
         ORDER BY (E.CODFILIAL IS NOT DISTINCT FROM COALESCE(p_codfilial, w.CODFILIAL)) DESC, E.CODFILIAL
         LIMIT 1;
      END IF;
      IF v_prod IS NULL THEN
        v_item := format('Produto do codigo de barras %s nao cadastrado', COALESCE(wi.CODAUXILIAR::text, '(vazio)'));
        v_motivo := CASE WHEN v_motivo IS NULL THEN '' ELSE v_motivo || chr(13) END
                    || format('Item %s: %s', wi.NUMSEQ, v_item);
      END IF;
      UPDATE PCPEDIFV SET CODPROD = v_prod, OBSERVACAO_PC = v_item
       WHERE NUMPEDRCA = wi.NUMPEDRCA AND NUMSEQ = wi.NUMSEQ;
    END LOOP;
    IF NOT EXISTS (SELECT 1 FROM PCPEDIFV I WHERE I.NUMPEDRCA = w.NUMPEDRCA) THEN
      v_motivo := 'Pedido sem itens';
    END IF;

    v_cli := NULL;
    IF v_motivo IS NULL THEN
      SELECT C.CODCLI INTO v_cli FROM PCCLIENT C WHERE C.CODCLI = w.CODCLI;
      IF v_cli IS NULL THEN
        SELECT C.CODCLI INTO v_cli FROM PCCLIENT C
         WHERE regexp_replace(C.CGCENT, '[^0-9]', '', 'g') = regexp_replace(w.CGCCLI, '[^0-9]', '', 'g')
         ORDER BY C.CODCLI LIMIT 1;
      END IF;
      IF v_cli IS NULL THEN
        v_motivo := format('Cliente %s nao cadastrado', COALESCE(w.CODCLI::text, w.CGCCLI, '(vazio)'));
      END IF;
    END IF;

    IF v_motivo IS NULL THEN
      v_status := NULL;
      v_vlatend := NULL;
      v_vltotal := NULL;
      SELECT C.CODSTATUSPEDIDO, C.VLATEND, C.VLTOTAL INTO v_status, v_vlatend, v_vltotal
        FROM VTQTBL_FILAPEDIDOC_ANYMARKET C WHERE C.NUMPEDRCA = w.NUMPEDRCA;
      IF v_vlatend IS NULL THEN
        SELECT sum(I.QT * I.PVENDA) INTO v_vlatend FROM PCPEDIFV I WHERE I.NUMPEDRCA = w.NUMPEDRCA;
      END IF;
      v_numped := nextval('dudezudivar.numped');
      INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, NUMPEDCLI, CODCLI, CODFILIAL, CODUSUR, DATA, VLATEND, VLTOTAL,
                          VLFRETE, POSICAO, OBS1, OBS2)
      VALUES (v_numped, w.NUMPEDRCA, w.NUMPEDCLI, v_cli, COALESCE(p_codfilial, w.CODFILIAL),
              COALESCE(p_codusur, w.CODUSUR), oracompat.hoje(), v_vlatend,
              COALESCE(v_vltotal, v_vlatend + COALESCE(w.VLFRETE, 0)), w.VLFRETE,
              CASE WHEN v_status = 'PENDING' THEN 'B' ELSE 'L' END,
              CASE WHEN v_status = 'PENDING' THEN 'Aguardando Pagamento' ELSE 'Pagamento Aprovado' END,
              'INTEGRACAO ANYMARKET');
      UPDATE PCPEDCFV SET IMPORTADO = 2, NUMPED = v_numped, CODCLI = v_cli, OBSERVACAO_PC = NULL,
                          POSICAO_ATUAL = CASE WHEN v_status = 'PENDING' THEN 'B' ELSE 'L' END
       WHERE NUMPEDRCA = w.NUMPEDRCA;
      v_result := v_result || w.NUMPEDRCA || ':IMPORTADO ';
    ELSE
      INSERT INTO VTQTBL_LOGIMPPED_ANYMARKET (DTPROCESSAMENTO, PROCESSO, ERRO, NUMPEDRCA)
      VALUES (LOCALTIMESTAMP(0), 'IMPORTARPEDIDO', format('Pedido %s rejeitado: %s', w.NUMPEDRCA, v_motivo),
              w.NUMPEDRCA);
      UPDATE PCPEDCFV SET IMPORTADO = 3, OBSERVACAO_PC = v_motivo, POSICAO_ATUAL = NULL
       WHERE NUMPEDRCA = w.NUMPEDRCA;
      v_result := v_result || w.NUMPEDRCA || ':REJEITADO ';
    END IF;
  END LOOP;

  IF NOT v_found AND p_numpedrca IS NOT NULL THEN
    INSERT INTO VTQTBL_LOGIMPPED_ANYMARKET (DTPROCESSAMENTO, PROCESSO, ERRO, NUMPEDRCA)
    VALUES (LOCALTIMESTAMP(0), 'IMPORTARPEDIDO',
            format('Pedido %s nao encontrado para importacao', p_numpedrca), p_numpedrca);
    v_result := 'NAO ENCONTRADO';
  END IF;
  INSERT INTO dudezudivar.chamadas (TIPOLEITURA, DATAINICIAL, DATAFINAL, CODFILIAL, TIPOREG, CODUSUR,
                                    NUMPEDRCA, RESULTADO)
  VALUES (p_tipoleitura, p_datainicial, p_datafinal, p_codfilial, p_tiporeg, p_codusur, p_numpedrca,
          NULLIF(trim(v_result), ''));
END $$;

-- The branch code may come as a bare number (the block carries the configured value as it is).
CREATE PROCEDURE dudezudivar.importarpedido(
    p_tipoleitura numeric, p_datainicial timestamp, p_datafinal timestamp, p_codfilial numeric,
    p_tiporeg text, p_codusur numeric, p_numpedrca numeric)
LANGUAGE sql AS $$
  CALL dudezudivar.importarpedido(p_tipoleitura, p_datainicial, p_datafinal, p_codfilial::text, p_tiporeg,
                                  p_codusur, p_numpedrca);
$$;

-- ---------------------------------------------------------------- the ERP order cancellation

CREATE SCHEMA pkg_cancela_pedido;

-- A row here makes the cancellation refuse that order (NUMPED null: every order).
CREATE TABLE pkg_cancela_pedido.recusar (
  NUMPED  numeric(10)
);

CREATE TABLE pkg_cancela_pedido.chamadas (
  SEQ          bigserial PRIMARY KEY,
  P_NUMPED     numeric,
  P_CODFUNC    numeric,
  P_MOTIVO     text,
  P_CODMOTIVO  numeric,
  P_CANCELADO  text
);

-- Cancels the ERP order: POSICAO 'C', the day, the employee and the reason. Answers 'S' when the
-- order is cancelled (already cancelled included), 'N' for an unknown or invoiced order or when
-- told to refuse. Does not commit.
CREATE PROCEDURE pkg_cancela_pedido.prc_cancela(
    p_numped numeric, p_codfunc numeric, p_motivo text, p_codmotivo numeric, OUT p_cancelado text)
LANGUAGE plpgsql AS $$
DECLARE
  v_posicao text;
BEGIN
  SELECT P.POSICAO INTO v_posicao FROM PCPEDC P WHERE P.NUMPED = p_numped FOR UPDATE;
  IF NOT FOUND OR v_posicao = 'F'
     OR EXISTS (SELECT 1 FROM pkg_cancela_pedido.recusar R WHERE R.NUMPED IS NULL OR R.NUMPED = p_numped) THEN
    p_cancelado := 'N';
  ELSE
    IF v_posicao IS DISTINCT FROM 'C' THEN
      UPDATE PCPEDC SET POSICAO = 'C', DTCANCEL = oracompat.hoje(), CODFUNCCANC = p_codfunc,
                        MOTIVOCANC = left(p_motivo, 200)
       WHERE NUMPED = p_numped;
    END IF;
    p_cancelado := 'S';
  END IF;
  INSERT INTO pkg_cancela_pedido.chamadas (P_NUMPED, P_CODFUNC, P_MOTIVO, P_CODMOTIVO, P_CANCELADO)
  VALUES (p_numped, p_codfunc, p_motivo, p_codmotivo, p_cancelado);
END $$;
