-- Demo catalogue: a small ERP catalogue and one pending change in each of the six catalogue
-- queues. What is already on the marketplace mirrors the simulator's demo account (--seed-demo):
-- departments 1 and 2 (ids 10, 20), sections 11, 12, 21 (ids 11, 12, 21), brand 10 (id 30), the
-- colours 1 and 2 of type "Cor" (40: 401, 402) and product 1000 with its SKUs 1001 and 1002
-- (50: 501, 502). Everything else is new, so the queued documents are accepted as they stand.
-- Plain SQL only (no psql commands): the tests load this file through the database driver.

-- ---------------------------------------------------------------- department tree

INSERT INTO PCDEPTO (CODEPTO, DESCRICAO, IDANYMARKET) VALUES
  (1, 'Eletrodomésticos', 10),
  (2, 'Cama, Mesa & Banho', 20);

INSERT INTO PCSECAO (CODSEC, CODEPTO, DESCRICAO, IDANYMARKET) VALUES
  (11, 1, 'Cafeteiras & Chaleiras', 11),
  (12, 1, 'Ar-condicionado', 12),
  (13, 1, 'Máquinas de Pão d''Água', NULL),
  (21, 2, 'Toalhas "Premium"', 21);

INSERT INTO PCCATEGORIA (CODSEC, CODCATEGORIA, CATEGORIA, IDANYMARKET) VALUES
  (11, 111, 'Cafeteiras Elétricas', NULL),
  (11, 112, 'Chaleiras', NULL),
  (21, 211, 'Toalhas de Rosto', NULL);

INSERT INTO PCSUBCATEGORIA (CODSEC, CODCATEGORIA, CODSUBCATEGORIA, SUBCATEGORIA, IDANYMARKET) VALUES
  (11, 111, 1111, 'Cafeteiras Expresso', NULL),
  (21, 211, 2111, 'Toalhas de Algodão Egípcio', NULL);

-- ---------------------------------------------------------------- brands and variations

INSERT INTO PCMARCA (CODMARCA, MARCA, IDANYMARKET) VALUES
  (10, 'Café D''Ouro Indústria e Comércio', 30),
  (13, 'Pão d''Água Utilidades', NULL);

INSERT INTO PCCOR (CODCOR, DESCRICAO, IDTIPOVARIACAOANYMARKET, IDVALORVARIACAOANYMARKET) VALUES
  (1, 'Azul-marinho', 40, 401),
  (2, 'Vermelho-cereja', 40, 402),
  (3, 'Verde-água', NULL, NULL);

INSERT INTO PCGRADE (CODGRADE, DESCRICAO, IDTIPOVARIACAOANYMARKET, IDVALORVARIACAOANYMARKET) VALUES
  (1, 'P', NULL, NULL),
  (2, 'M', NULL, NULL),
  (3, 'G', NULL, NULL);

-- ---------------------------------------------------------------- products, packagings, stock
-- 1000 is a grade parent with the children 1001 and 1002 (on the marketplace already); 3001 has
-- no grade; 4000 is a new grade parent with the children 4001 and 4002 in two colours. 4003 is a
-- packaging the marketplace does not get (ENVIARANYMARKET 'N').

INSERT INTO PCPRODUT (CODPROD, CODPRODPRINC, DESCRICAO, CODEPTO, CODSEC, CODCATEGORIA, CODSUBCATEGORIA,
                      CODMARCA, CODCOR, CODGRADE, PESOBRUTO, ALTURA, LARGURA, COMPRIMENTO, IDANYMARKET) VALUES
  (1000, 1000, 'Cafeteira Elétrica "Expresso"', 1, 11, 111, 1111, 10, NULL, NULL, 1.8, 32, 20, 24, 50),
  (1001, 1000, 'Cafeteira Elétrica "Expresso" 110V', 1, 11, 111, 1111, 10, NULL, NULL, 1.8, 32, 20, 24, 50),
  (1002, 1000, 'Cafeteira Elétrica "Expresso" 220V', 1, 11, 111, 1111, 10, NULL, NULL, 1.8, 32, 20, 24, 50),
  (3001, 3001, 'Máquina de Pão d''Água 220V', 1, 13, NULL, NULL, 13, NULL, NULL, 6.25, 38, 27, 36, NULL),
  (4000, 4000, 'Toalha de Rosto Algodão "Conforto"', 2, 21, 211, 2111, NULL, NULL, NULL, 0.25, 2, 30, 50, NULL),
  (4001, 4000, 'Toalha de Rosto Algodão "Conforto" Azul-marinho', 2, 21, 211, 2111, NULL, 1, NULL, 0.25, 2, 30, 50, NULL),
  (4002, 4000, 'Toalha de Rosto Algodão "Conforto" Vermelho-cereja', 2, 21, 211, 2111, NULL, 2, NULL, 0.25, 2, 30, 50, NULL),
  (4003, 4000, 'Toalha de Rosto Algodão "Conforto" Verde-água', 2, 21, 211, 2111, NULL, 3, NULL, 0.25, 2, 30, 50, NULL);

INSERT INTO PCEMBALAGEM (CODFILIAL, CODAUXILIAR, CODPROD, DESCRICAOECF, QTUNIT, PTABELA, PVENDA,
                         ENVIARANYMARKET, IDANYMARKET, IDSKUANYMARKET, CODPRODANYMARKET) VALUES
  ('1', 7891000100097, 1000, NULL, 1, 249.9, 229.9, 'S', 50, NULL, 1000),
  ('1', 7891000100103, 1001, 'Cafeteira "Expresso" 110V', 1, 249.9, 219.9, 'S', 50, 501, 1001),
  ('1', 7891000100110, 1002, 'Cafeteira "Expresso" 220V', 1, 249.9, 219.9, 'S', 50, 502, 1002),
  ('1', 7893000300014, 3001, NULL, 1, 599, 549.5, 'S', NULL, NULL, NULL),
  ('1', 7894000400011, 4000, NULL, 1, 39.9, 34.9, 'S', NULL, NULL, NULL),
  ('1', 7894000400028, 4001, NULL, 1, 39.9, 34.9, 'S', NULL, NULL, NULL),
  ('1', 7894000400035, 4002, NULL, 1, 39.9, 34.9, 'S', NULL, NULL, NULL),
  ('1', 7894000400042, 4003, NULL, 1, 39.9, 34.9, 'N', NULL, NULL, NULL);

INSERT INTO PCEST (CODFILIAL, CODPROD, QTESTGER, QTRESERV, QTBLOQUEADA) VALUES
  ('1', 1000, 0, 0, 0),
  ('1', 1001, 14, 2, 0),
  ('1', 1002, 8, 0, 1),
  ('1', 3001, 5, 0, 0),
  ('1', 4000, 20, 0, 0),
  ('1', 4001, 12, 0, 0),
  ('1', 4002, 9, 1, 0),
  ('1', 4003, 3, 0, 0);

-- ---------------------------------------------------------------- queued changes

INSERT INTO VTQTBL_FILACATEGORIA_ANYMARKET
  (METODO, OPERACAO, TABELA, NIVEL, IDANYMARKET, CODEPTO, DEPARTAMENTO, CODSEC, SECAO,
   CODCATEGORIA, CATEGORIA, JSONPOST) VALUES
  ('POST', 'INCLUSAO', 'PCSECAO', 2, 0, 1, 'Eletrodomésticos', 13, 'Máquinas de Pão d''Água', NULL, NULL,
   '{"name":"Máquinas de Pão d''Água","partnerId":"13","parent":{"id":10}}'),
  ('POST', 'INCLUSAO', 'PCCATEGORIA', 3, 0, 1, 'Eletrodomésticos', 11, 'Cafeteiras & Chaleiras',
   111, 'Cafeteiras Elétricas',
   '{"name":"Cafeteiras Elétricas","partnerId":"111","parent":{"id":11}}'),
  ('PUT', 'ALTERACAO', 'PCDEPTO', 1, 20, 2, 'Cama, Mesa & Banho', NULL, NULL, NULL, NULL,
   '{"name":"Cama, Mesa & Banho","partnerId":"2"}'),
  ('DELETE', 'EXCLUSAO', 'PCSECAO', 2, 12, 1, 'Eletrodomésticos', 12, 'Ar-condicionado', NULL, NULL, NULL);

INSERT INTO VTQTBL_FILAMARCA_ANYMARKET (METODO, OPERACAO, TABELA, CODMARCA, MARCA, IDANYMARKET, JSONPOST) VALUES
  ('POST', 'INCLUSAO', 'PCMARCA', 13, 'Pão d''Água Utilidades', 0,
   '{"name":"Pão d''Água Utilidades","reducedName":"Pão d''Água","partnerId":"13"}'),
  ('PUT', 'ALTERACAO', 'PCMARCA', 10, 'Café D''Ouro Indústria e Comércio', 30,
   '{"name":"Café D''Ouro Indústria e Comércio","reducedName":"Café D''Ouro","partnerId":"10"}');

-- A POST makes the type request first: for a type the marketplace has (Cor), it is refused with
-- the type's id, and the value goes under that id.
INSERT INTO VTQTBL_FILAVARIACAO_ANYMARKET
  (METODO, OPERACAO, TABELA, CODVARIACAO, VARIACAO, TIPOVARIACAOANYMARKET,
   IDTIPOVARIACAOANYMARKET, IDVALORVARIACAOANYMARKET, JSONPOSTTYPE, JSONPOSTVALUE) VALUES
  ('POST', 'INCLUSAO', 'PCCOR', 3, 'Verde-água', 'Cor', 40, 0,
   '{"name":"Cor","visualVariation":true}', '{"description":"Verde-água","partnerId":"3"}'),
  ('POST', 'INCLUSAO', 'PCGRADE', 1, 'P', 'Tamanho', 0, 0,
   '{"name":"Tamanho","visualVariation":false}', '{"description":"P","partnerId":"1"}'),
  ('POST', 'INCLUSAO', 'PCGRADE', 2, 'M', 'Tamanho', 0, 0,
   '{"name":"Tamanho","visualVariation":false}', '{"description":"M","partnerId":"2"}'),
  ('POST', 'INCLUSAO', 'PCGRADE', 3, 'G', 'Tamanho', 0, 0,
   '{"name":"Tamanho","visualVariation":false}', '{"description":"G","partnerId":"3"}');

INSERT INTO VTQTBL_FILAPRECO_ANYMARKET
  (METODO, OPERACAO, TABELA, CODPROD, CODPRODPRINC, CODAUXILIAR, DESCRICAO, IDANYMARKET, IDSKUANYMARKET,
   PTABELA, PVENDA, PVENDAANT, JSONPOST) VALUES
  ('PUT', 'ALTERACAO', 'PCEMBALAGEM', 1001, 1000, 7891000100103, 'Cafeteira Elétrica "Expresso" 110V', 50, 501,
   249.9, 219.9, 229.9, '{"price":249.9,"sellPrice":219.9}'),
  ('PUT', 'ALTERACAO', 'PCEMBALAGEM', 1002, 1000, 7891000100110, 'Cafeteira Elétrica "Expresso" 220V', 50, 502,
   249.9, 219.9, 229.9, '{"price":249.9,"sellPrice":219.9}');

INSERT INTO VTQTBL_FILAESTOQUE_ANYMARKET
  (METODO, OPERACAO, TABELA, CODPROD, CODPRODPRINC, DESCRICAO, IDANYMARKET, IDSKUANYMARKET, CODPRODANYMARKET,
   QTESTGER, QTRESERV, QTBLOQUEADA, QTPENDENTE, QTINDENIZ, QTDISPONIVELANT, QTDISPONIVEL, JSONPOSTAVOID) VALUES
  ('PUT', 'ALTERACAO', 'PCEST', 1001, 1000, 'Cafeteira Elétrica "Expresso" 110V', 50, 501, 1001,
   14, 2, 0, 0, 0, 15, '12', '[{"id": %s, "quantity": %s}]'),
  ('PUT', 'ALTERACAO', 'PCEST', 1002, 1000, 'Cafeteira Elétrica "Expresso" 220V', 50, 502, 1002,
   8, 0, 1, 0, 0, 8, '7', '[{"id": %s, "quantity": %s}]');

-- The product queue is filled by the ERP's procedure from the packagings flagged above.
CALL vtqprc_filaproduto_anymarket();
