-- The ERP's catalogue tables that the catalogue queues read and write, and the six catalogue
-- queues with their log twins (Oracle types: DATE as timestamp(0), NUMBER as numeric,
-- VARCHAR2 as varchar, CLOB as text). ERP codes are numeric(10); marketplace ids and queue numbers
-- (CODFILA) numeric(18), since the routine holds them as 64-bit integers; prices, measures and
-- quantities numeric(18,6).
-- No foreign keys: the ERP's own rules are not the routine's concern, and fixtures stay small.

-- ---------------------------------------------------------------- department tree

CREATE TABLE PCDEPTO (
  CODEPTO      numeric(10)  NOT NULL,
  DESCRICAO    varchar(200),
  IDANYMARKET  numeric(18),
  CONSTRAINT "PK_PCDEPTO" PRIMARY KEY (CODEPTO)
);

CREATE TABLE PCSECAO (
  CODSEC       numeric(10)  NOT NULL,
  CODEPTO      numeric(10)  NOT NULL,
  DESCRICAO    varchar(200),
  IDANYMARKET  numeric(18),
  CONSTRAINT "PK_PCSECAO" PRIMARY KEY (CODSEC)
);

CREATE TABLE PCCATEGORIA (
  CODSEC        numeric(10)  NOT NULL,
  CODCATEGORIA  numeric(10)  NOT NULL,
  CATEGORIA     varchar(200),
  IDANYMARKET   numeric(18),
  CONSTRAINT "PK_PCCATEGORIA" PRIMARY KEY (CODSEC, CODCATEGORIA)
);

CREATE TABLE PCSUBCATEGORIA (
  CODSEC           numeric(10)  NOT NULL,
  CODCATEGORIA     numeric(10)  NOT NULL,
  CODSUBCATEGORIA  numeric(10)  NOT NULL,
  SUBCATEGORIA     varchar(200),
  IDANYMARKET      numeric(18),
  CONSTRAINT "PK_PCSUBCATEGORIA" PRIMARY KEY (CODSEC, CODCATEGORIA, CODSUBCATEGORIA)
);

-- ---------------------------------------------------------------- brands and variations

CREATE TABLE PCMARCA (
  CODMARCA     numeric(10)  NOT NULL,
  MARCA        varchar(200),
  IDANYMARKET  numeric(18),
  CONSTRAINT "PK_PCMARCA" PRIMARY KEY (CODMARCA)
);

-- One row per grade value (a size); the marketplace holds it as a value of a variation type.
CREATE TABLE PCGRADE (
  CODGRADE                  numeric(10)  NOT NULL,
  DESCRICAO                 varchar(200),
  IDTIPOVARIACAOANYMARKET   numeric(18),
  IDVALORVARIACAOANYMARKET  numeric(18),
  CONSTRAINT "PK_PCGRADE" PRIMARY KEY (CODGRADE)
);

CREATE TABLE PCCOR (
  CODCOR                    numeric(10)  NOT NULL,
  DESCRICAO                 varchar(200),
  IDTIPOVARIACAOANYMARKET   numeric(18),
  IDVALORVARIACAOANYMARKET  numeric(18),
  CONSTRAINT "PK_PCCOR" PRIMARY KEY (CODCOR)
);

-- ---------------------------------------------------------------- products, packagings, stock

-- CODPRODPRINC is the grade's parent (the product itself when it has no grade); CODCOR and
-- CODGRADE are a grade child's colour and size. DTULTALT is when the product last changed: the
-- product queue's filling procedure queues a product again when it changed after its last queueing.
CREATE TABLE PCPRODUT (
  CODPROD          numeric(10)   NOT NULL,
  CODPRODPRINC     numeric(10),
  DESCRICAO        varchar(200),
  CODEPTO          numeric(10),
  CODSEC           numeric(10),
  CODCATEGORIA     numeric(10),
  CODSUBCATEGORIA  numeric(10),
  CODMARCA         numeric(10),
  CODCOR           numeric(10),
  CODGRADE         numeric(10),
  PESOBRUTO        numeric(18,6),
  ALTURA           numeric(18,6),
  LARGURA          numeric(18,6),
  COMPRIMENTO      numeric(18,6),
  DTULTALT         timestamp(0),
  IDANYMARKET      numeric(18),
  CONSTRAINT "PK_PCPRODUT" PRIMARY KEY (CODPROD)
);

-- One packaging per branch and barcode. ENVIARANYMARKET ('S'/'N') says whether the packaging is
-- sent to the marketplace. The packaging screen posts its edits by ROWID: PostgreSQL's ctid
-- changes on every update, so the table carries a ROWID of its own, fixed at insert.
CREATE SEQUENCE SEQ_ROWID_PCEMBALAGEM;
CREATE TABLE PCEMBALAGEM (
  CODFILIAL         varchar(2)     NOT NULL,
  CODAUXILIAR       numeric(20)    NOT NULL,
  CODPROD           numeric(10)    NOT NULL,
  DESCRICAOECF      varchar(200),
  QTUNIT            numeric(18,6)  DEFAULT 1,
  PTABELA           numeric(18,6),
  PVENDA            numeric(18,6),
  POFERTAWEB        numeric(18,6),
  DTOFERTAWEBINI    timestamp(0),
  DTOFERTAWEBFIM    timestamp(0),
  DTINATIVO         timestamp(0),
  ENVIARANYMARKET   varchar(1)     DEFAULT 'N',
  IDANYMARKET       numeric(18),
  IDSKUANYMARKET    numeric(18),
  CODPRODANYMARKET  numeric(10),
  ROWID             varchar(18)    DEFAULT ('AAAEMB' || lpad(upper(to_hex(nextval('SEQ_ROWID_PCEMBALAGEM'))), 12, '0')) NOT NULL,
  CONSTRAINT "PK_PCEMBALAGEM" PRIMARY KEY (CODFILIAL, CODAUXILIAR),
  CONSTRAINT "UK_PCEMBALAGEM_ROWID" UNIQUE (ROWID)
);

CREATE TABLE PCEST (
  CODFILIAL             varchar(2)     NOT NULL,
  CODPROD               numeric(10)    NOT NULL,
  QTESTGER              numeric(18,6)  DEFAULT 0,
  QTRESERV              numeric(18,6)  DEFAULT 0,
  QTBLOQUEADA           numeric(18,6)  DEFAULT 0,
  QTPENDENTE            numeric(18,6)  DEFAULT 0,
  QTINDENIZ             numeric(18,6)  DEFAULT 0,
  GERARFILAHOMOLOGACAO  varchar(1)     DEFAULT 'N',
  CONSTRAINT "PK_PCEST" PRIMARY KEY (CODFILIAL, CODPROD)
);

-- ---------------------------------------------------------------- catalogue queues
-- Each queue table has a log twin with the same columns, in the same order (a processed row is
-- copied into it column by column). Queue rows get their CODFILA from a sequence; the log keeps
-- the queue's number, so logging one queue row twice fails on the log's primary key.

CREATE SEQUENCE SEQ_FILACATEGORIA_ANYMARKET;
CREATE TABLE VTQTBL_FILACATEGORIA_ANYMARKET (
  ALTERACOESCADASTRO  text,
  CATEGORIA           varchar(200),
  CODCATEGORIA        numeric(10),
  CODEPTO             numeric(10),
  CODFILA             numeric(18)   DEFAULT nextval('SEQ_FILACATEGORIA_ANYMARKET') NOT NULL,
  CODSEC              numeric(10),
  CODSUBCATEGORIA     numeric(10),
  DEPARTAMENTO        varchar(200),
  DTINCLUSAO          timestamp(0)  DEFAULT LOCALTIMESTAMP(0),
  DTPROCESSAMENTO     timestamp(0),
  IDANYMARKET         numeric(18),
  JSONPOST            text,
  JSONPOSTAVOID       text,
  JSONRESPONSE        text,
  METODO              varchar(10),
  NIVEL               numeric(10),
  OPERACAO            varchar(20),
  RETORNOAPI          text,
  RETORNOVODAVUZ      text,
  SECAO               varchar(200),
  SUBCATEGORIA        varchar(200),
  TABELA              varchar(30),
  CONSTRAINT "PK_FILACATEGORIA" PRIMARY KEY (CODFILA)
);
CREATE TABLE VTQTBL_LOGFILACATEGORIA_ANYMARKET (LIKE VTQTBL_FILACATEGORIA_ANYMARKET);
ALTER TABLE VTQTBL_LOGFILACATEGORIA_ANYMARKET
  ALTER COLUMN CODFILA SET NOT NULL,
  ADD CONSTRAINT "PK_LOGFILACATEGORIA" PRIMARY KEY (CODFILA);

CREATE SEQUENCE SEQ_FILAMARCA_ANYMARKET;
CREATE TABLE VTQTBL_FILAMARCA_ANYMARKET (
  ALTERACOESCADASTRO  text,
  CODFILA             numeric(18)   DEFAULT nextval('SEQ_FILAMARCA_ANYMARKET') NOT NULL,
  CODMARCA            numeric(10),
  DTINCLUSAO          timestamp(0)  DEFAULT LOCALTIMESTAMP(0),
  DTPROCESSAMENTO     timestamp(0),
  IDANYMARKET         numeric(18),
  JSONPOST            text,
  JSONPOSTAVOID       text,
  JSONRESPONSE        text,
  MARCA               varchar(200),
  METODO              varchar(10),
  OPERACAO            varchar(20),
  RETORNOAPI          text,
  RETORNOVODAVUZ      text,
  TABELA              varchar(30),
  CONSTRAINT "PK_FILAMARCA" PRIMARY KEY (CODFILA)
);
CREATE TABLE VTQTBL_LOGFILAMARCA_ANYMARKET (LIKE VTQTBL_FILAMARCA_ANYMARKET);
ALTER TABLE VTQTBL_LOGFILAMARCA_ANYMARKET
  ALTER COLUMN CODFILA SET NOT NULL,
  ADD CONSTRAINT "PK_LOGFILAMARCA" PRIMARY KEY (CODFILA);

-- One row per grade value (TABELA 'PCGRADE') or colour (TABELA 'PCCOR').
CREATE SEQUENCE SEQ_FILAVARIACAO_ANYMARKET;
CREATE TABLE VTQTBL_FILAVARIACAO_ANYMARKET (
  ALTERACOESCADASTRO        text,
  CODFILA                   numeric(18)   DEFAULT nextval('SEQ_FILAVARIACAO_ANYMARKET') NOT NULL,
  CODVARIACAO               numeric(10),
  DTINCLUSAO                timestamp(0)  DEFAULT LOCALTIMESTAMP(0),
  DTPROCESSAMENTO           timestamp(0),
  IDTIPOVARIACAOANYMARKET   numeric(18),
  IDVALORVARIACAOANYMARKET  numeric(18),
  JSONPOSTAVOIDTYPE         text,
  JSONPOSTAVOIDVALUE        text,
  JSONPOSTTYPE              text,
  JSONPOSTVALUE             text,
  JSONRESPONSETYPE          text,
  JSONRESPONSEVALUE         text,
  METODO                    varchar(10),
  OPERACAO                  varchar(20),
  RETORNOAPI                text,
  RETORNOVODAVUZ            text,
  TABELA                    varchar(30),
  TIPOVARIACAOANYMARKET     varchar(200),
  VARIACAO                  varchar(200),
  CONSTRAINT "PK_FILAVARIACAO" PRIMARY KEY (CODFILA)
);
CREATE TABLE VTQTBL_LOGFILAVARIACAO_ANYMARKET (LIKE VTQTBL_FILAVARIACAO_ANYMARKET);
ALTER TABLE VTQTBL_LOGFILAVARIACAO_ANYMARKET
  ALTER COLUMN CODFILA SET NOT NULL,
  ADD CONSTRAINT "PK_LOGFILAVARIACAO" PRIMARY KEY (CODFILA);

-- The product queue has no queue number: one row is one queued change of one packaging
-- (CODPROD, CODAUXILIAR) at the time it was queued. The log carries the same key, so the same
-- queued change logged twice fails on "PK_LOGFILAPRODUTO", while the same packaging queued and
-- logged again later gets a log row of its own. PVENDA and QTESTDISP are texts, as prepared by
-- the filling procedure.
CREATE TABLE VTQTBL_FILAPRODUTO_ANYMARKET (
  ALTERACOESANYMARKET    text,
  ALTURA                 numeric(18,6),
  ATIVO                  varchar(1),
  CODAUXILIAR            numeric(20)    NOT NULL,
  CODFUNCINCLUSAO        numeric(10),
  CODPROD                numeric(10)    NOT NULL,
  CODPRODPRINC           numeric(10),
  COMPRIMENTO            numeric(18,6),
  DESCRICAO              varchar(200),
  DTINCLUSAO             timestamp(0)   DEFAULT LOCALTIMESTAMP(0) NOT NULL,
  DTPROCESSAMENTO        timestamp(0),
  ENVIARANYMARKET        varchar(1),
  IDANYMARKET            numeric(18),
  IDANYMARKETCOR         numeric(18),
  IDANYMARKETGRADE       numeric(18),
  IDCATEGORIAANYMARKET   numeric(18),
  IDMARCAANYMARKET       numeric(18),
  IDSKUANYMARKET         numeric(18),
  JSONPOST               text,
  JSONRESPONSE           text,
  LARGURA                numeric(18,6),
  METODO                 varchar(10),
  NIVELGRADE             varchar(10),
  OPERACAO               varchar(20),
  PESO                   numeric(18,6),
  PVENDA                 varchar(50),
  QTESTDISP              varchar(50),
  QTPRODFAMILIA          numeric(10),
  QTUNIT                 numeric(18,6),
  RETORNOAPI             text,
  RETORNOVODAVUZ         text,
  UTILIZAGRADEANYMARKET  varchar(1),
  CONSTRAINT "PK_FILAPRODUTO" PRIMARY KEY (CODPROD, CODAUXILIAR, DTINCLUSAO)
);
CREATE TABLE VTQTBL_LOGFILAPRODUTO_ANYMARKET (LIKE VTQTBL_FILAPRODUTO_ANYMARKET);
ALTER TABLE VTQTBL_LOGFILAPRODUTO_ANYMARKET
  ADD CONSTRAINT "PK_LOGFILAPRODUTO" PRIMARY KEY (CODPROD, CODAUXILIAR, DTINCLUSAO);

-- Prices are only carried (PTABELA, PVENDA, PVENDAANT), with their decimals.
CREATE SEQUENCE SEQ_FILAPRECO_ANYMARKET;
CREATE TABLE VTQTBL_FILAPRECO_ANYMARKET (
  ALTERACOESCADASTRO  text,
  CODAUXILIAR         numeric(20),
  CODFILA             numeric(18)    DEFAULT nextval('SEQ_FILAPRECO_ANYMARKET') NOT NULL,
  CODPROD             numeric(10),
  CODPRODPRINC        numeric(10),
  DESCRICAO           varchar(200),
  DTINCLUSAO          timestamp(0)   DEFAULT LOCALTIMESTAMP(0),
  DTPROCESSAMENTO     timestamp(0),
  IDANYMARKET         numeric(18),
  IDSKUANYMARKET      numeric(18),
  JSONPOST            text,
  JSONPOSTAVOID       text,
  JSONRESPONSE        text,
  METODO              varchar(10),
  OPERACAO            varchar(20),
  PTABELA             numeric(18,6),
  PVENDA              numeric(18,6),
  PVENDAANT           numeric(18,6),
  RETORNOAPI          text,
  RETORNOVODAVUZ      text,
  TABELA              varchar(30),
  CONSTRAINT "PK_FILAPRECO" PRIMARY KEY (CODFILA)
);
CREATE TABLE VTQTBL_LOGFILAPRECO_ANYMARKET (LIKE VTQTBL_FILAPRECO_ANYMARKET);
ALTER TABLE VTQTBL_LOGFILAPRECO_ANYMARKET
  ALTER COLUMN CODFILA SET NOT NULL,
  ADD CONSTRAINT "PK_LOGFILAPRECO" PRIMARY KEY (CODFILA);

-- JSONPOSTAVOID is the request template (two %s: the SKU id, then QTDISPONIVEL as written).
CREATE SEQUENCE SEQ_FILAESTOQUE_ANYMARKET;
CREATE TABLE VTQTBL_FILAESTOQUE_ANYMARKET (
  ALTERACOESCADASTRO  text,
  CODFILA             numeric(18)    DEFAULT nextval('SEQ_FILAESTOQUE_ANYMARKET') NOT NULL,
  CODPROD             numeric(10),
  CODPRODPRINC        numeric(10),
  DESCRICAO           varchar(200),
  DTINCLUSAO          timestamp(0)   DEFAULT LOCALTIMESTAMP(0),
  DTPROCESSAMENTO     timestamp(0),
  IDANYMARKET         numeric(18),
  IDSKUANYMARKET      numeric(18),
  CODPRODANYMARKET    numeric(10),
  JSONPOST            text,
  JSONPOSTAVOID       text,
  JSONRESPONSE        text,
  METODO              varchar(10),
  OPERACAO            varchar(20),
  QTBLOQUEADA         numeric(18,6),
  QTDISPONIVEL        varchar(50),
  QTDISPONIVELANT     numeric(18,6),
  QTESTGER            numeric(18,6),
  QTINDENIZ           numeric(18,6),
  QTPENDENTE          numeric(18,6),
  QTRESERV            numeric(18,6),
  RETORNOAPI          text,
  RETORNOVODAVUZ      text,
  TABELA              varchar(30),
  CONSTRAINT "PK_FILAESTOQUE" PRIMARY KEY (CODFILA)
);
CREATE TABLE VTQTBL_LOGFILAESTOQUE_ANYMARKET (LIKE VTQTBL_FILAESTOQUE_ANYMARKET);
ALTER TABLE VTQTBL_LOGFILAESTOQUE_ANYMARKET
  ALTER COLUMN CODFILA SET NOT NULL,
  ADD CONSTRAINT "PK_LOGFILAESTOQUE" PRIMARY KEY (CODFILA);
