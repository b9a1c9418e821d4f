-- What the operator's logon reads from the ERP: the operator (PCEMPR by USUARIOBD), the routine's
-- control codes per operator (PCCONTROI) and the general parameters with the decimal places
-- (PCPARAMFILIAL, branch '99' = every branch). The demo operators are database roles made by
-- papeis.sql; here they get their rows and their rights on the ERP tables.

CREATE TABLE PCCONTROI (
  CODROTINA    numeric(6)   NOT NULL,
  CODUSUARIO   numeric(10)  NOT NULL,
  CODCONTROLE  numeric(6)   NOT NULL,
  ACESSO       varchar(1)   DEFAULT 'N' NOT NULL,
  CONSTRAINT "PK_PCCONTROI" PRIMARY KEY (CODROTINA, CODUSUARIO, CODCONTROLE)
);

CREATE TABLE PCPARAMFILIAL (
  CODFILIAL  varchar(2)    NOT NULL,
  NOME       varchar(60)   NOT NULL,
  VALOR      varchar(200),
  CONSTRAINT "PK_PCPARAMFILIAL" PRIMARY KEY (CODFILIAL, NOME)
);

INSERT INTO PCPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES
  ('99', 'NUMCASASDECVENDA', '2'),
  ('99', 'NUMCASASDECCUSTO', '4'),
  ('99', 'NUMCASASDECESTOQUE', '3'),
  ('99', 'NUMCASASDECINVENTARIO', '3');

-- Demo operators: SUPERVISOR holds the destructive control codes of routine 7052
-- (1 marketplace deletes, 2 purge of order import rows); ATENDENTE holds code 2 denied and no row
-- for code 1.
INSERT INTO PCEMPR (MATRICULA, NOME, USUARIOBD) VALUES
  (9001, 'SUPERVISOR DEMONSTRACAO', 'VTQ_SUPERVISOR'),
  (9002, 'ATENDENTE DEMONSTRACAO', 'VTQ_ATENDENTE');

INSERT INTO PCCONTROI (CODROTINA, CODUSUARIO, CODCONTROLE, ACESSO) VALUES
  (7052, 9001, 1, 'S'),
  (7052, 9001, 2, 'S'),
  (7052, 9002, 2, 'N');

-- The operators work on the ERP's tables through their own session.
GRANT USAGE ON SCHEMA public TO vtq_operador;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO vtq_operador;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO vtq_operador;
GRANT USAGE ON SCHEMA oracompat TO vtq_operador;
-- Tables and sequences of later schema files too.
ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO vtq_operador;
ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT ON SEQUENCES TO vtq_operador;
