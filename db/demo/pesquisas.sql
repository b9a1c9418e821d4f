-- Customers and product details the console's lookups show in the demo: tax numbers stored with
-- and without punctuation, a quote and accents in the names, one excluded product.

INSERT INTO PCCLIENT (CODCLI, CLIENTE, FANTASIA, CGCENT, ESTENT, MUNICENT, TIPOFJ, CODCLIPRINC, CODATV1, CODPRACA)
VALUES
  (100, 'JOSÉ D''ÁVILA CONCEIÇÃO', 'ZÉ DO CAFÉ', '123.456.789-09', 'SP', 'SÃO PAULO', 'F', 100, 1, 1),
  (101, 'COMÉRCIO PÃO D''ÁGUA LTDA', 'PÃO D''ÁGUA', '12345678000190', 'PR', 'FOZ DO IGUAÇU', 'J', 101, 2, 2),
  (102, 'FILIAL DO COMÉRCIO PÃO D''ÁGUA', 'PÃO D''ÁGUA CENTRO', '12.345.678/0002-71', 'PR', 'CURITIBA', 'J', 101, 2, 2);

UPDATE PCPRODUT SET UNIDADE = 'UN', EMBALAGEM = 'CX 1', CODFORNEC = NULL, CODFAB = 'CF-' || CODPROD,
                    CODINTERNO = 'INT' || CODPROD;
UPDATE PCPRODUT SET DTEXCLUSAO = LOCALTIMESTAMP(0), OBS2 = 'Fora de linha' WHERE CODPROD = 4003;
