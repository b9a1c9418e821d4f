-- Stand-in of the ERP procedure that fills the product queue. The routine runs it without
-- arguments ("BEGIN VTQPRC_FILAPRODUTO_ANYMARKET; END;", which the session's dialect adapter turns
-- into CALL) and commits; it relies only on the queue holding the products to send afterwards.
--
-- The rule, deterministic so that tests and the demo queue products by changing ERP rows:
--   * candidates are the packagings (PCEMBALAGEM) of the default branch (the active configuration
--     row's CODFILIAL) with ENVIARANYMARKET = 'S' and no DTINATIVO; one queue row per packaging;
--   * a packaging is skipped while it has a row in the queue, and once it has a log row queued at
--     or after its product's last change (PCPRODUT.DTULTALT; no date: any log row), so a second
--     call queues nothing and a processed product is queued again only after it changed;
--   * NIVELGRADE is 'FILHO' for a product whose CODPRODPRINC is another product, 'PAI' for a
--     product that other products name as CODPRODPRINC, and empty without a grade;
--   * METODO is 'POST' when the packaging is not on the marketplace yet (a child: no
--     IDSKUANYMARKET; otherwise: no IDANYMARKET on the packaging nor on the product), else 'PATCH';
--   * JSONPOST is the SKU document for a child (POST and PUT of a SKU), the product document
--     otherwise, with its one SKU (the packaging) when it is a POST. The category is the deepest
--     level of the product's tree with a marketplace id; colours go under the variation type
--     "Cor" and grade values under "Tamanho", the names the variation queue sends.
-- A call that finds another session filling the queue at the same moment returns at once; the
-- rows it would queue are queued by the next call.
CREATE PROCEDURE vtqprc_filaproduto_anymarket()
LANGUAGE plpgsql AS $$
DECLARE
  v_filial varchar(2);
BEGIN
  IF NOT pg_try_advisory_xact_lock(hashtext('VTQPRC_FILAPRODUTO_ANYMARKET')) THEN
    RETURN;
  END IF;
  SELECT R.CODFILIAL INTO v_filial
    FROM VTQTBL_ROTINACONFIG_ANYMARKET R WHERE R.ATIVO = 'S' ORDER BY R.CODCONFIG LIMIT 1;
  IF v_filial IS NULL THEN
    RETURN;
  END IF;

  INSERT INTO VTQTBL_FILAPRODUTO_ANYMARKET
    (ALTERACOESANYMARKET, ALTURA, ATIVO, CODAUXILIAR, CODFUNCINCLUSAO, CODPROD, CODPRODPRINC,
     COMPRIMENTO, DESCRICAO, ENVIARANYMARKET, IDANYMARKET, IDANYMARKETCOR, IDANYMARKETGRADE,
     IDCATEGORIAANYMARKET, IDMARCAANYMARKET, IDSKUANYMARKET, JSONPOST, LARGURA, METODO,
     NIVELGRADE, OPERACAO, PESO, PVENDA, QTESTDISP, QTPRODFAMILIA, QTUNIT, UTILIZAGRADEANYMARKET)
  WITH cand AS (
    SELECT E.CODAUXILIAR, P.CODPROD, COALESCE(P.CODPRODPRINC, P.CODPROD) AS CODPRODPRINC,
           P.DESCRICAO, COALESCE(E.DESCRICAOECF, P.DESCRICAO) AS TITULOSKU,
           P.ALTURA, P.LARGURA, P.COMPRIMENTO, P.PESOBRUTO, E.QTUNIT, E.PTABELA, E.PVENDA,
           E.ENVIARANYMARKET,
           CASE
             WHEN P.CODPRODPRINC IS NOT NULL AND P.CODPRODPRINC <> P.CODPROD THEN 'FILHO'
             WHEN EXISTS (SELECT 1 FROM PCPRODUT F
                          WHERE F.CODPRODPRINC = P.CODPROD AND F.CODPROD <> P.CODPROD) THEN 'PAI'
           END AS NIVELGRADE,
           (SELECT count(*) FROM PCPRODUT F
             WHERE COALESCE(F.CODPRODPRINC, F.CODPROD) = COALESCE(P.CODPRODPRINC, P.CODPROD)) AS QTPRODFAMILIA,
           COALESCE(NULLIF(E.IDANYMARKET, 0), NULLIF(P.IDANYMARKET, 0), 0) AS IDANYMARKET,
           COALESCE(E.IDSKUANYMARKET, 0) AS IDSKUANYMARKET,
           COALESCE(NULLIF(SC.IDANYMARKET, 0), NULLIF(CA.IDANYMARKET, 0),
                    NULLIF(S.IDANYMARKET, 0), NULLIF(D.IDANYMARKET, 0)) AS IDCATEGORIA,
           NULLIF(M.IDANYMARKET, 0) AS IDMARCA,
           COR.DESCRICAO AS COR, COR.IDVALORVARIACAOANYMARKET AS IDCOR,
           G.DESCRICAO AS GRADE, G.IDVALORVARIACAOANYMARKET AS IDGRADE,
           GREATEST(COALESCE(EST.QTESTGER, 0) - COALESCE(EST.QTRESERV, 0)
                    - COALESCE(EST.QTBLOQUEADA, 0), 0) AS QTDISP
      FROM PCEMBALAGEM E
      JOIN PCPRODUT P ON P.CODPROD = E.CODPROD
      LEFT JOIN PCDEPTO D ON D.CODEPTO = P.CODEPTO
      LEFT JOIN PCSECAO S ON S.CODSEC = P.CODSEC
      LEFT JOIN PCCATEGORIA CA ON CA.CODSEC = P.CODSEC AND CA.CODCATEGORIA = P.CODCATEGORIA
      LEFT JOIN PCSUBCATEGORIA SC ON SC.CODSEC = P.CODSEC AND SC.CODCATEGORIA = P.CODCATEGORIA
                                 AND SC.CODSUBCATEGORIA = P.CODSUBCATEGORIA
      LEFT JOIN PCMARCA M ON M.CODMARCA = P.CODMARCA
      LEFT JOIN PCCOR COR ON COR.CODCOR = P.CODCOR
      LEFT JOIN PCGRADE G ON G.CODGRADE = P.CODGRADE
      LEFT JOIN PCEST EST ON EST.CODFILIAL = E.CODFILIAL AND EST.CODPROD = E.CODPROD
     WHERE E.CODFILIAL = v_filial
       AND E.ENVIARANYMARKET = 'S'
       AND E.DTINATIVO IS NULL
       AND NOT EXISTS (SELECT 1 FROM VTQTBL_FILAPRODUTO_ANYMARKET Q
                        WHERE Q.CODPROD = E.CODPROD AND Q.CODAUXILIAR = E.CODAUXILIAR)
       AND NOT EXISTS (SELECT 1 FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET L
                        WHERE L.CODPROD = E.CODPROD AND L.CODAUXILIAR = E.CODAUXILIAR
                          AND (P.DTULTALT IS NULL OR L.DTINCLUSAO >= P.DTULTALT))
  ), metodo AS (
    SELECT cand.*,
           CASE WHEN (CASE WHEN NIVELGRADE = 'FILHO' THEN IDSKUANYMARKET ELSE IDANYMARKET END) = 0
                THEN 'POST' ELSE 'PATCH' END AS METODO,
           json_strip_nulls(json_build_object(
             'title', TITULOSKU,
             'partnerId', CODPROD::text,
             'ean', CODAUXILIAR::text,
             'amount', trim_scale(QTDISP),
             'price', trim_scale(COALESCE(PTABELA, PVENDA)),
             'sellPrice', trim_scale(PVENDA),
             'variations', CASE WHEN COR IS NOT NULL OR GRADE IS NOT NULL
                                THEN json_build_object('Cor', COR, 'Tamanho', GRADE) END)) AS SKU
      FROM cand
  )
  SELECT NULL, ALTURA, 'S', CODAUXILIAR, NULL, CODPROD, CODPRODPRINC,
         COMPRIMENTO, DESCRICAO, ENVIARANYMARKET, IDANYMARKET, IDCOR, IDGRADE,
         IDCATEGORIA, IDMARCA, IDSKUANYMARKET,
         CASE WHEN NIVELGRADE = 'FILHO' THEN SKU
              ELSE json_strip_nulls(json_build_object(
                     'title', DESCRICAO,
                     'description', DESCRICAO,
                     'category', CASE WHEN IDCATEGORIA IS NOT NULL THEN json_build_object('id', IDCATEGORIA) END,
                     'brand', CASE WHEN IDMARCA IS NOT NULL THEN json_build_object('id', IDMARCA) END,
                     'origin', json_build_object('id', 0),
                     'height', trim_scale(ALTURA),
                     'width', trim_scale(LARGURA),
                     'weight', trim_scale(PESOBRUTO),
                     'length', trim_scale(COMPRIMENTO),
                     'priceFactor', 1,
                     'skus', CASE WHEN METODO = 'POST' THEN json_build_array(SKU) END))
         END::text,
         LARGURA, METODO,
         NIVELGRADE, CASE WHEN METODO = 'POST' THEN 'INCLUSAO' ELSE 'ALTERACAO' END,
         PESOBRUTO, trim_scale(PVENDA)::text, trim_scale(QTDISP)::text, QTPRODFAMILIA, QTUNIT,
         CASE WHEN NIVELGRADE IS NULL THEN 'N' ELSE 'S' END
    FROM metodo
   ORDER BY CODPRODPRINC, CODPROD, CODAUXILIAR;
END $$;
