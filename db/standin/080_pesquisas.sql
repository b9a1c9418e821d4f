-- What the toolkit module and its search components read: regions, squares, business lines, the
-- ERP's coded labels, the vehicles of the scratch query, and the columns the lookups select from
-- the master tables of 050_pedidos.sql and 040_catalogo.sql. The codes the routine's configuration
-- row names (030_endpoints.sql) exist here, so the main window can show them; the demo operators
-- get their branch and charge releases in PCLIB. Customers and products for the demo console are
-- in db/demo/pesquisas.sql (tests here count and number those tables themselves).

-- ---------------------------------------------------------------- new tables

CREATE TABLE PCREGIAO (
  NUMREGIAO  numeric(4)    NOT NULL,
  REGIAO     varchar(100),
  CODFILIAL  varchar(2),
  UF         varchar(2),
  CONSTRAINT "PK_PCREGIAO" PRIMARY KEY (NUMREGIAO)
);

CREATE TABLE PCPRACA (
  CODPRACA   numeric(6)    NOT NULL,
  PRACA      varchar(100),
  NUMREGIAO  numeric(4),
  CONSTRAINT "PK_PCPRACA" PRIMARY KEY (CODPRACA)
);

CREATE TABLE PCATIVI (
  CODATIV  numeric(6)    NOT NULL,
  RAMO     varchar(100),
  CONSTRAINT "PK_PCATIVI" PRIMARY KEY (CODATIV)
);

-- Coded values with their labels, grouped by ID ('TIPOMERCADORIA': the goods types).
CREATE TABLE PCROTULOITEM (
  ID         varchar(40)   NOT NULL,
  VALOR      varchar(20)   NOT NULL,
  DESCRICAO  varchar(200),
  CONSTRAINT "PK_PCROTULOITEM" PRIMARY KEY (ID, VALOR)
);

CREATE TABLE PCVEICUL (
  CODVEICULO  numeric(10)  NOT NULL,
  DESCRICAO   varchar(100),
  PLACA       varchar(10),
  CONSTRAINT "PK_PCVEICUL" PRIMARY KEY (CODVEICULO)
);

-- ---------------------------------------------------------------- columns of existing tables

ALTER TABLE PCFILIAL
  ADD COLUMN IE               varchar(20),
  ADD COLUMN TELEFONE         varchar(30),
  ADD COLUMN ENDERECO         varchar(200),
  ADD COLUMN EMAIL            varchar(200),
  ADD COLUMN NUMERO           numeric(10),
  ADD COLUMN NUMERO2          varchar(20),
  ADD COLUMN BAIRRO           varchar(100),
  ADD COLUMN CIDADE           varchar(100),
  ADD COLUMN UF               varchar(2),
  ADD COLUMN CEP              varchar(10),
  ADD COLUMN CONTATO          varchar(100),
  ADD COLUMN CODMUN           numeric(10),
  ADD COLUMN NUMIDF           varchar(20),
  ADD COLUMN CODDOCNFC        numeric(10),
  ADD COLUMN UTILIZANFE       varchar(1),
  ADD COLUMN INDUSTRIA        varchar(1),
  ADD COLUMN TIPOMONTAGEM     varchar(1),
  ADD COLUMN DUDEZUDIVARWMS   varchar(1),
  ADD COLUMN NUMREGIAOPADRAO  numeric(4),
  ADD COLUMN USAWMS           varchar(1),
  ADD COLUMN VERSAOWMS        numeric(4),
  ADD COLUMN DTEXCLUSAO       timestamp(0);

ALTER TABLE PCUSUARI
  ADD COLUMN CODSUPERVISOR  numeric(10),
  ADD COLUMN ESTADO         varchar(2);

ALTER TABLE PCCLIENT
  ADD COLUMN IEENT            varchar(20),
  ADD COLUMN CODCIDADE        numeric(10),
  ADD COLUMN TIPOFJ           varchar(1),
  ADD COLUMN CONSUMIDORFINAL  varchar(1),
  ADD COLUMN TIPOEMPRESA      varchar(20),
  ADD COLUMN CLIENTEFONTEST   varchar(1),
  ADD COLUMN SULFRAMA         varchar(20),
  ADD COLUMN CODCLIPRINC      numeric(10),
  ADD COLUMN FANTASIA         varchar(200),
  ADD COLUMN PERDESCFIN       numeric(18,6),
  ADD COLUMN CONTRIBUINTE     varchar(1);

ALTER TABLE PCPRODUT
  ADD COLUMN EMBALAGEM    varchar(20),
  ADD COLUMN UNIDADE      varchar(4),
  ADD COLUMN CODINTERNO   varchar(20),
  ADD COLUMN NUMORIGINAL  varchar(30),
  ADD COLUMN CODAUXILIAR  numeric(20),
  ADD COLUMN CODFORNEC    numeric(10),
  ADD COLUMN CODFAB       varchar(30),
  ADD COLUMN OBS2         varchar(100),
  ADD COLUMN DTEXCLUSAO   timestamp(0);

-- ---------------------------------------------------------------- demo rows

-- Branch '99' stands for "every branch" in the ERP: no screen offers it.
INSERT INTO PCFILIAL (CODIGO, RAZAOSOCIAL, FANTASIA, CGC, UF, CIDADE, NUMREGIAOPADRAO, USAWMS) VALUES
  ('1', 'COMÉRCIO SÃO JOÃO LTDA', 'MATRIZ', '12.345.678/0001-90', 'SP', 'SÃO PAULO', 1, 'N'),
  ('2', 'FILIAL D''OESTE LTDA', 'OESTE', '12.345.678/0002-71', 'PR', 'FOZ DO IGUAÇU', 1, 'S'),
  ('99', 'TODAS AS FILIAIS', NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO PCREGIAO (NUMREGIAO, REGIAO, CODFILIAL, UF) VALUES
  (1, 'REGIÃO CAPITAL', '1', 'SP'),
  (2, 'REGIÃO D''OESTE', '2', 'PR');

INSERT INTO PCPRACA (CODPRACA, PRACA, NUMREGIAO) VALUES
  (1, 'PRAÇA CENTRAL', 1),
  (2, 'PRAÇA D''OESTE', 2);

INSERT INTO PCATIVI (CODATIV, RAMO) VALUES
  (1, 'VAREJO ELETRÔNICO'),
  (2, 'ATACADO D''ALIMENTOS');

INSERT INTO PCUSUARI (CODUSUR, NOME, CODSUPERVISOR, ESTADO) VALUES
  (1, 'RCA MARKETPLACE', 1, 'SP'),
  (2, 'JOSÉ D''ÁVILA', 1, 'PR');

INSERT INTO PCPLPAG (CODPLPAG, DESCRICAO) VALUES
  (1, 'À VISTA'),
  (2, '30/60 DIAS');

-- '9999' stands for "every charge code" in PCLIB, as '99' does for branches.
INSERT INTO PCCOB (CODCOB, COBRANCA) VALUES
  ('D', 'DINHEIRO'),
  ('BK', 'BOLETO BANCÁRIO'),
  ('CAR', 'CARTÃO DE CRÉDITO');

INSERT INTO PCROTULOITEM (ID, VALOR, DESCRICAO) VALUES
  ('TIPOMERCADORIA', 'L', 'MERCADORIA DE LINHA'),
  ('TIPOMERCADORIA', 'MC', 'MATERIAL DE CONSUMO'),
  ('TIPOMERCADORIA', 'MP', 'MATÉRIA-PRIMA');

-- Releases: CODTABELA 1 branches, 8 charge codes. The supervisor sees every branch and every
-- charge code; the attendant branch 1 and two charge codes.
INSERT INTO PCLIB (CODFUNC, CODTABELA, CODIGOA) VALUES
  (9001, 1, '99'),
  (9001, 8, '9999'),
  (9002, 1, '1'),
  (9002, 8, 'D'),
  (9002, 8, 'BK');
